#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals once per engine, printing
# one table per engine (Hermes, then JavaScriptCore); then the table of documents found in the project's document
# corpus (zeltest.DocumentCorpus, seed 19); then (without --short or --only) the barcode corpus's cases, printing their
# table of exact reads.
#   scripts/bench.sh [--engine hermes|jsc] [--short] [--check] [--only TEXT]
#     --engine one engine only
#     --short  one quick pass (seconds), as CI runs it
#     --check  exit 1 when a goal is missed on any engine
#     --only   only the figures whose label contains TEXT ("documents": only the documents table)
set -euo pipefail
cd "$(dirname "$0")/.."
engines=(hermes jsc)
args=()
only=""
while (($#)); do
  case "$1" in
    --engine)
      [[ $# -ge 2 && ( "$2" == hermes || "$2" == jsc ) ]] || { echo "bench.sh: --engine takes hermes or jsc" >&2; exit 2; }
      engines=("$2")
      shift 2
      ;;
    --only)
      only="${2:-}"
      args+=("$1" "$only")
      shift $(($# >= 2 ? 2 : 1))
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
if [[ -z "$only" || "documents" != *"$only"* ]]; then
  for engine in "${engines[@]}"; do
    echo
    echo "## $engine"
    echo
    ZEL_ENGINE=$engine build/bench/zel_bench "${args[@]}" || status=1
  done
fi
if [[ -z "$only" || "documents" == *"$only"* ]]; then
  echo
  echo "Documents found in the corpus of seed 19 (960x720 photos; corner errors against where each page was drawn):"
  java -Djava.awt.headless=true -cp build/java/zel-java.jar:build/tests/java/zel-test-java.jar zeltest.DocumentCorpus 19
fi
case " ${args[*]} " in *" --short "* | *" --only "*) exit "$status" ;; esac
echo "== the barcode corpus (tests/real/corpus): exact reads, the library against ZXingReader"
corpus=0
ctest --test-dir build -R "^${engines[0]}\.(corpus\.|Degradations/|CorpusTotals\.)" -j 8 -V >build/corpus.log 2>&1 || corpus=$?
sed -nE 's/^[0-9]+: //p' build/corpus.log | sed -n '/^corpus table/,/^end of table/p'
case " ${args[*]} " in *" --check "*) [ "$corpus" -eq 0 ] || status=1 ;; esac
exit "$status"
