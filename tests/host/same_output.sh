#!/bin/sh
# Each script prints the same on both engines (its standard output and error, and its exit status), in one temporary
# folder for both, so that the paths it prints are the same too.   same_output.sh ZEL_HOST SCRIPT...
set -u
host=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
for script in "$@"; do
  for engine in hermes jsc; do
    TMPDIR=$dir "$host" --engine $engine "$script" > "$dir/$engine.out" 2>&1
    echo "exit status $?" >> "$dir/$engine.out"
  done
  if cmp -s "$dir/hermes.out" "$dir/jsc.out"; then
    echo "same on both engines: $script ($(wc -l < "$dir/hermes.out") lines)"
  else
    echo "differs between the engines: $script (-: hermes, +: jsc)"
    diff -u "$dir/hermes.out" "$dir/jsc.out"
    status=1
  fi
done
exit $status
