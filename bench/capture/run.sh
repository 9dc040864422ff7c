#!/usr/bin/env bash
# The DVD recording's CPU cost through the engine (Muxpress, under Wine)
# against ffmpeg's MPEG-2 encoder on one thread encoding the same card
# pictures (YUY2, 704x576) at the same rate; prints both and their ratio.
# Run by hand after `make build register`: bench/capture/run.sh [seconds]
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-capture-bench
SECONDS_REC=${1:-20}
mkdir -p "$WORK"
. "$ROOT/scripts/wine-env.sh"
OUT=$(KIV_BIN_DIR="$KIV_BIN" wine "$kiv_top/build/win/tools/capture_bench.exe" "$SECONDS_REC" "$(winepath -w "$WORK/bench.mpg")" 2>/dev/null | tr -d '\r')
echo "$OUT"
KIV=$(echo "$OUT" | sed -n 's/.*: \([0-9.]*\) CPU s per recorded s.*/\1/p')

B="$ROOT/devices/broadcast"
g++ -O2 -std=c++20 -I"$B" "$ROOT/bench/capture/frames_tool.cpp" "$B"/*.cpp -o "$WORK/frames_tool"
FRAMES=$((SECONDS_REC * 25))
"$WORK/frames_tool" "$FRAMES" "$WORK/frames.yuy2"
TIMEFORMAT="%U %S"
CPU=$( { time ffmpeg -nostdin -v error -threads 1 -f rawvideo -pix_fmt yuyv422 -s 704x576 -r 25 \
  -i "$WORK/frames.yuy2" -c:v mpeg2video -threads 1 -b:v 6000000 -g 12 -bf 2 -f null - ; } 2>&1 | tail -1)
FF=$(echo "$CPU" | awk -v s="$SECONDS_REC" '{ printf "%.2f", ($1 + $2) / s }')
echo "ffmpeg mpeg2video (1 thread) 704x576: $FF CPU s per recorded s"
[ -n "$KIV" ] && awk -v k="$KIV" -v f="$FF" 'BEGIN { if (f > 0) printf "ratio engine / ffmpeg: %.2f\n", k / f }'
