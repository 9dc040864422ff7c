#!/usr/bin/env bash
# Saves screenshots of the first-run wizard for a person to look at,
# under Xvfb, over the recorder with the test card:
#   scripts/first_run_screenshots.sh [folder]   (default build/screenshots/channels)
# Each of the wizard's seven pages, walked with Next up to Close.
# Needs the Windows build and its registration (make build register). Like
# the other screenshot scripts it copies the project's prefix and switches the
# copy to the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/channels}
cmake --build "$kiv_top/build/win" --target first_run_shots Kivcore Kivcard Muxpress Vidpress Audpress >/dev/null
shots_begin wine-first-run-shots "$out"
shots_run "$kiv_top/build/win/tools/first_run_shots.exe" "$out" "$KIV_BIN"
shots_end "$out"
