# Tests of the reply parser, the pen step and the inverse kinematics.
# Each suite gets its own application folder (res/, data/), so suites that write machine
# files or read the error log never meet another suite's files.

function(_dravik_kin_suite name folder)
  dravik_add_qtest(NAME ${name} SOURCES ${ARGN} LIBS dravik_link)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${folder})
endfunction()

_dravik_kin_suite(tst_kin_solver kin tst_kinematics.cpp tst_kinematics_fk.h)
# No data folder in this one: thousands of solves, each with its result line.
_dravik_kin_suite(tst_kin_workspace kin_workspace tst_kinematics_workspace.cpp tst_kinematics_fk.h)
target_link_libraries(tst_kin_workspace PRIVATE dravik_armfk)
_dravik_kin_suite(tst_parse_replies parse tst_parse.cpp)
_dravik_kin_suite(tst_pen_format pen_format tst_penstep_format.cpp)
_dravik_kin_suite(tst_pen_step pen_step tst_penstep.cpp tst_kinematics_fk.h)
target_link_libraries(tst_pen_step PRIVATE util)
