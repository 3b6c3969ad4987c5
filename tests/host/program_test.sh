#!/usr/bin/env bash
# The velvetmirror program end to end, headless: exit codes, script failures with their
# line, shots and views, the asset check, the log file and a seeded run that repeats.
#   program_test.sh PATH/TO/velvetmirror
set -uo pipefail
program=${1:?usage: program_test.sh PATH/TO/velvetmirror}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the program; keeps its exit status in $rc, its output in $work/out and $work/err.
run() {
    "$program" --demo "$@" >"$work/out" 2>"$work/err"
    rc=$?
}

expect_rc() {
    [ "$rc" -eq "$1" ] || fail "$2: exit status $rc, wanted $1 (stderr: $(head -c 400 "$work/err"))"
}

expect_in() {
    grep -qF -- "$2" "$work/$1" || fail "$3: no \"$2\" in $1: $(head -c 400 "$work/$1")"
}

# Width and height from a PNG's header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

run --help
expect_rc 0 "--help"
expect_in out "--script FILE" "--help"

run --window 12 --headless
expect_rc 2 "a bad --window"
expect_in err "--window wants WIDTHxHEIGHT" "a bad --window"

run --no-such-option
expect_rc 2 "an unknown option"

# A headless run lays the game out for the window size it is given.
"$program" --headless --verbose --seconds 0.5 --window 640x1136 >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "a headless --window"
grep -qF "screen size 640.000000 1136.000000" "$work/out" "$work/err" ||
    fail "a headless --window 640x1136 is not the size the game sees"

run --headless --log "$work/no/such/folder/log.txt"
expect_rc 2 "an unwritable --log"

cat >"$work/good.vms" <<'SCRIPT'
# The demo: five balls on the demo layer.
expect scene DemoLayer
expect shown demo_ball.png
tap 384 512
wait 0.5
host Hop 2
expect file marker.txt
shot frames/one.png
view frames/one-view.png
back
wait 0.6
SCRIPT
mkdir -p "$work/data" && touch "$work/data/marker.txt"
run --script "$work/good.vms" --shots "$work/shots" --data-dir "$work/data" --seed 5 \
    --log "$work/run.log" --verbose
expect_rc 0 "a passing script"
expect_in run.log "ball 2 hops" "the host line reaches the demo"
expect_in run.log "back key" "the back line reaches the demo"
[ "$(png_size "$work/shots/frames/one.png")" = 768x1024 ] || fail "shot is not 768x1024"
[ "$(png_size "$work/shots/frames/one-view.png")" = 576x1024 ] || fail "view is not 576x1024"

cp "$work/shots/frames/one.png" "$work/first-run.png"
run --script "$work/good.vms" --shots "$work/shots" --data-dir "$work/data" --seed 5
expect_rc 0 "the same script again"
cmp -s "$work/first-run.png" "$work/shots/frames/one.png" || fail "the same seed drew another frame"

printf 'wait 0.1\n\n# then\nexpect scene TitleLayer\nwait 1\n' >"$work/fails.vms"
run --script "$work/fails.vms"
expect_rc 1 "a failing expectation"
expect_in err "$work/fails.vms:4:" "the failure names the file and line"
expect_in err "expect scene TitleLayer" "the failure shows the line"
expect_in err "DemoLayer" "the failure says what was there"

printf 'wait 0.1\nteleport 1 2\n' >"$work/typo.vms"
run --script "$work/typo.vms"
expect_rc 1 "an unknown command"
expect_in err "$work/typo.vms:2: unknown command \"teleport\"" "the parse error"

run --script "$work/none.vms"
expect_rc 1 "a missing script"

mkdir -p "$work/assets"
printf 'not a picture' >"$work/assets/broken.png"
printf '' >"$work/assets/tap.mp3"
printf 'name\tkind\trole\ntap.mp3\tsound\tx\nbroken.png\timage\tx\ngone.png\timage\tx\n'\
'Image_Save.png\timage\twritten at run time by the game\n' >"$work/list.tsv"
run --assets "$work/assets" --data-dir "$work/data" --check-assets "$work/list.tsv"
expect_rc 1 "an asset check with problems"
expect_in out "broken.png" "a broken picture is reported"
expect_in out "gone.png" "a missing picture is reported"
grep -q "tap.mp3\|Image_Save" "$work/out" && fail "found or skipped assets were reported"

printf 'tap.mp3\n' >"$work/list.txt"
run --assets "$work/assets" --check-assets "$work/list.txt"
expect_rc 0 "an asset check with nothing missing"

# Without a list the check reads the manifest found first among the asset folders.
printf '# a manifest\nname\tkind\tsource\ntap.mp3\tsound\tassets\ngone.png\timage\tdrawn\n'\
'Image_Save.png\timage\twritten at run time\n' >"$work/assets/manifest.tsv"
run --assets "$work/assets" --data-dir "$work/data" --check-assets
expect_rc 1 "a manifest check with a picture missing"
expect_in out "gone.png" "the missing picture of the manifest is reported"
expect_in err "checking the assets listed in $work/assets/manifest.tsv" "the manifest checked"
expect_in err "1 of 2 assets missing or broken" "the written file is not counted"
grep -q "tap.mp3\|Image_Save" "$work/out" && fail "found or written assets were reported"

# An installed copy looks only among its own assets: it checks the manifest there, and says
# so when there is none.
inst=$work/inst
mkdir -p "$inst/bin" "$inst/share/velvetmirror/assets"
cp "$program" "$inst/bin/velvetmirror"
"$inst/bin/velvetmirror" --data-dir "$work/data" --check-assets >"$work/out" 2>"$work/err"
rc=$?
expect_rc 1 "an installed copy without a manifest"
expect_in err "no asset manifest \"manifest.tsv\" in the asset folders" "no manifest is said"
printf 'name\tkind\tsource\ntap.mp3\tsound\tassets\n' >"$inst/share/velvetmirror/assets/manifest.tsv"
printf '' >"$inst/share/velvetmirror/assets/tap.mp3"
"$inst/bin/velvetmirror" --data-dir "$work/data" --check-assets >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "an installed copy with its manifest"
expect_in err "checking the assets listed in $inst/share/velvetmirror/assets/manifest.tsv" \
    "the installed manifest is the one checked"
expect_in err "0 of 1 assets missing or broken" "the installed manifest's one row"
rm -rf "$inst"

# The game itself: the launch brings up the splash screen with its picture.
printf 'wait 0.3\nexpect scene SplashScreen\nexpect shown Splash_ipad_Potrait@Normal.png\n' >"$work/game.vms"
"$program" --headless --script "$work/game.vms" --data-dir "$work/game-data" >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "the game starts on its splash screen"
expect_in out "language id told to the host" "the launch tells the host the language"

# Headless runs never touch the player's saves: without --data-dir the game plays from a
# fresh temporary folder (its settings and shares in it) that is gone at exit, or kept with
# --keep-data, which says where.
mkdir -p "$work/home" "$work/tmp"
printf 'wait 2\nexpect scene Main_Screen\n' >"$work/title.vms"
HOME="$work/home" XDG_DATA_HOME= TMPDIR="$work/tmp" \
    "$program" --headless --script "$work/title.vms" >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "a headless run without --data-dir"
[ -z "$(ls -A "$work/home")" ] || fail "a headless run wrote into the home folder: $(find "$work/home")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the temporary data folder was left: $(ls "$work/tmp")"
HOME="$work/home" XDG_DATA_HOME= TMPDIR="$work/tmp" \
    "$program" --headless --keep-data --script "$work/title.vms" >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "a headless run with --keep-data"
kept=$(sed -n 's/^velvetmirror: this run.s data folder is kept at //p' "$work/err")
[ -n "$kept" ] && [ -d "$kept" ] || fail "--keep-data did not say where the folder is: $(cat "$work/err")"
case "$kept" in "$work/tmp/"*) ;; *) fail "the kept folder $kept is not under TMPDIR" ;; esac
[ -z "$(ls -A "$work/home")" ] || fail "--keep-data wrote into the home folder"

# --lang takes a locale form and warns about a code the device table does not know.
printf 'wait 0.2\n' >"$work/short.vms"
run --script "$work/short.vms" --lang zu
expect_rc 0 "an unknown --lang still plays"
"$program" --headless --script "$work/short.vms" --lang zu >"$work/out" 2>"$work/err"
expect_in err "warning: --lang zu" "an unknown language code is warned about"
"$program" --headless --script "$work/short.vms" --lang fr_FR.UTF-8 >"$work/out" 2>"$work/err"
rc=$?
expect_rc 0 "a locale form of --lang"
grep -q "warning" "$work/err" && fail "a French locale was warned about: $(cat "$work/err")"

if [ "$failures" -eq 0 ]; then
    echo "program test: all passed"
else
    echo "program test: $failures failed"
    exit 1
fi
