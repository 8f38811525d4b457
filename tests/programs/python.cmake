# The embedded interpreter, the Python page and its scripting package.

# Python suites run with bytecode writing as the program has it: this machine's
# PYTHONDONTWRITEBYTECODE would hide a stale-bytecode fault.
function(dravik_python_suite name)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "PYTHONDONTWRITEBYTECODE=unset:")
  dravik_python_home(${CMAKE_BINARY_DIR}/tests/${name})
endfunction()

dravik_add_qtest(NAME tst_python_state SOURCES tst_python_state.cpp LIBS dravik_python TIMEOUT 120)
dravik_python_suite(tst_python_state)

dravik_add_qtest(NAME tst_code_editor SOURCES tst_code_editor.cpp LIBS dravik_programs TIMEOUT 60)
