# Tests of the serial link, port discovery and the simulator end to end.
dravik_add_qtest(NAME tst_serial_linesplit SOURCES tst_serial_linesplit.cpp LIBS dravik_link TIMEOUT 30)
dravik_add_qtest(NAME tst_serial_portenum SOURCES tst_serial_portenum.cpp LIBS dravik_link util TIMEOUT 30)

# End-to-end suites run the built simulator on a pty.
foreach(t tst_serial_link tst_armsim_protocol)
  dravik_add_qtest(NAME ${t} SOURCES ${t}.cpp LIBS dravik_link TIMEOUT 60)
  target_compile_definitions(${t} PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
  add_dependencies(${t} dravik-armsim)
endforeach()
target_link_libraries(tst_serial_link PRIVATE util)
