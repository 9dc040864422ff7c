# Sourced by the scripts that run programs in the project's Wine prefix.
kiv_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$kiv_top/build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix's silent sound device (see scripts/silent-sound.conf).
export ALSA_CONFIG_PATH="$kiv_top/scripts/silent-sound.conf"
KIV_BIN="$kiv_top/build/win/bin"
