#!/bin/sh
# Video encoder and decoder speed against the peers, in one alternating run
# on the same input, and the audio encoder against ffmpeg's mp2.
#   Input: testsrc2 averaged with a panning crop of a detailed still, with
#   temporal noise (made the same way every run), 720x576 at 25 fps.
#   Encoders: Vidcodec at its default level (and LEVELS when given) against
#   ffmpeg's mpeg2video with one thread and with its default threads: D1
#   MPEG-2 6 Mbit/s GOP 12 with two B pictures, and VCD MPEG-1 352x288
#   1150 kbit/s. fps, PSNR (Y and average of Y, U, V) and the ratios.
#   Decoders: ours against mpeg2dec and ffmpeg (one thread) on ffmpeg's D1 stream.
# Run by hand: bench/codec_bench.sh [frames (1500 = 60 s)] [seconds of audio]
# (levels are measured on one thread: KIV_BENCH_THREADS=1 for the tool).
# with LEVELS="0 1 17" in the environment to measure the performance levels
# (three tiers: 0, 1, and 2 and up, the default 17 among them).
# The peers (ffmpeg, mpeg2dec) and bc come from Debian's packages of those
# names, installed here when missing.
set -e
for tool in ffmpeg mpeg2dec bc; do
  command -v "$tool" >/dev/null && continue
  sudo_=; [ "$(id -u)" = 0 ] || sudo_=sudo
  echo "installing $tool"
  $sudo_ env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null &&
    $sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$tool" >/dev/null ||
    echo "  (could not install $tool)"
done
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=${TMPDIR:-/tmp}/kiv-codec-bench
FRAMES=${1:-1500}
SECONDS_AUDIO=${2:-20}
mkdir -p "$WORK"
C="$ROOT/outside/common"
# The product's processor baseline, word size and code model (the Windows
# modules are not position-independent code: no register lost to it).
FLAGS="-O2 -m32 -msse2 -mfpmath=sse -fno-pie -no-pie -std=c++20 -pthread"
g++ $FLAGS -I"$ROOT/include" -I"$ROOT/bench/common" -I"$C/bits" -I"$C/tables" -I"$C/dsp" -I"$C/videoenc" -I"$C/audioenc" \
  "$ROOT/bench/codec_bench_tool.cpp" "$ROOT/outside/vidcodec/vidcodec_entries.cpp" "$ROOT/outside/audcodec/audcodec_entries.cpp" \
  "$C"/bits/*.cpp "$C"/tables/*.cpp "$C"/dsp/*.cpp "$C"/videoenc/*.cpp "$C"/audioenc/*.cpp -o "$WORK/tool"
g++ $FLAGS -I"$ROOT/include" -I"$C" -I"$C/bits" -I"$C/tables" -I"$C/dsp" -I"$C/videodec" -I"$C/audiodec" \
  "$ROOT/bench/decode_bench_tool.cpp" "$C"/bits/mpeg_video_tables.cpp "$C"/tables/*.cpp "$C"/dsp/*.cpp "$C"/videodec/*.cpp \
  "$C"/audiodec/*.cpp "$C"/mpegparse/*.cpp -o "$WORK/dectool"

now() { date +%s.%N; }
fps() { echo "$FRAMES / ($2 - $1)" | bc -l | xargs printf "%.1f"; }
ratio() { echo "$1 / $2" | bc -l | xargs printf "%.2f"; }
# "Y average" PSNR of a stream against the raw input.
psnr() {
  ffmpeg -nostdin -hide_banner -i "$1" -f rawvideo -s "$2" -r 25 -pix_fmt yuv420p -i "$3" \
    -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | sed -n 's/.* y:\([0-9.inf]*\) .*average:\([0-9.inf]*\) .*/\1 \2/p' | tail -1
}

W=720; H=576
if [ ! -s "$WORK/d1.yuv" ] || [ "$(cat "$WORK/frames" 2>/dev/null)" != "$FRAMES" ]; then
  ffmpeg -nostdin -v error -f lavfi -i "mandelbrot=size=1440x1152:rate=25:maxiter=200" -frames:v 1 -y "$WORK/still.png"
  ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=${W}x${H}:rate=25" -loop 1 -framerate 25 -i "$WORK/still.png" \
    -filter_complex "[1:v]crop=${W}:${H}:x='mod(t*48,720)':y='mod(t*20,576)',format=yuv420p[pan];[0:v]format=yuv420p[src];[src][pan]blend=all_mode=average,noise=alls=10:allf=t,format=yuv420p" \
    -frames:v "$FRAMES" -f rawvideo -y "$WORK/d1.yuv"
  ffmpeg -nostdin -v error -f rawvideo -s ${W}x${H} -r 25 -pix_fmt yuv420p -i "$WORK/d1.yuv" -vf scale=352:288 \
    -f rawvideo -pix_fmt yuv420p -y "$WORK/vcd.yuv"
  echo "$FRAMES" > "$WORK/frames"
fi

# encode LABEL W H TYPE RATE in.yuv: one alternating run of ours and ffmpeg's.
encode() {
  label=$1; w=$2; h=$3; type=$4; rate=$5; in=$6; codec=$7; buf=$8
  echo "$label, $FRAMES frames:"
  T0=$(now); KIV_BENCH_THREADS=1 "$WORK/tool" video "$in" $w $h $type $rate 12 "$WORK/kiv.mpv" >/dev/null; T1=$(now)
  KIV=$(fps $T0 $T1)
  T0=$(now); "$WORK/tool" video "$in" $w $h $type $rate 12 "$WORK/kivn.mpv" >/dev/null; T1=$(now)
  KIVN=$(fps $T0 $T1)
  cmp -s "$WORK/kiv.mpv" "$WORK/kivn.mpv" || echo "  (!) the stream differs between one thread and all threads"
  T0=$(now)
  ffmpeg -nostdin -v error -f rawvideo -s ${w}x${h} -r 25 -pix_fmt yuv420p -i "$in" -c:v $codec -threads 1 \
    -b:v $rate -minrate $rate -maxrate $rate -bufsize $buf -g 12 -bf 2 -f mpeg2video -y "$WORK/ff1.mpg"
  T1=$(now); FF1=$(fps $T0 $T1)
  T0=$(now)
  ffmpeg -nostdin -v error -f rawvideo -s ${w}x${h} -r 25 -pix_fmt yuv420p -i "$in" -c:v $codec \
    -b:v $rate -minrate $rate -maxrate $rate -bufsize $buf -g 12 -bf 2 -f mpeg2video -y "$WORK/ffn.mpg"
  T1=$(now); FFN=$(fps $T0 $T1)
  printf "  %-30s %8s fps  PSNR Y/avg %s dB  %s bytes\n" "Vidcodec, one thread" "$KIV" "$(psnr "$WORK/kiv.mpv" ${w}x${h} "$in")" "$(stat -c %s "$WORK/kiv.mpv")"
  printf "  %-30s %8s fps  (the same stream)\n" "Vidcodec, every core" "$KIVN"
  printf "  %-30s %8s fps  PSNR Y/avg %s dB  %s bytes\n" "ffmpeg, one thread" "$FF1" "$(psnr "$WORK/ff1.mpg" ${w}x${h} "$in")" "$(stat -c %s "$WORK/ff1.mpg")"
  printf "  %-30s %8s fps  PSNR Y/avg %s dB  %s bytes\n" "ffmpeg, default threads" "$FFN" "$(psnr "$WORK/ffn.mpg" ${w}x${h} "$in")" "$(stat -c %s "$WORK/ffn.mpg")"
  echo "  Vidcodec / ffmpeg, one thread each: $(ratio $KIV $FF1)x; every core / ffmpeg default threads: $(ratio $KIVN $FFN)x"
  KIV_BENCH_THREADS=1 "$WORK/tool" video "$in" $w $h $type $rate 12 "$WORK/vbr.mpv" 17 vbr >/dev/null
  target=$(echo "$rate / 8 * $FRAMES / 25" | bc -l)
  printf "  %-30s %s bytes, %s of the target (CBR: %s)\n" "Vidcodec VBR, same average" "$(stat -c %s "$WORK/vbr.mpv")" \
    "$(ratio $(stat -c %s "$WORK/vbr.mpv") $target)" "$(ratio $(stat -c %s "$WORK/kiv.mpv") $target)"
  for level in $LEVELS; do
    T0=$(now); KIV_BENCH_THREADS=1 "$WORK/tool" video "$in" $w $h $type $rate 12 "$WORK/lvl.mpv" $level >/dev/null; T1=$(now)
    printf "  %-30s %8s fps  PSNR Y/avg %s dB\n" "Vidcodec level $level" "$(fps $T0 $T1)" "$(psnr "$WORK/lvl.mpv" ${w}x${h} "$in")"
  done
}
encode "video D1 720x576 MPEG-2 6 Mbit/s GOP 12, 2 B" $W $H 2 6000000 "$WORK/d1.yuv" mpeg2video 1835008
encode "video VCD 352x288 MPEG-1 1150 kbit/s GOP 12, 2 B" 352 288 1 1150000 "$WORK/vcd.yuv" mpeg1video 327680

echo "decoding ffmpeg's D1 stream, $FRAMES frames:"
ffmpeg -nostdin -v error -f rawvideo -s ${W}x${H} -r 25 -pix_fmt yuv420p -i "$WORK/d1.yuv" -c:v mpeg2video -threads 1 \
  -b:v 6000000 -minrate 6000000 -maxrate 6000000 -bufsize 1835008 -g 12 -bf 2 -y "$WORK/ff.m2v"
T0=$(now); "$WORK/dectool" video "$WORK/ff.m2v" /dev/null 1 >/dev/null; T1=$(now); OURS=$(fps $T0 $T1)
T0=$(now); "$WORK/dectool" video "$WORK/ff.m2v" /dev/null 0 >/dev/null; T1=$(now); OURS_N=$(fps $T0 $T1)
T0=$(now); ffmpeg -nostdin -v error -threads 1 -i "$WORK/ff.m2v" -f null - ; T1=$(now); FFD=$(fps $T0 $T1)
printf "  %-30s %8s fps\n" "ours, one thread" "$OURS"
printf "  %-30s %8s fps\n" "ours, slices on every core" "$OURS_N"
printf "  %-30s %8s fps\n" "ffmpeg, one thread" "$FFD"
if command -v mpeg2dec >/dev/null; then
  T0=$(now); mpeg2dec -o null "$WORK/ff.m2v" >/dev/null 2>&1; T1=$(now); M2D=$(fps $T0 $T1)
  printf "  %-30s %8s fps\n" "mpeg2dec" "$M2D"
  echo "  ours / mpeg2dec: $(ratio $OURS $M2D)x, ours / ffmpeg one thread: $(ratio $OURS $FFD)x"
else
  echo "  ours / ffmpeg one thread: $(ratio $OURS $FFD)x (mpeg2dec not installed: apt-get install mpeg2dec)"
fi

AR=48000
ffmpeg -nostdin -v error -f lavfi -i "aevalsrc=0.2*sin(2*PI*220*t)+0.1*sin(2*PI*277*t+1)+0.08*sin(2*PI*3300*t)*sin(2*PI*0.5*t)+0.02*(random(0)-0.5)|0.18*sin(2*PI*330*t)+0.1*sin(2*PI*440*t)+0.02*(random(1)-0.5):s=$AR:d=$SECONDS_AUDIO" \
  -f s16le -acodec pcm_s16le -y "$WORK/in.raw"
KIV_X=$("$WORK/tool" audio "$WORK/in.raw" $AR 2 11 "$WORK/kiv.mp2")
T0=$(now)
ffmpeg -nostdin -v error -threads 1 -f s16le -ar $AR -ac 2 -i "$WORK/in.raw" -c:a mp2 -b:a 224k -y "$WORK/ff.mp2"
T1=$(now)
FF_X=$(echo "$SECONDS_AUDIO / ($T1 - $T0)" | bc -l | xargs printf "%.1f")
for n in kiv ff; do ffmpeg -nostdin -v error -i "$WORK/$n.mp2" -f s16le -acodec pcm_s16le -y "$WORK/$n.dec.raw"; done
echo "audio 48 kHz stereo, ${SECONDS_AUDIO} s, Layer II 224 kbit/s:"
printf "  %-30s %8s x real time  SNR %s dB\n" Audcodec "$KIV_X" "$("$WORK/tool" snr "$WORK/in.raw" "$WORK/kiv.dec.raw" 2)"
printf "  %-30s %8s x real time  SNR %s dB\n" "ffmpeg mp2" "$FF_X" "$("$WORK/tool" snr "$WORK/in.raw" "$WORK/ff.dec.raw" 2)"
