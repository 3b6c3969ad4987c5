#!/usr/bin/env bash
# The monkey end to end, from a first launch of the real game:
#   monkey_test.sh PATH/TO/velvetmirror long    a long seeded run must pass and see the screens
#   monkey_test.sh PATH/TO/velvetmirror second  a second one must reach what the first does not
#   monkey_test.sh PATH/TO/velvetmirror replay  a logged run replays to the same summary
set -uo pipefail
program=${1:?usage: monkey_test.sh PATH/TO/velvetmirror long|second|replay}
mode=${2:?usage: monkey_test.sh PATH/TO/velvetmirror long|second|replay}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The summary line of a run's output.
summary_of() {
    grep '^summary: ' "$1" | tail -n 1
}

# The distinct sounds one screen started: "NAME N (a.mp3, b.mp3)" of the run's sounds line.
sounds_of_screen() {
    grep '^sounds: ' "$1" | tail -n 1 | sed 's/^sounds: //' | tr ';' '\n' | sed 's/^ *//' |
        grep "^$2 [0-9]"
}

# Every sound the screen's list under monkey_sounds/ names was started on that screen.
# check_screen_sounds OUT FOLDER: every sound a list in FOLDER names for its screen started.
check_screen_sounds() {
    local out=$1 folder=$2 list screen segment sound
    for list in "$folder"/*.txt; do
        [ -e "$list" ] || continue
        screen=$(basename "$list" .txt)
        segment=$(sounds_of_screen "$out" "$screen")
        while IFS= read -r sound; do
            case "$sound" in "" | "#"*) continue ;; esac
            case "$segment" in
            *"($sound,"* | *", $sound,"* | *", $sound)"* | *"($sound)"*) ;;
            *) fail "the run never started \"$sound\" on $screen: ${segment:-no sounds line}" ;;
            esac
        done <"$list"
    done
}

case "$mode" in
long)
    events=20000
    "$program" --headless --check-redraw --monkey "$events" --seed 20327 --data-dir "$work/data" \
        --log "$work/run.log" >"$work/out" 2>"$work/err"
    rc=$?
    cat "$work/out"
    [ "$rc" -eq 0 ] || fail "the monkey run failed ($rc): $(tail -c 2000 "$work/err")"
    line=$(summary_of "$work/out")
    case "$line" in
    "summary: $events events, "*) ;;
    *) fail "no summary of $events events: \"$line\"" ;;
    esac
    # From the splash through the title and the chooser into the activities.
    for screen in SplashScreen Main_Screen Level_Screen HairSalon SpaView makeup Dressup; do
        case "$line" in
        *"screens:"*" $screen "[0-9]*) ;;
        *) fail "the run never showed $screen: $line" ;;
        esac
    done
    grep -q 'monkey memory at start: VmRSS' "$work/out" || fail "no memory figure at the start"
    grep -q '^memory: peak resident [0-9.]* MB at event 0, ' "$work/out" ||
        fail "no peak resident memory along the run"
    check_screen_sounds "$work/out" "$(dirname "$0")/monkey_sounds"
    # The makeup table was left through its panel: the painted look went to its files, and
    # the dress-up showed them without a complaint.
    for look in imageMackUpEyebarw.png imageMackUpEyeShadow.png imageMackUpLipstic.png \
        imageBlushSet1.png; do
        [ -s "$work/data/$look" ] || fail "the makeup table never wrote its look file $look"
    done
    # The appliers stroked over the face, each part by its line in the log: the lipstick,
    # the blush, an eyebrow pencil and the eye shadow.
    for part in "painting the lips" "painting the cheeks" "painting the eyebrows" \
        "painting the eyelids"; do
        grep -q "\[makeup\] $part\$" "$work/run.log" || fail "the run never logged \"$part\""
    done
    if grep -q 'saved look .*cannot be shown\|no place for the saved look' "$work/run.log"; then
        fail "the dress-up could not show a saved look: $(grep -m 3 'saved look' "$work/run.log")"
    fi
    ;;
second)
    # A second seeded run of the same length, for what the first one does not reach: the
    # spa's towel (which needs a finished wash or steam first) with every other spa tool,
    # and the dress-up's lines (monkey_sounds/second_run/).
    events=20000
    "$program" --headless --monkey "$events" --seed 20274 --data-dir "$work/data" \
        --log "$work/run.log" >"$work/out" 2>"$work/err"
    rc=$?
    cat "$work/out"
    [ "$rc" -eq 0 ] || fail "the monkey run failed ($rc): $(tail -c 2000 "$work/err")"
    case "$(summary_of "$work/out")" in
    "summary: $events events, "*" SpaView "[0-9]*) ;;
    *) fail "no summary of $events events with the spa: \"$(summary_of "$work/out")\"" ;;
    esac
    check_screen_sounds "$work/out" "$(dirname "$0")/monkey_sounds/second_run"
    ;;
replay)
    "$program" --headless --monkey 600 --seed 31 --data-dir "$work/data1" \
        --monkey-log "$work/run.vms" --log "$work/run1.log" >"$work/out1" 2>"$work/err1"
    rc=$?
    [ "$rc" -eq 0 ] || fail "the logged run failed ($rc): $(tail -c 2000 "$work/err1")"
    [ "$(grep -vc '^#' "$work/run.vms")" -eq 600 ] || fail "the log does not hold 600 events"
    "$program" --headless --seed 31 --summary --data-dir "$work/data2" --script "$work/run.vms" \
        --log "$work/run2.log" >"$work/out2" 2>"$work/err2"
    rc=$?
    [ "$rc" -eq 0 ] || fail "the replay failed ($rc): $(tail -c 2000 "$work/err2")"
    first=$(summary_of "$work/out1")
    again=$(summary_of "$work/out2")
    echo "run:    $first"
    echo "replay: $again"
    [ -n "$first" ] || fail "the run printed no summary"
    [ "$first" = "$again" ] || fail "the replay's summary differs"
    first=$(grep '^sounds: ' "$work/out1")
    again=$(grep '^sounds: ' "$work/out2")
    [ -n "$first" ] || fail "the run printed no sounds line"
    [ "$first" = "$again" ] || fail "the replay's sounds differ: \"$first\" and \"$again\""

    "$program" --headless --monkey 5 --monkey-log "$work/no/such/folder/run.vms" \
        --data-dir "$work/data3" >"$work/out3" 2>"$work/err3"
    rc=$?
    [ "$rc" -eq 1 ] || fail "an unwritable monkey log: exit status $rc, wanted 1"
    grep -q 'cannot write the monkey log' "$work/err3" || fail "an unwritable log is not named"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "monkey $mode: passed"
