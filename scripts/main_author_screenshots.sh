#!/usr/bin/env bash
# Opens the disc-authoring wizard from Kiv.exe under Xvfb, as a person does:
# through the start-up actions' "Prepare and burn CD or DVD", then through
# the main window's authoring button; saves what is seen:
#   scripts/main_author_screenshots.sh [folder]   (default build/screenshots/main-author)
# The tool prints one "ok"/"FAIL" line per check; the exit code is its number
# of failed checks. Like the other screenshot scripts it works in a copy of
# the project's Wine prefix that uses the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/main-author}

cmake --build "$kiv_top/build/win" --target author_shots Kiv Kivcore Discwright Authwright >/dev/null
[ -d "$WINEPREFIX" ] || "$kiv_top/scripts/setup.sh"
"$kiv_top/scripts/register.sh"
shots_begin wine-main-author "$out"
# Window places of the display-less test runs stay out.
wine reg delete "HKCU\\Software\\Brindlecast" /f >/dev/null 2>&1 || true

set +e
shots_run "$kiv_top/build/win/tools/author_shots.exe" "$out" "$KIV_BIN" | tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
shots_end "$out"
exit "$rc"
