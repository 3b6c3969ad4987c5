#!/usr/bin/env bash
# Makes Debian's source packages reachable for apt-get source: adds a deb-src entry for each
# archive the machine already installs from, only when apt has none, then refreshes the lists.
set -euo pipefail
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

has_deb_src() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -Eq '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "$f" && return 0
    done
    return 1
}

has_deb_src && exit 0
target=/etc/apt/sources.list.d/velvetmirror-deb-src.sources
entries=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # The same stanzas with their type changed; disabled stanzas stay out.
    entries+=$(awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ && !/(^|\n)Enabled: *no/ {
        gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f")
    entries+=$'\n'
done
lines=""
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    lines+=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f")
    lines+=$'\n'
done
if [ -n "${entries//[[:space:]]/}" ]; then
    echo "web: adding deb-src entries to $target" >&2
    printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$target" >/dev/null
elif [ -n "${lines//[[:space:]]/}" ]; then
    target=/etc/apt/sources.list.d/velvetmirror-deb-src.list
    echo "web: adding deb-src lines to $target" >&2
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee "$target" >/dev/null
else
    echo "web: apt has no deb entry to mirror as deb-src" >&2
    exit 1
fi
"${sudo_cmd[@]}" apt-get update -q >&2
