#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs every test: the plain build and the ASan+UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for kind in plain asan; do
  scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "== tests: $kind build"
  ctest --test-dir "$dir" --output-on-failure -j "${ZEL_JOBS:-$(nproc)}" --timeout 600
done
