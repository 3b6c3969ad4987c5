#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing; with --web also
# those of the browser build and its test.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev libspng-dev zlib1g-dev
    libpixman-1-dev
    libpugixml-dev nlohmann-json3-dev
    libfreetype-dev libharfbuzz-dev
    libcairo2-dev libpango1.0-dev
    libsdl2-dev libsdl2-mixer-dev
    xvfb xdotool imagemagick openbox
    fonts-dejavu-core fonts-liberation2 fonts-comfortaa fonts-noto-core fonts-wqy-microhei
)

# The browser build and its test (scripts/web.sh, the browser test in scripts/test.sh).
if [ "${1:-}" = "--web" ]; then
    # googletest: its sources, for the rasteriser's tests built for wasm.
    packages+=(emscripten dpkg-dev chromium nodejs python3 googletest)
    # A node from elsewhere may bring its own npm, which Debian's package would fight.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
