#!/bin/sh
# Checks every file the end-to-end test listed in <dir>/expected_cuts.txt
# (lines: file frames sync) with ffmpeg's own tools: ffprobe counts exactly
# the frames given (for a source: the frame count the cutter reported), and
# ffmpeg -xerror decodes the file without a video or audio error. With sync 1
# (a cut) sound and picture also last as long as each other within one audio
# frame: the picture's length is its frames over the frame rate, the sound's
# its counted Layer II frames of 1152 samples, less the encoder's filter-bank
# delay of 481 samples that it pads in at the end (ffprobe's own duration
# guesses for program streams are off by more than a frame).
set -u
dir=$1
list="$dir/expected_cuts.txt"
[ -s "$list" ] || { echo "no cuts listed in $list"; exit 1; }
rc=0
while read -r file frames sync_wanted; do
  f="$dir/$file"
  probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=nw=1:nk=1 "$f" </dev/null; }
  got=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
        -of default=nw=1:nk=1 "$f" </dev/null)
  errors=$(ffmpeg -nostdin -v error -xerror -i "$f" -f null - 2>&1 | head -5)
  fps=$(probe v:0 r_frame_rate)
  rate=$(probe a:0 sample_rate)
  aframes=$(ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=nb_read_frames \
        -of default=nw=1:nk=1 "$f" </dev/null)
  sync=yes
  vdur=- adur=-
  if [ "$sync_wanted" = 1 ] && [ -n "$rate" ]; then
    vdur=$(awk -v n="$got" -v r="$fps" 'BEGIN { split(r, q, "/"); printf "%.4f", n * q[2] / q[1] }')
    adur=$(awk -v n="$aframes" -v r="$rate" 'BEGIN { printf "%.4f", (n * 1152 - 481) / r }')
    sync=$(awk -v v="$vdur" -v a="$adur" -v r="$rate" 'BEGIN { d = v - a; if (d < 0) d = -d; print (d <= 1152 / r + 0.0001) ? "yes" : "no" }')
  fi
  if [ "$got" = "$frames" ] && [ -z "$errors" ] && [ "$sync" = yes ]; then
    echo "ok   $file: $frames frames, video ${vdur}s, audio ${adur}s"
  else
    echo "FAIL $file: expected $frames frames, ffprobe counts $got; video ${vdur}s audio ${adur}s; decode: $errors"
    rc=1
  fi
done <<EOF2
$(tr -d '\r' < "$list")
EOF2
exit $rc
