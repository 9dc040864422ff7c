#!/usr/bin/env bash
# Installs what the build needs on Debian and creates the Wine prefix.
# Idempotent: a second run installs nothing and leaves the prefix as it is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(
  g++-mingw-w64-i686-posix mingw-w64-tools libwine-dev
  wine wine32:i386 libasound2:i386
  cmake make g++ g++-multilib googletest
  xvfb xauth imagemagick ffmpeg
  genisoimage p7zip-full lsdvd vcdimager
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Wine prefix the tests and `make run` use: 32-bit, no debug output, the
# "null" graphics driver so that windows work without a display, and a silent
# sound device (ALSA's null PCM, scripts/silent-sound.conf) through Wine's ALSA
# driver, so that the system audio renderer can be made and paces playback.
. "$top/scripts/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$WINEPREFIX/.kiv-ready" ]; then
  echo "setup: creating the Wine prefix in build/wine"
  mkdir -p "$top/build"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.kiv-ready"
fi
# Also for a prefix made before the sound device existed.
if [ ! -f "$WINEPREFIX/.kiv-sound" ]; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.kiv-sound"
fi

# The MJPEG compressor of the AVI preset as the system's "vidc.MJPG" Video
# for Windows driver (Kivmjpg.dll in the program folder, built later).
mjpg='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Drivers32'
mjpg_dll="$(winepath -w "$top/build/win/bin/Kivmjpg.dll" 2>/dev/null)"
if ! wine reg query "$mjpg" /v vidc.MJPG 2>/dev/null | grep -qF "$mjpg_dll"; then
  wine reg add "$mjpg" /v vidc.MJPG /d "$mjpg_dll" /f >/dev/null 2>&1
  wineserver -w
fi
