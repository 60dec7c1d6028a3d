#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals, printing its table.
#   scripts/bench.sh [--short] [--check] [--only TEXT]
#     --short  one quick pass (seconds), as CI runs it
#     --check  exit 1 when a goal is missed
#     --only   only the figures whose label contains TEXT
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
exec build/bench/zel_bench "$@"
