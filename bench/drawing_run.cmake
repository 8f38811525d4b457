# A drawing run's conversion stage by stage on a 1200 x 800 canvas; streaming to the
# simulator at 0-5 ms reply latency beside a send-and-wait streamer; a sample picture at
# the shipped drawing speed.
dravik_add_bench(NAME bench_drawing_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawing_run.cpp
  LIBS dravik_drawing_ui)
target_compile_definitions(bench_drawing_run PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(bench_drawing_run dravik-armsim)
