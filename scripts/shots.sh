# Sourced by the screenshot scripts (after wine-env.sh). The windows are shown
# in a copy of the project's Wine prefix that uses the X11 driver under Xvfb,
# so the tests' prefix and its "null" driver stay as they are.
#   shots_begin NAME OUT  waits for the project prefix to be idle (so run the
#                         scripts while no tests run), empties OUT of pictures,
#                         copies the prefix to build/NAME and makes the copy
#                         the current prefix; its server is ended at exit
#   shots_run TOOL ARG... runs the Windows program TOOL under Xvfb with the
#                         X11 driver, each ARG handed over as a Windows path
#   shots_end OUT         turns the bitmaps in OUT into PNG files, lists them

shots_begin() {
  local copy="$kiv_top/build/$1"
  wineserver -w  # the registry on disk before it is copied
  mkdir -p "$2"
  rm -f "$2"/*.bmp "$2"/*.png
  rm -rf "$copy"
  cp -a "$WINEPREFIX" "$copy"
  rm -f "$copy/.update-timestamp.lock"
  export WINEPREFIX="$copy"
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
}

shots_run() {
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -e
    wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d x11 /f >/dev/null 2>&1
    wineserver -w
    tool=$1
    shift
    args=()
    for a in "$@"; do args+=("$(winepath -w "$a")"); done
    wine "$tool" "${args[@]}"
  ' shots "$@"
}

shots_end() {
  local bmp
  for bmp in "$1"/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
  ls -1 "$1"/*.png
}
