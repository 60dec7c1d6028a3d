#!/usr/bin/env bash
# Runs a sanitizer-built test program, and runs it again (up to four times) only when LeakSanitizer itself crashed at
# exit: its exit-time scan stops every thread, and with an in-process JVM that scan now and then faults inside
# LeakSanitizer ("LeakSanitizer has encountered a fatal error"). Real findings (leak reports, ASan and UBSan errors,
# test failures) fail at once and are never retried.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3 4 5; do
  "$@" > "$out" 2>&1
  status=$?
  if [ "$status" -eq 0 ] || ! grep -q 'LeakSanitizer has encountered a fatal error' "$out" ||
     grep -q -e 'ERROR: LeakSanitizer: detected memory leaks' -e 'ERROR: AddressSanitizer' -e 'runtime error:' \
       -e '\[  FAILED  \]' "$out"; then
    cat "$out"
    exit "$status"
  fi
  echo "lsan_retry: LeakSanitizer crashed at exit (attempt $attempt); running again" >&2
done
cat "$out"
exit "$status"
