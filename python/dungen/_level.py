"""Levels, their records and the calls that make them."""
from __future__ import annotations

import functools
import multiprocessing
import os
from pathlib import Path
from typing import Any, Iterable, Iterator, NamedTuple, Optional, Union

import numpy as np

from ._native import ffi, lib

#: The map colour styles, by their number.
STYLES = ("Kavrel", "Tabletop RPG black", "Tabletop RPG blue", "Tabletop RPG white")

_KIND_NAMES = ("", "corridor", "room", "circular", "ellipse", "polygon", "tunnel", "cave", "special", "vault")
_PASSAGE_NAMES = ("-", "empty", "opened", "closed", "locked")
_DOOR_KIND_NAMES = ("", "door", "locked", "cell", "secret")
_AXIS_NAMES = ("none", "west-east", "north-south")
_PORTAL_KIND_NAMES = ("", "stairs_down", "stairs_up", "teleporter")
_LAYERS = {"block": lib.DG_LAYER_BLOCK, "area_number": lib.DG_LAYER_AREA, "area_kind": lib.DG_LAYER_AREA_KIND,
           "furniture_id": lib.DG_LAYER_FURNITURE, "furniture_state": lib.DG_LAYER_FURNITURE_STATE,
           "door_state": lib.DG_LAYER_DOOR}


class DungenError(Exception):
    """A call of the C library failed; code is its negative DG_ERR_ code."""

    def __init__(self, code: int, message: str) -> None:
        super().__init__(message)
        self.code = code


class Neighbour(NamedTuple):
    """An area next to another one and the passage between them."""
    area: int
    passage: str
    touch: int


class Area(NamedTuple):
    """One area of a level; number is its value in the area layer."""
    number: int
    kind: int
    kind_name: str
    box: tuple  # (x1, y1, x2, y2), cells from 1
    centre: tuple  # (x, y)
    cells: int
    parent: int
    template: Optional[str]
    content: Optional[str]
    neighbours: tuple  # of Neighbour
    secret_neighbours: tuple  # of area numbers


class Door(NamedTuple):
    """A door, locked door, cell door or secret door."""
    x: int
    y: int
    kind: str  # "door", "locked", "cell", "secret"
    open: bool
    hidden: bool
    axis: str  # "west-east", "north-south", "none"
    first_area: int
    second_area: int


class Portal(NamedTuple):
    """Stairs or a teleporter placed on the level."""
    x: int
    y: int
    kind: str  # "stairs_down", "stairs_up", "teleporter"
    destination: int
    area: int


class Furniture(NamedTuple):
    """A piece of furniture and its state."""
    x: int
    y: int
    id: int
    identifier: str
    state: str
    locked: bool
    lock: int
    hides_being: bool
    area: int


def version() -> str:
    """The library's version."""
    return ffi.string(lib.dg_version()).decode()


def maps_revision() -> int:
    """The maps revision: two versions with the same revision make the same maps."""
    return int(lib.dg_maps_revision())


def _check(code: int, generator: Any = ffi.NULL) -> None:
    if code != lib.DG_OK:
        raise DungenError(code, ffi.string(lib.dg_last_error(generator)).decode())


_open_generator: Any = None


def _generator() -> Any:
    """This process's generator over the game data of $DUNGEN_DATA (default:
    the data beside libdungen.so), opened on first use."""
    global _open_generator
    if _open_generator is None:
        folder = os.environ.get("DUNGEN_DATA")
        handle = ffi.new("dg_generator**")
        _check(lib.dg_open(folder.encode() if folder else ffi.NULL, handle))
        _open_generator = ffi.gc(handle[0], lib.dg_close)
    return _open_generator


def _options(overrides: dict) -> Any:
    """dg_options: the defaults of "dungeon-cli generate" with overrides."""
    options = ffi.new("dg_options*")
    lib.dg_options_init(options)
    for name, value in overrides.items():
        if name == "style" and isinstance(value, str):
            if value not in STYLES:
                raise ValueError(f"style must be one of {STYLES} or 0..3, not {value!r}")
            value = STYLES.index(value)
        if name == "size":
            name = "picture_size"
        if name not in ("style", "grid", "area_numbers", "block_walls", "flavour_walls", "line_walls", "grain",
                        "furniture", "picture_size", "uvtt_secret_doors"):
            raise TypeError(f"unknown option {name!r}")
        setattr(options, name, int(value))
    return options


_NULL = ffi.NULL
_string = ffi.string


def _text(pointer: Any) -> Optional[str]:
    return None if pointer == _NULL else _string(pointer).decode()


class Level:
    """A finished level, as "dungeon-cli generate --seed S --level L" builds it.

    Layers are read-only numpy arrays of bytes indexed [y, x] from 0, so map
    cell (x, y) of the map JSON is layer[y - 1, x - 1]: block (0 none,
    1..50 walls, 51..100 floors), area_number, area_kind, furniture_id,
    furniture_state and door_state (0 none, 1 open, 2 closed, 3 hidden
    secret door, 4 found secret door). areas, doors, portals and furniture
    are tuples of read-only records.
    """

    block: np.ndarray
    area_number: np.ndarray
    area_kind: np.ndarray
    furniture_id: np.ndarray
    furniture_state: np.ndarray
    door_state: np.ndarray

    def __init__(self, seed: int, level: int = 0, **options: Any) -> None:
        """Builds the level of seed; level 0 is the window's random choice
        among 3, 4, 6 and 8. options are the map options of dungeon-cli
        generate (style, grid, area_numbers, block_walls, flavour_walls,
        line_walls, grain, furniture, size, uvtt_secret_doors); they set
        what to_png and to_uvtt draw."""
        self._asked = (seed, level, dict(options))
        self._map = self._build()
        info = ffi.new("dg_map_info*", {"size": ffi.sizeof("dg_map_info")})
        _check(lib.dg_map_info_get(self._map, info))
        self.seed: int = int(info.seed)
        self.level: int = int(info.level)
        self.width: int = int(info.width)
        self.height: int = int(info.height)
        self.digest: int = int(info.digest)
        self._counts = (info.area_count, info.door_count, info.portal_count, info.furniture_count)
        for name, layer in _LAYERS.items():
            cells = np.empty((self.height, self.width), dtype=np.uint8)
            _check(lib.dg_map_layer(self._map, layer, ffi.from_buffer(cells), cells.nbytes, 0))
            cells.flags.writeable = False
            setattr(self, name, cells)
        self._records: dict = {}

    def _build(self) -> Any:
        seed, level, options = self._asked
        handle = ffi.new("dg_map**")
        generator = _generator()
        _check(lib.dg_generate(generator, seed, level, _options(options), handle), generator)
        return ffi.gc(handle[0], lib.dg_map_free)

    def _handle(self) -> Any:
        """The C map, built again after the level came through a pickle."""
        if self._map is None:
            self._map = self._build()
        return self._map

    def __repr__(self) -> str:
        return f"<dungen.Level seed {self.seed} level {self.level}, {self.width} x {self.height}, " \
               f"{len(self.areas)} areas>"

    # The records, read on first use.
    def _read(self, kind: str, count: int, make: Any) -> tuple:
        if kind not in self._records:
            record = ffi.new(f"dg_{kind}*", {"size": ffi.sizeof(f"dg_{kind}")})
            getter, handle = getattr(lib, f"dg_map_{kind}"), self._handle()
            records = []
            for index in range(count):
                if getter(handle, index, record) != lib.DG_OK:
                    _check(getter(handle, index, record))
                records.append(make(record))
            self._records[kind] = tuple(records)
        return self._records[kind]

    @property
    def areas(self) -> tuple:
        """Every area in number order, as Area records."""
        def make(a: Any) -> Area:
            neighbours = tuple(Neighbour(n.area, _PASSAGE_NAMES[n.passage], n.touch)
                               for n in a.neighbours[0:a.neighbour_count])
            return Area(a.number, a.kind, _KIND_NAMES[a.kind], (a.x1, a.y1, a.x2, a.y2), (a.centre_x, a.centre_y),
                        a.cells, a.parent, _text(a.template_name), _text(a.content), neighbours,
                        tuple(a.secret_neighbours[0:a.secret_neighbour_count]))
        return self._read("area", self._counts[0], make)

    @property
    def doors(self) -> tuple:
        """Every door and secret door, row by row, as Door records."""
        return self._read("door", self._counts[1], lambda d: Door(
            d.x, d.y, _DOOR_KIND_NAMES[d.kind], bool(d.open), bool(d.hidden), _AXIS_NAMES[d.axis], d.first_area,
            d.second_area))

    @property
    def portals(self) -> tuple:
        """The placed stairs and teleporters, as Portal records."""
        return self._read("portal", self._counts[2], lambda p: Portal(
            p.x, p.y, _PORTAL_KIND_NAMES[p.kind], p.destination, p.area))

    @property
    def furniture(self) -> tuple:
        """Every piece of furniture, row by row, as Furniture records."""
        identifiers: dict = {}  # one per furniture id

        def make(f: Any) -> Furniture:
            identifier = identifiers.get(f.id) or identifiers.setdefault(f.id, _text(f.identifier))
            return Furniture(f.x, f.y, f.id, identifier, _text(f.state), bool(f.locked), f.lock, bool(f.hides_being), f.area)
        return self._read("furniture", self._counts[3], make)

    def _bytes(self, call: Any, *arguments: Any) -> bytes:
        buffer = ffi.new("dg_buffer*")
        _check(call(self._handle(), *arguments, buffer), _generator())
        try:
            return bytes(ffi.buffer(buffer.data, buffer.length))
        finally:
            lib.dg_buffer_free(buffer)

    def _picture_options(self, overrides: dict) -> Any:
        return _options({**self._asked[2], **overrides})

    def to_json(self) -> str:
        """The map JSON of "dungeon-cli generate --json" (docs/map-json.md)."""
        return self._bytes(lib.dg_map_json).decode()

    def to_png(self, path: Union[str, Path, None] = None, size: Optional[int] = None,
               style: Union[str, int, None] = None, **options: Any) -> bytes:
        """The map picture as PNG bytes, written to path when given. size
        and style (a name of STYLES or 0..3) and further map options
        override the level's own."""
        overrides = dict(options)
        if size is not None:
            overrides["size"] = size
        if style is not None:
            overrides["style"] = style
        png = self._bytes(lib.dg_map_png, self._picture_options(overrides))
        if path is not None:
            Path(path).write_bytes(png)
        return png

    def to_uvtt(self, path: Union[str, Path, None] = None, **options: Any) -> str:
        """The Universal VTT scene (docs/uvtt.md) as text, written to path
        when given; options override the level's map options."""
        scene = self._bytes(lib.dg_map_uvtt, self._picture_options(options)).decode()
        if path is not None:
            Path(path).write_text(scene)
        return scene

    # A pickled level carries its arrays and records; its C map is built
    # again from the seed when a picture or the JSON is asked of it.
    def __getstate__(self) -> dict:
        _ = (self.areas, self.doors, self.portals, self.furniture)  # read while the C map is here
        state = dict(self.__dict__)
        state["_map"] = None
        return state

    def __setstate__(self, state: dict) -> None:
        self.__dict__.update(state)


def generate(seed: int, level: int = 0, **options: Any) -> Level:
    """The level of seed, as "dungeon-cli generate --seed seed --level level"
    builds it (level 0: the window's random choice among 3, 4, 6 and 8).
    options: the map options (style, grid, area_numbers, block_walls,
    flavour_walls, line_walls, grain, furniture, size, uvtt_secret_doors)."""
    return Level(seed, level, **options)


def _pool_level(level: int, options: dict, seed: int) -> Level:
    return Level(seed, level, **options)


def generate_many(seeds: Iterable[int], level: int = 0, processes: Optional[int] = None,
                  **options: Any) -> Iterator[Level]:
    """Yields the level of every seed, in the order of seeds, built by a pool
    of processes (default: one per processor; 1 builds them here). Each is
    the level generate(seed, level, **options) gives."""
    make = functools.partial(_pool_level, level, options)
    processes = processes or os.cpu_count() or 1
    if processes == 1:
        yield from map(make, seeds)
        return
    with multiprocessing.get_context("fork").Pool(processes) as pool:
        yield from pool.imap(make, seeds, chunksize=4)
