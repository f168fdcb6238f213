#!/usr/bin/env bash
# Measures what the sound costs the aquarium in processor time under Wine: the whole process's time
# (user + kernel, from /proc: Wine books the Direct3D, Mesa, DirectSound and GStreamer threads only
# there) over the same span of a default scene in a 640 x 480 window, once with the water sound at
# full volume and a music track playing, once muted (water switched off, empty track list). The two
# kinds of run alternate, so that a machine growing busier or quieter weighs on both alike. Prints
# each run, the means and their ratio; the goal is a ratio within 1.05.
#
# Options: --seconds N (span measured per run, default 20), --warmup N (seconds after start before it,
# default 4), --rounds N (pairs of runs, default 2), --no-build (measure the programs already built).
#
# Mind the sound card: the ALSA file sink that stands in for one (scripts/setup.sh) has no clock, so
# Wine's DirectSound mixes about 3.6 times faster than real time and its cost here is an upper bound;
# the sink's own writer ("cat", another process) is not counted. Runs in a private Xvfb with a Wine
# prefix and HOME of its own under the build folder, so the user's settings are left alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=20 warmup=4 rounds=2 build_first=1
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --no-build) build_first=; shift ;;
    *) echo "usage: $0 [--seconds N] [--warmup N] [--rounds N] [--no-build]" >&2; exit 2 ;;
  esac
done
build=${LR_BUILD_DIR:-build/windows}
case $build in /*) ;; *) build=$root/$build ;; esac
work=$build/sound-cost
export LR_WINEPREFIX=${LR_WINEPREFIX:-$work/prefix}
export LR_WINE_HOME=${LR_WINE_HOME:-$work/home}
{
  bash scripts/setup.sh
  if [ -n "$build_first" ]; then
    cmake --preset windows -B "$build" >/dev/null
    cmake --build "$build" -j "$(nproc)" --target Lumareef
  fi
} >&2
[ -f "$build/Lumareef/Lumareef.scr" ] || { echo "no $build/Lumareef/Lumareef.scr" >&2; exit 1; }
source scripts/wine-session.sh
program_dir=$build/Lumareef
musics=$program_dir/Musics.txt
saved_musics=$work/Musics.txt.saved
[ -f "$musics" ] && [ ! -f "$saved_musics" ] && cp "$musics" "$saved_musics"
running=
finish() {
  if [ -n "$running" ]; then kill "$running" 2>/dev/null || true; wait "$running" 2>/dev/null || true; fi
  if [ -f "$saved_musics" ]; then mv "$saved_musics" "$musics"; else rm -f "$musics"; fi
  rm -f "$LR_AUDIO_CAPTURE"
  lr_stop_session
}
trap finish EXIT
trap 'exit 130' INT TERM
LR_FORCE_XVFB=1 lr_start_display
lr_start_wineserver

# A music track longer than the span (it would start again anyway): a chord under a slow tremolo, as
# MP3, the format most track lists hold.
track=$work/music.mp3
if [ ! -f "$track" ]; then
  mkdir -p "$work"
  sox -n -r 44100 -b 16 -c 2 "$work/music.wav" synth 40 sine 220 sine 277 tremolo 3 40 vol 0.4 2>/dev/null
  lame --quiet -b 160 "$work/music.wav" "$track"
  rm -f "$work/music.wav"
fi
track_windows="Z:${track//\//\\}"

clock_ticks=$(getconf CLK_TCK)
# The newest process of this prefix running the aquarium.
aquarium_pid() {
  local pid
  for pid in $(pgrep -f 'Lumareef\.scr' | sort -rn); do
    if tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
# Processor ticks (user + kernel) of one process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: the settings of one kind, the program started, `seconds` measured after `warmup`, the
# processor seconds printed.
run_once() { # sound: 1 plays water and music, 0 is muted
  local sound=$1 reg=$work/settings.reg
  # Tanks2: byte 168 muted, 170 bubble power 25; Tanks: bubble volume 100, real-time normals;
  # Music: volume 100, not paused, no repeat, in order.
  {
    echo 'REGEDIT4'
    echo '[-HKEY_CURRENT_USER\Software\Tidewick\Lumareef]'
    echo '[HKEY_CURRENT_USER\Software\Tidewick\Lumareef]'
    echo '"Window pos"="10 20 640 1"'
    echo '"Tanks"=dword:01000064'
    echo "\"Tanks2\"=dword:0019000$((1 - sound))"
    echo '"Music"=dword:00640000'
  } > "$reg"
  "$LR_WINE" regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1
  if [ "$sound" = 1 ]; then printf '%s\n' "$track_windows" > "$musics"; else rm -f "$musics"; fi
  rm -f "$LR_AUDIO_CAPTURE"
  # Started in its folder by a Windows process, as the shell would start it (started straight from
  # the Unix side, the window comes up without the activation the water sound waits for).
  (cd "$program_dir" && exec "$LR_WINE" cmd /c start Lumareef.scr -r Launch </dev/null >/dev/null 2>&1) &
  running=$!
  sleep "$warmup"
  local pid
  pid=$(aquarium_pid) || { echo "the aquarium did not start" >&2; return 1; }
  local start end
  start=$(ticks "$pid")
  sleep "$seconds"
  end=$(ticks "$pid")
  local captured=0
  [ -f "$LR_AUDIO_CAPTURE" ] && captured=$(stat -c %s "$LR_AUDIO_CAPTURE")
  kill "$pid" "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=
  awk -v t=$((end - start)) -v hz="$clock_ticks" -v s="$seconds" -v c="$captured" \
    'BEGIN { printf "%.2f %.1f %.1f\n", t / hz, 100 * t / hz / s, c / 1e6 }'
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "Sound cost on $(nproc) processors ($cpu), load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$("$LR_WINE" --version 2>/dev/null || echo Wine); $rounds rounds of ${seconds} s after ${warmup} s" >&2
on_total=0 off_total=0
for round in $(seq "$rounds"); do
  for sound in 1 0; do
    # Alternate which kind goes first, so neither always follows the other.
    kind=$(( round % 2 == 1 ? sound : 1 - sound ))
    read -r used share mb < <(run_once "$kind")
    label=$([ "$kind" = 1 ] && echo "water + music" || echo "muted        ")
    echo "round $round  $label  $used s of processor in ${seconds} s ($share % of one core; sink got $mb MB)"
    if [ "$kind" = 1 ]; then on_total=$(awk -v a="$on_total" -v b="$used" 'BEGIN { print a + b }')
    else off_total=$(awk -v a="$off_total" -v b="$used" 'BEGIN { print a + b }'); fi
  done
done
awk -v on="$on_total" -v off="$off_total" -v n="$rounds" -v s="$seconds" 'BEGIN {
  printf "mean  water + music  %.2f s (%.1f %% of one core)\n", on / n, 100 * on / n / s
  printf "mean  muted          %.2f s (%.1f %% of one core)\n", off / n, 100 * off / n / s
  if (off > 0) printf "ratio sound / muted  %.3f (%+.1f %%; goal: within +5 %%)\n", on / off, 100 * (on / off - 1)
}'
