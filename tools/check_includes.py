#!/usr/bin/env python3
"""Checks that the includes of engine/, game/, backends/ and app/ point down.

The order is the README's: the rows of its layout table, top to bottom, and,
inside game/, the order its row's last column names. A folder may include the
folders below it; a row whose last column names folders of the tree
(`game/platform/`, `engine/`) may include only those. Inside game/ a folder
may include those after it in the declared order, the files at game/'s top
every folder, and a folder's links file (`puzzle/puzzle_links.cpp`) alone
reaches up: it carries the calls the folder makes into the ones above it.

  python3 tools/check_includes.py             # one line per include against the order
  python3 tools/check_includes.py --pairs     # which of game/'s folders include which
  python3 tools/check_includes.py --root DIR  # another copy of the tree
"""

import argparse
import collections
import os
import re
import sys

CHECKED = ("app", "backends", "game", "engine")
# Folders of the repository that no shipped code may include.
NOT_CODE = ("tests", "bench", "fuzz", "tools", "content", "docs", "scripts")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TICKED = re.compile(r"`([^`]+)`")


class DeclarationError(Exception):
    pass


def layout_rows(readme_text):
    """The layout table's rows: (folder, may-use cell), top to bottom."""
    lines = readme_text.splitlines()
    try:
        start = lines.index("## Layout")
    except ValueError:
        raise DeclarationError("README.md has no '## Layout' section")
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        m = re.fullmatch(r"`([a-z_]+)/`", cells[0])
        if m and len(cells) >= 3:
            rows.append((m.group(1), cells[-1]))
    if not rows:
        raise DeclarationError("README.md's layout table has no folder rows")
    return rows


class Order:
    """What each folder may include, as the README declares it."""

    def __init__(self, root):
        with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
            rows = layout_rows(f.read())
        names = [name for name, _ in rows]
        missing = [c for c in CHECKED if c not in names]
        if missing:
            raise DeclarationError("README.md's layout table has no row for " + ", ".join(missing))
        self.top = [n for n in names if n in CHECKED]
        cells = dict(rows)
        # Per top folder: the prefixes it may include outside itself.
        self.allowed = {}
        for i, name in enumerate(self.top):
            below = self.top[i + 1:]
            named = [t.rstrip("/") for t in TICKED.findall(cells[name])
                     if t.split("/")[0] in CHECKED and t.endswith("/")]
            above = [t for t in named if t.split("/")[0] not in below]
            if above:
                raise DeclarationError(f"the row of {name}/ names {above[0]}/, which is not below it")
            self.allowed[name] = named or below
        game_dirs = sorted(d for d in os.listdir(os.path.join(root, "game"))
                           if os.path.isdir(os.path.join(root, "game", d)))
        self.game = [t.rstrip("/") for t in TICKED.findall(cells["game"])
                     if t.endswith("/") and t.rstrip("/") in game_dirs]
        if len(self.game) < 2:
            raise DeclarationError("the row of game/ declares no order of its folders")
        if len(set(self.game)) != len(self.game):
            raise DeclarationError("the row of game/ names a folder twice: " + ", ".join(self.game))
        undeclared = [d for d in game_dirs if d not in self.game]
        if undeclared:
            raise DeclarationError("game/" + undeclared[0] + "/ is missing from the order in the row of game/")

    def game_rank(self, parts):
        """0 for game/'s own top files, then 1, 2... down the declared order."""
        return 0 if len(parts) == 2 else self.game.index(parts[1]) + 1

    def problem(self, source, target):
        """Why `source` may not include `target` (paths from the root), or None."""
        s, t = source.split("/"), target.split("/")
        if t[0] in NOT_CODE:
            return f"{t[0]}/ is not code of the game"
        if t[0] not in CHECKED:
            return None
        if s[0] != t[0]:
            allowed = self.allowed[s[0]]
            if not any(target.startswith(p + "/") for p in allowed):
                return f"{s[0]}/ may use " + (", ".join(p + "/" for p in allowed) if allowed else "no other folder")
            return None
        if s[0] != "game" or (len(t) < 3 and len(s) < 3):
            return None
        if len(t) > 2 and t[1] not in self.game:
            return None  # a folder that does not exist: the compiler says so
        rs, rt = self.game_rank(s), self.game_rank(t)
        if rt >= rs:
            return None
        if is_links_file(s):
            return None
        above = "game/'s top" if rt == 0 else f"game/{t[1]}/"
        return f"{above} is above game/{s[1]}/ (order: {' > '.join(self.game)})"


def sources(root):
    for top in CHECKED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, source):
    """(line number, included path from the root) of every include of ours."""
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            path = m.group(2)
            beside = os.path.normpath(os.path.join(os.path.dirname(source), path)).replace(os.sep, "/")
            if m.group(1) == '"' and os.path.isfile(os.path.join(root, beside)):
                path = beside
            if path.split("/")[0] in CHECKED + NOT_CODE:
                yield number, path


def is_links_file(parts):
    return len(parts) == 3 and parts[0] == "game" and parts[2] == parts[1] + "_links.cpp"


def game_pairs(root):
    """{(from folder, to folder): includes} between game/'s folders, those of
    the links files apart."""
    pairs, links = collections.Counter(), collections.Counter()
    for source in sources(root):
        s = source.split("/")
        if s[0] != "game" or len(s) < 3:
            continue
        for _, target in includes(root, source):
            t = target.split("/")
            if t[0] == "game" and len(t) > 2 and t[1] != s[1]:
                (links if is_links_file(s) else pairs)[(s[1], t[1])] += 1
    return pairs, links


def print_pairs(root):
    try:
        order = Order(root).game
    except DeclarationError as e:
        order = None
        print(f"(no order to judge by: {e})")
    pairs, links = game_pairs(root)
    if order:
        print("game/'s folders, highest first: " + " > ".join(order))
    print("includes between game/'s folders (from -> to: how many; the links files apart):")
    for (a, b) in sorted(set(pairs) | set(links)):
        against = order and order.index(b) < order.index(a) and pairs[(a, b)]
        print(f"  {a} -> {b}: {pairs[(a, b)]}" + (f" + {links[(a, b)]} in {a}_links.cpp" if links[(a, b)] else "")
              + ("  (against the order)" if against else ""))
    both = sorted({tuple(sorted(p)) for p in pairs if (p[1], p[0]) in pairs})
    print("folders that include each other both ways, outside the links files: "
          + (", ".join(f"{a} and {b}" for a, b in both) if both else "none"))


def check(root, out=sys.stdout):
    """Prints every include against the order; returns how many there are."""
    order = Order(root)
    bad = files = count = 0
    for source in sources(root):
        files += 1
        for number, target in includes(root, source):
            count += 1
            why = order.problem(source, target)
            if why:
                bad += 1
                print(f"{source}:{number}: includes {target}: {why}", file=out)
    if bad:
        print(f"{bad} of {count} includes run against the layout order in README.md", file=out)
    else:
        print(f"{count} includes of {files} files follow the layout order in README.md", file=out)
    return bad


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--pairs", action="store_true", help="list the includes between game/'s folders")
    args = parser.parse_args()
    if args.pairs:
        print_pairs(args.root)
        return 0
    try:
        return 1 if check(args.root) else 0
    except DeclarationError as e:
        print(f"check_includes: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
