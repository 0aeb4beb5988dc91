#!/usr/bin/python3
"""Scales the game's world by one factor: ground outlines, truck builds and the level scripts' own
lengths, and retunes what the scale changes so the trucks drive as before.

    scripts/scale-content.py 1.75 [content/game]

Gravity (800) and the control law's torques are fixed, so the scaled world is the old one slowed
down: lengths x k, times and speeds x sqrt(k), accelerations unchanged. Masses go down by k, which
keeps every torque (balance, wheelie, motors) and every weight lever where it was. The pictures
that trucks and tracks are drawn from grow with the same factor in tools/assets/art (WORLD_SCALE
there must match). Running it twice scales twice; run it once per change of factor.
"""
import math
import os
import re
import sys


def fmt(value):
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def scale_numbers(text, factor):
    return ",".join(fmt(float(p) * factor) for p in text.split(","))


# Per truck key: the power of k that multiplies it (lengths 1, masses -1, rates -1/2 ...).
VEHICLE_POWERS = [
    (r"maxAngularVelocity", -0.5),
    (r"balanceStabilizationFactor", -0.5),
    (r"mass\.\w+", -1),
    (r"wheels\.maxWheelRate", -0.5),
    (r"wheels\.(front|rear)WheelRadius", 1),
    (r"wheels\.springConstant\w+", -2),
    (r"wheels\.springDamping\w+", -1.5),
    (r"wheels\.\w+Offset\w*_[xy]", 1),
    (r"(top|bottom)Shapes\[\d+\]\.[xyr]", 1),
    (r"graphics\.vehicleSpriteOffset_[xy]", 1),
]


def scale_vehicle(text, k):
    out = []
    for line in text.splitlines():
        m = re.match(r"^(\s*)([\w.\[\]]+)(\s*=\s*)(-?[\d.]+)(.*)$", line)
        if m:
            for pattern, power in VEHICLE_POWERS:
                if re.fullmatch(pattern, m.group(2)):
                    line = m.group(1) + m.group(2) + m.group(3) + fmt(float(m.group(4)) * k ** power) + m.group(5)
                    break
        out.append(line)
    return "\n".join(out) + "\n"


def scale_ground(text, k):
    def vec(m):
        return m.group(1) + scale_numbers(m.group(2), k)
    text = re.sub(r"^(vectors\[\]\s*=\s*)([-\d.,]+)", vec, text, flags=re.M)
    return re.sub(r"^(shapeDefaultOffsetY\s*=\s*)([-\d.]+)", vec, text, flags=re.M)


# Each piece is attached this far back along the one before (the physics world's overlap, not
# scaled): an opening laid with `move` after a piece is that much narrower than its offset.
OVERLAP = 20


def gap(value, k):
    return value * k - OVERLAP * (k - 1) if value > OVERLAP else value * k


def scale_script(text, k):
    root = math.sqrt(k)
    out = []
    for line in text.splitlines():
        words = line.split()
        command = words[0] if words else ""
        if command in ("move", "vsp", "vehicleStartPoint", "startLightAssembly", "cameraFinishDestination"):
            # Absolute offsets in world units (a group's parameters are scaled where they are given).
            if command == "move":
                # An opening ahead keeps its width relative to the truck.
                line = re.sub(r"(offset=)([\d.]+),(-?[\d.]+)",
                              lambda m: m.group(1) + fmt(gap(float(m.group(2)), k)) + "," + fmt(float(m.group(3)) * k), line)
            else:
                line = re.sub(r"(offset=)(-?[\d.]+,-?[\d.]+)", lambda m: m.group(1) + scale_numbers(m.group(2), k), line)
            line = re.sub(r"(offset=)(-?[\d.]+),(\$\w+)", lambda m: m.group(1) + fmt(float(m.group(2)) * k) + "," + m.group(3), line)
            line = re.sub(r"(offset=)(\$\w+),(-?[\d.]+)", lambda m: m.group(1) + m.group(2) + "," + fmt(float(m.group(3)) * k), line)
        elif command == "group":
            # Gap and opening widths are world units; the other parameters are factors of a piece.
            line = re.sub(r"(\$(GAP|W)=)(-?[\d.]+)", lambda m: m.group(1) + fmt(gap(float(m.group(3)), k)), line)
        elif command == "turbo":
            # A boost lasts as long against the slower world as the countdowns do.
            line = re.sub(r"(duration=)([\d.]+)", lambda m: m.group(1) + fmt(float(m.group(2)) * root), line)
        elif command == "raceTimerCountDown" and len(words) == 2:
            line = re.sub(r"(=)([\d.]+)$", lambda m: m.group(1) + fmt(round(float(m.group(2)) * root)), line)
        elif command in ("parallaxLayer", "background", "movingSprite"):
            # Scenery scrolls by the truck's movement; the same screen of track is now k times more.
            line = re.sub(r"(speed=)(-?[\d.]+),", lambda m: m.group(1) + fmt(float(m.group(2)) / k) + ",", line)
        if "actionMoveBy" in line:
            # A sliding box moves k times farther in the same time.
            line = re.sub(r"(bias=)([\d.]+)", lambda m: m.group(1) + fmt(float(m.group(2)) * k), line)
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    k = float(sys.argv[1])
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "content", "game")
    kinds = (("vehicles", scale_vehicle), ("ground", scale_ground), ("levels", scale_script), ("groups", scale_script))
    for folder, scale in kinds:
        path = os.path.join(root, folder)
        names = sorted(n for n in os.listdir(path) if n.endswith(".txt"))
        for n in names:
            f = os.path.join(path, n)
            with open(f) as handle:
                text = handle.read()
            with open(f, "w") as handle:
                handle.write(scale(text, k))
        print("scaled %d files in %s by %s" % (len(names), folder, fmt(k)))


if __name__ == "__main__":
    main()
