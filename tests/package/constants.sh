#!/bin/sh
# Runs constants.js in zel-host with the package's JS entry loaded as CommonJS before it, as a bundler would.
#
#   constants.sh ZEL_HOST CLASSPATH SOURCE_DIR WORK_DIR SAMPLES_DIR
set -eu
host=$1 classpath=$2 source=$3 work=$4 samples=$5
mkdir -p "$work"
{
  echo 'const zel = (function () {'
  echo 'const module = {exports: {}};'
  echo '(function (module, exports) {'
  cat "$source/src/index.js"
  echo '})(module, module.exports);'
  echo 'return module.exports;'
  echo '})();'
  cat "$source/tests/package/constants.js"
} > "$work/constants.js"
"$host" --check-jni --router zeltest.AllKindsRouter --classpath "$classpath" "$work/constants.js" "$samples"/sym-*.png
