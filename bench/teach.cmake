# Teach page: step overhead of a run against the instant simulator, loading and saving point files.
dravik_add_bench(NAME bench_teach SOURCES bench_teach.cpp LIBS dravik_programs dravik_res Qt5::Widgets)
target_compile_definitions(bench_teach PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(bench_teach dravik-armsim)
