#!/bin/sh
# Runs a script in zel-host (on the engine ZEL_ENGINE names) with the package's JS entry loaded as CommonJS before it,
# as a bundler would; the script sees the entry's exports as `zel`. The router is the one of every item kind.
#
#   in_host.sh ZEL_HOST CLASSPATH SOURCE_DIR WORK_DIR SCRIPT [PATTERN...]   (the script's arguments: the files the
#                                                                           patterns match, e.g. samples/sym-*.png)
set -eu
host=$1 classpath=$2 source=$3 work=$4 script=$5
shift 5
mkdir -p "$work"
{
  echo 'const zel = (function () {'
  echo 'const module = {exports: {}};'
  echo '(function (module, exports) {'
  cat "$source/src/index.js"
  echo '})(module, module.exports);'
  echo 'return module.exports;'
  echo '})();'
  cat "$script"
} > "$work/$(basename "$script")"
# Unquoted: the patterns expand here.
"$host" --check-jni --router zeltest.AllKindsRouter --classpath "$classpath" "$work/$(basename "$script")" $@
