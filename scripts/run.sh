#!/usr/bin/env bash
# Starts the program's main job: the window. Without a display to show it
# on, says so and makes a map with the command-line generator instead.
set -euo pipefail
build=${1:-build}
program="$build/program"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$program/Dungeon_Generator" ]; then
  exec "$program/Dungeon_Generator"
fi
if [ ! -x "$program/dungeon-cli" ]; then
  echo "Neither the window nor the command-line tool is built; run 'make build'." >&2
  exit 1
fi
if [ -x "$program/Dungeon_Generator" ]; then
  echo "No display found (DISPLAY is not set): generating a map with the command-line tool instead."
else
  echo "The window is not built: generating a map with the command-line tool instead."
fi
maps="$program/Dungeon_Maps"
mkdir -p "$maps"
"$program/dungeon-cli" generate --ascii "$maps/latest.txt" --png "$maps/latest.png"
cat "$maps/latest.txt"
echo "The map picture is $maps/latest.png"
