#!/bin/sh
# Spotsieve next to comskip (Debian's package) on the same recording: five
# minutes of the test card's KIV ONE, recorded by the system encoder, with an
# advertisement block from 20.48 s to 35.48 s of every minute. Prints each
# detector's marks, how many of the known blocks each found within one second
# at both ends, the marks that match no block, and the time each took.
# Run by hand: bench/spotsieve/run.sh [seconds] [width height] (default
# 300 s at 352 x 288; 720 576 for D1). Needs g++ and, for the
# comparison, comskip (apt-get install comskip); without it only Spotsieve is
# measured.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${BENCH_DIR:-/tmp/kiv_bench_spotsieve}
secs=${1:-300}
width=${2:-352}
height=${3:-288}
mkdir -p "$work"
o="$root/outside"
c="$o/common"
# An optimised build of the tool (the host build carries sanitizers); each
# library with the include folders its CMake target gives it.
inc="-I$root/include -I$c -I$c/bits -I$c/dsp -I$c/tables"
build() {  # <include folders> <sources...>
  flags=$1
  shift
  for f in "$@"; do
    obj="$work/obj/$(echo "$f" | sed "s|$root/||; s|/|_|g").o"
    g++ -O2 -std=c++20 -w -c $inc $flags "$f" -o "$obj"
  done
}
rm -rf "$work/obj" && mkdir -p "$work/obj"
build "-I$c/videoenc" "$c"/videoenc/*.cpp "$c"/bits/*.cpp "$c"/dsp/*.cpp "$c"/tables/*.cpp
build "-I$c/audioenc" "$c"/audioenc/audio_*.cpp
build "" "$c"/mux/*.cpp "$c"/mpegparse/*.cpp "$c"/audiodec/*.cpp
build "-I$c/videodec" "$c"/videodec/*.cpp
build "-I$c/videoenc -I$c/audioenc -I$o/muxpress/core" "$o"/muxpress/core/*.cpp
build "-I$o/spotsieve/core" "$o"/spotsieve/core/picture_stats.cpp "$o"/spotsieve/core/ad_detector.cpp
build "-I$o/spotsieve/core -I$c/videodec" "$o"/spotsieve/core/recording_scan.cpp
build "-I$root/devices/broadcast" "$root"/devices/broadcast/*.cpp
build "-I$c/videoenc -I$c/audioenc -I$o/muxpress/core -I$o/spotsieve/core -I$o/spotsieve/tests -I$root/devices/broadcast" \
  "$here/bench_spotsieve.cpp"
g++ -O2 "$work"/obj/*.o -o "$work/bench_spotsieve"

rec="$work/kivone.mpg"
if [ ! -s "$rec" ] || [ "$(cat "$work/seconds" 2>/dev/null)" != "$secs ${width}x$height" ]; then
  "$work/bench_spotsieve" record "$rec" "$secs" "$width" "$height"
  echo "$secs ${width}x$height" > "$work/seconds"
fi
echo "recording: $secs s at ${width}x$height, $(stat -c %s "$rec") bytes"
fps=25

# Known blocks, in seconds.
known=$(awk -v s="$secs" 'BEGIN { for (m = 0; m * 60 + 35.48 <= s; m++) printf "%.2f %.2f\n", m * 60 + 20.48, m * 60 + 35.48 }')
nknown=$(echo "$known" | wc -l)

# compare <name> <seconds taken> < "first last" frame pairs
compare() {
  awk -v name="$1" -v took="$2" -v fps=$fps -v secs="$secs" -v known="$known" '
    BEGIN { n = split(known, k, "\n"); for (i = 1; i <= n; i++) { split(k[i], p, " "); ks[i] = p[1]; ke[i] = p[2] } }
    NF >= 2 { s = $1 / fps; e = ($2 + 1) / fps; marks = marks sprintf("  %7.2f - %7.2f s\n", s, e); hit = 0
              for (i = 1; i <= n; i++) if (s - ks[i] < 1 && ks[i] - s < 1 && e - ke[i] < 1 && ke[i] - e < 1) { found[i] = 1; hit = 1 }
              if (!hit) false_marks++ }
    END { f = 0; for (i = 1; i <= n; i++) f += found[i]
          printf "%s: %d of %d blocks within 1 s, %d other marks, %.2f s (%.0f x real time)\n%s", name, f, n, false_marks, took,
                 (took > 0 ? secs / took : 0), marks }'
}

out=$("$work/bench_spotsieve" scan "$rec")
took=$(echo "$out" | sed -n 's/^pictures .* seconds //p')
ours=$took
echo "$out" | sed -n 's/^mark //p' | compare Spotsieve "$took"

# comskip <label> <ini lines>: one run with the given settings.
comskip_run() {
  label=$1
  printf "$2" > "$work/comskip.ini"
  rm -f "$work/kivone.txt"
  start=$(date +%s.%N)
  comskip --quiet --ini="$work/comskip.ini" --output="$work" "$rec" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -s "$work/kivone.txt" ]; then
    sed -n '3,$p' "$work/kivone.txt" | tr -d '\r' | compare "$label" "$took"
  else
    echo "$label: no output (see $work); it took $took s"
  fi
  printf "  speed ratio: Spotsieve / %s %.2f\n" "$label" "$(echo "$took / $ours" | bc -l)"
}

if command -v comskip >/dev/null 2>&1; then
  # Frame pairs in the plain text output; first everything as comskip ships
  # it, then told that breaks last 5 to 300 s and programme at least 30 s.
  comskip_run "comskip, its defaults" 'output_default=1\noutput_edl=0\nverbose=0\n'
  comskip_run "comskip, breaks of 5-300 s" \
    'output_default=1\noutput_edl=0\nverbose=0\nmin_commercialbreak=5\nmax_commercialbreak=300\nmin_show_segment_length=30\n'
else
  echo "comskip is not installed (Debian package comskip: apt-get install comskip): only Spotsieve was measured."
fi
