# The library's sources and include folder: the one list every build of librn_zel.so uses (the desktop build in
# cpp/CMakeLists.txt, the Android build in android/CMakeLists.txt). Every .cpp under this folder belongs to it.
file(GLOB_RECURSE ZEL_LIBRARY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(ZEL_LIBRARY_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
