# The main window, its About dialog and home page, and the Chinese translation.

dravik_add_qtest(NAME tst_shell_window SOURCES tst_shell_window.cpp shellsupport.h LIBS dravik_app dravik_res TIMEOUT 120)

# End-to-end over a pty with the simulator: commands, polling, the file sender, reconnecting.
foreach(t tst_shell_commands tst_shell_link tst_shell_session)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${t}.cpp)
    dravik_add_qtest(NAME ${t} SOURCES ${t}.cpp shellsupport.h LIBS dravik_app dravik_res TIMEOUT 180)
    target_compile_definitions(${t} PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
    add_dependencies(${t} dravik-armsim)
  endif()
endforeach()
# Runs Python scripts in the window (one run at a time, HOMING during a script).
dravik_python_suite(tst_shell_commands)

# lupdate over the code into a copy of the committed translation: nothing may be missing.
dravik_add_qtest(NAME tst_app_translations SOURCES tst_app_translations.cpp LIBS Qt5::Core TIMEOUT 180)

if(DRAVIK_SANITIZE)
  set_property(TEST tst_shell_window tst_shell_commands tst_shell_link tst_shell_session APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/common/lsan.supp'")
endif()

# Start-up timing for scripts/bench.sh (not a test).
add_executable(startup_probe startupprobe.cpp)
set_target_properties(startup_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/probes)
target_link_libraries(startup_probe PRIVATE dravik_app dravik_res)

# The lazy PNG icon engine of the forms.
dravik_add_qtest(NAME tst_app_lazyicon SOURCES tst_app_lazyicon.cpp LIBS dravik_lazyicon Qt5::Widgets)

# The language change on the real start-up and its restart.
add_executable(language_probe languageprobe.cpp)
set_target_properties(language_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/probes)
target_link_libraries(language_probe PRIVATE dravik_app dravik_res)
dravik_add_qtest(NAME tst_panels_language SOURCES tst_panels_language.cpp LIBS Qt5::Core TIMEOUT 120)
target_compile_definitions(tst_panels_language PRIVATE
  DRAVIK_LANGUAGE_PROBE="$<TARGET_FILE:language_probe>" DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(tst_panels_language language_probe dravik-armsim)

# Screenshots for review, not a test: shell_shots in a folder laid out as the program's.
add_executable(shell_shots shellshots.cpp)
set_target_properties(shell_shots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/probes)
target_link_libraries(shell_shots PRIVATE dravik_app dravik_res)
