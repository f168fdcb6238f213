#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a few seconds, starting from its seed corpus
# (tests/fuzz/corpus/<target>/ when present). Any crash or sanitizer finding fails the run.
set -uo pipefail
build=${1:-build/fuzz}; seconds=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
status=0; count=0
for fuzzer in "$build"/bin/*fuzz*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$build/fuzz-corpus/$name; mkdir -p "$work"
  seeds=(); [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$build/" "$work" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -Eo 'Done [0-9]+ runs' "$build/$name.log" | tail -n 1 | tr -dc '0-9') runs)"
  else
    echo "fuzz $name: FAILED (see $build/$name.log)"; tail -n 30 "$build/$name.log"; status=1
  fi
  count=$((count + 1))
done
echo "fuzz targets run: $count"
exit $status
