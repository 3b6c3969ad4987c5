#!/usr/bin/env bash
# The desktop window for real, under a virtual X server: it opens phone-shaped, shows the
# demo, a mouse drag arrives as touch began / moved / ended at the right design points,
# Escape arrives as the back key, a resized window of the same shape still maps clicks onto
# the whole frame,
# hiding the window sends the game to the background, SIGTERM closes it cleanly, and
# --window opens the size asked for.
#   window_smoke.sh PATH/TO/velvetmirror
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing. Set SHOT to keep
# the screenshot somewhere (default: /tmp/velvetmirror-window.png).
set -uo pipefail
program=${1:?usage: window_smoke.sh PATH/TO/velvetmirror}
shot=${SHOT:-/tmp/velvetmirror-window.png}
for tool in Xvfb xdotool import identify; do
    command -v "$tool" >/dev/null || { echo "window smoke: no $tool, skipped"; exit 77; }
done

# The virtual X server, even on a desktop that also runs Wayland.
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the GL driver and D-Bus libraries that SDL loads keep memory until
# exit, which is theirs to keep; the shell's own memory is leak-checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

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
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A phone-sized screen on a free display number, which Xvfb writes to fd 3 once it listens.
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "window smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

"$program" --demo --verbose --log "$work/log" --data-dir "$work/data" &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name "Velvet Mirror" | head -n1)
[ -n "$wid" ] || { echo "window smoke: no window appeared"; cat "$work/log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
echo "window smoke: window ${WIDTH}x${HEIGHT} at ${X},${Y}"
# 9:16 at 90% of the 1920-pixel screen height.
[ "$WIDTH" -eq 972 ] && [ "$HEIGHT" -eq 1728 ] || fail "window is ${WIDTH}x${HEIGHT}, not 972x1728"

sleep 1
import -window root "$shot" 2>/dev/null || fail "no screenshot"
# The demo's balls cover about 1% of a black screen; fx:mean would be far slower.
read -r mean depth < <(identify -format '%[mean] %q' "$shot" 2>/dev/null || echo "0 8")
awk -v m="$mean" -v d="$depth" 'BEGIN { exit !(m / (2 ^ d - 1) > 0.003) }' ||
    fail "the screenshot is black (mean $mean at $depth bits)"

# Drag from the centre of the window to a quarter of the way in from the left, half-way up
# the upper half: design (384, 512) to (192, 768).
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))
# Xvfb starts the pointer at the screen's centre, and --sync waits for a move that happens.
xdotool mousemove 0 0
xdotool mousemove --sync "$cx" "$cy"
xdotool mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --sync $((cx - step * WIDTH / 16)) $((cy - step * HEIGHT / 16))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.2
xdotool key Escape
sleep 0.3

# Resized to another 9:16 size, the frame still fills the window and touches follow:
# (108, 192) of a 432 x 768 window is design (192, 768).
xdotool windowsize --sync "$wid" 432 768
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 432 ] && [ "$HEIGHT" -eq 768 ] || fail "resized to ${WIDTH}x${HEIGHT}, not 432x768"
xdotool mousemove --sync $((X + 108)) $((Y + 192)) click 1
sleep 0.3

# Hidden and shown again: the game hears it go to the background and come back.
xdotool windowunmap --sync "$wid"
sleep 0.2
xdotool windowmap --sync "$wid"
sleep 0.2

kill -TERM "$app_pid"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program exited with $status on SIGTERM"

# --window asks for another size.
"$program" --demo --window 768x1024 --data-dir "$work/data" 2>/dev/null &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name "Velvet Mirror" | head -n1)
if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -eq 768 ] && [ "$HEIGHT" -eq 1024 ] ||
        fail "--window 768x1024 opened ${WIDTH}x${HEIGHT}"
else
    fail "no window with --window 768x1024"
fi
kill -TERM "$app_pid"
wait "$app_pid"
app_pid=

for line in "touch began 1 at (384.0, 512.0)" "touch moved 1" "touch ended 1 at (192.0, 768.0)" \
    "back key (Escape)" "[demo] back key" "touch began 1 at (192.0, 768.0)" \
    "[demo] in the background" "[demo] in the foreground"; do
    grep -qF -- "$line" "$work/log" || fail "no \"$line\" in the log"
done
grep -q "touch moved 1" "$work/log" &&
    [ "$(grep -c "touch moved 1" "$work/log")" -ge 4 ] || fail "fewer than 4 moves arrived"

if [ "$failures" -ne 0 ]; then
    echo "--- log"
    cat "$work/log"
    echo "window smoke: $failures failed"
    exit 1
fi
echo "window smoke: all passed; screenshot in $shot"
