# Inverse kinematics per solve and the controller reply parser per status line.
dravik_add_bench(NAME bench_kinematics SOURCES bench_kinematics.cpp LIBS dravik_link Qt5::Core)
