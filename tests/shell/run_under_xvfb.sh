#!/usr/bin/env bash
# Runs a check program under a private X server (Xvfb) of its own:
#   run_under_xvfb.sh CHECKER PROGRAM_FOLDER WORK_FOLDER [SCALE]
# SCALE (1 when left out) is the display scaling the program runs at; the
# screen grows with it.
set -euo pipefail
checker=$1
program=$2
work=$3
scale=${4:-1}
screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1600 * s, 1000 * s }')
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed; scripts/install-deps.sh installs it." >&2
    exit 1
  fi
done
rm -rf "$work"
mkdir -p "$work"
# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
env -u QT_SCALE_FACTOR DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb \
  "$checker" "$program" "$work" "$scale"
