# Teach point files: lines as the page and the Blockly import read them.
target_compile_options(dravik_programs_core PRIVATE -fsanitize=fuzzer-no-link)
dravik_add_fuzzer(NAME fuzz_pointfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/pointfile.cpp LIBS dravik_programs_core)
