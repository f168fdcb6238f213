#!/usr/bin/env bash
# Measures how smoothly and how cheaply the aquarium draws its default scene in a 640 x 480 window
# under Wine: median and 95th-percentile frame time, frames per second, processor time per frame.
# Builds the Windows programs when needed, runs the probe in a private Xvfb with a Wine prefix of
# its own (so the user's settings and a running aquarium are left alone) and prints the figures.
# Arguments go to the probe: --seconds N (default 20), --json, --interval-ms N, --width N, --warmup N.
# Figures go to standard output; the build and the machine's description to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${LR_BUILD_DIR:-build/windows}
case $build in /*) ;; *) build=$root/$build ;; esac
export LR_WINEPREFIX=${LR_WINEPREFIX:-$build/frame-probe/prefix}
export LR_WINE_HOME=${LR_WINE_HOME:-$build/frame-probe/home}
{
  bash scripts/setup.sh
  cmake --preset windows -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target lr_frame_probe_bench
} >&2
source scripts/wine-session.sh
trap lr_stop_session EXIT
trap 'exit 130' INT TERM
# Always a private Xvfb: figures from a desktop with a compositor are not comparable.
LR_FORCE_XVFB=1 lr_start_display
lr_start_wineserver
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
# Software rendering shares the processors with everything else: the load says how busy they were.
echo "Frame probe on $(nproc) processors ($cpu), load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$("$LR_WINE" --version 2>/dev/null || echo Wine)" >&2
"$LR_WINE" "$build/bin/lr_frame_probe_bench.exe" "$@" | tr -d '\r'
