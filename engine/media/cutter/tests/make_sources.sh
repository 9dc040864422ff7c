#!/bin/sh
# Sources for the cutter's end-to-end test, made by ffmpeg before it runs:
# a DVD, an SVCD and a VCD program stream, and ten minutes at 29.97 fps.
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
mk() {
  name=$1 size=$2 rate=$3 seconds=$4 target=$5
  shift 5
  ffmpeg -v error -y -f lavfi -i "testsrc=size=$size:rate=$rate" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
    -t "$seconds" -target "$target" "$@" "$dir/$name"
}
# -aspect: a disc's pictures are 4:3 or 16:9 (testsrc's square pixels are neither);
# an SVCD is interlaced.
mk dvd_src.mpg 720x576 25 8 pal-dvd -c:a mp2 -b:a 224k -aspect 4:3
mk svcd_src.mpg 480x576 25 8 pal-svcd -aspect 4:3 -flags +ildct+ilme -top 1
mk vcd_src.mpg 352x288 25 8 pal-vcd
mk ntsc_src.mpg 352x240 30000/1001 600 ntsc-vcd
