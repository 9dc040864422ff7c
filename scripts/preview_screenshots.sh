#!/usr/bin/env bash
# The preview window's still picture (the grabbed frame that stands in for
# live television while a time-shift starts) as a person sees it, under Xvfb:
#   scripts/preview_screenshots.sh [folder]   (default build/screenshots/preview)
# At 4:3 in the window, larger at 16:9 and in full screen, with one
# "ok"/"FAIL" line per check of the screen's pixels. Like the other screenshot
# scripts it works in a copy of the project's Wine prefix that uses the X11
# driver. The exit code is the tool's: the number of failed checks.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/preview}

cmake --build "$kiv_top/build/win" --target preview_shots >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
shots_begin wine-preview-shots "$out"
set +e
shots_run "$kiv_top/build/win/tools/preview_shots.exe" "$out" | tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
shots_end "$out"
exit "$rc"
