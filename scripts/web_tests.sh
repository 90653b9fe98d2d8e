#!/usr/bin/env bash
# The WebAssembly side of the tests, after scripts/build_web.sh:
#  - the headless unit tests built as WebAssembly and run under node (those
#    that start child processes, and the window's, are left out; the list is
#    in CMakeLists.txt);
#  - the phone page in Debian's chromium, driven by playwright-core (pinned
#    in package-lock.json).
# BUSGAME_WERROR=ON makes warnings errors in the game's own code (test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PREFIX=$ROOT/build-web/prefix
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

scripts/deps.sh
if ! command -v chromium >/dev/null 2>&1 && [ -z "${BUSGAME_CHROMIUM:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web_tests: chromium is missing. Install it with: sudo apt-get install -y chromium" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium
fi

log=$ROOT/build-web/tests.log
: >"$log"
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PKG_CONFIG_PATH=
if ! { emcmake cmake -S . -B build-web/tests -DCMAKE_BUILD_TYPE=Release -DBUSGAME_CLIENT=OFF -DBUSGAME_TESTS=ON \
         -DBUSGAME_WERROR="${BUSGAME_WERROR:-OFF}" \
         -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" &&
       cmake --build build-web/tests -j "$JOBS" --target unit_tests; } >>"$log" 2>&1; then
  echo "web_tests: the WebAssembly unit tests did not build" >&2
  tail -n 60 "$log" >&2
  exit 1
fi
echo "web_tests: unit tests as WebAssembly under node"
node --no-experimental-fetch --stack-size=8192 build-web/tests/unit_tests.js --gtest_brief=1

echo "web_tests: the phone page in chromium"
npm ci --no-audit --no-fund --loglevel=error
node tests/web/run.mjs build-web/site
