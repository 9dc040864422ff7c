#!/usr/bin/env bash
# Saves screenshots of the film archive for a person to look at, under Xvfb:
# the preview of a recording standing on its first picture in a window, and
# the recording's 48 x 40 thumbnail.
#   scripts/archive_screenshots.sh [folder]   (default build/screenshots/archive)
# Needs the Windows build and its registration (make build register) and the
# archive test streams (ctest -R archive_streams). Like page_screenshots.sh it
# copies the project's prefix and switches the copy to the X11 driver; run it
# while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
out=${1:-$kiv_top/build/screenshots/archive}
shots_prefix="$kiv_top/build/wine-archive-shots"
recording="$kiv_top/build/win/streams/archive/still.mpg"
[ -f "$recording" ] || ctest --test-dir "$kiv_top/build/win" -R archive_streams >/dev/null
cmake --build "$kiv_top/build/win" --target archive_shots >/dev/null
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
' "$kiv_top/build/win/tools/archive_shots.exe" "$recording" "$out"
for bmp in "$out"/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
ls -1 "$out"/*.png
