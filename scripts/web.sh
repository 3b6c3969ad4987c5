#!/usr/bin/env bash
# Builds the game for the browser and serves it on 127.0.0.1 with the headers threads need.
#
#   scripts/web.sh [--build-only] [--port N] [--dir DIR]
#
# Sets up what it needs (Debian packages, a deb-src entry when apt has none, the libraries
# built from Debian's sources once per build tree), builds the pictures in the native tree
# `build`, then three WebAssembly builds under DIR (default build-web): wasm SIMD with threads
# (for a cross-origin isolated page), wasm SIMD on one thread, and the portable kernels for
# browsers without SIMD; the page picks the one the browser can run. DIR/site is the page;
# DIR/site/velvetmirror-single.html is the whole game in one file that opens from file://.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=build-web
port=8765
serve=1
while (($#)); do
    case $1 in
        --build-only) serve=0 ;;
        --port) port=$2; shift ;;
        --dir) dir=$2; shift ;;
        *) echo "web.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
jobs=$(nproc 2>/dev/null || echo 2)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

scripts/setup.sh --web
host/web/add-deb-src.sh
prefix=$(host/web/build-libraries.sh "$dir/libs")
prefix_threads=$(host/web/build-libraries.sh "$dir/libs-threads" --threads)

echo "== web: the pictures (native tree build)"
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DVM_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target game_assets velvetmirror

# name, then the build's options
variants=(
    "simd-threads -DVM_WEB_SIMD=ON -DVM_WEB_THREADS=ON"
    "simd -DVM_WEB_SIMD=ON -DVM_WEB_THREADS=OFF"
    "portable -DVM_WEB_SIMD=OFF -DVM_WEB_THREADS=OFF"
    "single -DVM_WEB_SIMD=ON -DVM_WEB_THREADS=OFF -DVM_WEB_SINGLE_FILE=ON"
)
for entry in "${variants[@]}"; do
    read -r name options <<<"$entry"
    echo "== web: the $name build"
    tree=$dir/$name
    libs=$prefix
    [ "$name" = simd-threads ] && libs=$prefix_threads
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        # shellcheck disable=SC2086 # the options are words
        PKG_CONFIG_LIBDIR=$libs/lib/pkgconfig emcmake cmake -S . -B "$tree" \
            -DCMAKE_BUILD_TYPE=Release -DVM_WERROR=ON -DCMAKE_PREFIX_PATH="$libs" \
            -DCMAKE_FIND_ROOT_PATH="$libs" -DVM_WEB_PICTURES_DIR="$root/build/assets" \
            $options >/dev/null
    fi
    targets=(--target velvetmirror web_page)
    [ "$name" = simd ] && targets+=(velvetmirror_bench web_raster_tests)
    cmake --build "$tree" -j "$jobs" "${targets[@]}"
done

echo "== web: the page"
site=$dir/site
mkdir -p "$site"
cp host/web/page/* "$site/"
for name in simd-threads simd portable; do
    mkdir -p "$site/$name"
    cp "$dir/$name/host/web/velvetmirror".{js,wasm,data} "$site/$name/"
    # The threads' workers start from a script of their own.
    if [ -f "$dir/$name/host/web/velvetmirror.worker.js" ]; then
        cp "$dir/$name/host/web/velvetmirror.worker.js" "$site/$name/"
    fi
done
cp "$dir/simd/host/web/velvetmirror_bench".{js,wasm} "$site/"
python3 host/web/single_page.py host/web/page/index.html host/web/page/game.js \
    "$dir/single/host/web/velvetmirror.js" "$site/velvetmirror-single.html"
echo "web: wasm $(stat -c %s "$site/simd/velvetmirror.wasm") bytes (simd), data $(stat -c %s "$site/simd/velvetmirror.data") bytes; single file $(stat -c %s "$site/velvetmirror-single.html") bytes"
echo "web: the single-file game: file://$root/$site/velvetmirror-single.html"

if ((serve)); then
    echo "web: serving $site (Ctrl-C stops)"
    exec python3 host/web/serve.py "$site" --port "$port"
fi
