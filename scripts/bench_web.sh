#!/usr/bin/env bash
# The phone page's figures (first frame, frame times over Mode 1 driving,
# download size) in headless chromium with software WebGL at 844x390, pixel
# ratio 2: scripts/bench_web.sh [SECONDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build_web.sh build-web/site >/dev/null
npm ci --no-audit --no-fund --loglevel=error
exec node bench/web_bench.mjs build-web/site "${1:-30}" "${2:-3}"
