#!/usr/bin/env bash
# Prepares a fresh Debian machine: installs whatever build and test tools are missing, and creates the
# project's private Wine prefix under build/wine with sound going to a file instead of a sound card.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  zlib1g-dev googletest libgtest-dev libbenchmark-dev libstb-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64 xvfb xauth xdotool x11-utils imagemagick fonts-liberation nsis
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good sox
  # Sound tests: MP3 test tracks (lame); MIDI through Wine's DirectShow needs GStreamer's MIDI parser
  # and FluidSynth element (plugins-bad), which load the first sound font in /usr/share/sounds/sf2/
  # (TimGM6mb, 6 MB, the smallest General MIDI font).
  lame gstreamer1.0-plugins-bad timgm6mb-soundfont
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

source "$root/scripts/wine-env.sh"
mkdir -p "$LR_WINE_HOME"
# ALSA reads ~/.asoundrc: DirectSound and DirectShow then play into a raw file (48 kHz stereo float32
# as Wine writes it). A plain file name would make every stream that opens truncate the file and write
# from its own offset, over the others; through a pipe every stream appends ("cat >>" per stream), so
# the water and the music interleave in chunks and nothing is lost. The end-to-end harness deletes
# the file at the start of each test, so it never holds more than one test's sound.
cat > "$LR_WINE_HOME/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "|exec cat >> '$LR_AUDIO_CAPTURE'"; format "raw" }
pcm.null { type null }
ASOUND
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  DISPLAY= "$LR_WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
  "$LR_WINESERVER" -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot failed to create $WINEPREFIX" >&2; exit 1; }
fi
# The program asks for "Arial", which Wine does not ship: without a replacement Wine falls back on the
# font's family bits (a serif face for the roman family). Liberation Sans has Arial's metrics.
arial_replaced() {
  awk '/^\[/ { inside = ($0 ~ /^\[Software\\\\Wine\\\\Fonts\\\\Replacements\]/) }
       inside && $0 == "\"Arial\"=\"Liberation Sans\"" { found = 1 } END { exit !found }' "$WINEPREFIX/user.reg"
}
if ! arial_replaced; then
  echo "Replacing Arial by Liberation Sans in $WINEPREFIX"
  DISPLAY= "$LR_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
    </dev/null >/dev/null 2>&1 || true
  "$LR_WINESERVER" -w
  arial_replaced || { echo "could not write the Arial replacement into $WINEPREFIX" >&2; exit 1; }
fi
