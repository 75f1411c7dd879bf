#!/usr/bin/env bash
# CPU time per map of the web page's WebAssembly module under Node against
# the desktop build: the maps of levels 3, 4, 6 and 8 and seeds 1..SEEDS,
# built natively by "dungeon-cli catalogue" (one process) and by the module;
# then maps with their PNG: as many by "dungeon-cli generate --count" (the
# same kind of maps, not the same seeds), by the native C library and by
# the module.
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
# The same maps through the native C library, the API the module exports,
# called from Python's ctypes (two calls a map, so the caller's share is small).
echo -n "native: "
"${pin[@]}" /usr/bin/python3 - "$build/program/libdungen.so" "$seeds" <<'PYTHON'
import ctypes, sys, time
lib = ctypes.CDLL(sys.argv[1])
seeds = int(sys.argv[2])
generator, buffer = ctypes.c_void_p(), (ctypes.c_void_p * 2)()
assert lib.dg_open(None, ctypes.byref(generator)) == 0
def per_map(with_png):
    started = time.process_time()
    for level in (3, 4, 6, 8):
        for seed in range(1, seeds + 1):
            map_ = ctypes.c_void_p()
            assert lib.dg_generate(generator, seed, level, None, ctypes.byref(map_)) == 0
            if with_png:
                assert lib.dg_map_png(map_, None, buffer) == 0
                lib.dg_buffer_free(buffer)
            lib.dg_map_free(map_)
    return (time.process_time() - started) * 1000 / (4 * seeds)
print(f"{4 * seeds} maps, libdungen.so: generation {per_map(False):.1f} ms/map cpu, with PNG {per_map(True):.1f} ms/map")
PYTHON
echo -n "node:   "
"${pin[@]}" node "$(dirname "$0")/web_node.js" "$build/web" 3,4,6,8 1 "$seeds" | tr '\n' ';'
echo
