#!/usr/bin/env bash
# Installs what is missing, builds the game with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: the native tests, the
# headless unit tests as WebAssembly under node, and the phone page's tests
# in a real browser. Exits non-zero on failure.
#
# BUSGAME_SKIP_WEB=1 runs the native tests only (a quick local check; CI
# runs everything).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh

BUILD_DIR=${BUILD_DIR:-build-test}
JOBS=${JOBS:-$(nproc)}
# Warnings are errors in our own code (googletest's are its own); the tests
# include the layer checks (tests/layers), which compile forbidden includes.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DBUSGAME_SANITIZE=ON -DBUSGAME_TESTS=ON -DBUSGAME_CLIENT=ON \
  -DBUSGAME_WERROR=ON -DBUSGAME_TEST_SHARDS="${BUSGAME_TEST_SHARDS:-16}"
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"

if [ "${BUSGAME_SKIP_WEB:-}" = "1" ]; then
  echo "test.sh: BUSGAME_SKIP_WEB=1: the WebAssembly and browser tests were not run" >&2
  exit 0
fi

# The phone page, and the browser that tests it, warnings errors there too.
export BUSGAME_WERROR=ON
scripts/build_web.sh build-web/site
scripts/web_tests.sh
