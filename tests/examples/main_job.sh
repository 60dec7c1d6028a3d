#!/bin/sh
# The main job as a user runs it, without the JNI checks: a JPEG photo scans clean, with nothing on stderr, and its
# annotated copy lands beside it; a JPEG cut short is an error that names the file and what is missing; the document
# example writes its three images beside the photo. Everything happens in a temporary folder.
#   main_job.sh BUILD_DIR SOURCE_DIR [ZEL_HOST_OPTION...]   (the options go to every zel-host run)
set -eu
build=$1 src=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
host="$build/zel-host"
fail() {
  echo "main job: $1"
  for f in "$dir"/*.txt; do echo "== $f"; cat "$f"; done
  exit 1
}
cat > "$dir/convert.js" <<'JS'
const image = imageIO_readFromFile(scriptArgs[0]);
imageIO_saveToFile(image, scriptArgs[1], true);
image.release();
JS
"$host" "$@" "$dir/convert.js" "$build/samples/several.png" "$dir/photo.jpg"
"$host" "$@" "$dir/convert.js" "$build/samples/document.png" "$dir/page.jpg"
head -c $(($(wc -c < "$dir/photo.jpg") * 2 / 3)) "$dir/photo.jpg" > "$dir/cut.jpg"

"$host" "$@" "$src/examples/scan.js" "$dir/photo.jpg" > "$dir/scan.txt" 2> "$dir/scan-err.txt" || fail "the JPEG did not scan"
grep -qx "$dir/photo.jpg: 6 barcode(s)" "$dir/scan.txt" || fail "not the six codes"
grep -qx "annotated image: $dir/photo.scanned.png" "$dir/scan.txt" && test -s "$dir/photo.scanned.png" ||
  fail "no annotated image beside the photo"
test ! -s "$dir/scan-err.txt" || fail "output on stderr"

if "$host" "$@" "$src/examples/scan.js" "$dir/cut.jpg" > "$dir/cut.txt" 2> "$dir/cut-err.txt"; then
  fail "a truncated JPEG scanned"
fi
grep -q "cannot scan: $dir/cut.jpg: truncated JPEG: the data ends after [0-9]* bytes" "$dir/cut-err.txt" ||
  fail "the error does not say the file is truncated"

"$host" "$@" "$src/examples/document.js" "$dir/page.jpg" > "$dir/document.txt" 2> "$dir/document-err.txt" ||
  fail "the document example failed"
for kind in outlined deskewed enhanced; do
  grep -q -- "-> $dir/page.$kind.png\$" "$dir/document.txt" && test -s "$dir/page.$kind.png" || fail "no $kind page"
done
test ! -s "$dir/document-err.txt" || fail "output on stderr"
echo "main job ok"
