"""Levels, their records and the calls that make them."""
from __future__ import annotations

import functools
import os
import struct
from pathlib import Path
from typing import Any, Callable, Iterable, Iterator, NamedTuple, Optional, Union

import numpy as np

from ._native import ffi, lib
from ._pool import ordered_map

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

    def __reduce__(self) -> tuple:
        return DungenError, (self.code, str(self))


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
    lock: int  # the lock's difficulty, 0 for no lock
    secret_difficulty: int  # how hard a hidden secret door is to find, 0 once found and for other doors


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


# The options a caller may give: every member of dg_options but its size.
_OPTION_NAMES = frozenset(name for name, _ in ffi.typeof("dg_options").fields) - {"size"}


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
        if name not in _OPTION_NAMES:
            raise TypeError(f"unknown option {name!r}")
        setattr(options, name, int(value))
    return options


def _output(call: Any, handle: Any, *arguments: Any) -> bytes:
    """The bytes call(handle, *arguments, dg_buffer*) gives (a picture, a
    scene, the JSON), copied before the C buffer is freed."""
    buffer = ffi.new("dg_buffer*")
    _check(call(handle, *arguments, buffer), _generator())
    try:
        return bytes(ffi.buffer(buffer.data, buffer.length))
    finally:
        lib.dg_buffer_free(buffer)


def _picture_overrides(size: Optional[int], style: Union[str, int, None], options: dict) -> dict:
    """The map options a to_png call changes: options, size and style."""
    overrides = dict(options)
    if size is not None:
        overrides["size"] = size
    if style is not None:
        overrides["style"] = style
    return overrides


def _layout(ctype: str) -> struct.Struct:
    """The byte layout of a C record, from the interface's own description
    of it: its members in order, integers as ints and pointers as addresses."""
    codes = {"int32_t": "i", "uint32_t": "I"}
    described, layout, at = ffi.typeof(ctype), "@", 0
    for _, member in described.fields:
        layout += "x" * (member.offset - at) + ("P" if member.type.kind == "pointer" else codes[member.type.cname])
        at = member.offset + ffi.sizeof(member.type)
    layout += "x" * (ffi.sizeof(described) - at)
    assert struct.calcsize(layout) == ffi.sizeof(described), ctype
    return struct.Struct(layout)


# Per record kind: its dg_record_kind, its place in Level._counts, the C
# array type it is read into and its layout.
_RECORD_KINDS = {kind: (code, place, ffi.typeof(f"dg_{kind}[]"), _layout(f"dg_{kind}"))
                 for place, (kind, code) in enumerate([("area", lib.DG_RECORD_AREA), ("door", lib.DG_RECORD_DOOR),
                                                       ("portal", lib.DG_RECORD_PORTAL),
                                                       ("furniture", lib.DG_RECORD_FURNITURE)])}
_NEIGHBOUR = _layout("dg_neighbour")
_CHARS = ffi.typeof("char*")


def _pointer_members(ctype: str, arrays: dict) -> tuple:
    """Where in a record of ctype (as _layout unpacks it) its texts and its
    arrays are: (text places, ((array place, count place, item size), ...)).
    arrays names each array member's count member and item type."""
    names = [name for name, _ in ffi.typeof(ctype).fields]
    texts = tuple(names.index(name) for name, member in ffi.typeof(ctype).fields
                  if member.type.kind == "pointer" and name not in arrays)
    return texts, tuple((names.index(name), names.index(count), ffi.sizeof(item))
                        for name, (count, item) in arrays.items())


_POINTERS = {"area": _pointer_members("dg_area", {"neighbours": ("neighbour_count", "dg_neighbour"),
                                                   "secret_neighbours": ("secret_neighbour_count", "int32_t")}),
             "door": ((), ()), "portal": ((), ()), "furniture": _pointer_members("dg_furniture", {})}


def _pointed(kind: str, rows: list) -> tuple:
    """What the C records rows of kind point to, copied: (the texts by their
    addresses, None for 0; the bytes of each array member, every record's
    items in one piece, as a map keeps them)."""
    text_places, array_places = _POINTERS[kind]
    texts = {address: ffi.string(ffi.cast(_CHARS, address)).decode() if address else None
             for address in {row[place] for place in text_places for row in rows}}
    arrays = []
    for place, count, size in array_places:
        length = sum(row[count] for row in rows) * size
        arrays.append(bytes(ffi.buffer(ffi.cast(_CHARS, rows[0][place]), length)) if length else b"")
    return texts, tuple(arrays)


# Record makers from a tuple of the members: tuple.__new__ runs no Python
# code per record, as the named tuples' own constructors would.
_area = functools.partial(tuple.__new__, Area)
_neighbour = functools.partial(tuple.__new__, Neighbour)
_door = functools.partial(tuple.__new__, Door)
_portal = functools.partial(tuple.__new__, Portal)
_furniture = functools.partial(tuple.__new__, Furniture)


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
        line_walls, grain, furniture, size, uvtt_secret_doors, player_map,
        uvtt_pixels_per_cell, uvtt_game_master_picture); they set
        what to_png and to_uvtt draw."""
        self._asked = (seed, level, dict(options))
        self._take(self._build())

    @classmethod
    def _of_map(cls, asked: tuple, handle: Any) -> "Level":
        """The level of a C map made elsewhere (finished steps) for asked:
        (seed, level, options) as __init__ takes them."""
        made = cls.__new__(cls)
        made._asked = asked
        made._take(handle)
        return made

    def _take(self, handle: Any) -> None:
        """Becomes the level of the C map handle: its facts and layers."""
        self._map = handle
        info = ffi.new("dg_map_info*", {"size": ffi.sizeof("dg_map_info")})
        _check(lib.dg_map_info_get(self._map, info))
        self.seed: int = int(info.seed)
        self.level: int = int(info.level)
        self.width: int = int(info.width)
        self.height: int = int(info.height)
        self.digest: int = int(info.digest)
        self._counts = (info.area_count, info.door_count, info.portal_count, info.furniture_count)
        # The layers are the planes of one array, which pickles in one piece.
        self._layers = np.empty((len(_LAYERS), self.height, self.width), dtype=np.uint8)
        for plane, layer in zip(self._layers, _LAYERS.values()):
            _check(lib.dg_map_layer(self._map, layer, ffi.from_buffer(plane), plane.nbytes, 0))
        self._show_layers()
        self._records: dict = {}
        self._carried: dict = {}  # per kind, what a pickle carried: _copy's (bytes, texts, arrays)

    def _show_layers(self) -> None:
        """Sets the layer attributes: read-only views of the planes."""
        self._layers.flags.writeable = False
        for name, plane in zip(_LAYERS, self._layers):
            setattr(self, name, plane)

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
    def _raw(self, kind: str) -> bytes:
        """The C records of kind as their bytes, read from the C map in one call."""
        code, place, array, layout = _RECORD_KINDS[kind]
        count = self._counts[place]
        read = ffi.new(array, count)
        _check(lib.dg_map_records(self._handle(), code, 0, count, read, layout.size))
        return bytes(ffi.buffer(read))

    def _read(self, kind: str, make: Callable[[list, dict, tuple], list]) -> tuple:
        """The records of kind, made once: make turns the tuples of their C
        members (as _layout gives them), the texts they point to by address
        and the arrays they point to (as _pointed gives them) into records."""
        records = self._records.get(kind)
        if records is None:
            raw, texts, arrays = self._carried.get(kind) or self._copy(kind)
            rows = list(_RECORD_KINDS[kind][3].iter_unpack(raw))
            records = self._records[kind] = tuple(make(rows, texts, arrays))
        return records

    def _copy(self, kind: str) -> tuple:
        """The C records of kind (bytes) and what they point to, from the C map."""
        raw = self._raw(kind)
        return (raw, *_pointed(kind, list(_RECORD_KINDS[kind][3].iter_unpack(raw))))

    @property
    def areas(self) -> tuple:
        """Every area in number order, as Area records."""
        def make(rows: list, texts: dict, arrays: tuple) -> list:
            text = texts.__getitem__
            neighbours = tuple([_neighbour((area, _PASSAGE_NAMES[passage], touch))
                                for area, passage, touch in _NEIGHBOUR.iter_unpack(arrays[0])])
            secret = struct.unpack(f"{len(arrays[1]) // 4}i", arrays[1])
            made, at, secret_at = [], 0, 0
            for (_, number, kind, x1, y1, x2, y2, centre_x, centre_y, cells, parent, template, content,
                 neighbour_count, _, secret_count, _) in rows:
                made.append(_area((number, kind, _KIND_NAMES[kind], (x1, y1, x2, y2), (centre_x, centre_y), cells,
                                   parent, text(template), text(content), neighbours[at:at + neighbour_count],
                                   secret[secret_at:secret_at + secret_count])))
                at += neighbour_count
                secret_at += secret_count
            return made
        return self._read("area", make)

    @property
    def doors(self) -> tuple:
        """Every door and secret door, row by row, as Door records."""
        return self._read("door", lambda rows, _, __: [
            _door((x, y, _DOOR_KIND_NAMES[kind], is_open != 0, hidden != 0, _AXIS_NAMES[axis], first, second, lock,
                   secret_difficulty))
            for _, x, y, kind, is_open, hidden, axis, first, second, lock, secret_difficulty in rows])

    @property
    def portals(self) -> tuple:
        """The placed stairs and teleporters, as Portal records."""
        return self._read("portal", lambda rows, _, __: [
            _portal((x, y, _PORTAL_KIND_NAMES[kind], destination, area))
            for _, x, y, kind, destination, area in rows])

    @property
    def furniture(self) -> tuple:
        """Every piece of furniture, row by row, as Furniture records."""
        def make(rows: list, texts: dict, _: tuple) -> list:
            text = texts.__getitem__
            return [_furniture((x, y, number, text(identifier), text(state), locked != 0, lock, hides_being != 0,
                                area))
                    for _, x, y, number, identifier, state, locked, hides_being, area, lock in rows]
        return self._read("furniture", make)

    def _bytes(self, call: Any, *arguments: Any) -> bytes:
        return _output(call, self._handle(), *arguments)

    def _picture_options(self, overrides: dict) -> Any:
        return _options({**self._asked[2], **overrides})

    def to_json(self) -> str:
        """The map JSON of "dungeon-cli generate --json" (docs/map-json.md)."""
        return self._bytes(lib.dg_map_json).decode()

    def to_text(self) -> str:
        """The text map of "dungeon-cli generate --ascii": a line per row,
        north first, one character per cell (' ' no area, '#' wall, '.'
        floor, '+' door, 'S' secret door, '>' stairs down, '<' stairs up,
        '*' other furniture)."""
        return self._bytes(lib.dg_map_text).decode()

    def to_png(self, path: Union[str, Path, None] = None, size: Optional[int] = None,
               style: Union[str, int, None] = None, **options: Any) -> bytes:
        """The map picture as PNG bytes, written to path when given. size
        and style (a name of STYLES or 0..3) and further map options
        override the level's own."""
        png = self._bytes(lib.dg_map_png, self._picture_options(_picture_overrides(size, style, options)))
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

    # A pickled level carries its layers and, per kind, its C records as
    # bytes with copies of the texts and arrays they point to: the process
    # that builds a level makes no records, and the one that receives it
    # makes them when first asked for. Its C map is built again from the
    # seed when a picture or the JSON is asked of it.
    def __getstate__(self) -> dict:
        carried = {kind: self._carried.get(kind) or self._copy(kind) for kind in _RECORD_KINDS}
        state = {name: value for name, value in self.__dict__.items() if name not in _LAYERS}
        state.update(_map=None, _records={}, _carried=carried)
        return state

    def __setstate__(self, state: dict) -> None:
        self.__dict__.update(state)
        self._show_layers()


def generate(seed: int, level: int = 0, **options: Any) -> Level:
    """The level of seed, as "dungeon-cli generate --seed seed --level level"
    builds it (level 0: the window's random choice among 3, 4, 6 and 8).
    options: the map options (style, grid, area_numbers, block_walls,
    flavour_walls, line_walls, grain, furniture, size, uvtt_secret_doors,
    player_map, uvtt_pixels_per_cell, uvtt_game_master_picture)."""
    return Level(seed, level, **options)


def _pool_level(level: int, options: dict, seed: int) -> Level:
    return Level(seed, level, **options)


def generate_many(seeds: Iterable[int], level: int = 0, processes: Optional[int] = None,
                  **options: Any) -> Iterator[Level]:
    """Yields the level of every seed, in the order of seeds, built by
    worker processes (default: one per processor; 1 builds them here).
    Each is the level generate(seed, level, **options) gives; a seed whose
    level cannot be built raises its DungenError in its place."""
    make = functools.partial(_pool_level, level, options)
    processes = (os.cpu_count() or 1) if processes is None else processes
    if processes < 1:
        raise ValueError(f"processes must be at least 1, not {processes}")
    if processes == 1:
        return map(make, seeds)
    return ordered_map(make, seeds, processes)
