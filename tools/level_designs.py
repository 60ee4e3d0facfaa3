"""The designs of the shipped levels, in the order each kind's templates are
played. tools/make_levels.py lays them out as template files; this file holds
only what a level designer decides.

A design is (kind, name, baskets, trays):
  baskets  [(width, depth, height, locked), ...] in cells and height units,
           on the shelf from left to right;
  trays    [[(sx, sy, sz), ...], ...]: each tray's items in the order it hands
           them out; sx cells across, sy units high, sz cells deep.

The ramp (normal levels): the first ones teach one idea each (placing, a
locked basket to ignore, sliding at an edge, stacking, two baskets, a tall
item, a long item, a tall basket), then shapes mix, baskets get tighter
and their heights start to matter (tall items only fit a tall basket, a flat
basket only takes flat items). From the twelfth on, every other level hands
its small items out first, so that putting each item in the first place
where it fits fails and a player who looks one move ahead finishes; in the
last third neither first fit nor biggest first finishes, and little room is
left to spare. Bonus levels are quick: flat baskets filled where they stand
(the first: two small ones; then one big basket) and many small items; special levels are one tight basket of
interlocking shapes whose order asks for a look ahead. The tray orders of
levels 12 to 30 and specials 2 to 5 were found by a search over re-deals of
their items, kept when the measures met these goals.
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
    ("normal", "level_04", [(3, 3, 2, False)],                       # stacking: more items than cells
     [n(CUBE, 4), n(CUBE, 4), n(CUBE, 4)]),
    ("special", "special_01", [(4, 4, 2, False)],
     [n(SLAB, 4), n(CUBE, 8), n(BAR, 4)]),
    ("normal", "level_05", [(3, 3, 3, False), (3, 3, 2, False)],     # two baskets
     [n(CUBE, 6), n(LONG, 3), n(CUBE, 6), n(SLAB, 2)]),
    ("normal", "level_06", [(3, 3, 2, False)],                       # a tall item takes both layers
     [n(TALL, 3), n(BAR, 2), n(CUBE, 4)]),
    ("bonus", "bonus_02", [(6, 3, 1, False)],
     [n(CUBE, 6), n(BAR, 3), n(CUBE, 6)]),
    ("normal", "level_07", [(4, 3, 2, False)],                       # a long item wants a whole row
     [n(LONG, 2), n(CUBE, 5), n(SLAB, 2)]),
    ("normal", "level_08", [(6, 6, 4, False), (3, 3, 2, True)],      # a tall basket: stacks four high
     [n(BLOCK, 4), n(SLAB, 4), n(LONG, 4), n(CUBE, 12)]),
    ("special", "special_02", [(5, 4, 2, False)],
     [[CUBE],
      [CUBE, DEEP, *n(CUBE, 2)],
      [CUBE, *n(DEEP, 2), CUBE, DEEP, SLAB, *n(LONG4, 2), *n(SLAB, 2)],
      [SLAB]]),
    # --- mixed shapes, tighter baskets ---
    ("normal", "level_09", [(4, 4, 2, False), (3, 3, 2, True)],
     [n(SLAB, 3), n(LONG, 2), n(CUBE, 4), n(TALL, 2)]),
    ("normal", "level_10", [(4, 3, 2, False), (3, 2, 2, False)],
     [n(BAR, 5), n(DEEP, 3), n(CUBE, 6), n(TALL, 3)]),
    ("normal", "level_11", [(5, 3, 2, False), (3, 3, 2, False), (3, 3, 3, True)],
     [n(CUBE, 10), n(BAR, 5), n(LONG, 3), n(TALL, 5)]),
    ("normal", "level_12", [(4, 4, 3, False)],
     [[*n(CUBE, 2), TALL, SLAB],
      [*n(CUBE, 2), TALL, BLOCK],
      [CUBE, TALL, SLAB, BLOCK],
      [CUBE, TALL, SLAB]]),
    ("normal", "level_13", [(5, 3, 2, False), (2, 2, 3, False)],
     [n(TOWER, 4), n(LONG, 4), n(BAR, 3), n(CUBE, 6)]),
    ("normal", "level_14", [(4, 3, 3, False), (3, 2, 1, False)],
     [[*n(CUBE, 3), *n(BAR, 2)],
      [*n(CUBE, 3), DEEP, TALLBAR],
      [*n(CUBE, 2), DEEP, BAR, TALLBAR],
      [*n(CUBE, 2), BAR, DEEP, TALLBAR]]),
    ("normal", "level_15", [(6, 3, 2, False), (3, 3, 2, True)],
     [n(WIDE, 2), n(TALL, 3), n(LONG, 3), n(CUBE, 5)]),
    ("normal", "level_16", [(4, 4, 2, False), (4, 2, 2, False)],
     [[CUBE, BAR],
      [*n(BAR, 2), *n(DEEP, 2), *n(CUBE, 3)],
      [CUBE],
      [CUBE, SLAB, BAR, *n(SLAB, 2), BAR, DEEP, BAR, DEEP, SLAB]]),
    ("normal", "level_17", [(5, 4, 2, False)],
     [n(LONG4, 2), n(SLAB, 3), n(DEEP, 3), n(CUBE, 6), n(TALL, 2)]),
    ("normal", "level_18", [(3, 3, 3, False), (3, 3, 3, False)],
     [[TALL, CUBE, TOWER, *n(CUBE, 2)],
      [TALL, BLOCK, TALL, *n(CUBE, 2), BLOCK, CUBE],
      [TALL, *n(TOWER, 2)],
      [TALL, TOWER, CUBE, TALL, CUBE]]),
    ("normal", "level_19", [(6, 3, 2, False), (2, 2, 2, False)],
     [n(WIDE, 3), n(LONG, 3), n(BAR, 4), n(CUBE, 6)]),
    ("normal", "level_20", [(4, 4, 3, False), (3, 2, 2, True)],
     [[TALLBAR, BLOCK, *n(CUBE, 2), SLAB, BLOCK, TALL],
      [TALL, SLAB],
      [TALLBAR],
      [TALLBAR],
      [*n(CUBE, 2)]]),
    # --- little room to spare ---
    ("normal", "level_21", [(5, 3, 2, False), (3, 3, 2, False)],
     [[LONG, CUBE, LONG],
      [*n(CUBE, 2), LONG, *n(SLAB, 2), *n(CUBE, 2)],
      [LONG, DEEP],
      [CUBE, SLAB, LONG, DEEP, CUBE, SLAB, DEEP]]),
    ("normal", "level_22", [(4, 3, 3, False), (4, 2, 1, False)],
     [[BAR, TOWER, *n(CUBE, 2), TALLBAR],
      [TALLBAR, TOWER, TALLBAR, TOWER, *n(CUBE, 4)],
      [TOWER, BAR, CUBE],
      [BAR, CUBE, BAR]]),
    ("normal", "level_23", [(6, 4, 2, False)],
     [[CUBE, DEEP, SLAB],
      [CUBE, SLAB, WIDE],
      [CUBE, LONG4, WIDE],
      [CUBE, LONG4, WIDE],
      [DEEP, SLAB]]),
    ("normal", "level_24", [(4, 4, 2, False), (3, 3, 3, False), (3, 3, 2, True)],
     [[BAR],
      [BAR],
      [*n(BAR, 2), *n(CUBE, 2), BLOCK, TOWER, SLAB, CUBE, BLOCK, TOWER],
      [SLAB],
      [*n(CUBE, 2), SLAB, TOWER, SLAB, BAR, CUBE]]),
    ("normal", "level_25", [(5, 4, 2, False), (2, 2, 2, False)],
     [[*n(CUBE, 2), TALL, SLAB, LONG4],
      [*n(CUBE, 2), DEEP, LONG4],
      [*n(CUBE, 2), DEEP, LONG4],
      [CUBE, *n(TALL, 2), SLAB],
      [CUBE, DEEP, TALL, SLAB]]),
    ("normal", "level_26", [(4, 3, 3, False), (4, 3, 2, False)],
     [n(TALLBAR, 4), n(TOWER, 4), n(WIDE, 2), n(BAR, 5), n(CUBE, 8)]),
    ("normal", "level_27", [(6, 3, 2, False), (3, 3, 2, False)],
     [[DEEP, SLAB, WIDE, SLAB, DEEP],
      [LONG, WIDE],
      [*n(LONG, 2), CUBE],
      [*n(WIDE, 2), *n(CUBE, 2)],
      [CUBE, LONG]]),
    ("normal", "level_28", [(4, 4, 3, False), (4, 4, 2, False)],
     [[CUBE, *n(BAR, 2), TALLBAR],
      [CUBE, TALL, TALLBAR, SLAB],
      [CUBE, BAR, TALLBAR, SLAB],
      [CUBE, BAR, SLAB, BLOCK],
      [TALL, BAR, TALLBAR, BLOCK],
      [*n(TALL, 2), SLAB, BLOCK]]),
    ("normal", "level_29", [(5, 4, 2, False), (3, 3, 3, False)],
     [[DEEP, *n(CUBE, 2), LONG4, CUBE],
      [LONG4, *n(CUBE, 4)],
      [WIDE, DEEP, LONG4, CUBE, WIDE],
      [DEEP, CUBE, TOWER],
      [CUBE, DEEP, CUBE, *n(TOWER, 2), WIDE, LONG4]]),
    ("normal", "level_30", [(5, 4, 2, False), (4, 3, 3, False), (2, 2, 2, True)],
     [[TALLBAR, *n(WIDE, 2), CUBE, SLAB, WIDE, LONG4, TALLBAR, *n(LONG4, 2)],
      [CUBE],
      [CUBE, BLOCK],
      [TALLBAR, CUBE, SLAB, CUBE],
      [BLOCK, CUBE],
      [*n(CUBE, 2)]]),
    # --- later cycles: bonus and special levels 3 to 5 ---
    ("bonus", "bonus_03", [(6, 4, 1, False)],
     [n(CUBE, 8), n(BAR, 4), n(CUBE, 8)]),
    ("bonus", "bonus_04", [(7, 3, 1, False)],
     [n(CUBE, 7), n(BAR, 4), n(CUBE, 6)]),
    ("bonus", "bonus_05", [(8, 3, 1, False)],
     [n(CUBE, 8), n(BAR, 4), n(CUBE, 8)]),
    ("special", "special_03", [(5, 5, 2, False)],
     [[SLAB, LONG, SLAB, CUBE, LONG, *n(CUBE, 2)],
      [*n(CUBE, 2)],
      [CUBE, DEEP, SLAB],
      [*n(SLAB, 2), CUBE, LONG, DEEP, CUBE, *n(DEEP, 2), LONG]]),
    ("special", "special_04", [(6, 4, 2, False)],
     [[WIDE],
      [DEEP, CUBE, LONG4],
      [WIDE, DEEP],
      [DEEP, WIDE, *n(CUBE, 2), LONG4, WIDE, CUBE, LONG4]]),
    ("special", "special_05", [(6, 5, 2, False)],
     [[CUBE, SLAB, *n(CUBE, 2), WIDE],
      [*n(CUBE, 2), WIDE],
      [LONG, SLAB],
      [LONG],
      [DEEP, SLAB, LONG, DEEP, WIDE, *n(CUBE, 2), WIDE, CUBE, DEEP]]),
]
