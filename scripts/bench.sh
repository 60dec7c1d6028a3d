#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmarks:
#   1. the library's speed goals once per engine (build/bench/zel_bench), each engine's table as it ends, then one
#      table with a column per engine;
#   2. per engine, the soak of dropped images (build/bench/zel_soak: resident size at fixed iterations);
#   3. the documents found in the project's document corpus (zeltest.DocumentCorpus, seed 19);
#   4. the barcode corpus's cases (tests/real/corpus), printing their table of exact reads;
#   5. the barcode reading's speed (build/bench/zel_barcode_bench): the Java half against zxing-cpp on the pixels of
#      the same corpus and of 1080p frames without a code, per degradation and overall.
#   scripts/bench.sh [--engine hermes|jsc] [--short] [--check] [--only TEXT] [--soak]
#     --engine one engine only
#     --short  one quick pass of the speed goals (seconds), as CI runs it; nothing else
#     --check  exit 1 when a goal is missed on any engine (the soak's and the corpus's included)
#     --only   only the speed figures whose label contains TEXT ("documents": only the documents table; "barcodes":
#              only the barcode reading's speed)
#     --soak   only the soak
set -euo pipefail
cd "$(dirname "$0")/.."
engines=(hermes jsc)
args=()
soakArgs=()
only=""
short=0
soakOnly=0
check=0
while (($#)); do
  case "$1" in
    --engine)
      [[ $# -ge 2 && ( "$2" == hermes || "$2" == jsc ) ]] || { echo "bench.sh: --engine takes hermes or jsc" >&2; exit 2; }
      engines=("$2")
      shift 2
      ;;
    --only)
      [[ $# -ge 2 ]] || { echo "bench.sh: --only takes a text" >&2; exit 2; }
      only=$2
      args+=("$1" "$2")
      shift 2
      ;;
    --short)
      short=1
      args+=("$1")
      shift
      ;;
    --check)
      check=1
      args+=("$1")
      soakArgs+=("$1")
      shift
      ;;
    --soak)
      soakOnly=1
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
# What runs: the speed figures unless only the soak or only the documents are asked for; the rest only in a full run.
figures=1
((soakOnly)) && figures=0
[[ -n "$only" && ( "documents" == *"$only"* || "barcodes" == *"$only"* ) ]] && figures=0
full=1
((short || soakOnly)) && full=0
[[ -n "$only" ]] && full=0
documents=$full
[[ -n "$only" && "documents" == *"$only"* ]] && documents=1
barcodes=$full
[[ -n "$only" && "barcodes" == *"$only"* ]] && barcodes=1
soak=$full
((soakOnly)) && soak=1

scripts/setup.sh
scripts/build.sh plain
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
status=0
if ((figures)); then
  merged=()
  for engine in "${engines[@]}"; do
    echo
    echo "## $engine"
    echo
    ZEL_ENGINE=$engine build/bench/zel_bench "${args[@]}" --rows "$runs/$engine" || status=1
    [[ -s "$runs/$engine" ]] && merged+=("$engine=$runs/$engine")
  done
  if ((${#merged[@]} > 1)); then
    echo
    echo "## all engines"
    echo
    build/bench/zel_bench --merge "${merged[@]}"
  fi
fi
if ((soak)); then
  for engine in "${engines[@]}"; do
    echo
    echo "## soak of dropped images, $engine"
    echo
    ZEL_ENGINE=$engine build/bench/zel_soak "${soakArgs[@]}" || status=1
  done
fi
if ((documents)); then
  echo
  echo "Documents found in the corpus of seed 19 (960x720 photos; corner errors against where each page was drawn):"
  java -Djava.awt.headless=true -cp build/java/zel-java.jar:build/tests/java/zel-test-java.jar zeltest.DocumentCorpus 19
fi
if ((full)); then
  echo
  echo "== the barcode corpus (tests/real/corpus): exact reads, the library against ZXingReader (${engines[0]})"
  corpus=0
  ctest --test-dir build -R "^${engines[0]}\.(corpus\.|Degradations/|CorpusTotals\.)" -j 8 -V > "$runs/corpus.log" 2>&1 \
    || corpus=$?
  sed -nE 's/^[0-9]+: //p' "$runs/corpus.log" | sed -n '/^corpus table/,/^end of table/p'
  ((check && corpus != 0)) && status=1
fi
if ((barcodes)); then
  echo
  echo "== barcode reading, the Java half against zxing-cpp on the same pixels (the corpus's seed, 3 rounds; per image"
  echo "   the median of its rounds; Default against zxing-cpp's default options, SpeedFirst against its fastest)"
  java -Djava.awt.headless=true -cp build/tests/real/zel-corpus.jar:build/java/zel-java.jar:/usr/share/java/core.jar \
    zelcorpus.CorpusGenerator "$runs/barcodes" 20261221 \
    clean,inverted,rotated,small,blur,noise,perspective,low_contrast,uneven_light,jpeg,dense,mixed,multiple,none,frame
  build/bench/zel_barcode_bench "$runs/barcodes" --rounds 3 "${soakArgs[@]}" || status=1
fi
exit $status
