# The jog panel, the console page, the settings dialog and the jog host page, over real ptys
# with the simulator and the shipped machine files.
foreach(t tst_panels_jog tst_panels_settings)
  dravik_add_qtest(NAME ${t} SOURCES ${t}.cpp panelfixture.h LIBS dravik_panels dravik_res TIMEOUT 180)
  target_compile_definitions(${t} PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
  add_dependencies(${t} dravik-armsim)
endforeach()
