#!/usr/bin/python3
"""Draws the pictures of the level designer's guide (docs/levels.md):

  docs/levels/contact_sheet.png  every designed level as the player first sees
                                 it (the lobby over the level), rendered by the
                                 game offscreen, in first-met order;
  docs/levels/pack_sheet.png     the first 24 levels of the generated pack;
  docs/levels/difficulty.png     the difficulty measures in the order of play;
  docs/levels/players.png        which players finish, the packings and the
                                 fatal first moves, in the order of play;
  docs/levels/pack.png           the same over the pack's 200 levels;
  docs/levels/measures.json      the measures themselves, from the solver,
  docs/levels/measures.md        and as a table; pack_measures.json and
  docs/levels/pack_measures.md   the same for the pack; play_order.md the
                                 levels a fresh player meets, position by
                                 position.

Run `make level-pictures` (it builds the game first), or this script with the
game's path: tools/level_pictures.py build/release/app/tidyshelf
Needs Debian's python3-matplotlib and python3-pil (scripts/deps.sh pictures).
"""
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "docs", "levels")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
KIND_COLOURS = {"normal": "#4c78a8", "bonus": "#f58518", "special": "#54a24b"}


def measure(game, pack=False):
    path = os.path.join(OUT, "pack_measures.json" if pack else "measures.json")
    subprocess.run([game, "--solve-levels", "--measures", path] + (["--pack", "1"] if pack else []), check=True,
                   cwd=ROOT, stdout=subprocess.DEVNULL)
    with open(path) as f:
        return json.load(f)


def kind_at(r):
    return "bonus" if r in (2, 8) else "special" if r in (5, 11) else "normal"


def play_order(positions):
    """The level names a fresh player meets at positions 0.., as the game's
    level manager picks them: the kind by the cycle over the designed lists,
    normal counter i the designed level i, then the pack over and over."""
    with open(os.path.join(ROOT, "content", "scenes", "game.json")) as f:
        scene = json.load(f)
    found = []

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "LevelManager":
                found.append(c)
        for ch in o.get("children", []):
            walk(ch)
    for o in scene["objects"]:
        walk(o)
    lm = found[0]
    lists = {"normal": lm["levels"], "bonus": lm["levelsBonus"], "special": lm["levelSpecials"]}
    pack = lm.get("levelsPack", [])
    n = sum(len(v) for v in lists.values())
    counters = {"normal": 0, "bonus": 0, "special": 0}
    out = []
    for total in range(positions):
        kind = kind_at(total % n)
        c = counters[kind]
        counters[kind] += 1
        if kind == "normal" and pack and c >= len(lists["normal"]):
            name = pack[(c - len(lists["normal"])) % len(pack)]
        else:
            name = lists[kind][c % len(lists[kind])]
        out.append((kind, name.split("/")[-1]))
    return out


def shoot(game, level, png, folder):
    replay = os.path.join(folder, level.replace("/", "_") + ".json")
    with open(replay, "w") as f:
        json.dump({"level": "levels/" + level, "actions": [{"wait": 30}]}, f)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    subprocess.run([game, "--replay", replay, "--screenshot", png], check=True, cwd=ROOT, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def finishes(pair):
    return "".join("+" if f else "-" for f in pair)


def table(measures, name, title):
    lines = ["| # | level | kind | items | moves | capacity | slack | slack % | states | random finish | greedy tokens "
             "| first fit | biggest first | lookahead | first fit, lock open | packings | fatal first moves |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for m in measures:
        tokens = str(m["greedyTokens"]) if m["greedyTokens"] >= 0 else "none"
        number = m["order"] + 1 if m["order"] >= 0 else m["packIndex"] + 1
        packings = f"{m['packings']}{'+' if m['packingsCapped'] else ''}"
        lines.append(f"| {number} | {m['level']} | {m['kind']} | {m['items']} | {m['moves']} | {m['capacity']} "
                     f"| {m['slack']} | {100.0 * m['slack'] / m['capacity']:.1f} | {m['states']} "
                     f"| {100.0 * m['randomFinish']:.0f} % | {tokens} | {finishes(m['firstFit'])} "
                     f"| {finishes(m['biggestFirst'])} | {finishes(m['lookahead'])} "
                     f"| {finishes([m['firstFitUnlocked']]) if m['hasLock'] else ''} | {packings} "
                     f"| {m['fatalFirstMoves']} of {m['firstMoves']} |")
    with open(os.path.join(OUT, name), "w") as f:
        f.write(title + " (written by tools/level_pictures.py). The players' columns: the row's order of trays, "
                "then the tray in view first (+ finishes, - does not); packings with + are at least that many "
                "(the count stopped at its cap or budget).\n\n")
        f.write("\n".join(lines) + "\n")


def play_table(order, by_name):
    lines = ["| position | kind | level | first fit | lookahead | packings |", "|---|---|---|---|---|---|"]
    for i, (kind, level) in enumerate(order):
        m = by_name[level]
        packings = f"{m['packings']}{'+' if m['packingsCapped'] else ''}"
        lines.append(f"| {i + 1} | {kind} | {level} | {finishes(m['firstFit'])} | {finishes(m['lookahead'])} "
                     f"| {packings} |")
    with open(os.path.join(OUT, "play_order.md"), "w") as f:
        f.write("The levels a fresh player meets, position by position, and how the players fare "
                "(written by tools/level_pictures.py).\n\n")
        f.write("\n".join(lines) + "\n")


def contact_sheet(game, measures, name="contact_sheet.png", folder_of_levels=""):
    columns, thumb, label = 8, (180, 320), 26
    rows = (len(measures) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * thumb[0], rows * (thumb[1] + label)), "white")
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 15)
    with tempfile.TemporaryDirectory() as folder:
        for i, m in enumerate(measures):
            png = os.path.join(folder, m["level"] + ".png")  # noqa: E501
            shoot(game, folder_of_levels + m["level"], png, folder)
            x, y = (i % columns) * thumb[0], (i // columns) * (thumb[1] + label)
            sheet.paste(Image.open(png).convert("RGB").resize(thumb, Image.LANCZOS), (x, y))
            number = m["order"] + 1 if m["order"] >= 0 else m["packIndex"] + 1
            draw.text((x + 6, y + thumb[1] + 4), f"{number}. {m['level']}", fill=KIND_COLOURS[m["kind"]],
                      font=font)
    sheet.save(os.path.join(OUT, name), optimize=True)


def chart(order, by_name):
    """The first chart, over the order of play: a level met again shows again."""
    measures = [by_name[level] for _, level in order]
    kinds = [kind for kind, _ in order]
    xs_all = list(range(1, len(order) + 1))
    slack = [100.0 * m["slack"] / m["capacity"] for m in measures]
    random_finish = [100.0 * m["randomFinish"] for m in measures]
    tokens = [m["greedyTokens"] for m in measures]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(14, 6.5), sharex=True,
                                      gridspec_kw={"height_ratios": [2.2, 1]})
    top.plot(xs_all, slack, "-", color="#888888", linewidth=1, zorder=1)
    top.plot(xs_all, random_finish, "-", color="#bbbbbb", linewidth=1, zorder=1)
    for kind, colour in KIND_COLOURS.items():
        xs = [x for x, k in zip(xs_all, kinds) if k == kind]
        top.scatter(xs, [s for s, k in zip(slack, kinds) if k == kind], marker="o", color=colour,
                    label=f"slack, {kind}", zorder=2)
        top.scatter(xs, [r for r, k in zip(random_finish, kinds) if k == kind], marker="^",
                    color=colour, label=f"random finish, {kind}", zorder=2)
    top.set_ylabel("% of the unlocked volume (o)\n% of random plays that finish (^)")
    top.set_ylim(-3, 103)
    top.grid(alpha=0.3)
    top.legend(ncol=3, fontsize=8, loc="upper right")
    top.set_title("Difficulty in the order of play (a fresh start; from position 35 the generated pack)")
    bottom.bar(xs_all, [t if t >= 0 else 0 for t in tokens], color=[KIND_COLOURS[k] for k in kinds])
    for x, t in zip(xs_all, tokens):
        if t < 0:
            bottom.text(x, 0.2, "x", ha="center", color="red")
    bottom.set_ylabel("remove tokens a\nfirst-fit player needs")
    bottom.set_xlabel("position in the order of play")
    bottom.set_xticks(xs_all[::2])
    bottom.set_xticklabels([str(x) for x in xs_all[::2]], fontsize=6)
    bottom.grid(alpha=0.3, axis="y")
    fig.tight_layout()
    fig.savefig(os.path.join(OUT, "difficulty.png"), dpi=100)
    plt.close(fig)


PLAYERS = [("firstFit", "first fit"), ("biggestFirst", "biggest first"), ("lookahead", "lookahead")]


def players_chart(xs, measures, colours, title, xlabel, out):
    """Which players finish (one row per player and tray order), the
    packings on a log scale, the share of fatal first moves."""
    fig, (top, middle, bottom) = plt.subplots(3, 1, figsize=(14, 7.5), sharex=True,
                                              gridspec_kw={"height_ratios": [1.6, 1.2, 0.8]})
    rows = []
    for key, label in PLAYERS:
        for o, order in enumerate(("row", "in view")):
            rows.append((f"{label}, {order}", [m[key][o] for m in measures]))
    for y, (label, finished) in enumerate(rows):
        top.scatter([x for x, f in zip(xs, finished) if f], [y] * sum(finished), marker="s", s=14,
                    color="#54a24b")
        top.scatter([x for x, f in zip(xs, finished) if not f], [y] * (len(finished) - sum(finished)),
                    marker="x", s=14, color="#e45756")
    top.set_yticks(range(len(rows)))
    top.set_yticklabels([label for label, _ in rows], fontsize=8)
    top.set_ylim(-0.6, len(rows) - 0.4)
    top.invert_yaxis()
    top.set_title(title + " (square: finishes, cross: does not)")
    packings = [max(m["packings"], 1) for m in measures]
    middle.bar(xs, packings, color=colours)
    for x, m in zip(xs, measures):
        if m["packingsCapped"]:
            middle.plot([x], [max(m["packings"], 1) * 1.4], marker="^", color="#555555", markersize=3)
    middle.set_yscale("log")
    middle.set_ylabel("distinct packings\n(^: at least)")
    middle.grid(alpha=0.3, axis="y")
    fatal = [100.0 * m["fatalFirstMoves"] / m["firstMoves"] if m["firstMoves"] else 0 for m in measures]
    bottom.bar(xs, fatal, color=colours)
    bottom.set_ylabel("% of first\nmoves fatal")
    bottom.set_xlabel(xlabel)
    bottom.grid(alpha=0.3, axis="y")
    fig.tight_layout()
    fig.savefig(os.path.join(OUT, out), dpi=100)
    plt.close(fig)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "tidyshelf")
    os.makedirs(OUT, exist_ok=True)
    measures = measure(game)
    pack = measure(game, pack=True)
    table(measures, "measures.md", "Measures of the designed levels, in the order a fresh start first meets them")
    table(pack, "pack_measures.md", "Measures of the generated pack, by pack index")
    by_name = {m["level"]: m for m in measures + pack}
    # Through the fifth bonus and special levels (positions 83 and 86).
    order = play_order(86)
    play_table(order, by_name)
    chart(order, by_name)
    players_chart(list(range(1, len(order) + 1)), [by_name[level] for _, level in order],
                  [KIND_COLOURS[kind] for kind, _ in order],
                  "Players in the order of play (from position 35 the generated pack)", "position in the order of play",
                  "players.png")
    band_colours = {"gentle": "#72b7b2", "tricky": "#4c78a8", "tight": "#b279a2"}
    sys.path.insert(0, os.path.dirname(__file__))
    from level_generator import band
    players_chart([m["packIndex"] + 1 for m in pack], pack, [band_colours[band(m["packIndex"] + 1)] for m in pack],
                  "The generated pack (bars: gentle teal, tricky blue, tight purple)", "pack index", "pack.png")
    contact_sheet(game, measures)
    contact_sheet(game, pack[:24], "pack_sheet.png", "pack/")
    print(f"wrote {os.path.relpath(OUT, ROOT)}/: contact_sheet.png, pack_sheet.png, difficulty.png, players.png, "
          "pack.png, measures and play order")


if __name__ == "__main__":
    main()
