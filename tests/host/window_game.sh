#!/usr/bin/env bash
# The game in its real window under a virtual X server, as a desktop player meets it: one
# clear line without a sound device; hidden and shown again it moves and answers again;
# resized to 768 x 1000 and 1000 x 500 it keeps its shape with bars beside it, a tap on a bar
# does nothing and a tap on the play button still plays; F11 switches full screen on and
# off; Escape on the title closes the window cleanly.
#   window_game.sh PATH/TO/velvetmirror
# Runs a window manager (openbox), as a desktop has one: full screen and minimising are
# asked of it. Exits 77 (skipped) when Xvfb, openbox, xdotool or ImageMagick is missing. Set SHOTS to keep the
# window pictures (default: a folder that is removed).
set -uo pipefail
program=${1:?usage: window_game.sh PATH/TO/velvetmirror}
for tool in Xvfb openbox xdotool xwininfo import convert compare; do
    command -v "$tool" >/dev/null || { echo "window game: no $tool, skipped"; exit 77; }
done
export SDL_VIDEODRIVER=x11
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# No sound device, as on a machine without a card, whatever this one has.
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null AUDIODEV=none

work=$(mktemp -d)
shots=${SHOTS:-$work/shots}
mkdir -p "$shots"
xvfb_pid=
wm_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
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

Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "window game: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5

mkdir -p "$work/home"
HOME="$work/home" "$program" --verbose --log "$work/log" --data-dir "$work/data" --seed 3 \
    2>"$work/err" &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name "Velvet Mirror" | head -n1)
[ -n "$wid" ] || { echo "window game: no window appeared"; cat "$work/err"; exit 1; }

# X, Y (the client area's place on the screen, whatever the frame around it), WIDTH, HEIGHT.
geometry() {
    eval "$(xwininfo -id "$wid" | awk -F: '/Absolute upper-left X/ { printf "X=%d\n", $2 }
        /Absolute upper-left Y/ { printf "Y=%d\n", $2 } /^ *Width/ { printf "WIDTH=%d\n", $2 }
        /^ *Height/ { printf "HEIGHT=%d\n", $2 }')"
}
# The picture's place in the window: the 9:16 shape it opened with, centred.
fit() {
    read -r FX FY FW FH < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        if (w > h * 9 / 16) { fw = int(h * 9 / 16 + 0.5); printf "%d 0 %d %d\n", (w - fw) / 2, fw, h }
        else { fh = int(w * 16 / 9 + 0.5); printf "0 %d %d %d\n", (h - fh) / 2, w, fh } }')
}
# Screen pixel of a design point (y up) through the fit.
design_to_screen() {
    SX=$((X + FX + $1 * FW / 768))
    SY=$((Y + FY + (1024 - $2) * FH / 1024))
}
click_design() {
    design_to_screen "$1" "$2"
    xdotool mousemove --sync "$SX" "$SY" click 1
}
# The window as the player sees it, cropped from the screen.
window_shot() {
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1" 2>/dev/null
}
# The mean brightness (0..1) of a rectangle of a picture.
mean_of() {
    convert "$1" -crop "$2" +repage -format '%[fx:mean]' info: 2>/dev/null
}
log_lines() { wc -l <"$work/log"; }
log_since() { tail -n +"$(($1 + 1))" "$work/log"; }

sleep 2
geometry
fit
# The window carries the game's icon for the window manager's title bar and task list.
if command -v xprop >/dev/null; then
    icon=$(xprop -id "$wid" _NET_WM_ICON 2>/dev/null | head -c 200)
    case "$icon" in *"Icon (64 x 64)"*) ;; *) fail "the window has no 64 x 64 icon: ${icon:0:80}" ;; esac
fi

# Minimised and restored, then hidden and shown again: each time the game goes to the
# background and comes back moving.
xdotool windowminimize --sync "$wid"
sleep 0.5
xdotool windowactivate --sync "$wid"
sleep 0.5
[ "$(grep -c "animation started again" "$work/log")" -eq 1 ] ||
    fail "the animation did not start again after a minimise"
xdotool windowunmap --sync "$wid"
sleep 0.5
xdotool windowmap --sync "$wid"
sleep 0.5
[ "$(grep -c "animation started again" "$work/log")" -eq 2 ] ||
    fail "the animation did not start again after an unmap"
window_shot "$work/a.png"
sleep 0.4
window_shot "$work/b.png"
cp "$work/a.png" "$shots/after_show.png"
diff_pixels=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)
[ "${diff_pixels%.*}" -gt 100 ] 2>/dev/null || fail "the window stands still after a hide and show ($diff_pixels pixels changed)"
[ "$(awk -v m="$(mean_of "$work/a.png" "${WIDTH}x${HEIGHT}+0+0")" 'BEGIN { print (m > 0.05) }')" = 1 ] ||
    fail "the window is black after a hide and show"

# Resized: the picture keeps its shape, with plain bars where the window is wider.
for size in 768x1000 1000x500; do
    xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}"
    sleep 0.5
    geometry
    fit
    [ "${WIDTH}x${HEIGHT}" = "$size" ] || fail "resized to ${WIDTH}x${HEIGHT}, not $size"
    window_shot "$shots/resize_$size.png"
    bar=$(mean_of "$shots/resize_$size.png" "$((FX - 4))x${HEIGHT}+0+0")
    picture=$(mean_of "$shots/resize_$size.png" "${FW}x${FH}+${FX}+${FY}")
    awk -v b="$bar" -v p="$picture" 'BEGIN { exit !(b < 0.01 && p > 0.05) }' ||
        fail "$size: the bars are not plain (mean $bar) or the picture is dark (mean $picture)"
done

# Wait for the title's touches (4 s after it is built), then a tap on the bar beside the
# play button does nothing, and a tap on the button plays.
sleep 2
from=$(log_lines)
design_to_screen 384 130
xdotool mousemove --sync $((X + FX / 2)) "$SY" click 1
sleep 1.5
log_since "$from" | grep -q "touch began" && fail "a tap on a bar reached the game"
log_since "$from" | grep -q "sendScreen velvetmirror_Level_Screen" && fail "a tap on a bar played"

# Full screen on and off, with the same fit.
xdotool key F11
sleep 0.8
geometry
[ "${WIDTH}x${HEIGHT}" = 1080x1920 ] || fail "F11: the window is ${WIDTH}x${HEIGHT}, not the screen"
window_shot "$shots/full_screen.png"
xdotool key F11
sleep 0.8
geometry
[ "${WIDTH}x${HEIGHT}" = 1000x500 ] || fail "F11 again: the window is ${WIDTH}x${HEIGHT}, not 1000x500"
grep -q "full screen on" "$work/log" || fail "no \"full screen on\" in the log"
grep -q "full screen off" "$work/log" || fail "no \"full screen off\" in the log"
fit

from=$(log_lines)
click_design 384 130
sleep 2.5
log_since "$from" | grep -q "sendScreen velvetmirror_Level_Screen" ||
    fail "a tap on the play button did not lead to the chooser: $(log_since "$from" | head -20)"
window_shot "$shots/chooser_1000x500.png"

# Back to the title once the chooser takes the back key (4 s after it is built), and the
# title's back key (open 6 s after it is built) closes the game.
sleep 2.5
from=$(log_lines)
xdotool key Escape
sleep 7
log_since "$from" | grep -q "sendScreen velvetmirror_Main_Screen" ||
    fail "the chooser's back key did not return to the title"
xdotool key Escape
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the title's back key did not close the game"
else
    wait "$app_pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the game exited with $status after the title's back key"
fi
app_pid=
grep -q "the title's back key: leaving the game" "$work/log" || fail "no leaving line in the log"
[ -s "$work/data/"*settings* ] 2>/dev/null || ls "$work/data" | grep -qi setting ||
    fail "no settings file in the data folder"

# Without a sound device: one clear line, none of the sound libraries' own.
grep -q "ALSA lib" "$work/err" && fail "the sound library's noise reached the terminal: $(head -3 "$work/err")"
[ "$(grep -c "no audio device" "$work/log")" -eq 1 ] || fail "not one \"no audio device\" line"

if [ "$failures" -ne 0 ]; then
    echo "--- log (last 40 lines)"
    tail -n 40 "$work/log"
    echo "window game: $failures failed"
    exit 1
fi
echo "window game: all passed"
