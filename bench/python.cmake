# The embedded interpreter and the Python page: runs per process, paced commands against
# the raw round trip, a soak of paced commands, opening a long file with highlighting.
dravik_add_bench(NAME bench_python SOURCES bench_python.cpp LIBS dravik_programs Qt5::Widgets)
target_compile_definitions(bench_python PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
# Its application folder (build/bench) carries the resources, the package and the library.
dravik_python_home(${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench_python_res
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/runtime/res -DDST=${CMAKE_BINARY_DIR}/bench
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyRuntime.cmake)
dravik_lay_pelkorn(bench_python_pelkorn ${CMAKE_BINARY_DIR}/bench/res)
add_dependencies(bench_python dravik-armsim bench_python_res bench_python_pelkorn)
