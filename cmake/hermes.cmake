# The Hermes engine, built by scripts/setup.sh (scripts/build-hermes.sh) from the source pinned in cmake/hermes.pin
# into a cache outside the checkout. Target zel::hermes: libhermesvm.so and the headers of its C++ API. Its JSI
# headers are the ones react-native ships (byte-identical), so it shares the one libjsi of this build.
file(STRINGS "${CMAKE_SOURCE_DIR}/cmake/hermes.pin" ZEL_HERMES_PIN REGEX "^ZEL_HERMES_[A-Z0-9_]+=")
foreach(line ${ZEL_HERMES_PIN})
  string(REGEX MATCH "^([A-Z0-9_]+)=(.*)$" _ "${line}")
  set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/hermes.pin")

# The same folder scripts/build-hermes.sh builds into.
if(DEFINED ENV{ZEL_CACHE_DIR})
  set(_zel_cache "$ENV{ZEL_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_zel_cache "$ENV{XDG_CACHE_HOME}/zel")
else()
  set(_zel_cache "$ENV{HOME}/.cache/zel")
endif()
string(SUBSTRING "${ZEL_HERMES_COMMIT}" 0 12 _zel_commit)
set(ZEL_HERMES_DIR "${_zel_cache}/hermes-${_zel_commit}-r${ZEL_HERMES_RECIPE}" CACHE PATH
  "The Hermes build of scripts/build-hermes.sh (holding src/ and build/)")

set(ZEL_HERMES_LIBRARY "${ZEL_HERMES_DIR}/build/lib/libhermesvm.so")
if(NOT EXISTS "${ZEL_HERMES_DIR}/complete" OR NOT EXISTS "${ZEL_HERMES_LIBRARY}")
  message(FATAL_ERROR "Hermes is not built in ${ZEL_HERMES_DIR}: run scripts/setup.sh (it builds it once).")
endif()

add_library(zel::hermes SHARED IMPORTED GLOBAL)
set_target_properties(zel::hermes PROPERTIES
  IMPORTED_LOCATION "${ZEL_HERMES_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${ZEL_HERMES_DIR}/src/API;${ZEL_HERMES_DIR}/src/public"
  INTERFACE_LINK_LIBRARIES jsi)
