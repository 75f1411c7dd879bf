"""The Python module dungen over the C library: levels equal the command
line's maps (catalogue digests, JSON, PNG and scene bytes), the layers and
records agree with the map JSON, bad arguments are refused, a level that
cannot be built is an error after which the next call works,
generate_many gives the levels one-by-one calls give, and Steps grow into
the level of their seed.

The build runs it with DUNGEN_CLI (dungeon-cli), DUNGEN_UNBUILDABLE (a
program folder whose level 3 cannot be built) and DUNGEN_CATALOGUE set."""
import json
import multiprocessing
import os
import pickle
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
import pytest

import dungen


@pytest.fixture(scope="module")
def level():
    return dungen.generate(7, 6, grain=True, size=256, furniture=True)


def test_levels_match_the_seed_catalogue():
    catalogue = open(os.environ["DUNGEN_CATALOGUE"]).read().splitlines()
    assert f"# Maps revision {dungen.maps_revision()}" in catalogue
    lines = [line.split() for line in catalogue if line.startswith("seed")]
    for words in lines[2::13]:
        seed, level_index, digest = int(words[1]), int(words[3]), words[-1]
        made = dungen.generate(seed, level_index)
        assert f"{made.digest:016x}" == digest, words
        assert (made.seed, made.level, len(made.areas)) == (seed, level_index, int(words[5]))


def test_outputs_are_the_command_lines_files(level, tmp_path):
    files = {name: tmp_path / f"map.{name}" for name in ("json", "png", "uvtt", "txt")}
    subprocess.run([os.environ["DUNGEN_CLI"], "generate", "--seed", "7", "--level", "6", "--grain", "--furniture",
                    "--size", "256", "--json", str(files["json"]), "--png", str(files["png"]), "--uvtt",
                    str(files["uvtt"]), "--ascii", str(files["txt"])], check=True, capture_output=True)
    assert level.to_json() == files["json"].read_text()
    assert level.to_text() == files["txt"].read_text()
    assert level.to_png() == files["png"].read_bytes()
    assert level.to_uvtt() == files["uvtt"].read_text()
    # Other options draw another picture of the same level.
    white = level.to_png(tmp_path / "white.png", style="Tabletop RPG white", size=128)
    assert white == (tmp_path / "white.png").read_bytes() and white != level.to_png()


@pytest.mark.parametrize("seed, number, locked_doors", [(7, 6, False), (1, 6, True)])
def test_layers_and_records_agree_with_the_map_json(seed, number, locked_doors):
    level = dungen.generate(seed, number)
    document = json.loads(level.to_json())
    cells = document["cells"]
    as_array = lambda rows: np.array([[int(c) for c in row] for row in rows], dtype=np.uint8)
    for layer, name in [("block", "block"), ("area_number", "area_index"), ("area_kind", "area_kind"),
                        ("furniture_id", "furniture"), ("furniture_state", "furniture_state")]:
        np.testing.assert_array_equal(getattr(level, layer), as_array(cells[name]), err_msg=layer)
    np.testing.assert_array_equal(level.door_state == 3, as_array(cells["secret_door"]) == 1)
    assert level.block.shape == (document["map_size"], document["map_size"])

    assert [(a.number, a.kind_name, a.box, a.centre, a.cells, a.template, a.content, a.parent, a.secret_neighbours)
            for a in level.areas] == [
        (a["number"], a["kind"], tuple(a["box"].values()), tuple(a["centre"].values()), a["cells"], a["template"],
         a["content"], a["parent"], tuple(a["secret_neighbours"])) for a in document["areas"]]
    kinds = ("corridor", "room", "circular", "ellipse", "polygon", "tunnel", "cave", "special", "vault")  # DG_KIND_
    assert [kinds[a.kind - 1] for a in level.areas] == [a.kind_name for a in level.areas]
    assert [[tuple(n) for n in a.neighbours] for a in level.areas] == [
        [tuple(n.values()) for n in a["neighbours"]] for a in document["areas"]]
    assert [(d.x, d.y, d.kind, d.open, d.axis, d.first_area, d.second_area, d.lock, d.secret_difficulty)
            for d in level.doors] == [
        (d["x"], d["y"], d["kind"], d["state"] == "open", d["axis"], d["first_area"], d["second_area"], d["lock"],
         d["secret_difficulty"]) for d in document["doors"]]
    assert any(d.secret_difficulty for d in level.doors) and any(d.lock for d in level.doors) == locked_doors
    assert [tuple(p) for p in level.portals] == [tuple(p.values()) for p in document["portals"]]
    assert [tuple(f) for f in level.furniture] == [tuple(f.values()) for f in document["furniture"]]
    for door in level.doors:
        assert level.door_state[door.y - 1, door.x - 1] in ((3,) if door.hidden else (1, 2, 4))
        assert door.hidden == (door.secret_difficulty != 0)


def test_levels_are_read_only(level):
    with pytest.raises(ValueError):
        level.block[0, 0] = 1
    with pytest.raises(AttributeError):
        level.areas[0].kind = 2


@pytest.mark.parametrize("call, error, message", [
    (lambda: dungen.generate(1, 200), dungen.DungenError, "level 200 is not in the game data"),
    (lambda: dungen.generate(1, -2), dungen.DungenError, "level must be 0"),
    (lambda: dungen.generate(1, style="Neon"), ValueError, "style must be one of"),
    (lambda: dungen.generate(1, colour=3), TypeError, "unknown option 'colour'"),
    (lambda: dungen.generate(1, 3).to_png(size=0), dungen.DungenError, "picture_size must be 1..8192"),
])
def test_bad_arguments_are_refused(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_failed_build_is_an_error_and_the_next_call_works():
    # A process of its own: the module opens one generator per process.
    script = """
import dungen
for _ in range(2):
    try:
        dungen.generate(5, 3)
        raise SystemExit("level 3 was built")
    except dungen.DungenError as error:
        assert error.code == -4 and "level 3 could not be built from seed 5" in str(error), error
    assert dungen.generate(5, 4).level == 4
"""
    environment = dict(os.environ, DUNGEN_DATA=os.environ["DUNGEN_UNBUILDABLE"])
    run = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


def test_generate_many_gives_the_levels_of_one_by_one_calls():
    seeds = [3, 1, 4, 1, 5, 9, 2, 6]
    pooled = list(dungen.generate_many(seeds, level=0, processes=2, grid=False))
    for seed, made in zip(seeds, pooled, strict=True):
        alone = dungen.generate(seed, grid=False)
        assert (made.seed, made.level, made.digest) == (alone.seed, alone.level, alone.digest)
        np.testing.assert_array_equal(made.area_number, alone.area_number)
        assert made.areas == alone.areas and made.furniture == alone.furniture
    # A level from another process draws its pictures after building itself again.
    assert pooled[0].to_png(size=128) == dungen.generate(3, grid=False).to_png(size=128)
    # A level pickled again keeps its records and read-only layers.
    again, alone = pickle.loads(pickle.dumps(pooled[1])), dungen.generate(1)
    assert again.to_json() == alone.to_json() and not again.door_state.flags.writeable
    assert (again.areas, again.doors, again.portals, again.furniture) == (
        alone.areas, alone.doors, alone.portals, alone.furniture)


def test_generate_many_raises_a_failed_level_in_its_place_and_stops_its_workers():
    with pytest.raises(dungen.DungenError) as here:
        dungen.generate(1, 200)
    with pytest.raises(dungen.DungenError) as there:
        next(dungen.generate_many([1, 2], level=200, processes=2))
    assert (there.value.code, str(there.value)) == (here.value.code, str(here.value))
    assert not multiprocessing.active_children()
    # A caller that stops early stops the workers too, busy or not.
    made = dungen.generate_many(range(100, 140), processes=2)
    assert next(made).seed == 100
    made.close()
    assert not multiprocessing.active_children()
    with pytest.raises(ValueError, match="processes must be at least 1"):
        dungen.generate_many([1], processes=0)


def test_steps_grow_into_the_level_of_the_seed():
    steps = dungen.Steps(4711, level=4, size=128)
    first = steps.to_png()
    made, areas = 0, [steps.area_count]
    while steps.next():
        made += 1
        areas.append(steps.area_count)
    assert made == steps.step_count > 0 and steps.step == made
    assert areas == sorted(areas) and areas[-1] > areas[0]
    assert first.startswith(b"\x89PNG") and first != steps.to_png()
    level, alone = steps.finish(), dungen.generate(4711, 4, size=128)
    assert (level.digest, level.areas, level.doors) == (alone.digest, alone.areas, alone.doors)
    assert level.to_png() == alone.to_png() and steps.finished and not steps.next()
    with pytest.raises(dungen.DungenError, match="the steps are finished"):
        steps.to_png()
    with pytest.raises(dungen.DungenError, match="finished already"):
        steps.finish()


def test_the_web_pages_record_layouts_are_the_headers():
    # The page's script writes dg_options and reads dg_map_info and
    # dg_step_info at offsets of its own. Their members are 4-byte integers
    # and one uint64, laid out alike on wasm32 and here, so the header as
    # parsed here is the layout the script must follow.
    from dungen._native import ffi
    script = (Path(__file__).parents[2] / "web" / "dungen-api.js").read_text()
    offsets = lambda ctype: {name: member.offset for name, member in ffi.typeof(ctype).fields if name != "size"}
    c_name = {"areas": "area_count", "doors": "door_count", "portals": "portal_count",
              "furniture": "furniture_count", "stepCount": "step_count"}

    def reads(size_name: str) -> dict:
        """The offsets the script reads a record of size_name bytes at, by C member name."""
        reader = re.search(r"record\(" + size_name + r",(.*?)\}\)\);", script, re.S).group(1)
        return {c_name.get(name, name): int(at) for name, at in re.findall(r"(\w+): [ui]\((\d+)\)", reader)}

    sizes = {name: int(value) for name, value in re.findall(r"const (\w+)_BYTES = (\d+);", script)}
    assert (sizes["OPTIONS"], sizes["INFO"], sizes["STEP_INFO"]) == (
        ffi.sizeof("dg_options"), ffi.sizeof("dg_map_info"), ffi.sizeof("dg_step_info"))
    written = re.search(r"OPTION_OFFSETS = \{(.*?)\}", script, re.S).group(1)
    assert {name: int(at) for name, at in re.findall(r"(\w+): (\d+)", written)} == offsets("dg_options")
    info = offsets("dg_map_info")
    info["digest"] += 4  # the script reads the digest's high word first
    assert reads("INFO_BYTES") == info
    assert reads("STEP_INFO_BYTES") == offsets("dg_step_info")


def test_generate_many_workers_end_when_their_caller_is_killed(tmp_path):
    script = """
import multiprocessing, os, signal, dungen
for level in dungen.generate_many(range(1, 10000), processes=2):
    print(*[child.pid for child in multiprocessing.active_children()], flush=True)
    os.kill(os.getpid(), signal.SIGKILL)
"""
    # Output into files, not pipes: workers left behind would hold a pipe open.
    with open(tmp_path / "out", "w") as out, open(tmp_path / "err", "w") as err:
        run = subprocess.run([sys.executable, "-c", script], stdout=out, stderr=err, timeout=60)
    workers = [int(pid) for pid in (tmp_path / "out").read_text().split()]
    assert run.returncode == -9 and len(workers) == 2, (tmp_path / "err").read_text()

    def alive(pid: int) -> bool:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return False
        with open(f"/proc/{pid}/stat") as stat:  # a zombie has ended
            return stat.read().split(")")[-1].split()[0] != "Z"

    for _ in range(100):
        if not any(alive(pid) for pid in workers):
            break
        time.sleep(0.1)
    left = [pid for pid in workers if alive(pid)]
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    assert not left, "workers outlived their caller"
