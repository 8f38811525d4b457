# A drawing run's conversion stage by stage on a 1200 x 800 canvas, and streaming to the
# simulator at time scale 0.
dravik_add_bench(NAME bench_drawing_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawing_run.cpp
  LIBS dravik_drawing_ui)
target_compile_definitions(bench_drawing_run PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(bench_drawing_run dravik-armsim)
