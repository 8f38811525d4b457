# The XML files the program reads: settings (load and save), machine list, machine
# definitions, jog panel files. Needs a widget application for the panel.
target_compile_options(dravik_link PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(dravik_panels PRIVATE -fsanitize=fuzzer-no-link)
dravik_add_fuzzer(NAME fuzz_xmlfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/xmlfiles.cpp LIBS dravik_panels dravik_link Qt5::Widgets)
