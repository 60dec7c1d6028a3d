#!/usr/bin/env bash
# The package's keep rules (android/proguard-rules.pro) under a real minifier, in full: sets up, builds the plain build,
# then runs tests/minify/check.sh full (ProGuard 6.2.2 shrinks and obfuscates the bundled Java half with the rules
# and the app's own; every example, the main job, tests/real, tests/types and the JS entry's values run against the
# shrunk jar on both engines; then faulty rules, each of which must fail). Its logs stay in build/tests/minify/full.
# CTest's minified.main_job runs the quick part.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
exec sh tests/minify/check.sh full build . build/tests/minify/full /usr/share/java/core.jar
