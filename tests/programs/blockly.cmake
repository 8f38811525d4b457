# The Blockly page over the real web view: page, blocks, files, runs handed to the script
# thread, stop, load failures and the page's lock-down. Its application folder gets its own
# copy of the Blockly pages.
dravik_add_qtest(NAME tst_blockly_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_blockly_page.cpp
  LIBS dravik_programs dravik_res TIMEOUT 240)
dravik_blockly_files(tst_blockly_page_res ${CMAKE_BINARY_DIR}/tests/tst_blockly_page/res)
add_dependencies(tst_blockly_page tst_blockly_page_res)
set_property(TEST tst_blockly_page APPEND PROPERTY ENVIRONMENT
  "QT_QUICK_BACKEND=software" "QTWEBENGINE_DISABLE_SANDBOX=1")
