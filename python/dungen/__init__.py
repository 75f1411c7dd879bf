"""dungen: the dungeon generator as a Python module.

A seed in, a finished level out::

    import dungen
    level = dungen.generate(4711)          # the window's random level choice
    level.block[y - 1, x - 1]              # numpy arrays indexed [y, x]
    [a.kind_name for a in level.areas]     # read-only records
    level.to_png("map.png", size=896, style="Tabletop RPG white")

Every level equals the one "dungeon-cli generate --seed S --level L" builds.
generate_many() spreads many seeds over worker processes, and Steps
watches a level grow one dig step at a time.
"""
from ._level import (Area, Door, DungenError, Furniture, Level, Neighbour, Portal, STYLES, generate,
                     generate_many, maps_revision, version)
from ._steps import Steps

__all__ = ["Area", "Door", "DungenError", "Furniture", "Level", "Neighbour", "Portal", "STYLES", "Steps",
           "generate", "generate_many", "maps_revision", "version"]
