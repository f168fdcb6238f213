#!/usr/bin/env bash
# Runs a Windows test program (the rest of the arguments) on a screen of $1 DPI: in a private copy of
# the project's Wine prefix, whose "LogPixels" is set to that resolution, on a private X display of
# 1920 x 1200. The shared prefix and display stay untouched, so the tests running beside this one see
# nothing of it. The copy, its Wine server and the display are removed again at the end.
set -euo pipefail
dpi=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/wine-env.sh"
shared=$WINEPREFIX
if [ ! -f "$shared/system.reg" ]; then
  echo "no Wine prefix at $shared: run inside a Wine session (scripts/wine-session.sh)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumareef-dpi-$dpi.XXXXXX")
xvfb=
cleanup() {
  WINEPREFIX=$work/prefix "$LR_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cp -a "$shared" "$work/prefix"
export WINEPREFIX=$work/prefix
# A home of its own whose sound output goes nowhere (the shared one records what the sound tests hear).
mkdir -p "$work/home"
printf 'pcm.!default { type null }\n' >"$work/home/.asoundrc"
export HOME=$work/home

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/xvfb.sh"
lr_start_xvfb -screen 0 1920x1200x24 || exit 1
xvfb=$lr_xvfb_pid

# The copy's own server, its output away from ctest's pipes; every process started after the value is
# written reads the new resolution.
"$LR_WINESERVER" -p5 </dev/null >/dev/null 2>&1
"$LR_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
LR_EXPECTED_DPI=$dpi "$LR_WINE" "$@"
