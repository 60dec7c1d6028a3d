#!/usr/bin/env bash
# Installs everything the build needs on a fresh Debian 12 machine, then the npm dependencies from the lockfile, then
# applies the patches in patches/ to node_modules, then builds the Hermes engine once into a cache outside the checkout
# (scripts/build-hermes.sh: a few minutes, the first time only). Idempotent; when everything is present it only checks.
# Run as root (apt); as another user the apt step is skipped when nothing is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

debian_packages=(
  cmake
  g++
  make
  ninja-build
  git
  xz-utils
  python3
  libicu-dev
  pkg-config
  patch
  openjdk-17-jdk-headless
  libjavascriptcoregtk-4.1-dev
  android-liblog-dev
  android-libnativehelper-dev
  clang-format
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libzxing-core-java
  libzxing-javase-java
  zxing-cpp-tools
  proguard-cli
  libzxing-dev
)

missing=()
for pkg in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done
# Node.js may come from elsewhere (its own package bundles npm); Debian's packages only when there is none.
if ! command -v npm > /dev/null; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Refresh the package lists only when they are absent or the install fails with the current ones.
  if [[ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]]; then
    apt-get update
  fi
  apt-get install -y --no-install-recommends "${missing[@]}" || { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

# npm dependencies, exactly as locked (.npmrc: no install scripts). The build needs the development ones (React
# Native's JSI sources, the JSC adapter, TypeScript) even where NODE_ENV=production would leave them out.
stamp=node_modules/.package-lock.json
if [[ ! -f "$stamp" || package-lock.json -nt "$stamp" ]]; then
  echo "setup: npm ci"
  npm ci --include=dev
fi

# Patches, patch-package style: patches/<package>+<version>.patch, paths relative to the repository root.
shopt -s nullglob
for p in patches/*.patch; do
  if patch -p1 -R --dry-run --silent -f < "$p" > /dev/null 2>&1; then
    continue  # already applied
  fi
  if ! patch -p1 --forward --dry-run --silent -f < "$p" > /dev/null 2>&1; then
    # Neither applied nor applicable: an older version of the patch is in place. Start from the locked packages.
    echo "setup: $p does not apply to node_modules; reinstalling the npm packages"
    rm -rf node_modules
    npm ci --include=dev
  fi
  echo "setup: applying $p"
  patch -p1 --forward --silent -f < "$p"
done
# Hermes, from the source pinned in cmake/hermes.pin; CMake finds the same cache folder.
echo "setup: Hermes in $("$root/scripts/build-hermes.sh")"
echo "setup: done"
