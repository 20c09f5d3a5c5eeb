#!/bin/bash
# Compares the level picture decode (read through the level picture cache, decoded to bottom-up
# RGBA) with libjpeg-turbo's own tjbench on the same 1024 x 1024 picture, in turn, and prints the
# median of the pairwise ratios.
#   bench/picture_decode.sh [BUILD_DIR] [ROUNDS]      (defaults: build/, 5 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-5}"
picture="$root/assets/levels/level_01.jpg"
command -v tjbench >/dev/null || { echo "tjbench needs the package libjpeg-turbo-progs" >&2; exit 1; }
ratios=()
for ((round = 1; round <= rounds; round++)); do
    fps="$(tjbench "$picture" -rgbx -bottomup -nowrite -benchtime 1 -warmup 0.5 | awk '/Decompress/ && /Frame rate/ { print $(NF - 1) }')"
    ours="$("$build/bench/fragmora_bench" --benchmark_filter='^BM_PictureDecode420$' --benchmark_min_time=1 \
        --benchmark_format=csv 2>/dev/null | awk -F, '/BM_PictureDecode420/ { print $3 }')"
    # tjbench gives frames per second, the benchmark milliseconds of wall time per decode.
    floor_ms="$(awk -v f="$fps" 'BEGIN { printf "%.3f", 1000 / f }')"
    ratio="$(awk -v o="$ours" -v f="$floor_ms" 'BEGIN { printf "%.3f", o / f }')"
    echo "round $round: fragmora $ours ms, tjbench $floor_ms ms, ratio $ratio"
    ratios+=("$ratio")
done
printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print "median ratio fragmora / tjbench: " v[int((NR + 1) / 2)] }'
