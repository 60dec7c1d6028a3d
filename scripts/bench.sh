#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals, printing its table;
# then (without --short or --only) the barcode corpus's cases, printing their table of exact reads.
#   scripts/bench.sh [--short] [--check] [--only TEXT]
#     --short  one quick pass (seconds), as CI runs it
#     --check  exit 1 when a goal is missed
#     --only   only the figures whose label contains TEXT
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
status=0
build/bench/zel_bench "$@" || status=$?
case " $* " in *" --short "* | *" --only "*) exit "$status" ;; esac
echo "== the barcode corpus (tests/real/corpus): exact reads, the library against ZXingReader"
corpus=0
ctest --test-dir build -L corpus -j 8 -V >build/corpus.log 2>&1 || corpus=$?
sed -nE 's/^[0-9]+: //p' build/corpus.log | sed -n '/^corpus table/,/^end of table/p'
case " $* " in *" --check "*) [ "$corpus" -eq 0 ] || status=1 ;; esac
exit "$status"
