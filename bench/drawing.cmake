# Tracing, path parsing and G-code generation, side by side with the potrace tool.
dravik_add_bench(NAME bench_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawing.cpp
  LIBS dravik_drawing_core)
