#!/bin/sh
# The keep rules the Android library ships must be those the library's Java descriptions print.
#   keep_rules.sh GENERATED SHIPPED PRINTER
set -eu
generated=$1 shipped=$2 printer=$3
diff -u "$shipped" "$generated" || {
  echo "FAIL: $shipped is not the keep rules of cpp/jni/java_names.h (- shipped, + printed); write them with:" >&2
  echo "  $printer --keep-rules > $shipped" >&2
  exit 1
}
echo "the shipped keep rules are the descriptions' ($(grep -c '^-keep' "$shipped") classes)"
