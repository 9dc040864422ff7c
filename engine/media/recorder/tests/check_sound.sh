#!/bin/sh
# Listens to the recordings that the Windows test listed in <dir>/sounds.txt
# (lines: file silent|tone) with ffmpeg's volume detector, from the third
# second on (the first moments precede the mute): a silent recording peaks
# below -60 dB, one with the station's tone above -30 dB.
set -u
dir=$1
list="$dir/sounds.txt"
[ -s "$list" ] || { echo "no recordings listed in $list"; exit 1; }
rc=0
tr -d "\r" < "$list" > "$dir/sounds.lf"
while read -r file expect; do
  [ -s "$file" ] || { echo "FAIL $file: missing or empty"; rc=1; continue; }
  peak=$(ffmpeg -nostdin -ss 2 -i "$file" -vn -af volumedetect -f null - 2>&1 |
         sed -n 's/.*max_volume: \(-*[0-9.inf]*\) dB.*/\1/p')
  [ -n "$peak" ] || { echo "FAIL $file: no sound stream"; rc=1; continue; }
  case $expect in
    silent) ok=$(awk -v p="$peak" 'BEGIN { print (p == "-inf" || p + 0 < -60) ? "yes" : "no" }') ;;
    *) ok=$(awk -v p="$peak" 'BEGIN { print (p != "-inf" && p + 0 > -30) ? "yes" : "no" }') ;;
  esac
  if [ "$ok" = yes ]; then echo "ok   $file: $expect, peak $peak dB"; else echo "FAIL $file: $expect expected, peak $peak dB"; rc=1; fi
done < "$dir/sounds.lf"
exit $rc
