#!/bin/sh
# Decodes the capture graph's recordings that the Windows test listed in
# <dir>/recordings.txt (lines: file width height rate seconds) with ffprobe:
# the whole file decodes, the video has the preset's size and rate, and the
# pictures cover the recorded time within half a second, and so does the
# decoded sound where there is any (seconds "-": a length the test does not
# fix).
set -u
dir=$1
list="$dir/recordings.txt"
[ -s "$list" ] || { echo "no recordings listed in $list"; exit 1; }
rc=0
tr -d "\r" < "$list" > "$dir/recordings.lf"
while read -r file width height rate seconds; do
  fail() { echo "FAIL $file: $*"; rc=1; }
  [ -s "$file" ] || { fail "missing or empty"; continue; }
  err=$(ffmpeg -nostdin -v error -xerror -i "$file" -f null - 2>&1) || fail "does not decode: $err"
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate \
      -of default=noprint_wrappers=1 "$file")
  echo "$v" | grep -q "width=$width" || fail "width: $v"
  echo "$v" | grep -q "height=$height" || fail "height: $v"
  echo "$v" | grep -q "r_frame_rate=$rate" || fail "rate: $v"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
           -of default=nw=1:nk=1 "$file")
  [ "$seconds" = - ] && { [ $rc -eq 0 ] && echo "ok   $file: $frames pictures"; continue; }
  ok=$(awk -v n="${frames:-0}" -v r="$rate" -v s="$seconds" 'BEGIN { split(r, q, "/"); t = n * q[2] / q[1];
       d = t - s; if (d < 0) d = -d; print (d <= 0.5) ? "yes" : "no" }')
  [ "$ok" = yes ] || fail "$frames pictures at $rate, expected $seconds s within 0.5 s"
  if [ -n "$(ffprobe -v error -select_streams a:0 -show_entries stream=index -of csv=p=0 "$file")" ]; then
    # The sound decoded as 8 kHz mono, 16 bits: 16000 bytes a second.
    bytes=$(ffmpeg -nostdin -v error -i "$file" -map 0:a:0 -ac 1 -ar 8000 -f s16le - | wc -c)
    ok=$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { d = b / 16000 - s; if (d < 0) d = -d; print (d <= 0.5) ? "yes" : "no" }')
    [ "$ok" = yes ] || fail "sound of $bytes bytes at 8 kHz, expected $seconds s within 0.5 s"
  fi
  [ $rc -eq 0 ] && echo "ok   $file: $frames pictures ${width}x$height at $rate"
done < "$dir/recordings.lf"
exit $rc
