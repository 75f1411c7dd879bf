#!/usr/bin/env bash
# The peer side of the finished-level benchmark: the rot-js toolkit's
# "Digger" dungeon at 128 x 128, run with Node on one core. rot-js is
# installed into a scratch folder (never into this repository).
#   bench/rot_digger.sh [MAPS]      (default 200 maps after 20 warm-up maps)
# BENCH_CORE chooses the core it runs on (default 0); run our side on the
# same core for a side-by-side figure.
set -euo pipefail
maps="${1:-200}"
scratch="${ROT_SCRATCH:-${TMPDIR:-/tmp}/rot_digger_bench}"
mkdir -p "$scratch"
if [ ! -d "$scratch/node_modules/rot-js" ]; then
  (cd "$scratch" && npm install --silent --no-audit --no-fund rot-js >/dev/null)
fi
cat > "$scratch/digger.mjs" <<'JS'
import * as ROT from "rot-js";
const maps = Number(process.argv[2]);
const build = (seed) => {
  ROT.RNG.setSeed(seed);
  let floor = 0;
  new ROT.Map.Digger(128, 128).create((x, y, wall) => { if (!wall) floor++; });
  return floor;
};
for (let i = 0; i < 20; i++) build(1000 + i);
const start = process.cpuUsage();
let cells = 0;
for (let i = 0; i < maps; i++) cells += build(i + 1);
const used = process.cpuUsage(start);
const ms = (used.user + used.system) / 1000 / maps;
console.log(`rot-js Digger 128 x 128: ${ms.toFixed(2)} ms CPU per map over ${maps} maps (${Math.round(cells / maps)} floor cells each)`);
JS
cd "$scratch" && exec taskset -c "${BENCH_CORE:-0}" node digger.mjs "$maps"
