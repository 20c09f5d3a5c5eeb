#!/usr/bin/env bash
# The game in a window under Xvfb, seen from outside by bench/window_probe, side by side with a peer
# puzzle game (Tetzle, run as a black box): exec to first window, resident memory 5 s after start,
# CPU while nobody touches the window, while it is hidden and once it is shown again. Then the
# resident memory of a headless autoplay run over six levels.
#   bench/window.sh [BUILD_DIR] [RUNS]      (defaults: build/, 3 runs of each program)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
probe="$build/bench/window_probe"
floor="$build/bench/window_floor"
game="$build/fragmora"
peer=/usr/games/tetzle
[[ -x "$probe" && -x "$game" && -x "$floor" ]] || { echo "build the game and bench/ first ($build)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)" >&2; exit 1; }
if [[ ! -x "$peer" ]]; then
    echo "Installing the peer game (package tetzle)" >&2
    sudo=()
    [[ "$(id -u)" != 0 ]] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y tetzle >/dev/null
fi

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

for ((run = 1; run <= runs; run++)); do
    rm -rf "$work/data" "$work/home"
    mkdir -p "$work/home"
    "$probe" -- "$game" --data-dir "$work/data" | sed 's/^/game /' >>"$work/figures"
    "$probe" -- env HOME="$work/home" "$peer" | sed 's/^/peer /' >>"$work/figures"
    "$probe" -- "$floor" | sed 's/^/floor /' >>"$work/figures"
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
figure() { awk -v who="$1" -v what="$2" '$1 == who && $2 == what { print $3 }' "$work/figures" | median; }

# Each figure's minimum, median and maximum over the runs.
spread() { awk -v who="$1" -v what="$2" '$1 == who && $2 == what { print $3 }' "$work/figures" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) printf "%s/%s/%s", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'; }
ratio() { awk -v g="$1" -v p="$2" 'BEGIN { if (p > 0) printf "%.2f", g / p; else print "-" }'; }

# The floor is bench/window_floor (probes/WindowFloor.cpp): a bare SDL window, GLES 3 on EGL, one
# 1024 x 1024 texture drawn sixty times a second.
printf '%-14s %22s %22s %22s %7s %7s\n' "runs: $runs" "game min/median/max" peer floor "g/peer" "g/floor"
for what in window_ms rss_mib idle_cores hidden_cores shown_cores; do
    g="$(figure game "$what")"
    p="$(figure peer "$what")"
    f="$(figure floor "$what")"
    printf '%-14s %22s %22s %22s %7s %7s\n' "$what" "$(spread game "$what")" "$(spread peer "$what")" \
        "$(spread floor "$what")" "$(ratio "$g" "$p")" "$(ratio "$g" "$f")"
done
echo "game still running at the end: $(figure game alive) (1 = yes)"

# Headless autoplay: resident memory sampled every quarter second; the peak and the last sample.
rm -rf "$work/data"
"$game" --headless --autoplay --levels 6 --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
peak=0
last=0
while kill -0 "$pid" 2>/dev/null; do
    kib="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
    if [[ -n "$kib" ]]; then
        last="$kib"
        ((kib > peak)) && peak="$kib"
    fi
    sleep 0.25
done
wait "$pid" || echo "the autoplay run failed" >&2
echo "headless autoplay over 6 levels: peak $((peak / 1024)) MiB, last sample $((last / 1024)) MiB"
