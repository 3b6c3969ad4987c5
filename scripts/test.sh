#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite twice: a normal build
# and one under AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer; between
# them the browser build and its test in chromium (tests/web/run.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh

echo "== build (warnings are errors)"
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the browser build and its test in chromium"
tests/web/run.sh build-web

echo "== build under AddressSanitizer and UndefinedBehaviorSanitizer"
# Debug keeps the asserts; -O1 (as the sanitizers' own guides advise) makes the long runs, the
# monkey above all, several times faster than -O0 and lets the optimiser expose what -O0 hides.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DVM_SANITIZE=ON -DVM_BUILD_BENCH=OFF
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
