#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals once per engine, printing
# each engine's table as it ends, then one table with a column per engine.
#   scripts/bench.sh [--engine hermes|jsc] [--short] [--check] [--only TEXT]
#     --engine one engine only
#     --short  one quick pass (seconds), as CI runs it
#     --check  exit 1 when a goal is missed on any engine
#     --only   only the figures whose label contains TEXT
set -euo pipefail
cd "$(dirname "$0")/.."
engines=(hermes jsc)
args=()
while (($#)); do
  case "$1" in
    --engine)
      [[ $# -ge 2 && ( "$2" == hermes || "$2" == jsc ) ]] || { echo "bench.sh: --engine takes hermes or jsc" >&2; exit 2; }
      engines=("$2")
      shift 2
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
scripts/setup.sh
scripts/build.sh plain
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
status=0
merged=()
for engine in "${engines[@]}"; do
  echo
  echo "## $engine"
  echo
  ZEL_ENGINE=$engine build/bench/zel_bench "${args[@]}" --rows "$runs/$engine" || status=1
  [[ -s "$runs/$engine" ]] && merged+=("$engine=$runs/$engine")
done
if ((${#merged[@]})); then
  echo
  echo "## all engines"
  echo
  build/bench/zel_bench --merge "${merged[@]}"
fi
exit $status
