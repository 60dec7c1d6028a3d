#!/bin/sh
# Runs COMMAND with TMPDIR (zel-host's zelHost.tempDir) a fresh temporary folder, removed afterwards, so that runs at
# once do not share the files they write.   in_temp_dir.sh COMMAND [ARG...]
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
TMPDIR=$dir "$@"
