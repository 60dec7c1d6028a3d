#!/bin/sh
# A copy of the build's host program, library, Java half (its jar and its JNI part) and samples in another folder runs
# from there: zel-host finds them beside itself, not in the folder it was built in. Without its jar the copy fails
# instead of falling back on the original's.   moved_build.sh BUILD_DIR SCRIPT
set -eu
build=$1 script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/lib" "$dir/java" "$dir/host/engine"
cp "$build/zel-host" "$build/libjsi.so" "$dir/"
cp "$build/host/engine/"libzel_engine.so* "$dir/host/engine/"
cp "$build/lib/librn_zel.so" "$build/lib/libzel_zxing.so" "$dir/lib/"
cp -r "$build/samples" "$dir/samples"
if "$dir/zel-host" "$script" > "$dir/out.txt" 2>&1; then
  echo "the copy ran without its jar"; exit 1
fi
cp "$build/java/zel-java.jar" "$dir/java/"
TMPDIR=$dir "$dir/zel-host" --check-jni "$script" "$dir/samples/several.png"
test -f "$dir/samples/several.scanned.png"
echo "moved build ok"
