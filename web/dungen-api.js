// The generator's C API (dungen.h) as seen from JavaScript: one Generator
// over the WebAssembly module, handing out maps with their info and their
// PNG, map JSON and scene bytes, and levels growing one dig step at a time. The record layouts below are those of
// dungen.h on wasm32 (4-byte pointers and size_t, 8-byte aligned uint64).
// Used by the page and by the Node tests.
(function (root) {
  "use strict";

  const OPTIONS_BYTES = 56;
  const OPTION_OFFSETS = {
    style: 4, grid: 8, area_numbers: 12, block_walls: 16, flavour_walls: 20, line_walls: 24,
    grain: 28, furniture: 32, picture_size: 36, uvtt_secret_doors: 40, player_map: 44,
    uvtt_pixels_per_cell: 48, uvtt_game_master_picture: 52,
  };
  const INFO_BYTES = 48;
  const STEP_INFO_BYTES = 24;
  const BUFFER_BYTES = 8;

  class DungenError extends Error {}

  class Generator {
    // module: what the emscripten factory resolved to; programFolder: the
    // folder with Data/ in the module's file system.
    constructor(module, programFolder) {
      this.m = module;
      const slot = this.m._malloc(4);
      try {
        this.check(this.m.ccall("dg_open", "number", ["string", "number"], [programFolder, slot]), true);
        this.handle = this.m.HEAPU32[slot >> 2];
      } finally {
        this.m._free(slot);
      }
    }

    check(code, global) {
      if (code === 0) return;
      const message = this.m.UTF8ToString(this.m._dg_last_error(global ? 0 : this.handle));
      throw new DungenError(message || "error " + code);
    }

    // The defaults of the command line with the given members replaced.
    options(values) {
      const record = this.m._malloc(OPTIONS_BYTES);
      this.m._dg_options_init(record);
      for (const [name, value] of Object.entries(values || {})) {
        if (!(name in OPTION_OFFSETS)) throw new DungenError("unknown option " + name);
        this.m.HEAP32[(record + OPTION_OFFSETS[name]) >> 2] = Number(value);
      }
      return record;
    }

    // Calls make(options record, result slot) and returns the handle it
    // wrote into the slot.
    made(values, make) {
      const record = this.options(values);
      const slot = this.m._malloc(4);
      try {
        this.check(make(record, slot));
        return this.m.HEAPU32[slot >> 2];
      } finally {
        this.m._free(slot);
        this.m._free(record);
      }
    }

    // Builds the map of seed and level (0: the random choice among 3, 4, 6
    // and 8) with the given map options; returns a DungeonMap to be freed.
    generate(seed, level, values) {
      return new DungeonMap(this, this.made(values, (record, slot) =>
        this.m._dg_generate(this.handle, seed >>> 0, level | 0, record, slot)));
    }

    // The same map grown one dig step at a time: Steps to be freed.
    steps(seed, level, values) {
      return new Steps(this, this.made(values, (record, slot) =>
        this.m._dg_steps_begin(this.handle, seed >>> 0, level | 0, record, slot)));
    }

    // The bytes of a call that fills a dg_buffer (PNG, map JSON, scene),
    // copied out of the module's memory.
    bytes(call) {
      const buffer = this.m._malloc(BUFFER_BYTES);
      try {
        this.check(call(buffer));
        const data = this.m.HEAPU32[buffer >> 2];
        const length = this.m.HEAPU32[(buffer + 4) >> 2];
        const copy = this.m.HEAPU8.slice(data, data + length);
        this.m._dg_buffer_free(buffer);
        return copy;
      } finally {
        this.m._free(buffer);
      }
    }

    // Fills a record that starts with its own size (dg_map_info,
    // dg_step_info) through fill and reads it with read(u, i), which give
    // its uint32 and int32 at a byte offset.
    record(bytes, fill, read) {
      const record = this.m._malloc(bytes);
      try {
        this.m.HEAPU32.fill(0, record >> 2, (record + bytes) >> 2);
        this.m.HEAPU32[record >> 2] = bytes;
        this.check(fill(record));
        return read((offset) => this.m.HEAPU32[(record + offset) >> 2],
                    (offset) => this.m.HEAP32[(record + offset) >> 2]);
      } finally {
        this.m._free(record);
      }
    }
  }

  // A level growing one dig step at a time (dg_steps_...): its pictures
  // show the generator's working state; finish() gives the seed's map.
  class Steps {
    constructor(generator, handle) {
      this.g = generator;
      this.m = generator.m;
      this.handle = handle;
    }

    next() { this.g.check(this.m._dg_steps_next(this.handle)); }

    info() {
      return this.g.record(STEP_INFO_BYTES, (record) => this.m._dg_steps_info_get(this.handle, record),
                           (u, i) => ({ level: i(4), step: i(8), stepCount: i(12), areas: i(16), finished: i(20) !== 0 }));
    }

    png() { return this.g.bytes((buffer) => this.m._dg_steps_png(this.handle, 0, buffer)); }

    finish() {
      const slot = this.m._malloc(4);
      try {
        this.g.check(this.m._dg_steps_finish(this.handle, slot));
        return new DungeonMap(this.g, this.m.HEAPU32[slot >> 2]);
      } finally {
        this.m._free(slot);
      }
    }

    free() {
      if (this.handle) this.m._dg_steps_free(this.handle);
      this.handle = 0;
    }
  }

  class DungeonMap {
    constructor(generator, handle) {
      this.g = generator;
      this.m = generator.m;
      this.handle = handle;
    }

    info() {
      return this.g.record(INFO_BYTES, (record) => this.m._dg_map_info_get(this.handle, record), (u, i) => ({
        seed: u(4), level: i(8), width: i(12), height: i(16), areas: i(20), doors: i(24),
        portals: i(28), furniture: i(32),
        digest: u(44).toString(16).padStart(8, "0") + u(40).toString(16).padStart(8, "0"),
      }));
    }

    png() { return this.g.bytes((buffer) => this.m._dg_map_png(this.handle, 0, buffer)); }
    json() { return this.g.bytes((buffer) => this.m._dg_map_json(this.handle, buffer)); }
    text() { return this.g.bytes((buffer) => this.m._dg_map_text(this.handle, buffer)); }
    uvtt() { return this.g.bytes((buffer) => this.m._dg_map_uvtt(this.handle, 0, buffer)); }

    free() {
      if (this.handle) this.m._dg_map_free(this.handle);
      this.handle = 0;
    }
  }

  const PROGRAM_FOLDER = "/program";

  // Under Node: a Generator over the module in folder (dungen.js and
  // dungen.wasm). The loader would fetch() the .wasm by its path, which
  // Node's fetch takes for a bad address, so its bytes are handed over.
  async function openInNode(folder) {
    const path = require("path");
    const createDungen = require(path.resolve(folder, "dungen.js"));
    const wasmBinary = require("fs").readFileSync(path.resolve(folder, "dungen.wasm"));
    return new Generator(await createDungen({ wasmBinary }), PROGRAM_FOLDER);
  }

  const api = { Generator, DungenError, PROGRAM_FOLDER, openInNode };
  if (typeof module === "object" && module.exports) module.exports = api;
  else root.DungenApi = api;
})(this);
