#!/usr/bin/env bash
# Drives Kiv.exe through File mode under Xvfb, checks playback against the
# engine's player and saves what a person sees, for a person to look at:
#   scripts/playback_screenshots.sh [folder]   (default build/screenshots/playback)
# Two MPEG files are made by ffmpeg (a 720 x 576 MPEG-2 and a 352 x 288
# MPEG-1 file of 4 s each); the tool types them into the play list's real open
# dialog, plays them and prints one "ok"/"FAIL" line per check. Like the other
# screenshot scripts it works in a copy of the project's Wine prefix that uses
# the X11 driver. The exit code is the tool's: the number of failed checks.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/playback}
files="$kiv_top/build/playback-files"

cmake --build "$kiv_top/build/win" --target playback_shots Kiv Kivcore Decodra Splitpress Audfetch >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"
mkdir -p "$files"
ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 4 \
  -c:v mpeg2video -q:v 4 -g 12 -c:a mp2 -b:a 192k -f vob "$files/first.mpg"
ffmpeg -v error -y -f lavfi -i smptebars=size=352x288:rate=25 -f lavfi -i sine=frequency=660:sample_rate=44100 -t 4 \
  -c:v mpeg1video -q:v 4 -g 12 -c:a mp2 -b:a 128k -f mpeg "$files/second.mpg"
shots_begin wine-shots "$out"
# Window places and play lists of the display-less test runs stay out.
wine reg delete "HKCU\\Software\\Brindlecast" /f >/dev/null 2>&1 || true
rm -f "$KIV_BIN/config/playlist.ini"

set +e
shots_run "$kiv_top/build/win/tools/playback_shots.exe" "$out" "$KIV_BIN" "$files/first.mpg" "$files/second.mpg" |
  tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
shots_end "$out"
exit "$rc"
