#!/usr/bin/env bash
# Measures the windowed game's frame times: builds the Release game and runs
# a scene for a while on a virtual display (or the real one with DISPLAY set
# and BENCH_REAL_DISPLAY=1) with the autopilot driving (BENCH_AUTOPILOT=0:
# the bus stands), then prints the game's own frame figures (frames, median,
# p95, p99, first frame) and the process's peak memory, for each run and,
# over several runs, their medians.
#   scripts/bench_window.sh [SCENE] [SECONDS]     default: Mode1 25
# The budget's case is a phone's two cores with the traffic on:
#   BENCH_CPUS=0,1 BENCH_RUNS=5 scripts/bench_window.sh Mode2
# Settings (environment):
#   BENCH_CPUS=LIST    run the game under `taskset -c LIST` (default: any CPU)
#   BENCH_TRAFFIC=0|1  the main menu's traffic setting in the run's store (default 1)
#   BENCH_LEVEL=N      the level of the scene's mode, 0 for its first (default 0)
#   BENCH_RUNS=N       runs, one after another (default 1)
#   BENCH_GAME=FILE    measure that game binary instead of building one
#   BUSGAME_PROFILE=1  also where the frame time goes (profile_ms lines)
set -euo pipefail
cd "$(dirname "$0")/.."
SCENE=${1:-Mode1}
SECONDS_TO_RUN=${2:-25}
BUILD_DIR=${BUILD_DIR:-build-release}
RUNS=${BENCH_RUNS:-1}
if [ -n "${BENCH_GAME:-}" ]; then
  game=$BENCH_GAME
else
  scripts/deps.sh
  scripts/build_release.sh
  game=$BUILD_DIR/busgame
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} BUSGAME_MUTE=${BUSGAME_MUTE:-1}
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi

one_run() {
  local store=$work/store.db
  rm -f "$store"
  # The level's start reads the traffic setting from the store, as the
  # main menu's switch leaves it.
  local traffic=0
  if [ "${BENCH_TRAFFIC:-1}" = 1 ]; then traffic=6; fi
  printf 'setpref int Traffic_OK %s\nquit\n' "$traffic" |
    "$game" --console --store "$store" >/dev/null
  local run=("$game" --scene "$SCENE" --quit-after "$SECONDS_TO_RUN" --stats --store "$store")
  if [ "${BENCH_AUTOPILOT:-1}" = 1 ]; then run+=(--autopilot); fi
  if [ "${BENCH_REAL_DISPLAY:-0}" = 1 ]; then
    BUSGAME_LEVEL=${BENCH_LEVEL:-0} "${pin[@]}" /usr/bin/time -f 'max_rss_kb=%M' "${run[@]}"
  else
    BUSGAME_LEVEL=${BENCH_LEVEL:-0} xvfb-run -a -s '-screen 0 1280x720x24' \
      "${pin[@]}" /usr/bin/time -f 'max_rss_kb=%M' "${run[@]}"
  fi
}

for ((i = 1; i <= RUNS; i++)); do
  one_run 2>&1 | tee "$work/run$i.txt" | grep -E '^(frames=|first_frame_ms=|render_scale=|profile|max_rss_kb=)' | sed "s/^/run $i: /"
done
if [ "$RUNS" -gt 1 ]; then
  # The median of each figure over the runs.
  cat "$work"/run*.txt | tr ' ' '\n' | grep -E '^(median_ms|p95_ms|p99_ms|first_frame_ms|max_rss_kb|gather|scene|ui_build|ui_draw|frame_incl_draw|swap)=' |
    awk -F= '{v[$1] = v[$1] " " $2} END {
      n = split("median_ms p95_ms p99_ms first_frame_ms max_rss_kb gather scene ui_build ui_draw frame_incl_draw swap", keys, " ")
      line = ""
      for (k = 1; k <= n; k++) {
        if (!(keys[k] in v)) continue
        m = split(substr(v[keys[k]], 2), xs, " ")
        for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (xs[b] + 0 < xs[a] + 0) { t = xs[a]; xs[a] = xs[b]; xs[b] = t }
        med = m % 2 ? xs[(m + 1) / 2] : (xs[m / 2] + xs[m / 2 + 1]) / 2
        line = line (line == "" ? "" : " ") keys[k] "=" med
      }
      print line
    }' | sed "s/^/medians of $RUNS runs: /"
fi
