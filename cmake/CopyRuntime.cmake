# Lays the run-time folder beside the executable: res/ from the source tree and an empty
# data/. A file is copied only when the source is newer, so settings the program saved
# into the build tree survive a rebuild.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  if(${SRC}/${f} IS_NEWER_THAN ${DST}/res/${f})
    get_filename_component(dir ${DST}/res/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${SRC}/${f} DESTINATION ${dir})
  endif()
endforeach()
file(MAKE_DIRECTORY ${DST}/data)
