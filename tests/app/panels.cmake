# The jog panel, the console page, the settings dialog and the jog host page, over real ptys
# with the simulator and the shipped machine files.
foreach(t tst_panels_jog tst_panels_settings)
  dravik_add_qtest(NAME ${t} SOURCES ${t}.cpp panelfixture.h LIBS dravik_panels dravik_res TIMEOUT 180)
  target_compile_definitions(${t} PRIVATE DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
  add_dependencies(${t} dravik-armsim)
endforeach()

# Screenshots for review, not a test: panels_shots <folder> [Chinese].
add_executable(panels_shots panels_shots.cpp panelfixture.h)
set_target_properties(panels_shots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/panels_shots)
target_include_directories(panels_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(panels_shots PRIVATE dravik_panels dravik_res Qt5::Test)
target_compile_definitions(panels_shots PRIVATE DRAVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(panels_shots dravik-armsim)

# The language change on the real start-up and its restart.
add_executable(language_probe languageprobe.cpp)
set_target_properties(language_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/probes)
target_link_libraries(language_probe PRIVATE dravik_app dravik_res)
dravik_add_qtest(NAME tst_panels_language SOURCES tst_panels_language.cpp LIBS Qt5::Core TIMEOUT 120)
target_compile_definitions(tst_panels_language PRIVATE
  DRAVIK_LANGUAGE_PROBE="$<TARGET_FILE:language_probe>" DRAVIK_ARMSIM="$<TARGET_FILE:dravik-armsim>")
add_dependencies(tst_panels_language language_probe dravik-armsim)
