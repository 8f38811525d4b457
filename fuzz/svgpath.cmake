# SVG path data through the parser, the absolute conversion and the G-code generator.
dravik_add_fuzzer(NAME fuzz_svgpath SOURCES ${CMAKE_CURRENT_LIST_DIR}/svgpath.cpp LIBS dravik_drawing_core)
