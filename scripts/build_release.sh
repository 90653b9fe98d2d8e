#!/usr/bin/env bash
# Builds the Release game quietly into BUILD_DIR (default build-release),
# showing the build's output only when it fails. For the bench and soak scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-release}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_CLIENT=ON &&
       cmake --build "$BUILD_DIR" -j "$(nproc)" --target busgame; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
