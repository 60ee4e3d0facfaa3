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
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "levels")

from level_designs import LEVELS  # noqa: E402  (the designs, kept apart from the layout below)

COLOURS = ["red", "orange", "yellow", "green", "teal", "blue", "purple", "pink"]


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


def basket(root, index, width, depth, height, locked, x):
    name = f"Basket{index + 1}"
    path = f"{root}/Shelf/{name}"
    lock_children = [
        obj("Chain1", [{"type": "MeshRenderer", "mesh": "meshes/chain", "materials": ["materials/lock_metal"]},
                       {"type": "Animator", "controller": "animators/chain1"}], position=[0, height * 0.5, -depth * 0.5 - 0.05]),
        obj("Chain2", [{"type": "MeshRenderer", "mesh": "meshes/chain", "materials": ["materials/lock_metal"]},
                       {"type": "Animator", "controller": "animators/chain2"}], position=[0, height * 0.5, -depth * 0.5 - 0.05],
            rotation=[0, 0, 90]),
        obj("Padlock", [{"type": "MeshRenderer", "mesh": "meshes/padlock", "materials": ["materials/lock_gold"]},
                        {"type": "Animator", "controller": "animators/padlock"}], position=[0, height * 0.5, -depth * 0.5 - 0.15]),
    ]
    components = [
        {"type": "BoxCollider", "center": [0, height * 0.5, 0], "size": [width + 0.2, height, depth + 0.2]},
        {"type": "BoxCollider", "center": [0, height, 0], "size": [width, 0.05, depth]},
        {"type": "Basket", "width": width, "depth": depth, "height": height,
         "placeableObjectsParent": f"{path}/Items", "colliderForSelection": path,
         "_isLock": locked, "_rewardedBox": f"{path}/Lock" if locked else None},
    ]
    model = obj("Model", [{"type": "MeshRenderer", "mesh": "meshes/basket_3x3",
                           "materials": ["materials/basket_wood", "materials/floor_wood"]}])
    # The model is made for a 3x3 basket 2.2 high; it is stretched to size,
    # its rim at the basket's height limit.
    model["scale"] = [round(width / 3, 4), round(height / 2.2, 4), round(depth / 3, 4)]
    children = [model, obj("Items")]
    if locked:
        children.append(obj("Lock", [{"type": "RewardedBox", "_chain1Animator": f"{path}/Lock/Chain1",
                                      "_chain2Animator": f"{path}/Lock/Chain2",
                                      "_lockAnimator": f"{path}/Lock/Padlock"}],
                            lock_children, active=False))
    return obj(name, components, children, position=[x, 0, 0], layer="Basket")


def item(root, tray_path, index, size, colour, slot):
    sx, sy, sz = size
    name = f"Item{index + 1}"
    path = f"{tray_path}/Items/{name}"
    inset = 0.92
    model_scale = [sx * inset, sy * inset, sz * inset]
    normal = obj("Normal", [{"type": "MeshRenderer", "mesh": "meshes/box", "materials": [f"materials/item_{colour}", "materials/toy_white"]}])
    normal["scale"] = model_scale
    normal["position"] = [0, sy * inset * 0.5, 0]
    special = obj("Special", [{"type": "MeshRenderer", "mesh": "meshes/toy_bear", "materials": [f"materials/item_{colour}", "materials/toy_white"]}], active=False)
    special["scale"] = model_scale
    return obj(name, [
        {"type": "BoxCollider", "center": [0, sy * 0.5, 0], "size": [sx * inset, sy * inset, sz * inset]},
        {"type": "PlaceableObject", "id": slot % 9, "size": [sx, sy, sz], "normalModel": f"{path}/Normal", "specialModel": f"{path}/Special"},
    ], [normal, special], position=[0, 0, 0], layer="PlaceableObject")


def tray_width(items):
    """Width of a tray's collider along the row: its items side by side."""
    return max(sum(s[0] for s in items) * 0.55, 2.0) + 0.4


def tray(root, index, items, colour, space):
    name = f"Tray{index + 1}"
    path = f"{root}/Trays/{name}"
    children_items = []
    x = 0.0
    # Items stand side by side on the tray, the first one at the front.
    widths = [s[0] for s in items]
    total = sum(widths) * 0.55
    for i, size in enumerate(items):
        it = item(root, path, i, size, colour, i)
        it["position"] = [round(-total * 0.5 + x + size[0] * 0.275, 3), 0.1, 0]
        it["scale"] = [0.5, 0.5, 0.5]
        x += size[0] * 0.55
        children_items.append(it)
    return obj(name, [
        {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [tray_width(items), 0.6, 2.0]},
        {"type": "MeshRenderer", "mesh": "meshes/tray", "materials": ["materials/tray_cream"]},
        {"type": "PlaceableObjectsBasket", "placeableObjectsContainer": f"{path}/Items"},
    ], [obj("Items", children=children_items)], position=[index * space, 0, 0], layer="Tray")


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
    frame = obj("Frame", [{"type": "MeshRenderer", "mesh": "meshes/shelf_frame", "materials": ["materials/shelf_white"]}],
                position=[0, -0.25, 0])
    frame["scale"] = [round((span + 1.2) / 10, 4), round((tallest + 1.0) / 9, 4), round((depth + 0.8) / 4, 4)]
    shelf = obj("Shelf", children=[frame] + shelf_children, position=[0, SHELF_Y[kind], 0])
    # Trays stand apart along the row, so that a tap finds the tray it aims at.
    space = max(4.0, round(max(tray_width(items) for items in trays) + 0.6, 2))
    tray_objs = [tray(root, i, items, COLOURS[(i * 3 + len(name)) % len(COLOURS)], space)
                 for i, items in enumerate(trays)]
    return {"template": obj(root, [{"type": "BasketContainer"}],
                            [shelf, obj("Trays", [{"type": "PlaceableObjectsBasketsParent", "sensitivity": 8.0, "_space": space,
                                                            "placeableObjectsBasketMask": ["Tray"]}],
                                        children=tray_objs, position=[0, -4.5, -1.5])])}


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
