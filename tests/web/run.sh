#!/usr/bin/env bash
# Builds the web game (scripts/web.sh --build-only) and runs the browser test against it:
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
echo "== web: the browser test"
VM_NODE_PREFIX=$node_dir node tests/web/browser_test.mjs --site "$dir/site" \
    --native build/host/velvetmirror --out "$dir/browser-test"
