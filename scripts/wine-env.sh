# Sourced by the scripts that run programs in the project's Wine prefix.
kiv_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$kiv_top/build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
KIV_BIN="$kiv_top/build/win/bin"
