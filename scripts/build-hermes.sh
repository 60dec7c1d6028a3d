#!/usr/bin/env bash
# Builds the Hermes engine library (libhermesvm.so) once, from the source pinned in cmake/hermes.pin, into a cache
# outside the checkout that later builds and other checkouts reuse:
#   ${ZEL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zel}/hermes-<commit>-r<recipe>/{src,build}
# The source is the pinned tarball (sha256 checked), looked up in $ZEL_HERMES_SOURCE (the tarball or a folder
# holding it), then in ../shared/deps beside the checkout; without it, the commit is fetched from the Hermes
# repository (git checks the commit id). Prints the cache folder on its last line. Run by scripts/setup.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../cmake/hermes.pin
source "$root/cmake/hermes.pin"

cache_root="${ZEL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zel}"
dir="$cache_root/hermes-${ZEL_HERMES_COMMIT:0:12}-r$ZEL_HERMES_RECIPE"
say() { echo "hermes: $*" >&2; }

if [[ -f "$dir/complete" ]]; then
  echo "$dir"
  exit 0
fi

mkdir -p "$cache_root"
# One build at a time per cache, whatever number of checkouts set up at once; the others wait and reuse it.
exec 9> "$dir.lock"
if ! flock -n 9; then
  say "another set-up is building $dir; waiting for it"
  flock 9
fi
if [[ -f "$dir/complete" ]]; then
  echo "$dir"
  exit 0
fi

find_tarball() {
  local candidates=()
  if [[ -n "${ZEL_HERMES_SOURCE:-}" ]]; then
    if [[ -d "$ZEL_HERMES_SOURCE" ]]; then
      candidates+=("$ZEL_HERMES_SOURCE/$ZEL_HERMES_TARBALL")
    else
      candidates+=("$ZEL_HERMES_SOURCE")
    fi
  fi
  candidates+=("$root/../shared/deps/$ZEL_HERMES_TARBALL")
  local c
  for c in "${candidates[@]}"; do
    if [[ -f "$c" ]]; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

if [[ ! -f "$dir/src/.unpacked" ]]; then
  rm -rf "$dir/src"
  mkdir -p "$dir/src"
  if tarball="$(find_tarball)"; then
    say "checking $tarball"
    actual="$(sha256sum "$tarball" | cut -d' ' -f1)"
    if [[ "$actual" != "$ZEL_HERMES_SHA256" ]]; then
      say "$tarball has sha256 $actual, expected $ZEL_HERMES_SHA256 (cmake/hermes.pin)"
      exit 1
    fi
    say "unpacking into $dir/src"
    tar -xJf "$tarball" -C "$dir/src" --strip-components=1
  else
    say "no source tarball ($ZEL_HERMES_TARBALL: set ZEL_HERMES_SOURCE); fetching commit $ZEL_HERMES_COMMIT"
    git -C "$dir/src" init -q
    git -C "$dir/src" fetch -q --depth 1 https://github.com/facebook/hermes.git "$ZEL_HERMES_COMMIT"
    git -C "$dir/src" checkout -q FETCH_HEAD
    if [[ "$(git -C "$dir/src" rev-parse HEAD)" != "$ZEL_HERMES_COMMIT" ]]; then
      say "fetched $(git -C "$dir/src" rev-parse HEAD), expected $ZEL_HERMES_COMMIT"
      exit 1
    fi
  fi
  touch "$dir/src/.unpacked"
fi

jobs="${ZEL_JOBS:-$(nproc)}"
say "configuring (Release) in $dir/build"
# The tools stay on: the build compiles the engine's own bytecode with its hermesc.
cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHERMES_ENABLE_DEBUGGER=OFF -DHERMES_ENABLE_TOOLS=ON -DHERMES_ENABLE_TEST_SUITE=OFF \
  -DHERMES_BUILD_SHARED_JSI=ON -DHERMES_ENABLE_INTL=OFF > "$dir/configure.log" 2>&1 ||
  { say "configure failed; see $dir/configure.log"; tail -20 "$dir/configure.log" >&2; exit 1; }
say "building libhermesvm.so with $jobs jobs (a few minutes; log: $dir/build.log)"
start=$SECONDS
# Progress: ninja's [done/total] lines, one in every 40, and the last.
if ! ninja -C "$dir/build" -j "$jobs" hermesvm 2>&1 | tee "$dir/build.log" |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (n[1] % 40 == 0 || n[1] == n[2]) { print "hermes: " $1; fflush() } }' >&2 ||
  [[ ! -f "$dir/build/lib/libhermesvm.so" ]]; then
  say "build failed; see $dir/build.log"
  grep -m 20 -E "error|FAILED" "$dir/build.log" >&2 || true
  exit 1
fi
say "built in $((SECONDS - start)) s: $dir/build/lib/libhermesvm.so"
touch "$dir/complete"
echo "$dir"
