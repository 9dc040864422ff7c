#!/usr/bin/env bash
# Saves screenshots of a scheduled recording as a person sees it, under Xvfb,
# for a person to look at:
#   scripts/scheduled_screenshots.sh [folder]   (default build/screenshots/scheduled)
# The timer list with a task due at the next minute, the screen while the
# launcher's Kiv.exe records it, and the timer list afterwards. Like the other
# screenshots it works in a copy of the project's Wine prefix that uses the
# X11 driver; it takes a good minute (the task waits for its minute).
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/scheduled}

cmake --build "$kiv_top/build/win" --target scheduled_shots Kiv Kivstart Kivcore Kivcard >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
shots_begin wine-shots-scheduled "$out"
shots_run "$kiv_top/build/win/tools/scheduled_shots.exe" "$out" "$KIV_BIN"
shots_end "$out"
