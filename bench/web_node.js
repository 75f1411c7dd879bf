// CPU time of the WebAssembly module under Node, for bench/web_vs_native.sh:
// the maps of the given levels and seeds (as "dungeon-cli catalogue" builds
// them), then the same maps with their PNG at 896 px.
//
//   node web_node.js WEB_FOLDER LEVELS FIRST_SEED LAST_SEED
"use strict";
const path = require("path");

async function main() {
  const [web, levels, first, last] = process.argv.slice(2);
  const loadStart = process.hrtime.bigint();
  const generator = await require(path.resolve(web, "dungen-api.js")).openInNode(web);
  const loadMs = Number(process.hrtime.bigint() - loadStart) / 1e6;
  const maps = [];
  for (const level of levels.split(",").map(Number))
    for (let seed = Number(first); seed <= Number(last); ++seed) maps.push([seed, level]);

  const cpuMs = (run) => {
    const before = process.cpuUsage();
    run();
    const used = process.cpuUsage(before);
    return (used.user + used.system) / 1000;
  };
  const generation = cpuMs(() => maps.forEach(([seed, level]) => generator.generate(seed, level).free()));
  const withPng = cpuMs(() => maps.forEach(([seed, level]) => {
    const map = generator.generate(seed, level);
    map.png();
    map.free();
  }));
  console.log(`module start ${loadMs.toFixed(0)} ms (wall)`);
  console.log(`maps ${maps.length} generation ${generation.toFixed(0)} ms cpu ` +
              `(${(generation / maps.length).toFixed(1)} ms/map), ` +
              `with PNG ${withPng.toFixed(0)} ms (${(withPng / maps.length).toFixed(1)} ms/map)`);
}

main();
