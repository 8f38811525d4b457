# The canvas, its selection tool and the drawing page under the offscreen platform.
dravik_add_qtest(NAME tst_drawing_canvas SOURCES tst_drawing_canvas.cpp LIBS dravik_drawing_ui dravik_res TIMEOUT 120)


if(DRAVIK_SANITIZE)
  set_property(TEST tst_drawing_canvas APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
endif()
dravik_add_qtest(NAME tst_drawing_page SOURCES tst_drawing_page.cpp LIBS dravik_drawing_ui dravik_res TIMEOUT 120)
target_compile_definitions(tst_drawing_page PRIVATE DRAVIK_RUNTIME_RES="${PROJECT_SOURCE_DIR}/runtime/res")
if(DRAVIK_SANITIZE)
  set_property(TEST tst_drawing_page APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
endif()
