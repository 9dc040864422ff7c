#!/usr/bin/env bash
# Runs a test program on a disk that is full after its first kilobyte: every
# write past 1024 bytes of a file fails (the file-size limit, with its signal
# ignored, so the write returns an error as on a full disk). A Windows program
# runs under Wine; its Wine server is started first, outside the limit, since
# the server writes the prefix's registry.
set -euo pipefail
program=$1
shift
if [[ $program == *.exe ]]; then
  wineserver -p2 </dev/null >/dev/null 2>&1 || true   # 2: a server of the prefix runs already
  run=(wine "$program")
else
  run=("$program")
fi
ulimit -f 1
trap '' XFSZ
exec "${run[@]}" "$@"
