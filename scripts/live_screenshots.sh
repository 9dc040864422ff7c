#!/usr/bin/env bash
# Drives Kiv.exe through VCR mode with the test card under Xvfb and saves what
# a person sees, for a person to look at:
#   scripts/live_screenshots.sh [folder]   (default build/screenshots/live)
# The first-run wizard of the first start, the live picture (the station's
# marker read from the preview's pixels), a recording and a time-shift, with
# one "ok"/"FAIL" line per check. Like the other screenshot scripts it works
# in a copy of the project's Wine prefix that uses the X11 driver. The exit
# code is the tool's: the number of failed checks.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/live}

cmake --build "$kiv_top/build/win" --target live_shots Kiv Kivcore Kivcard Muxpress Vidpress Audpress Vidserve \
  Spotsieve Weavefix Decodra Splitpress Audfetch >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"
shots_begin wine-shots "$out"
# Window places of the display-less test runs stay out; the recordings go
# into an archive of their own.
wine reg delete "HKCU\\Software\\Brindlecast" /f >/dev/null 2>&1 || true
archive="$kiv_top/build/screenshots/live-archive"
rm -rf "$archive"
mkdir -p "$archive"
wine reg add "HKCU\\Software\\Brindlecast\\Kiv" /v FilmArchiveFolder /d "$(winepath -w "$archive")\\" /f >/dev/null

set +e
shots_run "$kiv_top/build/win/tools/live_shots.exe" "$out" "$KIV_BIN" | tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
shots_end "$out"
exit "$rc"
