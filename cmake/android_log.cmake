# Debian's port of Android's liblog (package android-liblog-dev): the real __android_log_print, which on Linux writes
# a logcat-style line to stderr. Sources include it as <android/log.h>.
find_library(ZEL_ANDROID_LOG_LIBRARY NAMES log PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android NO_DEFAULT_PATH)
find_path(ZEL_ANDROID_LOG_INCLUDE_DIR NAMES android/log.h PATHS /usr/include/android NO_DEFAULT_PATH)
if(NOT ZEL_ANDROID_LOG_LIBRARY OR NOT ZEL_ANDROID_LOG_INCLUDE_DIR)
  message(FATAL_ERROR "Android liblog not found: install the Debian package android-liblog-dev (scripts/setup.sh).")
endif()

add_library(zel::log SHARED IMPORTED GLOBAL)
set_target_properties(zel::log PROPERTIES
  IMPORTED_LOCATION "${ZEL_ANDROID_LOG_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${ZEL_ANDROID_LOG_INCLUDE_DIR}")
