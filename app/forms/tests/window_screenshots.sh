#!/usr/bin/env bash
# Saves screenshots of the film archive window (its three views and a film
# playing in its preview), the cutter with ranges, and the ad detection and
# progress windows, for a person to look at, under Xvfb:
#   app/forms/tests/window_screenshots.sh [folder]   (default build/screenshots/archive/windows)
# Needs the Windows build and its registration (make build register). Like
# the other screenshot scripts it copies the project's prefix and switches
# the copy to the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/../../../scripts/wine-env.sh"
. "$(dirname "$0")/../../../scripts/shots.sh"
out=${1:-$kiv_top/build/screenshots/archive/windows}
cmake --build "$kiv_top/build/win" --target window_shots >/dev/null
shots_begin wine-window-shots "$out"
shots_run "$kiv_top/build/win/tools/window_shots.exe" "$out" "$kiv_top/build/win/bin"
shots_end "$out"
