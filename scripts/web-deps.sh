#!/usr/bin/env bash
# Builds the libraries the browser build links (Chipmunk, tinyxml2, zlib, libpng, libjpeg-turbo,
# libsndfile with mpg123 and LAME for the MP3 music and Ogg Vorbis (with FLAC and Opus) for the
# effects, the nlohmann JSON headers) with Emscripten,
# from Debian's own source packages, into build/web-deps/prefix. Each library is built once: a
# stamp naming its source version skips it on the next run, so CI keeps the result in build/.
# Usage: scripts/web-deps.sh   (KESTRO_JOBS sets the parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${KESTRO_JOBS:-$(nproc)}
# Debian's emcc needs Debian's python and its node modules (acorn) for the optimiser.
export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
mkdir -p "$deps/build" "$prefix"

# Fetches and unpacks Debian's source package $1 with Debian's patches applied; prints the folder.
unpack() { "$root/scripts/debian-source.sh" "$1" "$deps"; }

# build NAME STAMP-KEY COMMAND...: runs the build unless the stamp says this version is in place.
done_already() { [[ -f $deps/build/$1.stamp && $(cat "$deps/build/$1.stamp") == "$2" ]]; }
mark_done() { echo "$2" >"$deps/build/$1.stamp"; }

cmake_lib() {
  local name=$1 src=$2
  shift 2
  local out=$deps/build/$name
  rm -rf "$out"
  emcmake cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$out.log" 2>&1 || { tail -30 "$out.log"; exit 1; }
  cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 || { tail -30 "$out.log"; exit 1; }
  cmake --install "$out" >>"$out.log" 2>&1 || { tail -30 "$out.log"; exit 1; }
}

# Autotools packages: their config.sub predates Emscripten, so a 32-bit host stands in for it
# (it only makes configure cross-compile; emcc does the compiling).
# MAKE_TARGETS, make runs separated by ';' (default: all, then install), lets a package build
# its libraries alone.
configure_lib() {
  local name=$1 src=$2
  shift 2
  local out=$deps/build/$name
  local runs
  IFS=';' read -ra runs <<<"${MAKE_TARGETS:-all;install}"
  rm -rf "$out" && cp -a "$src" "$out"
  (cd "$out" && emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static "$@" \
     && for run in "${runs[@]}"; do emmake make -j "$jobs" $run || exit 1; done) >"$out.log" 2>&1 \
    || { tail -30 "$out.log"; exit 1; }
}

# zlib's own configure (Debian's tarball drops the files its CMake build lists for Windows).
zlib_lib() {
  local out=$deps/build/$1
  rm -rf "$out" && cp -a "$2" "$out"
  (cd "$out" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a \
     && emmake make install) >"$out.log" 2>&1 || { tail -30 "$out.log"; exit 1; }
}

step() {
  local name=$1 package=$2 kind=$3
  shift 3
  local src key
  src=$(unpack "$package")
  key=$(basename "$src")
  if done_already "$name" "$key"; then return; fi
  echo "web-deps: building $key"
  local began=$(date +%s)
  "$kind" "$name" "$src" "$@"
  mark_done "$name" "$key"
  echo "web-deps: $key built in $(( $(date +%s) - began )) s"
}

started=$(date +%s)
step zlib zlib zlib_lib
step libpng libpng1.6 cmake_lib -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
step libjpeg libjpeg-turbo cmake_lib -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE
step tinyxml2 tinyxml2 cmake_lib -Dtinyxml2_BUILD_TESTING=OFF
# Header-only; found by the shared dependency list though only desktop tools use it.
step nlohmann_json nlohmann-json3 cmake_lib -DJSON_BuildTests=OFF -DJSON_Install=ON
step chipmunk chipmunk cmake_lib -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON
# Only the libraries: the player programs are not needed.
MAKE_TARGETS="install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA" \
  step mpg123 mpg123 configure_lib --with-cpu=generic_fpu --with-audio=dummy --with-default-audio=dummy \
  --disable-modules
MAKE_TARGETS="-C libmp3lame install;-C include install" step lame lame configure_lib --disable-frontend --disable-gtktest --disable-decoder
# The Xiph codecs: the page's sound effects travel as Ogg Vorbis. libsndfile takes them only all
# together (Vorbis, FLAC and Opus over Ogg).
step ogg libogg configure_lib
step vorbis libvorbis cmake_lib
step flac flac cmake_lib -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_OGG=ON
step opus opus configure_lib --disable-extra-programs --disable-doc --disable-stack-protector --disable-intrinsics \
  --disable-rtcd
step sndfile-xiph libsndfile cmake_lib -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
echo "web-deps: ready in $prefix ($(( $(date +%s) - started )) s)"
