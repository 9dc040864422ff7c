#!/usr/bin/env bash
# Registers the in-process servers and filters of the program folder in the
# project's Wine prefix. With "-u" it unregisters them.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
flag=
[ "${1:-}" = "-u" ] && flag=/u
# In the order a user's installer would do it: the engine, then the filters.
# Splitpress is registered too: the media detector (the film archive's
# durations) finds a recording's parser among the registered filters.
# Colorconv is the colour converter intelligent connect puts before a
# renderer that draws only RGB (the live preview's); Avimux is the AVI
# multiplexer the AVI recordings are written with.
modules=(Kivcore.dll Vidpress.ax Audpress.ax Kivcard.ax Splitpress.ax Mjpgcomp.ax Colorconv.ax Avimux.ax)
for m in "${modules[@]}"; do
  [ -f "$KIV_BIN/$m" ] || continue
  wine regsvr32 /s $flag "$(winepath -w "$KIV_BIN/$m")" || { echo "register: regsvr32 $flag $m failed"; exit 1; }
done
