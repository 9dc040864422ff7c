#!/bin/bash
# The engine's MPEG cutter against ffmpeg on a ten-minute PAL DVD recording
# with MPEG audio: three ranges cut out through MpegCutter under Wine (the
# registered engine of build/win), then `ffmpeg -ss/-to -c copy` per kept
# range joined with the concat demuxer, which cuts on key frames: the frames
# it is off at each join are printed. Then the engine's pipe pair and file
# stream in MB/s against memcpy and fwrite. Run by hand after `make build
# register`: bench/cutter/run.sh (needs bash, ffmpeg, g++).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_cutter}
seconds=${BENCH_SECONDS:-600}
mkdir -p "$work"
src="$work/source_$seconds.mpg"
[ -s "$src" ] || ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$seconds" -target pal-dvd -c:a mp2 -b:a 224k "$src"
count() { ffprobe -v quiet -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of default=nw=1:nk=1 "$1"; }
frames=$(count "$src")
# Cut out 60-90 s, 200-200.5 s and 400-460 s (frames, both ends included).
set -- 1500-2249 5000-5012 10000-11499
echo "== $seconds s, $frames frames; dropped: $*"

. "$root/scripts/wine-env.sh"
winsrc="Z:$(echo "$src" | tr / '\\\\')"
windst="Z:$(echo "$work/ours.mpg" | tr / '\\\\')"
set -- $(wine "$root/build/win/bench/bench_cutter.exe" "$winsrc" "$windst" "$@" | tr -d '\r') "$@"
hr=$1; ours_s=$2; shift 2
kept=$frames
for r in "$@"; do a=${r%-*}; b=${r#*-}; kept=$((kept - (b - a + 1))); done
printf "  %-24s %8.2f s  %s frames out (kept %s), result %s\n" "ours" "$ours_s" "$(count "$work/ours.mpg")" "$kept" "$hr"

secs() { printf "%.3f" "$(echo "$1 / 25" | bc -l)"; }
: >"$work/list.txt"
start=0; i=0; off=""
t0=$(date +%s.%N)
for r in "$@" "$frames-$frames"; do
  a=${r%-*}; b=${r#*-}
  if [ "$a" -gt "$start" ]; then
    seg="$work/seg$i.mpg"
    ffmpeg -nostdin -v quiet -y -ss "$(secs "$start")" -to "$(secs "$a")" -i "$src" -c copy -f vob "$seg"
    got=$(count "$seg"); off="$off $((got - (a - start)))"
    echo "file '$seg'" >>"$work/list.txt"; i=$((i + 1))
  fi
  start=$((b + 1))
done
ffmpeg -nostdin -v quiet -y -f concat -safe 0 -i "$work/list.txt" -c copy -f vob "$work/copy.mpg"
t1=$(date +%s.%N)
copy_s=$(echo "$t1 - $t0" | bc -l)
printf "  %-24s %8.2f s  %s frames out; frames off per segment:%s\n" "ffmpeg -c copy + concat" "$copy_s" \
  "$(count "$work/copy.mpg")" "$off"
printf "  time ratio ours / ffmpeg: %.2f\n" "$(echo "$ours_s / $copy_s" | bc -l)"

S="$root/engine/media/streams"
g++ -O2 -std=c++20 -D_FILE_OFFSET_BITS=64 -I"$root/include" -I"$S" "$here/bench_streams.cpp" "$S"/*.cpp -o "$work/bench_streams"
"$work/bench_streams" "$work" 1024
