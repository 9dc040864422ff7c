#!/bin/sh
# Builds a DVD image from about 1 GB of PAL DVD program stream with our
# library (the whole build: analysis, multiplexing, title set and image) and
# with dvdauthor + genisoimage, and prints both times.
# Needs ffmpeg and a configured host build (make test once); dvdauthor and
# genisoimage (apt-get install dvdauthor genisoimage) for the comparison,
# which is skipped with a message without them.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_dvd}
megabytes=${BENCH_MB:-1000}  # size of the title's program stream
mkdir -p "$work"
cmake --build "$root/build/host" --target bench_dvd_image >/dev/null

if [ ! -s "$work/title.mpg" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
    -t 20 -target pal-dvd -aspect 4:3 -ac 2 -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k -c:a mp2 -b:a 224k "$work/seed.vob"
  loops=$(( megabytes * 1000000 / $(stat -c %s "$work/seed.vob") ))
  ffmpeg -nostdin -v error -y -stream_loop "$loops" -i "$work/seed.vob" -c copy -f dvd "$work/title.mpg"
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
    -t 2 -target pal-dvd -aspect 4:3 -ac 2 -c:a mp2 -b:a 224k "$work/menu.mpg"
fi
ls -l "$work/title.mpg"

rm -rf "$work/ours" && mkdir -p "$work/ours"
sync
start=$(date +%s.%N)
"$root/build/host/tools/bench_dvd_image" "$work/title.mpg" "$work/menu.mpg" "$work/ours" "$work/ours.iso"
end=$(date +%s.%N)
echo "ours: $(echo "$end - $start" | bc) s wall"

if command -v dvdauthor >/dev/null && command -v genisoimage >/dev/null; then
  rm -rf "$work/theirs" "$work/theirs.iso"
  sync
  start=$(date +%s.%N)
  VIDEO_FORMAT=PAL dvdauthor -o "$work/theirs" -t -c 0,60 "$work/title.mpg" >/dev/null 2>&1
  VIDEO_FORMAT=PAL dvdauthor -o "$work/theirs" -T >/dev/null 2>&1
  genisoimage -quiet -dvd-video -o "$work/theirs.iso" "$work/theirs"
  end=$(date +%s.%N)
  echo "dvdauthor + genisoimage: $(echo "$end - $start" | bc) s wall"
else
  echo "dvdauthor or genisoimage missing: only our time was measured"
fi
