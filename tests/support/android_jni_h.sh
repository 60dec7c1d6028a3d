#!/bin/sh
# Compiles every library source against Android's own jni.h (Debian's android-libnativehelper-dev), found first on
# the include path, with -fsyntax-only: once as for Android (__ANDROID__ defined) and once without, the
# compilations spread over the machine's cores. GENERATED_DIR holds the headers the build makes of the library's JS
# (cpp/sources.cmake).
#   android_jni_h.sh CXX SOURCE_DIR JSI_INCLUDE_DIR LOG_INCLUDE_DIR GENERATED_DIR
set -eu
cxx=$1 source=$2 jsi=$3 log=$4 generated=$5
android=/usr/include/android/nativehelper
if [ ! -f "$android/jni.h" ]; then
  echo "no $android/jni.h: install android-libnativehelper-dev (scripts/setup.sh)"
  exit 1
fi
files=$(find "$source/cpp" -name '*.cpp' | sort)
[ -n "$files" ] || { echo "no library sources under $source/cpp"; exit 1; }
# One compilation per line of input: the defines, then the file.
for defines in -D__ANDROID__ -U__ANDROID__; do
  for file in $files; do printf '%s %s\n' "$defines" "$file"; done
done | xargs -P "$(nproc)" -L 1 sh -c '
  cxx=$1 android=$2 source=$3 jsi=$4 log=$5 generated=$6 defines=$7 file=$8
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra "$defines" -I"$android" -I"$source/cpp" -I"$generated" \
    -isystem "$jsi" -isystem "$log" "$file" || { echo "FAILED against Android'"'"'s jni.h ($defines): $file"; exit 255; }' \
  sh "$cxx" "$android" "$source" "$jsi" "$log" "$generated" || exit 1
echo "$(echo "$files" | wc -l) sources, with and without __ANDROID__, against Android's jni.h: all clean"
