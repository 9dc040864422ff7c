#!/usr/bin/env bash
# Time-shift playback (the engine under Wine) against ffmpeg following the
# same growing segment with its file protocol's follow option: prints the
# engine's gaps at segment swaps and its lag behind the live recording, and
# ffmpeg's lag behind the writer on the first segment (the data written so
# far less the time ffmpeg has decoded, while the segment grows).
# Run by hand after `make build register`: bench/timeshift/run.sh [seconds]
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-timeshift-bench
SECONDS_RUN=${1:-40}
rm -rf "$WORK"; mkdir -p "$WORK/ts"
. "$ROOT/scripts/wine-env.sh"
KIV_BIN_DIR="$KIV_BIN" wine "$kiv_top/build/win/tools/timeshift_bench.exe" "$SECONDS_RUN" "$(winepath -w "$WORK/ts")" \
  > "$WORK/engine.txt" 2>/dev/null &
ENGINE=$!
SEG="$WORK/ts/~kivts0000.mpeg"
for _ in $(seq 100); do [ -s "$SEG" ] && break; sleep 0.1; done
START=$(date +%s.%N)
ffmpeg -nostdin -v error -follow 1 -probesize 65536 -analyzeduration 500000 -i "file:$SEG" -f null - \
  -progress "$WORK/ffmpeg.progress" &
FF=$!
# The first segment grows for about 6 s.
sleep 5
NOW=$(date +%s.%N)
OUT_US=$(grep '^out_time_us=[0-9]' "$WORK/ffmpeg.progress" | tail -1 | cut -d= -f2)
kill $FF 2>/dev/null || true
wait $ENGINE || true
tr -d '\r' < "$WORK/engine.txt"
awk -v s="$START" -v n="$NOW" -v o="${OUT_US:-0}" 'BEGIN {
  lag = (n - s) * 1000 - o / 1000
  printf "ffmpeg -follow 1 on the first segment: lag behind the writer %.0f ms (%.0f ms written, %.0f ms decoded)\n", lag, (n - s) * 1000, o / 1000 }'
echo "(the engine's lag includes the 4 s before ShowTimeshift and its 3 s margin by design)"
