#!/bin/bash
# Compares the level picture decode with libjpeg-turbo's own tjbench on the same 1024 x 1024 picture,
# side by side (tjbench: in-process decompression only, bottom-up RGBA like ours).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
picture="$root/assets/levels/level_01.jpg"
command -v tjbench >/dev/null || { echo "tjbench needs the package libjpeg-turbo-progs" >&2; exit 1; }
echo "== tjbench (4:2:0, $picture)"
tjbench "$picture" -rgbx -bottomup -benchtime 3 -warmup 1 | grep -E "Decomp|Dest" || true
echo "== fragmora"
"$build/bench/fragmora_bench" --benchmark_filter='BM_PictureDecode|BM_DecodeJpeg' --benchmark_min_time=2
