#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the host program on a bundled example (default: examples/scan.js, the barcode
# scanner), as a user runs it: without the JNI checks, which belong to the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
exec build/zel-host "${1:-examples/scan.js}" "${@:2}"
