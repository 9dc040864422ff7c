#!/usr/bin/env bash
# Runs the furthest point of the main road that exists: the engine, created
# through its ProgID by a script host, reports its version.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
cd "$kiv_top"
wine cscript //nologo "$(winepath -w scripts/run/engine_version.js)" | tr -d '\r'
wineserver -w
