#!/usr/bin/env bash
# Saves screenshots of the channels' windows for a person to look at, under
# Xvfb, over the recorder with the test card:
#   scripts/channels_screenshots.sh [folder]   (default build/screenshots/channels)
# The image controls window, the live picture's snapshot saved as a .bmp, the
# channel window at both widths and the snapshot of the station it tuned, the
# scan window during a frequency scan and the multi-channel view. Needs the
# Windows build and its registration (make build register).
# Like the other screenshot scripts it copies the project's prefix and
# switches the copy to the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/channels}
cmake --build "$kiv_top/build/win" --target channels_shots Kivcore Kivcard >/dev/null
shots_begin wine-channels-shots "$out"
shots_run "$kiv_top/build/win/tools/channels_shots.exe" "$out" "$KIV_BIN"
ls -l "$out"/snapshot.bmp
shots_end "$out"
