#!/usr/bin/env python3
"""Writes the shipped level templates (content/levels/*.json) from their designs.

The designs are hand-made, in tools/level_designs.py: the baskets on the shelf
(cells across, cells deep, height limit, locked or not) and the trays with
their items (width, height, depth in cells). This script only lays them out as
template files, so that every level has the same object structure. Run it
after changing a design; the files it writes are committed. Then run
`tidyshelf --check-levels` and `tidyshelf --solve-levels --proofs
content/levels/proofs` (or `make levels`).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

from make_models import CHAIN_LENGTHS, GROCERIES, SHELF_UNITS, TOYS, toy_fit

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "levels")

from level_designs import LEVELS  # noqa: E402  (the designs, kept apart from the layout below)


# Where the shelf and the tray row stand, per level kind, for the game
# scene's camera poses (content/scenes/game.json): both cameras look along -z,
# so that world +x is the screen's left and the tray row, which runs towards
# -x from its first tray, reads left to right and follows the finger. The
# shelf shows in the middle band of the screen, between the HUD's top rows and
# the tray row in the bottom third, where a drag scrolls the row.
#
# Normal and special levels: a basket in use flies to the working position in
# front of the shelf, turned to face the camera, and covers the shelf while it
# is filled. Bonus levels: the baskets are filled where they stand, seen almost
# from above, so that every cell shows over its own floor; up to two rows.
SHELF = {"normal": [0, 0, 0], "special": [0, 0, 0], "bonus": [0, 0, 0]}
TRAYS = {"normal": [0, 5.85, 12.74], "special": [0, 5.85, 12.74], "bonus": [0, 1.47, 6.74]}
# Widest row of bonus baskets (cells and gaps), so that the bonus camera frames
# it with cells a finger can hit.
BONUS_ROW = 9.0
BASKET_GAP = 0.8

# Items lie on their tray in rows, the first at the front left; a tray is sized
# to its items, and the row's spacing leaves a gap between the widest trays.
TRAY_ITEM_SCALE = 0.5
TRAY_CELL = 0.55
TRAY_PAD = 0.3
TRAY_GAP = 0.6
# Widest row of items on a tray: the row's spacing must keep the neighbours of
# the tray in the middle on screen, where a tap selects them.
TRAY_ROW = 2.8


def obj(name, components=None, children=None, position=None, layer=None, active=True, rotation=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if layer:
        o["layer"] = layer
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def chain_mesh(length):
    """The shortest chain model at least `length` long (the longest one otherwise)."""
    fit = [n for n in CHAIN_LENGTHS if n >= length]
    return f"meshes/chain_{fit[0] if fit else CHAIN_LENGTHS[-1]}"


def lock(width, height):
    """Two chains crossing over a basket's front at the angle their opening
    animation starts from (content/assets/animations.json), and a padlock
    where they cross, in front of them."""
    slope = math.radians(30)
    length = min(width / math.cos(slope), height / math.sin(slope)) + 0.6
    chain = chain_mesh(length)
    steel = ["materials/chain_steel"]
    return [
        obj("Chain1", [{"type": "MeshRenderer", "mesh": chain, "materials": steel},
                       {"type": "Animator", "controller": "animators/chain1"}], position=[0, 0, 0.2],
            rotation=[0, 0, 30]),
        obj("Chain2", [{"type": "MeshRenderer", "mesh": chain, "materials": steel},
                       {"type": "Animator", "controller": "animators/chain2"}], position=[0, 0, 0.25],
            rotation=[0, 0, -30]),
        obj("Padlock", [{"type": "MeshRenderer", "mesh": "meshes/padlock",
                         "materials": ["materials/padlock_gold", "materials/keyhole_dark"]},
                        {"type": "Animator", "controller": "animators/padlock"}],
            [obj("Shackle", [{"type": "MeshRenderer", "mesh": "meshes/padlock_shackle", "materials": steel}])],
            position=[0, 0, 0.3]),
    ]


def basket(root, index, width, depth, height, locked, position):
    name = f"Basket{index + 1}"
    path = f"{root}/Shelf/{name}"
    lock_children = lock(width, height)
    components = [
        {"type": "BoxCollider", "center": [0, height * 0.5, 0], "size": [width + 0.2, height, depth + 0.2]},
        {"type": "BoxCollider", "center": [0, height, 0], "size": [width, 0.05, depth]},
        {"type": "Basket", "width": width, "depth": depth, "height": height,
         "placeableObjectsParent": f"{path}/Items", "colliderForSelection": path,
         "_isLock": locked, "_rewardedBox": f"{path}/Lock" if locked else None},
    ]
    model = obj("Model", [{"type": "MeshRenderer", "mesh": "meshes/basket_3x3",
                           "materials": ["materials/basket_wicker", "materials/basket_floor",
                                         "materials/basket_rim"]}])
    # The model is made for a 3x3 basket 2.2 high; it is stretched to size,
    # its rim at the basket's height limit.
    model["scale"] = [round(width / 3, 4), round(height / 2.2, 4), round(depth / 3, 4)]
    children = [model, obj("Items")]
    if locked:
        # The lock hangs on the front wall, the side that faces the camera (+z).
        children.append(obj("Lock", [{"type": "RewardedBox", "_chain1Animator": f"{path}/Lock/Chain1",
                                      "_chain2Animator": f"{path}/Lock/Chain2",
                                      "_lockAnimator": f"{path}/Lock/Padlock"}],
                            lock_children, active=False, position=[0, height * 0.5, depth * 0.5]))
    return obj(name, components, children, position=position, layer="Basket")


def grocery(size, pick):
    """The grocery model for an item of `size`: one of those that fit it."""
    kinds = GROCERIES.get(tuple(size))
    if not kinds:
        raise SystemExit(f"no grocery model fits an item of size {tuple(size)}: add one in tools/make_models.py")
    return kinds[pick % len(kinds)]


def item(root, tray_path, index, size, pick, slot, position):
    sx, sy, sz = size
    name = f"Item{index + 1}"
    path = f"{tray_path}/Items/{name}"
    inset = 0.92
    toy = slot % len(TOYS)
    # The grocery fills the item's cells; the toy (made for one cell) grows
    # until a side of it touches the item's, and stands on a plate of the
    # item's footprint, so that a toy shows which cells its item takes.
    normal = {"instance": f"templates/grocery_{grocery(size, pick)}", "name": "Normal"}
    scale, at = toy_fit(toy, size)
    special = obj("Special", [], [
        {"instance": f"templates/toy_{toy}", "name": "Toy", "position": at, "scale": [scale] * 3},
        dict(obj("Base", [{"type": "MeshRenderer", "mesh": "meshes/toy_base", "materials": ["materials/toy_base"]}]),
             scale=[sx * inset, 1, sz * inset]),
    ], active=False)
    it = obj(name, [
        {"type": "BoxCollider", "center": [0, sy * 0.5, 0], "size": [sx * inset, sy * inset, sz * inset]},
        {"type": "PlaceableObject", "id": toy, "size": [sx, sy, sz], "normalModel": f"{path}/Normal", "specialModel": f"{path}/Special"},
    ], [normal, special], position=position, layer="PlaceableObject")
    it["scale"] = [TRAY_ITEM_SCALE] * 3
    return it


def tray_layout(items):
    """Rows of items, the first row at the front (+z) and each row from the
    left (+x): the fewest rows no wider than TRAY_ROW. Returns the item
    centres and the tray's width and depth."""
    best = None
    for row_cells in range(int(TRAY_ROW / TRAY_CELL + 1e-6), 0, -1):
        rows, row, used = [], [], 0
        for i, (sx, _, sz) in enumerate(items):
            if row and used + sx > row_cells:
                rows.append(row)
                row, used = [], 0
            row.append(i)
            used += sx
        rows.append(row)
        width = max(sum(items[i][0] for i in r) for r in rows) * TRAY_CELL
        depth = sum(max(items[i][2] for i in r) for r in rows) * TRAY_CELL
        if width <= TRAY_ROW + 1e-6 or row_cells == 1:
            best = (rows, width, depth)
            break
    rows, width, depth = best
    centres = [None] * len(items)
    z = depth * 0.5
    for r in rows:
        row_depth = max(items[i][2] for i in r) * TRAY_CELL
        x = sum(items[i][0] for i in r) * TRAY_CELL * 0.5
        for i in r:
            w = items[i][0] * TRAY_CELL
            centres[i] = [round(x - w * 0.5, 3), 0.1, round(z - row_depth * 0.5, 3)]
            x -= w
        z -= row_depth
    return centres, width + 2 * TRAY_PAD, depth + 2 * TRAY_PAD


def tray(root, index, items, pick, space):
    name = f"Tray{index + 1}"
    path = f"{root}/Trays/{name}"
    centres, width, depth = tray_layout(items)
    children_items = [item(root, path, i, size, pick, i, centres[i]) for i, size in enumerate(items)]
    # The tray mesh is sized on a child of its own, so that its scale does not
    # reach the items.
    model = obj("Model", [{"type": "MeshRenderer", "mesh": "meshes/tray", "materials": ["materials/tray_cream"]}])
    model["scale"] = [round(width / 2.6, 4), 1, round(depth / 2.6, 4)]
    # Shown while the tray is selected: a rim of light around it.
    glow = obj("Highlight", [{"type": "MeshRenderer", "mesh": "meshes/tray",
                              "materials": ["materials/tray_highlight"]}], position=[0, -0.06, 0], active=False)
    glow["scale"] = [round((width + 0.36) / 2.6, 4), 1, round((depth + 0.36) / 2.6, 4)]
    return obj(name, [
        {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [round(width, 3), 0.6, round(depth, 3)]},
        {"type": "PlaceableObjectsBasket", "placeableObjectsContainer": f"{path}/Items", "highlight": f"{path}/Highlight"},
    ], [model, glow, obj("Items", children=children_items)], position=[-index * space, 0, 0], layer="Tray")


def shelf_unit(root, scale, slots):
    """The shelf unit behind the baskets: its nine models, indexed like the
    fridge shop's, the first one shown (the designer's default). Each model
    is fitted around the baskets on a child of its own, so that its scale does
    not reach them, and has one slot where each basket stands; the shelf
    manager lays any model out like the default one."""
    path = f"{root}/Shelf/ShelfUnit"
    models = []
    for n in range(len(SHELF_UNITS)):
        model_path = f"{path}/Model{n}"
        body = {"instance": f"templates/shelf_unit_{n}", "name": "Body", "scale": scale}
        slot_objs = [obj(f"Slot{j + 1}", position=p) for j, p in enumerate(slots)]
        models.append(obj(f"Model{n}", [{"type": "ShelfPosition",
                                         "tfShelf": [f"{model_path}/Slot{j + 1}" for j in range(len(slots))]}],
                          [body] + slot_objs, active=n == 0))
    return obj("ShelfUnit", [{"type": "ShelfManager", "shelfs": [f"{path}/Model{n}" for n in range(len(SHELF_UNITS))]}],
               models)


def shelf_rows(kind, baskets):
    """The baskets' rows: one for normal and special levels; bonus baskets
    fill rows up to BONUS_ROW wide, the first row at the back."""
    if kind != "bonus":
        return [list(range(len(baskets)))]
    rows, row, used = [], [], 0.0
    for i, b in enumerate(baskets):
        extra = b[0] + (BASKET_GAP if row else 0.0)
        if row and used + extra > BONUS_ROW:
            rows.append(row)
            row, used = [], 0.0
            extra = b[0]
        row.append(i)
        used += extra
    rows.append(row)
    return rows


def level(kind, name, baskets, trays):
    root = name.replace("_", " ").title().replace(" ", "")
    rows = shelf_rows(kind, baskets)
    depths = [max(baskets[i][1] for i in r) for r in rows]
    total_depth = sum(depths) + BASKET_GAP * (len(rows) - 1)
    spans = [sum(baskets[i][0] for i in r) + BASKET_GAP * (len(r) - 1) for r in rows]
    shelf_children = []
    z = -total_depth * 0.5
    for r, d, span in zip(rows, depths, spans):
        # Basket1 stands on the screen's left, which is world +x.
        x = span * 0.5
        for i in r:
            w, dd, h, locked = baskets[i]
            shelf_children.append(basket(root, i, w, dd, h, locked, [x - w * 0.5, 0, z + d * 0.5]))
            x -= w + BASKET_GAP
        z += d + BASKET_GAP
    shelf_children.sort(key=lambda o: int(o["name"][len("Basket"):]))
    tallest = max(b[2] for b in baskets)
    # The shelf unit's nine models (tools/make_models.py) are drawn for an
    # open unit 10 wide, 9 high and 4 deep, their bottom board's top at the
    # baskets' feet, and stretched around the baskets.
    unit_scale = [round((max(spans) + 1.2) / 10, 4), round((tallest + 1.0) / 9, 4), round((total_depth + 0.8) / 4, 4)]
    slots = [o["position"] for o in shelf_children]
    shelf = obj("Shelf", children=[shelf_unit(root, unit_scale, slots)] + shelf_children, position=SHELF[kind])
    layouts = [tray_layout(items) for items in trays]
    # A whole number of quarter units, so that whole tray spacings stay exact
    # in single precision (the row's scroll rounds to them).
    space = math.ceil((max(w for _, w, _ in layouts) + TRAY_GAP) * 4) / 4
    # Each tray holds one kind of grocery, the kinds changing from tray to tray and level to level.
    number = sum(ord(c) for c in name)
    tray_objs = [tray(root, i, items, number + i, space) for i, items in enumerate(trays)]
    # The row opens with its first two trays either side of the middle, where
    # a selected tray comes to stand; the first tap or drag brings it to whole
    # tray spacings.
    row_start = [TRAYS[kind][0] + space * 0.5, TRAYS[kind][1], TRAYS[kind][2]]
    # The tray row stands on a kitchen counter that follows it, reaching
    # towards the camera and not back over the shelf.
    counter = obj("Counter", [{"type": "MeshRenderer", "mesh": "meshes/counter", "materials": ["materials/counter_top"]}],
                  position=TRAYS[kind])
    return {"template": obj(root, [{"type": "BasketContainer"}],
                            [shelf, obj("Trays", [{"type": "PlaceableObjectsBasketsParent", "sensitivity": 8.0, "_space": space,
                                                            "placeableObjectsBasketMask": ["Tray"]}],
                                        children=tray_objs, position=row_start), counter])}


def dumps(data):
    """JSON with one object key per line but number lists kept on one line."""
    import re
    text = json.dumps(data, indent=1)
    return re.sub(r"\[\s*(-?[\d.]+),\s*(-?[\d.]+)(?:,\s*(-?[\d.]+))?\s*\]",
                  lambda m: "[" + ", ".join(g for g in m.groups() if g is not None) + "]", text)


PACK = os.path.join(ROOT, "pack")
PACK_ATTEMPTS = os.path.join(os.path.dirname(__file__), "level_pack.json")


def write_level(folder, design):
    kind, name, baskets, trays = design
    with open(os.path.join(folder, f"{name}.json"), "w") as f:
        f.write(dumps(level(kind, name, baskets, trays)) + "\n")


def write_pack():
    """The generated levels from the attempt numbers that tools/make_pack.py
    accepted (no solver needed)."""
    from level_generator import PACK_SIZE, design
    with open(PACK_ATTEMPTS) as f:
        attempts = json.load(f)["attempts"]
    os.makedirs(PACK, exist_ok=True)
    for index in range(1, PACK_SIZE + 1):
        write_level(PACK, design(index, attempts[index - 1]))
    return PACK_SIZE


def main():
    os.makedirs(ROOT, exist_ok=True)
    for d in LEVELS:
        write_level(ROOT, d)
    print(f"wrote {len(LEVELS)} levels to {os.path.normpath(ROOT)}")
    if os.path.exists(PACK_ATTEMPTS):
        print(f"wrote {write_pack()} pack levels to {os.path.normpath(PACK)}")


if __name__ == "__main__":
    main()
