#!/bin/sh
# Builds a DVD from about 1 GB of PAL DVD program stream with our library
# (the whole build: analysis, multiplexing, title set, and the folder tree or
# the ISO 9660 + UDF image) and with dvdauthor (the folder tree) and
# dvdauthor + genisoimage in one go (the image), in alternating rounds (the
# best round of each counts), and prints the times, their ratios and the
# peak memory.
#
# Our discs are dated by a fixed clock and their checksums are set against
# those of the first run in the same work folder (kept in reference.md5): a
# speed change must leave every byte of them as it was. BENCH_REFERENCE=1
# takes this run's discs as the new reference.
#
# Run by hand: bench/dvd_image/run.sh; BENCH_MB sets the title's size,
# BENCH_ROUNDS the rounds. Needs ffmpeg and cmake; dvdauthor and genisoimage
# (apt-get install dvdauthor genisoimage) for the comparison. Our tool is
# built without the sanitizers in build/bench.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_dvd}
megabytes=${BENCH_MB:-1000}  # size of the title's program stream
rounds=${BENCH_ROUNDS:-3}
mkdir -p "$work"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DKIV_SANITIZERS=OFF >/dev/null
cmake --build "$build" --target bench_dvd_image -j 4 >/dev/null
tool="$build/tools/bench_dvd_image"

if [ ! -s "$work/title.mpg" ] || [ "$(cat "$work/megabytes" 2>/dev/null)" != "$megabytes" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
    -t 20 -target pal-dvd -aspect 4:3 -ac 2 -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k -c:a mp2 -b:a 224k "$work/seed.vob"
  loops=$(( megabytes * 1000000 / $(stat -c %s "$work/seed.vob") ))
  ffmpeg -nostdin -v error -y -stream_loop "$loops" -i "$work/seed.vob" -c copy -f dvd "$work/title.mpg"
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
    -t 2 -target pal-dvd -aspect 4:3 -ac 2 -c:a mp2 -b:a 224k "$work/menu.mpg"
  echo "$megabytes" > "$work/megabytes"
  rm -f "$work/reference.md5"
fi
in_bytes=$(stat -c %s "$work/title.mpg")
echo "title: $in_bytes bytes of PAL DVD program stream, a 2 s menu; best of $rounds alternating rounds"

have_peer=0
command -v dvdauthor >/dev/null && command -v genisoimage >/dev/null && have_peer=1

# timed <file for "seconds peak-KiB"> <command...>; the command's output goes to <file>.out
timed() {
  out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$out" "$@" >"$out.out" 2>&1
}
# The seconds of our build alone (BCDVD_BUILD, the project's analysis of the
# inputs left out: it runs when a file is added to the project), as
# "seconds 0" for best().
build_only() {
  sed -n 's/.*build ([^)]*) \([0-9.]*\) s.*/\1 0/p' "$1.out"
}
best() {  # <current best "s kib"> <file>: the faster of the two
  new=$(cat "$2")
  if [ -z "$1" ] || [ "$(echo "$(echo "$new" | cut -d' ' -f1) < $(echo "$1" | cut -d' ' -f1)" | bc -l)" = 1 ]; then
    echo "$new"
  else
    echo "$1"
  fi
}
export KIV_BENCH_TIME=1700000000
ours_folder= ours_iso= their_folder= their_iso= build_folder= build_iso=
r=0
while [ $r -lt "$rounds" ]; do
  rm -rf "$work/ours" "$work/ours.iso" "$work/folder" && mkdir -p "$work/ours" "$work/folder"
  sync
  timed "$work/t" "$tool" "$work/title.mpg" "$work/menu.mpg" "$work/ours" "$work/folder" folder
  ours_folder=$(best "$ours_folder" "$work/t")
  build_only "$work/t" > "$work/b" && build_folder=$(best "$build_folder" "$work/b")
  # Each disc is checksummed (the last round's are compared below) and
  # removed at once: the work folder holds one disc at a time.
  (cd "$work/folder" && find . -type f | sort | xargs md5sum) > "$work/folder.md5"
  rm -rf "$work/ours" "$work/folder" && mkdir -p "$work/ours"
  sync
  timed "$work/t" "$tool" "$work/title.mpg" "$work/menu.mpg" "$work/ours" "$work/ours.iso"
  ours_iso=$(best "$ours_iso" "$work/t")
  build_only "$work/t" > "$work/b" && build_iso=$(best "$build_iso" "$work/b")
  (cd "$work" && md5sum ours.iso) > "$work/iso.md5"
  rm -rf "$work/ours" "$work/ours.iso"
  if [ $have_peer = 1 ]; then
    rm -rf "$work/theirs" "$work/theirs.iso"
    sync
    timed "$work/t" sh -c "VIDEO_FORMAT=PAL dvdauthor -o '$work/theirs' -t -c 0,60 '$work/title.mpg' && VIDEO_FORMAT=PAL dvdauthor -o '$work/theirs' -T"
    their_folder=$(best "$their_folder" "$work/t")
    rm -rf "$work/theirs"
    # The image as ours is made: the folder tree and its image in one go,
    # with no sync between them.
    rm -rf "$work/theirs" "$work/theirs.iso"
    sync
    timed "$work/t" sh -c "VIDEO_FORMAT=PAL dvdauthor -o '$work/theirs' -t -c 0,60 '$work/title.mpg' && VIDEO_FORMAT=PAL dvdauthor -o '$work/theirs' -T && genisoimage -quiet -dvd-video -o '$work/theirs.iso' '$work/theirs'"
    their_iso=$(best "$their_iso" "$work/t")
    rm -rf "$work/theirs" "$work/theirs.iso"
  fi
  r=$((r + 1))
done

row() {  # <name> <"s kib">
  s=$(echo "$2" | cut -d' ' -f1)
  printf "  %-34s %7.2f s  %7.1f MB/s  peak %6.1f MiB\n" "$1" "$s" "$(echo "$in_bytes / $s / 1000000" | bc -l)" \
    "$(echo "$(echo "$2" | cut -d' ' -f2) / 1024" | bc -l)"
}
row "ours, folder tree" "$ours_folder"
row "ours, image" "$ours_iso"
if [ $have_peer = 1 ]; then
  row "dvdauthor (folder tree)" "$their_folder"
  row "dvdauthor + genisoimage (image)" "$their_iso"
  printf "  ratios (theirs / ours): folder tree %.2f, image %.2f\n" \
    "$(echo "$(echo "$their_folder" | cut -d' ' -f1) / $(echo "$ours_folder" | cut -d' ' -f1)" | bc -l)" \
    "$(echo "$(echo "$their_iso" | cut -d' ' -f1) / $(echo "$ours_iso" | cut -d' ' -f1)" | bc -l)"
  printf "  our build alone (analysis at project time left out): folder tree %.2f s, image %.2f s; ratios %.2f, %.2f\n" \
    "$(echo "$build_folder" | cut -d' ' -f1)" "$(echo "$build_iso" | cut -d' ' -f1)" \
    "$(echo "$(echo "$their_folder" | cut -d' ' -f1) / $(echo "$build_folder" | cut -d' ' -f1)" | bc -l)" \
    "$(echo "$(echo "$their_iso" | cut -d' ' -f1) / $(echo "$build_iso" | cut -d' ' -f1)" | bc -l)"
else
  echo "dvdauthor or genisoimage missing: only our times were measured"
fi

# The discs of the last round, byte for byte against the reference.
cat "$work/iso.md5" "$work/folder.md5" > "$work/discs.md5"
if [ ! -s "$work/reference.md5" ] || [ "${BENCH_REFERENCE:-0}" = 1 ]; then
  cp "$work/discs.md5" "$work/reference.md5"
  echo "discs: this run's checksums are the reference ($work/reference.md5)"
elif cmp -s "$work/discs.md5" "$work/reference.md5"; then
  echo "discs: identical to the reference build, byte for byte"
else
  echo "discs: DIFFERENT from the reference build:"
  diff "$work/reference.md5" "$work/discs.md5" || true
  exit 1
fi
