#!/bin/bash
# Burns a DVD image from about 1 GB of PAL DVD program stream three ways,
# alternately (BENCH_ROUNDS rounds): through the engine's Authoring object
# (Authwright over Discwright, output type 2), Discwright alone (menu from
# the title itself), and dvdauthor + genisoimage; then through the image
# writer (output type 3), whose extra time over the image burn is its write
# and read-back verify, printed in MB/s. Prints the ratios.
# Needs ffmpeg, a build with the engine registered (make register), and
# dvdauthor + genisoimage for the peer (skipped with a message without them).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/wine-env.sh"
work=${BENCH_DIR:-/tmp/kiv_bench_burn}
megabytes=${BENCH_MB:-1000}
rounds=${BENCH_ROUNDS:-2}
mkdir -p "$work"
cmake --build "$root/build/win" --target bench_authoring_burn Kivcore Authwright Discwright >/dev/null
tool="$KIV_BIN/bench_authoring_burn.exe"

if [ ! -s "$work/title.mpg" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
    -t 20 -target pal-dvd -aspect 4:3 -ac 2 -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k -c:a mp2 -b:a 224k "$work/seed.vob"
  loops=$(( megabytes * 1000000 / $(stat -c %s "$work/seed.vob") ))
  ffmpeg -nostdin -v error -y -stream_loop "$loops" -i "$work/seed.vob" -c copy -f dvd "$work/title.mpg"
fi
ls -l "$work/title.mpg"
wtitle="Z:${work//\//\\}\\title.mpg"
wwork="Z:${work//\//\\}"

sum() { echo "$1 + $2" | bc; }
# The tool's last line, without the console's carriage return.
run() { wine "$tool" "$@" | tail -1 | tr -d '\r'; }
engine=0 library=0 peer=0 writer=0 peer_ok=0
command -v dvdauthor >/dev/null && command -v genisoimage >/dev/null && peer_ok=1
for round in $(seq "$rounds"); do
  rm -rf "$work/temp" "$work/discs" "$work"/*.iso "$work/theirs"
  t=$(run engine "$wtitle" "$wwork"); engine=$(sum "$engine" "$t"); echo "round $round engine: $t s"
  rm -f "$work"/*.iso
  t=$(run library "$wtitle" "$wwork"); library=$(sum "$library" "$t"); echo "round $round Discwright alone: $t s"
  rm -f "$work"/*.iso
  if [ $peer_ok = 1 ]; then
    start=$(date +%s.%N)
    VIDEO_FORMAT=PAL dvdauthor -o "$work/theirs" -t "$work/title.mpg" >/dev/null 2>&1
    VIDEO_FORMAT=PAL dvdauthor -o "$work/theirs" -T >/dev/null 2>&1
    genisoimage -quiet -dvd-video -o "$work/theirs.iso" "$work/theirs"
    t=$(echo "$(date +%s.%N) - $start" | bc); peer=$(sum "$peer" "$t"); echo "round $round dvdauthor + genisoimage: $t s"
    rm -rf "$work/theirs" "$work/theirs.iso"
  fi
  t=$(run writer "$wtitle" "$wwork"); writer=$(sum "$writer" "$t"); echo "round $round image writer: $t s"
  size=$(stat -c %s "$work"/discs/BENCH*.iso | head -1)
done
echo "engine / Discwright alone: $(echo "scale=2; $engine / $library" | bc)"
[ $peer_ok = 1 ] && echo "engine / dvdauthor + genisoimage: $(echo "scale=2; $engine / $peer" | bc)" \
  || echo "dvdauthor or genisoimage missing: no peer ratio"
extra=$(echo "($writer - $engine) / $rounds" | bc -l)
echo "image writer: write + verify of $((size / 1000000)) MB in $(printf %.2f "$extra") s:" \
  "$(echo "scale=1; 2 * $size / 1000000 / $extra" | bc) MB/s (each byte written and read back)"
