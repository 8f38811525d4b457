# Teach page: point file, reply rules, the page's table and editing, and runs against the
# simulator.
dravik_add_qtest(NAME tst_teach_pointfile SOURCES tst_teach_pointfile.cpp LIBS dravik_programs_core dravik_res TIMEOUT 60)
dravik_add_qtest(NAME tst_teach_replyrules SOURCES tst_teach_replyrules.cpp LIBS dravik_programs_core TIMEOUT 60)
dravik_add_qtest(NAME tst_teach_page SOURCES tst_teach_page.cpp teachfixture.h LIBS dravik_programs dravik_res TIMEOUT 120)
