#!/bin/sh
# Checks the library's layers: every `#include "..."` under cpp/ runs from a file's own folder to the same folder or
# to one lower in the order below, never to a higher one; so no two folders include each other. The files directly
# under cpp/ (entry.cpp) are the top layer, "entry". A folder the order does not name fails too: place it first.
#   check-layers.sh [CPP_DIR]
set -eu
cpp=${1:-$(cd "$(dirname "$0")/../cpp" && pwd)}

# The layers, high to low.
layers="entry install conversion results image jni js"

cd "$cpp"
find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, names, " ")
      for (i = 1; i <= n; i++) rank[names[i]] = i
    }
    function layerOf(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "entry" }
    {
      # file:line:#include "target"
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      from = layerOf(file)
      # An include without a folder names a file beside the includer.
      to = index(target, "/") ? layerOf(target) : from
      checked++
      if (!(from in rank)) { print file ":" line ": folder " from "/ is not in the layer order"; bad++; next }
      if (!(to in rank)) { print file ":" line ": includes " target ", of a folder not in the layer order"; bad++; next }
      if (rank[to] < rank[from]) {
        print file ":" line ": " from "/ includes " target ", of the higher layer " to "/"
        bad++
      }
    }
    END {
      if (bad) { print bad " include(s) against the layer order (high to low: " layers ")"; exit 1 }
      print checked " includes, all from a layer to itself or a lower one (high to low: " layers ")"
    }'
