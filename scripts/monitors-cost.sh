#!/usr/bin/env bash
# What covering a second monitor costs: the screen saver's processor time and frame rate with one
# monitor of 800 x 600 and with a second one of 640 x 480 beside it, one after the other in the same
# run, each in a session of its own (tests/e2e/monitors/two-monitors.sh), the same default tank.
# Argument: seconds measured per case (default 20). Builds the test program when needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-20}
build=${LR_BUILD_DIR:-build/windows}
cmake --build "$build" -j 6 --target e2e_monitors_tests >&2
probe=$build/bin/e2e_monitors_tests.exe
[ -f "$probe" ] || probe=$(find "$build" -name e2e_monitors_tests.exe | head -1)
echo "$(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')), load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
LR_SCREEN=800x600 LR_FAKE_MONITORS="0 0 800 600" bash tests/e2e/monitors/two-monitors.sh "$probe" --measure "$seconds" | tr -d '\r'
bash tests/e2e/monitors/two-monitors.sh "$probe" --measure "$seconds" | tr -d '\r'
