# Drawing runs end to end: the canvas and the page streaming to the simulator over a pty.
dravik_add_qtest(NAME tst_drawing_run SOURCES tst_drawing_run.cpp ${PROJECT_SOURCE_DIR}/tests/link/armsimprocess.h
                 LIBS dravik_drawing_ui dravik_res TIMEOUT 240)
target_include_directories(tst_drawing_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(tst_drawing_run PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(tst_drawing_run dravik-armsim)
if(DRAVIK_SANITIZE)
  set_property(TEST tst_drawing_run APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
endif()
