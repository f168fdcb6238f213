#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a few seconds, starting from its seed corpus
# (tests/fuzz/corpus/<target>/ when present), several side by side (one per two processors, at
# least one). Any crash or sanitizer finding fails the run.
set -uo pipefail
build=${1:-build/fuzz}; seconds=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
parallel=${LR_FUZZ_JOBS:-$(( $(nproc) / 2 ))}; [ "$parallel" -ge 1 ] || parallel=1
shopt -s nullglob

# One target: its log in $build/<name>.log, its verdict in $build/<name>.verdict.
run_one() {
  local fuzzer=$1 name work seeds=()
  name=$(basename "$fuzzer")
  work=$build/fuzz-corpus/$name; mkdir -p "$work"
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$build/" "$work" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo ok >"$build/$name.verdict"
  else
    echo FAILED >"$build/$name.verdict"
  fi
}

fuzzers=()
for fuzzer in "$build"/bin/*fuzz*; do
  [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
running=0
for fuzzer in "${fuzzers[@]}"; do
  rm -f "$build/$(basename "$fuzzer").verdict"
  run_one "$fuzzer" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  if [ "$(cat "$build/$name.verdict" 2>/dev/null)" = ok ]; then
    echo "fuzz $name: ok ($(grep -Eo 'Done [0-9]+ runs' "$build/$name.log" | tail -n 1 | tr -dc '0-9') runs)"
  else
    echo "fuzz $name: FAILED (see $build/$name.log)"; tail -n 30 "$build/$name.log"; status=1
  fi
done
echo "fuzz targets run: ${#fuzzers[@]}"
exit $status
