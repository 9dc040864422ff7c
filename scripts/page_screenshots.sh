#!/usr/bin/env bash
# Saves a screenshot of every property page of Vidpress and Audpress as the
# system's property frame shows it, under Xvfb, for a person to look at:
#   scripts/page_screenshots.sh [folder]     (default build/screenshots/pages)
# Needs the Windows build (make build-win). The frame is shown in a copy of
# the project's Wine prefix that uses the X11 driver, so the tests' prefix and
# its "null" driver stay as they are. It waits for the project prefix to be
# idle (wineserver -w) before copying it, so run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
out=${1:-$kiv_top/build/screenshots/pages}
shots_prefix="$kiv_top/build/wine-shots"

cmake --build "$kiv_top/build/win" --target page_shots Vidpress Audpress Vidcodec Audcodec >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"  # the frame makes the pages from their registered class ids
wineserver -w  # the registry on disk before it is copied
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
  wine "$0" "$(winepath -w "$1")"
' "$kiv_top/build/win/tools/page_shots.exe" "$out"

for bmp in "$out"/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
ls -1 "$out"/*.png
