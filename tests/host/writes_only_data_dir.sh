#!/usr/bin/env bash
# The game writes nothing outside its writable folder: a scripted makeover (title, chooser,
# the dress-up dressed, finished and shared) and a monkey run play with the checkout and the
# built asset folder read-only, and the two trees are the same before and after. HOME points
# at an empty folder of the test's own, which must stay empty, and the writable folder may
# hold only the files the game is known to write.
#   writes_only_data_dir.sh PROGRAM SOURCE_DIR BUILD_ASSET_DIR SCRIPT
# As root the read-only folders are bind mounts in a mount namespace of the test's own (as
# root, chmod does not stop writes); elsewhere, or where mounts are refused, the trees are
# still compared and the missing read-only mounts are said plainly. Where the mounts work, a
# last monkey run plays on with the writable folder itself read-only.
set -euo pipefail
program=$(readlink -f "$1")
src=$(readlink -f "$2")
built_assets=$(readlink -f "$3")
script=$(readlink -f "$4")
events=${VM_WRITES_MONKEY_EVENTS:-20000}

work=$(mktemp -d /tmp/vm-writes-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/shots"

# Every file, folder and link of the checkout (without build trees, which other tests write
# into while this one runs) and of the built assets: path, type, size, mode, modification
# time and, for files, the content's hash.
snapshot() {
    {
        find "$src" -mindepth 1 \( -path "$src/build*" -o -path "$src/.git" \) -prune -o \
            -printf '%P %y %s %m %T@\n'
        find "$built_assets" -mindepth 1 -printf 'assets/%P %y %s %m %T@\n'
        (cd "$src" && find . -path './build*' -prune -o -path ./.git -prune -o -type f -print0 |
            sort -z | xargs -0 -r sha1sum)
        (cd "$built_assets" && find . -type f -print0 | sort -z | xargs -0 -r sha1sum)
    } | LC_ALL=C sort
}

play() {
    local ro=$1
    local run='
        set -e
        if [ "$RO" = 1 ]; then
            mount --bind -o ro "$SRC" "$SRC"
            mount --bind -o ro "$ASSETS" "$ASSETS"
            if touch "$SRC/.vm-write-probe" 2>/dev/null; then
                rm -f "$SRC/.vm-write-probe"; echo "the checkout is still writable" >&2; exit 3
            fi
        fi
        cd "$WORK"
        HOME="$WORK/home" XDG_DATA_HOME= "$PROGRAM" --headless --seed 1 --script "$SCRIPT" \
            --shots "$WORK/shots" --data-dir "$WORK/data" --log "$WORK/script.log" \
            2>"$WORK/script.err"
        HOME="$WORK/home" XDG_DATA_HOME= "$PROGRAM" --headless --seed 5 --monkey "$EVENTS" \
            --data-dir "$WORK/data" --log "$WORK/monkey.log" \
            >"$WORK/monkey.out" 2>"$WORK/monkey.err"
        if [ "$RO" = 1 ]; then
            # The writable folder itself refusing writes: every save fails, play goes on.
            mount --bind -o ro "$WORK/data" "$WORK/data"
            HOME="$WORK/home" XDG_DATA_HOME= "$PROGRAM" --headless --seed 9 --monkey 5000 \
                --data-dir "$WORK/data" --log "$WORK/refused.log" \
                >"$WORK/refused.out" 2>"$WORK/refused.err"
        fi
    '
    if [ "$ro" = 1 ]; then
        RO=1 SRC=$src ASSETS=$built_assets WORK=$work PROGRAM=$program SCRIPT=$script \
            EVENTS=$events unshare --mount --propagation private bash -c "$run"
    else
        RO=0 SRC=$src ASSETS=$built_assets WORK=$work PROGRAM=$program SCRIPT=$script \
            EVENTS=$events bash -c "$run"
    fi
}

before=$(snapshot)
ro=0
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    ro=1
    echo "checkout and built assets bound read-only in a private mount namespace"
else
    echo "NOTE: no read-only bind mounts here (not root, or mounts refused):" \
        "the trees are compared on a writable checkout"
fi
if ! play "$ro"; then
    echo "FAIL: the game did not play through with read-only folders" >&2
    tail -n 20 "$work"/script.err "$work"/monkey.out "$work"/monkey.err 2>/dev/null >&2 || true
    exit 1
fi
after=$(snapshot)

status=0
if [ "$before" != "$after" ]; then
    echo "FAIL: the game changed the checkout or the asset folder:" >&2
    diff <(echo "$before") <(echo "$after") | head -n 40 >&2
    status=1
fi
if [ -n "$(ls -A "$work/home")" ]; then
    echo "FAIL: the game wrote into HOME although it was given a writable folder:" >&2
    find "$work/home" >&2
    status=1
fi
allowed=" settings.txt Image_Save.png imageMackUpEyebarw.png imageMackUpEyeShadow.png imageMackUpLipstic.png imageBlushSet1.png "
# A headless share also keeps its picture there, under a dated name of its own.
while IFS= read -r f; do
    case "$f" in "Velvet Mirror "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" "*.png) continue ;; esac
    case "$allowed" in
        *" $f "*) ;;
        *) echo "FAIL: unexpected file in the writable folder: $f" >&2; status=1 ;;
    esac
done < <(ls -A "$work/data")
[ -f "$work/data/Image_Save.png" ] || { echo "FAIL: the share wrote no picture" >&2; status=1; }
[ "$status" = 0 ] && echo "PASS: nothing written outside the writable folder ($(ls -A "$work/data" | tr '\n' ' '))"
cat "$work/monkey.out"
if [ -f "$work/refused.out" ]; then
    echo "with the writable folder read-only: $(grep -c 'Read-only file system' "$work/refused.log" || true) refused saves logged"
    cat "$work/refused.out"
fi
exit "$status"
