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
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/pages}

cmake --build "$kiv_top/build/win" --target page_shots Vidpress Audpress Vidcodec Audcodec >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"  # the frame makes the pages from their registered class ids
shots_begin wine-shots "$out"

shots_run "$kiv_top/build/win/tools/page_shots.exe" "$out"

shots_end "$out"
