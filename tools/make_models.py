#!/usr/bin/env python3
"""Writes the game's models: groceries, toys, shelf units, chains and padlock.

Every model is built here from the renderer's primitives (rounded boxes,
lathes, tori, tubes, ellipsoids), composed in code below, and written as

  content/assets/models.json           the meshes
  content/assets/model_materials.json  their materials (one pastel palette)
  content/templates/grocery_*.json     an item's normal model, one per grocery
  content/templates/toy_<n>.json       the nine toys of the toy shop, by toy number
  content/templates/shelf_unit_<n>.json the nine shelf units of the fridge shop

Conventions. y is up; models are built facing -z and turned to face the
game's camera (see FRONT). A grocery fills the cell box of its item size (sx, sy, sz): x in
[-sx/2, sx/2], y in [0, sy], z in [-sz/2, sz/2], pivot at the bottom centre,
with a small margin. A toy fills the unit box x, z in [-0.5, 0.5], y in [0, 1];
items scale it to fit. A shelf unit is drawn for the default unit's box
(10 wide, 9 high, 4 deep, its bottom board's top face at y = 0), which the
levels stretch around their baskets. Run after changing a model; the files it
writes are committed. tools/make_levels.py reads GROCERIES and TOYS from here.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")

# Where the game's camera sees models from: -1 when it looks along +z (from
# the -z side), +1 when it looks along -z (from +z, as the camera poses of
# content/scenes/game.json do). Models are built with their front towards -z
# and turned half round for +1; the renderer's pictures of models
# (backends/gl/model_icons.cpp) look at them from the same side.
FRONT = 1

# --- the palette ----------------------------------------------------------

MATERIALS = {
    # groceries
    # The plate a toy stands on, the size of its item's cells.
    "toy_base": {"color": "#B7ABE8", "gloss": 0.1},
    "apple_red": {"color": "#F2605C", "gloss": 0.55},
    "orange_peel": {"color": "#FFA33F", "gloss": 0.3},
    "leaf_green": {"color": "#7CCB6B", "gloss": 0.25},
    "stem_brown": {"color": "#8C5A3C", "gloss": 0.1},
    "tin_steel": {"color": "#CDD3DC", "gloss": 0.85},
    "label_red": {"color": "#EF6F6C", "gloss": 0.2},
    "label_cream": {"color": "#FFF3D6", "gloss": 0.15},
    "label_blue": {"color": "#7DB7EE", "gloss": 0.2},
    "cup_pink": {"color": "#F6A3C0", "gloss": 0.2},
    "frosting_cream": {"color": "#FFF1E4", "gloss": 0.35},
    "cherry_red": {"color": "#E8415A", "gloss": 0.8},
    "banana_yellow": {"color": "#FFD960", "gloss": 0.3},
    "banana_tip": {"color": "#7A5A3A", "gloss": 0.1},
    "bread_crust": {"color": "#E2A85E", "gloss": 0.2},
    "bread_cut": {"color": "#F8DEA6", "gloss": 0.05},
    "glass_green": {"color": "#86D4AE", "gloss": 0.9},
    "cap_red": {"color": "#F06A62", "gloss": 0.5},
    "carton_white": {"color": "#FAFAF7", "gloss": 0.15},
    "carton_blue": {"color": "#6FA8E8", "gloss": 0.2},
    "juice_orange": {"color": "#FFB347", "gloss": 0.75},
    "cap_green": {"color": "#6CC37A", "gloss": 0.5},
    "box_yellow": {"color": "#FFCB52", "gloss": 0.15},
    "bowl_white": {"color": "#FFFFFF", "gloss": 0.4},
    "cereal_gold": {"color": "#F0A94A", "gloss": 0.2},
    "pulp_grey": {"color": "#DCD2C2", "gloss": 0.05},
    "egg_shell": {"color": "#FFF4E2", "gloss": 0.3},
    "icing_pink": {"color": "#F7A6BD", "gloss": 0.35},
    "berry_red": {"color": "#EE4F5E", "gloss": 0.6},
    "pie_crust": {"color": "#EDB66E", "gloss": 0.25},
    "pie_filling": {"color": "#D8485A", "gloss": 0.6},
    "melon_green": {"color": "#74C66F", "gloss": 0.4},
    "melon_stripe": {"color": "#3F9651", "gloss": 0.4},
    "wood_light": {"color": "#EDCB9C", "gloss": 0.2},
    "wood_dark": {"color": "#C48B57", "gloss": 0.2},
    "jam_red": {"color": "#E5556A", "gloss": 0.85},
    "jam_orange": {"color": "#F8A04A", "gloss": 0.85},
    "jam_purple": {"color": "#9C77D6", "gloss": 0.85},
    "lid_gold": {"color": "#F2C14E", "gloss": 0.8},
    "candle_blue": {"color": "#8CC8F2", "gloss": 0.3},
    "flame_yellow": {"color": "#FFE27A", "gloss": 0.1},
    # toys
    "duck_yellow": {"color": "#FFD84D", "gloss": 0.6},
    "beak_orange": {"color": "#FF9A3C", "gloss": 0.5},
    "eye_black": {"color": "#2D2A35", "gloss": 0.9},
    "eye_white": {"color": "#FFFFFF", "gloss": 0.5},
    "car_red": {"color": "#F25F5C", "gloss": 0.7},
    "window_blue": {"color": "#A9DDF7", "gloss": 0.9},
    "tyre_black": {"color": "#3B3845", "gloss": 0.2},
    "hub_grey": {"color": "#D9DDE3", "gloss": 0.7},
    "light_yellow": {"color": "#FFF0A0", "gloss": 0.8},
    "robot_blue": {"color": "#8FB8DE", "gloss": 0.6},
    "robot_grey": {"color": "#C9CED8", "gloss": 0.7},
    "button_red": {"color": "#F25F5C", "gloss": 0.6},
    "button_green": {"color": "#7DD181", "gloss": 0.6},
    "house_cream": {"color": "#FFF2DA", "gloss": 0.1},
    "roof_red": {"color": "#E86A5E", "gloss": 0.25},
    "door_brown": {"color": "#A86E45", "gloss": 0.2},
    "bear_brown": {"color": "#C78D5B", "gloss": 0.1},
    "bear_light": {"color": "#EBC79A", "gloss": 0.1},
    "rocket_white": {"color": "#F7F7FA", "gloss": 0.6},
    "rocket_red": {"color": "#EE5D5D", "gloss": 0.6},
    "hull_blue": {"color": "#5FA8E8", "gloss": 0.5},
    "sail_white": {"color": "#FFFDF7", "gloss": 0.1},
    "mast_wood": {"color": "#C99462", "gloss": 0.2},
    "penguin_navy": {"color": "#3A4660", "gloss": 0.5},
    "train_green": {"color": "#6CC08B", "gloss": 0.6},
    "train_red": {"color": "#EC6A5E", "gloss": 0.6},
    # shelf units
    "unit_white": {"color": "#F7F2EA", "secondColor": "#E4DACB", "gloss": 0.15},
    "unit_mint_back": {"color": "#CBEBDD", "gloss": 0.05},
    "unit_sky": {"color": "#A9D4F5", "gloss": 0.45},
    "unit_sky_back": {"color": "#E6F3FD", "gloss": 0.05},
    "unit_chrome": {"color": "#DDE2EA", "gloss": 0.9},
    "unit_honey": {"color": "#E2B27A", "gloss": 0.25},
    "unit_honey_dark": {"color": "#B98152", "gloss": 0.25},
    "unit_stall_red": {"color": "#F07A70", "gloss": 0.2},
    "unit_stall_white": {"color": "#FFF8F0", "gloss": 0.1},
    "unit_wire": {"color": "#B9C0CB", "gloss": 0.8},
    "unit_wire_back": {"color": "#EEF0F3", "gloss": 0.05},
    "unit_pink": {"color": "#F7B8C9", "gloss": 0.45},
    "unit_pink_back": {"color": "#FDEAF0", "gloss": 0.05},
    "unit_sage": {"color": "#A8D5B5", "gloss": 0.2},
    "unit_sage_back": {"color": "#E9F5EC", "gloss": 0.05},
    "unit_knob_gold": {"color": "#F2C14E", "gloss": 0.85},
    "unit_lilac": {"color": "#C8B6EE", "gloss": 0.35},
    "unit_lilac_back": {"color": "#F1ECFC", "gloss": 0.05},
    "unit_roof_blue": {"color": "#7FA7E0", "gloss": 0.25},
    "unit_butter": {"color": "#FFE29A", "gloss": 0.3},
    "unit_butter_back": {"color": "#FFF7E0", "gloss": 0.05},
    # chains and padlock
    "chain_steel": {"color": "#B8C0CC", "secondColor": "#8D96A3", "gloss": 0.9},
    "padlock_gold": {"color": "#F2C14E", "secondColor": "#C8962B", "gloss": 0.85},
    "keyhole_dark": {"color": "#5A4630", "gloss": 0.2},
}

# --- primitives -----------------------------------------------------------


def r3(v):
    return [round(float(x), 4) for x in v]


def part(shape, lo, hi, slot, rot=None, **extra):
    p = {"shape": shape, "min": r3(lo), "max": r3(hi), "materialSlot": slot}
    if rot:
        p["rotation"] = r3(rot)
    p.update(extra)
    return p


def rbox(lo, hi, r, slot=0, rot=None, pattern=None):
    extra = {"radius": round(r, 4)}
    if pattern:
        extra["pattern"] = pattern
    return part("RoundedBox", lo, hi, slot, rot, **extra)


def rbox_c(c, size, r, slot=0, rot=None, pattern=None):
    h = [s * 0.5 for s in size]
    return rbox([c[i] - h[i] for i in range(3)], [c[i] + h[i] for i in range(3)], r, slot, rot, pattern)


def ell(c, half, slot=0, rot=None):
    return part("Sphere", [c[i] - half[i] for i in range(3)], [c[i] + half[i] for i in range(3)], slot, rot)


def ball(c, r, slot=0):
    return ell(c, [r, r, r], slot)


def lathe(c, radius, y0, height, profile, slot=0, rot=None, rz=None, pattern=None):
    """A lathe standing on y0 around the upright axis through (c[0], c[2])."""
    rz = radius if rz is None else rz
    extra = {"profile": [[round(a, 4), round(b, 4)] for a, b in profile]}
    if pattern:
        extra["pattern"] = pattern
    return part("Lathe", [c[0] - radius, y0, c[2] - rz], [c[0] + radius, y0 + height, c[2] + rz], slot, rot,
                **extra)


def lathe_x(c, radius, length, profile, slot=0, flip=False):
    """A lathe lying along x, centred on c; its profile's top points to +x (to -x when flipped)."""
    return lathe([c[0], 0, c[2]], radius, c[1] - length * 0.5, length, profile, slot,
                 rot=[0, 0, 90 if flip else -90])


def lathe_z(c, radius, length, profile, slot=0, flip=False):
    """A lathe lying along z (a wheel seen from the front), centred on c; its top points to -z."""
    return lathe([c[0], 0, c[2]], radius, c[1] - length * 0.5, length, profile, slot,
                 rot=[-90 if flip else 90, 0, 0])


def torus(c, rx, rz, tube, slot=0, ry=None, arc=None, rot=None):
    ry = tube if ry is None else ry
    extra = {"radius": round(tube, 4)}
    if arc is not None:
        extra["arc"] = arc
    return part("Torus", [c[0] - rx, c[1] - ry, c[2] - rz], [c[0] + rx, c[1] + ry, c[2] + rz], slot, rot,
                **extra)


def tube(points, slot=0):
    return {"shape": "Tube", "path": [r3(p) for p in points], "materialSlot": slot}


def cylinder_profile(bevel=0.08):
    """An upright cylinder with softly rounded rims (bevel as a fraction)."""
    b = bevel
    return [(0, 0), (1 - b, 0), (1 - b * 0.3, b * 0.3), (1, b), (1, 1 - b), (1 - b * 0.3, 1 - b * 0.3),
            (1 - b, 1), (0, 1)]


def wheel_profile():
    return [(0, 0), (0.8, 0), (0.97, 0.12), (1, 0.5), (0.97, 0.88), (0.8, 1), (0, 1)]


def composite(parts):
    return {"shape": "Composite", "parts": parts}


# --- groceries ------------------------------------------------------------
# Each takes nothing and returns (parts, materials by slot).


def apple():
    body = lathe([0, 0, 0], 0.42, 0.0, 0.8,
                 [(0, 0.06), (0.3, 0.0), (0.6, 0.03), (0.85, 0.14), (0.98, 0.34), (1.0, 0.52), (0.95, 0.72),
                  (0.8, 0.88), (0.55, 0.98), (0.28, 0.97), (0.1, 0.9), (0, 0.86)])
    stem = tube([[0, 0.64, 0, 0.03], [0.015, 0.78, 0, 0.028], [0.05, 0.9, 0, 0.024]], 1)
    leaf = ell([0.16, 0.84, -0.02], [0.14, 0.025, 0.065], 2, rot=[0, 20, -28])
    return [body, stem, leaf], ["apple_red", "stem_brown", "leaf_green"]


def orange():
    body = ell([0, 0.41, 0], [0.43, 0.41, 0.43])
    nub = ell([0, 0.81, 0], [0.07, 0.03, 0.07], 1)
    leaf = ell([0.1, 0.82, 0.02], [0.11, 0.02, 0.05], 1, rot=[0, -30, -15])
    return [body, nub, leaf], ["orange_peel", "leaf_green"]


def tin():
    p = [(0, 0), (0.9, 0), (0.97, 0.02), (1, 0.06), (0.96, 0.1), (0.96, 0.9), (1, 0.94), (0.97, 0.98), (0.9, 1),
         (0.8, 1), (0.8, 0.97), (0, 0.97)]
    body = lathe([0, 0, 0], 0.4, 0, 0.9, p)
    label = lathe([0, 0, 0], 0.405, 0.14, 0.62, [(1, 0), (1, 1)], 1)
    band = lathe([0, 0, 0], 0.41, 0.34, 0.18, [(1, 0), (1, 1)], 2)
    tab = rbox_c([0.06, 0.895, -0.06], [0.16, 0.02, 0.09], 0.01, 0)
    return [body, label, band, tab], ["tin_steel", "label_red", "label_cream"]


def cupcake():
    cup = lathe([0, 0, 0], 0.4, 0, 0.42, [(0, 0), (0.72, 0), (0.76, 0.05), (1, 1), (0, 1)], 0, pattern="Stripes")
    frosting = lathe([0, 0, 0], 0.45, 0.38, 0.42,
                     [(0, 0), (0.92, 0), (1, 0.1), (0.95, 0.22), (0.78, 0.3), (0.82, 0.4), (0.7, 0.5),
                      (0.5, 0.58), (0.55, 0.66), (0.38, 0.78), (0.2, 0.9), (0.06, 1), (0, 1)], 1)
    cherry = ball([0, 0.85, 0], 0.08, 2)
    stem = tube([[0, 0.9, 0, 0.014], [0.04, 0.95, 0.01, 0.012], [0.08, 0.97, 0.02, 0.01]], 3)
    return [cup, frosting, cherry, stem], ["cup_pink", "frosting_cream", "cherry_red", "stem_brown"]


def banana_tube(z, lift, length, fat, tilt=0.0):
    pts = []
    n = 9
    for i in range(n):
        t = i / (n - 1)
        x = (t - 0.5) * length
        y = fat + lift * (2 * t - 1) ** 2
        r = fat * math.sin(math.pi * (0.08 + 0.84 * t)) ** 0.6
        pts.append([x, y, z + tilt * (t - 0.5), max(r, fat * 0.15)])
    return pts


def banana():
    parts = []
    for z, lift in ((-0.2, 0.3), (0.02, 0.34), (0.22, 0.3)):
        pts = banana_tube(z, lift, 1.7, 0.17)
        parts.append(tube(pts, 0))
        # A brown tip at the flower end; the stems meet at the other end.
        parts.append(ball([pts[-1][0] + 0.02, pts[-1][1] + 0.01, pts[-1][2]], 0.04, 1))
    parts.append(tube([[-0.86, 0.5, 0.0, 0.06], [-0.93, 0.58, 0.0, 0.045]], 1))
    return parts, ["banana_yellow", "banana_tip"]


def bottle_on_side():
    p = [(0, 0), (0.9, 0), (1, 0.04), (1, 0.56), (0.93, 0.64), (0.62, 0.74), (0.36, 0.8), (0.34, 0.93),
         (0, 0.93)]
    body = lathe_x([-0.02, 0.37, 0], 0.36, 1.8, p, 0)
    label = lathe_x([-0.35, 0.37, 0], 0.368, 0.62, [(1, 0), (1, 1)], 1)
    cap = lathe_x([0.8, 0.37, 0], 0.14, 0.16, cylinder_profile(0.2), 2)
    return [body, label, cap], ["glass_green", "label_cream", "cap_red"]


def bread(length, radius=0.21, slashes=None):
    n = 11
    pts = []
    for i in range(n):
        t = i / (n - 1)
        r = radius * math.sin(math.pi * (0.04 + 0.92 * t)) ** 0.35
        x = (t - 0.5) * (length - 1.1 * radius)
        pts.append([x, radius + 0.01, 0, r])
    parts = [tube(pts, 0)]
    count = slashes or max(2, int(length * 2.2))
    for i in range(count):
        x = ((i + 0.5) / count - 0.5) * length * 0.78
        parts.append(ell([x, radius * 1.9, -0.03], [0.1, 0.03, 0.06], 1, rot=[0, 35, 0]))
    return parts, ["bread_crust", "bread_cut"]


def baguette_short():
    return bread(1.84, 0.2, 3)


def baguette():
    return bread(2.86, 0.22)


def baguette_long():
    return bread(3.86, 0.23)


def milk_carton():
    body = rbox([-0.36, 0, -0.36], [0.36, 1.42, 0.36], 0.04, 0)
    band = rbox([-0.365, 0.42, -0.365], [0.365, 1.02, 0.365], 0.03, 1)
    # The gable top: two sloping boards and a fin.
    left = rbox_c([-0.19, 1.58, 0], [0.46, 0.05, 0.7], 0.02, 1, rot=[0, 0, 38])
    right = rbox_c([0.19, 1.58, 0], [0.46, 0.05, 0.7], 0.02, 1, rot=[0, 0, -38])
    front = lathe([0, 0, -0.35], 0.36, 1.42, 0.31, [(1, 0), (0, 1)], 0, rz=0.002)
    back = lathe([0, 0, 0.35], 0.36, 1.42, 0.31, [(1, 0), (0, 1)], 0, rz=0.002)
    fin = rbox([-0.05, 1.72, -0.35], [0.05, 1.86, 0.35], 0.02, 0)
    drop = ell([0, 0.72, -0.37], [0.12, 0.16, 0.02], 0)
    return [body, band, left, right, front, back, fin, drop], ["carton_white", "carton_blue"]


def juice_bottle():
    p = [(0, 0), (0.86, 0), (0.98, 0.04), (1, 0.12), (0.96, 0.3), (1, 0.5), (1, 0.64), (0.9, 0.74),
         (0.55, 0.84), (0.4, 0.88), (0.4, 0.93), (0, 0.93)]
    body = lathe([0, 0, 0], 0.38, 0, 1.8, p, 0)
    label = lathe([0, 0, 0], 0.385, 0.62, 0.5, [(1, 0), (1, 1)], 1)
    cap = lathe([0, 0, 0], 0.17, 1.66, 0.2, cylinder_profile(0.2), 2, pattern="Stripes")
    return [body, label, cap], ["juice_orange", "label_cream", "cap_green"]


def cereal_box():
    body = rbox([-0.42, 0, -0.24], [0.42, 1.86, 0.24], 0.035, 0)
    band = rbox([-0.425, 1.44, -0.245], [0.425, 1.72, 0.245], 0.03, 1)
    bowl = lathe([0, 0, -0.25], 0.3, 0.42, 0.34, [(0.45, 0), (0.5, 0.05), (0.85, 0.45), (1, 1), (0, 1)], 2,
                 rz=0.02, rot=[0, 0, 0])
    flakes = [ball([x, 0.8 + dy, -0.255], 0.07, 3) for x, dy in ((-0.16, 0.0), (0.0, 0.04), (0.15, 0.0),
                                                                 (-0.07, 0.09), (0.09, 0.1))]
    spoon = rbox_c([0.2, 0.95, -0.255], [0.05, 0.34, 0.015], 0.02, 2, rot=[0, 0, -25])
    return [body, band, bowl, spoon] + flakes, ["box_yellow", "label_red", "bowl_white", "cereal_gold"]


def egg_tray():
    base = rbox([-0.9, 0, -0.9], [0.9, 0.3, 0.9], 0.08, 0)
    eggs = []
    for i in range(3):
        for j in range(3):
            x, z = (i - 1) * 0.56, (j - 1) * 0.56
            eggs.append(lathe([x, 0, z], 0.22, 0.14, 0.5,
                              [(0, 0), (0.6, 0.04), (0.92, 0.2), (1, 0.42), (0.9, 0.68), (0.6, 0.9), (0, 1)], 1))
    return [base] + eggs, ["pulp_grey", "egg_shell"]


def cake_round():
    body = lathe([0, 0, 0], 0.88, 0, 0.58, cylinder_profile(0.1), 0)
    top = lathe([0, 0, 0], 0.9, 0.5, 0.18,
                [(0, 1), (0.96, 1), (1, 0.7), (0.98, 0.3), (0.94, 0.0), (0, 0.0)][::-1], 1)
    drips = [ell([0.89 * math.cos(a), 0.47, 0.89 * math.sin(a)], [0.08, 0.11, 0.08], 1)
             for a in [i * math.pi / 5 for i in range(10)]]
    berries = [ball([0.6 * math.cos(a), 0.76, 0.6 * math.sin(a)], 0.11, 2)
               for a in [i * math.pi / 3 + 0.3 for i in range(6)]]
    return [body, top] + drips + berries, ["icing_pink", "frosting_cream", "berry_red"]


def pie():
    dish = lathe([0, 0, 0], 0.9, 0, 0.42, [(0, 0), (0.82, 0), (0.9, 0.2), (1, 0.85), (1, 1), (0, 1)], 0)
    filling = lathe([0, 0, 0], 0.82, 0.38, 0.12, [(0, 1), (1, 0.6), (1, 0)][::-1], 1)
    rim = torus([0, 0.46, 0], 0.92, 0.92, 0.09, 0)
    strips = []
    for k in range(-2, 3):
        off = k * 0.3
        w = math.sqrt(max(0.0, 0.82 ** 2 - off ** 2))
        strips.append(rbox([-w, 0.47, off - 0.06], [w, 0.53, off + 0.06], 0.025, 0))
        strips.append(rbox([off - 0.06, 0.5, -w], [off + 0.06, 0.56, w], 0.025, 0))
    return [dish, filling, rim] + strips, ["pie_crust", "pie_filling"]


def watermelon():
    body = ell([0, 0.86, 0], [0.88, 0.85, 0.88])
    stripes = []
    for k in range(10):
        a = k * math.pi / 5
        pts = []
        for i in range(11):
            t = 0.06 + 0.88 * i / 10
            th = math.pi * t
            pts.append([0.885 * math.sin(th) * math.cos(a), 0.86 - 0.855 * math.cos(th),
                        0.885 * math.sin(th) * math.sin(a), 0.075 * math.sin(th)])
        stripes.append(tube(pts, 1))
    stem = tube([[0, 1.68, 0, 0.05], [0.04, 1.78, 0, 0.04], [0.1, 1.82, 0, 0.03]], 2)
    return [body] + stripes + [stem], ["melon_green", "melon_stripe", "stem_brown"]


def tiered_cake():
    t1 = lathe([0, 0, 0], 0.9, 0, 0.72, cylinder_profile(0.1), 0)
    t2 = lathe([0, 0, 0], 0.66, 0.7, 0.56, cylinder_profile(0.1), 1)
    t3 = lathe([0, 0, 0], 0.42, 1.24, 0.36, cylinder_profile(0.12), 0)
    rings = [torus([0, 0.72, 0], 0.9, 0.9, 0.06, 1), torus([0, 1.26, 0], 0.66, 0.66, 0.05, 0),
             torus([0, 1.6, 0], 0.42, 0.42, 0.05, 1)]
    berries = [ball([0.75 * math.cos(a), 0.78, 0.75 * math.sin(a)], 0.09, 2)
               for a in [i * math.pi / 4 for i in range(8)]]
    candle = lathe([0, 0, 0], 0.05, 1.6, 0.2, cylinder_profile(0.2), 3)
    flame = ell([0, 1.86, 0], [0.05, 0.08, 0.05], 4)
    return [t1, t2, t3] + rings + berries + [candle, flame], \
        ["icing_pink", "frosting_cream", "berry_red", "candle_blue", "flame_yellow"]


def rolling_pin():
    barrel = lathe_x([0, 0.3, 0], 0.29, 1.9, cylinder_profile(0.06), 0)
    parts = [barrel]
    for side in (-1, 1):
        parts.append(lathe_x([side * 1.17, 0.3, 0], 0.12, 0.46,
                             [(0, 0), (0.7, 0), (0.85, 0.1), (1, 0.5), (0.85, 0.9), (0.7, 1), (0, 1)], 1))
        parts.append(ball([side * 1.4, 0.3, 0], 0.09, 1))
    return parts, ["wood_light", "wood_dark"]


def jars(count):
    parts = []
    colours = ["jam_red", "jam_orange", "jam_purple", "jam_red"]
    for i in range(count):
        x = (i - (count - 1) / 2) * 0.98
        slot = 2 + (i % 3)
        parts.append(lathe([x, 0, 0], 0.38, 0, 0.72,
                           [(0, 0), (0.86, 0), (0.97, 0.05), (1, 0.2), (1, 0.8), (0.92, 0.9), (0.82, 0.94),
                            (0.82, 1), (0, 1)], slot))
        parts.append(lathe([x, 0, 0], 0.34, 0.7, 0.14, cylinder_profile(0.25), 0, pattern="Stripes"))
        parts.append(lathe([x, 0, 0], 0.386, 0.24, 0.3, [(1, 0), (1, 1)], 1))
    return parts, ["lid_gold", "label_cream"] + colours[:min(count, 3)]


def moved(parts, d):
    """The parts shifted by d = (dx, dy, dz)."""
    out = []
    for p in parts:
        q = dict(p)
        if p["shape"] == "Tube":
            q["path"] = [[x + d[0], y + d[1], z + d[2], r] for x, y, z, r in p["path"]]
        else:
            q["min"] = r3([p["min"][i] + d[i] for i in range(3)])
            q["max"] = r3([p["max"][i] + d[i] for i in range(3)])
        out.append(q)
    return out


def quarter_turned(parts):
    """The parts turned a quarter round about y: what lay along x lies along z."""
    out = []
    for p in parts:
        q = dict(p)
        if p["shape"] == "Tube":
            q["path"] = [[z, y, -x, r] for x, y, z, r in p["path"]]
        else:
            c = [(p["min"][i] + p["max"][i]) / 2 for i in range(3)]
            h = [(p["max"][i] - p["min"][i]) / 2 for i in range(3)]
            nc = [c[2], c[1], -c[0]]
            q["min"] = r3([nc[i] - h[i] for i in range(3)])
            q["max"] = r3([nc[i] + h[i] for i in range(3)])
            rx, ry, rz = p.get("rotation", [0, 0, 0])
            q["rotation"] = r3([rx, (ry + 90) % 360, rz])
        out.append(q)
    return out


def bottle_deep():
    parts, mats = bottle_on_side()
    return quarter_turned(parts), mats


def bread_roll_deep():
    parts, mats = baguette_short()
    return quarter_turned(parts), mats


def tall_bottle():
    p = [(0, 0), (0.86, 0), (0.98, 0.03), (1, 0.08), (1, 0.58), (0.9, 0.66), (0.5, 0.76), (0.36, 0.84),
         (0.36, 0.95), (0, 0.95)]
    body = lathe([0, 0, 0], 0.36, 0, 2.86, p, 0)
    label = lathe([0, 0, 0], 0.366, 0.55, 0.75, [(1, 0), (1, 1)], 1)
    cap = lathe([0, 0, 0], 0.15, 2.7, 0.22, cylinder_profile(0.2), 2)
    return [body, label, cap], ["glass_green", "label_cream", "cap_red"]


def tin_tower():
    parts, mats = tin()
    out = []
    for k in range(3):
        out += moved(parts, (0, k * 0.93, 0))
    return out, mats


def cereal_box_wide():
    body = rbox([-0.86, 0, -0.3], [0.86, 1.86, 0.3], 0.04, 0)
    band = rbox([-0.865, 1.44, -0.305], [0.865, 1.72, 0.305], 0.03, 1)
    bowl = lathe([0, 0, -0.31], 0.5, 0.35, 0.5, [(0.45, 0), (0.5, 0.05), (0.85, 0.45), (1, 1), (0, 1)], 2,
                 rz=0.02)
    flakes = [ball([x, 0.86 + dy, -0.32], 0.09, 3) for x, dy in ((-0.25, 0.0), (0.0, 0.05), (0.24, 0.0),
                                                                 (-0.12, 0.12), (0.13, 0.13))]
    return [body, band, bowl] + flakes, ["box_yellow", "label_red", "bowl_white", "cereal_gold"]


def carton_pair():
    parts, mats = milk_carton()
    return moved(parts, (-0.48, 0, 0)) + moved(parts, (0.48, 0, 0)), mats


def cupcake_tray():
    board = rbox([-1.45, 0, -0.95], [1.45, 0.08, 0.95], 0.04, 4)
    parts = [board]
    cup, mats = cupcake()
    for i in range(3):
        for j in range(2):
            parts += moved([dict(q, min=r3([v * 0.92 for v in q["min"]]), max=r3([v * 0.92 for v in q["max"]]))
                            if q["shape"] != "Tube" else dict(q, path=[[a * 0.92, b * 0.92, c * 0.92, r * 0.92]
                                                                          for a, b, c, r in q["path"]])
                            for q in cup], ((i - 1) * 0.95, 0.08, (j - 0.5) * 0.95))
    return parts, mats + ["wood_light"]


def donut_box():
    base = rbox([-1.45, 0, -0.95], [1.45, 0.14, 0.95], 0.05, 0)
    parts = [base]
    for i in range(3):
        for j in range(2):
            c = [(i - 1) * 0.94, 0.26, (j - 0.5) * 0.92]
            parts.append(torus(c, 0.42, 0.42, 0.15, 1, ry=0.13))
            parts.append(torus([c[0], 0.33, c[2]], 0.4, 0.4, 0.12, 2 + (i + j) % 2, ry=0.07))
    return parts, ["carton_white", "bread_crust", "icing_pink", "frosting_cream"]


GROCERY_MAKERS = {
    "apple": (apple, (1, 1, 1)),
    "orange": (orange, (1, 1, 1)),
    "tin": (tin, (1, 1, 1)),
    "cupcake": (cupcake, (1, 1, 1)),
    "banana": (banana, (2, 1, 1)),
    "bottle": (bottle_on_side, (2, 1, 1)),
    "bread_roll": (baguette_short, (2, 1, 1)),
    "milk_carton": (milk_carton, (1, 2, 1)),
    "juice_bottle": (juice_bottle, (1, 2, 1)),
    "cereal_box": (cereal_box, (1, 2, 1)),
    "egg_tray": (egg_tray, (2, 1, 2)),
    "cake": (cake_round, (2, 1, 2)),
    "pie": (pie, (2, 1, 2)),
    "watermelon": (watermelon, (2, 2, 2)),
    "tiered_cake": (tiered_cake, (2, 2, 2)),
    "rolling_pin": (rolling_pin, (3, 1, 1)),
    "baguette": (baguette, (3, 1, 1)),
    "jam_jars": (lambda: jars(3), (3, 1, 1)),
    "long_baguette": (baguette_long, (4, 1, 1)),
    "jam_jars_4": (lambda: jars(4), (4, 1, 1)),
    "bottle_deep": (bottle_deep, (1, 1, 2)),
    "bread_roll_deep": (bread_roll_deep, (1, 1, 2)),
    "tall_bottle": (tall_bottle, (1, 3, 1)),
    "tin_tower": (tin_tower, (1, 3, 1)),
    "cereal_box_wide": (cereal_box_wide, (2, 2, 1)),
    "carton_pair": (carton_pair, (2, 2, 1)),
    "cupcake_tray": (cupcake_tray, (3, 1, 2)),
    "donut_box": (donut_box, (3, 1, 2)),
}

# The groceries that fit each item size (width, height, depth in cells), in
# the order levels pick them.
GROCERIES = {}
for _name, (_maker, _size) in GROCERY_MAKERS.items():
    GROCERIES.setdefault(_size, []).append(_name)

# --- toys (unit box, front towards -z) ------------------------------------


def toy_duck():
    body = ell([0.04, 0.27, 0], [0.4, 0.26, 0.3])
    tail = ell([0.31, 0.42, 0], [0.1, 0.13, 0.16], 0, rot=[0, 0, -35])
    head = ball([-0.17, 0.66, 0], 0.21)
    beak = ell([-0.4, 0.62, 0], [0.1, 0.045, 0.1], 1)
    wing = ell([0.08, 0.34, -0.27], [0.2, 0.12, 0.04], 0, rot=[0, 0, 15])
    eye_l = ball([-0.3, 0.73, -0.12], 0.04, 2)
    eye_r = ball([-0.3, 0.73, 0.12], 0.04, 2)
    return [body, tail, head, beak, wing, eye_l, eye_r], ["duck_yellow", "beak_orange", "eye_black"]


def toy_car():
    body = rbox([-0.48, 0.12, -0.3], [0.48, 0.42, 0.3], 0.1, 0)
    cabin = rbox([-0.24, 0.38, -0.26], [0.26, 0.68, 0.26], 0.08, 0)
    windows = [rbox([-0.2, 0.46, -0.27], [0.22, 0.63, -0.25], 0.03, 1),
               rbox([-0.2, 0.46, 0.25], [0.22, 0.63, 0.27], 0.03, 1),
               rbox([-0.26, 0.46, -0.2], [-0.24, 0.63, 0.2], 0.01, 1, rot=[0, 0, -8])]
    wheels = []
    for x in (-0.28, 0.28):
        for z in (-0.28, 0.28):
            wheels.append(lathe_z([x, 0.15, z], 0.15, 0.12, wheel_profile(), 2))
            wheels.append(lathe_z([x, 0.15, z + (-0.065 if z < 0 else 0.065)], 0.07, 0.02, cylinder_profile(0.3),
                                  3))
    lights = [ball([-0.45, 0.3, z], 0.045, 4) for z in (-0.18, 0.18)]
    return [body, cabin] + windows + wheels + lights, \
        ["car_red", "window_blue", "tyre_black", "hub_grey", "light_yellow"]


def toy_robot():
    legs = [rbox([x - 0.09, 0, -0.1], [x + 0.09, 0.26, 0.1], 0.05, 1) for x in (-0.13, 0.13)]
    body = rbox([-0.27, 0.24, -0.2], [0.27, 0.62, 0.2], 0.08, 0)
    panel = rbox([-0.15, 0.34, -0.215], [0.15, 0.52, -0.19], 0.03, 1)
    buttons = [ball([-0.07, 0.43, -0.22], 0.035, 3), ball([0.06, 0.43, -0.22], 0.035, 4)]
    arms = [tube([[s * 0.29, 0.56, 0, 0.06], [s * 0.36, 0.44, -0.02, 0.055], [s * 0.38, 0.32, -0.05, 0.05]], 1)
            for s in (-1, 1)]
    hands = [ball([s * 0.38, 0.29, -0.06], 0.07, 0) for s in (-1, 1)]
    neck = lathe([0, 0, 0], 0.07, 0.6, 0.06, [(1, 0), (1, 1)], 1)
    head = rbox([-0.21, 0.64, -0.17], [0.21, 0.9, 0.17], 0.08, 0)
    eyes = [ball([x, 0.78, -0.17], 0.05, 2) for x in (-0.09, 0.09)]
    pupils = [ball([x, 0.78, -0.205], 0.022, 5) for x in (-0.09, 0.09)]
    antenna = tube([[0, 0.9, 0, 0.015], [0, 0.97, 0, 0.015]], 1)
    tip = ball([0, 0.97, 0], 0.035, 3)
    return legs + [body, panel] + buttons + arms + hands + [neck, head] + eyes + pupils + [antenna, tip], \
        ["robot_blue", "robot_grey", "eye_white", "button_red", "button_green", "eye_black"]


def toy_house():
    walls = rbox([-0.36, 0, -0.32], [0.36, 0.52, 0.32], 0.04, 0)
    roof_l = rbox_c([-0.2, 0.66, 0], [0.52, 0.07, 0.74], 0.03, 1, rot=[0, 0, 38])
    roof_r = rbox_c([0.2, 0.66, 0], [0.52, 0.07, 0.74], 0.03, 1, rot=[0, 0, -38])
    gable_f = lathe([0, 0, -0.31], 0.36, 0.5, 0.3, [(1, 0), (0, 1)], 0, rz=0.005)
    gable_b = lathe([0, 0, 0.31], 0.36, 0.5, 0.3, [(1, 0), (0, 1)], 0, rz=0.005)
    door = rbox([-0.08, 0, -0.335], [0.08, 0.28, -0.31], 0.03, 2)
    knob = ball([0.04, 0.14, -0.34], 0.015, 4)
    windows = [rbox([x - 0.07, 0.26, -0.335], [x + 0.07, 0.4, -0.31], 0.02, 3) for x in (-0.23, 0.23)]
    chimney = rbox([0.14, 0.66, 0.05], [0.24, 0.88, 0.15], 0.02, 2)
    return [walls, roof_l, roof_r, gable_f, gable_b, door, knob, chimney] + windows, \
        ["house_cream", "roof_red", "door_brown", "window_blue", "lid_gold"]


def toy_bear():
    body = ell([0, 0.3, 0], [0.27, 0.3, 0.23])
    belly = ell([0, 0.28, -0.15], [0.16, 0.18, 0.1], 1)
    head = ball([0, 0.7, 0], 0.22)
    ears = [ball([s * 0.16, 0.88, 0.02], 0.085, 0) for s in (-1, 1)]
    inner = [ell([s * 0.16, 0.88, -0.05], [0.05, 0.05, 0.03], 1) for s in (-1, 1)]
    muzzle = ell([0, 0.64, -0.18], [0.1, 0.075, 0.07], 1)
    nose = ell([0, 0.68, -0.25], [0.04, 0.03, 0.025], 2)
    eyes = [ball([s * 0.08, 0.76, -0.19], 0.03, 2) for s in (-1, 1)]
    arms = [ell([s * 0.26, 0.36, -0.06], [0.08, 0.15, 0.08], 0, rot=[0, 0, s * -25]) for s in (-1, 1)]
    legs = [ell([s * 0.15, 0.09, -0.14], [0.1, 0.09, 0.14], 0) for s in (-1, 1)]
    paws = [ell([s * 0.15, 0.09, -0.28], [0.06, 0.06, 0.02], 1) for s in (-1, 1)]
    return [body, belly, head, muzzle, nose] + ears + inner + eyes + arms + legs + paws, \
        ["bear_brown", "bear_light", "eye_black"]


def toy_rocket():
    body = lathe([0, 0, 0], 0.22, 0.12, 0.6,
                 [(0.7, 0), (0.9, 0.15), (1, 0.4), (1, 0.75), (0.95, 1)], 0)
    nose = lathe([0, 0, 0], 0.21, 0.72, 0.26, [(1, 0), (0.85, 0.35), (0.5, 0.75), (0, 1)], 1)
    nozzle = lathe([0, 0, 0], 0.14, 0.04, 0.1, [(1, 0), (0.75, 1)], 2)
    fins = []
    for k in range(3):
        a = math.radians(90 + k * 120)
        c = [0.24 * math.cos(a), 0.22, 0.24 * math.sin(a)]
        fins.append(rbox_c(c, [0.04, 0.3, 0.2], 0.02, 1, rot=[0, -math.degrees(a) + 90, 0]))
    window = torus([0, 0.52, -0.205], 0.09, 0.09, 0.025, 2, rot=[90, 0, 0])
    glass = ell([0, 0.52, -0.205], [0.07, 0.07, 0.02], 3)
    flame = lathe([0, 0, 0], 0.1, 0.0, 0.08, [(0, 0), (1, 1)], 4)
    return [body, nose, nozzle, window, glass, flame] + fins, \
        ["rocket_white", "rocket_red", "hub_grey", "window_blue", "flame_yellow"]


def toy_sailboat():
    hull = lathe([0, 0, 0], 0.45, 0.0, 0.26, [(0.55, 0), (0.85, 0.35), (1, 1)], 0, rz=0.2)
    deck = rbox([-0.4, 0.22, -0.15], [0.4, 0.27, 0.15], 0.03, 3)
    mast = tube([[0.02, 0.25, 0, 0.022], [0.02, 0.98, 0, 0.018]], 2)
    sail = lathe([0.02 + 0.17, 0, 0], 0.17, 0.32, 0.62, [(1, 0), (0, 1)], 1, rz=0.008, rot=[0, 0, 0])
    jib = lathe([-0.14, 0, 0], 0.12, 0.32, 0.5, [(1, 0), (0, 1)], 1, rz=0.008)
    flag = rbox([0.03, 0.9, -0.005], [0.15, 0.96, 0.005], 0.004, 4)
    return [hull, deck, mast, sail, jib, flag], ["hull_blue", "sail_white", "mast_wood", "wood_light",
                                                 "rocket_red"]


def toy_penguin():
    body = ell([0, 0.4, 0], [0.27, 0.4, 0.25])
    belly = ell([0, 0.36, -0.1], [0.2, 0.32, 0.16], 1)
    head = ball([0, 0.78, -0.01], 0.19)
    face = ell([0, 0.76, -0.1], [0.14, 0.12, 0.1], 1)
    eyes = [ball([s * 0.06, 0.8, -0.19], 0.028, 2) for s in (-1, 1)]
    beak = ell([0, 0.72, -0.22], [0.06, 0.03, 0.06], 3)
    wings = [ell([s * 0.27, 0.42, 0], [0.05, 0.22, 0.12], 0, rot=[0, 0, s * 12]) for s in (-1, 1)]
    feet = [ell([s * 0.1, 0.025, -0.16], [0.08, 0.025, 0.08], 3) for s in (-1, 1)]
    return [body, belly, head, face, beak] + eyes + wings + feet, \
        ["penguin_navy", "eye_white", "eye_black", "beak_orange"]


def toy_train():
    base = rbox([-0.46, 0.1, -0.24], [0.46, 0.2, 0.24], 0.03, 2)
    boiler = lathe_x([-0.1, 0.36, 0], 0.17, 0.56, cylinder_profile(0.08), 0, flip=True)
    cab = rbox([0.14, 0.18, -0.22], [0.44, 0.74, 0.22], 0.05, 1)
    roof = rbox([0.1, 0.72, -0.25], [0.48, 0.78, 0.25], 0.03, 2)
    window = rbox([0.2, 0.44, -0.225], [0.38, 0.62, -0.215], 0.02, 3)
    chimney = lathe([-0.28, 0, 0], 0.06, 0.5, 0.28, [(0.8, 0), (0.8, 0.6), (1, 0.85), (1, 1), (0, 1)], 2)
    wheels = []
    for x, r in ((-0.3, 0.1), (-0.05, 0.1), (0.3, 0.14)):
        for z in (-0.2, 0.2):
            wheels.append(lathe_z([x, r, z], r, 0.06, wheel_profile(), 4))
    buffer = ball([-0.44, 0.16, 0], 0.045, 2)
    return [base, boiler, cab, roof, window, chimney, buffer] + wheels, \
        ["train_green", "train_red", "tyre_black", "window_blue", "hub_grey"]


# Toy number (the toy shop's index) -> (name, maker).
TOYS = [
    ("duck", toy_duck),
    ("car", toy_car),
    ("robot", toy_robot),
    ("house", toy_house),
    ("bear", toy_bear),
    ("rocket", toy_rocket),
    ("sailboat", toy_sailboat),
    ("penguin", toy_penguin),
    ("train", toy_train),
]



def box_of(parts):
    """The box the parts fill: its lowest and highest corners."""
    lo, hi = [1e9] * 3, [-1e9] * 3
    for p in parts:
        a, b = part_bounds(p)
        lo = [min(lo[i], a[i]) for i in range(3)]
        hi = [max(hi[i], b[i]) for i in range(3)]
    return lo, hi


# Thick enough to stand clear of a basket's floor board (up to 0.09 in the
# tallest baskets) and of a tray's.
TOY_BASE_HEIGHT = 0.14


def toy_fit(number, size):
    """The uniform scale at which toy `number` fills as much of an item of
    `size` (cells) as it can above the item's base plate, a side of it
    touching the item's, and where it then stands so that it is centred on the
    item's cells, on the plate."""
    lo, hi = box_of(facing(TOYS[number][1]()[0]))
    room = [size[0], size[1] - TOY_BASE_HEIGHT, size[2]]
    k = min(room[i] / max(hi[i] - lo[i], 1e-3) for i in range(3)) * 0.98
    return round(k, 3), [round(-(lo[0] + hi[0]) * 0.5 * k, 3), round(TOY_BASE_HEIGHT - lo[1] * k, 3),
                         round(-(lo[2] + hi[2]) * 0.5 * k, 3)]


# --- shelf units (10 x 9 x 4, bottom board's top at y = 0) ----------------
# Open at the top and the front, so the baskets show from above: a bottom
# board, two sides and a back, and what makes each unit its own (its sides'
# shape, a crest over the back, a plinth or feet). Built with the back at +z
# and turned with the rest (see FRONT). Slots: 0 body, 1 back panel, 2 trim,
# 3 metal or accent.

W, H, D, T = 5.0, 9.0, 2.0, 0.25  # half width, height, half depth, board thickness


def unit_box(r=0.12, back_pattern=None, side=T):
    """What every unit shares: bottom board, two sides and a back panel."""
    return [
        rbox([-W, -T, -D], [W, 0, D], r, 0),
        rbox([-W, -T, -D], [-W + side, H, D], r, 0),
        rbox([W - side, -T, -D], [W, H, D], r, 0),
        rbox([-W + side - 0.01, -0.01, D - 0.12], [W - side + 0.01, H, D], 0.03, 1, pattern=back_pattern),
    ]


def feet(slot, x_in=0.6, z_in=0.5, height=1.0):
    """Four round feet under the bottom board."""
    return [lathe([x, 0, z], 0.28, -T - height, height + 0.02, [(0.6, 0), (0.8, 0.15), (1, 1)], slot)
            for x in (-W + x_in, W - x_in) for z in (-D + z_in, D - z_in)]


def shelf_classic():
    parts = unit_box(0.1, "Planks")
    parts += feet(2)
    # A rounded crest along the back's top and caps on the sides.
    parts.append(rbox([-W, H - 0.05, D - 0.4], [W, H + 0.45, D + 0.05], 0.2, 0))
    parts += [rbox([x - 0.2, H - 0.1, -D - 0.05], [x + 0.2, H + 0.2, D], 0.12, 0) for x in (-W + 0.12, W - 0.12)]
    return parts, ["unit_white", "unit_mint_back", "unit_honey_dark"]


def shelf_retro_fridge():
    parts = [
        rbox([-W, -0.7, -D], [W, 0, D], 0.3, 0),
        rbox([-W, -0.7, -D], [-W + 0.6, H + 0.6, D], 0.55, 0),
        rbox([W - 0.6, -0.7, -D], [W, H + 0.6, D], 0.55, 0),
        rbox([-W + 0.5, -0.05, D - 0.15], [W - 0.5, H + 0.6, D], 0.1, 1, pattern="Tiles"),
        # The back rises into a rounded hood with a chrome badge.
        rbox([-W, H - 0.3, D - 0.7], [W, H + 1.3, D + 0.05], 0.7, 0),
        rbox_c([0, H + 0.6, D - 0.72], [2.4, 0.35, 0.12], 0.12, 3),
        # Chrome trim along the front and a handle on the right side.
        rbox([-W + 0.4, -0.2, -D - 0.1], [W - 0.4, 0.05, -D + 0.1], 0.08, 3),
        tube([[W, 1.5, -D + 0.4, 0.14], [W + 0.35, 2.0, -D + 0.4, 0.14], [W + 0.35, H - 1.5, -D + 0.4, 0.14],
              [W, H - 1.0, -D + 0.4, 0.14]], 3),
    ]
    parts += [lathe([x, 0, z], 0.3, -1.3, 0.65, [(0.7, 0), (1, 0.8), (0.9, 1)], 3)
              for x in (-W + 0.7, W - 0.7) for z in (-D + 0.5, D - 0.5)]
    return parts, ["unit_sky", "unit_sky_back", "unit_white", "unit_chrome"]


def shelf_pantry():
    parts = unit_box(0.06, "Planks", side=0.35)
    parts += [
        # Crown moulding over the back and caps on the sides.
        rbox([-W - 0.3, H, D - 0.6], [W + 0.3, H + 0.45, D + 0.15], 0.1, 2),
        rbox([-W - 0.5, H + 0.4, D - 0.8], [W + 0.5, H + 0.8, D + 0.2], 0.12, 0),
        rbox([-W - 0.15, H - 0.1, -D - 0.15], [-W + 0.5, H + 0.3, D], 0.1, 2),
        rbox([W - 0.5, H - 0.1, -D - 0.15], [W + 0.15, H + 0.3, D], 0.1, 2),
        # A plinth with two drawers.
        rbox([-W - 0.3, -1.3, -D - 0.25], [W + 0.3, -T, D], 0.1, 2),
        rbox([-W + 0.5, -1.1, -D - 0.32], [-0.2, -0.45, -D - 0.2], 0.08, 0),
        rbox([0.2, -1.1, -D - 0.32], [W - 0.5, -0.45, -D - 0.2], 0.08, 0),
        ball([-W / 2, -0.78, -D - 0.34], 0.14, 3),
        ball([W / 2, -0.78, -D - 0.34], 0.14, 3),
    ]
    return parts, ["unit_honey", "unit_white", "unit_honey_dark", "unit_knob_gold"]


def shelf_market_stall():
    parts = [
        rbox([-W, -T, -D], [W, 0, D], 0.1, 0),
        rbox([-W + 0.15, 0, D - 0.1], [W - 0.15, H, D], 0.02, 1, pattern="Planks"),
        rbox([-W - 0.5, -1.7, -D - 0.3], [W + 0.5, -T, D], 0.15, 0),
    ]
    # Posts at the corners: tall at the back, short at the front.
    parts += [rbox([x - 0.22, -1.6, D - 0.44], [x + 0.22, H + 2.2, D], 0.12, 0) for x in (-W + 0.22, W - 0.22)]
    parts += [rbox([x - 0.22, -1.6, -D], [x + 0.22, H * 0.4, -D + 0.44], 0.12, 0) for x in (-W + 0.22, W - 0.22)]
    # Slatted sides.
    for x in (-W + 0.22, W - 0.22):
        for k in range(3):
            y = 0.8 + k * 1.1
            parts.append(rbox([x - 0.1, y, -D + 0.3], [x + 0.1, y + 0.6, D - 0.3], 0.08, 2 if k % 2 == 0 else 0))
    # The striped awning over the back, tipped away from the baskets.
    n = 8
    for i in range(n):
        x0 = -W - 0.4 + i * (2 * W + 0.8) / n
        x1 = x0 + (2 * W + 0.8) / n
        slot = 2 if i % 2 == 0 else 3
        parts.append(rbox([x0, H + 1.7, D - 1.3], [x1, H + 2.1, D + 0.6], 0.15, slot, rot=[14, 0, 0]))
        parts.append(lathe([(x0 + x1) / 2, 0, D - 1.25], (x1 - x0) / 2, H + 1.2, 0.5,
                           [(0, 0), (0.5, 0.1), (0.9, 0.5), (1, 1)], slot, rz=0.12))
    return parts, ["unit_honey", "unit_white", "unit_stall_red", "unit_stall_white"]


def shelf_wire_rack():
    rod = 0.11
    parts = [rbox([-W + 0.1, -T, D - 0.06], [W - 0.1, H, D], 0.02, 1)]
    for x in (-W + 0.15, W - 0.15):
        for z in (-D + 0.15, D - 0.15):
            parts.append(tube([[x, -1.3, z, rod * 1.2], [x, H + 0.3, z, rod * 1.2]], 0))
            parts.append(ball([x, H + 0.3, z], rod * 1.6, 3))
            parts.append(lathe([x, 0, z], 0.22, -1.5, 0.25, [(0, 0), (0.8, 0), (1, 0.3), (0.3, 1)], 3))
    for y in (-T * 0.5, H - T * 0.5, H * 0.35, H * 0.7):
        rail = rod if y in (-T * 0.5, H - T * 0.5) else rod * 0.7
        for x in (-W + 0.15, W - 0.15):
            parts.append(tube([[x, y, -D + 0.15, rail], [x, y, D - 0.15, rail]], 0))
        parts.append(tube([[-W + 0.15, y, D - 0.15, rail], [W - 0.15, y, D - 0.15, rail]], 0))
    parts.append(tube([[-W + 0.15, -T * 0.5, -D + 0.15, rod], [W - 0.15, -T * 0.5, -D + 0.15, rod]], 0))
    # The wire floor: bars from front to back.
    for k in range(13):
        x = -W + 0.5 + k * (2 * W - 1.0) / 12
        parts.append(tube([[x, -T * 0.5, -D + 0.15, rod * 0.6], [x, -T * 0.5, D - 0.15, rod * 0.6]], 0))
    return parts, ["unit_wire", "unit_wire_back", "unit_white", "unit_chrome"]


def shelf_arched_fridge():
    parts = [
        rbox([-W, -0.5, -D], [W, 0, D], 0.2, 0),
        rbox([-W + 0.45, -0.05, D - 0.14], [W - 0.45, H, D], 0.04, 1, pattern="Stripes"),
        rbox([-W + 0.2, -1.2, -D + 0.2], [W - 0.2, -0.4, D - 0.2], 0.2, 2),
    ]
    # Sides with arched tops, and the back crowned by an arch.
    for x in (-W + 0.25, W - 0.25):
        parts.append(rbox([x - 0.25, -0.5, -D], [x + 0.25, H - 0.8, D], 0.22, 0))
        parts.append(lathe_x([x, H - 0.8, 0], D, 0.5, cylinder_profile(0.1), 0))
    # An arch, twice as wide as it is high, crowning the back.
    # (Its box is given before the turn that stands it up: the lathe's axis
    # becomes z, its depth the height.)
    parts.append(lathe([0, 0, D - 0.35], W, H - 0.9, 0.6, cylinder_profile(0.1), 0, rot=[90, 0, 0], rz=1.8))
    parts.append(rbox_c([0, H + 0.3, D - 0.65], [2.0, 0.3, 0.12], 0.12, 2))
    parts.append(tube([[W, H * 0.3, -D + 0.4, 0.12], [W + 0.3, H * 0.34, -D + 0.4, 0.12],
                       [W + 0.3, H * 0.66, -D + 0.4, 0.12], [W, H * 0.7, -D + 0.4, 0.12]], 3))
    return parts, ["unit_pink", "unit_pink_back", "unit_white", "unit_chrome"]


def shelf_dresser():
    parts = unit_box(0.1, "Tiles", side=0.3)
    parts += [
        rbox([-W - 0.1, -2.3, -D - 0.1], [W + 0.1, -T, D], 0.15, 0),
        rbox([-W + 0.3, -2.05, -D - 0.2], [-0.1, -0.5, -D + 0.1], 0.12, 2),
        rbox([0.1, -2.05, -D - 0.2], [W - 0.3, -0.5, -D + 0.1], 0.12, 2),
        ball([-W / 2, -1.28, -D - 0.25], 0.16, 3),
        ball([W / 2, -1.28, -D - 0.25], 0.16, 3),
        # A scalloped crest over the back.
        rbox([-W - 0.25, H - 0.1, D - 0.5], [W + 0.25, H + 0.3, D + 0.05], 0.12, 2),
    ]
    parts += [ell([x, H + 0.3, D - 0.2], [0.8, 0.5, 0.15], 0) for x in (-3.2, 0.0, 3.2)]
    parts += [ball([x, -2.45, z], 0.22, 3) for x in (-W + 0.5, W - 0.5) for z in (-D + 0.4, D - 0.4)]
    return parts, ["unit_sage", "unit_sage_back", "unit_white", "unit_knob_gold"]


def shelf_cottage():
    parts = unit_box(0.1, "Stripes")
    # The back is a house front: a gable with a blue roof and a round window.
    span = W + 0.6
    slope = 28
    length = span / math.cos(math.radians(slope))
    rise = span * math.tan(math.radians(slope))
    parts.append(lathe([0, 0, D - 0.06], W, H, rise, [(1, 0), (0, 1)], 1, rz=0.06))
    for side in (-1, 1):
        parts.append(rbox_c([side * span / 2, H + rise / 2 + 0.15, D - 0.3], [length, 0.35, 0.7], 0.12, 2,
                            rot=[0, 0, -side * slope]))
    parts.append(torus([0, H + rise * 0.4, D - 0.16], 0.5, 0.5, 0.1, 3, rot=[90, 0, 0]))
    parts.append(ell([0, H + rise * 0.4, D - 0.14], [0.42, 0.42, 0.03], 0))
    parts += [rbox([x - 0.4, -1.0, -D + 0.2], [x + 0.4, -T, D - 0.2], 0.15, 3) for x in (-W + 0.6, W - 0.6)]
    return parts, ["unit_butter", "unit_butter_back", "unit_roof_blue", "unit_white"]


def shelf_modern():
    parts = [
        rbox([-W, -T, -D], [W, 0, D], 0.12, 0),
        rbox([-W - 0.2, -1.6, -D], [-W + 0.35, H + 0.6, D], 0.55, 0),
        rbox([W - 0.35, -1.6, -D], [W + 0.2, H + 0.6, D], 0.55, 0),
        rbox([-W + 0.3, -0.05, D - 0.1], [W - 0.3, H, D], 0.02, 1, pattern="Tiles"),
        rbox([-W + 0.1, -0.08, -D - 0.06], [W - 0.1, 0.02, -D + 0.06], 0.04, 3),
        rbox([-W + 0.1, H - 0.1, D - 0.2], [W - 0.1, H + 0.05, D + 0.02], 0.04, 3),
    ]
    parts += [ball([x, H + 0.55, 0], 0.3, 3) for x in (-W, W)]
    return parts, ["unit_lilac", "unit_lilac_back", "unit_white", "unit_knob_gold"]


# Model number (the fridge shop's index) -> (name, maker). Number 0 is the
# default unit, the one every level shows today.
SHELF_UNITS = [
    ("classic", shelf_classic),
    ("retro_fridge", shelf_retro_fridge),
    ("pantry", shelf_pantry),
    ("market_stall", shelf_market_stall),
    ("wire_rack", shelf_wire_rack),
    ("arched_fridge", shelf_arched_fridge),
    ("dresser", shelf_dresser),
    ("cottage", shelf_cottage),
    ("modern", shelf_modern),
]

# --- chains and padlock ---------------------------------------------------

CHAIN_LENGTHS = [2, 3, 4, 5, 6, 7, 8]
CHAIN_PITCH = 0.24


def chain(length):
    """Links along x, centred on the origin, alternately facing the viewer and lying flat."""
    n = max(2, int(round(length / CHAIN_PITCH)))
    parts = []
    for i in range(n):
        x = (i - (n - 1) / 2) * CHAIN_PITCH
        rot = [90, 0, 0] if i % 2 == 0 else None
        parts.append(torus([x, 0, 0], 0.165, 0.1, 0.036, 0, rot=rot))
    return parts


def padlock_body():
    body = rbox([-0.3, -0.25, -0.11], [0.3, 0.25, 0.11], 0.1, 0)
    hole = ball([0, 0.03, -0.11], 0.06, 1)
    slit = rbox([-0.025, -0.12, -0.12], [0.025, 0.03, -0.1], 0.02, 1)
    return [body, hole, slit]


def padlock_shackle():
    arc = torus([0, 0.25, 0], 0.22, 0.22, 0.055, 0, arc=180, rot=[-90, 0, 0])
    legs = [tube([[x, 0.1, 0, 0.055], [x, 0.25, 0, 0.055]], 0) for x in (-0.165, 0.165)]
    return [arc] + legs


# --- writing --------------------------------------------------------------


def turned(parts):
    """The parts turned half round about the y axis: a model built facing -z then faces +z."""
    out = []
    for p in parts:
        q = dict(p)
        if p["shape"] == "Tube":
            q["path"] = [[-x, y, -z, r] for x, y, z, r in p["path"]]
        else:
            lo, hi = p["min"], p["max"]
            q["min"] = r3([-hi[0], lo[1], -hi[2]])
            q["max"] = r3([-lo[0], hi[1], -lo[2]])
            # A part ring or a turned part is not symmetric about its own y axis.
            if p.get("rotation") or p.get("arc") is not None:
                rx, ry, rz = p.get("rotation", [0, 0, 0])
                q["rotation"] = r3([rx, (ry + 180) % 360, rz])
        out.append(q)
    return out


def facing(parts):
    return turned(parts) if FRONT > 0 else parts


def part_bounds(p):
    """The box a part occupies, turned by its rotation (as the engine computes it)."""
    if p["shape"] == "Tube":
        lo = [min(q[i] - q[3] for q in p["path"]) for i in range(3)]
        hi = [max(q[i] + q[3] for q in p["path"]) for i in range(3)]
    else:
        lo, hi = list(p["min"]), list(p["max"])
    rot = p.get("rotation")
    if not rot:
        return lo, hi
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    h = [(hi[i] - lo[i]) / 2 for i in range(3)]
    m = euler_matrix(rot)
    out_lo, out_hi = [1e9] * 3, [-1e9] * 3
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                v = [sx * h[0], sy * h[1], sz * h[2]]
                w = [sum(m[r][k] * v[k] for k in range(3)) + c[r] for r in range(3)]
                out_lo = [min(out_lo[i], w[i]) for i in range(3)]
                out_hi = [max(out_hi[i], w[i]) for i in range(3)]
    return out_lo, out_hi


def euler_matrix(deg):
    """About z, then x, then y: M = Ry * Rx * Rz."""
    x, y, z = (math.radians(a) for a in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(ry, mul(rx, rz))


def check_fits(name, parts, size, margin=0.01):
    sx, sy, sz = size
    lo_box = [-sx / 2 - margin, -margin, -sz / 2 - margin]
    hi_box = [sx / 2 + margin, sy + margin, sz / 2 + margin]
    for i, p in enumerate(parts):
        lo, hi = part_bounds(p)
        for k in range(3):
            if lo[k] < lo_box[k] or hi[k] > hi_box[k]:
                raise SystemExit(f"{name}: part {i} ({p['shape']}) leaves its {size} cell box on axis {k}: "
                                 f"{[round(v, 3) for v in lo]} .. {[round(v, 3) for v in hi]}")


def template(name, mesh, materials):
    return {"template": {"name": name, "components": [
        {"type": "MeshRenderer", "mesh": f"meshes/{mesh}", "materials": [f"materials/{m}" for m in materials]}]}}


def dumps(data):
    """One part per line: readable diffs without a line per number."""
    lines = ["{"]
    for kind_i, (kind, entries) in enumerate(data.items()):
        lines.append(f'  "{kind}": {{')
        items = list(entries.items())
        for i, (key, value) in enumerate(items):
            comma = "," if i + 1 < len(items) else ""
            if isinstance(value, dict) and "parts" in value:
                lines.append(f'    "{key}": {{ "shape": "Composite", "parts": [')
                for j, p in enumerate(value["parts"]):
                    lines.append("      " + json.dumps(p) + ("," if j + 1 < len(value["parts"]) else ""))
                lines.append("    ] }" + comma)
            else:
                lines.append(f'    "{key}": ' + json.dumps(value) + comma)
        lines.append("  }" + ("," if kind_i + 1 < len(data) else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main():
    meshes = {}
    used = set()
    templates = {}

    for name, (maker, size) in GROCERY_MAKERS.items():
        parts, mats = maker()
        parts = facing(parts)
        check_fits(name, parts, size)
        meshes[f"grocery_{name}"] = composite(parts)
        templates[f"grocery_{name}"] = template("".join(w.title() for w in name.split("_")), f"grocery_{name}", mats)
        used.update(mats)
    for number, (name, maker) in enumerate(TOYS):
        parts, mats = maker()
        parts = facing(parts)
        check_fits(f"toy {name}", parts, (1, 1, 1))
        meshes[f"toy_{name}"] = composite(parts)
        templates[f"toy_{number}"] = template("Toy" + name.title(), f"toy_{name}", mats)
        used.update(mats)
    for number, (name, maker) in enumerate(SHELF_UNITS):
        parts, mats = facing(maker()[0]), maker()[1]
        meshes[f"shelf_unit_{name}"] = composite(parts)
        templates[f"shelf_unit_{number}"] = template("ShelfUnit" + "".join(w.title() for w in name.split("_")),
                                                     f"shelf_unit_{name}", mats)
        used.update(mats)
    for length in CHAIN_LENGTHS:
        meshes[f"chain_{length}"] = composite(chain(length))
    # A toy stands on its item's footprint: a thin plate one cell square, that
    # the levels stretch to the item's cells (TOY_BASE_HEIGHT high).
    meshes["toy_base"] = composite([rbox([-0.5, 0, -0.5], [0.5, TOY_BASE_HEIGHT, 0.5], 0.04)])
    used.add("toy_base")
    meshes["padlock"] = composite(facing(padlock_body()))
    meshes["padlock_shackle"] = composite(facing(padlock_shackle()))
    used.update(["chain_steel", "padlock_gold", "keyhole_dark"])

    missing = used - MATERIALS.keys()
    if missing:
        raise SystemExit(f"materials used but not in the palette: {sorted(missing)}")
    assets = os.path.join(CONTENT, "assets")
    write(os.path.join(assets, "models.json"), dumps({"meshes": meshes}))
    write(os.path.join(assets, "model_materials.json"),
          dumps({"materials": {k: v for k, v in MATERIALS.items() if k in used}}))
    folder = os.path.join(CONTENT, "templates")
    os.makedirs(folder, exist_ok=True)
    for name, t in templates.items():
        write(os.path.join(folder, f"{name}.json"), json.dumps(t, indent=1) + "\n")
    print(f"wrote {len(meshes)} meshes, {len(used)} materials and {len(templates)} templates")


if __name__ == "__main__":
    main()
