#!/usr/bin/env bash
# Sets everything up, builds the game and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF
exec build/host/velvetmirror "$@"
