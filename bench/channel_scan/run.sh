#!/bin/bash
# The frequency scan against the AutoTune scan on the test card. Run by hand
# after `make build register`: bench/channel_scan/run.sh [rounds]. A whole-band
# frequency scan takes several minutes (about 1,600 tuning steps of 150 ms).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. scripts/wine-env.sh
exe=$(find build/win -name bench_channel_scan.exe | head -1)
ALSA_CONFIG_PATH="$root/scripts/silent-sound.conf" WINEPATH="Z:$root/build/win/bin" \
  KIV_BIN_DIR="$root/build/win/bin" wine "$exe" "${1:-1}"
