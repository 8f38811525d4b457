# Line splitter of the serial link's receive side.
dravik_add_fuzzer(NAME fuzz_linesplit SOURCES linesplit.cpp LIBS dravik_link)
