"""The designs of the shipped levels, in the order each kind's templates are
played. tools/make_levels.py lays them out as template files; this file holds
only what a level designer decides.

A design is (kind, name, baskets, trays):
  baskets  [(width, depth, height, locked), ...] in cells and height units,
           on the shelf from left to right;
  trays    [[(sx, sy, sz), ...], ...]: each tray's items in the order it hands
           them out; sx cells across, sy units high, sz cells deep.

The ramp (normal levels): the first ones teach one idea each (placing, a
locked basket to ignore, sliding at an edge, two baskets, stacking, a tall
item, a long item, a tall basket), then shapes mix, baskets get tighter
and their heights start to matter (tall items only fit a tall basket, a flat
basket only takes flat items); the last third leaves little room to spare. Bonus levels are filled
where the baskets stand, one unit high; special levels are one big basket.
Run `tidyshelf --solve-levels` for each level's measures.
"""

# Item shapes by name: (sx, sy, sz).
CUBE = (1, 1, 1)      # an apple, a tin
BAR = (2, 1, 1)       # a banana: two cells across
LONG = (3, 1, 1)      # a baguette: three across
LONG4 = (4, 1, 1)     # a row of jars
DEEP = (1, 1, 2)      # a bottle lying front to back
TALL = (1, 2, 1)      # a milk carton: two units high
TOWER = (1, 3, 1)     # a bottle standing
SLAB = (2, 1, 2)      # a box of eggs: 2x2 cells, flat
BLOCK = (2, 2, 2)     # a melon
TALLBAR = (2, 2, 1)   # a cereal box
WIDE = (3, 1, 2)      # a tray of cupcakes


def n(shape, count):
    return [shape] * count


LEVELS = [
    # --- the first cycle: normal levels teach, bonus and special levels reward ---
    ("normal", "level_01", [(3, 2, 1, False)],                       # placing: fill the basket
     [n(CUBE, 3), n(CUBE, 3)]),
    ("normal", "level_02", [(3, 3, 2, False), (2, 2, 2, True)],      # a locked basket you can ignore
     [n(CUBE, 5), n(BAR, 2), n(CUBE, 4)]),
    ("bonus", "bonus_01", [(3, 2, 1, False), (3, 2, 1, False)],
     [n(CUBE, 6), n(CUBE, 6)]),
    ("normal", "level_03", [(4, 2, 1, False)],                       # sliding at an edge: a bar at the end slides in
     [n(BAR, 2), n(CUBE, 2)]),
    ("normal", "level_04", [(3, 3, 3, False), (3, 3, 2, False)],     # two baskets
     [n(CUBE, 6), n(LONG, 3), n(CUBE, 6), n(SLAB, 2)]),
    ("special", "special_01", [(4, 4, 2, False)],
     [n(SLAB, 4), n(CUBE, 8), n(BAR, 4)]),
    ("normal", "level_05", [(3, 3, 2, False)],                       # stacking: more items than cells
     [n(CUBE, 4), n(CUBE, 4), n(CUBE, 4)]),
    ("normal", "level_06", [(3, 3, 2, False)],                       # a tall item takes both layers
     [n(TALL, 3), n(BAR, 2), n(CUBE, 4)]),
    ("bonus", "bonus_02", [(4, 2, 1, False), (4, 2, 1, False), (2, 2, 1, False)],
     [n(BAR, 3), n(CUBE, 4), n(SLAB, 2)]),
    ("normal", "level_07", [(4, 3, 2, False)],                       # a long item wants a whole row
     [n(LONG, 2), n(CUBE, 5), n(SLAB, 2)]),
    ("normal", "level_08", [(6, 6, 4, False), (3, 3, 2, True)],      # a tall basket: stacks four high
     [n(BLOCK, 4), n(SLAB, 4), n(LONG, 4), n(CUBE, 12)]),
    ("special", "special_02", [(5, 4, 2, False)],
     [n(LONG4, 2), n(SLAB, 4), n(DEEP, 4), n(CUBE, 6)]),
    # --- mixed shapes, tighter baskets ---
    ("normal", "level_09", [(4, 4, 2, False), (3, 3, 2, True)],
     [n(SLAB, 3), n(LONG, 2), n(CUBE, 4), n(TALL, 2)]),
    ("normal", "level_10", [(4, 3, 2, False), (3, 2, 2, False)],
     [n(BAR, 5), n(DEEP, 3), n(CUBE, 6), n(TALL, 3)]),
    ("normal", "level_11", [(5, 3, 2, False), (3, 3, 2, False), (3, 3, 3, True)],
     [n(CUBE, 10), n(BAR, 5), n(LONG, 3), n(TALL, 5)]),
    ("normal", "level_12", [(4, 4, 3, False)],
     [n(BLOCK, 2), n(SLAB, 3), n(TALL, 4), n(CUBE, 6)]),
    ("normal", "level_13", [(5, 3, 2, False), (2, 2, 3, False)],
     [n(TOWER, 4), n(LONG, 4), n(BAR, 3), n(CUBE, 6)]),
    ("normal", "level_14", [(4, 3, 3, False), (3, 2, 1, False)],
     [n(TALLBAR, 3), n(BAR, 4), n(DEEP, 3), n(CUBE, 10)]),
    ("normal", "level_15", [(6, 3, 2, False), (3, 3, 2, True)],
     [n(WIDE, 2), n(TALL, 3), n(LONG, 3), n(CUBE, 5)]),
    ("normal", "level_16", [(4, 4, 2, False), (4, 2, 2, False)],
     [n(SLAB, 4), n(BAR, 6), n(DEEP, 4), n(CUBE, 6)]),
    ("normal", "level_17", [(5, 4, 2, False)],
     [n(LONG4, 2), n(SLAB, 3), n(DEEP, 3), n(CUBE, 6), n(TALL, 2)]),
    ("normal", "level_18", [(3, 3, 3, False), (3, 3, 3, False)],
     [n(TOWER, 4), n(BLOCK, 2), n(TALL, 6), n(CUBE, 8)]),
    ("normal", "level_19", [(6, 3, 2, False), (2, 2, 2, False)],
     [n(WIDE, 3), n(LONG, 3), n(BAR, 4), n(CUBE, 6)]),
    ("normal", "level_20", [(4, 4, 3, False), (3, 2, 2, True)],
     [n(BLOCK, 2), n(TALLBAR, 3), n(SLAB, 2), n(TALL, 2), n(CUBE, 4)]),
    # --- little room to spare ---
    ("normal", "level_21", [(5, 3, 2, False), (3, 3, 2, False)],
     [n(LONG, 5), n(SLAB, 4), n(DEEP, 3), n(CUBE, 7)]),
    ("normal", "level_22", [(4, 3, 3, False), (4, 2, 1, False)],
     [n(TOWER, 4), n(TALLBAR, 3), n(BAR, 4), n(CUBE, 8)]),
    ("normal", "level_23", [(6, 4, 2, False)],
     [n(WIDE, 3), n(LONG4, 2), n(SLAB, 3), n(DEEP, 2), n(CUBE, 4)]),
    ("normal", "level_24", [(4, 4, 2, False), (3, 3, 3, False), (3, 3, 2, True)],
     [n(BLOCK, 2), n(SLAB, 4), n(TOWER, 3), n(BAR, 5), n(CUBE, 6)]),
    ("normal", "level_25", [(5, 4, 2, False), (2, 2, 2, False)],
     [n(LONG4, 3), n(SLAB, 3), n(TALL, 4), n(DEEP, 3), n(CUBE, 8)]),
    ("normal", "level_26", [(4, 3, 3, False), (4, 3, 2, False)],
     [n(TALLBAR, 4), n(TOWER, 4), n(WIDE, 2), n(BAR, 5), n(CUBE, 8)]),
    ("normal", "level_27", [(6, 3, 2, False), (3, 3, 2, False)],
     [n(WIDE, 4), n(LONG, 4), n(SLAB, 2), n(DEEP, 2), n(CUBE, 4)]),
    ("normal", "level_28", [(4, 4, 3, False), (4, 4, 2, False)],
     [n(BLOCK, 3), n(TALLBAR, 4), n(SLAB, 4), n(BAR, 5), n(TALL, 4), n(CUBE, 4)]),
    ("normal", "level_29", [(5, 4, 2, False), (3, 3, 3, False)],
     [n(LONG4, 4), n(WIDE, 3), n(TOWER, 3), n(DEEP, 4), n(CUBE, 11)]),
    ("normal", "level_30", [(5, 4, 2, False), (4, 3, 3, False), (2, 2, 2, True)],
     [n(WIDE, 3), n(BLOCK, 2), n(LONG4, 3), n(TALLBAR, 3), n(SLAB, 2), n(CUBE, 8)]),
    # --- later cycles: bonus and special levels 3 to 5 ---
    ("bonus", "bonus_03", [(3, 3, 1, False), (3, 3, 1, False)],
     [n(LONG, 2), n(DEEP, 3), n(CUBE, 4)]),
    ("bonus", "bonus_04", [(4, 2, 1, False), (2, 2, 1, False), (4, 2, 1, False)],
     [n(LONG4, 2), n(SLAB, 1), n(BAR, 2), n(CUBE, 2)]),
    ("bonus", "bonus_05", [(3, 3, 1, False), (3, 3, 1, False), (3, 3, 1, False)],
     [n(WIDE, 1), n(LONG, 3), n(DEEP, 3), n(CUBE, 4)]),
    ("special", "special_03", [(5, 5, 2, False)],
     [n(SLAB, 5), n(LONG, 4), n(DEEP, 4), n(CUBE, 8)]),
    ("special", "special_04", [(6, 4, 2, False)],
     [n(WIDE, 4), n(LONG4, 3), n(DEEP, 3), n(CUBE, 4)]),
    ("special", "special_05", [(6, 5, 2, False)],
     [n(WIDE, 4), n(SLAB, 3), n(LONG, 3), n(DEEP, 3), n(CUBE, 8)]),
]
