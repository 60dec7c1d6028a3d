#!/usr/bin/env bash
# Builds the plain (RelWithDebInfo) tree and runs the benchmark of the library's speed goals, printing its table,
# then the table of documents found in the project's document corpus (zeltest.DocumentCorpus, seed 19).
#   scripts/bench.sh [--short] [--check] [--only TEXT]
#     --short  one quick pass (seconds), as CI runs it
#     --check  exit 1 when a goal is missed
#     --only   only the figures whose label contains TEXT ("documents": only the documents table)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
only=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [[ "${args[i]}" == --only ]] && only="${args[i + 1]:-}"
done
status=0
if [[ -z "$only" || "documents" != *"$only"* ]]; then
  build/bench/zel_bench "$@" || status=$?
fi
if [[ -z "$only" || "documents" == *"$only"* ]]; then
  echo
  echo "Documents found in the corpus of seed 19 (960x720 photos; corner errors against where each page was drawn):"
  java -Djava.awt.headless=true -cp build/java/zel-java.jar:build/tests/java/zel-test-java.jar zeltest.DocumentCorpus 19
fi
exit "$status"
