#!/usr/bin/env bash
# Saves screenshots of the scheduled-recording dialogs as a person sees them,
# under Xvfb, for a person to look at:
#   scripts/tasks_screenshots.sh [folder]     (default build/screenshots/tasks)
# The run-as account dialog with a remembered account, the shut-down
# count-down for power off and for hibernation, and over the test card the
# timer list, the task editor on each mode's page and the calendar drop-down. Like the other screenshots it
# works in a copy of the project's Wine prefix that uses the X11 driver.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/tasks}

cmake --build "$kiv_top/build/win" --target tasks_shots Kivcore Kivcard >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
shots_begin wine-shots-tasks "$out"
shots_run "$kiv_top/build/win/tools/tasks_shots.exe" "$out" "$KIV_BIN"
shots_end "$out"
