#!/bin/sh
# Encodes the same raw input with Vidcodec and with ffmpeg's mpeg2video
# (one thread, same bit rate and GOP), then with Audcodec and with ffmpeg's
# mp2 encoder (same bit rate), and prints speed and quality side by side.
# Run by hand: bench/codec_bench.sh [frames] [seconds of audio]
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-codec-bench
FRAMES=${1:-100}
SECONDS_AUDIO=${2:-20}
mkdir -p "$WORK"
C="$ROOT/outside/common"
g++ -O2 -std=c++20 -I"$ROOT/include" -I"$ROOT/bench/common" -I"$C/bits" -I"$C/videoenc" -I"$C/audioenc" \
  "$ROOT/bench/codec_bench_tool.cpp" "$ROOT/outside/vidcodec/vidcodec_entries.cpp" "$ROOT/outside/audcodec/audcodec_entries.cpp" \
  "$C"/bits/*.cpp "$C"/videoenc/*.cpp "$C"/audioenc/*.cpp -o "$WORK/tool"

W=720; H=576; RATE=6000000; GOP=12
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=${W}x${H}:rate=25" -frames:v "$FRAMES" -pix_fmt yuv420p -f rawvideo -y "$WORK/in.yuv"
psnr() {
  ffmpeg -nostdin -v error -i "$1" -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -y "$1.yuv"
  "$WORK/tool" psnr "$WORK/in.yuv" "$1.yuv" $W $H
}
KIV_FPS=$("$WORK/tool" video "$WORK/in.yuv" $W $H 4 $RATE $GOP "$WORK/kiv.m2v")
T0=$(date +%s.%N)
ffmpeg -nostdin -v error -threads 1 -f rawvideo -s ${W}x${H} -r 25 -pix_fmt yuv420p -i "$WORK/in.yuv" \
  -c:v mpeg2video -threads 1 -b:v $RATE -minrate $RATE -maxrate $RATE -bufsize 1835008 -g $GOP -bf 2 -y "$WORK/ff.m2v"
T1=$(date +%s.%N)
FF_FPS=$(echo "$FRAMES / ($T1 - $T0)" | bc -l | xargs printf "%.1f")
echo "video 720x576, $FRAMES frames, 6 Mbit/s, GOP $GOP:"
printf "  %-22s %8s fps  PSNR %s dB  %s bytes\n" Vidcodec "$KIV_FPS" "$(psnr "$WORK/kiv.m2v")" "$(stat -c %s "$WORK/kiv.m2v")"
printf "  %-22s %8s fps  PSNR %s dB  %s bytes\n" "ffmpeg mpeg2video" "$FF_FPS" "$(psnr "$WORK/ff.m2v")" "$(stat -c %s "$WORK/ff.m2v")"

AR=48000
ffmpeg -nostdin -v error -f lavfi -i "aevalsrc=0.2*sin(2*PI*220*t)+0.1*sin(2*PI*277*t+1)+0.08*sin(2*PI*3300*t)*sin(2*PI*0.5*t)+0.02*(random(0)-0.5)|0.18*sin(2*PI*330*t)+0.1*sin(2*PI*440*t)+0.02*(random(1)-0.5):s=$AR:d=$SECONDS_AUDIO" \
  -f s16le -acodec pcm_s16le -y "$WORK/in.raw"
KIV_X=$("$WORK/tool" audio "$WORK/in.raw" $AR 2 11 "$WORK/kiv.mp2")
T0=$(date +%s.%N)
ffmpeg -nostdin -v error -threads 1 -f s16le -ar $AR -ac 2 -i "$WORK/in.raw" -c:a mp2 -b:a 224k -y "$WORK/ff.mp2"
T1=$(date +%s.%N)
FF_X=$(echo "$SECONDS_AUDIO / ($T1 - $T0)" | bc -l | xargs printf "%.1f")
for n in kiv ff; do ffmpeg -nostdin -v error -i "$WORK/$n.mp2" -f s16le -acodec pcm_s16le -y "$WORK/$n.dec.raw"; done
echo "audio 48 kHz stereo, ${SECONDS_AUDIO} s, Layer II 224 kbit/s:"
printf "  %-22s %8s x real time  SNR %s dB\n" Audcodec "$KIV_X" "$("$WORK/tool" snr "$WORK/in.raw" "$WORK/kiv.dec.raw" 2)"
printf "  %-22s %8s x real time  SNR %s dB\n" "ffmpeg mp2" "$FF_X" "$("$WORK/tool" snr "$WORK/in.raw" "$WORK/ff.dec.raw" 2)"
