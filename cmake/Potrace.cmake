# libpotrace ships neither a .pc nor a CMake package.
find_path(POTRACE_INCLUDE_DIR potracelib.h REQUIRED)
find_library(POTRACE_LIBRARY potrace REQUIRED)
add_library(potrace::potrace UNKNOWN IMPORTED)
set_target_properties(potrace::potrace PROPERTIES
  IMPORTED_LOCATION ${POTRACE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${POTRACE_INCLUDE_DIR})
