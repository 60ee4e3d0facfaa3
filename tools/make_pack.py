#!/usr/bin/env python3
"""Finds the generated pack's levels: for each pack index, attempts 0, 1, 2,
... of tools/level_generator.py until the solver proves one and its measures
fall in the band that the ramp asks at that index. Keeps the accepted
attempt numbers in tools/level_pack.json (-1: no attempt was accepted within
the budget, a designed level stands in), then writes the pack with
tools/make_levels.py. Slow (the solver in the loop, several minutes);
`make levels` only rewrites the pack from the kept numbers.

Usage: tools/make_pack.py build/release/app/tidyshelf [ATTEMPTS]
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(__file__))

import make_levels  # noqa: E402
from level_generator import PACK_SIZE, band, candidate  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
PROCESSES = 6


def in_band(b, m):
    """Whether the measures of a proven candidate fit band `b`."""
    if not m["solved"]:
        return False
    first_fit = any(m["firstFit"])
    lookahead = all(m["lookahead"])
    slack = m["slack"] / m["capacity"]
    if b == "gentle":
        return all(m["firstFit"]) and slack >= 0.08
    if b == "tricky":
        return not first_fit and lookahead
    return not first_fit and not m["biggestFirst"][0] and lookahead and m["packings"] < 300 and slack <= 0.08


def measure(game, files, folder, part):
    out = os.path.join(folder, f"measures_{part}.json")
    subprocess.run([game, "--solve-levels", "--measures", out] + files, cwd=ROOT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(out):
        return []
    with open(out) as f:
        return json.load(f)


def main():
    game = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/app/tidyshelf")
    budget = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    attempts = [-1] * PACK_SIZE
    pending = list(range(1, PACK_SIZE + 1))
    for attempt in range(budget):
        if not pending:
            break
        with tempfile.TemporaryDirectory() as folder:
            files = {}
            for index in pending:
                d = candidate(index, attempt)
                if d:
                    make_levels.write_level(folder, d)
                    files[d[1]] = index
            paths = [os.path.join(folder, n + ".json") for n in sorted(files)]
            parts = [paths[i::PROCESSES] for i in range(PROCESSES)]
            with ThreadPoolExecutor(PROCESSES) as pool:
                results = list(pool.map(lambda a: measure(game, a[1], folder, a[0]), enumerate(parts)))
            for m in (m for r in results for m in r):
                index = files.get(m["level"])
                if index and attempts[index - 1] < 0 and in_band(band(index), m):
                    attempts[index - 1] = attempt
        pending = [i for i in pending if attempts[i - 1] < 0]
        print(f"attempt {attempt}: {PACK_SIZE - len(pending)} of {PACK_SIZE} accepted", flush=True)
    with open(make_levels.PACK_ATTEMPTS, "w") as f:
        f.write(json.dumps({"attempts": attempts}) + "\n")
    make_levels.write_pack()
    print(f"{len(pending)} indices fell back to a designed level: {pending}")


if __name__ == "__main__":
    main()
