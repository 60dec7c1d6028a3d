#!/bin/sh
# Compiles every library source against Android's own jni.h (Debian's android-libnativehelper-dev), found first on
# the include path, with -fsyntax-only: once as for Android (__ANDROID__ defined) and once without.
#   android_jni_h.sh CXX SOURCE_DIR JSI_INCLUDE_DIR LOG_INCLUDE_DIR
set -eu
cxx=$1 source=$2 jsi=$3 log=$4
android=/usr/include/android/nativehelper
if [ ! -f "$android/jni.h" ]; then
  echo "no $android/jni.h: install android-libnativehelper-dev (scripts/setup.sh)"
  exit 1
fi
status=0
count=0
for defines in "-D__ANDROID__" ""; do
  for file in $(find "$source/cpp" -name '*.cpp' | sort); do
    count=$((count + 1))
    # shellcheck disable=SC2086
    if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra $defines -I"$android" -I"$source/cpp" -isystem "$jsi" \
        -isystem "$log" "$file"; then
      echo "FAILED against Android's jni.h (${defines:-no __ANDROID__}): $file"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "$count compilations against Android's jni.h: all clean"
exit $status
