#!/bin/sh
# The package's keep rules (android/proguard-rules.pro) under a real minifier: Debian's ProGuard 6.2.2, whose rule
# language R8 reads, shrinks and obfuscates the bundled Java half with them and the app's rules for its own entry
# points (app-rules.pro), and nothing else for the Java half; the library then runs on both engines, with the JNI
# checks, against the shrunk jar. Rules that miss a member fail there, as a minified app would at its first call.
#
#   check.sh quick|full BUILD_DIR SOURCE_DIR WORK_DIR ZXING_CORE_JAR
#
# quick (CTest): the main job passes with the rules and fails with the app's rules alone. full (scripts/
# check-minified.sh): every example, the main job as tests/examples runs it, tests/real, tests/types and the JS
# entry's tests in zel-host (tests/package) against the shrunk jar; then every class kept (it passes), and a table of
# faulty rules (one member's rule taken out, or includedescriptorclasses), each of which must fail, naming what the
# minifier took.
#
# ProGuard 6.2.2 reads class files up to Java 13: the Java half is compiled anew with --release 11, and its library
# is the JDK's classes from the JDK's jmods with their class-file version lowered to 55 (JdkLibraryJar.java), with
# preverification on. The Android stand-ins are the system's on a device: a library jar here, never minified. ZXing
# is a library jar too, as the Java half's manifest names it.
set -eu
usage="usage: check.sh quick|full BUILD_DIR SOURCE_DIR WORK_DIR ZXING_CORE_JAR"
[ $# -eq 5 ] && { [ "$1" = quick ] || [ "$1" = full ]; } || { echo "$usage" >&2; exit 2; }
mode=$1 zxing=$5
mkdir -p "$4"
build=$(cd "$2" && pwd) src=$(cd "$3" && pwd) work=$(cd "$4" && pwd)
here="$src/tests/minify"
host="$build/zel-host"
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
{ proguard 2>&1 || true; } | grep -q "ProGuard, version 6.2.2" ||
  { echo "FAIL: ProGuard 6.2.2 is needed (scripts/setup.sh)" >&2; exit 1; }

failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

# The Java half and the test Java, compiled for Java 11; the Android stand-ins apart, as the system's classes.
compile() { # compile OUT_DIR CLASSPATH SOURCE_DIR [LEFT_OUT.java]
  rm -rf "$1"
  find "$3" -name '*.java' ! -name "${4:-}" > "$work/sources.txt"
  javac --release 11 -encoding UTF-8 -Xlint:all -Werror -cp "$2" -d "$1" @"$work/sources.txt"
}
compile "$work/classes/half" "$zxing" "$src/java/src"
mkdir -p "$work/classes/system"
rm -rf "$work/classes/system/android"
mv "$work/classes/half/android" "$work/classes/system/"
jar --create --file "$work/half.jar" --manifest /dev/stdin -C "$work/classes/half" . <<EOF
Class-Path: file:$zxing
EOF
jar --create --file "$work/system.jar" -C "$work/classes/system" .
# The JDK modules the Java half and the test Java use; the jar's name changes with the list.
modules="java.base java.desktop java.datatransfer java.xml java.management jdk.management"
jdk="$work/jdk-java11-$(echo "$modules" | cksum | cut -d' ' -f1).jar"
if [ ! -s "$jdk" ] || [ "$java_home/jmods/java.base.jmod" -nt "$jdk" ] ||
  [ "$here/JdkLibraryJar.java" -nt "$jdk" ]; then
  java "$here/JdkLibraryJar.java" "$java_home/jmods" "$jdk" $modules
fi

# shrink NAME INPUT_JAR... -- RULES...: the minified jar $work/NAME.jar; fails on a rule that names no class.
shrink() {
  name=$1
  shift
  inputs=
  while [ "$1" != -- ]; do inputs="$inputs -injars $1"; shift; done
  shift
  # shellcheck disable=SC2086
  if ! proguard -forceprocessing $inputs -outjars "$work/$name.jar" -printmapping "$work/$name.map" \
      -libraryjars "$jdk" -libraryjars "$work/system.jar" -libraryjars "$zxing" "$@" \
      < /dev/null > "$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    fail "ProGuard failed ($name)"
    return 1
  fi
  if grep -q "refers to the unknown" "$work/$name.log"; then
    grep "refers to the unknown" "$work/$name.log" >&2
    fail "a rule names what is not there ($name)"
  fi
  echo "$name.jar: $(unzip -Z1 "$work/$name.jar" | grep -c '\.class$') classes, $(wc -c < "$work/$name.jar") bytes"
}

# runs NAME CLASSPATH EXPECTED SCRIPT [ARG...]: the script on both engines with the JNI checks; each prints EXPECTED.
runs() {
  name=$1 classpath=$2 expected=$3
  shift 3
  for engine in hermes jsc; do
    if "$host" --engine "$engine" --check-jni --classpath "$classpath" "$@" \
      < /dev/null > "$work/$name.$engine.txt" 2>&1 &&
      grep -q -- "$expected" "$work/$name.$engine.txt"; then
      echo "ok   $name on $engine"
    else
      cat "$work/$name.$engine.txt" >&2
      fail "$name on $engine"
    fi
  done
}

# hosted ENGINE NAME COMMAND...: a test that runs on the engine ZEL_ENGINE names passes, and the JNI checks saw
# nothing.
hosted() {
  engine=$1 name="$2 on $1"
  shift 2
  log="$work/$(echo "$name" | tr ' /,' '___').txt"
  if ZEL_ENGINE=$engine "$@" < /dev/null > "$log" 2>&1 && ! grep -q "WARNING in native method\|FATAL ERROR" "$log"; then
    echo "ok   $name"
  else
    tail -30 "$log" >&2
    fail "$name"
  fi
}

# fails NAME CLASSPATH MESSAGE SCRIPT [ARG...]: the script fails on both engines, with MESSAGE in its output.
fails() {
  name=$1 classpath=$2 message=$3
  shift 3
  for engine in hermes jsc; do
    if "$host" --engine "$engine" --check-jni --classpath "$classpath" "$@" \
      < /dev/null > "$work/$name.$engine.txt" 2>&1; then
      fail "$name on $engine: it passed"
    elif grep -q -- "$message" "$work/$name.$engine.txt"; then
      echo "ok   $name fails on $engine: $(grep -m1 -- "$message" "$work/$name.$engine.txt")"
    else
      cat "$work/$name.$engine.txt" >&2
      fail "$name on $engine: not failed with '$message'"
    fi
  done
}

rules="$src/android/proguard-rules.pro"
app="$here/app-rules.pro"
scan="$src/examples/scan.js"
scanned="6 barcode(s)"
half_path="$work/minified.jar:$work/system.jar"

shrink minified "$work/half.jar" -- @"$rules" @"$app"
runs main_job "$half_path" "$scanned" "$scan"
shrink app-rules-only "$work/half.jar" -- @"$app"
fails app_rules_only "$work/app-rules-only.jar:$work/system.jar" "NoSuchMethodError: captureFileCalledInJSI" "$scan"

if [ "$mode" = full ]; then
  for example in "$src"/examples/*.js; do
    runs "example.$(basename "$example" .js)" "$half_path" "" "$example"
  done
  for engine in hermes jsc; do
    # As a user runs it, without the JNI checks (the JDK's own JPEG writer trips them).
    hosted $engine tests/examples/main_job.sh \
      sh "$src/tests/examples/main_job.sh" "$build" "$src" --classpath "$half_path"
  done

  # The tests that use the bundled Java half, with the test Java minified beside it as an app's own code.
  # DescriptorCheck, the build's check of the Java members (Java 12's API), is no part of the tests here.
  compile "$work/classes/test" "$work/half.jar:$work/system.jar:$zxing" "$src/tests/java/src" DescriptorCheck.java
  jar --create --file "$work/test.jar" -C "$work/classes/test" .
  shrink minified-tests "$work/half.jar" "$work/test.jar" -- @"$rules" @"$app" @"$here/test-java-rules.pro"
  tests_path="$work/minified-tests.jar:$work/system.jar"
  for engine in hermes jsc; do
    hosted $engine tests/real env ZEL_TEST_CLASS_PATH="$tests_path" "$build/tests/real/zel_real_tests"
    hosted $engine "tests/real, child loader" env ZEL_TEST_CLASS_PATH="$tests_path" ZEL_TEST_CHILD_LOADER=1 \
      "$build/tests/real/zel_real_tests" --gtest_filter=RealCapture.SameBarcodesFromFileBytesAndEveryPixelFormat
    in_host="$src/tests/package/in_host.sh"
    hosted $engine tests/types sh "$src/tests/types/check.sh" "$host" "$tests_path" "$src" "$work/types.$engine"
    hosted $engine "package constants" sh "$in_host" "$host" "$tests_path" "$src" "$work/constants.$engine" \
      "$src/tests/package/constants.js" "$build/samples/sym-*.png"
    hosted $engine "package entry" sh "$in_host" "$host" "$tests_path" "$src" "$work/entry.$engine" \
      "$src/tests/package/entry.js"
  done

  # Every class kept: the set-up alone (Java 11, the lowered JDK, preverification) takes nothing the library needs.
  shrink every-class-kept "$work/half.jar" -- -keep 'class ** { *; }' @"$app"
  runs every_class_kept "$work/every-class-kept.jar:$work/system.jar" "$scanned" "$scan"

  # Faulty rules: each line takes one thing out of the package's rules and names the script that must then fail
  # and the message it must fail with.
  trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
  while IFS='|' read -r case taken script message <&3; do
    case "$case" in '' | '#'*) continue ;; esac
    case=$(trim "$case") taken=$(trim "$taken") script=$(trim "$script") message=$(trim "$message")
    if [ "$taken" = includedescriptorclasses ]; then
      sed 's/,includedescriptorclasses//' "$rules" > "$work/$case.pro"
    else
      grep -vF -- "$taken" "$rules" > "$work/$case.pro"
      cmp -s "$rules" "$work/$case.pro" && { fail "$case: no rule holds '$taken'"; continue; }
    fi
    shrink "$case" "$work/half.jar" -- @"$work/$case.pro" @"$app" &&
      fails "$case" "$work/$case.jar:$work/system.jar" "$message" "$src/examples/$script"
  done 3<<'CASES'
# case                  | what is taken out of the rules      | script      | message
no_router_method        | captureFileCalledInJSI(             | scan.js     | NoSuchMethodError: captureFileCalledInJSI
no_image_manager_method | drawOnImageCalledInJsi(             | scan.js     | NoSuchMethodError: drawOnImageCalledInJsi
no_router_field         | currentDeskewedImages;              | document.js | NoSuchFieldError: .*currentDeskewedImages
no_static_helper        | imageData2base64(                   | demo.js     | NoSuchMethodError: imageData2base64
no_image_field          | int stride;                         | scan.js     | NoSuchFieldError: .*ImageData.stride
no_constructor          | <init>(byte[],int,int,int,int,int   | scan.js     | NoSuchMethodError: <init>
no_item_getter          | java.lang.String getFormatString(); | scan.js     | NoSuchMethodError: .*getFormatString
no_descriptor_classes   | includedescriptorclasses            | scan.js     | NoSuchMethodError: getDetails
CASES
fi

if [ "$failures" -ne 0 ]; then
  echo "minified check: $failures failure(s); the logs are in $work" >&2
  exit 1
fi
echo "minified check ($mode) ok"
