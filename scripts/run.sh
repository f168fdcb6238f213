#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and runs the aquarium in a window under Wine.
# Extra arguments go to Lumareef.scr (default -r Launch).
#
# With a display (DISPLAY set) the window simply shows there. Without one the aquarium runs inside a
# private Xvfb where nobody sees it, so the script saves pictures of the window after 3, 6 and 10
# seconds and one with the status line (key S) into build/windows/screenshots/ and prints their paths.
# Either way it runs until the window closes or Ctrl+C; LR_RUN_SECONDS=N closes it after N seconds
# (not before the pictures are taken). LR_BUILD_DIR builds elsewhere than build/windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${LR_BUILD_DIR:-build/windows}
case $build in /*) ;; *) build=$root/$build ;; esac
bash scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
source scripts/wine-session.sh
trap lr_stop_session EXIT
trap 'exit 130' INT TERM
lr_start_display
lr_start_wineserver
[ $# -gt 0 ] || set -- -r Launch
# A new settings key would open the aquarium full screen; the first run shows it in a window instead
# (a later run keeps whatever window or full screen the user left it in).
key='HKCU\Software\Tidewick\Lumareef'
if ! "$LR_WINE" reg query "$key" /v "Window pos" >/dev/null 2>&1; then
  "$LR_WINE" reg add "$key" /v "Window pos" /t REG_SZ /d "10 20 640 1" /f >/dev/null 2>&1 || true
fi
cd "$build/Lumareef"

if [ -z "$lr_started_xvfb" ] && [ -z "${LR_RUN_SECONDS:-}" ]; then
  echo "Running Lumareef on DISPLAY=$DISPLAY"
  "$LR_WINE" Lumareef.scr "$@"
  exit
fi

SECONDS=0
"$LR_WINE" Lumareef.scr "$@" &
app=$!
if [ -n "$lr_started_xvfb" ]; then
  echo "Running Lumareef in a private Xvfb (DISPLAY=$DISPLAY); taking pictures of the window..."
  shots=$build/screenshots
  mkdir -p "$shots"
  rm -f "$shots"/aquarium-*.bmp "$shots"/aquarium-*.png
  "$LR_WINE" "$build/bin/lr_window_shots.exe" --out "$shots" --at 3,6,10 --status |
    tr -d '\r' | while read -r bmp; do
      png=${bmp%.bmp}.png
      # The BMPs carry 32-bit pixels whose fourth byte is not an alpha channel.
      if convert "$bmp" -alpha off "$png" 2>/dev/null; then rm -f "$bmp"; echo "  $png"; else echo "  $bmp"; fi
    done || echo "Could not take every picture (did the window close?)" >&2
  echo "Pictures of the aquarium are in $shots"
fi
if [ -n "${LR_RUN_SECONDS:-}" ]; then
  while [ $SECONDS -lt "$LR_RUN_SECONDS" ] && kill -0 $app 2>/dev/null; do sleep 1; done
  if kill -0 $app 2>/dev/null; then
    echo "Closing the aquarium after $LR_RUN_SECONDS seconds"
    "$LR_WINE" "$build/bin/lr_window_shots.exe" --close || true
  fi
else
  echo "The aquarium keeps running; press Ctrl+C to stop it."
fi
wait $app
