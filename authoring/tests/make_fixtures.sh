#!/bin/sh
# Makes the small disc-target files the file tests read (both builds; under
# Wine the tests cannot start ffmpeg themselves). Usage: make_fixtures.sh DIR
set -e
out=$1
mkdir -p "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
disc() {  # target, frame rate, extra options
  ff -f lavfi -i "testsrc=size=352x288:rate=$2:duration=1" -f lavfi -i "sine=frequency=440:duration=1" \
     -target "$1" -aspect 4:3 -ac 2 $3 "$out/$1.mpg"
}
disc pal-dvd 25 ""
disc pal-svcd 25 "-flags +ildct+ilme"   # SVCD wants interlaced coding
disc pal-vcd 25 ""
disc ntsc-vcd 30000/1001 ""
# ffmpeg's own copies of single streams, to compare the reader with.
ff -i "$out/pal-vcd.mpg" -map 0:v -c copy -f mpeg1video "$out/pal-vcd.m1v"
ff -i "$out/pal-vcd.mpg" -map 0:a -c copy -f mp2 "$out/pal-vcd.mp2"
ff -i "$out/pal-svcd.mpg" -map 0:v -c copy -f mpeg2video "$out/pal-svcd.m2v"
ff -i "$out/pal-dvd.mpg" -map 0:a -c copy -f ac3 "$out/pal-dvd.ac3"
# A separate Layer II file.
ff -f lavfi -i "sine=duration=1:sample_rate=44100" -c:a mp2 -b:a 192k "$out/music.mp2"
# Linear PCM inside the program stream.
ff -f lavfi -i "testsrc=size=352x288:rate=25:duration=1" -f lavfi -i "sine=frequency=440:duration=1" \
   -target pal-dvd -aspect 4:3 -ac 2 -c:a pcm_dvd "$out/pal-dvd-lpcm.mpg"
# AC-3 at 44.1 kHz, which a DVD does not carry: in a program stream and alone.
ff -f lavfi -i "testsrc=size=352x288:rate=25:duration=1" -f lavfi -i "sine=frequency=440:duration=1" \
   -target pal-dvd -aspect 4:3 -ac 2 -ar 44100 "$out/pal-dvd-44k.mpg"
ff -i "$out/pal-dvd-44k.mpg" -map 0:a -c copy -f ac3 "$out/pal-dvd-44k.ac3"
# WAV files: ffmpeg's own (a LIST chunk before "data"; a tone on the left
# channel only), a canonical 44-byte header, a rate no disc takes.
ff -f lavfi -i "sine=duration=1:sample_rate=48000" -af "pan=stereo|c0=c0" -c:a pcm_s16le "$out/left-tone.wav"
ff -f lavfi -i "sine=duration=1:sample_rate=48000" -ac 2 -fflags +bitexact -map_metadata -1 -c:a pcm_s16le \
   "$out/canonical.wav"
ff -f lavfi -i "sine=duration=1:sample_rate=22050" -ac 2 -c:a pcm_s16le "$out/tone-22k.wav"
ff -f lavfi -i "sine=duration=1:sample_rate=48000" -ac 2 -c:a pcm_s24le "$out/tone-24bit.wav"
touch "$out/stamp"
