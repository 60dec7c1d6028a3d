#!/bin/sh
# The package as an app gets it: packed by `npm pack`, installed from the tarball into a fresh app project (offline,
# React Native left to the app as the peer dependency it is), and used there by name: app/App.ts type-checks under
# each module resolution an app may use, with the strictest options; Node loads the entry by require and by import.
#
#   app.sh SOURCE_DIR WORK_DIR
set -eu
source=$1 work=$2
. "$source/tests/package/pack.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

app="$work/app"
mkdir -p "$app/src"
cat > "$app/package.json" <<JSON
{ "name": "zel-test-app", "version": "1.0.0", "private": true }
JSON
(cd "$app" && npm install --offline --no-audit --no-fund --ignore-scripts --legacy-peer-deps --silent "$tarball") ||
  fail "the tarball does not install"
cp "$source/tests/package/app/App.ts" "$app/src/App.ts"

# The module systems an app's tsconfig may name: React Native's own (a bundler's resolution, the "react-native"
# condition), Node's current one, and the old Node resolution, which reads "types" and ignores "exports".
for resolution in "preserve bundler" "nodenext nodenext" "commonjs node10"; do
  module=${resolution% *} moduleResolution=${resolution#* }
  conditions=; [ "$moduleResolution" = bundler ] && conditions='"customConditions": ["react-native"],'
  cat > "$app/tsconfig.json" <<JSON
{
  "compilerOptions": {
    "target": "esnext", "lib": ["es2020"], "module": "$module", "moduleResolution": "$moduleResolution", $conditions
    "strict": true, "exactOptionalPropertyTypes": true, "noUncheckedIndexedAccess": true, "noEmit": true,
    "skipLibCheck": false, "types": []
  },
  "files": ["src/App.ts"]
}
JSON
  "$source/node_modules/.bin/tsc" -p "$app/tsconfig.json" || fail "the app does not type-check with module $module, moduleResolution $moduleResolution"
  echo "app type-checks with module $module, moduleResolution $moduleResolution"
done

# Outside the app's runtime the library is not there, and the entry says so; "main" (what bundlers without "exports"
# read) is the same entry.
(cd "$app" && node -e '
  const path = require("path");
  const zel = require("react-native-zel");
  if (zel.isInstalled() || zel.missingGlobals().length !== 23) throw new Error("installed without the library?");
  const manifest = require.resolve("react-native-zel/package.json");
  if (require(path.join(path.dirname(manifest), require(manifest).main)) !== zel) throw new Error("main is not the entry");
' && node --input-type=module -e '
  import { captureImageData, isInstalled, jsonReplacer, EnumBarcodeFormat } from "react-native-zel";
  if (isInstalled() || typeof EnumBarcodeFormat.BF_QR_CODE !== "bigint" || typeof captureImageData !== "function" ||
      JSON.stringify([1n], jsonReplacer) !== "[\"1\"]") throw new Error("the ES module view differs");
') || fail "Node does not load the installed entry"
echo "the installed package loads by require and by import"
