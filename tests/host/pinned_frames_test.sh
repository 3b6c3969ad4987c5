#!/usr/bin/env bash
# Plays pinned_frames.vms on the fixed clock with seed 1 and compares every shot with the hash
# pinned for it: pinned_frames_test.sh PROGRAM SCRIPT PINNED_HASHES OUTPUT_DIR
set -euo pipefail
program=$1
script=$2
pinned=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../scripts/play_script.sh" "$program" "$script" "$out"
cd "$out"
if ! sha256sum --check --quiet "$pinned"; then
    echo
    echo "A pinned frame changed: a drawing, a timing or a random draw of the title, the chooser"
    echo "or the dress-up is not what it was. The new frames are in $out."
    echo "If the change is intended, look at each of them, then pin them again with"
    echo "    (cd $out && sha256sum $(cut -d' ' -f3 "$pinned" | tr '\n' ' ')) > $pinned"
    echo "and commit the new hashes with the change that made them."
    exit 1
fi
echo "all $(wc -l < "$pinned") pinned frames match"
