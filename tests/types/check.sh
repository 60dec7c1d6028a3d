#!/bin/sh
# Checks the JS API declarations against what the library returns: emit.js, run by zel-host with the router of
# every item kind, writes the values as TypeScript; tsc --strict checks them against types/index.d.ts.
#
#   check.sh ZEL_HOST CLASSPATH SOURCE_DIR WORK_DIR
set -eu
host=$1 classpath=$2 source=$3 work=$4
mkdir -p "$work"
"$host" --check-jni --router zeltest.AllKindsRouter --classpath "$classpath" \
  "$source/tests/types/emit.js" "$source/types/index" > "$work/emitted.ts"
# No @types packages: only the declarations and the emitted file.
cat > "$work/tsconfig.json" <<JSON
{
  "compilerOptions": {
    "strict": true, "noEmit": true, "target": "es2020", "lib": ["es2020"], "types": [],
    "module": "esnext", "moduleResolution": "bundler", "noUnusedLocals": false
  },
  "files": ["$work/emitted.ts"]
}
JSON
"$source/node_modules/.bin/tsc" -p "$work/tsconfig.json"
echo "declarations match $(grep -c '^const ' "$work/emitted.ts") emitted values and key sets"
