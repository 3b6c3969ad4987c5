#!/usr/bin/env bash
# Plays one runner script headless from a fresh writable folder, so each run starts as a
# first launch: play_script.sh PROGRAM SCRIPT OUTPUT_DIR
set -euo pipefail
program=$1
script=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
exec "$program" --headless --check-redraw --seed 1 --script "$script" --shots "$out" --data-dir "$out/data" \
    --log "$out/run.log"
