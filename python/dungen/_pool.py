"""make over many items in worker processes, the results in item order.

multiprocessing.Pool hands every task and result through two threads of
the calling process, which cost that process about as much as receiving
the results themselves; on a machine with as many cores as workers, that
time is taken from the workers. Here the calling process only sends each
worker its next items down a pipe and reads the results back as they come.
"""
from __future__ import annotations

import fcntl
import multiprocessing
import signal
from multiprocessing.connection import Connection, wait
from typing import Any, Callable, Iterable, Iterator

# Items a worker has been sent and not yet answered: one to work on, one
# waiting, so a worker never waits for the calling process to read.
_AHEAD = 2
# A level pickled is about 120 KB: a results pipe of this size takes one
# whole, so a worker goes on to its next item without waiting to be read.
_RESULTS_PIPE_BYTES = 1 << 20
# Results kept for order at most, per worker, while an earlier one is built.
_KEPT = 8
_END = object()  # marks the end of the items


class _Failed:
    """A result that is an exception raised in a worker."""

    def __init__(self, error: BaseException) -> None:
        self.error = error


def _serve(make: Callable[[Any], Any], items: Connection, results: Connection, callers_ends: list) -> None:
    """A worker: make of each item received until None, sent back in turn.
    It closes the calling process's pipe ends it was forked with, so that
    when the calling process dies, its items pipe ends and it ends too.
    Ctrl-C reaches the whole process group; the calling process alone
    answers it (and stops the workers), so a worker ignores it."""
    for end in callers_ends:
        end.close()
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        while (item := items.recv()) is not None:
            try:
                result = make(item)
            except Exception as error:
                result = _Failed(error)
            results.send(result)
    except (EOFError, BrokenPipeError):
        pass


class _Worker:
    def __init__(self, context: Any, make: Callable[[Any], Any], earlier: list) -> None:
        """Starts a worker process; earlier are the workers started before."""
        items, self.items = context.Pipe(duplex=False)
        self.results, results = context.Pipe(duplex=False)
        try:
            fcntl.fcntl(results.fileno(), fcntl.F_SETPIPE_SZ, _RESULTS_PIPE_BYTES)
        except (AttributeError, OSError):
            pass  # a smaller pipe only makes the worker wait for the reader more often
        callers_ends = [end for worker in [*earlier, self] for end in (worker.items, worker.results)]
        self.process = context.Process(target=_serve, args=(make, items, results, callers_ends), daemon=True)
        self.process.start()
        items.close()
        results.close()
        self.waiting: list = []  # the places of the items sent and not answered, oldest first

    def stop(self, at_once: bool) -> None:
        if at_once:
            self.process.terminate()
        else:
            self.items.send(None)
        self.process.join()
        self.items.close()
        self.results.close()


def ordered_map(make: Callable[[Any], Any], items: Iterable[Any], processes: int) -> Iterator[Any]:
    """Yields make(item) for each item of items, in their order, made by
    processes forked workers; an exception make raised for an item is
    raised here in its place. The workers stop when the last result is
    yielded, or at once when the caller stops early."""
    context = multiprocessing.get_context("fork")
    workers: list = []
    for _ in range(processes):
        workers.append(_Worker(context, make, workers))
    by_results = {worker.results: worker for worker in workers}
    pending = iter(items)
    made: dict = {}  # results by place, waiting for the earlier ones
    sent = yielded = 0
    finished = False

    def feed(worker: _Worker) -> None:
        nonlocal sent, finished
        while not finished and len(worker.waiting) < _AHEAD and sent - yielded < _KEPT * processes:
            item = next(pending, _END)
            if item is _END:
                finished = True
                return
            worker.items.send(item)
            worker.waiting.append(sent)
            sent += 1

    stopped_early = True
    try:
        for worker in workers:
            feed(worker)
        while yielded < sent:
            for ready in wait([worker.results for worker in workers if worker.waiting]):
                worker = by_results[ready]
                try:
                    made[worker.waiting.pop(0)] = ready.recv()
                except EOFError:
                    worker.process.join()
                    raise RuntimeError(f"a worker process ended with code {worker.process.exitcode} "
                                       "before it sent its result") from None
            while yielded in made:
                result = made.pop(yielded)
                yielded += 1
                if isinstance(result, _Failed):
                    raise result.error
                yield result
            for worker in workers:
                feed(worker)
        stopped_early = False
    finally:
        for worker in workers:
            worker.stop(at_once=stopped_early)
