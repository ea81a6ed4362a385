#!/usr/bin/env bash
# Installs every Debian package the build, the asset generator and the tests
# need, and nothing that is already there. The tests' own are listed apart.
#
#   scripts/install-deps.sh          the native builds
#   scripts/install-deps.sh --web    also the browser build's
set -euo pipefail

web=false
case "${1:-}" in
  --web) web=true ;;
  "") ;;
  *) echo "usage: $0 [--web]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libstb-dev
  libcurl4-openssl-dev zlib1g-dev libminizip-dev libpugixml-dev
  libsqlite3-dev sqlite3 fonts-wqy-microhei fonts-dejavu-core
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pil lame unzip curl
  clang libclang-rt-14-dev
)

# Only the tests need these: a private X server for the window tests, the
# X core fonts SDL's message box draws with (a desktop has them; Xvfb alone
# does not), xprop and xwininfo, and Mesa's OpenGL and OpenGL ES in software
# (llvmpipe) behind SDL's GPU renderers; Go's
# sources for their test files nobody here wrote (zip archives, the PNG
# suite), read by the picture decoder's tests and the fuzzers' seeds; and
# Xlib for a second X client that covers the window under test; node for
# the tests of the browser build's JavaScript.
test_only_packages=(
  xvfb xauth x11-utils xfonts-base libx11-dev
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgles2
  golang-src
  nodejs
)
packages+=("${test_only_packages[@]}")

# The browser build: the compiler, the browser its tests drive, the font
# subsetter, and what scripts/web-deps.sh needs to fetch and build Debian's
# sources of the libraries (apt-get source, autotools for minizip, tclsh for
# SQLite's amalgamation). The web tests install their pinned packages with
# npm: Debian's own package only where the node at hand brings none (a
# node of another origin ships its npm and conflicts with Debian's).
web_packages=(
  emscripten nodejs chromium python3-fonttools
  dpkg-dev autoconf automake libtool tcl
)
command -v npm >/dev/null || web_packages+=(npm)
if $web; then packages+=("${web_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed" >&2
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "installing: ${missing[*]}" >&2
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
