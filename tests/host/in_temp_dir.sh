#!/bin/sh
# Runs COMMAND with TMPDIR (zel-host's zelHost.tempDir) a fresh temporary folder, removed afterwards, so that runs at
# once do not share the files they write. With --input FILE, a copy of FILE in that folder is COMMAND's last argument,
# so that what an example writes beside its input stays there too.
#   in_temp_dir.sh [--input FILE] COMMAND [ARG...]
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if [ "$1" = --input ]; then
  cp "$2" "$dir/" || exit 1
  input="$dir/$(basename "$2")"
  shift 2
  TMPDIR=$dir "$@" "$input"
else
  TMPDIR=$dir "$@"
fi
