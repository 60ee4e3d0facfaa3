"""Generated normal levels, played after the designed ones: pack level i
(from 1) is made from a random generator seeded by i and an attempt number,
so that every player meets the same level at the same index.

A candidate is made by packing a few baskets with random shapes (so that it
can be completed), then handing the items out in trays in an order that
suits the difficulty the ramp asks at that index:

  gentle  (indices ending in 1 to 3) roomy baskets, big items first: a first
          fit player finishes;
  tricky  (4 to 7) fuller baskets, small items first: first fit fails, the
          lookahead player finishes;
  tight   (8, 9, 0) nearly full baskets with interlocking shapes: first fit
          and biggest first fail, the lookahead player finishes, few packings.

tools/make_pack.py tries attempts 0, 1, 2, ... of each index until the solver
proves one and its measures fall in the band, and keeps the attempt numbers
in tools/level_pack.json; tools/make_levels.py writes the accepted levels
from those numbers alone, so that the pack is reproduced without the solver.
An index with no accepted attempt takes a designed level's design.
"""
import random

from level_designs import BAR, BLOCK, CUBE, DEEP, LEVELS, LONG, LONG4, SLAB, TALL, TALLBAR, TOWER, WIDE

PACK_SIZE = 200
BANDS = ("gentle", "tricky", "tight")

# Shapes by band, with weights: the tight band favours shapes that interlock.
SHAPES = {
    "gentle": [(CUBE, 4), (BAR, 3), (SLAB, 2), (TALL, 2), (LONG, 1), (DEEP, 2)],
    "tricky": [(CUBE, 3), (BAR, 3), (LONG, 2), (DEEP, 2), (SLAB, 2), (TALL, 2), (TALLBAR, 1), (TOWER, 1),
               (BLOCK, 1)],
    "tight": [(CUBE, 2), (BAR, 3), (LONG, 3), (LONG4, 1), (DEEP, 3), (SLAB, 2), (WIDE, 2), (TALL, 2),
              (TALLBAR, 1), (TOWER, 1), (BLOCK, 1)],
}
# Share of the baskets' volume that the items fill.
FILL = {"gentle": (0.70, 0.82), "tricky": (0.84, 0.92), "tight": (0.94, 1.0)}
MAX_ITEMS = 24
MAX_PER_TRAY = 10
# Cells across the shelf, baskets and their gaps counted as whole cells.
MAX_SHELF = 10


def band(index):
    r = index % 10
    if r in (1, 2, 3):
        return "gentle"
    if r in (4, 5, 6, 7):
        return "tricky"
    return "tight"


def name(index):
    return f"pack_{index:03d}"


def _baskets(rng, b):
    count = {"gentle": rng.choice([1, 2]), "tricky": 2, "tight": rng.choice([1, 2])}[b]
    out = []
    width_left = MAX_SHELF - (count - 1)
    for i in range(count):
        most = min(6, width_left - 3 * (count - 1 - i))
        w = rng.randint(3, max(3, most))
        width_left -= w
        d = rng.randint(2, 4)
        h = rng.choice([2, 2, 3]) if b != "gentle" else rng.choice([1, 2, 2])
        out.append((w, d, h, False))
    return out


def _fill(rng, baskets, b):
    """Items that pack the baskets: shapes set one by one where they fit,
    until the band's share of the volume is filled."""
    shapes, weights = zip(*SHAPES[b])
    capacity = sum(w * d * h for w, d, h, _ in baskets)
    goal = rng.uniform(*FILL[b]) * capacity
    heights = [[[0] * d for _ in range(w)] for w, d, h, _ in baskets]
    items, volume, misses = [], 0, 0
    while volume < goal and len(items) < MAX_ITEMS and misses < 400:
        sx, sy, sz = rng.choices(shapes, weights)[0]
        k = rng.randrange(len(baskets))
        w, d, h, _ = baskets[k]
        if sx > w or sz > d or sy > h:
            misses += 1
            continue
        x, z = rng.randrange(w - sx + 1), rng.randrange(d - sz + 1)
        base = heights[k][x][z]
        cells = [(x + i, z + j) for i in range(sx) for j in range(sz)]
        if any(heights[k][cx][cz] != base for cx, cz in cells) or base + sy > h:
            misses += 1
            continue
        for cx, cz in cells:
            heights[k][cx][cz] += sy
        items.append((sx, sy, sz))
        volume += sx * sy * sz
    return items, volume, capacity


def _trays(rng, items, b):
    """The items handed out in trays: big ones first where first fit should
    do, small ones first where it should not."""
    size = lambda s: s[0] * s[1] * s[2]  # noqa: E731
    noisy = [(size(s) + rng.uniform(-0.6, 0.6), s) for s in items]
    if b == "gentle":
        noisy.sort(key=lambda p: -p[0])
    elif b == "tricky":
        noisy.sort(key=lambda p: p[0])
    else:
        rng.shuffle(noisy)
        noisy.sort(key=lambda p: p[0] + rng.uniform(-2.0, 2.0))
    ordered = [s for _, s in noisy]
    count = max(2, min(5, (len(ordered) + MAX_PER_TRAY - 1) // MAX_PER_TRAY + rng.randint(1, 2)))
    trays = [[] for _ in range(count)]
    # Dealt in runs, so that a tray holds neighbours of the order.
    run = max(1, len(ordered) // count)
    for i, s in enumerate(ordered):
        trays[min(i // run, count - 1)].append(s)
    return [t for t in trays if t]


def candidate(index, attempt):
    """The design of pack level `index` at attempt `attempt`, or None when
    the random packing came out too small to be a level."""
    rng = random.Random(f"tidyshelf-pack-{index}-{attempt}")
    b = band(index)
    baskets = _baskets(rng, b)
    items, volume, capacity = _fill(rng, baskets, b)
    if len(items) < 6 or volume < 0.6 * capacity:
        return None
    trays = _trays(rng, items, b)
    if any(len(t) > MAX_PER_TRAY for t in trays):
        return None
    return ("normal", name(index), baskets, trays)


def fallback(index):
    """A designed normal level from the second half of the ramp, under the
    pack level's name."""
    designed = [d for d in LEVELS if d[0] == "normal"][10:]
    kind, _, baskets, trays = designed[(index - 1) % len(designed)]
    return (kind, name(index), baskets, trays)


def design(index, attempt):
    """The accepted design: attempt `attempt`, or the fallback for -1."""
    if attempt is None or attempt < 0:
        return fallback(index)
    made = candidate(index, attempt)
    return made if made else fallback(index)
