# Tests of settings, error log, XML access, machine model and registry.

dravik_add_qtest(NAME tst_core_settings SOURCES tst_core_settings.cpp LIBS dravik_link)
# Once more under a Chinese system locale: the language and font defaults follow it.
add_test(NAME tst_core_settings_zh COMMAND tst_core_settings languageAndFontDefaultFromLocale isChinese)
set_tests_properties(tst_core_settings PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=en_US.UTF-8;LANG=en_US.UTF-8")
set_tests_properties(tst_core_settings_zh PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=zh_CN.UTF-8;LANG=zh_CN.UTF-8"
  RESOURCE_LOCK tst_core_settings_appdir)
set_tests_properties(tst_core_settings PROPERTIES RESOURCE_LOCK tst_core_settings_appdir)

foreach(_suite tst_core_logger tst_core_xml tst_core_machine tst_core_savefile)
  dravik_add_qtest(NAME ${_suite} SOURCES ${_suite}.cpp LIBS dravik_link)
endforeach()
# The machine suite reads the compiled-in translation.
target_link_libraries(tst_core_machine PRIVATE dravik_res)

# The suites that write paths into files and the error log, from a Chinese-named folder.
dravik_run_in_chinese_folder(tst_core_settings tst_core_xml tst_core_machine tst_core_logger tst_core_savefile)
