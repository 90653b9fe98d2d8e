#!/usr/bin/env bash
# Builds the phone page: the game as WebAssembly from the same sources, with
# its page, manifest, icons and offline copy, into OUT (default
# build-web/site): index.html, busgame.js, busgame.wasm, busgame.data (the
# content and the fonts), sw.js, manifest.webmanifest, icon-*.png.
#
#   scripts/build_web.sh [OUT]
#
# BUSGAME_WERROR=ON makes warnings errors in the game's own code (test.sh).
#
# Installs what it needs (Debian's emscripten and the rest, through
# scripts/web_deps.sh), builds the libraries from Debian's sources into
# build-web/prefix once, and works offline after that.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$(realpath -m "${1:-build-web/site}")
PREFIX=$ROOT/build-web/prefix
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's optimised links need it

scripts/deps.sh
scripts/web_deps.sh "$PREFIX"

log=$ROOT/build-web/build.log
mkdir -p "$ROOT/build-web"
: >"$log"
step() {
  if ! "$@" >>"$log" 2>&1; then
    echo "build_web: failed: $*" >&2
    tail -n 60 "$log" >&2
    exit 1
  fi
}

# The page's fonts: the system's DejaVu Sans, kept to the Latin letters,
# punctuation, currency signs and arrows (the download is a tenth as big).
if ! dpkg -s fonttools >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build_web: fonttools is missing. Install it with: sudo apt-get install -y fonttools" >&2
    exit 1
  fi
  step apt-get install -y -qq --no-install-recommends fonttools
fi
FONTS=$ROOT/build-web/fonts
mkdir -p "$FONTS"
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  if [ ! -s "$FONTS/$font" ] || [ "/usr/share/fonts/truetype/dejavu/$font" -nt "$FONTS/$font" ]; then
    step pyftsubset "/usr/share/fonts/truetype/dejavu/$font" --output-file="$FONTS/$font" \
      --unicodes="U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+2122"
  fi
done

# The app icon is drawn by a small native tool of ours.
WERROR=-DBUSGAME_WERROR=${BUSGAME_WERROR:-OFF}
step cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_CLIENT=ON "$WERROR"
step cmake --build build-web/host -j "$JOBS" --target app_icon

# Only the prefix's libraries: the host's SDL headers must not leak in.
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PKG_CONFIG_PATH=
step emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release -DBUSGAME_CLIENT=ON -DBUSGAME_WEB_FONTS="$FONTS" "$WERROR" \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
step cmake --build build-web/wasm -j "$JOBS" --target busgame

mkdir -p "$OUT"
cp build-web/wasm/busgame.js build-web/wasm/busgame.wasm build-web/wasm/busgame.data "$OUT/"
cp web/index.html web/manifest.webmanifest "$OUT/"
step build-web/host/app_icon 192 "$OUT/icon-192.png"
step build-web/host/app_icon 512 "$OUT/icon-512.png"
# The offline copy's version: a new build replaces the old copy.
version=$(cat "$OUT"/index.html "$OUT"/busgame.js "$OUT"/busgame.wasm "$OUT"/busgame.data | sha256sum | cut -c1-16)
sed "s/@BUSGAME_VERSION@/$version/" web/sw.js >"$OUT/sw.js"

size() { gzip -9c "$1" | wc -c; }
total=$(( $(size "$OUT/busgame.wasm") + $(size "$OUT/busgame.js") + $(size "$OUT/busgame.data") ))
echo "build_web: $OUT (wasm + js + data: $(( total / 1024 )) KiB gzipped)"
