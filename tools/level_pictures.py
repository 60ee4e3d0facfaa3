#!/usr/bin/python3
"""Draws the pictures of the level designer's guide (docs/levels.md):

  docs/levels/contact_sheet.png  every shipped level as the player first sees
                                 it (the lobby over the level), rendered by the
                                 game offscreen, in play order;
  docs/levels/difficulty.png     the difficulty measures over the level order;
  docs/levels/measures.json      the measures themselves, from the solver,
  docs/levels/measures.md        and as a table.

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


def measure(game):
    path = os.path.join(OUT, "measures.json")
    subprocess.run([game, "--solve-levels", "--measures", path], check=True, cwd=ROOT)
    with open(path) as f:
        return json.load(f)


def shoot(game, level, png, folder):
    replay = os.path.join(folder, level + ".json")
    with open(replay, "w") as f:
        json.dump({"level": "levels/" + level, "actions": [{"wait": 30}]}, f)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    subprocess.run([game, "--replay", replay, "--screenshot", png], check=True, cwd=ROOT, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def table(measures):
    lines = ["| # | level | kind | items | moves | capacity | slack | slack % | states | random finish | greedy tokens |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for m in measures:
        tokens = str(m["greedyTokens"]) if m["greedyTokens"] >= 0 else "none"
        lines.append(f"| {m['order'] + 1} | {m['level']} | {m['kind']} | {m['items']} | {m['moves']} | {m['capacity']} "
                     f"| {m['slack']} | {100.0 * m['slack'] / m['capacity']:.1f} | {m['states']} "
                     f"| {100.0 * m['randomFinish']:.0f} % | {tokens} |")
    with open(os.path.join(OUT, "measures.md"), "w") as f:
        f.write("Measures of the shipped levels, in play order (written by tools/level_pictures.py).\n\n")
        f.write("\n".join(lines) + "\n")


def contact_sheet(game, measures):
    columns, thumb, label = 8, (180, 320), 26
    rows = (len(measures) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * thumb[0], rows * (thumb[1] + label)), "white")
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 15)
    with tempfile.TemporaryDirectory() as folder:
        for i, m in enumerate(measures):
            png = os.path.join(folder, m["level"] + ".png")
            shoot(game, m["level"], png, folder)
            x, y = (i % columns) * thumb[0], (i // columns) * (thumb[1] + label)
            sheet.paste(Image.open(png).convert("RGB").resize(thumb, Image.LANCZOS), (x, y))
            draw.text((x + 6, y + thumb[1] + 4), f"{m['order'] + 1}. {m['level']}", fill=KIND_COLOURS[m["kind"]],
                      font=font)
    sheet.save(os.path.join(OUT, "contact_sheet.png"), optimize=True)


def chart(measures):
    order = [m["order"] + 1 for m in measures]
    slack = [100.0 * m["slack"] / m["capacity"] for m in measures]
    random_finish = [100.0 * m["randomFinish"] for m in measures]
    tokens = [m["greedyTokens"] for m in measures]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(11, 6.5), sharex=True,
                                      gridspec_kw={"height_ratios": [2.2, 1]})
    top.plot(order, slack, "-", color="#888888", linewidth=1, zorder=1)
    top.plot(order, random_finish, "-", color="#bbbbbb", linewidth=1, zorder=1)
    for kind, colour in KIND_COLOURS.items():
        xs = [o for o, m in zip(order, measures) if m["kind"] == kind]
        top.scatter(xs, [s for s, m in zip(slack, measures) if m["kind"] == kind], marker="o", color=colour,
                    label=f"slack, {kind}", zorder=2)
        top.scatter(xs, [r for r, m in zip(random_finish, measures) if m["kind"] == kind], marker="^",
                    color=colour, label=f"random finish, {kind}", zorder=2)
    top.set_ylabel("% of the unlocked volume (o)\n% of random plays that finish (^)")
    top.set_ylim(-3, 103)
    top.grid(alpha=0.3)
    top.legend(ncol=3, fontsize=8, loc="upper right")
    top.set_title("Difficulty over the level order (a fresh start's order)")
    bottom.bar(order, [t if t >= 0 else 0 for t in tokens],
               color=[KIND_COLOURS[m["kind"]] for m in measures])
    for o, t in zip(order, tokens):
        if t < 0:
            bottom.text(o, 0.2, "x", ha="center", color="red")
    bottom.set_ylabel("remove tokens a\ngreedy player needs")
    bottom.set_xlabel("level, in play order")
    bottom.set_xticks(order)
    bottom.set_xticklabels([str(o) for o in order], fontsize=7)
    bottom.grid(alpha=0.3, axis="y")
    fig.tight_layout()
    fig.savefig(os.path.join(OUT, "difficulty.png"), dpi=100)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "tidyshelf")
    os.makedirs(OUT, exist_ok=True)
    measures = measure(game)
    table(measures)
    chart(measures)
    contact_sheet(game, measures)
    print(f"wrote {os.path.relpath(OUT, ROOT)}/contact_sheet.png, difficulty.png, measures.json and measures.md")


if __name__ == "__main__":
    main()
