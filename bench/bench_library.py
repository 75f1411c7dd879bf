#!/usr/bin/python3
"""The Python module against the C library natively, and generate_many on
one and two processes.

    PYTHONPATH=build/python bench/bench_library.py [BUILD]

A level through Python (dungen.generate with every layer and record read)
is timed on the seeds and level choice that build/bench/bench_library's
BM_LevelNative times natively (seeds 1..50 twice, the window's level
choice, the game data loaded and one level built beforehand), both as CPU
time of the process. The two are measured in alternating rounds; each
round's ratio compares measurements taken moments apart, so on a machine
whose speed drifts (a shared virtual machine) the median of the rounds'
ratios is the figure to read: it should be at most 1.15. The smallest
round of each is printed beside it, and the ratio to the same C calls
made from the Python process, which the drift between two processes does
not reach.

generate_many's throughput (levels per second of wall time) on 2 processes
should be at least 1.7 times its throughput on 1, again the median of
alternating rounds. Two processes can only show that on two otherwise
idle cores, so the same rounds time a plain computation on 1 and 2
processes: what the machine gave to a second process. The load average is
printed beside the figures."""
import json
import multiprocessing
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path
from typing import Callable

import dungen

SEEDS = range(1, 51)  # BM_LevelNative's seeds
PASSES = 2  # BM_LevelNative's iterations are PASSES times the seeds
ROUNDS = 9
MANY_ROUNDS = 5


def python_level(seed: int) -> None:
    """A level through the module, every layer and record read."""
    level = dungen.generate(seed)
    _ = (level.areas, level.doors, level.portals, level.furniture)


def c_calls_level_maker() -> Callable[[int], None]:
    """A level through the library's C calls made from this process, every
    layer and record read in C, as bench_library reads them."""
    from dungen._native import ffi, lib
    generator = dungen._level._generator()
    info = ffi.new("dg_map_info*", {"size": ffi.sizeof("dg_map_info")})
    handle = ffi.new("dg_map**")
    cells = ffi.new("uint8_t[]", 128 * 128)
    kinds = [(lib.DG_RECORD_AREA, "area_count", "dg_area"), (lib.DG_RECORD_DOOR, "door_count", "dg_door"),
             (lib.DG_RECORD_PORTAL, "portal_count", "dg_portal"),
             (lib.DG_RECORD_FURNITURE, "furniture_count", "dg_furniture")]

    def level(seed: int) -> None:
        lib.dg_generate(generator, seed, 0, ffi.NULL, handle)
        lib.dg_map_info_get(handle[0], info)
        for layer in range(6):
            lib.dg_map_layer(handle[0], layer, cells, len(cells), 0)
        for kind, count, ctype in kinds:
            records = ffi.new(f"{ctype}[]", getattr(info, count))
            lib.dg_map_records(handle[0], kind, 0, len(records), records, ffi.sizeof(ctype))
        lib.dg_map_free(handle[0])
    return level


def level_seconds(makers: list) -> list:
    """CPU seconds of a level by each maker, over PASSES passes through
    SEEDS, the makers taking turns level by level so that a drift of the
    machine's speed reaches them alike."""
    spent = [0.0] * len(makers)
    for _ in range(PASSES):
        for seed in SEEDS:
            for place, make in enumerate(makers):
                start = time.process_time()
                make(seed)
                spent[place] += time.process_time() - start
    return [total / (PASSES * len(SEEDS)) for total in spent]


def native_level_seconds(build: Path) -> float:
    run = subprocess.run([str(build / "bench" / "bench_library"), "--benchmark_filter=BM_LevelNative",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True)
    benchmark = json.loads(run.stdout)["benchmarks"][0]
    assert benchmark["iterations"] == PASSES * len(SEEDS), benchmark
    return benchmark["cpu_time"] / 1000.0


def levels_per_second(processes: int, count: int = 400) -> float:
    start = time.perf_counter()
    for _ in dungen.generate_many(range(1000, 1000 + count), processes=processes):
        pass
    return count / (time.perf_counter() - start)


def _spin(rounds: int) -> int:
    total = 0
    for i in range(rounds):
        total += i
    return total


def computations_per_second(processes: int, count: int = 16) -> float:
    """A plain computation spread as generate_many spreads levels."""
    start = time.perf_counter()
    with multiprocessing.get_context("fork").Pool(processes) as pool:
        pool.map(_spin, [1_000_000] * count, chunksize=1)
    return count / (time.perf_counter() - start)


def load() -> str:
    return " ".join(f"{value:.2f}" for value in os.getloadavg())


def main() -> None:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    print(f"load average at the start: {load()}")
    dungen.generate(SEEDS[-1])  # loads the game data, as BM_LevelNative does before timing
    natives, pythons, owns = [], [], []
    c_calls_level = c_calls_level_maker()
    for _ in range(ROUNDS):
        python, c_calls = level_seconds([python_level, c_calls_level])
        pythons.append(python)
        owns.append(python / c_calls)
        natives.append(native_level_seconds(build))
    ratio = statistics.median(python / native for python, native in zip(pythons, natives))
    print(f"a level natively:       {min(natives) * 1000:7.2f} ms CPU (smallest round)")
    print(f"a level through Python: {min(pythons) * 1000:7.2f} ms CPU (smallest round)")
    print(f"  median of the rounds' ratios: {ratio:.3f} x native (goal <= 1.15)")
    print(f"  against the same C calls from Python, level by level: {statistics.median(owns):.3f} x "
          "(the module's own cost)")

    rates: dict = {(kind, processes): [] for kind in ("levels", "plain") for processes in (1, 2)}
    for _ in range(MANY_ROUNDS):
        for processes in (1, 2):
            rates["levels", processes].append(levels_per_second(processes))
            rates["plain", processes].append(computations_per_second(processes))

    def median_ratio(kind: str) -> float:
        return statistics.median(two / one for one, two in zip(rates[kind, 1], rates[kind, 2]))
    machine = median_ratio("plain")
    print(f"generate_many, 1 process:   {max(rates['levels', 1]):6.1f} levels/s (best round)")
    print(f"generate_many, 2 processes: {max(rates['levels', 2]):6.1f} levels/s (best round)")
    print(f"  median of the rounds' ratios: {median_ratio('levels'):.2f} x (goal >= 1.7)")
    print(f"a plain computation on 2 processes: {machine:.2f} x 1 process (what the machine gave)")
    if machine < 1.85:
        print("the machine did not give two free cores: the 2-process figure does not show generate_many's scaling")
    print(f"load average at the end: {load()}")


if __name__ == "__main__":
    main()
