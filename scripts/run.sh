#!/usr/bin/env bash
# Runs the furthest point of the main road that exists: the engine reports its
# version through a script host, then the main program Kiv.exe starts with
# the test card in a real window, under the user's DISPLAY when there is one,
# else under Xvfb, and a screenshot of the screen is saved.
# The windows are shown in a copy of the project's Wine prefix that uses the
# X11 driver (build/wine-run), so the tests' prefix keeps its "null" driver.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
cd "$kiv_top"
wine cscript //nologo "$(winepath -w scripts/run/engine_version.js)" | tr -d '\r'
wineserver -w

run_prefix="$kiv_top/build/wine-run"
shot_dir="$kiv_top/build/screenshots/run"
mkdir -p "$shot_dir"
rm -rf "$run_prefix"
cp -a "$WINEPREFIX" "$run_prefix"
rm -f "$run_prefix/.update-timestamp.lock"
export WINEPREFIX="$run_prefix"
wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d x11 /f >/dev/null 2>&1
# Window places the tests left behind were measured under the null driver,
# whose frames have other sizes than a real display's.
wine reg delete "HKCU\\Software\\Brindlecast\\Kiv" /f >/dev/null 2>&1 || true
wineserver -w

if [ -n "${DISPLAY:-}" ]; then
  (cd "$KIV_BIN" && wine Kiv.exe) &
  kiv=$!
  sleep 6
  import -window root "$shot_dir/kiv.png" && echo "screenshot: $shot_dir/kiv.png"
  echo "Kiv.exe runs on $DISPLAY; close its window to end."
  wait $kiv || true
else
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    cd "$0" && wine Kiv.exe &
    sleep 8
    import -window root "$1"
    wineserver -k >/dev/null 2>&1 || true
  ' "$KIV_BIN" "$shot_dir/kiv.png"
  echo "screenshot: $shot_dir/kiv.png"
fi
wineserver -w 2>/dev/null || true
