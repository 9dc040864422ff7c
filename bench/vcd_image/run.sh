#!/bin/sh
# Makes a VCD image of one menu and one track of about 200 MB of PAL VCD
# program stream with our library and with vcdimager, prints both times, then
# the sector coding alone. Needs ffmpeg and vcdimager (apt-get install
# vcdimager) and a configured host build (make test once). The host build
# carries the sanitizers, so our times are upper bounds.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_vcd}
megabytes=${BENCH_MB:-200}
mkdir -p "$work"
cmake --build "$root/build/host" --target bench_vcd_image >/dev/null
tool="$root/build/host/tools/bench_vcd_image"

if [ ! -s "$work/track.mpg" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc -f lavfi -i sine=sample_rate=44100 \
    -t 20 -target pal-vcd -aspect 4:3 -ac 2 "$work/seed.mpg"
  loops=$(( megabytes * 1000000 / $(stat -c %s "$work/seed.mpg") ))
  ffmpeg -nostdin -v error -y -stream_loop "$loops" -i "$work/seed.mpg" -c copy -f vcd "$work/track.mpg"
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc -f lavfi -i sine=sample_rate=44100 \
    -t 2 -target pal-vcd -aspect 4:3 -ac 2 "$work/menu.mpg"
fi
ls -l "$work/track.mpg"

rm -rf "$work/ours" && mkdir -p "$work/ours/work"
sync
ASAN_OPTIONS=detect_leaks=0 "$tool" image "$work/menu.mpg" "$work/track.mpg" "$work/ours/work" "$work/ours/disc.bin"

if command -v vcdimager >/dev/null; then
  rm -rf "$work/theirs" && mkdir -p "$work/theirs"
  sync
  start=$(date +%s.%N)
  (cd "$work/theirs" && vcdimager -t vcd2 -c disc.cue -b disc.bin "$work/menu.mpg" "$work/track.mpg" >/dev/null 2>&1)
  end=$(date +%s.%N)
  echo "vcdimager: $(echo "$end - $start" | bc) s wall (two tracks, no menu)"
else
  echo "vcdimager missing: only our time was measured"
fi

ASAN_OPTIONS=detect_leaks=0 "$tool" sectors ${BENCH_SECTORS:-20000}
