#!/usr/bin/env bash
# Builds the web game (scripts/web.sh --build-only), runs the rasteriser's tests built for
# wasm in node, and the browser test against the game:
#   tests/web/run.sh [WEB_BUILD_DIR]
# The npm packages (puppeteer-core, pngjs, as locked in tests/web/package-lock.json) are
# installed into WEB_BUILD_DIR/node once, and again only when the lock changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
dir=${1:-build-web}
scripts/web.sh --build-only --dir "$dir"

node_dir=$dir/node
mkdir -p "$node_dir"
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
    cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
    echo "== web: npm packages for the browser test"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "== web: the rasteriser's tests on the wasm SIMD kernels (node)"
# This emscripten's loader fetches its module when node has fetch, which cannot read files.
node --no-experimental-fetch "$dir/simd/host/web/web_raster_tests.js"
echo "== web: the browser test"
VM_NODE_PREFIX=$node_dir node tests/web/browser_test.mjs --site "$dir/site" \
    --native build/host/velvetmirror --out "$dir/browser-test"
