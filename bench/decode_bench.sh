#!/bin/sh
# Decodes the same MPEG-2 video (720x576, 25 fps) and Layer II audio with our
# decoders and with ffmpeg's (one thread), and prints speed side by side with
# the PSNR of our pictures against ffmpeg's.
# Run by hand: bench/decode_bench.sh [frames] [seconds of audio]
# Then the video decoders on one core: CPU time, best of RUNS (default 9)
# alternating runs pinned to core CORE (default the last), ours against
# mpeg2dec and ffmpeg (one thread), on DECODE_STREAM (default the stream
# above; codec_bench.sh leaves its D1 stream in /tmp/kiv-codec-bench/ff.m2v).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-decode-bench
FRAMES=${1:-250}
SECONDS_AUDIO=${2:-30}
mkdir -p "$WORK"
C="$ROOT/outside/common"
# The product's processor baseline, word size and code model (as codec_bench.sh).
g++ -O2 -m32 -msse2 -mfpmath=sse -fno-pie -no-pie -std=c++20 -pthread -I"$ROOT/include" -I"$C" -I"$C/bits" -I"$C/tables" \
  -I"$C/dsp" -I"$C/videodec" -I"$C/audiodec" \
  "$ROOT/bench/decode_bench_tool.cpp" "$C"/bits/mpeg_video_tables.cpp "$C"/tables/*.cpp "$C"/dsp/*.cpp "$C"/videodec/*.cpp "$C"/audiodec/*.cpp "$C"/mpegparse/*.cpp -o "$WORK/tool"
cc -O2 -x c - -o "$WORK/psnr" -lm <<'CEOF'
#include <math.h>
#include <stdio.h>
int main(int c, char** v) {
  FILE *a = fopen(v[1], "rb"), *b = fopen(v[2], "rb");
  double se = 0, n = 0; int x, y;
  while ((x = fgetc(a)) != EOF && (y = fgetc(b)) != EOF) { se += (x - y) * (x - y); n++; }
  printf("%.2f\n", se == 0 ? 99.0 : 10 * log10(255.0 * 255.0 * n / se));
  return 0;
}
CEOF

W=720; H=576
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=${W}x${H}:rate=25" -frames:v "$FRAMES" \
  -c:v mpeg2video -b:v 6M -g 12 -bf 2 -flags +ildct+ilme -y "$WORK/in.m2v"
KIV_FPS=$("$WORK/tool" video "$WORK/in.m2v" "$WORK/kiv.yuv")
T0=$(date +%s.%N)
ffmpeg -nostdin -v error -threads 1 -i "$WORK/in.m2v" -f rawvideo -pix_fmt yuv420p -y "$WORK/ff.yuv"
T1=$(date +%s.%N)
FF_FPS=$(echo "$FRAMES / ($T1 - $T0)" | bc -l | xargs printf "%.1f")
echo "video MPEG-2 720x576, $FRAMES frames, 6 Mbit/s, interlaced coding:"
printf "  %-22s %8s fps  PSNR against ffmpeg %s dB\n" "ours" "$KIV_FPS" "$("$WORK/psnr" "$WORK/kiv.yuv" "$WORK/ff.yuv")"
printf "  %-22s %8s fps\n" "ffmpeg (1 thread)" "$FF_FPS"

# CPU milliseconds of one run on one core: perf's task-clock, else user +
# system time.
cpu_ms() {
  if command -v perf >/dev/null; then
    taskset -c "$CORE" perf stat -x, -e task-clock "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}'
  else
    taskset -c "$CORE" /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{print ($1 + $2) * 1000}'
  fi
}
STREAM=${DECODE_STREAM:-$WORK/in.m2v}
STREAM_FRAMES=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$STREAM" | tr -dc 0-9)
CORE=${CORE:-$(($(nproc) - 1))}
RUNS=${RUNS:-9}
echo "video on one core (CPU time, best of $RUNS alternating runs on core $CORE), $STREAM_FRAMES frames of $STREAM:"
best_ours=; best_m2d=; best_ff=
for i in $(seq "$RUNS"); do
  t=$(cpu_ms "$WORK/tool" video "$STREAM" /dev/null 1)
  best_ours=$(echo "$t $best_ours" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  if command -v mpeg2dec >/dev/null; then
    t=$(cpu_ms mpeg2dec -o null "$STREAM")
    best_m2d=$(echo "$t $best_m2d" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  fi
  t=$(cpu_ms ffmpeg -nostdin -v error -threads 1 -i "$STREAM" -f null -)
  best_ff=$(echo "$t $best_ff" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
done
cpu_fps() { echo "$STREAM_FRAMES $1" | awk '{printf "%.0f", $1 * 1000 / $2}'; }
printf "  %-22s %8.1f ms %6s fps\n" "ours" "$best_ours" "$(cpu_fps "$best_ours")"
[ -z "$best_m2d" ] || printf "  %-22s %8.1f ms %6s fps  ours / mpeg2dec %s\n" "mpeg2dec" "$best_m2d" "$(cpu_fps "$best_m2d")" \
  "$(echo "$best_m2d $best_ours" | awk '{printf "%.2fx", $1 / $2}')"
printf "  %-22s %8.1f ms %6s fps  ours / ffmpeg %s\n" "ffmpeg (1 thread)" "$best_ff" "$(cpu_fps "$best_ff")" \
  "$(echo "$best_ff $best_ours" | awk '{printf "%.2fx", $1 / $2}')"

ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$SECONDS_AUDIO" -ac 2 \
  -c:a mp2 -b:a 224k -y "$WORK/in.mp2"
KIV_X=$("$WORK/tool" audio "$WORK/in.mp2" "$WORK/kiv.raw")
T0=$(date +%s.%N)
ffmpeg -nostdin -v error -threads 1 -i "$WORK/in.mp2" -f s16le -y "$WORK/ff.raw"
T1=$(date +%s.%N)
FF_X=$(echo "$SECONDS_AUDIO / ($T1 - $T0)" | bc -l | xargs printf "%.1f")
echo "audio Layer II 48 kHz stereo, ${SECONDS_AUDIO} s:"
printf "  %-22s %8s x real time\n" "ours" "$KIV_X"
printf "  %-22s %8s x real time\n" "ffmpeg (1 thread)" "$FF_X"
