#!/usr/bin/env bash
# The web page's figures, in one run: its download (every file gzip-compressed, as a web server
# sends it), the time from navigation to the loader's first frame, and a level frame in the page
# against the same frame in the headless desktop build. The browser test plays two levels at
# 390 x 844 CSS pixels and a pixel ratio of 3 with a fixed frame time; the desktop build then plays
# the same levels headless at the same 1170 x 2532 pixels. Frames are timed from the start of the
# update to the end of presenting (median microseconds).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/web" --test >/dev/null
"$root/scripts/play" --help >/dev/null
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$root/build/fragmora" --headless --size 1170x2532 --autoplay --levels 2 --seed 7 --fixed-dt 0.0166667 \
    --data-dir "$data" --frame-times "$data/desktop.txt" 2>/dev/null
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
out="$root/build-web/browser-test"
gzip_bytes=0
for file in "$root/build-web/site"/*; do
    gzip_bytes=$((gzip_bytes + $(gzip -9c "$file" | wc -c)))
done
web="$(median "$out/frame-times.txt")"
desktop="$(median "$data/desktop.txt")"
echo "download: $gzip_bytes bytes gzip-compressed"
figure() { node -e 'console.log(require(process.argv[1]).figures[process.argv[2]])' "$out/result.json" "$1"; }
before="$(figure firstVisitBytesSent)"
echo "sent before the first frame: $before bytes, $(awk -v a="$before" -v b="$gzip_bytes" 'BEGIN { printf "%.2f", a / b }') x the gzip-compressed site;" \
    "with the offline copy made: $(figure firstVisitBytesWithOfflineCopy) bytes"
echo "first loader frame: $(node -e 'console.log(require(process.argv[1]).figures.firstLoaderFrameMs)' "$out/result.json") ms after navigation"
echo "median frame: page $web us ($(wc -l <"$out/frame-times.txt") frames)," \
    "headless desktop $desktop us ($(wc -l <"$data/desktop.txt") frames), ratio" \
    "$(awk -v a="$web" -v b="$desktop" 'BEGIN { printf "%.2f", a / b }')"
