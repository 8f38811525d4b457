# The drawing page's file readers: drawing and NC point files, G-code files of the run.
target_compile_options(dravik_drawing_core PRIVATE -fsanitize=fuzzer-no-link)
dravik_add_fuzzer(NAME fuzz_drawingfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawingfiles.cpp LIBS dravik_drawing_core)
