#!/usr/bin/env python3
"""Writes the game's art (SVG) under assets/art/ and the skin tables assets/art/skins.json.

Run from anywhere: scripts/art/make_art.py. The output is committed; rerun after changing a
drawing and review the diff and the pictures.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cups  # noqa: E402
import plugs  # noqa: E402
import backgrounds  # noqa: E402
import icons  # noqa: E402
import particles  # noqa: E402
import ui  # noqa: E402
import effects  # noqa: E402
import marks  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "art")
# The folders this script owns (assets/art/ui/ belongs to the engine's own demo pictures).
FOLDERS = ["cups", "plugs", "backgrounds", "icons", "buttons", "panels", "particles", "board", "board/marks"]


# The single named pictures of the sprite pool, in the pool's order.
SPRITES = {
    "SoundOn": "icons/sound_on.svg", "SoundOff": "icons/sound_off.svg",
    "AlarmOn": "icons/alarm_on.svg", "AlarmOff": "icons/alarm_off.svg",
    "HapticOn": "icons/haptic_on.svg", "HapticOff": "icons/haptic_off.svg",
    "BGParticleOn": "icons/bg_particle_on.svg", "BGParticleOff": "icons/bg_particle_off.svg",
    "HintOn": "icons/hint_on.svg", "HintOff": "icons/hint_off.svg",
    "ColourMarksOn": "icons/colour_marks_on.svg", "ColourMarksOff": "icons/colour_marks_off.svg",
    "ReducedMotionOn": "icons/reduced_motion_on.svg", "ReducedMotionOff": "icons/reduced_motion_off.svg",
    "ButtonOn": "buttons/ButtonOn.svg", "ButtonOff": "buttons/ButtonOff.svg",
    "ButtonActive": "buttons/ButtonActive.svg",
    "ShopUsing": "panels/ShopUsing.svg", "ShopHave": "panels/ShopHave.svg",
    "ShopBuy": "panels/ShopBuy.svg",
    "AreaRed": "panels/AreaRed.svg", "AreaGreen": "panels/AreaGreen.svg",
    "AreaSky": "panels/AreaSky.svg", "AreaBlue": "panels/AreaBlue.svg",
    "AreaYellow": "panels/AreaYellow.svg", "AreaGray": "panels/AreaGray.svg",
    "AreaPurple": "panels/AreaPurple.svg", "AreaOrange": "panels/AreaOrange.svg",
    "TrophyGold": "icons/trophy_gold.svg", "TrophySilver": "icons/trophy_silver.svg",
    "TrophyBronze": "icons/trophy_bronze.svg",
    "ItemCoin": "icons/coin.svg", "ItemUndo": "icons/undo.svg", "ItemHint": "icons/hint.svg",
    "ItemCupAdd": "icons/add_cup.svg",
}


def check(tables, slices):
    """Every file the tables name exists and every effect they name is described."""
    missing = []
    for kind in ("cups", "plugs", "backgrounds"):
        for row in tables[kind]:
            for key, val in row.items():
                if isinstance(val, str) and val.endswith(".svg"):
                    if not os.path.exists(os.path.join(OUT, val)):
                        missing.append(val)
            if row["particle"] not in tables["effects"]:
                missing.append(row["particle"])
    for name, fx in tables["effects"].items():
        for sprite in fx["sprites"]:
            if not os.path.exists(os.path.join(OUT, sprite)):
                missing.append(f"{name}: {sprite}")
    for rel in list(slices) + list(tables["sprites"].values()):
        if not os.path.exists(os.path.join(OUT, rel)):
            missing.append(rel)
    if missing:
        sys.exit("make_art: missing " + ", ".join(missing))


# What the game's SVG renderer ignores; a file using any of it would look different in the game.
UNSUPPORTED = re.compile(r"<(filter|mask|clipPath|pattern|use|text|image|style|symbol|marker)\b"
                         r"|\bclass=|\bfilter=|\bmask=|\bclip-path=|objectBoundingBox")


def lint():
    bad = []
    for folder, _, files in (w for sub in FOLDERS for w in os.walk(os.path.join(OUT, sub))):
        for name in files:
            if name.endswith(".svg"):
                p = os.path.join(folder, name)
                with open(p, encoding="utf-8") as f:
                    if UNSUPPORTED.search(f.read()):
                        bad.append(os.path.relpath(p, OUT))
    if bad:
        sys.exit("make_art: unsupported SVG features in " + ", ".join(sorted(bad)))


def write_json(rel, data):
    text = json.dumps(data, indent=1)
    # short lists (numbers, file names) read better on one line
    text = re.sub(r"\[\s+([^\[\]{}]*?)\s+\]",
                  lambda m: "[" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "]", text)
    with open(os.path.join(OUT, rel), "w", encoding="utf-8") as f:
        f.write(text + "\n")


def clear():
    """Generated folders hold only this script's output, so stale drawings are removed first."""
    for sub in FOLDERS:
        folder = os.path.join(OUT, sub)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.endswith(".svg"):
                    os.remove(os.path.join(folder, name))


def main():
    clear()
    tables = {"cupTemplate": cups.TEMPLATE, "cups": cups.build(OUT), "plugs": plugs.build(OUT),
              "backgrounds": backgrounds.build(OUT), "sprites": SPRITES,
              "effects": effects.EFFECTS}
    icons.build(OUT)
    particles.build(OUT)
    marks.build(OUT)
    slices = ui.build(OUT)
    check(tables, slices)
    lint()
    write_json("skins.json", tables)
    write_json("slices.json", {k: slices[k] for k in sorted(slices)})


if __name__ == "__main__":
    main()
