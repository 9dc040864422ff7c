#!/bin/sh
# Decodes the test card recordings that card_recording_test listed in
# <dir>/recordings.txt (lines: name width height rate segments) with ffmpeg
# and checks them: MPEG-2 video of the size and rate and MP2 audio; every
# file (each segment alone) decodes without an error; at least 21 s of
# pictures; each file has its two index files; and A/V sync, measured at the
# station's separator at 20 s, where picture and sound go black and silent
# at the same instant for 0.48 s: the starts of the first black and of the
# first silent stretch of 0.4 s after 15 s must lie within 60 ms of each
# other.
set -u
dir=$1
list="$dir/recordings.txt"
[ -s "$list" ] || { echo "no recordings listed in $list"; exit 1; }
rc=0
tr -d "\r" < "$list" > "$dir/recordings.lf"
fail() { echo "FAIL $name: $*"; rc=1; }
while read -r name width height rate segments; do
  if [ "$segments" -gt 0 ]; then
    files=""
    n=0
    while [ $n -lt "$segments" ]; do files="$files $dir/$(printf '%s%04d.mpeg' "$name" $n)"; n=$((n + 1)); done
    [ -e "$dir/$(printf '%s%04d.mpeg' "$name" "$segments")" ] && fail "more segment files than new-file events"
    whole="$dir/$name.joined.mpeg"
    cat $files > "$whole"
  else
    files="$dir/$name.mpeg"
    whole="$dir/$name.mpeg"
  fi
  for f in $files; do
    [ -s "$f" ] || { fail "$f is missing or empty"; continue; }
    err=$(ffmpeg -nostdin -v error -xerror -i "$f" -f null - 2>&1) || fail "$f does not decode: $err"
    [ -z "$err" ] || fail "$f decodes with errors: $err"
    base=${f%.mpeg}
    for ext in vdx adx; do
      head -c 4 "$base.$ext" 2>/dev/null | grep -q KIVX || fail "$base.$ext is missing or not an index file"
    done
  done
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate \
      -of default=noprint_wrappers=1 "$whole")
  echo "$v" | grep -q "codec_name=mpeg2video" || fail "video stream: $v"
  echo "$v" | grep -q "width=$width" || fail "width: $v"
  echo "$v" | grep -q "height=$height" || fail "height: $v"
  echo "$v" | grep -q "r_frame_rate=$rate" || fail "rate: $v"
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of default=noprint_wrappers=1 "$whole")
  echo "$a" | grep -q "codec_name=mp2" || fail "audio stream: $a"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of default=nw=1:nk=1 "$whole")
  min=$(echo "$rate" | awk -F/ '{ printf "%d", 21 * $1 / $2 }')
  [ "${frames:-0}" -ge "$min" ] || fail "$frames pictures, expected at least $min"
  marks=$(ffmpeg -nostdin -hide_banner -nostats -v info -i "$whole" -filter_complex \
    "[0:v]signalstats,metadata=print:key=lavfi.signalstats.YAVG[v];[0:a]astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall.RMS_level[a]" \
    -map '[v]' -f null - -map '[a]' -f null - 2>&1 | awk '
      /pts_time:/ { for (i = 1; i <= NF; i++) if ($i ~ /^pts_time:/) { split($i, p, ":"); t = p[2] } }
      # The start of the first black run and of the first silent run after
      # 15 s that last 0.4 s (the separator lasts 0.48 s), so that a short
      # gap in the sound (filled with silence) is not taken for it.
      /YAVG=/ { split($0, y, "YAVG="); if (t > 15 && black == "") { if (y[2] + 0 < 30) { if (b0 == "") b0 = t; if (t - b0 >= 0.4) black = b0 } else b0 = "" } }
      /RMS_level=/ { split($0, r, "RMS_level="); if (t > 15 && quiet == "") { if (r[2] ~ /inf/ || r[2] + 0 < -60) { if (q0 == "") q0 = t; if (t - q0 >= 0.4) quiet = q0 } else q0 = "" } }
      END { print black, quiet }')
  black=${marks% *}
  quiet=${marks#* }
  if [ -z "$black" ] || [ -z "$quiet" ]; then
    fail "no separator found (black at '$black', silence at '$quiet')"
  else
    skew=$(awk -v b="$black" -v q="$quiet" 'BEGIN { d = q - b; if (d < 0) d = -d; printf "%.3f", d }')
    ok=$(awk -v s="$skew" 'BEGIN { print (s <= 0.060) ? "yes" : "no" }')
    [ "$ok" = yes ] || fail "A/V out of sync: black at $black s, silence at $quiet s"
    [ $rc -eq 0 ] && echo "ok   $name: $frames pictures ${width}x$height, $(echo $files | wc -w) file(s), black at $black s, silence at $quiet s (skew $skew s)"
  fi
done < "$dir/recordings.lf"
exit $rc
