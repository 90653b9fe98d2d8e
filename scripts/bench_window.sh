#!/usr/bin/env bash
# Measures the windowed game's frame times: builds the Release game and runs
# a scene for a while on a virtual display (or the real one with DISPLAY set
# and BENCH_REAL_DISPLAY=1) with the autopilot driving (BENCH_AUTOPILOT=0:
# the bus stands), then prints the game's own frame figures (frames, median,
# p95, p99, first frame) and the process's peak memory.
#   scripts/bench_window.sh [SCENE] [SECONDS]     default: Mode1 25
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
SCENE=${1:-Mode1}
SECONDS_TO_RUN=${2:-25}
BUILD_DIR=${BUILD_DIR:-build-release}
scripts/build_release.sh

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
run=("$BUILD_DIR/busgame" --scene "$SCENE" --quit-after "$SECONDS_TO_RUN" --stats --store "$store/store.db")
if [ "${BENCH_AUTOPILOT:-1}" = 1 ]; then run+=(--autopilot); fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} BUSGAME_MUTE=${BUSGAME_MUTE:-1}
if [ "${BENCH_REAL_DISPLAY:-0}" = 1 ]; then
  /usr/bin/time -f 'max_rss_kb=%M' "${run[@]}"
else
  xvfb-run -a -s '-screen 0 1280x720x24' /usr/bin/time -f 'max_rss_kb=%M' "${run[@]}"
fi
