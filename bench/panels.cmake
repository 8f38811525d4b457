# The console page and jog panel under load, against the simulator over a pty.
dravik_add_bench(NAME bench_panels SOURCES bench_panels.cpp LIBS dravik_panels dravik_res Qt5::Test)
target_include_directories(bench_panels PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/panels)
target_compile_definitions(bench_panels PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(bench_panels dravik-armsim)
