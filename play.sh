#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
# Options after the script name go to the game, e.g. ./play.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh

BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_CLIENT=ON \
  -DBUSGAME_GAME_DIRS="state;frontend;modes;components"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target busgame
exec "$BUILD_DIR/busgame" "$@"
