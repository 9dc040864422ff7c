#!/usr/bin/env bash
# Runs every test of both builds: the portable host build first, then the
# Windows build under Wine. Exits non-zero when any test fails.
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"
cd "$kiv_top"
rc=0
echo "== host build (32-bit, sanitizers)"
# Host tests keep their scratch files in the build tree, so that two checkouts
# testing on one machine never share a folder.
mkdir -p build/host/tmp
TMPDIR="$kiv_top/build/host/tmp" ctest --test-dir build/host --output-on-failure -j "$(nproc)" || rc=1
echo "== Windows build (under Wine)"

ctest --test-dir build/win --output-on-failure -j 4 --timeout 600 || rc=1
wineserver -k >/dev/null 2>&1 || true
exit $rc
