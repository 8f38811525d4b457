# The drawing core's readers and pacing rule, without an application object.
dravik_add_qtest(NAME tst_drawing_runsteps SOURCES tst_drawing_runsteps.cpp LIBS dravik_drawing_core)
dravik_add_qtest(NAME tst_drawing_pointfiles SOURCES tst_drawing_pointfiles.cpp LIBS dravik_drawing_core)
