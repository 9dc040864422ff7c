#!/bin/sh
# Audcodec next to ffmpeg's mp2 encoder and twolame on the same input: the
# music and speech signals of the encoder tests, 48 kHz stereo, Layer II at
# 224 kbit/s. The three run one after the other, round after round (the
# best round of each counts); each encoded file is decoded by ffmpeg and set
# against the input: SNR, a noise-to-mask figure (lower is better) and the
# share of blocks with audible noise by that figure.
# Run by hand: bench/audcodec/run.sh [seconds] [rounds]. Needs g++, ffmpeg and
# twolame (apt-get install twolame); without twolame only two are measured.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_audcodec}
secs=${1:-60}
rounds=${2:-5}
rate=48000
mkdir -p "$work"
c="$root/outside/common"
# An optimised build (the host build carries sanitizers), SSE2 as the product.
g++ -O2 -msse2 -mfpmath=sse -std=c++20 -I"$root/include" -I"$root/bench/common" -I"$c/bits" -I"$c/tables" -I"$c/audioenc" -I"$root/outside/audcodec/tests" \
  "$here/bench_audcodec.cpp" "$root/outside/audcodec/tests/audio_fixture.cpp" "$root/outside/audcodec/audcodec_entries.cpp" \
  "$c"/bits/*.cpp "$c"/tables/*.cpp "$c"/audioenc/*.cpp -o "$work/bench_audcodec"
tool="$work/bench_audcodec"
have_twolame=0
command -v twolame >/dev/null 2>&1 && have_twolame=1

now() { date +%s.%N; }
# run <name> <command...>: wall time in seconds of one run.
timed() {
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

for kind in music speech; do
  in="$work/$kind.raw"
  "$tool" signal $kind "$secs" $rate "$in"
  best_kiv= best_ff= best_tl=
  r=0
  while [ $r -lt "$rounds" ]; do
    best_kiv=$(min "$best_kiv" "$(timed "$tool" encode "$in" $rate 11 "$work/kiv.mp2")")
    best_ff=$(min "$best_ff" "$(timed ffmpeg -nostdin -v error -threads 1 -f s16le -ar $rate -ac 2 -i "$in" -c:a mp2 -b:a 224k -y "$work/ff.mp2")")
    if [ $have_twolame = 1 ]; then
      best_tl=$(min "$best_tl" "$(timed twolame --quiet -r -s $rate -N 2 -m s -b 224 "$in" "$work/tl.mp2")")
    fi
    r=$((r + 1))
  done
  echo "$kind, $secs s, 48 kHz stereo, Layer II 224 kbit/s, best of $rounds alternating rounds:"
  report() {  # <name> <file> <seconds taken>
    ffmpeg -nostdin -v error -i "$2" -f s16le -acodec pcm_s16le -y "$2.raw"
    q=$("$tool" compare "$in" "$2.raw" $rate)
    printf "  %-12s %7.1f x real time  %s\n" "$1" "$(echo "$secs / $3" | bc -l)" "$q"
  }
  report Audcodec "$work/kiv.mp2" "$best_kiv"
  report "ffmpeg mp2" "$work/ff.mp2" "$best_ff"
  [ $have_twolame = 1 ] && report twolame "$work/tl.mp2" "$best_tl"
  printf "  speed ratio: Audcodec / ffmpeg mp2 %.2f" "$(echo "$best_ff / $best_kiv" | bc -l)"
  if [ $have_twolame = 1 ]; then printf ", Audcodec / twolame %.2f" "$(echo "$best_tl / $best_kiv" | bc -l)"; fi
  echo
done
[ $have_twolame = 1 ] || echo "twolame is not installed (apt-get install twolame): only ffmpeg's mp2 was measured."
