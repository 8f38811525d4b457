# Shared helpers for the project's targets.

function(dravik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# dravik_add_qtest(NAME name SOURCES ... LIBS ... [TIMEOUT s] [LABELS ...])
# A QtTest suite run under CTest with the offscreen platform. Each suite gets its own
# folder, which is its application folder (res/ and data/ below it belong to that suite).
function(dravik_add_qtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${T_NAME} PRIVATE
    DRAVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DRAVIK_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DRAVIK_APP_DIR="${DRAVIK_APP_DIR}")
  dravik_warnings(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    # A web view shown under offscreen needs the software scene graph.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QTWEBENGINE_DISABLE_SANDBOX=1"
    LABELS "${T_LABELS}")
endfunction()

# dravik_run_in_chinese_folder(suite ...): each suite once more from a copy of its executable
# in a folder whose name has Chinese characters and a space (its own application folder
# there), with the suite's environment; the test is named <suite>_zh_folder.
function(dravik_run_in_chinese_folder)
  foreach(suite ${ARGN})
    get_test_property(${suite} ENVIRONMENT env)
    get_test_property(${suite} TIMEOUT timeout)
    add_test(NAME ${suite}_zh_folder
      COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${suite}> "-DDIR=${CMAKE_BINARY_DIR}/tests/中文 目录/${suite}"
              -P ${PROJECT_SOURCE_DIR}/cmake/RunInFolder.cmake)
    set_tests_properties(${suite}_zh_folder PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
  endforeach()
endfunction()
