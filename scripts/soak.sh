#!/usr/bin/env bash
# The soak: builds the Release game and lets the autopilot play every level
# of every mode in turn, headless, for MINUTES of game time (default 30).
# A line per level, then a summary; exit status 1 if a level was not
# completed, an error was logged, traffic locked up (a car stood 30 s, not
# for a red light) or memory grew after the first round.
#   scripts/soak.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-release}
scripts/build_release.sh
exec "$BUILD_DIR/busgame" --soak "${1:-30}"
