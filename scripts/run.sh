#!/usr/bin/env bash
# Runs the furthest point of the main road that exists: the engine reports its
# version through a script host, then the main program Kiv.exe starts with
# the test card in a real window, under the user's DISPLAY when there is one,
# else under Xvfb, records a short demo task (the test card's first station,
# 8 s) into the film archive's "Captured video" shelf and ends by itself (the
# task's after-recording action 1). A screenshot is taken while it records;
# the recording's and the screenshot's paths are printed.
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
# The demo task, written while the copy still has the display-less driver.
wine reg delete "HKCU\\Software\\Brindlecast\\Kiv" /f >/dev/null 2>&1 || true
task="$run_prefix/drive_c/kiv-demo.task"
recording=$(wine "$kiv_top/build/win/tools/demo_task.exe" "$(winepath -w "$KIV_BIN")" "$(winepath -w "$task")" 8 |
  tr -d '\r' | sed -n 's/^recording: //p')
[ -n "$recording" ] || { echo "run: the demo task cannot be written"; exit 1; }
# Window places the tests left behind were measured under the null driver,
# whose frames have other sizes than a real display's.
wine reg delete "HKCU\\Software\\Brindlecast\\Kiv" /f >/dev/null 2>&1 || true
wineserver -w

# The main program stamps the recording's name with its start: name~stamp.ext.
shelf=$(winepath -u "${recording%\\*}")
base=$(basename "$(winepath -u "$recording")")
base=${base%.*}
# Kiv.exe with the task, on the X11 driver switched on inside the display's
# session; a screenshot once the recording has begun; it ends by itself. (The
# task path has no blank, so it goes unquoted: wine would escape quotes.)
record_demo='
  cd "$0"
  wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d x11 /f >/dev/null 2>&1
  wineserver -w
  before=$(ls -d "$3"~* 2>/dev/null | wc -l)
  wine Kiv.exe "/task:$1" &
  kiv=$!
  for i in $(seq 1 120); do
    [ "$(ls -d "$3"~* 2>/dev/null | wc -l)" -gt "$before" ] && break
    kill -0 $kiv 2>/dev/null || break
    sleep 0.5
  done
  sleep 4
  import -window root "$2"
  wait $kiv || true
'
args=("$KIV_BIN" "$(winepath -w "$task")" "$shot_dir/kiv.png" "$shelf/$base")
if [ -n "${DISPLAY:-}" ]; then
  bash -c "$record_demo" "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$record_demo" "${args[@]}"
fi
wineserver -w 2>/dev/null || true
file=$(ls -t "$shelf/$base"~* 2>/dev/null | head -n 1 || true)
[ -n "$file" ] || { echo "run: no recording in $shelf"; exit 1; }
echo "recording: $file ($(ffprobe -v error -show_entries format=format_name,duration -of csv=p=0 "$file"))"
echo "screenshot: $shot_dir/kiv.png"
