#!/usr/bin/env bash
# The page as a mid-range phone runs it (bench/web_phone.mjs): the frames of a drag on level 3 with
# the CPU slowed 4 times, in RUNS runs (min, median and max of the 95th percentile; goal <= 16.7 ms,
# no long task over 50 ms); the first frame from a cold profile against a WebGL 2 page that clears
# once (goal: <= 1.3 x); and the page's memory after 1 and after LEVELS levels (goal <= 150 MB, the
# later no more than 1.1 times the first).
#   bench/web_phone.sh [RUNS] [LEVELS]     (defaults: 3 runs, 24 levels; the page as scripts/web built it)
set -euo pipefail
runs="${1:-3}"
levels="${2:-24}"
source "$(dirname "${BASH_SOURCE[0]}")/web_bench.sh"
for ((run = 1; run <= runs; run++)); do
    node "$npm/web_phone.mjs" --site "$site" --mode drag --probes "$root/bench/probes" | tee -a "$figures"
done
field() { awk -v key="$1" '{ for (i = 1; i < NF; i++) if ($i == key) print $(i + 1) }' "$figures" | sort -g; }
field p95_ms | awk -v runs="$runs" '{ v[NR] = $1 } END {
    printf "drag on level 3 at 4 x CPU throttling, %d runs: 95th percentile frame min %.1f median %.1f max %.1f ms\n",
        runs, v[1], v[int((NR + 1) / 2)], v[NR] }'
field floor_p95_ms | awk '{ v[NR] = $1 } END { printf "the floor page (one full-screen quad a frame), same throttling: 95th percentile median %.1f ms\n", v[int((NR + 1) / 2)] }'
field longest_task_ms | awk '{ v[NR] = $1 } END { printf "longest task during the drag: median %d ms, max %d ms\n", v[int((NR + 1) / 2)], v[NR] }'
node "$npm/web_phone.mjs" --site "$site" --mode start --runs 5 --probes "$root/bench/probes"
node "$npm/web_phone.mjs" --site "$site" --mode memory --levels "$levels"
