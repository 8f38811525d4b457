# Every page and dialog at the minimum, default and maximised size in both languages.
dravik_add_qtest(NAME tst_shell_layout SOURCES tst_shell_layout.cpp shellsupport.h LIBS dravik_app dravik_res TIMEOUT 240)
add_dependencies(tst_shell_layout dravik_blockly)
if(DRAVIK_SANITIZE)
  set_property(TEST tst_shell_layout APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/common/lsan.supp")
endif()
