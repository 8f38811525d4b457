# cmake -DEXE=<executable> -DDIR=<folder> -P RunInFolder.cmake: runs a copy of the executable
# in a fresh folder, so that folder is its application folder; fails when it fails.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(COPY "${EXE}" DESTINATION "${DIR}")
get_filename_component(name "${EXE}" NAME)
execute_process(COMMAND "${DIR}/${name}" WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name} failed in \"${DIR}\": ${status}")
endif()
