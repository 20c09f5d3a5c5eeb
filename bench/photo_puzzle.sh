#!/bin/bash
# Photo chosen to the first frame of its puzzle on the desktop: a 12-megapixel JPEG made here (never
# kept), handed to the game headless with --picture, and the time from the game receiving the photo
# ("Photo received", after its decode) to the puzzle's level starting ("ReportLevelStarted"), plus
# the decode itself as bench/photo_memory.sh's probe measures it. Each line of the game's log is
# stamped as it arrives.
# Each difficulty runs RUNS times (seeds 1 ... RUNS); its line gives the minimum, median and maximum.
#   bench/photo_puzzle.sh [BUILD_DIR] [RUNS] [DIFFICULTIES]   (defaults: build/, 3 runs, "2")
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
probe="$build/bench/photo_probe"
[[ -x "$probe" && -x "$build/fragmora" ]] || { echo "build the game and the benchmarks first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$probe" make "$work/photo.jpg" 4000 3000 >/dev/null
decode_ms="$("$probe" decode "$work/photo.jpg" | awk '{ for (i = 1; i < NF; i++) if ($i == "decode_ms") print $(i + 1) }')"
difficulties="${3:-2}"
echo "load: $(uptime | sed 's/.*load average: //')"
for difficulty in $difficulties; do
    python3 - "$build/fragmora" "$work" "$decode_ms" "$difficulty" "$runs" <<'PY'
import statistics, subprocess, sys, time
game, work, decode_ms, difficulty, runs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4], int(sys.argv[5])
times = []
for run in range(1, runs + 1):
    subprocess.run(['rm', '-rf', work + '/data'])
    command = [game, '--headless', '--size', '540x960', '--data-dir', work + '/data', '--picture',
               work + '/photo.jpg', '--difficulty', difficulty, '--frames', '2000', '--seed', str(run)]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    received = started = None
    for line in process.stdout:
        now = time.monotonic()
        if received is None and 'Photo received' in line:
            received = now
        elif received is not None and 'ReportLevelStarted' in line:
            started = now
            break
    process.kill()
    process.wait()
    if received is None or started is None:
        print('no puzzle started: the run needs the game\'s own-photo flow')
        sys.exit(1)
    times.append((started - received) * 1000 + decode_ms)
print(f'difficulty {difficulty}: photo chosen to puzzle started, with the decode, min {min(times):.0f} ms, '
      f'median {statistics.median(times):.0f} ms, max {max(times):.0f} ms over {runs} runs (goal <= 2000)')
PY
done
