#!/usr/bin/env bash
# Saves screenshots of the configuration window for a person to look at,
# under Xvfb, over the recorder with the test card:
#   scripts/config_screenshots.sh [folder]   (default build/screenshots/live)
# The Input, Record and General sheets collapsed and expanded, and the encoder
# settings dialog that ADVANCED opens with the encoder filters' own pages.
# Needs the Windows build and its registration (make build register). Like
# the other screenshot scripts it copies the project's prefix and switches the
# copy to the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/live}
cmake --build "$kiv_top/build/win" --target config_shots Kivcore Kivcard Muxpress Vidpress Audpress >/dev/null
shots_begin wine-config-shots "$out"
shots_run "$kiv_top/build/win/tools/config_shots.exe" "$out" "$KIV_BIN"
shots_end "$out"
