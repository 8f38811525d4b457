# The Blockly run bridge: pacing, its module, the script thread against the simulator, and
# the point-file import.

dravik_add_qtest(NAME tst_blockly_bridge SOURCES tst_blockly_bridge.cpp LIBS dravik_programs TIMEOUT 120)
dravik_python_suite(tst_blockly_bridge)

dravik_add_qtest(NAME tst_blockly_script SOURCES tst_blockly_script.cpp LIBS dravik_programs dravik_res TIMEOUT 180)
target_include_directories(tst_blockly_script PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(tst_blockly_script PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_custom_target(tst_blockly_script_res
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/runtime/res -DDST=${CMAKE_BINARY_DIR}/tests/tst_blockly_script
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyRuntime.cmake)
dravik_lay_pelkorn(tst_blockly_script_pelkorn ${CMAKE_BINARY_DIR}/tests/tst_blockly_script/res)
add_dependencies(tst_blockly_script dravik-armsim tst_blockly_script_res tst_blockly_script_pelkorn)
dravik_python_suite(tst_blockly_script)

dravik_add_qtest(NAME tst_blockly_import SOURCES tst_blockly_import.cpp LIBS dravik_programs TIMEOUT 120)

# A program run from the real editor page against the simulator; the suite's folder holds the
# run-time resources, the Blockly pages, the scripting package and the standard library.
dravik_add_qtest(NAME tst_blockly_run SOURCES tst_blockly_run.cpp LIBS dravik_programs dravik_res TIMEOUT 180)
target_include_directories(tst_blockly_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(tst_blockly_run PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_custom_target(tst_blockly_run_res
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/runtime/res -DDST=${CMAKE_BINARY_DIR}/tests/tst_blockly_run
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyRuntime.cmake)
dravik_lay_pelkorn(tst_blockly_run_pelkorn ${CMAKE_BINARY_DIR}/tests/tst_blockly_run/res)
dravik_blockly_files(tst_blockly_run_blockly ${CMAKE_BINARY_DIR}/tests/tst_blockly_run/res)
add_dependencies(tst_blockly_run_blockly tst_blockly_run_res)
add_dependencies(tst_blockly_run dravik-armsim tst_blockly_run_res tst_blockly_run_pelkorn tst_blockly_run_blockly)
dravik_python_suite(tst_blockly_run)
