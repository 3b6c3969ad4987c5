#!/usr/bin/env bash
# Measures the real window under a virtual X server: the whole process's share of a core
# (all its threads, from /proc) and the main thread's own split (tick, draw, upload, present,
# wait) that the window logs with --verbose, at rest on the title and in play (the spa).
#   measure_window_cpu.sh PATH/TO/velvetmirror [SECONDS]
# Not a test: the figures depend on the machine. Prints one block per state.
set -uo pipefail
program=${1:?usage: measure_window_cpu.sh PATH/TO/velvetmirror [SECONDS]}
seconds=${2:-10}
export SDL_VIDEODRIVER=x11
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
"$program" --verbose --log "$work/log" --data-dir "$work/data" --seed 1 &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name "Velvet Mirror" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
ticks=$(getconf CLK_TCK)

# CPU seconds of every thread of the process, "tid name seconds" per line.
thread_times() {
    for t in /proc/"$app_pid"/task/*; do
        awk -v tid="${t##*/}" -v hz="$ticks" '{
            sub(/^[0-9]+ \(/, ""); name = $0; sub(/\).*/, "", name); gsub(/ /, "_", name)
            sub(/^[^)]*\) /, ""); printf "%s %s %.3f\n", tid, name, ($12 + $13) / hz }' "$t/stat"
    done
}

measure() {
    local label=$1
    thread_times | sort >"$work/before"
    local start
    start=$(date +%s.%N)
    : >"$work/log.mark"
    local from
    from=$(wc -l <"$work/log")
    sleep "$seconds"
    thread_times | sort >"$work/after"
    local end
    end=$(date +%s.%N)
    echo "== $label ($seconds s)"
    join "$work/before" "$work/after" -a 2 -e 0 -o 2.1,2.2,1.3,2.3 2>/dev/null |
        awk -v wall="$(echo "$end - $start" | bc)" '{ d = $4 - $3; sum += d;
            if (d > 0.005) printf "  thread %-8s %-16s %5.1f%% of a core\n", $1, $2, 100 * d / wall }
            END { printf "  whole process      %5.1f%% of a core\n", 100 * sum / wall }'
    tail -n +"$((from + 1))" "$work/log" | grep "main thread over" | tail -n 1 | sed 's/^/  /'
}

sleep 9  # the title's opening: the buttons fly in and touches open at 4 s
measure "at rest on the title"
# Play, then the spa on the chooser (design points, y up, mapped over the window).
click() {
    xdotool mousemove --sync $((X + $1 * WIDTH / 768)) $((Y + (1024 - $2) * HEIGHT / 1024)) click 1
}
click 384 130
sleep 6
click 540 640
sleep 6
measure "in play (the spa)"
