#!/bin/sh
# Decodes the title VOB that the wizard's folder run wrote (<dir>/vob.txt: its
# folder and file name, the name in any case): MPEG-2 video (ffprobe), and
# the two chosen films' sound decoded in stream order (ffmpeg), 2 s then 3 s,
# in the order the user gave them: Beach's 440 Hz tone, then Alps's 550 Hz.
# (Each title starts its time stamps again, so nothing here seeks by time.)
# Usage: check_author_vob.sh DIR
set -u
dir=$1
read -r folder name < "$dir/vob.txt"
name=$(echo "$name" | tr -d '\r')
f=$(find "$dir/$folder" -iname "$name" | head -n 1)
[ -n "$f" ] && [ -s "$f" ] || { echo "FAIL no $name in $dir/$folder"; exit 1; }
rc=0
codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$f")
[ "$codec" = "mpeg2video" ] || { echo "FAIL video codec '$codec'"; rc=1; }
# Seconds of sound, then the tone of the seconds 0.5-1.5 and 3.0-4.0, from
# the zero crossings.
set -- $(ffmpeg -nostdin -v error -i "$f" -vn -ac 1 -ar 48000 -f s16le - | python3 -c '
import sys, array
a = array.array("h"); a.frombytes(sys.stdin.buffer.read())
def tone(start):
    b = a[int(start * 48000):int((start + 1) * 48000)]
    return sum(1 for i in range(1, len(b)) if (b[i - 1] < 0) != (b[i] < 0)) // 2
print("%.2f %d %d" % (len(a) / 48000.0, tone(0.5), tone(3.0)))')
seconds=${1:-0} first=${2:-0} second=${3:-0}
if awk -v g="$seconds" 'BEGIN { d = g - 5; if (d < 0) d = -d; exit !(d <= 0.5) }'; then
  echo "ok ${seconds}s of sound (expected 5s)"
else
  echo "FAIL ${seconds}s of sound, expected 5s"; rc=1
fi
check() {
  if [ "$2" -ge $(($3 - 30)) ] && [ "$2" -le $(($3 + 30)) ]; then
    echo "ok $1 film: $2 Hz"
  else
    echo "FAIL $1 film: $2 Hz, expected $3 Hz"; rc=1
  fi
}
check first "$first" 440
check second "$second" 550
exit $rc
