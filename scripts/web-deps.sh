#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's source packages into one
# static prefix, $SW_WEB_DEPS (default ~/.cache/sablewick/web-deps).
# Emscripten's ports download at build time, which we never do; Debian's
# sources are what the native build links against, so both builds run the
# same library versions.
#
# The prefix is whole once $SW_WEB_DEPS/.complete exists: it holds a key
# (the source versions, the compiler and this script's hash). A rerun with the
# same key does nothing; a changed key builds a new prefix beside the old one
# and swaps it in with one rename, so nobody ever links against half a prefix.
#
#   scripts/web-deps.sh            build if the key changed
#   scripts/web-deps.sh --key      print the key the prefix would get
#   scripts/web-deps.sh --threads  the same with -pthread, for measuring only  #@threads
#                                  (SW_WEB_THREADS=1 too; docs/web.md)  #@threads
#
# Needs: scripts/install-deps.sh --web (emscripten, dpkg-dev, autotools, tcl).
set -euo pipefail
# The threaded variant's lines end in the mark at the end of this one; the  #@threads
# default prefix's key leaves them out, so they never rebuild it.  #@threads
threads=${SW_WEB_THREADS:-}  #@threads
if [ "${1:-}" = --threads ]; then threads=1; shift; fi  #@threads

prefix=${SW_WEB_DEPS:-$HOME/.cache/sablewick/web-deps}
if [ -n "$threads" ]; then prefix=${SW_WEB_DEPS_THREADS:-$HOME/.cache/sablewick/web-deps-threads}; fi  #@threads
prefix=${prefix%/}
work=$(dirname "$prefix")/web-deps-work
if [ -n "$threads" ]; then work=$work-threads; fi  #@threads
jobs=${SW_WEB_DEPS_JOBS:-6}
script_path=$(readlink -f "${BASH_SOURCE[0]}")

# Source package for each library, in build order.
source_packages=(zlib pugixml sqlite3 googletest libstb freetype libsdl2 libsdl2-ttf libsdl2-mixer)

# No threads (the page runs without SharedArrayBuffer), -O2 for everything:
# the libraries' hot loops (blits, inflate, glyph rendering) run each frame.
opt_flags="-O2"
# Every object of a link with threads needs the atomics -pthread compiles in;  #@threads
# SDL keeps its own threads off (the game's workers are std::thread).  #@threads
if [ -n "$threads" ]; then opt_flags+=" -pthread"; fi  #@threads
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

say() { echo "web-deps: $*" >&2; }
die() { say "error: $*"; exit 1; }

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# Runs a build step with its output in a log; on failure shows the log's end.
run_logged() {
  local log=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "failed: $* (full log: $log)"
  fi
}

# ---- deb-src lines for the archive the machine installs from -------------

src_list=/etc/apt/sources.list.d/sablewick-src.sources
deb_list=/etc/apt/sources.list.d/debian.sources

# The deb-src stanzas: every "Types: deb" stanza of debian.sources with its
# URIs, Suites, Components and Signed-By.
wanted_src_list() {
  awk '
    function flush() {
      if (is_deb && uris != "") {
        printf "%sTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", sep, uris, suites, comps
        if (signed != "") printf "Signed-By: %s\n", signed
        sep = "\n"
      }
      is_deb = 0; uris = suites = comps = signed = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ { is_deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
    /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
    /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
    /^Components:/ { sub(/^Components:[[:space:]]*/, ""); comps = $0 }
    /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); signed = $0 }
    END { flush() }
  ' "$deb_list"
}

ensure_deb_src() {
  [ -f "$deb_list" ] || die "$deb_list not found: cannot tell which archive to take sources from"
  local wanted
  wanted=$(wanted_src_list)
  [ -n "$wanted" ] || die "no 'Types: deb' entries in $deb_list"
  if [ -f "$src_list" ] && [ "$(cat "$src_list")" = "$wanted" ] \
      && apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
    say "deb-src lines: $src_list is current"
    return
  fi
  say "deb-src lines: writing $src_list and updating the package lists"
  printf '%s\n' "$wanted" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
}

# ---- versions and the key ----------------------------------------------

declare -A version
resolve_versions() {
  local p dsc uris
  # The .dsc files apt-get source would fetch name the versions it picks.
  uris=$(apt-get source --print-uris -qq "${source_packages[@]}" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' || true)
  for p in "${source_packages[@]}"; do
    dsc=$(grep "^${p}_" <<<"$uris" | head -n1)
    [ -n "$dsc" ] || die "no source package $p in the archive (deb-src lines?)"
    dsc=${dsc%.dsc}
    version[$p]=${dsc#*_}
  done
}

compute_key() {
  local p
  for p in "${source_packages[@]}"; do echo "$p ${version[$p]}"; done
  echo "emcc $(emcc --version 2>/dev/null | head -n1 | awk '{print $NF == "()" ? $(NF-1) : $NF}')"
  local unmarked=  #@threads
  if [ -n "$threads" ]; then echo "threads -pthread"; else unmarked=$(mktemp); fi  #@threads
  if [ -n "$unmarked" ]; then grep -v '#@threads$' "$script_path" >"$unmarked" || true; local script_path=$unmarked; fi  #@threads
  echo "script $(sha256sum "$script_path" | cut -c1-16)"
  if [ -n "$unmarked" ]; then rm -f "$unmarked"; fi  #@threads
}

# ---- sources ------------------------------------------------------------

declare -A srcdir
fetch_sources() {
  mkdir -p "$work/src"
  local p v upstream dir
  for p in "${source_packages[@]}"; do
    v=${version[$p]}
    upstream=${v#*:}
    upstream=${upstream%-*}
    dir="$work/src/$p-$upstream"
    if [ -f "$dir/.fetched-$v" ]; then
      say "source $p $v: cached"
    else
      say "source $p $v: apt-get source"
      rm -rf "$dir" "$work/src/$p"_*
      (cd "$work/src" && run_logged "$work/src/$p.log" apt-get source -q "$p")
      [ -d "$dir" ] || die "apt-get source $p did not unpack into $dir"
      touch "$dir/.fetched-$v"
    fi
    srcdir[$p]=$dir
  done
}

# ---- builds -------------------------------------------------------------

# Everything below installs into $stage, which becomes the prefix at the end.

# emcmake configure + ninja build + install, timing each.
cmake_build() {
  local name=$1 src=$2 stage=$3; shift 3
  local build="$work/build/$name" log="$work/logs/$name.log" t
  rm -rf "$build"; mkdir -p "$build"
  t=$(now)
  local -a common
  mapfile -t common < <(cmake_common_args "$stage")
  run_logged "$log" emcmake cmake -S "$src" -B "$build" "${common[@]}" "$@"
  say "  $name: configured in $(elapsed "$t") s"
  t=$(now)
  run_logged "$log" cmake --build "$build" -j "$jobs"
  run_logged "$log" cmake --install "$build"
  say "  $name: built and installed in $(elapsed "$t") s"
}

cmake_common_args() {
  local stage=$1
  printf '%s\n' -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=$opt_flags -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=$opt_flags -DNDEBUG" \
    "-DCMAKE_INSTALL_PREFIX=$stage" -DCMAKE_INSTALL_LIBDIR=lib "-DCMAKE_PREFIX_PATH=$stage" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH -DBUILD_SHARED_LIBS=OFF
}

build_zlib() {
  local stage=$1 src=${srcdir[zlib]} build="$work/build/zlib" log="$work/logs/zlib.log"
  rm -rf "$build"; cp -a "$src" "$build"
  (cd "$build" && CFLAGS="$opt_flags" run_logged "$log" emconfigure ./configure --static --prefix="$stage" \
    && run_logged "$log" emmake make -j "$jobs" libz.a && run_logged "$log" emmake make install)
}

# Debian builds libminizip from zlib's contrib/minizip with its autotools.
build_minizip() {
  local stage=$1 build="$work/build/minizip" log="$work/logs/minizip.log"
  rm -rf "$build"; cp -a "${srcdir[zlib]}" "$build"
  (cd "$build/contrib/minizip" && run_logged "$log" autoreconf -fi \
    && CFLAGS="$opt_flags -I$stage/include" LDFLAGS="-L$stage/lib" \
       run_logged "$log" emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$stage" \
         --disable-shared --enable-static \
    && run_logged "$log" emmake make -j "$jobs" && run_logged "$log" emmake make install)
  rm -f "$stage"/lib/libminizip.la
  # Static only: whoever links minizip links zlib too.
  sed -i 's/^Requires:.*/Requires: zlib/' "$stage/lib/pkgconfig/minizip.pc"
}

# SQLite's amalgamation is made by its own tools (tclsh, natively), then
# compiled as one file. The settings, and why:
#   SQLITE_THREADSAFE=0          no threads on the page, so no mutexes
#   SQLITE_OMIT_LOAD_EXTENSION   no dlopen in the browser
#   SQLITE_DEFAULT_MEMSTATUS=0   no allocation statistics nobody reads
# The write-ahead log stays: Emscripten's file system supports the shared
# mmap of the -shm file within one page, and its fcntl locks always
# succeed, which is right for a single process (one tab, one connection
# set). The store falls back to a rollback journal by itself if WAL fails.
sqlite_defines="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0"
build_sqlite() {
  local stage=$1 build="$work/build/sqlite3" log="$work/logs/sqlite3.log"
  rm -rf "$build"; cp -a "${srcdir[sqlite3]}" "$build"
  (cd "$build" && run_logged "$log" ./configure --disable-shared --disable-tcl \
    && run_logged "$log" make sqlite3.c sqlite3.h sqlite3ext.h)
  # shellcheck disable=SC2086
  run_logged "$log" emcc $opt_flags $sqlite_defines -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  mkdir -p "$stage/lib" "$stage/include" "$stage/lib/pkgconfig"
  run_logged "$log" emar rcs "$stage/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$stage/include/"
  local v; v=$(cat "$build/VERSION")
  write_pc "$stage" sqlite3 "SQLite" "$v" "" "-lsqlite3"
}

# Header only: the file that includes it compiles the implementation.
build_stb() {
  local stage=$1
  mkdir -p "$stage/include/stb"
  cp "${srcdir[libstb]}/stb_image.h" "$stage/include/stb/"
  write_pc "$stage" stb "stb_image, header only" "$(upstream_of libstb)" "" "" "-I\${includedir}/stb"
}

# Writes a .pc file whose prefix is where the file is, so the prefix can be
# built beside the old one and renamed into place.
write_pc() {
  local stage=$1 name=$2 desc=$3 ver=$4 requires=$5 libs=$6 cflags=${7:-}
  cat >"$stage/lib/pkgconfig/$name.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $desc
Version: $ver
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir} $cflags
EOF
}

# The .pc files CMake and autotools wrote name the staging path; point them
# at their own place instead. Every library here is static, so what they
# call private is needed by every link: made public.
relocate_pc_files() {
  local stage=$1 f requires libs
  for f in "$stage"/lib/pkgconfig/*.pc; do
    requires=$(sed -n 's/^Requires.private://p' "$f")
    libs=$(sed -n 's/^Libs.private://p' "$f")
    grep -q '^prefix=' "$f" || sed -i '1i prefix=' "$f"
    sed -i -e "s|^prefix=.*|prefix=\${pcfiledir}/../..|" -e "s|$stage|\${prefix}|g" \
      -e '/^Requires.private:/d' -e '/^Libs.private:/d' \
      -e "s|^Requires:\(.*\)|Requires:\1 $requires|" -e "s|^Libs:\(.*\)|Libs:\1 $libs|" "$f"
  done
}

build_sdl2() {
  local stage=$1 t
  t=$(now); say "SDL2 ${version[libsdl2]} (emscripten video and audio, no threads)"
  cmake_build sdl2 "${srcdir[libsdl2]}" "$stage" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_STATIC_PIC=OFF
  say "  SDL2: $(elapsed "$t") s"
}

build_all() {
  local stage=$1 t sdl2_job
  mkdir -p "$work/logs" "$work/build" "$stage/lib/pkgconfig"
  rm -f "$work"/logs/*.log

  # SDL2's configure takes minutes of one compiler call after another, and
  # needs nothing built here: the other libraries build meanwhile.
  build_sdl2 "$stage" &
  sdl2_job=$!
  trap 'kill "$sdl2_job" 2>/dev/null || true' EXIT

  t=$(now); say "zlib ${version[zlib]}"
  build_zlib "$stage"; say "  zlib: $(elapsed "$t") s"

  t=$(now); say "minizip (zlib's contrib/minizip) ${version[zlib]}"
  build_minizip "$stage"; say "  minizip: $(elapsed "$t") s"

  t=$(now); say "pugixml ${version[pugixml]}"
  cmake_build pugixml "${srcdir[pugixml]}" "$stage" -DPUGIXML_BUILD_TESTS=OFF
  say "  pugixml: $(elapsed "$t") s"

  t=$(now); say "sqlite3 ${version[sqlite3]} (amalgamation; $sqlite_defines)"
  build_sqlite "$stage"; say "  sqlite3: $(elapsed "$t") s"

  t=$(now); say "googletest ${version[googletest]} (no pthreads)"
  cmake_build googletest "${srcdir[googletest]}" "$stage" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=ON
  say "  googletest: $(elapsed "$t") s"

  say "stb_image.h from libstb ${version[libstb]}"
  build_stb "$stage"

  # With zlib: without it freetype compiles its own copy, whose symbols
  # clash with zlib's in one static link.
  t=$(now); say "freetype ${version[freetype]} (zlib above; no bzip2/png/harfbuzz/brotli)"
  cmake_build freetype "${srcdir[freetype]}" "$stage" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  say "  freetype: $(elapsed "$t") s"

  say "waiting for SDL2"
  wait "$sdl2_job" || die "SDL2 failed (log: $work/logs/sdl2.log)"
  trap - EXIT

  t=$(now); say "SDL2_ttf ${version[libsdl2-ttf]} (Debian's freetype above, no harfbuzz)"
  cmake_build sdl2_ttf "${srcdir[libsdl2-ttf]}" "$stage" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  write_pc "$stage" SDL2_ttf "ttf library for SDL2" "$(upstream_of libsdl2-ttf)" "sdl2 freetype2" "-lSDL2_ttf" \
    "-I\${includedir}/SDL2"
  say "  SDL2_ttf: $(elapsed "$t") s"

  t=$(now); say "SDL2_mixer ${version[libsdl2-mixer]} (dr_mp3 and stb_vorbis only)"
  cmake_build sdl2_mixer "${srcdir[libsdl2-mixer]}" "$stage" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB
  # By path, not -lSDL2_mixer: emcc takes that flag for its SDL2_mixer port,
  # which downloads.
  write_pc "$stage" SDL2_mixer "mixer library for SDL2" "$(upstream_of libsdl2-mixer)" "sdl2" \
    "\${libdir}/libSDL2_mixer.a" \
    "-I\${includedir}/SDL2"
  say "  SDL2_mixer: $(elapsed "$t") s"

  relocate_pc_files "$stage"
  check_stage "$stage"
}

upstream_of() {
  local v=${version[$1]}
  v=${v#*:}; v=${v%-*}; echo "${v%%+*}"
}

# Every library the game links, present and free of threads.
check_stage() {
  local stage=$1 pc missing=()
  for pc in sdl2 SDL2_ttf SDL2_mixer freetype2 zlib minizip pugixml sqlite3 stb gtest gmock; do
    [ -f "$stage/lib/pkgconfig/$pc.pc" ] || missing+=("$pc.pc")
  done
  [ -f "$stage/include/stb/stb_image.h" ] || missing+=("stb/stb_image.h")
  [ ${#missing[@]} -eq 0 ] || die "the prefix lacks: ${missing[*]}"
  if grep -l -e '-pthread' "$stage"/lib/pkgconfig/*.pc; then
    die "a .pc file above asks for threads"
  fi
  grep -q '^#define SDL_THREADS_DISABLED 1' "$stage/include/SDL2/SDL_config.h" \
    || die "SDL2 was configured with threads"
}

# Puts the staged prefix in place: one atomic exchange when an old prefix
# exists (renameat2), a plain rename when not.
swap_in() {
  local stage=$1
  if [ -e "$prefix" ]; then
    python3 - "$stage" "$prefix" <<'EOF'
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
if libc.renameat2(AT_FDCWD, sys.argv[1].encode(), AT_FDCWD, sys.argv[2].encode(), RENAME_EXCHANGE) != 0:
    e = ctypes.get_errno()
    sys.exit(f"renameat2: {os.strerror(e)}")
EOF
    rm -rf "$stage"
  else
    mv "$stage" "$prefix"
  fi
}

main() {
  command -v emcc >/dev/null || die "emcc not found: run scripts/install-deps.sh --web"
  command -v dpkg-source >/dev/null || die "dpkg-source not found: run scripts/install-deps.sh --web"
  local start key
  start=$(now)
  ensure_deb_src
  resolve_versions
  key=$(compute_key)
  if [ "${1:-}" = "--key" ]; then echo "$key"; return; fi
  # Two builds at once would share the staging folder: the second waits and
  # then finds the prefix up to date.
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  if ! flock -n 9; then
    say "another scripts/web-deps.sh is building $prefix: waiting for it"
    flock 9
  fi
  if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$key" ]; then
    say "$prefix is up to date (same sources, compiler and script): nothing to do"
    return
  fi
  say "building into $prefix (sources and builds in $work, $jobs jobs)"
  fetch_sources
  local stage="$prefix.new"
  rm -rf "$stage"
  build_all "$stage"
  printf '%s\n' "$key" >"$stage/.complete"
  swap_in "$stage"
  say "done in $(elapsed "$start") s: $prefix"
}

# One line, so that editing the script while it runs cannot change what runs.
main "$@"; exit
