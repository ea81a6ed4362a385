#!/usr/bin/env bash
# Builds the game for one of the two kinds of ARM processor the Android ABIs
# run on, with Debian's cross compiler and multiarch libraries, and runs the
# test suites under qemu-user: every GoogleTest binary and, unless
# --no-walkthroughs, the walkthroughs (the game binary under qemu, the
# python driver and the loopback server on the host). The JVM test needs a
# JVM of the target's kind and stays with the native build.
#
# Usage: scripts/cross-test.sh arm64|armhf [--no-walkthroughs] [--install-only] [CTEST ARGS...]
# The build goes to build-<arch>/, its asset pack to build-<arch>/assets/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

arch="${1:-}"
case "$arch" in
  arm64) triplet=aarch64-linux-gnu ;;
  armhf) triplet=arm-linux-gnueabihf ;;
  *) echo "usage: scripts/cross-test.sh arm64|armhf [--no-walkthroughs] [--install-only] [CTEST ARGS...]" >&2; exit 2 ;;
esac
shift
walkthroughs=1
install_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-walkthroughs) walkthroughs=0 ;;
    --install-only) install_only=1 ;;
    *) break ;;
  esac
  shift
done

# --- what the cross build needs: the host's own tools, the cross compiler,
# qemu, and the target's -dev packages. SDL2_mixer's FluidSynth wants a JACK
# of the target's kind; libjack0 is the one that co-installs with the host's.
"$root/scripts/install-deps.sh"
target_packages=(
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libstb-dev libjack0 libjack-dev
  libcurl4-openssl-dev zlib1g-dev libminizip-dev libpugixml-dev libsqlite3-dev
  libgtest-dev libgmock-dev
)
packages=("g++-$triplet" qemu-user)
for p in "${target_packages[@]}"; do packages+=("$p:$arch"); done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
  fi
  echo "installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$install_only" -eq 1 ] && exit 0

# --- build, pack, test
build="$root/build-$arch"
# The desktop build's optimisation without its debug info: a third less to
# compile and link, the same code under test.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/DebianCross.cmake" \
  -DSW_CROSS_TRIPLET="$triplet" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DSW_TEST_CXX_FLAGS=-O0 -DSW_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
"$root/scripts/generate-assets.sh" "$build/assets"

# Not here: the window tests (Mesa and an X server of the target's kind),
# and the one test that copies the game binary elsewhere (the copy of the
# emulator's wrapper still runs the binary where it was built).
# The guide test builds a native scratch copy of its own: once, in ./test, is enough.
skipped="window|guide"
[ "$walkthroughs" -eq 1 ] || skipped="$skipped|walkthrough"
ctest_args=(--output-on-failure -j "$(nproc)" -LE "^($skipped)\$" -E '^ProcessTest\.StartedFromAnotherFolder')
cd "$build"
ctest "${ctest_args[@]}" "$@"
