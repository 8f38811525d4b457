# Commands per second through QSerial::sendCommand to the simulator over a pty.
dravik_add_bench(NAME bench_serial SOURCES bench_serial.cpp LIBS dravik_link Qt5::Core)
target_compile_definitions(bench_serial PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(bench_serial dravik-armsim)
