#!/usr/bin/env python3
"""Writes the shipped level templates (content/levels/*.json) from the designs below.

Each design is hand-made: the baskets on the shelf (cells across, cells deep,
height limit, locked or not) and the trays with their items (width, height,
depth in cells). The script only lays the designs out as template files, so
that every level has the same object structure. Run it after changing a
design; the files it writes are committed.
"""
import json
import math
import os

from make_models import CHAIN_LENGTHS, GROCERIES, TOYS

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "levels")

# (kind, name, baskets [(width, depth, height, locked)], trays [[(sx, sy, sz), ...]])
LEVELS = [
    ("normal", "level_01", [(3, 2, 1, False)],
     [[(1, 1, 1)] * 3, [(1, 1, 1)] * 3]),
    ("normal", "level_02", [(3, 3, 2, False), (2, 2, 2, True)],
     [[(1, 1, 1)] * 5, [(2, 1, 1)] * 2, [(1, 1, 1)] * 4]),
    ("bonus", "bonus_01", [(3, 2, 1, False), (3, 2, 1, False)],
     [[(1, 1, 1)] * 6, [(1, 1, 1)] * 6]),
    ("normal", "level_03", [(4, 3, 3, False), (2, 2, 2, True)],
     [[(2, 1, 1)] * 4, [(1, 1, 1)] * 6, [(1, 2, 1)] * 3]),
    ("normal", "level_04", [(3, 3, 3, False), (3, 3, 2, False)],
     [[(1, 1, 1)] * 6, [(3, 1, 1)] * 3, [(1, 1, 1)] * 6, [(2, 1, 2)] * 2]),
    ("special", "special_01", [(4, 4, 2, False)],
     [[(2, 1, 2)] * 4, [(1, 1, 1)] * 8, [(2, 1, 1)] * 4]),
    ("normal", "level_05", [(4, 3, 3, False), (3, 2, 2, True), (2, 2, 3, False)],
     [[(2, 1, 1)] * 4, [(1, 1, 1)] * 6, [(1, 2, 1)] * 4, [(2, 1, 2)] * 2]),
    ("normal", "level_06", [(4, 4, 2, False), (3, 3, 2, False)],
     [[(2, 1, 2)] * 4, [(3, 1, 1)] * 3, [(1, 1, 1)] * 9, [(1, 2, 1)] * 4]),
    ("bonus", "bonus_02", [(4, 2, 1, False), (4, 2, 1, False), (2, 2, 1, False)],
     [[(2, 1, 1)] * 3, [(1, 1, 1)] * 4, [(2, 1, 2)] * 2]),
    ("normal", "level_07", [(5, 3, 2, False), (3, 3, 2, False), (3, 3, 3, True)],
     [[(1, 1, 1)] * 10, [(2, 1, 1)] * 5, [(3, 1, 1)] * 3, [(1, 2, 1)] * 5]),
    ("special", "special_02", [(5, 4, 3, False), (2, 2, 3, False)],
     [[(4, 1, 1)] * 2, [(2, 1, 2)] * 6, [(1, 2, 1)] * 4, [(1, 1, 1)] * 6]),
    ("normal", "level_08", [(6, 6, 4, False), (3, 3, 2, True)],
     [[(2, 2, 2)] * 4, [(2, 1, 2)] * 4, [(3, 1, 1)] * 4, [(1, 1, 1)] * 12]),
]


# Height of the shelf per level kind. Bonus baskets are filled where they
# stand, seen by the bonus camera, and the HUD's validate and remove buttons
# (top corners) are up from the first touch on: at the normal height the outer
# baskets' ends show under those buttons, where a touch presses the button
# instead of filling. Lower, every cell shows between the buttons and the
# tray row.
SHELF_Y = {"normal": 2.5, "special": 2.5, "bonus": 0.5}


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
    animation starts from, and a padlock where they cross."""
    slope = math.radians(30)
    length = min(width / math.cos(slope), height / math.sin(slope)) + 0.6
    chain = chain_mesh(length)
    steel = ["materials/chain_steel"]
    return [
        obj("Chain1", [{"type": "MeshRenderer", "mesh": chain, "materials": steel},
                       {"type": "Animator", "controller": "animators/chain1"}], position=[0, 0, -0.2],
            rotation=[0, 0, 30]),
        obj("Chain2", [{"type": "MeshRenderer", "mesh": chain, "materials": steel},
                       {"type": "Animator", "controller": "animators/chain2"}], position=[0, 0, -0.25],
            rotation=[0, 0, -30]),
        obj("Padlock", [{"type": "MeshRenderer", "mesh": "meshes/padlock",
                         "materials": ["materials/padlock_gold", "materials/keyhole_dark"]},
                        {"type": "Animator", "controller": "animators/padlock"}],
            [obj("Shackle", [{"type": "MeshRenderer", "mesh": "meshes/padlock_shackle", "materials": steel}])],
            position=[0, 0, -0.3]),
    ]


def basket(root, index, width, depth, height, locked, x):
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
        # The lock hangs on the basket's front face; its chains cross there.
        children.append(obj("Lock", [{"type": "RewardedBox", "_chain1Animator": f"{path}/Lock/Chain1",
                                      "_chain2Animator": f"{path}/Lock/Chain2",
                                      "_lockAnimator": f"{path}/Lock/Padlock"}],
                            lock_children, active=False, position=[0, height * 0.5, -depth * 0.5]))
    return obj(name, components, children, position=[x, 0, 0], layer="Basket")


def grocery(size, pick):
    """The grocery model for an item of `size`: one of those that fit it."""
    kinds = GROCERIES.get(tuple(size))
    if not kinds:
        raise SystemExit(f"no grocery model fits an item of size {tuple(size)}: add one in tools/make_models.py")
    return kinds[pick % len(kinds)]


def item(root, tray_path, index, size, pick, slot):
    sx, sy, sz = size
    name = f"Item{index + 1}"
    path = f"{tray_path}/Items/{name}"
    inset = 0.92
    toy = slot % len(TOYS)
    # The grocery fills the item's cells; the toy (made for one cell) is as
    # large as the item's smallest side allows.
    normal = {"instance": f"templates/grocery_{grocery(size, pick)}", "name": "Normal"}
    special = {"instance": f"templates/toy_{toy}", "name": "Special", "active": False,
               "scale": [min(size)] * 3}
    return obj(name, [
        {"type": "BoxCollider", "center": [0, sy * 0.5, 0], "size": [sx * inset, sy * inset, sz * inset]},
        {"type": "PlaceableObject", "id": toy, "size": [sx, sy, sz], "normalModel": f"{path}/Normal", "specialModel": f"{path}/Special"},
    ], [normal, special], position=[0, 0, 0], layer="PlaceableObject")


def tray(root, index, items, pick):
    name = f"Tray{index + 1}"
    path = f"{root}/Trays/{name}"
    children_items = []
    x = 0.0
    # Items stand side by side on the tray, the first one at the front.
    widths = [s[0] for s in items]
    total = sum(widths) * 0.55
    for i, size in enumerate(items):
        it = item(root, path, i, size, pick, i)
        it["position"] = [round(-total * 0.5 + x + size[0] * 0.275, 3), 0.1, 0]
        it["scale"] = [0.5, 0.5, 0.5]
        x += size[0] * 0.55
        children_items.append(it)
    return obj(name, [
        {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [max(total, 2.0) + 0.4, 0.6, 2.0]},
        {"type": "MeshRenderer", "mesh": "meshes/tray", "materials": ["materials/tray_cream"]},
        {"type": "PlaceableObjectsBasket", "placeableObjectsContainer": f"{path}/Items"},
    ], [obj("Items", children=children_items)], position=[index * 4.0, 0, 0], layer="Tray")


def level(kind, name, baskets, trays):
    root = name.replace("_", " ").title().replace(" ", "")
    widths = [b[0] for b in baskets]
    gap = 0.8
    span = sum(widths) + gap * (len(widths) - 1)
    x = -span * 0.5
    shelf_children = []
    for i, (w, d, h, locked) in enumerate(baskets):
        shelf_children.append(basket(root, i, w, d, h, locked, x + w * 0.5))
        x += w + gap
    # The frame model (10 wide, 9 high, 4 deep) is fitted around the baskets
    # on a child of its own, so that its scale does not reach the baskets.
    tallest = max(b[2] for b in baskets)
    depth = max(b[1] for b in baskets)
    # The default shelf unit (made 10 wide, 9 high, 4 deep); the baskets stand
    # on its bottom board.
    frame = {"instance": "templates/shelf_unit_0", "name": "Frame", "position": [0, 0, 0],
             "scale": [round((span + 1.2) / 10, 4), round((tallest + 1.0) / 9, 4), round((depth + 0.8) / 4, 4)]}
    shelf = obj("Shelf", children=[frame] + shelf_children, position=[0, SHELF_Y[kind], 0])
    # Each tray holds one kind of grocery, the kinds changing from tray to tray and level to level.
    number = sum(ord(c) for c in name)
    tray_objs = [tray(root, i, items, number + i) for i, items in enumerate(trays)]
    trays_at = [0, -4.5, -1.5]
    # The tray row stands on a kitchen counter that follows it.
    counter = obj("Counter", [{"type": "MeshRenderer", "mesh": "meshes/counter",
                               "materials": ["materials/counter_top", "materials/counter_front"]}],
                  position=trays_at)
    return {"template": obj(root, [{"type": "BasketContainer"}],
                            [shelf, obj("Trays", [{"type": "PlaceableObjectsBasketsParent", "sensitivity": 8.0, "_space": 4.0,
                                                            "placeableObjectsBasketMask": ["Tray"]}],
                                        children=tray_objs, position=trays_at), counter])}


def dumps(data):
    """JSON with one object key per line but number lists kept on one line."""
    import re
    text = json.dumps(data, indent=1)
    return re.sub(r"\[\s*(-?[\d.]+),\s*(-?[\d.]+)(?:,\s*(-?[\d.]+))?\s*\]",
                  lambda m: "[" + ", ".join(g for g in m.groups() if g is not None) + "]", text)


def main():
    os.makedirs(ROOT, exist_ok=True)
    for kind, name, baskets, trays in LEVELS:
        with open(os.path.join(ROOT, f"{name}.json"), "w") as f:
            f.write(dumps(level(kind, name, baskets, trays)) + "\n")
    print(f"wrote {len(LEVELS)} levels to {os.path.normpath(ROOT)}")


if __name__ == "__main__":
    main()
