#!/usr/bin/env bash
# Saves screenshots of the disc-authoring wizard for a person to look at,
# under Xvfb: every page (the intro, the films, the order with each menu
# template's preview, the method, the target, the writer) and the run page
# ready, during a run and after it. They are taken by the wizard's test on
# the real engine (app_author_wizard_tests) with KIV_SHOTS_DIR set.
#   scripts/author_screenshots.sh [folder]   (default build/screenshots/authoring)
# Needs the Windows build and its registration (make build register). Like
# the other screenshot scripts it copies the project's prefix and switches the
# copy to the X11 driver; run it while no tests run.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/shots.sh"
out=${1:-$kiv_top/build/screenshots/authoring}
cmake --build "$kiv_top/build/win" --target app_author_wizard_tests author_wizard_fixtures >/dev/null
work="$kiv_top/build/win/app/forms/author_shots_out"
rm -rf "$work"
export KIV_BIN_DIR="$KIV_BIN" WINEPATH="Z:$KIV_BIN"
export KIV_AUTHOR_FIXTURES="$kiv_top/build/win/app/forms/author_fixtures" KIV_TEST_OUT="$work"
mkdir -p "$out"
export KIV_SHOTS_DIR="$(cd "$out" && pwd)"
shots_begin wine-author-shots "$out"
shots_run "$kiv_top/build/win/tests/app_author_wizard_tests.exe"
shots_end "$out"
