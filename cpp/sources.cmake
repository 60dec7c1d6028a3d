# The library's sources and include folders: the one list every build of librn_zel.so uses (the desktop build in
# cpp/CMakeLists.txt, the Android build in android/CMakeLists.txt). Every .cpp under this folder belongs to it.
file(GLOB_RECURSE ZEL_LIBRARY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)

# JS the library runs, kept as .js files of their own, each embedded as it is in a header made here (FILE.js.h in the
# generated folder, beside where FILE.js stands): `inline constexpr std::string_view NAME`, a raw string literal.
# The header is written again only when the JS changed, and CMake runs again when it does.
set(ZEL_LIBRARY_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/zel-generated)
function(zel_embed_js path name)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${path})
  set(header ${ZEL_LIBRARY_GENERATED_DIR}/${path}.h)
  file(READ ${source} text)
  string(FIND "${text}" ")zeljs\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${source} holds ')zeljs\"', which would end the raw string literal it is embedded in")
  endif()
  file(WRITE ${header}.new "#pragma once\n// Made by cpp/sources.cmake from cpp/${path}, as it is.\n\n"
       "#include <string_view>\n\nnamespace zel {\n\ninline constexpr std::string_view ${name} = R\"zeljs(")
  file(APPEND ${header}.new "${text}")
  file(APPEND ${header}.new ")zeljs\";\n\n}  // namespace zel\n")
  file(COPY_FILE ${header}.new ${header} ONLY_IF_DIFFERENT)
  file(REMOVE ${header}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
zel_embed_js(results/compiled_builder.js kCompiledBuilderJs)

set(ZEL_LIBRARY_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR} ${ZEL_LIBRARY_GENERATED_DIR})
