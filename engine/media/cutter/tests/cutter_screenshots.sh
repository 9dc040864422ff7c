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
. "$here/../../../../scripts/shots.sh"
recording=${1:-$kiv_top/build/win/engine/media/cutter/tests/cuts/vcd_src.mpg}
out=${2:-$kiv_top/build/screenshots/cutter}
[ -f "$recording" ] || ctest --test-dir "$kiv_top/build/win" -R cutter_sources >/dev/null
cmake --build "$kiv_top/build/win" --target cutter_shots >/dev/null
shots_begin wine-cutter-shots "$out"
shots_run "$kiv_top/build/win/tools/cutter_shots.exe" "$recording" "$out"
shots_end "$out"
