# The Blockly page: a paced command against the raw round trip, a one-block run and 100 runs
# against the simulator, and loading point files and long programs into the real page.
dravik_add_bench(NAME bench_blockly SOURCES bench_blockly.cpp LIBS dravik_blockly_page dravik_res Qt5::Widgets)
target_compile_definitions(bench_blockly PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
# Shares build/bench with bench_python: the resources, both packages, the library, and the pages.
dravik_blockly_files(bench_blockly_pages ${CMAKE_BINARY_DIR}/bench/res)
add_dependencies(bench_blockly_pages bench_python_res)
add_dependencies(bench_blockly dravik-armsim bench_python_res bench_python_pelkorn bench_blockly_pages)
