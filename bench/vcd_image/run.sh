#!/bin/sh
# Makes a VCD image and an SVCD image, each of one menu and one track of
# about 300 MB of PAL program stream, with our library and with vcdimager,
# in alternating rounds (the best round of each counts); prints the times,
# their ratios and the peak memory, then the sector coding alone.
#
# Our images are dated by a fixed clock and their checksums are set against
# those of the first run in the same work folder (reference.md5): a speed
# change must leave every byte as it was. BENCH_REFERENCE=1 takes this run's
# images as the new reference.
#
# Run by hand: bench/vcd_image/run.sh; BENCH_MB sets the track's size,
# BENCH_ROUNDS the rounds. Needs ffmpeg, cmake and vcdimager (apt-get install
# vcdimager). Our tool is built without the sanitizers in build/bench.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_vcd}
megabytes=${BENCH_MB:-300}
rounds=${BENCH_ROUNDS:-3}
mkdir -p "$work"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DKIV_SANITIZERS=OFF >/dev/null
cmake --build "$build" --target bench_vcd_image -j 4 >/dev/null
tool="$build/tools/bench_vcd_image"

# SVCD video is an interlaced sequence (progressive_sequence 0), which our
# analysis requires; ffmpeg's pal-svcd target codes a progressive sequence
# unless it is asked for interlaced coding.
inputs="$megabytes svcd-interlaced"
for kind in vcd svcd; do
  coding=
  [ $kind = svcd ] && coding="-flags +ilme+ildct"
  if [ ! -s "$work/$kind-track.mpg" ] || [ "$(cat "$work/megabytes" 2>/dev/null)" != "$inputs" ]; then
    ffmpeg -nostdin -v error -y -f lavfi -i testsrc -f lavfi -i sine=sample_rate=44100 \
      -t 20 -target pal-$kind $coding -aspect 4:3 -ac 2 "$work/$kind-seed.mpg"
    loops=$(( megabytes * 1000000 / $(stat -c %s "$work/$kind-seed.mpg") ))
    ffmpeg -nostdin -v quiet -y -stream_loop "$loops" -i "$work/$kind-seed.mpg" -c copy -f $kind "$work/$kind-track.mpg"
    ffmpeg -nostdin -v error -y -f lavfi -i testsrc -f lavfi -i sine=sample_rate=44100 \
      -t 2 -target pal-$kind $coding -aspect 4:3 -ac 2 "$work/$kind-menu.mpg"
    rm -f "$work/reference.md5"
  fi
done
echo "$inputs" > "$work/megabytes"

have_peer=0
command -v vcdimager >/dev/null && have_peer=1
timed() {  # <file for "seconds peak-KiB"> <command...>
  out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$out" "$@" >/dev/null 2>&1
}
best() {  # <current best "s kib"> <file>
  new=$(cat "$2")
  if [ -z "$1" ] || [ "$(echo "$(echo "$new" | cut -d' ' -f1) < $(echo "$1" | cut -d' ' -f1)" | bc -l)" = 1 ]; then
    echo "$new"
  else
    echo "$1"
  fi
}
row() {  # <name> <"s kib"> <input bytes>
  s=$(echo "$2" | cut -d' ' -f1)
  printf "  %-28s %7.2f s  %7.1f MB/s  peak %6.1f MiB\n" "$1" "$s" "$(echo "$3 / $s / 1000000" | bc -l)" \
    "$(echo "$(echo "$2" | cut -d' ' -f2) / 1024" | bc -l)"
}
export KIV_BENCH_TIME=1700000000
rm -f "$work/discs.md5"
for kind in vcd svcd; do
  in_bytes=$(( $(stat -c %s "$work/$kind-track.mpg") + $(stat -c %s "$work/$kind-menu.mpg") ))
  arg=
  [ $kind = svcd ] && arg=svcd
  peer_type=vcd2
  [ $kind = svcd ] && peer_type=svcd
  ours= theirs=
  rm -rf "$work/ours" && mkdir -p "$work/ours/work"
  if ! why=$("$tool" image "$work/$kind-menu.mpg" "$work/$kind-track.mpg" "$work/ours/work" "$work/ours/$kind.bin" $arg 2>&1); then
    echo "$kind: our build refuses ffmpeg's stream, skipped: $(echo "$why" | grep -v '^ours:' | head -1)"
    continue
  fi
  r=0
  while [ $r -lt "$rounds" ]; do
    rm -rf "$work/ours" && mkdir -p "$work/ours/work"
    sync
    timed "$work/t" "$tool" image "$work/$kind-menu.mpg" "$work/$kind-track.mpg" "$work/ours/work" "$work/ours/$kind.bin" $arg
    ours=$(best "$ours" "$work/t")
    if [ $have_peer = 1 ]; then
      rm -rf "$work/theirs" && mkdir -p "$work/theirs"
      sync
      timed "$work/t" sh -c "cd '$work/theirs' && vcdimager -t $peer_type -c disc.cue -b disc.bin '$work/$kind-menu.mpg' '$work/$kind-track.mpg'"
      theirs=$(best "$theirs" "$work/t")
    fi
    r=$((r + 1))
  done
  echo "$kind: $in_bytes input bytes (a 2 s menu and the track), best of $rounds alternating rounds"
  row "ours (menu + track)" "$ours" "$in_bytes"
  if [ $have_peer = 1 ]; then
    row "vcdimager (two tracks)" "$theirs" "$in_bytes"
    printf "  ratio (vcdimager / ours): %.2f\n" "$(echo "$(echo "$theirs" | cut -d' ' -f1) / $(echo "$ours" | cut -d' ' -f1)" | bc -l)"
  fi
  (cd "$work/ours" && md5sum "$kind.bin" "$kind.cue") >> "$work/discs.md5"
done
[ $have_peer = 1 ] || echo "vcdimager missing: only our times were measured"

if [ ! -s "$work/reference.md5" ] || [ "${BENCH_REFERENCE:-0}" = 1 ]; then
  cp "$work/discs.md5" "$work/reference.md5"
  echo "images: this run's checksums are the reference ($work/reference.md5)"
elif cmp -s "$work/discs.md5" "$work/reference.md5"; then
  echo "images: identical to the reference build, byte for byte"
else
  echo "images: DIFFERENT from the reference build:"
  diff "$work/reference.md5" "$work/discs.md5" || true
  exit 1
fi

"$tool" sectors ${BENCH_SECTORS:-20000}
