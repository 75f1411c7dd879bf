"""The C library libdungen.so, loaded with cffi in ABI mode.

The declarations are read from dungen.h beside this file (the part between
its "dg:declarations" and "dg:end" marks), so the module and the library
share one description of the interface. DUNGEN_LIBRARY names another
libdungen.so to load.
"""
from __future__ import annotations

import os
import re
from pathlib import Path

import cffi

_HERE = Path(__file__).resolve().parent


def _declarations() -> str:
    header = (_HERE / "dungen.h").read_text()
    start = header.index("dg:declarations")
    start = header.index("\n", header.index("*/", start)) + 1
    end = header.rindex("/* dg:end */")
    return re.sub(r"\bDG_API\s+", "", header[start:end])


def _library_path() -> str:
    given = os.environ.get("DUNGEN_LIBRARY")
    if given:
        return given
    from ._library_path import LIBRARY  # written by the build

    return LIBRARY


ffi = cffi.FFI()
ffi.cdef(_declarations())
lib = ffi.dlopen(_library_path())
