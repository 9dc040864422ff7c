#!/usr/bin/env bash
# The film archive next to ffmpeg's tools on the same files:
#  1. a shelf of 200 recordings (MPEG-1 and MPEG-2 program streams made by
#     ffmpeg): our Refresh plus every fact of every recording (size, time,
#     type, frame size, rate, detector duration) against ffprobe reading the
#     same facts of the same files, one ffprobe per file as a client would;
#  2. one picture of a PAL MPEG-2 recording: our GrabFrame against
#     ffmpeg -frames:v 1, 20 times each.
# Alternates ours and the peer three times and prints the best of each and the
# ratio. Run by hand after `make build register`: bench/archive/run.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/wine-env.sh"
work=${BENCH_DIR:-/tmp/kiv_bench_archive}
mkdir -p "$work/shelf"
tool="$root/build/win/bin/archive_bench.exe"
[ -f "$tool" ] || { echo "build first: make build (archive_bench.exe is missing)"; exit 1; }

if [ ! -f "$work/pal.mpg" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 -t 4 \
    -c:v mpeg2video -q:v 4 -c:a mp2 -f vob "$work/pal.mpg"
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=352x288:rate=25 -f lavfi -i sine=sample_rate=44100 -t 4 \
    -c:v mpeg1video -q:v 4 -c:a mp2 -f mpeg "$work/cif.mpg"
fi
if [ "$(ls "$work/shelf" | wc -l)" -ne 200 ]; then
  rm -f "$work/shelf"/*
  i=0
  while [ $i -lt 100 ]; do
    cp "$work/pal.mpg" "$work/shelf/pal$i.mpeg"
    cp "$work/cif.mpg" "$work/shelf/cif$i.mpg"
    i=$((i + 1))
  done
fi

now() { date +%s.%N; }
probe_all() {
  t0=$(now)
  for f in "$work/shelf"/*; do
    ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate \
      -show_entries format=duration,size -of default=nw=1 "$f" >/dev/null
  done
  echo "$(now) - $t0" | bc -l
}
grab_ffmpeg() {
  t0=$(now)
  i=0
  while [ $i -lt 20 ]; do
    ffmpeg -nostdin -v error -y -i "$work/pal.mpg" -frames:v 1 -f image2 -c:v bmp "$work/ff.bmp"
    i=$((i + 1))
  done
  echo "$(now) - $t0" | bc -l
}
best() { sort -n | head -1; }

shelf=$(winepath -w "$work/shelf")
pal=$(winepath -w "$work/pal.mpg")
: > "$work/ours_facts"; : > "$work/peer_facts"; : > "$work/ours_grab"; : > "$work/peer_grab"
for round in 1 2 3; do
  wine "$tool" facts "$shelf" 1 2>/dev/null | tr -d '\r' >> "$work/ours_facts"
  probe_all >> "$work/peer_facts"
  wine "$tool" grab "$pal" 20 2>/dev/null | tr -d '\r' >> "$work/ours_grab"
  grab_ffmpeg >> "$work/peer_grab"
done
of=$(best < "$work/ours_facts"); pf=$(best < "$work/peer_facts")
og=$(best < "$work/ours_grab"); pg=$(best < "$work/peer_grab")
printf "200 recordings, Refresh + every fact:  ours %8.3f s   ffprobe %8.3f s   ours/peer %.2f\n" "$of" "$pf" "$(echo "$of / $pf" | bc -l)"
printf "20 frame grabs of a PAL MPEG-2 file:   ours %8.3f s   ffmpeg  %8.3f s   ours/peer %.2f\n" "$og" "$pg" "$(echo "$og / $pg" | bc -l)"
