#!/usr/bin/env bash
# Saves screenshots of the cutter's preview for a person to look at, under
# Xvfb: a recording paused on its first picture in a window, and after a
# second of playing.
#   engine/media/cutter/tests/cutter_screenshots.sh [recording] [folder]
# (default: the VCD source of the end-to-end test; build/screenshots/cutter).
# Needs the Windows build and its registration and the end-to-end test's
# sources (ctest -R cutter_sources). Copies the project's prefix and switches
# the copy to the X11 driver; run it while no tests run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../../scripts/wine-env.sh"
recording=${1:-$kiv_top/build/win/engine/media/cutter/tests/cuts/vcd_src.mpg}
out=${2:-$kiv_top/build/screenshots/cutter}
shots_prefix="$kiv_top/build/wine-cutter-shots"
[ -f "$recording" ] || ctest --test-dir "$kiv_top/build/win" -R cutter_sources >/dev/null
cmake --build "$kiv_top/build/win" --target cutter_shots >/dev/null
wineserver -w
mkdir -p "$out"
rm -f "$out"/*.bmp "$out"/*.png
rm -rf "$shots_prefix"
cp -a "$WINEPREFIX" "$shots_prefix"
rm -f "$shots_prefix/.update-timestamp.lock"
export WINEPREFIX="$shots_prefix"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d x11 /f >/dev/null 2>&1
  wineserver -w
  wine "$0" "$(winepath -w "$1")" "$(winepath -w "$2")"
' "$kiv_top/build/win/tools/cutter_shots.exe" "$recording" "$out"
for bmp in "$out"/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
ls -1 "$out"/*.png
