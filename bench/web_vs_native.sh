#!/usr/bin/env bash
# CPU time per map of the web page's WebAssembly module under Node against
# the desktop build: the maps of levels 3, 4, 6 and 8 and seeds 1..SEEDS,
# built natively by "dungeon-cli catalogue" (one process) and by the module;
# then maps with their PNG: as many by "dungeon-cli generate --count" (the
# same kind of maps, not the same seeds) and by the module.
# Pin it to one core for steady figures: BENCH_CORE=1 bench/web_vs_native.sh
#
#   bench/web_vs_native.sh [BUILD] [SEEDS]
set -euo pipefail
build=${1:-build}
seeds=${2:-25}
pin=()
[ -n "${BENCH_CORE:-}" ] && pin=(taskset -c "$BENCH_CORE")

native=$({ "${pin[@]}" /usr/bin/time -f '%U %S' "$build/program/dungeon-cli" catalogue \
             --levels 3,4,6,8 --seeds "1-$seeds" >/dev/null; } 2>&1 | tail -1)
native_ms=$(awk -v t="$native" -v n=$((4 * seeds)) 'BEGIN { split(t, f, " "); printf "%.1f", (f[1] + f[2]) * 1000 / n }')
echo "native: $((4 * seeds)) maps, $native_ms ms/map cpu (dungeon-cli catalogue, with its start)"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
native=$({ "${pin[@]}" /usr/bin/time -f '%U %S' "$build/program/dungeon-cli" generate --seed 1 \
             --count $((4 * seeds)) --folder "$folder" >/dev/null; } 2>&1 | tail -1)
native_ms=$(awk -v t="$native" -v n=$((4 * seeds)) 'BEGIN { split(t, f, " "); printf "%.1f", (f[1] + f[2]) * 1000 / n }')
echo "native: $((4 * seeds)) maps with PNG at 896 px, $native_ms ms/map cpu (dungeon-cli generate --count)"
echo -n "node:   "
"${pin[@]}" node "$(dirname "$0")/web_node.js" "$build/web" 3,4,6,8 1 "$seeds" | tr '\n' ';'
echo
