#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals once per engine, printing
# one table per engine (Hermes, then JavaScriptCore).
# Then, per engine, the soak of dropped images (build/bench/zel_soak: resident size at fixed iterations).
#   scripts/bench.sh [--engine hermes|jsc] [--short] [--check] [--only TEXT] [--soak]
#     --engine one engine only
#     --short  one quick pass (seconds), as CI runs it; no soak
#     --check  exit 1 when a goal is missed on any engine (the soak's included)
#     --only   only the figures whose label contains TEXT; no soak
#     --soak   only the soak
set -euo pipefail
cd "$(dirname "$0")/.."
engines=(hermes jsc)
args=()
soak=1
figures=1
soakArgs=()
while (($#)); do
  case "$1" in
    --short | --only)
      soak=0
      args+=("$1")
      shift
      ;;
    --soak)
      figures=0
      shift
      ;;
    --check)
      soakArgs+=("$1")
      args+=("$1")
      shift
      ;;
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
status=0
for engine in "${engines[@]}"; do
  echo
  echo "## $engine"
  echo
  if ((figures)); then ZEL_ENGINE=$engine build/bench/zel_bench "${args[@]}" || status=1; fi
  if ((soak)); then
    echo
    ZEL_ENGINE=$engine build/bench/zel_soak "${soakArgs[@]}" || status=1
  fi
done
exit $status
