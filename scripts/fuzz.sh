#!/usr/bin/env bash
# Runs every fuzz target under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer for FUZZ_SECONDS each (default 60; `make fuzz
# SECONDS=n` sets it), FUZZ_JOBS at a time (default 4). The corpus of each target grows under
# build/fuzz/corpus/<target> (its seed folders are read, never written);
# inputs that fail land in build/fuzz/artifacts/<target>/ and the log in
# build/fuzz/logs/<target>.log. Prints executions and crashes per target and
# exits 1 when any target failed. FUZZ_ONLY (an extended regular expression)
# limits the run to the targets whose names match; FUZZ_FORKS=n runs each
# target in n processes at once (libFuzzer's fork mode) for slow targets.
# FUZZ_RUNS=n (`make fuzz RUNS=n`) ends a target once it has run n inputs,
# so `make fuzz RUNS=1000000 SECONDS=3600` runs each until a million inputs,
# an hour at the most. Targets that write files do so under a private folder
# in /dev/shm when there is one (TMPDIR), not on the disk.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# (Not SECONDS itself: bash keeps its own.)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-6}
fuzz_jobs=${FUZZ_JOBS:-4}
only=${FUZZ_ONLY:-.}
forks=${FUZZ_FORKS:-1}
runs=${FUZZ_RUNS:-}
out=$top/build/fuzz

# One run at a time per tree: a second run's build would relink the targets
# the first one is running (libFuzzer's fork mode then fails to start them).
mkdir -p "$out"
exec 9>"$out/.fuzz.lock"
flock -n 9 || { echo "make fuzz: another run is using $out" >&2; exit 1; }

cmake -S "$top" -B "$out" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIV_LIBFUZZER=ON >/dev/null
cmake --build "$out" --target kiv_fuzz_targets -j "$jobs"

mkdir -p "$out/corpus" "$out/artifacts" "$out/logs"
# A copy of the target list: another run's configure rewrites the original.
targets=$(mktemp)
scratch=
trap 'rm -f "$targets"; [ -z "$scratch" ] || rm -rf "$scratch"' EXIT
cp "$out/fuzz_targets.txt" "$targets"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/kiv-fuzz-XXXXXX)
  export TMPDIR=$scratch
fi
run_one() {
  local name=$1 exe=$2; shift 2
  mkdir -p "$out/corpus/$name" "$out/artifacts/$name"
  rm -f "$out/artifacts/$name"/*
  local extra=()
  [ "$forks" -le 1 ] || extra+=(-fork="$forks")
  [ -z "$runs" ] || extra+=(-runs="$runs")
  local start=$SECONDS
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$exe" "${extra[@]}" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -artifact_prefix="$out/artifacts/$name/" "$out/corpus/$name" "$@" \
      >"$out/logs/$name.log" 2>&1 || true
  echo $((SECONDS - start)) >"$out/logs/$name.seconds"
}

while IFS=$'\t' read -r -a row; do
  [ ${#row[@]} -ge 2 ] || continue
  [[ ${row[0]} =~ $only ]] || continue
  run_one "${row[@]}" &
  while [ "$(jobs -rp | wc -l)" -ge "$fuzz_jobs" ]; do wait -n || true; done
done <"$targets"
wait

failed=0
printf '%-28s %14s %8s %8s\n' target executions seconds crashes
while IFS=$'\t' read -r name exe rest; do
  [ -n "$name" ] || continue
  [[ $name =~ $only ]] || continue
  log=$out/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Fork mode: the parent's last status line counts every process's inputs.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$log" | tail -1)
  crashes=$(find "$out/artifacts/$name" -type f | wc -l)
  [ -n "$runs" ] || { runs="?"; crashes=$((crashes > 0 ? crashes : 1)); }
  took=$(cat "$out/logs/$name.seconds" 2>/dev/null || echo "?")
  printf '%-28s %14s %8s %8s\n' "$name" "$runs" "$took" "$crashes"
  [ "$crashes" = 0 ] || failed=1
done <"$targets"
exit $failed
