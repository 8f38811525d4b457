# Forward kinematics in the controller's joint convention, shared by the simulator and the
# kinematics tests. Included from this folder's CMakeLists.txt.
add_library(dravik_armfk STATIC ${CMAKE_CURRENT_LIST_DIR}/armfk.h ${CMAKE_CURRENT_LIST_DIR}/armfk.cpp)
target_include_directories(dravik_armfk PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dravik_armfk PUBLIC dravik_link)
dravik_warnings(dravik_armfk)
