# Controller reply parser: status reports, X and Z lines, the arm-state machine.
# The link library is instrumented too, so that coverage guides the fuzzer through Parse.
target_compile_options(dravik_link PRIVATE -fsanitize=fuzzer-no-link)
dravik_add_fuzzer(NAME fuzz_statusparse SOURCES ${CMAKE_CURRENT_LIST_DIR}/statusparse.cpp LIBS dravik_link)
