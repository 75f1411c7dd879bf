#!/usr/bin/python3
"""The Python module against the C library natively, and generate_many on
one and two processes.

    PYTHONPATH=build/python bench/bench_library.py [BUILD]

A level through Python (dungen.generate with every record read) is timed on
the seeds and level choice that build/bench/bench_library times natively;
the ratio should be at most 1.15. generate_many's throughput on 2 processes
should be at least 1.7 times its throughput on 1."""
import json
import subprocess
import sys
import time
from pathlib import Path

import dungen


def python_level_seconds(rounds: int = 3) -> float:
    """The smallest of rounds mean times of a level over seeds 1..50."""
    dungen.generate(1)  # the game data is loaded once, as the native benchmark does before timing
    best = float("inf")
    for _ in range(rounds):
        start = time.process_time()
        for seed in range(1, 51):
            level = dungen.generate(seed)
            _ = (level.areas, level.doors, level.portals, level.furniture)
        best = min(best, (time.process_time() - start) / 50)
    return best


def native_level_seconds(build: Path) -> float:
    run = subprocess.run([str(build / "bench" / "bench_library"), "--benchmark_format=json",
                          "--benchmark_repetitions=3"], check=True, capture_output=True, text=True)
    times = [b["cpu_time"] for b in json.loads(run.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    return min(times) / 1000.0


def levels_per_second(processes: int, count: int = 80) -> float:
    start = time.perf_counter()
    for _ in dungen.generate_many(range(1000, 1000 + count), processes=processes):
        pass
    return count / (time.perf_counter() - start)


def main() -> None:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    native = native_level_seconds(build)
    python = python_level_seconds()
    print(f"a level natively:       {native * 1000:7.2f} ms CPU")
    print(f"a level through Python: {python * 1000:7.2f} ms CPU  ({python / native:.3f} x native, goal <= 1.15)")
    one = levels_per_second(1)
    two = levels_per_second(2)
    print(f"generate_many, 1 process:  {one:6.1f} levels/s")
    print(f"generate_many, 2 processes: {two:6.1f} levels/s  ({two / one:.2f} x, goal >= 1.7)")


if __name__ == "__main__":
    main()
