#!/usr/bin/env bash
# Saves screenshots of the main program's frame as a person sees it, under
# Xvfb, for a person to look at:
#   scripts/frame_screenshots.sh [folder]     (default build/screenshots/frame)
# The splash with a start-up line, the messages log with the start-up lines,
# the main window and a window with every control kind in each theme, and the
# start-up failure box of Kiv.exe without a registered engine. Like the page
# screenshots it works in a copy of the project's Wine prefix that uses the
# X11 driver; the engine is unregistered in that copy only.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/frame}

cmake --build "$kiv_top/build/win" --target frame_shots Kiv Kivcore >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"
shots_begin wine-shots "$out"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d x11 /f >/dev/null 2>&1
  wineserver -w
  tool=$0 shots=$(winepath -w "$1") bin=$(winepath -w "$2")
  wine "$tool" "$shots" "$bin"
  # Without a registered engine the start-up ends in its failure box.
  wine regsvr32 /s /u "$bin\\Kivcore.dll"
  wineserver -w
  wine "$tool" "$shots" "$bin" --failure-box | tr -d "\r"
' "$kiv_top/build/win/tools/frame_shots.exe" "$out" "$KIV_BIN"

shots_end "$out"
