// The page: reads the controls and the address, builds the map through the
// generator module (at once, or step by step as an animation), shows the
// picture at the screen's device pixels, offers the downloads under the
// desktop's export names and keeps the seed and the options in the address
// so that a link reproduces the map.
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);
  const form = $("controls");
  const status = $("status");
  const checkboxes = Array.from(form.querySelectorAll("input[type=checkbox]"));
  const defaults = Object.fromEntries(checkboxes.map((box) => [box.name, box.checked]));
  const SIZES = ["640", "896", "1280", "1536", "1920"];

  let generator = null;

  function say(text, problem) {
    status.textContent = text;
    status.classList.toggle("problem", Boolean(problem));
  }

  function newSeed() {
    return crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function validSeed(text) {
    return /^[0-9]{1,10}$/.test(text) && Number(text) <= 0xffffffff;
  }

  // Seed, level, style, size and map options from ?seed=...&level=...;
  // what the address leaves out keeps the form's default.
  function readAddress() {
    const query = new URLSearchParams(location.search);
    const seed = query.get("seed");
    $("seed").value = seed !== null && validSeed(seed) ? seed : String(newSeed());
    const choose = (select, value) => {
      if (value !== null && Array.from(select.options).some((o) => o.value === value)) select.value = value;
    };
    choose($("level"), query.get("level"));
    choose($("style"), query.get("style"));
    choose($("size"), query.get("size"));
    for (const box of checkboxes) {
      const value = query.get(box.name);
      if (value === "1" || value === "0") box.checked = value === "1";
    }
  }

  // The address of the map on show: the seed always, the rest where it
  // differs from the defaults.
  function writeAddress(seed) {
    const query = new URLSearchParams({ seed: String(seed) });
    if ($("level").value !== "0") query.set("level", $("level").value);
    if ($("style").value !== "2") query.set("style", $("style").value);
    if ($("size").value !== "896") query.set("size", $("size").value);
    for (const box of checkboxes) {
      if (box.checked !== defaults[box.name]) query.set(box.name, box.checked ? "1" : "0");
    }
    history.replaceState(null, "", "?" + query.toString());
  }

  function mapOptions() {
    const options = { style: Number($("style").value), picture_size: Number($("size").value) };
    for (const box of checkboxes) options[box.name] = box.checked ? 1 : 0;
    return options;
  }

  // "Map_YYYY-MM-DD_hh-mm-ss", the desktop's export name, in local time.
  function exportName(when) {
    const two = (n) => String(n).padStart(2, "0");
    return `Map_${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}_` +
           `${two(when.getHours())}-${two(when.getMinutes())}-${two(when.getSeconds())}`;
  }

  // The downloads of the map on show, under one export name: the PNG is
  // at hand, the map JSON, the text map and the scene (which holds the
  // picture again) are made when first asked for.
  const KINDS = {
    png: { type: "image/png", extension: "png", make: (map) => map.png() },
    json: { type: "application/json", extension: "json", make: (map) => map.json() },
    text: { type: "text/plain", extension: "txt", make: (map) => map.text() },
    uvtt: { type: "application/json", extension: "dd2vtt", make: (map) => map.uvtt() },
  };
  let shown = null;  // { map, name, bytes: {kind: Uint8Array} }

  function show(map, name, png) {
    if (shown) shown.map.free();
    shown = { map, name, bytes: { png } };
    for (const kind in KINDS) $("download-" + kind).classList.remove("disabled");
  }

  function download(kind) {
    if (!shown) return;
    try {
      if (!shown.bytes[kind]) shown.bytes[kind] = KINDS[kind].make(shown.map);
    } catch (error) {
      say(String(error.message || error), true);
      return;
    }
    const url = URL.createObjectURL(new Blob([shown.bytes[kind]], { type: KINDS[kind].type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = `${shown.name}.${KINDS[kind].extension}`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Draws the picture so that one picture pixel is one device pixel; a
  // picture wider than the map's column or taller than the window is scaled
  // down to their device pixels.
  async function showPicture(png) {
    const bitmap = await createImageBitmap(new Blob([png], { type: "image/png" }));
    const canvas = $("map");
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(canvas.parentElement.clientWidth, window.innerHeight - 64);
    const side = Math.min(bitmap.width, Math.floor(room * ratio));
    canvas.width = side;
    canvas.height = Math.round(bitmap.height * side / bitmap.width);
    canvas.style.width = canvas.width / ratio + "px";
    canvas.style.height = canvas.height / ratio + "px";
    const context = canvas.getContext("2d");
    context.imageSmoothingEnabled = side !== bitmap.width;
    context.imageSmoothingQuality = "high";
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    bitmap.close();
  }

  // Seed and level from the form; null (and said why) for a seed that is
  // no whole number of 32 bits.
  function askedMap() {
    const seedText = $("seed").value.trim();
    if (!validSeed(seedText)) {
      say("The seed is a whole number from 0 to 4294967295.", true);
      return null;
    }
    return { seed: Number(seedText), level: Number($("level").value) };
  }

  // Shows a finished map with its downloads, its digest and its address.
  async function present(map, seed, started) {
    let png;
    try {
      png = map.png();
    } catch (error) {
      map.free();
      throw error;
    }
    const took = performance.now() - started;
    const info = map.info();
    show(map, exportName(new Date()), png);
    writeAddress(seed);
    await showPicture(png);
    $("caption").textContent = `Seed ${seed}, level ${info.level}: ${info.areas} areas, ` +
                               `${info.width} x ${info.height} cells`;
    $("png-sha256").textContent = await sha256Hex(png);
    say(`Map made in ${Math.round(took)} ms.`);
  }

  // Runs an action of the page; a failure is said and ends step mode.
  async function guarded(action) {
    try {
      await action();
    } catch (error) {
      stopStepping();
      say(String(error.message || error), true);
    }
  }

  async function generate() {
    if (!generator) return;
    stopStepping();
    const asked = askedMap();
    if (!asked) return;
    say("Building the dungeon…");
    await guarded(async () => {
      const started = performance.now();
      await present(generator.generate(asked.seed, asked.level, mapOptions()), asked.seed, started);
    });
  }

  // Step mode: the map of the seed grows one dig step at a time, each step
  // drawn with the generator's working state; played, paused, stepped by
  // hand, or finalized at once into the very map "Generate dungeon" makes.
  const STEP_INTERVAL_MS = 120;
  let stepping = null;  // { steps, seed, playing }

  function showStepButtons() {
    $("step-play").textContent = stepping && stepping.playing ? "Pause" : "Play";
  }

  function stopStepping() {
    if (!stepping) return;
    stepping.playing = false;
    stepping.steps.free();
    stepping = null;
    showStepButtons();
  }

  // Begins the map of the form's seed and level with no dig step made; the
  // map on show gives up its downloads and digest, which belong to finished maps.
  function beginSteps() {
    const asked = askedMap();
    if (!asked) return false;
    stopStepping();
    stepping = { steps: generator.steps(asked.seed, asked.level, mapOptions()), seed: asked.seed, playing: false };
    if (shown) shown.map.free();
    shown = null;
    for (const kind in KINDS) $("download-" + kind).classList.add("disabled");
    $("png-sha256").textContent = "";
    writeAddress(asked.seed);
    return true;
  }

  // One dig step, drawn; false when it was the last.
  async function step() {
    if (!stepping && !beginSteps()) return false;
    const { steps, seed } = stepping;
    steps.next();
    const info = steps.info();
    await showPicture(steps.png());
    $("caption").textContent = `Seed ${seed}, level ${info.level}: step ${info.step} of ${info.stepCount}, ` +
                               `${info.areas} areas`;
    say("Step mode: Play, Step or Finalize.");
    return info.step < info.stepCount;
  }

  async function finalize() {
    if (!stepping && !beginSteps()) return;
    const { steps, seed } = stepping;
    const started = performance.now();
    const map = steps.finish();
    stopStepping();
    await present(map, seed, started);
  }

  // Play steps until paused or grown, then finalizes; Pause while playing.
  async function playOrPause() {
    if (stepping && stepping.playing) {
      stepping.playing = false;
      showStepButtons();
      return;
    }
    if (!stepping && !beginSteps()) return;
    const playing = stepping;
    playing.playing = true;
    showStepButtons();
    while (playing.playing && stepping === playing) {
      const started = performance.now();
      if (!(await step())) {
        await finalize();
        return;
      }
      const rest = STEP_INTERVAL_MS - (performance.now() - started);
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, rest)));
    }
  }

  // WebAssembly with the SIMD instructions the module's PNG code uses:
  // a module of one function that makes a vector validates.
  function runsTheModule() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function") return false;
    const probe = Uint8Array.from(atob("AGFzbQEAAAABBQFgAAF7AwIBAAoKAQgAQQD9D/1iCw"), (c) => c.charCodeAt(0));
    return WebAssembly.validate(probe);
  }

  function start() {
    readAddress();
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      generate();
    });
    $("new-seed").addEventListener("click", () => {
      $("seed").value = String(newSeed());
      generate();
    });
    // F5 makes a new map, as in the window, instead of reloading the page.
    document.addEventListener("keydown", (event) => {
      if (event.key === "F5" && !event.ctrlKey && !event.shiftKey) {
        event.preventDefault();
        $("new-seed").click();
      }
    });
    $("step-play").addEventListener("click", () => guarded(playOrPause));
    $("step").addEventListener("click", () => guarded(async () => {
      if (stepping) stepping.playing = false;
      showStepButtons();
      await step();
    }));
    $("step-finalize").addEventListener("click", () => guarded(finalize));
    for (const kind in KINDS) {
      $("download-" + kind).addEventListener("click", (event) => {
        event.preventDefault();
        download(kind);
      });
    }
    form.addEventListener("change", (event) => {
      if (event.target.id !== "seed") generate();
    });
    if (!runsTheModule()) {
      say("This browser cannot run WebAssembly with its vector (SIMD) instructions, or has it switched off, " +
          "which the generator needs. Please open the page in a current browser.", true);
      return;
    }
    const script = document.createElement("script");
    script.src = "dungen.js";
    script.onerror = () => say("The generator could not be loaded.", true);
    script.onload = async () => {
      try {
        const module = await createDungen();
        generator = new DungenApi.Generator(module, DungenApi.PROGRAM_FOLDER);
      } catch (error) {
        say("The generator could not be started: " + (error.message || error), true);
        return;
      }
      for (const id of ["generate", "new-seed", "step-play", "step", "step-finalize"]) $(id).disabled = false;
      await generate();
    };
    document.body.appendChild(script);
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("offline.js").catch(() => {});
    }
  }

  start();
})();
