#!/bin/sh
# Multiplexes the same MPEG-2 video and MPEG audio elementary streams into a
# DVD program stream with Plexcodec and with ffmpeg's "-f dvd" muxer (stream
# copy) and with mplex (mjpegtools, DVD format), and prints the time,
# throughput and output size of each side by side. Run by hand:
# bench/mux_bench.sh [seconds of material]
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-mux-bench
SECS=${1:-120}
mkdir -p "$WORK"
C="$ROOT/outside/common"
g++ -O2 -std=c++20 -I"$ROOT/include" -I"$C" -I"$C/tables" -I"$ROOT/outside/plexcodec" \
  "$ROOT/bench/mux_bench_tool.cpp" "$ROOT"/outside/plexcodec/*.cpp \
  "$C"/mux/*.cpp "$C"/mpegparse/*.cpp "$C"/tables/*.cpp -o "$WORK/tool"

ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25:duration=$SECS" \
  -c:v mpeg2video -b:v 6M -maxrate 8M -bufsize 1835008 -g 12 -bf 2 -f mpeg2video "$WORK/v.m2v"
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$SECS" \
  -ac 2 -c:a mp2 -b:a 224k -f mp2 "$WORK/a.mp2"
IN=$(($(stat -c %s "$WORK/v.m2v") + $(stat -c %s "$WORK/a.mp2")))

KIV=$("$WORK/tool" "$WORK/v.m2v" "$WORK/a.mp2" "$WORK/kiv.vob")
T0=$(date +%s.%N)
ffmpeg -nostdin -v error -y -i "$WORK/v.m2v" -i "$WORK/a.mp2" -map 0:v -map 1:a -c copy -f dvd "$WORK/ff.vob"
T1=$(date +%s.%N)
FF=$(echo "$T1 - $T0" | bc -l)

MP=
if command -v mplex >/dev/null 2>&1; then
  T0=$(date +%s.%N)
  mplex -v 0 -f 8 -o "$WORK/mplex.vob" "$WORK/v.m2v" "$WORK/a.mp2" >/dev/null 2>&1
  T1=$(date +%s.%N)
  MP=$(echo "$T1 - $T0" | bc -l)
fi

echo "DVD multiplexing of $SECS s of 720x576 MPEG-2 (6 Mbit/s) and MPEG audio (224 kbit/s), $IN input bytes:"
row() {
  printf "  %-22s %7.3f s  %8.1f MB/s  %12s bytes\n" "$1" "$2" "$(echo "$IN / $2 / 1000000" | bc -l)" "$(stat -c %s "$3")"
}
row Plexcodec "$KIV" "$WORK/kiv.vob"
row "ffmpeg -f dvd" "$FF" "$WORK/ff.vob"
if [ -n "$MP" ]; then
  row "mplex -f 8" "$MP" "$WORK/mplex.vob"
else
  echo "  mplex is not installed (apt-get install mjpegtools): not measured"
fi
printf "  ratios: ffmpeg / Plexcodec %.2f" "$(echo "$FF / $KIV" | bc -l)"
[ -n "$MP" ] && printf ", mplex / Plexcodec %.2f" "$(echo "$MP / $KIV" | bc -l)"
echo
echo "(ffmpeg's time includes its process start and demuxing; Plexcodec's is the multiplexing calls only)"
for f in kiv ff; do
  printf "  %-6s decode check: %s\n" "$f" "$(ffmpeg -nostdin -v error -i "$WORK/$f.vob" -f null - 2>&1 | wc -l) error lines"
done
