# The embedded interpreter, the Python page and its scripting package.

dravik_add_qtest(NAME tst_python_state SOURCES tst_python_state.cpp LIBS dravik_python TIMEOUT 120)
dravik_python_suite(tst_python_state)

dravik_add_qtest(NAME tst_code_editor SOURCES tst_code_editor.cpp LIBS dravik_programs TIMEOUT 60)

# The page end to end against the simulator; its application folder carries the run-time
# resources, the scripting package and the standard library.
dravik_add_qtest(NAME tst_python_page SOURCES tst_python_page.cpp LIBS dravik_programs TIMEOUT 240)
target_include_directories(tst_python_page PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(tst_python_page PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_custom_target(tst_python_page_res
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/runtime/res -DDST=${CMAKE_BINARY_DIR}/tests/tst_python_page
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyRuntime.cmake)
dravik_lay_pelkorn(tst_python_page_pelkorn ${CMAKE_BINARY_DIR}/tests/tst_python_page/res)
add_dependencies(tst_python_page dravik-armsim tst_python_page_res tst_python_page_pelkorn)
dravik_python_suite(tst_python_page)

# Closing the main window while a script runs.
dravik_add_qtest(NAME tst_python_window SOURCES tst_python_window.cpp LIBS dravik_app dravik_res TIMEOUT 120)
target_include_directories(tst_python_window PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
dravik_python_suite(tst_python_window)
