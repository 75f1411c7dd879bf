// The golden seed catalogue against the WebAssembly module under Node: every
// level and seed it lists must give the same area count and cell digest as
// the desktop build that wrote it (the module's maths library differs from
// the desktop's in the last bit of some sines and cosines; a map that
// changes by it shows here).
//
//   node catalogue.js WEB_FOLDER seed_catalogue.txt
"use strict";
const fs = require("fs");
const path = require("path");

async function main() {
  const [web, catalogue] = process.argv.slice(2);
  const generator = await require(path.resolve(web, "dungen-api.js")).openInNode(web);
  const pattern = /^seed (\d+) level (\d+) areas (\d+) .* digest ([0-9a-f]{16})$/;
  let checked = 0;
  const differences = [];
  for (const line of fs.readFileSync(catalogue, "utf8").split("\n")) {
    const fields = pattern.exec(line);
    if (!fields) continue;
    const [seed, level, areas] = fields.slice(1, 4).map(Number);
    const map = generator.generate(seed, level);
    const info = map.info();
    map.free();
    if (info.level !== level || info.areas !== areas || info.digest !== fields[4])
      differences.push(`seed ${seed} level ${level}: areas ${info.areas} digest ${info.digest}, catalogue: ${line}`);
    ++checked;
  }
  if (checked === 0) throw new Error("no catalogue lines in " + catalogue);
  for (const difference of differences) console.log(difference);
  console.log(`${checked - differences.length} of ${checked} maps as in the catalogue`);
  process.exitCode = differences.length ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
