# Checks that each folder of the product includes headers only of itself and of the folders
# it may use. Every folder that holds sources must be listed here.
#   cmake -DROOT=<source dir> -P cmake/CheckLayers.cmake
# Entries: "<folder>:<folders it may use, comma separated>". Lower layers first.
cmake_minimum_required(VERSION 3.16)
set(DRAVIK_LAYERS
  "link:"
  "drawing/core:"
  "drawing/canvas:drawing/core,link"
  "panels:link"
  "programs/common:link"
  "programs/interpreter:link"
  "programs/teach:programs/common,panels,link"
  "programs/blockly:programs/common,programs/interpreter,panels,link"
  "programs/python:programs/interpreter,link"
  "app/lazyicon:"
  "app:app/lazyicon,programs/teach,programs/blockly,programs/python,programs/common,programs/interpreter,panels,drawing/canvas,drawing/core,link"
  "tools/armsim:link"
  "tools/iconrender:"
)
set(DRAVIK_LAYER_ROOTS link drawing panels programs app tools)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source dir>")
endif()

set(_folders "")
foreach(_entry IN LISTS DRAVIK_LAYERS)
  string(REPLACE ":" ";" _parts "${_entry}")
  list(GET _parts 0 _folder)
  list(LENGTH _parts _n)
  set(_uses "")
  if(_n GREATER 1)
    list(GET _parts 1 _uses)
    string(REPLACE "," ";" _uses "${_uses}")
  endif()
  list(APPEND _folders ${_folder})
  set(_uses_${_folder} ${_uses})
endforeach()

set(_errors "")

# Every folder with sources is in the table, so that none escapes the check.
foreach(_top IN LISTS DRAVIK_LAYER_ROOTS)
  file(GLOB_RECURSE _found RELATIVE ${ROOT} ${ROOT}/${_top}/*.h ${ROOT}/${_top}/*.cpp)
  foreach(_f IN LISTS _found)
    if(_f MATCHES "node_modules/")
      continue()
    endif()
    get_filename_component(_dir ${_f} DIRECTORY)
    if(NOT _dir IN_LIST _folders)
      list(APPEND _errors "${_f}: its folder ${_dir} is not in the layer table (cmake/CheckLayers.cmake)")
    endif()
  endforeach()
endforeach()

# Which folder owns each header name; a name owned twice would make an include ambiguous.
foreach(_folder IN LISTS _folders)
  file(GLOB _headers RELATIVE ${ROOT}/${_folder} ${ROOT}/${_folder}/*.h)
  foreach(_h IN LISTS _headers)
    string(MAKE_C_IDENTIFIER "${_h}" _key)
    if(DEFINED _owner_${_key})
      list(APPEND _errors "${_h} is in both ${_owner_${_key}} and ${_folder}")
    endif()
    set(_owner_${_key} ${_folder})
  endforeach()
endforeach()

foreach(_folder IN LISTS _folders)
  file(GLOB _sources RELATIVE ${ROOT}/${_folder} ${ROOT}/${_folder}/*.h ${ROOT}/${_folder}/*.cpp)
  foreach(_s IN LISTS _sources)
    file(STRINGS ${ROOT}/${_folder}/${_s} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
      if(_inc MATCHES "/")
        # A path: the folder it names, relative to the including file.
        get_filename_component(_abs ${_inc} ABSOLUTE BASE_DIR ${ROOT}/${_folder})
        file(RELATIVE_PATH _rel ${ROOT} ${_abs})
        get_filename_component(_owner ${_rel} DIRECTORY)
        if(NOT _owner IN_LIST _folders)
          continue()
        endif()
      else()
        string(MAKE_C_IDENTIFIER "${_inc}" _key)
        if(NOT DEFINED _owner_${_key})
          continue() # generated (ui_*.h, *.moc) or a system header
        endif()
        set(_owner ${_owner_${_key}})
      endif()
      if(_owner STREQUAL _folder OR _owner IN_LIST _uses_${_folder})
        continue()
      endif()
      set(_may "${_uses_${_folder}}")
      if(NOT _may)
        set(_may "no other folder")
      endif()
      string(REPLACE ";" ", " _may "${_may}")
      list(APPEND _errors "${_folder}/${_s} includes ${_inc} of ${_owner} (${_folder} may use ${_may})")
    endforeach()
  endforeach()
endforeach()

if(_errors)
  list(JOIN _errors "\n  " _text)
  message(FATAL_ERROR "Layer check failed:\n  ${_text}")
endif()
list(LENGTH _folders _count)
message(STATUS "Layer check: ${_count} folders, every include points down")
