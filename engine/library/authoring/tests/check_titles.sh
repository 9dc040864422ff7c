#!/bin/sh
# Decodes the title VOBs that authoring_com_test took out of the disc images
# it burned, listed in <dir>/titles.txt (lines: file expected-seconds), with
# ffprobe: each must hold MPEG-2 video and play for the expected time
# within half a second. The DVD menu's first picture (dvd_image_menu.vob)
# must decode too; it is kept as a PNG in <screenshots> for a person to see.
set -u
dir=$1
shots=${2:-$dir}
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
menu="$dir/dvd_image_menu.vob"
if [ -s "$menu" ]; then
  mkdir -p "$shots"
  if ffmpeg -nostdin -v error -y -i "$menu" -frames:v 1 "$shots/authoring_dvd_menu.png" && [ -s "$shots/authoring_dvd_menu.png" ]; then
    echo "ok menu: $shots/authoring_dvd_menu.png"
  else
    echo "FAIL menu: its picture does not decode"; rc=1
  fi
else
  echo "FAIL menu: no dvd_image_menu.vob"; rc=1
fi
exit $rc
