#!/bin/sh
# Makes the files the authoring tests add that the test card cannot make
# (under Wine the tests cannot start ffmpeg): SVCD and VCD recordings, a
# damaged MPEG file and a file that is no MPEG at all. Usage: make_fixtures.sh DIR
set -e
out=$1
mkdir -p "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
ff -f lavfi -i "testsrc=size=480x576:rate=25:duration=2" -f lavfi -i "sine=frequency=440:duration=2" \
   -target pal-svcd -aspect 4:3 -ac 2 -flags +ildct+ilme "$out/pal-svcd.mpg"
ff -f lavfi -i "testsrc=size=352x288:rate=25:duration=2" -f lavfi -i "sine=frequency=660:duration=2" \
   -target pal-vcd -aspect 4:3 -ac 2 "$out/pal-vcd.mpg"
# The first pack of the SVCD file (no picture yet) followed by noise.
head -c 2324 "$out/pal-svcd.mpg" > "$out/damaged.mpg"
head -c 100000 /dev/urandom >> "$out/damaged.mpg"
printf 'This is a shopping list, not a recording.\r\n' > "$out/text.mpg"
touch "$out/stamp"
