#!/usr/bin/python3
"""Draws the game's pictures and sprite sheets.

  kestro_art.py outputs GROUP          print the files GROUP makes, one a line
  kestro_art.py build GROUP OUT_DIR    draw GROUP into OUT_DIR
  kestro_art.py depends GROUP          print the drawing sources GROUP is made from
  kestro_art.py groups                 print every group
  kestro_art.py frames                 print every sheet frame with its size in points

GROUP is "sheet:NAME" for a sprite sheet, "singles" for the separate picture files or "locations" for the
location pictures (written as PNG, converted to JPEG by the build).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import ground  # noqa: E402
import hud  # noqa: E402
import menus  # noqa: E402
import scenery  # noqa: E402
import vehicles  # noqa: E402

SHEETS = {
    "ground": (ground.reg, ground.SHEET_WIDTH),
    "vehicles": (vehicles.reg, vehicles.SHEET_WIDTH),
    "hud": (hud.reg, hud.SHEET_WIDTH),
    "hud2": (menus.reg, menus.SHEET_WIDTH),
}
for style, (registry, width) in scenery.SHEETS.items():
    SHEETS[style] = (registry, width)

ALL = [ground.reg, vehicles.reg, hud.reg, menus.reg, menus.singles]

# The drawing modules each group uses, so the build redraws a group only when one of them changes.
GROUP_MODULES = {
    "sheet:ground": ["ground"],
    "sheet:vehicles": ["vehicles"],
    "sheet:hud": ["hud", "ground"],
    "sheet:hud2": ["menus", "hud", "vehicles", "ground"],
    "singles": ["menus", "hud", "vehicles", "ground"],
    "locations": ["scenery"],
}
for style in scenery.SHEETS:
    GROUP_MODULES["sheet:" + style] = ["scenery"]


def depends(group):
    here = os.path.dirname(os.path.abspath(__file__))
    return [os.path.join(here, m + ".py") for m in ["kestro_art", "common"] + GROUP_MODULES[group]]


def find_picture(name):
    for registry in ALL:
        if name in registry.pictures:
            return registry.pictures[name]
    raise KeyError(name)


def single_names():
    """Every separate picture file: the sheet-less singles and the listed frames that menus load as files."""
    return sorted(set(menus.singles.pictures) | set(menus.FILE_COPIES))


def outputs(group):
    if group.startswith("sheet:"):
        return common.sheet_outputs(group[len("sheet:"):])
    if group == "singles":
        out = []
        for name in single_names():
            out += common.single_outputs(name)
        return out
    if group == "locations":
        out = []
        for name in scenery.locations.pictures:
            out += common.single_outputs(location_png(name))
        return out
    raise KeyError(group)


def location_png(name):
    """Location pictures ship as JPEG; they are drawn to PNG first and converted by the build."""
    return os.path.splitext(name)[0] + ".png"


def build(group, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    if group.startswith("sheet:"):
        name = group[len("sheet:"):]
        registry, width = SHEETS[name]
        common.write_sheet(name, list(registry.pictures.values()), width, out_dir)
    elif group == "singles":
        for name in single_names():
            common.write_single(find_picture(name), out_dir, name)
    elif group == "locations":
        for picture in scenery.locations.pictures.values():
            common.write_single(picture, out_dir, location_png(picture.name))
    else:
        raise KeyError(group)


def main(argv):
    if len(argv) == 3 and argv[1] == "outputs":
        print("\n".join(outputs(argv[2])))
        return 0
    if len(argv) == 3 and argv[1] == "depends":
        print("\n".join(depends(argv[2])))
        return 0
    if len(argv) == 4 and argv[1] == "build":
        print("kestro_art: drawing %s" % argv[2], flush=True)
        build(argv[2], argv[3])
        return 0
    if len(argv) == 2 and argv[1] == "frames":
        for sheet, (registry, _) in SHEETS.items():
            for p in sorted(registry.pictures.values(), key=lambda p: p.name):
                print("%s\t%s\t%dx%d" % (sheet, p.name, p.width, p.height))
        return 0
    if len(argv) == 2 and argv[1] == "groups":
        print("\n".join(["sheet:" + s for s in SHEETS] + ["singles", "locations"]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except KeyError as e:
        sys.stderr.write("kestro_art: unknown group or picture %s\n" % e)
        sys.exit(2)
