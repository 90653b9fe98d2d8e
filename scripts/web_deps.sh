#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, SQLite, Box2D, nlohmann-json)
# with Emscripten, from Debian's source packages, into a prefix of their own.
#
#   scripts/web_deps.sh [PREFIX]      (default: build-web/prefix in the repo)
#
# Installs the Debian packages it needs (only those missing), adds a deb-src
# source for the configured suites if there is none, fetches the sources once
# into build-web/src/, then builds and installs into PREFIX:
#   include/            SDL2/, sqlite3.h, box2d/, nlohmann/
#   lib/                libSDL2.a libSDL2main.a libsqlite3.a libbox2d.a
#   lib/pkgconfig/      sdl2.pc sqlite3.pc box2d.pc nlohmann_json.pc
#   lib/cmake/          SDL2/ box2d/ (nlohmann_json's is in share/cmake/)
# A stamp (PREFIX/web_deps.stamp) names the script's version, Emscripten's and
# the libraries'; when it matches and the files are there, the script returns
# at once. Once the sources are fetched it needs no network. Quiet on success:
# the logs are in build-web/logs/, and a failing step prints its log's tail.
#
# The prefix holds nothing of the host's. A caller building for the web sets
#   PKG_CONFIG_LIBDIR=PREFIX/lib/pkgconfig   (replaces pkg-config's host dirs)
#   PKG_CONFIG_PATH=                         (nothing else added to them)
#   NODE_PATH=/usr/share/nodejs              (emcc's optimised links need it)
# and configures with
#   emcmake cmake -DCMAKE_PREFIX_PATH=PREFIX -DCMAKE_FIND_ROOT_PATH=PREFIX ...
# (Emscripten's toolchain file searches only its find roots, to which it adds
# its own sysroot). find_package(SQLite3), find_package(nlohmann_json),
# find_package(box2d), find_package(SDL2) and pkg_check_modules(... sdl2) then
# find the prefix's. By hand:
#   em++ -std=c++20 -IPREFIX/include -IPREFIX/include/SDL2 -c ...
#   em++ ... -LPREFIX/lib -lSDL2 -lsqlite3 -lbox2d -sUSE_SDL=0
#     -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
#     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']"
# (SDL's audio calls those two at run time; without them the link succeeds and
# opening audio fails in the page.) From CMake, give that list as a file,
# -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@/path/funcs.json holding
# ["$autoResumeAudioContext","$dynCall"]: CMake's Makefile and Ninja
# generators both mangle a `$` written in a link option.
set -euo pipefail

SCRIPT_VERSION=1
SOURCE_PACKAGES=(libsdl2 sqlite3 box2d nlohmann-json3)
HOST_PACKAGES=(emscripten dpkg-dev xz-utils tcl cmake make gcc libc6-dev python3 pkg-config)

SELF=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
ROOT=$(cd "$(dirname "$SELF")/.." && pwd)
WEB=$ROOT/build-web
SRC=$WEB/src
BUILD=$WEB/build
LOGS=$WEB/logs
TOOLS=$WEB/tools

PREFIX=${1:-$WEB/prefix}
case $PREFIX in
  /*) ;;
  *) PREFIX=$PWD/$PREFIX ;;
esac
PREFIX=${PREFIX%/}
STAMP=$PREFIX/web_deps.stamp
OURS=$PREFIX/.web_deps_prefix # marks a folder this script may empty

JOBS=$(nproc)

CMAKE_COMMON=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX"
  # Every configure check runs Emscripten's toolchain file again, which asks
  # `emcc -v` twice unless the versions are handed down to it.
  "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION"
)

# The files a complete prefix holds (besides the stamp).
complete_prefix() {
  local f
  for f in lib/libSDL2.a include/SDL2/SDL.h lib/pkgconfig/sdl2.pc lib/cmake/SDL2/SDL2Config.cmake \
           lib/libsqlite3.a include/sqlite3.h lib/pkgconfig/sqlite3.pc \
           lib/libbox2d.a include/box2d/box2d.h lib/cmake/box2d/box2dConfig.cmake lib/pkgconfig/box2d.pc \
           include/nlohmann/json.hpp share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake \
           lib/pkgconfig/nlohmann_json.pc; do
    [ -e "$PREFIX/$f" ] || return 1
  done
}

# What the stamp is to say; fails while Emscripten or a source is missing.
stamp_text() {
  local p v
  v=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null) || return 1
  # The prefix's own path too: its .pc and CMake files name it.
  printf 'web_deps %s\nprefix %s\nemscripten %s\n' "$SCRIPT_VERSION" "$PREFIX" "$v"
  for p in "${SOURCE_PACKAGES[@]}"; do
    [ -f "$SRC/$p.fetched" ] || return 1
    printf '%s %s\n' "$p" "$(cut -d' ' -f1 "$SRC/$p.fetched")"
  done
}

src_dir() { echo "$SRC/$1"; }
# 2.26.5+dfsg-1 -> 2.26.5
upstream_version() { cut -d' ' -f1 "$SRC/$1.fetched" | sed -E 's/^[0-9]+://; s/-[^-]*$//; s/\+dfsg.*$//'; }

# --- The builds (each runs in a shell of its own, see run_build) -----------

build_sdl2() {
  local b=$BUILD/sdl2
  mkdir -p "$b"
  cd "$b"
  # Static, no threads (the page runs on the browser's main thread). On this
  # platform SDL builds its Emscripten back ends: video (WebGL through EGL,
  # OpenGL ES 2/3), audio, joystick (the Gamepad API), filesystem, power,
  # locale.
  emcmake cmake "$(src_dir libsdl2)" "${CMAKE_COMMON[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_CCACHE=OFF -DSDL2_DISABLE_UNINSTALL=ON
  local cfg=$b/include-config-release/SDL_config.h want
  for want in SDL_VIDEO_DRIVER_EMSCRIPTEN SDL_AUDIO_DRIVER_EMSCRIPTEN SDL_JOYSTICK_EMSCRIPTEN \
              SDL_VIDEO_OPENGL_ES2 SDL_VIDEO_OPENGL_EGL SDL_FILESYSTEM_EMSCRIPTEN; do
    grep -q "#define $want 1" "$cfg" || { echo "SDL2 was configured without $want"; return 1; }
  done
  cmake --build . -j "$JOBS"
  cmake --install .
  # Debian's sdl2-config names the host's libSDL2.a; pkg-config and the CMake
  # package are the ways into this prefix.
  rm -f "$PREFIX/bin/sdl2-config"
  rmdir "$PREFIX/bin" 2>/dev/null || true
}

build_sqlite3() {
  local b=$BUILD/sqlite3 v
  v=$(upstream_version sqlite3)
  mkdir -p "$b"
  cd "$b"
  # The host's compiler and tclsh make the amalgamation; emcc compiles it.
  "$(src_dir sqlite3)/configure" --disable-tcl --disable-readline --disable-shared
  make -j "$JOBS" sqlite3.c
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o
  rm -f libsqlite3.a
  emar rcs libsqlite3.a sqlite3.o
  install -m 644 libsqlite3.a "$PREFIX/lib/"
  install -m 644 sqlite3.h sqlite3ext.h "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (Emscripten; THREADSAFE=0, no extension loading)
Version: $v
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_box2d() {
  local b=$BUILD/box2d v
  v=$(upstream_version box2d)
  mkdir -p "$b"
  cd "$b"
  emcmake cmake "$(src_dir box2d)" "${CMAKE_COMMON[@]}" \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF
  cmake --build . -j "$JOBS"
  cmake --install .
  cat >"$PREFIX/lib/pkgconfig/box2d.pc" <<EOF
prefix=$PREFIX
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: box2d
Description: 2D physics engine for games (Emscripten)
Version: $v
Libs: -L\${libdir} -lbox2d
Cflags: -I\${includedir}
EOF
}

build_nlohmann_json() {
  local b=$BUILD/nlohmann-json
  mkdir -p "$b"
  cd "$b"
  emcmake cmake "$(src_dir nlohmann-json3)" "${CMAKE_COMMON[@]}" \
    -DJSON_BuildTests=OFF -DJSON_Install=ON -DBUILD_TESTING=OFF
  cmake --install .
  # One pkg-config folder for the whole prefix.
  mv "$PREFIX/share/pkgconfig/nlohmann_json.pc" "$PREFIX/lib/pkgconfig/"
  rmdir "$PREFIX/share/pkgconfig"
}

# A build runs as a fresh bash (this script again), so that `set -e` holds in
# it: inside a function called from an `if` or `&&`, bash ignores it.
if [ -n "${WEB_DEPS_BUILD:-}" ]; then
  fn=$WEB_DEPS_BUILD
  unset WEB_DEPS_BUILD
  "$fn"
  exit 0
fi

# --- Already built with these versions: done -------------------------------

if [ -f "$STAMP" ] && complete_prefix && want=$(stamp_text) && [ "$want" = "$(cat "$STAMP")" ]; then
  exit 0
fi

# One build at a time in this tree (they share build-web/): a second run
# waits, then finds the first one's prefix done if it asked for the same.
mkdir -p "$LOGS"
exec 9>"$WEB/.web_deps.lock"
flock 9
if [ -f "$STAMP" ] && complete_prefix && want=$(stamp_text) && [ "$want" = "$(cat "$STAMP")" ]; then
  exit 0
fi

# step NAME COMMAND...: runs COMMAND with its output in LOGS/NAME.log; on
# failure prints the log's tail and fails. The log ends with the step's time.
step() {
  local name=$1 start=$SECONDS
  shift
  if ! "$@" >"$LOGS/$name.log" 2>&1; then
    echo "web_deps: $name failed after $((SECONDS - start)) s; the end of $LOGS/$name.log:" >&2
    tail -n 40 "$LOGS/$name.log" >&2
    return 1
  fi
  echo "web_deps: $name took $((SECONDS - start)) s" >>"$LOGS/$name.log"
}
run_build() { WEB_DEPS_BUILD=$1 "$BASH" "$SELF" "$PREFIX"; }

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "web_deps: $1 needs root" >&2
    exit 1
  fi
}

# --- Debian packages -------------------------------------------------------

APT_UPDATED=0
apt_update() {
  if [ "$APT_UPDATED" -eq 0 ]; then
    step apt-update apt-get update
    APT_UPDATED=1
  fi
}

missing=()
for p in "${HOST_PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_update
  step apt-install apt-get install -y --no-install-recommends "${missing[@]}"
fi

# --- Sources ---------------------------------------------------------------

# A deb-src source for the release the configured Debian sources name, in a
# file of its own beside them (those are left as they are).
DEB_SRC_FILE=/etc/apt/sources.list.d/busgame-deb-src.sources
have_deb_src() {
  grep -qsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
add_deb_src() {
  local codename text
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ -z "$codename" ]; then
    echo "web_deps: /etc/os-release names no release" >&2
    return 1
  fi
  # Each deb stanza whose suites include the release itself (so bookworm and
  # bookworm-updates, not bookworm-security alone), typed deb-src.
  text=$(awk -v code="$codename" '
    function flush() {
      if (n && isdeb && hassuite) { for (i = 1; i <= n; i++) print lines[i]; print "" }
      n = 0; isdeb = 0; hassuite = 0
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    {
      line = $0
      if (line ~ /^Types:/) { if (line ~ /[[:space:]]deb([[:space:]]|$)/) isdeb = 1; line = "Types: deb-src" }
      if (line ~ /^Suites:/) { k = split(line, s, /[[:space:]]+/); for (j = 2; j <= k; j++) if (s[j] == code) hassuite = 1 }
      lines[++n] = line
    }
    END { flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$text" ]; then
    echo "web_deps: no deb822 source for $codename to mirror as deb-src" >&2
    return 1
  fi
  printf '# Debian source packages, for scripts/web_deps.sh of the bus game.\n%s\n' "$text" >"$DEB_SRC_FILE"
}

fetch_sources() {
  local p todo=()
  for p in "${SOURCE_PACKAGES[@]}"; do
    [ -f "$SRC/$p.fetched" ] || todo+=("$p")
  done
  [ ${#todo[@]} -gt 0 ] || return 0

  if ! have_deb_src; then
    need_root "adding a deb-src source"
    add_deb_src
    APT_UPDATED=0
  fi
  if [ "$APT_UPDATED" -eq 0 ] && ! apt-cache showsrc "${todo[0]}" 2>/dev/null | grep -q '^Version:'; then
    need_root "apt-get update"
    apt_update
  fi

  mkdir -p "$SRC"
  for p in "${todo[@]}"; do
    local tmp=$SRC/.fetch-$p dsc dir version
    rm -rf "$tmp"
    mkdir -p "$tmp"
    step "fetch-$p" bash -c 'cd "$1" && apt-get source "$2"' _ "$tmp" "$p"
    dsc=$(find "$tmp" -maxdepth 1 -name '*.dsc' | head -n 1)
    version=$(sed -n 's/^Version: //p' "$dsc" | head -n 1)
    dir=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$version" ] || [ ! -d "$dir" ]; then
      echo "web_deps: apt-get source $p left no source tree" >&2
      return 1
    fi
    rm -rf "${SRC:?}/$p"
    mv "$dir" "$SRC/$p"
    rm -rf "$tmp"
    echo "$version $(basename "$dir")" >"$SRC/$p.fetched"
  done
}
fetch_sources

want=$(stamp_text)

# --- Build -----------------------------------------------------------------

# Emscripten's tools start faster with the system's Python than through a
# version manager's shims; its optimised links look for acorn in NODE_PATH.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
export NODE_PATH=/usr/share/nodejs
# Nothing of the host's is looked up while these build.
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig PKG_CONFIG_PATH=

# Emscripten's toolchain file also asks `em-config CACHE` (a Python start) on
# every configure check. This em-config answers that from memory and passes
# the rest to the real one.
mkdir -p "$TOOLS"
em_cache=$(em-config CACHE)
cat >"$TOOLS/em-config" <<EOF
#!/bin/sh
# Written by scripts/web_deps.sh.
if [ "\$*" = CACHE ]; then echo '$em_cache'; exit 0; fi
exec /usr/bin/em-config "\$@"
EOF
chmod +x "$TOOLS/em-config"
export PATH=$TOOLS:$PATH

# Empties PREFIX if it is ours (or empty); refuses somebody else's folder.
if [ -d "$PREFIX" ] && [ -n "$(ls -A "$PREFIX")" ] && [ ! -e "$OURS" ]; then
  echo "web_deps: $PREFIX is not empty and was not made by this script; give another PREFIX" >&2
  exit 1
fi
rm -rf "$PREFIX"
mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include"
touch "$OURS"
rm -rf "$BUILD"
mkdir -p "$BUILD"

# SDL2's configure runs its checks one after another, on one core; the other
# libraries build beside it.
step sdl2 run_build build_sdl2 &
sdl_pid=$!
others=0
step sqlite3 run_build build_sqlite3 && step box2d run_build build_box2d &&
  step nlohmann-json run_build build_nlohmann_json || others=1
sdl=0
wait "$sdl_pid" || sdl=1
[ "$sdl" -eq 0 ] && [ "$others" -eq 0 ] || exit 1

if ! complete_prefix; then
  echo "web_deps: the prefix misses files after the build" >&2
  exit 1
fi
echo "$want" >"$STAMP"
echo "web_deps: built $PREFIX in $SECONDS s with $JOBS jobs" >"$LOGS/web_deps.log"
