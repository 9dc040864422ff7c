#!/bin/sh
# Frame-exact cutting with Rateshift against ffmpeg, on a PAL MPEG-2 recording
# (720x576, 25 fps, 6 Mbit/s, open GOPs of 12 with two B pictures, interlaced):
#  - copy-mostly: three cuts in BENCH_SECONDS (default 600) of video;
#  - re-encode-heavy: a cut inside every GOP over BENCH_HEAVY_SECONDS (default 60).
# Each runs ours, then `ffmpeg -c copy` (which cuts on key frames: the frames
# it is off at each join are printed) and ffmpeg re-encoding the whole file at
# the same bit rate, one thread; speed in frames per second and peak memory.
# Run by hand: bench/rateshift/run.sh (needs ffmpeg, g++, /usr/bin/time).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_rateshift}
seconds=${BENCH_SECONDS:-600}
heavy_seconds=${BENCH_HEAVY_SECONDS:-60}
mkdir -p "$work"
C="$root/outside/common"
R="$root/outside/rateshift"
g++ -O2 -std=c++20 -msse2 -mfpmath=sse -I"$root/include" -I"$C" -I"$C/bits" -I"$C/dsp" -I"$C/tables" -I"$C/videodec" \
  -I"$C/videoenc" -I"$R" \
  "$here/bench_rateshift.cpp" "$R"/*.cpp "$C"/bits/*.cpp "$C"/dsp/*.cpp "$C"/tables/*.cpp "$C"/videodec/*.cpp \
  "$C"/videoenc/*.cpp "$C"/mpegparse/*.cpp -lpthread -o "$work/bench_rateshift"

make_source() {  # $1 seconds, $2 file
  [ -s "$2" ] || ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25" -t "$1" \
    -c:v mpeg2video -b:v 6M -g 12 -bf 2 -flags +ilme+ildct -top 1 -aspect 16:9 -f vob "$2"
}
peak() {  # peak resident set in MB of the command's run (from /usr/bin/time)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err"; exit 1; }
  echo "$(( $(cat "$work/rss") / 1024 ))"
}
secs() { printf "%.3f" "$(echo "$1 / 25" | bc -l)"; }  # frames to seconds at 25 fps
count() { ffprobe -v quiet -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of default=nw=1:nk=1 "$1"; }

run_case() {  # $1 label, $2 source, $3 frames, then the dropped ranges
  label=$1; src=$2; frames=$3; shift 3
  echo "== $label: $frames source frames, dropped: $*"
  rss=$(peak "$work/bench_rateshift" "$src" "$work/ours.m2v" "$@")
  set -- $(cat "$work/out") "$@"
  kept=$1; ours_s=$2; ours_fps=$3; shift 3
  printf "  %-28s %8s fps  %6s MB peak  %s frames out (kept %s)\n" "ours" "$ours_fps" "$rss" "$(count "$work/ours.m2v")" "$kept"

  # ffmpeg -c copy: one segment per kept range, joined with the concat demuxer.
  : >"$work/list.txt"
  start=0; i=0; off=""
  t0=$(date +%s.%N); rss_copy=0
  for r in "$@" "$frames-$frames"; do
    a=${r%-*}; b=${r#*-}
    if [ "$a" -gt "$start" ]; then
      seg="$work/seg$i.mpg"
      r1=$(peak ffmpeg -nostdin -v error -y -ss "$(secs "$start")" -i "$src" -t "$(secs $((a - start)))" -c copy -an -f vob "$seg")
      if [ "$r1" -gt "$rss_copy" ]; then rss_copy=$r1; fi
      got=$(count "$seg"); off="$off $((got - (a - start)))"
      echo "file '$seg'" >>"$work/list.txt"; i=$((i + 1))
    fi
    start=$((b + 1))
  done
  r1=$(peak ffmpeg -nostdin -v error -y -f concat -safe 0 -i "$work/list.txt" -c copy "$work/copy.m2v")
  if [ "$r1" -gt "$rss_copy" ]; then rss_copy=$r1; fi
  t1=$(date +%s.%N)
  printf "  %-28s %8.1f fps  %6s MB peak  frames off per segment:%s\n" "ffmpeg -c copy" \
    "$(echo "$kept / ($t1 - $t0)" | bc -l)" "$rss_copy" "$off"

  # ffmpeg re-encoding everything that is kept, same rate, one thread.
  expr=""
  for r in "$@"; do expr="$expr+between(n\\,${r%-*}\\,${r#*-})"; done
  t0=$(date +%s.%N)
  rss_enc=$(peak ffmpeg -nostdin -v error -y -threads 1 -i "$src" -vf "select='not(0$expr)'" -fps_mode passthrough \
    -c:v mpeg2video -threads 1 -b:v 6M -g 12 -bf 2 -flags +ilme+ildct -an "$work/enc.m2v")
  t1=$(date +%s.%N)
  printf "  %-28s %8.1f fps  %6s MB peak\n" "ffmpeg re-encode, 1 thread" "$(echo "$kept / ($t1 - $t0)" | bc -l)" "$rss_enc"
  printf "  ratio ours / ffmpeg re-encode: %.2f\n" "$(echo "$ours_fps * ($t1 - $t0) / $kept" | bc -l)"
}

make_source "$seconds" "$work/long.mpg"
n=$((seconds * 25))
# Three cuts that start and end inside GOPs: a tenth, a twentieth and a sixtieth of the film.
run_case "copy-mostly (three cuts)" "$work/long.mpg" "$n" "$((n / 5 + 7))-$((n / 5 + n / 10 + 3))" \
  "$((n / 2 + 5))-$((n / 2 + n / 20 + 9))" "$((n * 4 / 5 + 2))-$((n * 4 / 5 + n / 60 + 6))"

make_source "$heavy_seconds" "$work/short.mpg"
m=$((heavy_seconds * 25))
ranges=""
g=0
while [ $((g * 12 + 10)) -lt "$m" ]; do ranges="$ranges $((g * 12 + 5))-$((g * 12 + 6))"; g=$((g + 1)); done
run_case "re-encode-heavy (a cut in every GOP)" "$work/short.mpg" "$m" $ranges
