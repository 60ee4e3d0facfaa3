#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small valid inputs (and a few of each class of bad input the
readers refuse) for libFuzzer to start from; `make fuzz` adds what it finds
to build/fuzz/corpus, never here. Inputs that once crashed a target are
committed beside the seeds by hand (name them crash-<what>). Run from the
repository root: python3 fuzz/make_seeds.py
"""
import json
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(folder, name), mode) as f:
        f.write(data)


def files(**sections):
    """Content input of several files: "=== NAME" lines, names with '/' as '__'."""
    out = ""
    for name, body in sections.items():
        text = body if isinstance(body, str) else json.dumps(body)
        out += "=== " + name.replace("__", "/") + "\n" + text + "\n"
    return out


def content_seeds():
    levels = os.path.join(ROOT, "content", "levels")
    for name in sorted(os.listdir(levels)):
        with open(os.path.join(levels, name)) as f:
            write("content", "level-" + name, f.read())
    box = {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]}
    write("content", "instances", files(
        templates__a={"template": {"name": "A", "layer": "Basket", "children": [{"name": "X", "components": [box]}]}},
        templates__b={"template": {"name": "B", "children": [
            {"instance": "templates/a"}, {"instance": "templates/a", "name": "A2", "position": [1, 0, 0]}]}},
        levels__fuzz={"template": {"name": "L", "children": [{"instance": "templates/b"},
                                                             {"instance": "templates/b", "active": False}]}}))
    write("content", "scene-ui", files(
        scenes__fuzz={"objects": [
            {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
            {"name": "Canvas", "layer": "UI", "components": [
                {"type": "RectTransform", "sizeDelta": [540, 960]},
                {"type": "Canvas", "referenceResolution": [540, 960], "sortingOrder": 1}],
             "children": [
                {"name": "Image", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.1]},
                    {"type": "Image", "sprite": "sprites/extra", "imageType": "Filled", "fillAmount": 0.5,
                     "fillOrigin": 1}]},
                {"name": "Button", "components": [
                    {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "Canvas/Button", "component": "Button",
                                                    "method": "Press"}]}]},
                {"name": "Label", "components": [
                    {"type": "RectTransform"}, {"type": "Text", "text": "Level 1", "font": "fonts/extra"}]}]}]},
        scenes__build=["scenes/fuzz"],
        assets__extra={
            "materials": {"extra": {"color": "#FF8000", "texture": "images/x.png"}},
            "meshes": {"extra": {"shape": "Composite", "parts": [{"shape": "Box"}, {"shape": "Sphere",
                                                                                 "materialSlot": 1}]}},
            "sprites": {"extra": {"nativeSize": [64, 32], "border": [4, 4, 4, 4], "file": "sprites/x.png"}},
            "fonts": {"extra": {"system": "DejaVu Sans"}},
            "audio": {"extra": {"length": 0.5, "synth": {"wave": "sine", "notes": [440, 660], "tempo": 120}}},
            "animations": {"extra": {"length": 1, "tracks": [{"path": "", "property": "LocalScale", "keys": [
                {"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}]}},
            "animators": {"extra": {"bindings": {"Open": {"whenTrue": "animations/extra"}}}}}))
    write("content", "layers", files(layers={"layers": {"Default": 0, "UI": 5, "Basket": 8, "Tray": 10}},
                                     levels__fuzz={"template": {"name": "L", "layer": "Tray"}}))
    # One of each class of bad input the loader refuses.
    write("content", "bad-number-overflow", '{"template": {"name": "L", "position": [1e400, 0, 0]}}')
    write("content", "bad-float-range", '{"template": {"name": "L", "scale": [1e300, 1, 1]}}')
    write("content", "bad-deep-arrays", '{"template": {"name": "L", "position": ' + "[" * 200 + "]" * 200 + "}}")
    write("content", "bad-deep-children", '{"template": ' + '{"name": "N", "children": [' * 80 + "{}" +
          "]}" * 80 + "}")
    basket = {"type": "Basket", "width": 0, "depth": -3, "height": 4294967297}
    write("content", "bad-basket", json.dumps({"template": {"name": "L", "components": [basket]}}))
    write("content", "bad-layer-wrap", '{"template": {"name": "L", "layer": 4294967304}}')
    write("content", "bad-cycle", files(templates__a={"template": {"name": "A", "children": [
        {"instance": "templates/a"}]}}, levels__fuzz={"template": {"name": "L", "children": [
            {"instance": "templates/a"}]}}))
    tens = lambda t: [{"instance": t} for _ in range(10)]
    write("content", "bad-multiplying-instances", files(
        templates__a={"template": {"name": "A", "children": [{"name": "X"}] * 10}},
        templates__b={"template": {"name": "B", "children": tens("templates/a")}},
        templates__c={"template": {"name": "C", "children": tens("templates/b")}},
        levels__fuzz={"template": {"name": "L", "children": tens("templates/c")}}))
    write("content", "bad-paths", files(assets__extra={
        "sprites": {"abs": {"nativeSize": [1, 1], "file": "/etc/passwd"}},
        "audio": {"up": {"length": 1, "file": "../outside.ogg"}}}))
    write("content", "bad-clip-length", files(assets__extra={"audio": {"long": {"length": 1e9, "synth": "sine"}}}))


def replay_seeds():
    for folder in ("tests/game/e2e/replays", "docs/replays"):
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            with open(os.path.join(ROOT, folder, name)) as f:
                write("replay", "replay-" + name, f.read())
    every = {"level": "levels/level_01", "dt": 0.02, "actions": [
        {"start": True}, {"touch": {"basket": 1}, "hold": 2}, {"wait": 3}, {"touch": {"tray": 1}},
        {"drag": {"basket": 1, "cells": [[0, 0], [1, 0]]}, "framesPerCell": 2, "hold": 1},
        {"drag": [[10, 10], {"basket": 1, "cell": [0, 1]}, {"tray": 2}]}, {"remove": True},
        {"validate": True}, {"touch": [270.5, 300]}]}
    write("replay", "every-action", json.dumps(every))
    write("replay", "bad-dt-overflow", '{"level": "levels/level_01", "dt": 1e400, "actions": []}')
    write("replay", "bad-index-wrap", '{"level": "l", "actions": [{"touch": {"basket": 4294967297}}]}')
    write("replay", "bad-many-waits", json.dumps({"level": "l", "actions": [{"wait": 36000}] * 3}))
    write("replay", "bad-long-drag", json.dumps({"level": "l", "actions": [
        {"drag": [[1, 1]] * 50, "framesPerCell": 36000}]}))
    write("replay", "bad-deep", '{"level": "l", "actions": ' + "[" * 100 + "]" * 100 + "}")


def store_seeds():
    for name, text in [("int", "5"), ("negative", "-40"), ("limit", "2147483647"), ("bool", "true"),
                       ("list", "[0,3,8]"), ("date", '"2026-12-23T16:53:01.1234567+01:00"'),
                       ("date-utc", '"2026-12-23T16:53:01.0000000Z"'), ("not-json", "five"),
                       ("overflow", "1e400"), ("float", "5.0"), ("deep", "[" * 40 + "]" * 40)]:
        write("save_store", name, text)
    for name, text in [("keys", json.dumps({"FIRSTTIME": "12/23/2026 16:53:01", "BONUS_ITEM_WIN": 3,
                                            "ads_interval": 0, "monthNoti": 12, "YeahNoti": 2026})),
                       ("foreign", '{"a": 1.5, "b": [1], "c": "x", "d": 4294967296}'),
                       ("overflow", '{"a": 1e400}'), ("not-object", "[1,2]"), ("broken", '{"a": ')]:
        write("preferences", name, text)


def font_seed():
    """A TrueType font of three glyphs: nothing, a triangle for 'A' and, for
    'B', a composite of the triangle moved right."""
    def glyph_simple():
        flags = bytes([1, 1, 1])
        xs = struct.pack(">hhh", 0, 500, -250)
        ys = struct.pack(">hhh", 0, 0, 700)
        g = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">HH", 2, 0) + flags + xs + ys
        return g + b"\0" * (len(g) % 2)

    def glyph_composite():
        return struct.pack(">hhhhh", -1, 0, 0, 800, 700) + struct.pack(">HHhh", 3, 1, 300, 0)

    glyphs = [b"", glyph_simple(), glyph_composite()]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += g
    loca.append(len(glyf) // 2)
    tables = {
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(
            ">HHHHHHH", 4, 32, 0, 4, 4, 1, 0) + struct.pack(">HH", 66, 0xFFFF) + b"\0\0" +
        struct.pack(">HH", 65, 0xFFFF) + struct.pack(">hh", -64, 1) + struct.pack(">HH", 0, 0),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, 0, 800, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 1000, 0, 0, 800, 1, 0, 0, 0,
                             0, 0, 0, 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 500, 0, 600, 0, 900, 0),
        b"loca": struct.pack(">" + "H" * len(loca), *loca),
        b"maxp": struct.pack(">IH", 0x5000, 3),
    }
    count = len(tables)
    out = struct.pack(">IHHHH", 0x10000, count, 64, 2, count * 16 - 64)
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        out += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = out + body
    write("font", "three-glyphs.ttf", font)
    write("font", "bad-truncated.ttf", font[: len(font) // 2])
    write("font", "bad-garbage.ttf", bytes((i * 37 + 11) % 256 for i in range(600)))


def notification_seeds():
    def note(i, when):
        return {"id": i, "title": "Come back", "body": "Your shelf waits", "group": "reminders",
                "deliveryTime": when, "smallIcon": "icon_small", "largeIcon": "icon_large"}
    queue = {"nextId": 3, "channels": [{"id": "reminders", "name": "Reminders", "description": "Daily"}],
             "pending": [note(1, "2026-07-30T12:00:00.0000000+02:00")],
             "displayed": [dict(note(2, "2026-07-29T21:00:00.0000000+02:00"), badgeNumber=1)]}
    write("notifications", "queue", json.dumps(queue, indent=1))
    write("notifications", "empty", json.dumps({"nextId": 1, "channels": [], "pending": [], "displayed": []}))
    write("notifications", "bad-next-id-max", json.dumps(dict(queue, nextId=2147483647)))
    write("notifications", "bad-next-id-taken", json.dumps(dict(queue, nextId=1)))
    write("notifications", "bad-id-wrap", json.dumps(dict(queue, pending=[note(18446744073709551615, "x")])))
    write("notifications", "bad-badge", json.dumps(dict(queue, displayed=[dict(note(2, "x"), badgeNumber=1.5)])))


def mesh_seeds():
    shipped = {}
    for name in ("meshes.json", "models.json"):
        with open(os.path.join(ROOT, "content", "assets", name)) as f:
            shipped.update(json.load(f).get("meshes", {}))
    # The shipped meshes a few at a time, so that each seed stays small.
    names = sorted(shipped)
    for start in range(0, len(names), 12):
        group = {n: shipped[n] for n in names[start:start + 12]}
        write("meshes", "shipped-%02d" % (start // 12), json.dumps({"meshes": group}))
    every = {
        "box": {"shape": "Box", "min": [0, 0, 0], "max": [1, 1, 1]},
        "wall": {"shape": "Box", "min": [0, 0, 0], "max": [1, 1, 0]},
        "basket": {"shape": "Basket", "min": [-1, 0, -1], "max": [1, 1, 1], "wall": 0.1},
        "tray": {"shape": "Tray", "wall": 0.05},
        "frame": {"shape": "ShelfFrame", "wall": 0.05},
        "ball": {"shape": "Sphere"},
        "can": {"shape": "Cylinder"},
        "round": {"shape": "RoundedBox", "radius": 0.2},
        "ring": {"shape": "Torus", "radius": 0.1, "arc": 270},
        "vase": {"shape": "Lathe", "profile": [[0, 0], [1, 0.2], [1, 0.2], [0.5, 1]], "pattern": "Stripes"},
        "toy": {"shape": "Composite", "parts": [
            {"shape": "Tube", "path": [[0, 0, 0, 0.1], [0, 1, 0, 0.2], [1, 1, 0, 0]], "materialSlot": 1},
            {"shape": "Sphere", "min": [0, 0, 0], "max": [2, 2, 2], "rotation": [10, 20, 30]}]},
    }
    write("meshes", "every-shape", json.dumps({"meshes": every}))
    write("meshes", "bad-many-parts", json.dumps({"meshes": {"m": {"shape": "Composite",
                                                                   "parts": [{"shape": "Box"}] * 257}}}))
    write("meshes", "bad-path-infinity", '{"meshes": {"m": {"shape": "Tube", "path": [[1e39, 0, 0, 1], [0, 0, 0, 1]]}}}')
    write("meshes", "bad-long-path", json.dumps({"meshes": {"m": {"shape": "Tube",
                                                                  "path": [[i, 0, 0, 1] for i in range(300)]}}}))


if __name__ == "__main__":
    content_seeds()
    replay_seeds()
    store_seeds()
    font_seed()
    notification_seeds()
    mesh_seeds()
