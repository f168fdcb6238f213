#!/usr/bin/env bash
# Sets up the machine and runs every test: the portable core natively (Debug, AddressSanitizer and
# UBSan), each fuzz target briefly, then the Windows programs and their tests under Wine and Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)

summary=()
run_ctest() { # label, preset
  local log=build/ctest-$2.log
  set +e
  ctest --preset "$2" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  summary+=("$1: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1)")
  return $rc
}

echo "== Native core: build and unit tests (AddressSanitizer, UBSan)"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
native_rc=0; run_ctest native native || native_rc=$?

echo "== Fuzz targets (libFuzzer, a short run each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
fuzz_rc=0; bash scripts/run-fuzzers.sh build/fuzz "${LR_FUZZ_SECONDS:-15}" || fuzz_rc=$?

echo "== Windows programs: build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
source scripts/wine-session.sh
trap lr_stop_session EXIT
LR_FORCE_XVFB=1 lr_start_display
lr_start_wineserver
windows_rc=0; run_ctest windows windows || windows_rc=$?

echo "== Summary"
[ $fuzz_rc -eq 0 ] && echo "fuzz: every target ran without findings" || echo "fuzz: FAILED"
printf '%s\n' "${summary[@]}"
# One closing line over both test runs: "N passed, M failed".
passed=0; failed=0
for line in "${summary[@]}"; do
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1])); passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  else
    failed=$((failed + 1))
  fi
done
echo "tests: $passed passed, $failed failed"
[ $native_rc -eq 0 ] && [ $fuzz_rc -eq 0 ] && [ $windows_rc -eq 0 ]
