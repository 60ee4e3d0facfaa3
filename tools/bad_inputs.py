#!/usr/bin/env python3
"""Runs the game program on one bad input per class and reader, and prints a
table: the exit status, the error lines on stderr, the wall time and the peak
memory of each run.

  python3 tools/bad_inputs.py [build/debug/app/tidyshelf] [WORD]

Refused content, fonts, replays, level files and command lines must end with
one error line and status 1; odd stored values must be played past (status
0, a line each). Use the sanitizer build (the default path) so that a crash
or undefined behaviour shows as a failed run; the release build gives the
time and memory figures. WORD runs only the cases whose reader or class
contains it. Cases are made in a fresh temporary folder.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/debug/app/tidyshelf")
ONLY = sys.argv[2] if len(sys.argv) > 2 else ""
REPLAY = os.path.join(ROOT, "tests/game/e2e/replays/first_level.json")
WORK = tempfile.mkdtemp(prefix="tidyshelf-bad-")


def content_copy(name):
    path = os.path.join(WORK, name)
    shutil.copytree(os.path.join(ROOT, "content"), path)
    return path


def edit_first(file, type_name, change):
    with open(file) as f:
        doc = json.load(f)

    def walk(j):
        if isinstance(j, dict):
            if j.get("type") == type_name:
                change(j)
                return True
            return any(walk(v) for v in j.values())
        if isinstance(j, list):
            return any(walk(v) for v in j)
        return False

    assert walk(doc), (file, type_name)
    with open(file, "w") as f:
        json.dump(doc, f)


def write(path, text):
    with open(path, "w" if isinstance(text, str) else "wb") as f:
        f.write(text)


def sparse(path, size, head="{"):
    write(path, head)
    os.truncate(path, size)


def fifo(path):
    if os.path.exists(path):
        os.remove(path)
    os.mkfifo(path)


def level_edit(name, type_name, change):
    def make():
        c = content_copy(name)
        edit_first(os.path.join(c, "levels/level_03.json"), type_name, change)
        return ["--content", c, "--replay", REPLAY]
    return make


def level_text(name, text):
    def make():
        c = content_copy(name)
        write(os.path.join(c, "levels/level_03.json"), text)
        return ["--content", c, "--replay", REPLAY]
    return make


def content_file(name, relative, maker, mode="--replay"):
    def make():
        c = content_copy(name)
        maker(os.path.join(c, relative))
        if mode == "--screenshot":
            return ["--content", c, "--screenshot", os.path.join(WORK, name + ".png"), "--frames", "90"]
        return ["--content", c, "--replay", REPLAY]
    return make


def multiplying(name):
    def make():
        c = content_copy(name)
        os.makedirs(os.path.join(c, "templates"), exist_ok=True)
        write(os.path.join(c, "templates/a.json"), json.dumps(
            {"template": {"name": "A", "children": [{"name": "X"}] * 10}}))
        for low, high in (("a", "b"), ("b", "c"), ("c", "d")):
            write(os.path.join(c, "templates/%s.json" % high), json.dumps(
                {"template": {"name": high, "children": [{"instance": "templates/" + low}] * 10}}))
        with open(os.path.join(c, "levels/level_03.json")) as f:
            doc = json.load(f)
        doc["template"]["children"].append({"instance": "templates/d"})
        write(os.path.join(c, "levels/level_03.json"), json.dumps(doc))
        return ["--content", c, "--replay", REPLAY]
    return make


def assets_entry(name, section, entry):
    def make():
        c = content_copy(name)
        write(os.path.join(c, "assets/zz_bad.json"), json.dumps({section: {"bad": entry}}))
        return ["--content", c, "--replay", REPLAY]
    return make


def font(name, data):
    def make():
        c = content_copy(name)
        write(os.path.join(c, "bad.ttf"), data)
        write(os.path.join(c, "assets/fonts.json"), json.dumps({"fonts": {"main": {"file": "bad.ttf"}}}))
        return ["--content", c, "--replay", REPLAY]
    return make


def replay_file(name, maker):
    def make():
        path = os.path.join(WORK, name + ".json")
        maker(path)
        return ["--replay", path]
    return make


def replay_doc(actions, **top):
    doc = {"level": "levels/level_01", "actions": actions}
    doc.update(top)
    return lambda p: write(p, json.dumps(doc))


def stored(name, key, maker):
    """The game's own start on the data folder (a replay would play on a copy
    of its plain files), rendered until the game scene has loaded (60 frames)."""
    def make():
        data = os.path.join(WORK, name)
        os.makedirs(data)
        maker(os.path.join(data, key))
        return ["--data-dir", data, "--screenshot", os.path.join(WORK, name + ".png"), "--frames", "62"]
    return make


def level_design(name, baskets, trays):
    """A level file from a design, as tools/make_levels.py writes the shipped ones."""
    def make():
        sys.path.insert(0, os.path.join(ROOT, "tools"))
        import make_levels
        path = os.path.join(WORK, name + ".json")
        write(path, json.dumps(make_levels.level("special", name, baskets, trays)))
        return ["--solve-levels", path]
    return make


def level_file(name, maker, tool="--check-levels"):
    def make():
        path = os.path.join(WORK, name + ".json")
        maker(path)
        return [tool, path]
    return make


def assets_text(name, text, mode="--replay"):
    def make():
        c = content_copy(name)
        write(os.path.join(c, "assets/zz_bad.json"), text)
        if mode == "--screenshot":
            return ["--content", c, "--screenshot", os.path.join(WORK, name + ".png"), "--frames", "2"]
        return ["--content", c, "--replay", REPLAY]
    return make


def image_asset(name, maker, mode="--screenshot"):
    def make():
        c = content_copy(name)
        maker(os.path.join(c, "picture.png"))
        write(os.path.join(c, "assets/zz_bad.json"), json.dumps(
            {"sprites": {"bad": {"nativeSize": [64, 64], "file": "picture.png"}}}))
        return ["--content", c, "--screenshot", os.path.join(WORK, name + ".png"), "--frames", "2"]
    return make


def png_header(width, height, pad=0):
    import struct
    import zlib
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + ihdr +
            struct.pack(">I", zlib.crc32(b"IHDR" + ihdr)) + b"\0" * pad)


def composite(shape, count):
    return json.dumps({"meshes": {"bad": {"shape": "Composite", "parts": [{"shape": shape}] * count}}},
                      separators=(",", ":"))


def content_edit(name, relative, change):
    def make():
        c = content_copy(name)
        path = os.path.join(c, relative)
        with open(path) as f:
            doc = json.load(f)
        change(doc)
        write(path, json.dumps(doc))
        return ["--content", c, "--replay", REPLAY]
    return make


def queue(name, next_id):
    doc = {"nextId": next_id, "channels": [], "pending": [], "displayed": []}
    return stored(name, "notifications.json", lambda p: write(p, json.dumps(doc)))


def killed_replays(name, kills=20):
    """Replays killed while they play, then one more start: it must leave no
    scratch folder of the killed ones behind (the error column counts them)."""
    def make():
        tmp = os.path.join(WORK, name)
        os.makedirs(tmp)
        env = dict(os.environ, TMPDIR=tmp, ASAN_OPTIONS="detect_leaks=0")
        # A replay long enough to be killed while it plays.
        long_replay = os.path.join(WORK, name + "-long.json")
        replay_doc([{"wait": 30000}])(long_replay)
        for i in range(kills):
            p = subprocess.Popen([BINARY, "--replay", long_replay], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=env)
            # Some die before their folder is made, some while they play.
            time.sleep(0.01 * (1 << (i % 5)))
            p.kill()
            p.wait()
        print("scratch: %d killed replays left %d folders before the next start" % (kills, len(os.listdir(tmp))),
              file=sys.stderr)
        left = os.path.join(WORK, name + "-left.sh")
        # The next start, then how many scratch folders remain: one line each.
        write(left, "%s --replay %s >/dev/null 2>&1; status=$?; ls %s | sed 's/^/left behind: /' >&2; exit $status\n"
              % (BINARY, REPLAY, tmp))
        return ["__shell__", left, tmp]
    return make


with open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb") as f:
    DEJAVU = f.read()

CASES = [
    # reader, class, how the case is made
    ("content", "number too big for a double", level_text("c1", '{"template": {"name": "L", "position": [1e400, 0, 0]}}')),
    ("content", "arrays 100000 deep", level_text("c2", '{"template": {"name": "L", "position": ' + "[" * 100000 + "]" * 100000 + "}}")),
    ("content", "children 5000 deep", level_text("c3", '{"template": ' + '{"name": "N", "children": [' * 5000 + "{}" + "]}" * 5000 + "}")),
    ("content", "basket width 0", level_edit("c4", "Basket", lambda b: b.update(width=0))),
    ("content", "basket depth -3", level_edit("c5", "Basket", lambda b: b.update(depth=-3))),
    ("content", "basket width 4294967297", level_edit("c6", "Basket", lambda b: b.update(width=4294967297))),
    ("content", "basket height -1", level_edit("c7", "Basket", lambda b: b.update(height=-1))),
    ("content", "item size 2147483647", level_edit("c8", "PlaceableObject", lambda b: b.update(size=[1, 2147483647, 1]))),
    ("content", "float 1e39", level_edit("c9", "BoxCollider", lambda b: b.update(size=[1e39, 1, 1]))),
    ("content", "layer 4294967304", level_text("c10", '{"template": {"name": "L", "layer": 4294967304}}')),
    ("content", "templates instancing each other 10x per level", multiplying("c11")),
    ("content", "clip length 1e9", assets_entry("c12", "audio", {"length": 1e9, "synth": "sine"})),
    ("content", "sprite at an absolute path", assets_entry("c13", "sprites", {"nativeSize": [8, 8], "file": "/etc/passwd"})),
    ("content", "sound outside the folder (..)", assets_entry("c14", "audio", {"length": 1, "file": "../../x.ogg"})),
    ("content", "font of garbage", font("c15", bytes((i * 37 + 11) % 256 for i in range(4096)))),
    ("content", "font cut in half", font("c16", DEJAVU[: len(DEJAVU) // 2])),
    ("content", "game scene is a pipe", content_file("c17", "scenes/game.json", fifo)),
    ("content", "game scene is a folder", content_file("c18", "scenes/game.json", lambda p: (os.remove(p), os.mkdir(p)))),
    ("content", "game scene of 1 GB", content_file("c19", "scenes/game.json", lambda p: sparse(p, 1 << 30))),
    ("content", "layers.json missing", content_file("c20", "layers.json", os.remove)),
    ("content", "refused level, screenshot mode", content_file("c21", "levels/level_03.json",
        lambda p: edit_first(p, "Basket", lambda b: b.update(width=0)), "--screenshot")),
    ("replay", "dt 1e400", replay_file("r1", lambda p: write(p, '{"level": "levels/level_01", "dt": 1e400, "actions": []}'))),
    ("replay", "arrays 100000 deep", replay_file("r2", lambda p: write(p, '{"level": "l", "actions": ' + "[" * 100000 + "]" * 100000 + "}"))),
    ("replay", "three maximal waits", replay_file("r3", replay_doc([{"wait": 36000}] * 3))),
    ("replay", "drag of 10001 points", replay_file("r4", replay_doc([{"drag": [[1, 1]] * 10001}]))),
    ("replay", "drag of 50 points x 36000 frames", replay_file("r5", replay_doc([{"drag": [[1, 1]] * 50, "framesPerCell": 36000}]))),
    ("replay", "basket 4294967297", replay_file("r6", replay_doc([{"touch": {"basket": 4294967297}}]))),
    ("replay", "a pipe", replay_file("r7", fifo)),
    ("replay", "1 GB file", replay_file("r8", lambda p: sparse(p, 1 << 30))),
    ("save store", "remove tokens 1e400", stored("s1", "keyRemove", lambda p: write(p, "1e400"))),
    ("save store", "remove tokens of 1 GB", stored("s2", "keyRemove", lambda p: sparse(p, 1 << 30, "5"))),
    ("save store", "remove tokens a pipe", stored("s3", "keyRemove", fifo)),
    ("save store", "remove tokens a link to /dev/zero", stored("s4", "keyRemove", lambda p: os.symlink("/dev/zero", p))),
    ("save store", "level counter 2147483647", stored("s7", "Level", lambda p: write(p, "2147483647"))),
    ("save store", "remove tokens -2147483648", stored("s5", "keyRemove", lambda p: write(p, "-2147483648"))),
    ("save store", "an interrupted write's temporary file", stored("s6", ".money.Ab3xY9", lambda p: write(p, "12"))),
    ("preferences", "a folder", stored("p1", "prefs.json", os.mkdir)),
    ("preferences", "a pipe", stored("p2", "prefs.json", fifo)),
    ("preferences", "a link to /dev/zero", stored("p3", "prefs.json", lambda p: os.symlink("/dev/zero", p))),
    ("preferences", "1 GB file", stored("p4", "prefs.json", lambda p: sparse(p, 1 << 30))),
    ("preferences", "5000 deep", stored("p5", "prefs.json", lambda p: write(p, "[" * 5000 + "]" * 5000))),
    ("solver", "16x16x16 basket, 1000 one-item trays", level_design("sv1", [(16, 16, 16, False)], [[(1, 1, 1)]] * 1000)),
    ("solver", "4 baskets, 300 one-item trays", level_design("sv2", [(16, 16, 16, False)] * 4, [[(1, 1, 1)]] * 300)),
    ("level tools", "a link to /dev/zero", level_file("lt1", lambda p: os.symlink("/dev/zero", p))),
    ("level tools", "a pipe", level_file("lt2", fifo, "--solve-levels")),
    ("level tools", "1 GB sparse file", level_file("lt3", lambda p: sparse(p, 1 << 30))),
    ("meshes", "2000 spheres in one composite", assets_text("m1", composite("Sphere", 2000))),
    ("meshes", "240000 boxes in 4 MB", assets_text("m2", composite("Box", 240000))),
    ("meshes", "tube coordinate 1e39", assets_text("m3", '{"meshes": {"bad": {"shape": "Tube", '
                                                         '"path": [[1e39, 0, 0, 1], [0, 0, 0, 1]]}}}')),
    ("sprites", "PNG of 16384x16384 pixels", image_asset("i1", lambda p: write(p, png_header(16384, 16384, 1 << 20)))),
    ("sprites", "a pipe as the picture", image_asset("i2", fifo)),
    ("sprites", "a missing picture", image_asset("i3", lambda p: None)),
    ("sprites", "a picture of garbage", image_asset("i4", lambda p: write(p, bytes(range(256)) * 16))),
    ("sounds", "300 s chord of 1000 notes", assets_text("a1", json.dumps(
        {"audio": {"bad": {"length": 300, "synth": {"wave": "sine", "notes": [220 + i for i in range(1000)]}}}}),
        "--screenshot")),
    ("sounds", "unknown wave", assets_text("a2", '{"audio": {"bad": {"length": 1, "synth": {"wave": "saw"}}}}')),
    ("sounds", "frequency not a number", assets_text("a3", '{"audio": {"bad": {"length": 1, '
                                                           '"synth": {"frequency": "high"}}}}')),
    ("notification queue", "nextId 2147483647", queue("n1", 2147483647)),
    ("reminders", "explicitID 18446744073709551615", content_edit(
        "n2", "notifications/reminders.json", lambda d: d["dataList"][0].update(explicitID=18446744073709551615))),
    ("reminders", "explicitID 2147483648", content_edit(
        "n3", "notifications/reminders.json", lambda d: d["dataList"][0].update(explicitID=2147483648))),
    ("scratch", "20 killed replays, then one more", killed_replays("k1")),
    ("replay", "200000 validate entries", replay_file("r9", replay_doc([{"validate": True}] * 200000))),
    ("command line", "--size 0x0", lambda: ["--size", "0x0", "--screenshot", os.path.join(WORK, "cl1.png")]),
    ("command line", "a repeated option", lambda: ["--size", "540x960", "--size", "540x960", "--screenshot",
                                                   os.path.join(WORK, "cl2.png")]),
    ("command line", "--frames 2000000000", lambda: ["--frames", "2000000000", "--screenshot",
                                                     os.path.join(WORK, "cl3.png")]),
    ("screenshot", "2400 frames (status 0; peak memory)", lambda: [
        "--data-dir", os.path.join(WORK, "sh1"), "--screenshot", os.path.join(WORK, "sh1.png"), "--frames", "2400"]),
]


def run(args):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="dummy")
    command = [BINARY] + args
    if args[0] == "__shell__":
        command = ["sh", args[1]]
        env["TMPDIR"] = args[2]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        p = subprocess.Popen(command, stdout=out, stderr=err, env=env)
        # wait4 gives this child's own peak memory.
        _, status, usage = os.wait4(p.pid, 0)
        seconds = time.monotonic() - start
        err.seek(0)
        text = err.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    errors = [l for l in text.splitlines() if not l.startswith("[info]")]
    return code, errors, seconds, usage.ru_maxrss / 1024


def main():
    print("| reader | class | exit | error lines | s | peak MB | first error line |")
    print("|---|---|---|---|---|---|---|")
    for reader, name, make in CASES:
        if ONLY and ONLY not in reader and ONLY not in name:
            continue
        args = make()
        code, errors, seconds, peak = run(args)
        first = errors[0] if errors else ""
        first = first.replace(WORK + "/", "").replace(ROOT + "/", "")
        if len(first) > 110:
            first = first[:107] + "..."
        print("| %s | %s | %d | %d | %.2f | %.0f | %s |" % (reader, name, code, len(errors), seconds, peak,
                                                           first.replace("|", "\\|")))
    shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
