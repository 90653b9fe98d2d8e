#!/usr/bin/env bash
# The soak: builds the Release game and lets the autopilot play every level
# of every mode in turn, headless, for MINUTES of game time (default 30).
# A line per level, then a summary; exit status 1 if a level was not
# completed, an error was logged or memory grew after the first round.
#   scripts/soak.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-release}
log=$(mktemp)
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_CLIENT=ON \
         -DBUSGAME_GAME_DIRS="state;frontend;modes;components" &&
       cmake --build "$BUILD_DIR" -j "$(nproc)" --target busgame; } >"$log" 2>&1; then
  cat "$log" >&2; rm -f "$log"; exit 1
fi
rm -f "$log"
exec "$BUILD_DIR/busgame" --soak "${1:-30}"
