#!/bin/sh
# Builds the Android CMake project (android/CMakeLists.txt) on this machine, as the Android Gradle plugin would, with
# stand-ins for what the NDK and React Native give it there: the prefab package ReactAndroid (its target
# ReactAndroid::jsi, the desktop libjsi and the JSI headers), and the sysroot's `log` library (Debian's port of
# Android's liblog) and headers (its android/log.h, the JDK's jni.h). The library must build with every symbol
# resolved, link both libraries, export the same JNI entry points as the desktop build and have 16 KB aligned
# segments; the Gradle defaults must be those of the React Native it is built against.
#
#   android.sh SOURCE_DIR WORK_DIR DESKTOP_LIBRARY JSI_LIBRARY JSI_INCLUDE_DIRS LOG_LIBRARY LOG_INCLUDE_DIRS
#              JNI_INCLUDE_DIRS CXX_COMPILER GENERATOR        (folder lists colon-separated)
set -eu
source=$1 work=$2 desktop=$3 jsi_library=$4 jsi_includes=$5 log_library=$6 log_includes=$7 jni_includes=$8
compiler=$9 generator=${10}
fail() { echo "FAIL: $*" >&2; exit 1; }

# The Gradle defaults against React Native's own versions.
versions="$source/node_modules/react-native/gradle/libs.versions.toml"
for key in minSdk:minSdkVersion targetSdk:targetSdkVersion compileSdk:compileSdkVersion ndkVersion:ndkVersion; do
  rn=$(sed -n "s/^${key%%:*} = \"\(.*\)\"$/\1/p" "$versions")
  ours=$(sed -n "s/^Zel_${key#*:}=//p" "$source/android/gradle.properties")
  [ -n "$rn" ] && [ "$rn" = "$ours" ] || fail "android/gradle.properties: Zel_${key#*:} is '$ours', React Native's ${key%%:*} '$rn'"
done

rm -rf "$work"
mkdir -p "$work/ReactAndroid"
cat > "$work/ReactAndroid/ReactAndroidConfig.cmake" <<CMAKE
add_library(ReactAndroid::jsi SHARED IMPORTED)
set_target_properties(ReactAndroid::jsi PROPERTIES
  IMPORTED_LOCATION "$jsi_library"
  INTERFACE_INCLUDE_DIRECTORIES "$(echo "$jsi_includes" | tr ':' ';')")
CMAKE
# Included by project(): what the NDK's sysroot holds.
cat > "$work/sysroot.cmake" <<CMAKE
add_library(log SHARED IMPORTED)
set_target_properties(log PROPERTIES IMPORTED_LOCATION "$log_library")
include_directories(SYSTEM $(echo "$log_includes:$jni_includes" | tr ':' ' '))
CMAKE

cmake -S "$source/android" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DReactAndroid_DIR="$work/ReactAndroid" -DCMAKE_PROJECT_INCLUDE="$work/sysroot.cmake" > "$work/configure.log" ||
  { cat "$work/configure.log"; fail "android/CMakeLists.txt does not configure"; }
cmake --build "$work/build" --target rn_zel -j 4 || fail "android/CMakeLists.txt does not build the library"

library="$work/build/librn_zel.so"
[ -f "$library" ] || fail "no $library"
entries() { nm -D --defined-only "$1" | awk '{print $3}' | grep -E '^(JNI_|Java_)' | sort; }
entries "$desktop" > "$work/desktop.entries"
entries "$library" > "$work/android.entries"
grep -qx JNI_OnLoad "$work/desktop.entries" || fail "the desktop library exports no JNI_OnLoad"
diff "$work/desktop.entries" "$work/android.entries" ||
  fail "the Android library's JNI entry points differ from the desktop library's (< desktop, > Android)"
for needed in libjsi.so liblog.so; do
  readelf -dW "$library" | grep -q "(NEEDED).*\[$needed" || fail "the library does not link $needed"
done
# 16 KB pages: every loadable segment aligned to 16 KB or more.
aligns=$(readelf -lW "$library" | awk '$1 == "LOAD" {print $NF}')
[ -n "$aligns" ] || fail "the library has no LOAD segments"
for align in $aligns; do
  [ "$(printf '%d' "$align")" -ge 16384 ] || fail "a LOAD segment of the library is aligned to $align, not 16 KB"
done
echo "android: librn_zel.so built from android/CMakeLists.txt, $(wc -l < "$work/android.entries") JNI entry points"
