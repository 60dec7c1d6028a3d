#!/bin/sh
# The README's table of the functions, against the declarations; its example as an app developer copies it: its TypeScript block, compiled by tsc with the strictest
# options against the package's declarations (and zel-host's console, as an app has React Native's), the import of "react-native-zel" resolved to the package's JS entry,
# then run in zel-host against the library and the bundled Java half (driver.js calls it on the samples).
#
#   readme.sh ZEL_HOST SOURCE_DIR WORK_DIR SAMPLES_DIR
set -eu
host=$1 source=$2 work=$3 samples=$4
rm -rf "$work"
mkdir -p "$work/src" "$work/out" "$work/node_modules/react-native-zel"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The table of the functions: every one of the 23 listed, each linked to the line that declares it.
node -e '
  const fs = require("fs");
  const [readme, declarations] = process.argv.slice(1, 3).map((f) => fs.readFileSync(f, "utf8"));
  const lines = declarations.split("\n");
  const listed = [];
  for (const [, name, line] of readme.matchAll(/^\| \[`(\w+)\([^`]*\)`\]\(types\/index\.d\.ts#L(\d+)\) \|/gm)) {
    if (!lines[line - 1].startsWith(`  function ${name}(`)) throw new Error(`${name}: line ${line} declares no ${name}`);
    listed.push(name);
  }
  const all = require(process.argv[3]).globalFunctions;
  const missing = all.filter((name) => !listed.includes(name));
  if (missing.length > 0 || listed.length !== all.length) throw new Error(`the table lists ${listed} of ${all}`);
' "$source/README.md" "$source/types/index.d.ts" "$source/src/index.js" || fail "the README's table of the functions"

# The first ```ts block of the README.
awk '/^```ts$/ { inside = 1; next } /^```$/ && inside { exit } inside { print }' "$source/README.md" > "$work/src/example.ts"
[ -s "$work/src/example.ts" ] || fail "the README has no \`\`\`ts block"

# The package as an app resolves it: its package.json, entry and declarations.
for file in package.json src/index.js types/index.d.ts; do
  mkdir -p "$work/node_modules/react-native-zel/$(dirname "$file")"
  cp "$source/$file" "$work/node_modules/react-native-zel/$file"
done
cat > "$work/tsconfig.json" <<JSON
{
  "compilerOptions": {
    "target": "es2019", "lib": ["es2020"], "module": "commonjs", "moduleResolution": "node10",
    "strict": true, "exactOptionalPropertyTypes": true, "noUncheckedIndexedAccess": true,
    "outDir": "out", "types": []
  },
  "files": ["src/example.ts", "$source/host/zel-host/zel-host.d.ts"]
}
JSON
"$source/node_modules/.bin/tsc" -p "$work/tsconfig.json" || fail "the README's example does not compile"

# CommonJS in zel-host, as a bundler gives it: the entry is the one module the example requires.
{
  echo 'var entry = {exports: {}};'
  echo '(function (module, exports) {'
  cat "$source/src/index.js"
  echo '})(entry, entry.exports);'
  echo 'var require = function (name) {'
  echo '  if (name !== "react-native-zel") throw new Error("the example requires " + name);'
  echo '  return entry.exports;'
  echo '};'
  echo 'var example = {exports: {}};'
  echo '(function (module, exports) {'
  cat "$work/out/example.js"
  echo '})(example, example.exports);'
  printf 'var manifest = '
  cat "$samples/manifest.json"
  echo ';'
  cat "$source/tests/readme/driver.js"
} > "$work/run.js"
"$host" --check-jni "$work/run.js" "$samples"
