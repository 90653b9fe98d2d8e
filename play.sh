#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
# Options after the script name go to the game, e.g. ./play.sh --fullscreen
#
#   ./play.sh --web [--host ADDR] [--port N]
# builds the phone page instead and serves it (http://127.0.0.1:8080/ by
# default; --host 0.0.0.0 lets a phone on the same network open it).
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--web" ]; then
  shift
  host=127.0.0.1 port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) host=${2:?--host needs an address}; shift 2 ;;
      --port) port=${2:?--port needs a number}; shift 2 ;;
      *) echo "play.sh --web: unknown option $1 (use --host ADDR, --port N)" >&2; exit 2 ;;
    esac
  done
  scripts/build_web.sh build-web/site
  exec node tools/web/serve.mjs --host "$host" --port "$port" build-web/site
fi

scripts/deps.sh

BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_CLIENT=ON
cmake --build "$BUILD_DIR" -j "$(nproc)" --target busgame
exec "$BUILD_DIR/busgame" "$@"
