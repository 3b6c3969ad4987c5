#!/usr/bin/env bash
# Regenerates every sound of the game in assets/sounds/ from nothing: voice lines are spoken
# by espeak-ng, effects and music are synthesised by sox, and everything is encoded to MP3 by
# lame. The committed MP3 files are what the game uses; building the game never runs this.
#
#   tools/sounds/make_sounds.sh              make every sound of both tables
#   tools/sounds/make_sounds.sh NAME...      make only these files (names as in the tables)
#
# Debian packages: espeak-ng sox lame (and libsox-fmt-mp3 or mpg123 for the decode check).
# Output is repeatable: sox runs with -R (same noise each run) and the random choices come
# from a generator seeded from each file's name.
#
# Tables beside this script:
#   voice_lines.tsv   file, longest length, spoken text
#   effects.tsv       file, recipe, length, loop/once, description
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
OUT=${OUT:-$REPO/assets/sounds}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

for tool in espeak-ng sox lame; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install espeak-ng sox lame)" >&2; exit 1; }
done

SR=22050          # effects and voices
MSR=44100         # music
RMS_MAX=0.17      # loudest average level of an effect (the voices sit near 0.16)
VOICE=${VOICE:-en-us+f3}
VOICE_PITCH=${VOICE_PITCH:-68}
VOICE_SPEED=${VOICE_SPEED:-165}

# sox: repeatable random numbers, quiet, 32-bit float intermediates (no clipping while mixing).
S() { sox -R -q -V1 "$@"; }
F=(-e floating-point -b 32)
I16=(-e signed-integer -b 16)
# New mono sound at rate $R (default $SR): N out.wav len synth-args... [effects...]
R=$SR
N() { local o=$1 l=$2; shift 2; S -n -r "$R" -c 1 "${F[@]}" "$o" synth "$l" "$@"; }
# Several partials at once, mixed down: NC channels out.wav len synth-args... -- remix-channels
NC() {
    local c=$1 o=$2 l=$3; shift 3
    local a=() ; while [[ $# -gt 0 && $1 != -- ]]; do a+=("$1"); shift; done
    shift || true
    S -r "$R" -c "$c" -n -c 1 "${F[@]}" "$o" synth "$l" "${a[@]}" remix "$@"
}
# A steady tone layer that loops: its partials must make whole cycles in L (they start after a
# half-second pre-roll so that the filters have settled): tonebed channels out L synth-args... -- remix...
tonebed() {
    local c=$1 o=$2 l=$3; shift 3
    NC "$c" "$TMP/_tb.wav" "$(calc "$l + 0.5")" "$@"
    S "$TMP/_tb.wav" "$o" trim 0.5 "$l"
}
silence() { S -n -r "$R" -c 1 "${F[@]}" "$1" trim 0 "$2"; }

# Mixes inputs (each at full volume unless "-v X" precedes it) into out: mix out [-v X] in...
mix() {
    local o=$1; shift
    local a=() v=1
    while [[ $# -gt 0 ]]; do
        if [[ $1 == -v ]]; then v=$2; shift 2; continue; fi
        a+=(-v "$v" "$1"); v=1; shift
    done
    if [[ ${#a[@]} -eq 3 ]]; then S "${a[2]}" "$o" vol "${a[1]}"; else S -m "${a[@]}" "$o"; fi
}

# Adds event into base at offset seconds (base grows if needed): place base event offset [vol]
PLACE_N=0
place() {
    local b=$1 e=$2 t=$3 v=${4:-1}
    PLACE_N=$((PLACE_N + 1))
    S "$e" "$TMP/_pl$PLACE_N.wav" pad "$t"
    S -m -v 1 "$b" -v "$v" "$TMP/_pl$PLACE_N.wav" "$TMP/_pm.wav"
    mv "$TMP/_pm.wav" "$b"
    rm -f "$TMP/_pl$PLACE_N.wav"
}

# Folds what lies past L back onto the start, so that tails of events (and reverb) that run
# over the loop point sound at the start of the next period: wrap in out L
wrap() {
    S "$1" "$TMP/_wa.wav" trim 0 "$3"
    local total
    total=$(soxi -D "$1")
    if awk -v t="$total" -v l="$3" 'BEGIN { exit !(t > l + 0.0005) }'; then
        S "$1" "$TMP/_wb.wav" trim "$3"
        S -m -v 1 "$TMP/_wa.wav" -v 1 "$TMP/_wb.wav" "$2"
    else
        mv "$TMP/_wa.wav" "$2"
    fi
}

# Turns a steady noise of length >= L + X into a seamless loop of length L: the X seconds
# after L cross-fade (equal power) into the first X seconds: xloop in out L [X]
xloop() {
    local x=${4:-0.25}
    S "$1" "$TMP/_xa.wav" trim 0 "$3" fade q "$x"
    S "$1" "$TMP/_xb.wav" trim "$3" "$x" fade q 0 "$x" "$x"
    S -m -v 1 "$TMP/_xa.wav" -v 1 "$TMP/_xb.wav" "$2"
}

# A steady noise bed that loops: bed out L noise-type effects...
bed() {
    local o=$1 l=$2 t=$3; shift 3
    local full
    full=$(awk -v l="$l" 'BEGIN { print l + 0.8 }')
    N "$TMP/_bed.wav" "$full" "$t" "$@"
    S "$TMP/_bed.wav" "$TMP/_bed2.wav" trim 0.5   # drop the filters' settling
    xloop "$TMP/_bed2.wav" "$o" "$l"
}

# Repeatable random numbers: a small generator whose state lives in a file, so that it also
# advances when called inside $(...) (bash reseeds its own RANDOM in every subshell).
seed() { echo "$(($1 % 2147483648))" >"$TMP/seed"; }
rnd() {
    local s
    s=$(<"$TMP/seed")
    s=$(((s * 1103515245 + 12345) % 2147483648))
    echo "$s" >"$TMP/seed"
    awk -v a="$1" -v b="$2" -v r="$s" 'BEGIN { printf "%.4f", a + (b - a) * r / 2147483647 }'
}
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
icalc() { awk "BEGIN { printf \"%d\", $* }"; }

# Short droplet "plink" (rising sine), random pitch: drop out
drop() { N "$1" 0.025 sine "$(rnd 1600 2600)-$(rnd 3000 4800)" fade q 0.001 0.025 0.022; }
# Tiny bubble pop (rising sine): bubble out
bubble() { N "$1" 0.03 sine "$(rnd 500 900)-$(rnd 1400 2400)" fade q 0.002 0.03 0.025; }
# Bell tone with a soft overtone: bell freq out len
bell() {
    local f=$1 o=$2 l=$3 d
    d=$(calc "$l - 0.003")
    NC 2 "$o" "$l" sine "$f" sine "$(calc "$f * 2.0")" -- 1v0.8,2v0.22 fade l 0.003 "$l" "$d"
}
# Sprinkles n random tiny bells over [from, to) of base: sparkles base n from to vol
sparkles() {
    local b=$1 n=$2 a=$3 z=$4 v=$5 i
    for ((i = 0; i < n; i++)); do
        bell "$(rnd 2800 5200)" "$TMP/_sp.wav" 0.12
        place "$b" "$TMP/_sp.wav" "$(rnd "$a" "$z")" "$(rnd "$(calc "$v*0.4")" "$v")"
    done
}

# ---------------------------------------------------------------------------------------------
# Effects: fx_<recipe> out.wav seconds

fx_shower() {
    local o=$1 l=$2 i n
    bed "$TMP/a.wav" "$l" whitenoise sinc 500-9500 equalizer 4500 1.5q +3 tremolo "$(calc "4 / $l")" 12
    bed "$TMP/b.wav" "$l" pinknoise sinc 120-2500
    silence "$TMP/d.wav" "$l"
    n=$(icalc "$l * 22")
    for ((i = 0; i < n; i++)); do drop "$TMP/e.wav"; place "$TMP/d.wav" "$TMP/e.wav" "$(rnd 0 "$l")" "$(rnd 0.05 0.16)"; done
    wrap "$TMP/d.wav" "$TMP/d2.wav" "$l"
    mix "$o" -v 0.5 "$TMP/a.wav" -v 0.35 "$TMP/b.wav" "$TMP/d2.wav"
}

fx_suction() {
    local o=$1 l=$2
    N "$TMP/a.wav" "$l" sawtooth 180-320 lowpass 1400 fade q 0.05 "$l" 0.15
    N "$TMP/b.wav" "$l" sine 360-640 fade q 0.05 "$l" 0.15
    N "$TMP/c.wav" "$l" whitenoise sinc 900-6000 tremolo 23 30 fade q 0.12 "$l" 0.2
    mix "$o" -v 0.25 "$TMP/a.wav" -v 0.2 "$TMP/b.wav" -v 0.35 "$TMP/c.wav"
}

fx_click() {
    local o=$1 l=$2
    N "$TMP/a.wav" 0.006 whitenoise sinc 2000-8000 fade q 0 0.006 0.005
    N "$TMP/b.wav" 0.07 sine 1500-700 fade l 0.001 0.07 0.065
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.5
    place "$o" "$TMP/b.wav" 0.002 0.8
}

fx_bloop() {
    local o=$1 l=$2
    N "$TMP/a.wav" 0.09 sine 520-1350 fade q 0.004 0.09 0.06
    N "$TMP/b.wav" 0.06 sine 1040-2700 fade q 0.004 0.06 0.05
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.8
    place "$o" "$TMP/b.wav" 0 0.12
}

fx_tick() {
    local o=$1 l=$2
    N "$TMP/a.wav" 0.004 whitenoise sinc 1500-7000 fade q 0 0.004 0.003
    NC 2 "$TMP/b.wav" 0.06 triangle 1150 sine 2310 -- 1v0.7,2v0.3 fade l 0.001 0.06 0.058
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.5
    place "$o" "$TMP/b.wav" 0.001 0.8
}

fx_dryer() {
    local o=$1 l=$2
    bed "$TMP/a.wav" "$l" brownnoise sinc 80-3000 tremolo "$(calc "4 / $l")" 10
    bed "$TMP/b.wav" "$l" pinknoise sinc 300-7000 tremolo "$(calc "3 / $l")" 15
    # motor: whole cycles in the loop, so it needs no cross-fade
    tonebed 2 "$TMP/c.wav" "$l" sawtooth 130 sine 260 -- 1v0.6,2v0.4 lowpass 900
    mix "$o" -v 0.45 "$TMP/a.wav" -v 0.4 "$TMP/b.wav" -v 0.12 "$TMP/c.wav"
}

# Brush-like strokes: noise through a band, shaped into count strokes over the length.
strokes() {
    local o=$1 l=$2 count=$3 depth=$4 noise=$5; shift 5
    N "$TMP/_st.wav" "$(calc "$l + 0.5")" "$noise" "$@" tremolo "$(calc "$count / $l")" "$depth"
    S "$TMP/_st.wav" "$o" trim 0.5
}

fx_brush_soft() {
    local o=$1 l=$2
    strokes "$TMP/a.wav" "$l" 5 85 pinknoise sinc 1500-9000
    strokes "$TMP/b.wav" "$l" 5 70 whitenoise sinc 4000-10000
    mix "$TMP/c.wav" -v 0.6 "$TMP/a.wav" -v 0.2 "$TMP/b.wav"
    S "$TMP/c.wav" "$o" trim 0 "$l"
}

fx_brush_powder() {
    local o=$1 l=$2
    strokes "$TMP/a.wav" "$l" 7 90 pinknoise sinc 1000-8000
    strokes "$TMP/b.wav" "$l" 7 80 whitenoise sinc 3500-10000
    mix "$TMP/c.wav" -v 0.6 "$TMP/a.wav" -v 0.25 "$TMP/b.wav"
    S "$TMP/c.wav" "$o" trim 0 "$l"
}

fx_comb() {
    local o=$1 l=$2 t
    silence "$TMP/d.wav" "$l"
    for t in 0.08 1.05; do
        N "$TMP/a.wav" 0.55 whitenoise sinc 2500-10000 tremolo "$(rnd 55 70)" 100 fade q 0.12 0.55 0.25
        N "$TMP/b.wav" 0.6 pinknoise sinc 800-6000 fade q 0.15 0.6 0.3
        mix "$TMP/c.wav" -v 0.7 "$TMP/a.wav" -v 0.3 "$TMP/b.wav"
        place "$TMP/d.wav" "$TMP/c.wav" "$t"
    done
    wrap "$TMP/d.wav" "$o" "$l"
}

fx_cotton() {
    local o=$1 l=$2
    strokes "$TMP/a.wav" "$l" 2 95 brownnoise sinc 150-2500
    strokes "$TMP/b.wav" "$l" 2 95 pinknoise sinc 500-4000
    mix "$o" -v 0.6 "$TMP/a.wav" -v 0.4 "$TMP/b.wav"
}

fx_pluck() {
    local o=$1 l=$2
    N "$TMP/a.wav" 0.012 sine 4200 fade q 0 0.012 0.011
    N "$TMP/b.wav" 0.04 whitenoise sinc 4500-10000 fade q 0.005 0.04 0.03
    N "$TMP/c.wav" 0.08 sine 1100-1900 fade q 0.003 0.08 0.06
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.5
    place "$o" "$TMP/b.wav" 0.05 0.4
    place "$o" "$TMP/c.wav" 0.1 0.6
}

fx_curler() {
    local o=$1 l=$2
    tonebed 3 "$TMP/a.wav" "$l" sawtooth 120 square 240 sine 360 -- 1v0.5,2v0.2,3v0.3 lowpass 1400 tremolo "$(calc "8 / $l")" 15
    bed "$TMP/b.wav" "$l" whitenoise sinc 2500-9000
    mix "$o" -v 0.5 "$TMP/a.wav" -v 0.12 "$TMP/b.wav"
}

fx_oil() {
    local o=$1 l=$2
    bed "$TMP/a.wav" "$l" pinknoise sinc 400-2600 tremolo "$(calc "4 / $l")" 60
    # shimmer: high partials, each swelling a whole number of times a loop
    tonebed 4 "$TMP/b.wav" "$l" sine 1568 sine 2093 sine 2637 sine 3136 -- - tremolo "$(calc "6 / $l")" 50
    silence "$TMP/d.wav" "$l"
    seed 41
    sparkles "$TMP/d.wav" 14 0 "$l" 0.18
    wrap "$TMP/d.wav" "$TMP/d2.wav" "$l"
    mix "$o" -v 0.35 "$TMP/a.wav" -v 0.08 "$TMP/b.wav" "$TMP/d2.wav"
}

fx_straightener() {
    local o=$1 l=$2 i
    bed "$TMP/a.wav" "$l" whitenoise sinc 3000-10000 tremolo "$(calc "1 / $l")" 45
    tonebed 2 "$TMP/b.wav" "$l" sine 100 sine 200 -- 1v0.6,2v0.4
    silence "$TMP/d.wav" "$l"
    for ((i = 0; i < 45; i++)); do
        N "$TMP/e.wav" 0.004 whitenoise sinc "$(rnd 2000 5000)"-10000 fade q 0 0.004 0.003
        place "$TMP/d.wav" "$TMP/e.wav" "$(rnd 0 "$l")" "$(rnd 0.1 0.35)"
    done
    wrap "$TMP/d.wav" "$TMP/d2.wav" "$l"
    mix "$o" -v 0.3 "$TMP/a.wav" -v 0.1 "$TMP/b.wav" "$TMP/d2.wav"
}

fx_trimmer() {
    local o=$1 l=$2
    tonebed 2 "$TMP/a.wav" "$l" square 180 sawtooth 360 -- 1v0.6,2v0.4 sinc 150-4500 tremolo "$(calc "12 / $l")" 15
    bed "$TMP/b.wav" "$l" whitenoise sinc 3000-10000 tremolo "$(calc "6 / $l")" 50
    mix "$o" -v 0.4 "$TMP/a.wav" -v 0.15 "$TMP/b.wav"
}

fx_plop() {
    local o=$1 l=$2
    N "$TMP/a.wav" 0.11 sine 520-170 fade q 0.003 0.11 0.08
    N "$TMP/b.wav" 0.06 brownnoise sinc 200-2500 fade q 0.003 0.06 0.05
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.8
    place "$o" "$TMP/b.wav" 0.005 0.6
}

fx_lipstick() {
    local o=$1 l=$2
    strokes "$TMP/a.wav" "$l" 6 90 pinknoise sinc 400-2600 equalizer 1800 4q +6
    strokes "$TMP/b.wav" "$l" 6 90 brownnoise sinc 100-1200
    mix "$o" -v 0.55 "$TMP/a.wav" -v 0.35 "$TMP/b.wav"
}

fx_mask() {
    local o=$1 l=$2 i
    strokes "$TMP/a.wav" "$l" 4 90 brownnoise sinc 150-1800
    strokes "$TMP/b.wav" "$l" 4 85 pinknoise sinc 600-3000
    mix "$TMP/c.wav" -v 0.6 "$TMP/a.wav" -v 0.3 "$TMP/b.wav"
    S "$TMP/c.wav" "$o" trim 0 "$l"
    seed 7
    for ((i = 0; i < 6; i++)); do bubble "$TMP/e.wav"; place "$o" "$TMP/e.wav" "$(rnd 0.05 0.9)" "$(rnd 0.05 0.12)"; done
}

fx_chime() {
    local o=$1 l=$2 i f
    silence "$TMP/d.wav" "$l"
    i=0
    for f in 1046.5 1318.5 1568.0 2093.0; do
        bell "$f" "$TMP/e.wav" 0.7
        place "$TMP/d.wav" "$TMP/e.wav" "$(calc "$i * 0.065")" "$(calc "0.55 + $i * 0.1")"
        i=$((i + 1))
    done
    seed 11
    sparkles "$TMP/d.wav" 10 0.15 0.6 0.25
    N "$TMP/n.wav" 0.6 whitenoise sinc 6000-10500 fade q 0.05 0.6 0.5
    place "$TMP/d.wav" "$TMP/n.wav" 0.12 0.06
    S "$TMP/d.wav" "$o" reverb 35 50 60 trim 0 "$l"
}

fx_fanfare() {
    local o=$1 l=$2 i f
    silence "$TMP/d.wav" "$l"
    # brass: sawtooth triads through a low-pass, "ta-ta-ta-taaa"
    brass() {
        NC 3 "$1" "$2" sawtooth "$3" sawtooth "$4" sawtooth "$5" -- - lowpass 2400 fade q 0.02 "$2" "$(calc "$2 * 0.4")"
    }
    brass "$TMP/b1.wav" 0.13 %3 %7 %10            # C5 E5 G5
    brass "$TMP/b2.wav" 0.13 %3 %7 %10
    brass "$TMP/b3.wav" 0.14 %5 %8 %12            # D5 F5 A5
    brass "$TMP/b4.wav" 1.15 %3 %7 %10 ; brass "$TMP/b5.wav" 1.15 %-9 %-2 %15  # C5 E5 G5 + C4 G4 C6
    place "$TMP/d.wav" "$TMP/b1.wav" 0.00 0.35
    place "$TMP/d.wav" "$TMP/b2.wav" 0.15 0.35
    place "$TMP/d.wav" "$TMP/b3.wav" 0.30 0.38
    place "$TMP/d.wav" "$TMP/b4.wav" 0.46 0.42
    place "$TMP/d.wav" "$TMP/b5.wav" 0.46 0.25
    i=0
    for f in 1046.5 1318.5 1568.0 2093.0 2637.0; do
        bell "$f" "$TMP/e.wav" 0.8
        place "$TMP/d.wav" "$TMP/e.wav" "$(calc "0.46 + $i * 0.07")" "$(calc "0.3 + $i * 0.05")"
        i=$((i + 1))
    done
    seed 23
    sparkles "$TMP/d.wav" 18 0.5 1.3 0.22
    S "$TMP/d.wav" "$o" reverb 40 50 70 trim 0 "$l" fade q 0 "$l" 0.35
}

fx_pop() {
    local o=$1 l=$2 i
    N "$TMP/a.wav" 0.005 whitenoise sinc 1000-9000 fade q 0 0.005 0.004
    N "$TMP/b.wav" 0.06 sine 950-260 fade q 0.001 0.06 0.04
    N "$TMP/c.wav" 0.05 sine 700-1500 fade q 0.002 0.05 0.04
    silence "$o" "$l"
    place "$o" "$TMP/a.wav" 0 0.6
    place "$o" "$TMP/b.wav" 0.001 0.8
    place "$o" "$TMP/c.wav" 0.07 0.35
    seed 5
    for ((i = 0; i < 3; i++)); do bubble "$TMP/e.wav"; place "$o" "$TMP/e.wav" "$(rnd 0.1 0.19)" 0.15; done
}

fx_razor() {
    local o=$1 l=$2
    N "$TMP/a.wav" "$l" whitenoise sinc 2000-10000 tremolo 45 60 fade q 0.06 "$l" 0.3
    NC 2 "$TMP/b.wav" "$l" sawtooth 150 square 300 -- 1v0.6,2v0.4 lowpass 2500 fade q 0.06 "$l" 0.3
    mix "$o" -v 0.45 "$TMP/a.wav" -v 0.2 "$TMP/b.wav"
}

fx_scissors() {
    local o=$1 l=$2 t
    silence "$TMP/d.wav" "$l"
    seed 3
    for t in 0.05 0.45 0.85 1.25; do
        # a snip: the blades' two metal clicks, the second a shade lower, each with a ring
        N "$TMP/n1.wav" 0.025 whitenoise sinc 2500-10000 fade q 0 0.025 0.022
        bell "$(rnd 3300 3700)" "$TMP/r1.wav" 0.07
        N "$TMP/n2.wav" 0.03 whitenoise sinc 2000-9000 fade q 0 0.03 0.027
        bell "$(rnd 2700 3000)" "$TMP/r2.wav" 0.09
        place "$TMP/d.wav" "$TMP/n1.wav" "$t" 0.5
        place "$TMP/d.wav" "$TMP/r1.wav" "$t" 0.25
        place "$TMP/d.wav" "$TMP/n2.wav" "$(calc "$t + 0.075")" 0.6
        place "$TMP/d.wav" "$TMP/r2.wav" "$(calc "$t + 0.075")" 0.3
    done
    wrap "$TMP/d.wav" "$o" "$l"
}

fx_shampoo() {
    local o=$1 l=$2 i
    bed "$TMP/a.wav" "$l" brownnoise sinc 200-2500 tremolo "$(calc "4 / $l")" 85
    bed "$TMP/b.wav" "$l" pinknoise sinc 700-4000 tremolo "$(calc "4 / $l")" 85
    silence "$TMP/d.wav" "$l"
    for ((i = 0; i < 26; i++)); do bubble "$TMP/e.wav"; place "$TMP/d.wav" "$TMP/e.wav" "$(rnd 0 "$l")" "$(rnd 0.04 0.12)"; done
    wrap "$TMP/d.wav" "$TMP/d2.wav" "$l"
    mix "$o" -v 0.5 "$TMP/a.wav" -v 0.3 "$TMP/b.wav" "$TMP/d2.wav"
}

fx_soap() {
    local o=$1 l=$2 i
    strokes "$TMP/a.wav" "$l" 4 90 pinknoise sinc 500-4000 equalizer 2500 3q +4
    strokes "$TMP/b.wav" "$l" 4 90 brownnoise sinc 150-1500
    mix "$o" -v 0.5 "$TMP/a.wav" -v 0.35 "$TMP/b.wav"
    for ((i = 0; i < 8; i++)); do bubble "$TMP/e.wav"; place "$o" "$TMP/e.wav" "$(rnd 0.05 1.15)" "$(rnd 0.05 0.12)"; done
}

fx_spray() {
    local o=$1 l=$2
    bed "$TMP/a.wav" "$l" whitenoise sinc 2500-10500 equalizer 7000 1q +4 tremolo "$(calc "2 / $l")" 8
    bed "$TMP/b.wav" "$l" pinknoise sinc 1200-6000
    mix "$o" -v 0.45 "$TMP/a.wav" -v 0.2 "$TMP/b.wav"
}

fx_steam() {
    local o=$1 l=$2 i
    N "$TMP/a.wav" "$l" whitenoise sinc 1500-10000 fade q 0.35 "$l" 0.45
    N "$TMP/b.wav" "$l" brownnoise lowpass 300 fade q 0.2 "$l" 0.4
    mix "$o" -v 0.4 "$TMP/a.wav" -v 0.45 "$TMP/b.wav"
    seed 17
    for ((i = 0; i < 5; i++)); do
        N "$TMP/e.wav" 0.05 sine "$(rnd 180 260)-$(rnd 320 480)" fade q 0.005 0.05 0.035
        place "$o" "$TMP/e.wav" "$(rnd 0.2 1.4)" 0.2
    done
}

fx_towel() {
    local o=$1 l=$2
    bed "$TMP/a.wav" "$l" pinknoise sinc 300-5000 tremolo "$(calc "4 / $l")" 95
    bed "$TMP/b.wav" "$l" brownnoise sinc 120-1500 tremolo "$(calc "4 / $l")" 95
    mix "$o" -v 0.55 "$TMP/a.wav" -v 0.4 "$TMP/b.wav"
}

# ---------------------------------------------------------------------------------------------
# Music: a short song written as bars; rendered with one extra bar of tail that is folded back
# onto the start, so that the loop joins without a seam.

# note name -> sox "%semitones from A4"
semi() {
    local n=$1 base oct acc=0 letter
    letter=${n:0:1}
    case $letter in C) base=-9 ;; D) base=-7 ;; E) base=-5 ;; F) base=-4 ;; G) base=-2 ;; A) base=0 ;; B) base=2 ;; esac
    n=${n:1}
    case ${n:0:1} in '#') acc=1; n=${n:1} ;; b) acc=-1; n=${n:1} ;; esac
    oct=$n
    echo "%$((base + acc + (oct - 4) * 12))"
}

# Music voices: each writes one note of length len (the tone decays within it).
# music box: a sine with a faint octave, ringing down
tone_musicbox() {
    local o=$1 l=$2 s=$3
    NC 2 "$o" "$l" sine "$s" sine "$(semi_up "$s" 12)" -- 1v0.75,2v0.12 fade l 0.004 "$l" "$(calc "$l - 0.004")"
}
# marimba-like: a sine with some triangle body, ringing down
tone_bell() {
    local o=$1 l=$2 s=$3
    NC 2 "$o" "$l" sine "$s" triangle "$s" -- 1v0.65,2v0.3 fade l 0.004 "$l" "$(calc "$l - 0.004")"
}
semi_up() { echo "%$(( ${1#%} + $2 ))"; }

# Renders a song: song out bpm melody_voice "chords" "melody" "bass"
#   chords:  one chord a bar, notes joined by "-" (e.g. "C4-E4-G4 A3-C4-E4 ...")
#   melody:  note:eighths items (note "R" rests), 8 eighths a bar
#   bass:    note:eighths items
song() {
    local o=$1 bpm=$2 voice=$3 chords=$4 melody=$5 bass=$6
    local R=$MSR beat eighth bars L tail t i n d item chord
    beat=$(calc "60 / $bpm"); eighth=$(calc "$beat / 2")
    read -r -a chord_list <<<"$chords"
    bars=${#chord_list[@]}
    L=$(calc "$bars * 4 * $beat"); tail=$(calc "4 * $beat")
    silence "$TMP/m_pad.wav" "$(calc "$L + $tail")"
    cp "$TMP/m_pad.wav" "$TMP/m_mel.wav"; cp "$TMP/m_pad.wav" "$TMP/m_bass.wav"; cp "$TMP/m_pad.wav" "$TMP/m_drum.wav"

    # pads: a soft triangle chord a bar, swelling in and out
    for ((i = 0; i < bars; i++)); do
        IFS=- read -r -a n <<<"${chord_list[$i]}"
        local tones=() k
        for k in "${n[@]}"; do tones+=(triangle "$(semi "$k")"); done
        d=$(calc "4 * $beat")
        NC "${#n[@]}" "$TMP/m_c.wav" "$d" "${tones[@]}" -- - lowpass 1800 fade q 0.08 "$d" 0.35
        place "$TMP/m_pad.wav" "$TMP/m_c.wav" "$(calc "$i * 4 * $beat")"
    done

    # melody
    t=0
    for item in $melody; do
        n=${item%%:*}; d=${item##*:}
        local len; len=$(calc "$d * $eighth")
        if [[ $n != R ]]; then
            "tone_$voice" "$TMP/m_n.wav" "$(calc "$len + 0.35")" "$(semi "$n")"
            place "$TMP/m_mel.wav" "$TMP/m_n.wav" "$(calc "$t * $eighth")"
        fi
        t=$(calc "$t + $d")
    done

    # bass: round plucked notes
    t=0
    for item in $bass; do
        n=${item%%:*}; d=${item##*:}
        local len; len=$(calc "$d * $eighth")
        NC 2 "$TMP/m_b.wav" "$len" sine "$(semi "$n")" triangle "$(semi "$n")" -- 1v0.7,2v0.3 fade q 0.005 "$len" "$(calc "$len * 0.6")"
        place "$TMP/m_bass.wav" "$TMP/m_b.wav" "$(calc "$t * $eighth")"
        t=$(calc "$t + $d")
    done

    # drums: soft kick on 1 and 3, a light clap on 2 and 4, closed hats on the off-beats
    N "$TMP/m_k.wav" 0.16 sine 130-45 fade q 0.002 0.16 0.12
    N "$TMP/m_s.wav" 0.12 whitenoise sinc 1200-6000 fade q 0.002 0.12 0.1
    N "$TMP/m_h.wav" 0.04 whitenoise sinc 7000-16000 fade q 0.001 0.04 0.035
    for ((i = 0; i < bars * 4; i++)); do
        local at; at=$(calc "$i * $beat")
        if ((i % 2 == 0)); then place "$TMP/m_drum.wav" "$TMP/m_k.wav" "$at" 0.6; else place "$TMP/m_drum.wav" "$TMP/m_s.wav" "$at" 0.12; fi
        place "$TMP/m_drum.wav" "$TMP/m_h.wav" "$(calc "$at + $eighth")" 0.07
    done

    mix "$TMP/m_all.wav" -v 0.16 "$TMP/m_pad.wav" -v 0.55 "$TMP/m_mel.wav" -v 0.45 "$TMP/m_bass.wav" -v 0.6 "$TMP/m_drum.wav"
    S "$TMP/m_all.wav" "$TMP/m_rev.wav" reverb 30 50 70 trim 0 "$(calc "$L + $tail")"
    wrap "$TMP/m_rev.wav" "$o" "$L"
}

fx_music_main() {
    song "$1" 120 musicbox \
        "C4-E4-G4 A3-C4-E4 F3-A3-C4 G3-B3-D4 C4-E4-G4 A3-C4-E4 F3-A3-C4 G3-B3-D4" \
        "G5:1 C6:1 E6:1 G6:1 E6:2 C6:2  A5:1 C6:1 E6:1 A6:1 G6:2 E6:2  F6:1 E6:1 D6:1 C6:1 A5:2 C6:2  D6:2 B5:1 D6:1 G6:4
         E6:1 G6:1 C7:2 B6:1 A6:1 G6:2  A6:1 G6:1 E6:2 C6:1 D6:1 E6:2  F6:1 A6:1 G6:1 F6:1 E6:2 D6:2  B5:2 D6:2 G6:2 F6:1 D6:1" \
        "C3:2 G3:2 C3:2 G2:2  A2:2 E3:2 A2:2 E3:2  F2:2 C3:2 F2:2 C3:2  G2:2 D3:2 G2:2 B2:2
         C3:2 G3:2 C3:2 G2:2  A2:2 E3:2 A2:2 E3:2  F2:2 C3:2 F2:2 A2:2  G2:2 D3:2 G2:2 D3:2"
}

fx_music_level() {
    song "$1" 126 bell \
        "F3-A3-C4 D3-F3-A3 Bb3-D4-F4 C4-E4-G4 F3-A3-C4 D3-F3-A3 Bb3-D4-F4 C4-E4-G4" \
        "C5:1 F5:1 A5:2 G5:1 F5:1 A5:2  D5:1 F5:1 A5:2 F5:2 R:2  Bb5:1 A5:1 G5:1 F5:1 D5:2 F5:2  G5:2 E5:1 G5:1 C6:2 R:2
         A5:1 C6:1 A5:1 F5:1 G5:2 A5:2  F5:1 D5:1 F5:1 A5:1 D6:2 C6:2  Bb5:1 D6:1 C6:1 Bb5:1 A5:2 G5:2  E5:2 G5:2 C6:2 G5:1 E5:1" \
        "F2:2 C3:2 F2:2 C3:2  D2:2 A2:2 D2:2 A2:2  Bb2:2 F2:2 Bb2:2 D3:2  C3:2 G2:2 C3:2 E3:2
         F2:2 C3:2 F2:2 A2:2  D2:2 A2:2 D3:2 A2:2  Bb2:2 F3:2 Bb2:2 F2:2  C3:2 G2:2 E2:2 G2:2"
}

# ---------------------------------------------------------------------------------------------
# Voice lines

make_voice() {
    local name=$1 max=$2 text=$3 w=$TMP/v.wav dur factor
    [[ $max == - ]] && max=3.0
    espeak-ng -v "$VOICE" -p "$VOICE_PITCH" -s "$VOICE_SPEED" -a 160 -g 1 -w "$TMP/v_raw.wav" "$text"
    # tidy the synthetic voice: no rumble, a little presence, trimmed, normalised
    S "$TMP/v_raw.wav" -r "$SR" "${F[@]}" "$TMP/v_t.wav" highpass 120 equalizer 3200 1.2q +3 \
        silence 1 0.01 -48d reverse silence 1 0.01 -48d reverse
    dur=$(soxi -D "$TMP/v_t.wav")
    if awk -v d="$dur" -v m="$max" 'BEGIN { exit !(d + 0.1 > m) }'; then
        factor=$(awk -v d="$dur" -v m="$max" 'BEGIN { printf "%.3f", (d + 0.1) / (m - 0.02) }')
        S "$TMP/v_t.wav" "$TMP/v_f.wav" tempo -s "$factor"
        mv "$TMP/v_f.wav" "$TMP/v_t.wav"
    fi
    dur=$(soxi -D "$TMP/v_t.wav")
    S "$TMP/v_t.wav" "${I16[@]}" "$w" norm -1 fade q 0.005 "$dur" 0.03 pad 0.02 0.08
    encode "$w" "$OUT/$name" "$SR" 6
}

# ---------------------------------------------------------------------------------------------

encode() {
    local in=$1 out=$2 rate=$3 q=$4
    lame --quiet --noreplaygain -m m -q 2 -V "$q" --resample "$(calc "$rate / 1000")" "$in" "$out"
}

make_effect() {
    local name=$1 recipe=$2 len=$3 mode=$4 rate=$SR q=6 peak=-3 w=$TMP/fx.wav
    case $recipe in
        music_*) rate=$MSR; q=5; peak=-2; local RMS_MAX=0.14 ;;
        bloop) peak=-9 ;;   # pure tones sound louder than clicks of the same peak
    esac
    rm -f "$TMP"/*.wav
    seed "$(printf '%s' "$name" | cksum | cut -d' ' -f1)"
    R=$rate "fx_$recipe" "$TMP/raw.wav" "$len"
    # exact length; once-sounds get short fades so that no end clicks
    local fade=()
    [[ $mode == once ]] && fade=(fade q 0.003 "$len" 0.02)
    S "$TMP/raw.wav" "$TMP/peak.wav" pad 0 1 trim 0 "$len" norm "$peak" "${fade[@]}"
    # steady sounds: no louder than the voices (RMS at most $RMS_MAX)
    local rms gain
    rms=$(sox "$TMP/peak.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
    gain=$(awk -v r="$rms" -v m="$RMS_MAX" 'BEGIN { printf "%.4f", (r > m) ? m / r : 1 }')
    S "$TMP/peak.wav" "${I16[@]}" "$w" vol "$gain"
    encode "$w" "$OUT/$name" "$rate" "$q"
}

wanted() {
    [[ ${#ONLY[@]} -eq 0 ]] && return 0
    local n
    for n in "${ONLY[@]}"; do [[ $n == "$1" ]] && return 0; done
    return 1
}

ONLY=("$@")
mkdir -p "$OUT"

while IFS=$'\t' read -r name max text; do
    [[ -z $name || $name == \#* ]] && continue
    wanted "$name" || continue
    echo "voice  $name"
    make_voice "$name" "$max" "$text"
done <"$HERE/voice_lines.tsv"

while IFS=$'\t' read -r name recipe len mode _; do
    [[ -z $name || $name == \#* ]] && continue
    wanted "$name" || continue
    echo "effect $name"
    make_effect "$name" "$recipe" "$len" "$mode"
done <"$HERE/effects.tsv"

# Check: every file decodes, and every sound row of the asset manifest has a file.
status=0
while IFS=$'\t' read -r name _; do
    [[ -z $name || $name == \#* ]] && continue
    wanted "$name" || continue
    f=$OUT/$name
    if command -v mpg123 >/dev/null; then
        mpg123 -q -t "$f" 2>/dev/null || { echo "does not decode: $name" >&2; status=1; }
    else
        sox "$f" -n stat 2>/dev/null || { echo "does not decode: $name" >&2; status=1; }
    fi
done < <(cat "$HERE/voice_lines.tsv" "$HERE/effects.tsv")

TABLE=$REPO/assets/manifest.tsv
if [[ -f $TABLE && ${#ONLY[@]} -eq 0 ]]; then
    while IFS=$'\t' read -r name kind _; do
        case $kind in sound | voice | music) ;; *) continue ;; esac
        [[ -f $OUT/$name ]] || { echo "missing from the tables: $name" >&2; status=1; }
    done <"$TABLE"
fi
echo "total: $(du -cb "$OUT"/*.mp3 | tail -1 | cut -f1) bytes in $(ls "$OUT"/*.mp3 | wc -l) files"
exit $status
