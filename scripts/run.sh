#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and runs the aquarium in a window under Wine
# (inside a private Xvfb when there is no display). Extra arguments go to Lumareef.scr (default -r Launch).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
source scripts/wine-session.sh
trap lr_stop_session EXIT
lr_start_display
lr_start_wineserver
echo "Running Lumareef on DISPLAY=$DISPLAY"
cd build/windows/Lumareef
[ $# -gt 0 ] || set -- -r Launch
"$LR_WINE" Lumareef.scr "$@"
