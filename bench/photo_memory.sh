#!/bin/bash
# The peak memory of decoding a player's photo: 12, 24, 48 and 108-megapixel JPEGs made here (never
# kept in the repository), each decoded in a process of its own (bench/probes/PhotoProbe.cpp), and
# the ratio of the 48-megapixel peak to the 12-megapixel one.
#   bench/photo_memory.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
probe="$build/bench/photo_probe"
[[ -x "$probe" ]] || { echo "build the benchmarks first (scripts/test builds them into $build)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
declare -A peak
for size in 12:4000x3000 24:6000x4000 48:8000x6000 108:12000x9000; do
    mp="${size%%:*}" dims="${size#*:}"
    "$probe" make "$work/$mp.jpg" "${dims%x*}" "${dims#*x}" >/dev/null
    line="$("$probe" decode "$work/$mp.jpg")"
    bytes="$(stat -c %s "$work/$mp.jpg")"
    echo "$mp MP ($bytes bytes): $line"
    peak[$mp]="$(awk '{ for (i = 1; i < NF; i++) if ($i == "peak_kib") print $(i + 1) }' <<<"$line")"
    rm -f "$work/$mp.jpg"
done
awk -v a="${peak[48]}" -v b="${peak[12]}" 'BEGIN { printf "peak memory 48 MP / 12 MP: %.2f (goal <= 1.5)\n", a / b }'
