#!/usr/bin/env bash
# Saves screenshots of the film archive for a person to look at, under Xvfb:
# the preview of a recording standing on its first picture in a window, and
# the recording's 48 x 40 thumbnail.
#   scripts/archive_screenshots.sh [folder]   (default build/screenshots/archive)
# Needs the Windows build and its registration (make build register) and the
# archive test streams (ctest -R archive_streams). Like page_screenshots.sh it
# copies the project's prefix and switches the copy to the X11 driver; run it
# while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/archive}
recording="$kiv_top/build/win/streams/archive/still.mpg"
[ -f "$recording" ] || ctest --test-dir "$kiv_top/build/win" -R archive_streams >/dev/null
cmake --build "$kiv_top/build/win" --target archive_shots >/dev/null
shots_begin wine-archive-shots "$out"
shots_run "$kiv_top/build/win/tools/archive_shots.exe" "$recording" "$out"
shots_end "$out"
