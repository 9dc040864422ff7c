#!/bin/sh
# Decodes the title VOBs that authoring_com_test took out of the disc images
# it burned, listed in <dir>/titles.txt (lines: file expected-seconds), with
# ffprobe: each must hold MPEG-2 video and play for the expected time
# within half a second.
set -u
dir=$1
list="$dir/titles.txt"
[ -s "$list" ] || { echo "no titles listed in $list"; exit 1; }
rc=0
tr -d "\r" < "$list" > "$dir/titles.lf"
while read -r name expected; do
  f="$dir/$name"
  codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$f")
  [ "$codec" = "mpeg2video" ] || { echo "FAIL $name: video codec '$codec'"; rc=1; }
  got=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$f")
  if ! awk -v g="$got" -v e="$expected" 'BEGIN { d = g - e; if (d < 0) d = -d; exit !(g != "" && d <= 0.5) }'; then
    echo "FAIL $name: plays ${got}s, expected ${expected}s"; rc=1
  else
    echo "ok $name: ${got}s (expected ${expected}s)"
  fi
done < "$dir/titles.lf"
exit $rc
