#!/usr/bin/env bash
# Builds the libraries the WebAssembly page links (zlib, libdeflate, FreeType)
# from Debian's source packages, with Debian's patches, at the versions the
# desktop build links where the archive still has them, into
# DIR/prefix. Runs once: a stamp per library makes later calls return at
# once. Everything stays inside DIR.
#
#   scripts/web-deps.sh DIR
set -euo pipefail

dir=$(realpath -m "${1:?usage: web-deps.sh DIR}")
toolchain=$(realpath "$(dirname "$0")/../cmake/Wasm.cmake")
prefix=$dir/prefix
mkdir -p "$dir/src" "$dir/build" "$prefix"

# Unpacks the Debian source package of the binary package into DIR/src and
# prints its folder: the installed version's source when the archive has it,
# otherwise the newest version the archive can deliver.
unpack() {
  local binary=$1 source installed version folder
  source=$(apt-cache show "$binary" | sed -n 's/^Source: \([^ ]*\).*/\1/p' | head -1)
  source=${source:-$binary}
  installed=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  mkdir -p "$dir/src/$source" && cd "$dir/src/$source"
  for version in $installed $(apt-cache showsrc "$source" | sed -n 's/^Version: //p' | sort -urV); do
    rm -rf ./*
    apt-get source -qq "$source=$version" >/dev/null 2>&1 && break
  done
  folder=$(find "$dir/src/$source" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$folder" ] || { echo "web-deps: no source of $source could be fetched" >&2; exit 1; }
  echo "$folder"
}

# Configures, builds and installs one CMake project for WebAssembly.
build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$dir/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DWASM_DEPS_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -Wno-dev "$@" >/dev/null
  cmake --build "$dir/build/$name" -j "${JOBS:-2}" >/dev/null
  cmake --install "$dir/build/$name" >/dev/null
}

if [ ! -e "$dir/zlib.stamp" ]; then
  # zlib's own configure script: its CMake project wants a Windows resource
  # file that Debian's source leaves out.
  source=$(unpack zlib1g)
  (cd "$source" && CFLAGS="-O2 -fexceptions" emconfigure ./configure --static --prefix="$prefix" >/dev/null 2>&1 &&
   emmake make -j "${JOBS:-2}" libz.a >/dev/null 2>&1 && emmake make install >/dev/null 2>&1)
  touch "$dir/zlib.stamp"
fi

if [ ! -e "$dir/libdeflate.stamp" ]; then
  # The PNG writer's compressor; its own Makefile builds the static library.
  source=$(unpack libdeflate-dev)
  (cd "$source" && emmake make -j "${JOBS:-2}" CC=emcc AR=emar CFLAGS="-O3 -msimd128" libdeflate.a >/dev/null 2>&1 &&
   install -D -m 644 libdeflate.a "$prefix/lib/libdeflate.a" && install -D -m 644 libdeflate.h "$prefix/include/libdeflate.h")
  touch "$dir/libdeflate.stamp"
fi

if [ ! -e "$dir/freetype.stamp" ]; then
  # Debian builds FreeType without bzip2, HarfBuzz and (in its small build)
  # brotli; the page needs none of them. zlib is the one built above.
  build freetype "$(unpack libfreetype6)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
  touch "$dir/freetype.stamp"
fi

# nlohmann/json and CLI11 are header-only: their headers and package files
# from the desktop's Debian packages, seen from inside the prefix.
if [ ! -e "$dir/headers.stamp" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
  ln -sfn /usr/include/CLI "$prefix/include/CLI"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  touch "$dir/headers.stamp"
fi
