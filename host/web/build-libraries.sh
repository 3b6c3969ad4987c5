#!/usr/bin/env bash
# Builds the C libraries the engine links as static WebAssembly libraries, from Debian's
# source packages: build-libraries.sh LIBS_DIR
#
# LIBS_DIR/../library-sources holds the unpacked sources (apt-get source; shared by the
# threaded and the plain libraries), LIBS_DIR/<name>-build the build
# folders and LIBS_DIR/prefix the installed headers, libraries and pkg-config files. Each
# library is built once: a stamp in the prefix marks it done, so a second run costs nothing.
# With --threads they are compiled for a threaded module (atomics and shared memory), which
# cannot link code built without.
# The sources need a deb-src entry in apt's lists (scripts/web.sh adds one when missing).
set -euo pipefail
libs=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$libs/prefix
src=$(dirname "$libs")/library-sources
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$src"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Only our own prefix: never the machine's native libraries.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cflags="-O2"
if [ "${2:-}" = "--threads" ]; then cflags="-O2 -pthread"; fi

# Debian source package and the folder glob it unpacks to.
sources=(
    "zlib/bookworm zlib-*"
    "libpng1.6/bookworm libpng1.6-*"
    "libspng/bookworm libspng-*"
    "freetype/bookworm freetype-*"
    "harfbuzz/bookworm harfbuzz-*"
    "pugixml/bookworm pugixml-*"
)

source_dir() {  # the unpacked folder of a package, fetching it first when missing
    local spec=$1 glob=$2 dir
    dir=$(find "$src" -maxdepth 1 -type d -name "$glob" | sort | head -n1)
    if [ -z "$dir" ]; then
        echo "web libraries: fetching the source of ${spec%%/*}" >&2
        (cd "$src" && apt-get source -q "$spec" >"$src/${spec%%/*}.log" 2>&1) || {
            echo "web libraries: apt-get source $spec failed; see $src/${spec%%/*}.log" >&2
            exit 1
        }
        dir=$(find "$src" -maxdepth 1 -type d -name "$glob" | sort | head -n1)
    fi
    echo "$dir"
}

done_stamp() { echo "$prefix/.built-$1"; }

cmake_lib() {  # name source-dir cmake-options...
    local name=$1 dir=$2
    shift 2
    emcmake cmake -S "$dir" -B "$libs/$name-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        "-DCMAKE_C_FLAGS=$cflags" "-DCMAKE_CXX_FLAGS=$cflags" "$@" >"$libs/$name.log" 2>&1
    cmake --build "$libs/$name-build" -j "$jobs" >>"$libs/$name.log" 2>&1
    cmake --install "$libs/$name-build" >>"$libs/$name.log" 2>&1
}

build() {  # name spec glob
    local name=$1 spec=$2 glob=$3 dir
    [ -f "$(done_stamp "$name")" ] && return 0
    dir=$(source_dir "$spec" "$glob")
    echo "web libraries: building $name ($(basename "$dir"))" >&2
    local started=$SECONDS
    case $name in
        zlib)
            # zlib's own configure script: its CMake build names the static library oddly
            # and installs a shared one beside it.
            (cd "$dir" && make distclean >/dev/null 2>&1 || true
             cd "$dir" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" \
                 >"$libs/$name.log" 2>&1 &&
                 emmake make -j "$jobs" install >>"$libs/$name.log" 2>&1)
            ;;
        libpng1.6)
            cmake_lib "$name" "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
                -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
                -DZLIB_ROOT="$prefix"
            ;;
        libspng)
            # One C file; its CMake cannot make a static library alone.
            (mkdir -p "$libs/$name-build" && cd "$libs/$name-build" &&
                emcc $cflags -DSPNG_STATIC -DSPNG_DISABLE_OPT -I"$prefix/include" \
                    -c "$dir/spng/spng.c" -o spng.o >"$libs/$name.log" 2>&1 &&
                emar rcs "$prefix/lib/libspng.a" spng.o &&
                cp "$dir/spng/spng.h" "$prefix/include/" &&
                printf '%s\n' "prefix=$prefix" 'Name: spng' 'Description: PNG decoding and encoding' \
                    "Version: ${dir##*-}" 'Requires.private: zlib' "Libs: -L$prefix/lib -lspng" \
                    "Cflags: -I$prefix/include -DSPNG_STATIC" >"$prefix/lib/pkgconfig/spng.pc")
            ;;
        freetype)
            cmake_lib "$name" "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
                -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
            ;;
        harfbuzz)
            cmake_lib "$name" "$dir" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
                -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
            ;;
        pugixml)
            cmake_lib "$name" "$dir" -DPUGIXML_BUILD_TESTS=OFF
            ;;
    esac || {
        echo "web libraries: $name failed; see $libs/$name.log" >&2
        exit 1
    }
    touch "$(done_stamp "$name")"
    echo "web libraries: $name built in $((SECONDS - started)) s" >&2
}

for entry in "${sources[@]}"; do
    read -r spec glob <<<"$entry"
    build "${spec%%/*}" "$spec" "$glob"
done

# nlohmann-json is header-only: Debian's headers and CMake package, copied into the prefix
# so that the wasm build finds them without looking at the machine's own folders.
if [ ! -f "$(done_stamp nlohmann-json)" ]; then
    [ -d /usr/include/nlohmann ] || { echo "web libraries: nlohmann-json3-dev is missing" >&2; exit 1; }
    cp -r /usr/include/nlohmann "$prefix/include/"
    mkdir -p "$prefix/share/cmake"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
    touch "$(done_stamp nlohmann-json)"
fi
echo "$prefix"
