#!/bin/sh
# Makes the film archive the wizard's tests author from (under Wine the tests
# cannot start ffmpeg): a shelf "Holiday" with three DVD-compliant PAL films of
# 2, 3 and 1 seconds and a VCD film, and a shelf "Late shows" with an SVCD film.
# Usage: make_author_fixtures.sh DIR
set -e
out=$1
rm -rf "$out"
mkdir -p "$out/archive/Holiday" "$out/archive/Late shows"
ff() { ffmpeg -nostdin -v error -y "$@"; }
dvd() {
  ff -f lavfi -i "testsrc=size=720x576:rate=25:duration=$2" -f lavfi -i "sine=frequency=$3:duration=$2" \
     -target pal-dvd -aspect 4:3 -c:a mp2 -b:a 192k -ar 48000 -ac 2 "$1"
}
dvd "$out/archive/Holiday/Beach.mpg" 2 440
dvd "$out/archive/Holiday/Alps.mpg" 3 550
dvd "$out/archive/Holiday/Forest.mpg" 1 660
ff -f lavfi -i "testsrc=size=352x288:rate=25:duration=2" -f lavfi -i "sine=frequency=660:duration=2" \
   -target pal-vcd -aspect 4:3 -ac 2 "$out/archive/Holiday/Harbour.mpg"
ff -f lavfi -i "testsrc=size=480x576:rate=25:duration=2" -f lavfi -i "sine=frequency=770:duration=2" \
   -target pal-svcd -aspect 4:3 -ac 2 -flags +ildct+ilme "$out/archive/Late shows/Quiz.mpg"
touch "$out/stamp"
