#!/usr/bin/env bash
# The page at rest: CPU of headless Chromium's renderer and GPU processes on an untouched level at
# 390 x 844 CSS pixels, pixel ratio 3, over 20 s (bench/web_idle.mjs), in RUNS runs; min, median and
# max, and the frames the page presented meanwhile (goal: <= 0.1 core).
#   bench/web_idle.sh [RUNS] [SECONDS]     (defaults: 3 runs of 20 s; the page as scripts/web built it)
set -euo pipefail
runs="${1:-3}"
seconds="${2:-20}"
source "$(dirname "${BASH_SOURCE[0]}")/web_bench.sh"
for ((run = 1; run <= runs; run++)); do
    node "$npm/web_idle.mjs" --site "$site" --seconds "$seconds" | tee -a "$figures"
done
sort -g -k2 "$figures" | awk '{ c[NR] = $2; p[NR] = $4 } END {
    printf "idle page (renderer + GPU), %d runs of '"$seconds"' s: min %.3f median %.3f max %.3f cores; presented frames median %d\n",
        NR, c[1], c[int((NR + 1) / 2)], c[NR], p[int((NR + 1) / 2)] }'
