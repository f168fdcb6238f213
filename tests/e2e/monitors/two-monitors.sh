#!/usr/bin/env bash
# Runs the two-monitor test program in a session of its own: an X server one wide screen big whose
# Xinerama answer (FakeXinerama.c) splits it into two monitors, a copy of the project's Wine prefix
# and with it a Wine server of its own, so that the tests sharing the usual session see nothing of it.
# Everything it starts and makes is gone when it returns.
set -u
test_program=$1
shift
# LR_SCREEN and LR_FAKE_MONITORS may give another screen and other monitors (scripts/monitors-cost.sh).
screen=${LR_SCREEN:-1440x600}
monitors=${LR_FAKE_MONITORS:-0 0 800 600;800 0 640 480}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../../scripts/wine-env.sh"
base_prefix=$WINEPREFIX

work=$(mktemp -d /tmp/lr-monitors.XXXXXX)
xvfb=
cleanup() {
  WINEPREFIX=$work/prefix "$LR_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -shared -fPIC -O1 -o "$work/libXinerama.so.1" "$here/FakeXinerama.c" || exit 1
[ -f "$base_prefix/system.reg" ] || { echo "no Wine prefix at $base_prefix" >&2; exit 1; }
cp -a "$base_prefix" "$work/prefix" || exit 1

source "$here/../../../scripts/xvfb.sh"
# Without RandR Wine's display driver asks Xinerama for the monitors.
lr_start_xvfb -screen 0 ${screen}x24 -extension RANDR || exit 1
xvfb=$lr_xvfb_pid

export WINEPREFIX=$work/prefix LD_LIBRARY_PATH=$work${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export LR_FAKE_MONITORS=$monitors
"$LR_WINESERVER" -p </dev/null >/dev/null 2>&1
"$LR_WINE" "$test_program" "$@" </dev/null
