#!/bin/sh
# The tarball `npm pack` makes holds exactly the package: the library's C++ sources and headers and the JS its build
# embeds, with their source list, the Android build, the JS entry, the declarations, and the package's own files; no
# tests, benchmarks, host, Java stand-ins, examples, scripts or the desktop build. Its package.json is one an app can
# depend on.
#
#   contents.sh SOURCE_DIR WORK_DIR
set -eu
source=$1 work=$2
. "$source/tests/package/pack.sh"

tar -tzf "$tarball" | sed 's|^package/||' | sort > "$work/packed"
{
  printf '%s\n' package.json README.md LICENSE CHANGELOG.md src/index.js types/index.d.ts \
    android/build.gradle android/proguard-rules.pro android/gradle.properties android/CMakeLists.txt \
    android/src/main/AndroidManifest.xml cpp/sources.cmake
  (cd "$source" && find cpp -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' \))
} | sort > "$work/expected"
echo "$(wc -l < "$work/packed") files in $(basename "$tarball"):"
cat "$work/packed"
diff "$work/expected" "$work/packed" ||
  { echo "FAIL: the tarball's files differ from the package's (< missing, > not the package's)" >&2; exit 1; }

# The manifest: public, versioned, nothing installed with it but what the app has (React Native, a peer).
tar -xzOf "$tarball" package/package.json > "$work/package.json"
node -e '
  const p = require(process.argv[1]);
  const faults = [];
  if (p.private) faults.push("it is private");
  if (!/^\d+\.\d+\.\d+$/.test(p.version)) faults.push(`version ${p.version}`);
  if (!p.license || p.license === "UNLICENSED") faults.push(`license ${p.license}`);
  if (Object.keys(p.dependencies || {}).length) faults.push(`dependencies ${Object.keys(p.dependencies)}`);
  if (!(p.peerDependencies || {})["react-native"]) faults.push("no peer dependency on react-native");
  if (faults.length) { console.error(`FAIL: package.json: ${faults.join("; ")}`); process.exit(1); }
' "$work/package.json"
echo "package contents as expected"
