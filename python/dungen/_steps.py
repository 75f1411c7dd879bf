"""A level watched as it grows, one dig step at a time."""
from __future__ import annotations

from pathlib import Path
from typing import Any, Optional, Union

from ._level import Level, _check, _generator, _options, _output, _picture_overrides
from ._native import ffi, lib


class Steps:
    """The level of a seed as it grows, as the window's step mode shows it.

    The level is built once (the generator may try several dungeons before
    it accepts one) and begun again from the accepted dungeon with no dig
    step made; next() makes one dig step, to_png() draws the dungeon so far
    with the generator's working state, and finish() makes the remaining
    steps and completes the level into the very Level that
    generate(seed, level, **options) gives::

        steps = dungen.Steps(4711, level=4)
        frames = [steps.to_png(size=256)]
        while steps.next():
            frames.append(steps.to_png(size=256))
        level = steps.finish()
    """

    def __init__(self, seed: int, level: int = 0, **options: Any) -> None:
        """Begins the level of seed (level 0: the window's random choice);
        options are the map options of generate, for the pictures and the
        finished level."""
        self._asked = (seed, level, dict(options))
        handle = ffi.new("dg_steps**")
        generator = _generator()
        _check(lib.dg_steps_begin(generator, seed, level, _options(options), handle), generator)
        self._steps = ffi.gc(handle[0], lib.dg_steps_free)

    def _info(self) -> Any:
        info = ffi.new("dg_step_info*", {"size": ffi.sizeof("dg_step_info")})
        _check(lib.dg_steps_info_get(self._steps, info))
        return info

    @property
    def level(self) -> int:
        """The level record being built (the chosen one for level 0)."""
        return int(self._info().level)

    @property
    def step(self) -> int:
        """Dig steps made so far."""
        return int(self._info().step)

    @property
    def step_count(self) -> int:
        """Dig steps of the whole dungeon."""
        return int(self._info().step_count)

    @property
    def area_count(self) -> int:
        """Areas built so far."""
        return int(self._info().area_count)

    @property
    def finished(self) -> bool:
        """Whether finish() was called."""
        return bool(self._info().finished)

    def __repr__(self) -> str:
        info = self._info()
        return f"<dungen.Steps seed {self._asked[0]} level {info.level}, step {info.step} of {info.step_count}>"

    def next(self) -> bool:
        """Makes one dig step; False (and nothing done) when every step is
        made or the steps are finished."""
        before = self.step
        _check(lib.dg_steps_next(self._steps), _generator())
        return self.step > before

    def to_png(self, path: Union[str, Path, None] = None, size: Optional[int] = None,
               style: Union[str, int, None] = None, **options: Any) -> bytes:
        """The picture of the dungeon as far as it has grown, as PNG bytes,
        written to path when given; size, style and further map options
        override those the steps began with. DungenError once finished."""
        overrides = _picture_overrides(size, style, options)
        png = _output(lib.dg_steps_png, self._steps, _options({**self._asked[2], **overrides}))
        if path is not None:
            Path(path).write_bytes(png)
        return png

    def finish(self) -> Level:
        """Makes the remaining steps and completes the level: the Level
        generate(seed, level, **options) gives. Once only."""
        handle = ffi.new("dg_map**")
        _check(lib.dg_steps_finish(self._steps, handle), _generator())
        return Level._of_map(self._asked, ffi.gc(handle[0], lib.dg_map_free))
