# SVG path data through the parser, the absolute conversion and the G-code generator.
# The core library is instrumented too, so that coverage guides the fuzzer through it.
target_compile_options(dravik_drawing_core PRIVATE -fsanitize=fuzzer-no-link)
dravik_add_fuzzer(NAME fuzz_svgpath SOURCES ${CMAKE_CURRENT_LIST_DIR}/svgpath.cpp LIBS dravik_drawing_core)
