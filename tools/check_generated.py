#!/usr/bin/env python3
"""Checks that a content generator still reproduces the committed content.

  check_generated.py tools/make_levels.py

runs the generator with `--content` set to a scratch folder and compares every
file it writes there, byte for byte, with the file of the same path under
content/. Fails (exit code 1) naming each file that differs or is not
committed, and when the generator fails or writes nothing. `make test` runs it
for every generator, so a change to a generator or to its output alone is
caught before it is committed.
"""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

from content_out import GAME_CONTENT


def written_files(folder):
    for base, _, files in os.walk(folder):
        for name in files:
            yield os.path.relpath(os.path.join(base, name), folder)


def first_difference(committed, made):
    try:
        old = committed.decode("utf-8").splitlines(keepends=True)
        new = made.decode("utf-8").splitlines(keepends=True)
    except UnicodeDecodeError:
        return "  (binary files differ)\n"
    lines = list(difflib.unified_diff(old, new, "committed", "generated", n=1))
    return "".join("  " + line for line in lines[:12])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("generator", help="the generator script, which takes --content DIR")
    parser.add_argument("--committed", default=GAME_CONTENT, metavar="DIR",
                        help="the content folder to compare with (default: the game's own)")
    args = parser.parse_args()
    generator = args.generator
    with tempfile.TemporaryDirectory() as scratch:
        run = subprocess.run([sys.executable, generator, "--content", scratch], capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stdout + run.stderr)
            sys.exit(f"{generator} failed (exit code {run.returncode})")
        files = sorted(written_files(scratch))
        if not files:
            sys.exit(f"{generator} wrote no file")
        faults = []
        for rel in files:
            committed_path = os.path.join(args.committed, rel)
            with open(os.path.join(scratch, rel), "rb") as f:
                made = f.read()
            if not os.path.exists(committed_path):
                faults.append(f"content/{rel}: written by the generator but not committed\n")
                continue
            with open(committed_path, "rb") as f:
                committed = f.read()
            if committed != made:
                faults.append(f"content/{rel}: differs from what the generator writes\n"
                              + first_difference(committed, made))
    if faults:
        sys.stderr.write("".join(faults))
        sys.exit(f"{generator}: {len(faults)} of {len(files)} files are not what it writes; "
                 f"run it and commit its output, or mend it")
    print(f"{generator}: all {len(files)} files as committed")


if __name__ == "__main__":
    main()
