#!/bin/sh
# Decodes every stream that the Vidpress/Audpress graph tests listed in
# <dir>/expected_streams.txt with ffprobe and compares codec, frame count,
# size and rate. Lines: file codec frames width height rate; for audio
# (mp1, mp2) the two numbers are the sample rate and the channels, the rate
# is "-", and the frames are those the input filled: the encoder's delay
# (under 481 samples of the filter bank) may add up to two more at the end.
set -u
dir=$1
list="$dir/expected_streams.txt"
[ -s "$list" ] || { echo "no streams listed in $list"; exit 1; }
rc=0
while read -r file codec frames width height rate; do
  out=$(ffprobe -v error -count_frames -select_streams 0 \
        -show_entries stream=codec_name,nb_read_frames,width,height,r_frame_rate,sample_rate,channels \
        -of default=noprint_wrappers=1 "$dir/$file" 2>&1)
  got_codec=$(echo "$out" | sed -n 's/^codec_name=//p')
  got_frames=$(echo "$out" | sed -n 's/^nb_read_frames=//p')
  got_width=$(echo "$out" | sed -n 's/^width=//p')
  got_height=$(echo "$out" | sed -n 's/^height=//p')
  got_rate=$(echo "$out" | sed -n 's/^r_frame_rate=//p')
  case "$codec" in
    mp1|mp2)
      got_width=$(echo "$out" | sed -n 's/^sample_rate=//p')
      got_height=$(echo "$out" | sed -n 's/^channels=//p')
      got_rate=-;;
  esac
  frames_ok=no
  case "$codec" in
    mp1|mp2) [ -n "$got_frames" ] && [ "$got_frames" -ge "$frames" ] && [ "$got_frames" -le $((frames + 2)) ] && frames_ok=yes;;
    *) [ "$got_frames" = "$frames" ] && frames_ok=yes;;
  esac
  if [ "$got_codec" = "$codec" ] && [ $frames_ok = yes ] && [ "$got_width" = "$width" ] &&
     [ "$got_height" = "$height" ] && [ "$got_rate" = "$rate" ]; then
    echo "ok   $file: $codec $frames frames ${width}x$height at $rate"
  else
    echo "FAIL $file: expected $codec $frames frames ${width}x$height at $rate; ffprobe says:"
    echo "$out" | sed 's/^/     /'
    rc=1
  fi
done <<EOF2
$(tr -d '\r' < "$list")
EOF2
exit $rc
