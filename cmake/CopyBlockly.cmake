# Lays the Blockly pages (from PAGES) and the npm Blockly files they load (from NPM) into the
# folders blockly/ and blockly_zh_cn/ of the res folder DST. Files are copied only when
# they changed.
if(NOT EXISTS ${NPM}/blockly_compressed.js)
  message(FATAL_ERROR "Blockly is not installed in ${NPM}: run scripts/install-deps.sh")
endif()
set(_lib blockly_compressed.js blocks_compressed.js python_compressed.js msg/en.js msg/zh-hans.js)
foreach(_page blockly blockly_zh_cn)
  set(_to ${DST}/${_page})
  file(MAKE_DIRECTORY ${_to}/msg)
  foreach(_f ${_lib})
    get_filename_component(_dir ${_to}/${_f} DIRECTORY)
    file(COPY ${NPM}/${_f} DESTINATION ${_dir})
  endforeach()
  file(COPY ${NPM}/media DESTINATION ${_to})
  file(GLOB _own ${PAGES}/${_page}/*)
  file(COPY ${_own} DESTINATION ${_to})
endforeach()
