# Lays one copy of the scripting package from its template: -DSRC, -DDST, -DRUNNER (the
# runner's built-in module), -DSHOW (its output function), -DBLOCKLY (ON keeps the parts
# between "# <blockly>" and "# </blockly>").
file(READ ${SRC} text)
if(BLOCKLY)
  string(REGEX REPLACE "# </?blockly>\n" "" text "${text}")
else()
  string(REGEX REPLACE "# <blockly>\n.*# </blockly>\n" "" text "${text}")
endif()
string(REPLACE "@PELKORN_RUNNER@" "${RUNNER}" text "${text}")
string(REPLACE "@PELKORN_SHOW@" "${SHOW}" text "${text}")
get_filename_component(dir ${DST} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${DST}.tmp "${text}")
file(COPY_FILE ${DST}.tmp ${DST} ONLY_IF_DIFFERENT)
file(REMOVE ${DST}.tmp)
