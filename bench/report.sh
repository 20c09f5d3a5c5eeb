#!/usr/bin/env bash
# Every performance goal of the game against its floor, in one run: the level frame against a bare
# frame, the headless starts against an EGL-only program, the picture decode against tjbench, and
# the window under Xvfb beside a peer game (bench/window.sh). Read the ratios: the machine may be
# shared and its absolute times drift.
#   bench/report.sh [BUILD_DIR]      (default: build/, as scripts/test leaves it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/fragmora_bench"
[[ -x "$bench" ]] || { echo "build the benchmarks first (scripts/test builds them into $build)" >&2; exit 1; }

counters() {
    "$bench" --benchmark_filter="$1" --benchmark_format=json 2>/dev/null |
        awk -v keys="$2" 'BEGIN { n = split(keys, k, " ") }
            { for (i = 1; i <= n; i++) if ($1 == "\"" k[i] "\":") { v = $2; sub(",", "", v); printf "%s %.3f  ", k[i], v } }
            END { print "" }'
}

echo "== level frame 1080 x 1920 against clear + one full-screen quad (goal: ratio <= 1.5)"
counters '^BM_LevelFrameVsBareFrame1080' "level_ms bare_ms ratio_min ratio ratio_max idle_ms idle_ratio plain_layers_ratio kept_layers"
echo "== headless start to the main scene's first frame, --scene 2 --frames 1 (goal: ratio <= 2.5)"
counters '^BM_StartMainSceneFirstFrameVsEglFloor' "game_ms egl_floor_ms ratio_min ratio ratio_max"
echo "== headless start through the loader to the main scene's first frame (goal: ratio <= 2.5)"
counters '^BM_StartThroughLoaderVsEglFloor' "game_ms egl_floor_ms ratio_min ratio ratio_max"
echo "== fragmora-pzc pack / extract of 64 MiB against openssl enc -aes-256-cbc, in turn (goals: ratio <= 1.1,"
echo "   pzc_peak_mib <= 32)"
for what in Pack Extract; do
    printf '%-8s ' "$what"
    counters "^BM_Tool${what}VsOpenssl" "pzc_ms openssl_ms ratio_min ratio ratio_max pzc_peak_mib openssl_peak_mib"
done
echo "== the packing search's worst case, all 40 attempts: in order against 4 side by side (goal: threads4 <= 4 s,"
echo "   the same heap)"
counters '^BM_PackingWorstCaseInOrderVsFourThreads' "inorder_min_s inorder_median_s inorder_max_s threads4_min_s threads4_median_s threads4_max_s speedup"
echo "== picture decode against tjbench (goal: ratio <= 1.05)"
"$root/bench/picture_decode.sh" "$build" 3 | tail -1
echo "== peak memory decoding a 48-megapixel photo against a 12-megapixel one (goal: ratio <= 1.5)"
"$root/bench/photo_memory.sh" "$build" | tail -1
echo "== a 12-megapixel photo to the first frame of its puzzle, headless (goal: <= 2000 ms)"
"$root/bench/photo_puzzle.sh" "$build" 1 | tail -1 || true
echo "== the window under Xvfb beside Tetzle and the floor program (goals: window_ms g/peer <= 0.35,"
echo "   rss_mib g/floor <= 1.25, idle_cores <= 0.1, hidden_cores 0)"
"$root/bench/window.sh" "$build" 3
echo "== the page at rest: headless Chromium's renderer and GPU on an untouched level, 390 x 844 x 3, 20 s"
echo "   (goal: <= 0.1 core)"
if [[ -f "$root/build-web/site/index.html" && -d "$root/build-web/npm/node_modules/puppeteer-core" ]]; then
    "$root/bench/web_idle.sh" 3 20 | tail -1
    echo "== the page on a phone: a drag at 4 x CPU throttling (goal: 95th percentile <= 16.7 ms, no task over"
    echo "   50 ms), the first frame cold against a WebGL 2 page that clears once (goal: <= 1.3 x), memory"
    echo "   after 1 and 24 levels (goal: <= 150 MB, ratio <= 1.1)"
    "$root/bench/web_phone.sh" 3 24 | grep -v '^drag_frames'
else
    echo "   skipped: build and test the page first (scripts/web --test)"
fi
