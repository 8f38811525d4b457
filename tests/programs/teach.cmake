# Teach page: point file, reply rules, the page's table and editing, and runs against the
# simulator.
dravik_add_qtest(NAME tst_teach_pointfile SOURCES tst_teach_pointfile.cpp LIBS dravik_programs_core dravik_res TIMEOUT 60)
dravik_add_qtest(NAME tst_teach_replyrules SOURCES tst_teach_replyrules.cpp LIBS dravik_programs_core TIMEOUT 60)
dravik_add_qtest(NAME tst_teach_page SOURCES tst_teach_page.cpp teachfixture.h LIBS dravik_programs dravik_res TIMEOUT 120)
dravik_add_qtest(NAME tst_teach_run SOURCES tst_teach_run.cpp teachfixture.h LIBS dravik_programs dravik_res TIMEOUT 180)
target_include_directories(tst_teach_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(tst_teach_run PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(tst_teach_run dravik-armsim)

if(DRAVIK_SANITIZE)
  # The offscreen plugin's own leak, as in the app suites.
  set_property(TEST tst_teach_page tst_teach_run APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/lsan.supp")
endif()
