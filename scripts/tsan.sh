#!/usr/bin/env bash
# The library's threads under ThreadSanitizer: builds build-tsan (the library and its test programs instrumented; the
# engine is Hermes, whose finalizers run on the JS thread: JavaScriptCore's concurrent collector stalls under
# ThreadSanitizer), runs the stress cases (collector, registry, release queue, runtimes at once) and the tests of large
# results read on the helper threads and of calls from other threads, and counts the reports that have a frame in the
# library (its sources under cpp/, or librn_zel.so): those whose racing access or lock is the library's own (the first
# frame of an access or lock stack below the sanitizer's is the library's), which must be none, and those where the
# library is only a caller further down (a JNI call into Java code whose own accesses race, invisible to TSan in the
# uninstrumented JVM). Reports of neither kind are listed by their summary.
# Exits 1 when a test failed or any report's access is the library's.
#   scripts/tsan.sh            (ZEL_JOBS: parallel build jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
scripts/build.sh tsan rn_zel zel_stress_tests zel_lib_tests
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export ZEL_ENGINE=hermes
export TSAN_OPTIONS="exitcode=0:log_path=$logs/report:suppressions=$root/tests/tsan.supp:external_symbolizer_path=$(command -v llvm-symbolizer || true)"
status=0
echo "== tsan: stress cases"
build-tsan/tests/stress/zel_stress_tests || status=1
echo "== tsan: large results and calls from other threads"
build-tsan/tests/lib/zel_lib_tests \
  --gtest_filter='Results.Large*:Capture.CaptureOnANativeThread*:ImageManager.*Thread*:SharedBehaviour.*Thread*:ChangedPrototypes.*:Registration.*' ||
  status=1
# One report is the text from a "WARNING: ThreadSanitizer" line to its "SUMMARY: ThreadSanitizer" line.
cat "$logs"/report.* 2>/dev/null > "$logs/all" || true
awk -v lib="$root/cpp/" '
  function library(line) { return index(line, lib) || index(line, "librn_zel.so") }
  /WARNING: ThreadSanitizer/ { inReport = 1; text = ""; top = 0; caller = 0; stack = 0; first = 0 }
  inReport {
    text = text $0 "\n"
    # A stack starts after a line that says what it is; only access and lock stacks say whose the race is.
    if ($0 ~ /^  [A-Z]/) { stack = ($0 !~ /created (at|by)/); first = 1; next }
    if ($0 ~ /^ +#[0-9]+ /) {
      if (first && $0 !~ /libtsan|sanitizer_common|tsan_interceptors/) {
        first = 0
        if (stack && library($0)) top = 1
      }
      if (library($0)) caller = 1
    }
  }
  /SUMMARY: ThreadSanitizer/ && inReport {
    inReport = 0; total++
    if (top) { mine++; printf "%s\n", text }
    else { sub(/.*SUMMARY: ThreadSanitizer: /, ""); if (caller) { callers++; calling[$0]++ } else other[$0]++ }
  }
  END {
    for (o in calling) printf "  the library only a caller: %d x %s\n", calling[o], o
    for (o in other) printf "  outside the library: %d x %s\n", other[o], o
    printf "tsan: %d report(s): %d of an access or lock of the library, %d with the library only as a caller\n",
           total, mine, callers
    exit mine > 0
  }' "$logs/all" || status=1
exit $status
