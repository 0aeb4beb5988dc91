"""Scenery sheets, one per background style, and the location pictures of the location chooser.

Layers are drawn for a 1024 x 768 design screen and tile sideways (the engine mirrors every second copy).
"""
import math
import random

from common import OUTLINE, Registry, fill_stroke, poly, rgb, rgrad, rrect, set_colour, shade, vgrad

SHEET_WIDTH = 1024
LAYER_W = 1016  # leaves room for the padding between frames
country = Registry()
city = Registry()
locations = Registry()
desert = Registry()
SHEETS = {"sceneryCountry": (country, SHEET_WIDTH), "sceneryCity": (city, SHEET_WIDTH),
          "sceneryDesert": (desert, SHEET_WIDTH)}


def sky(top, bottom):
    def draw(ctx, w, h):
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, [(0, top), (1, bottom)]))
        ctx.fill()
    return draw


def ridge(ctx, w, h, base, amplitude, waves, seed, colour, highlight=None, outline=True):
    rnd = random.Random(seed)
    phases = [rnd.uniform(0, 2 * math.pi) for _ in waves]
    # Whole periods across the width, so the layer's two ends meet at the same height.
    def y_at(x):
        y = base
        for (k, a), p in zip(waves, phases):
            y -= a * amplitude * math.sin(2 * math.pi * k * x / w + p)
        return y
    ctx.move_to(0, h)
    for x in range(0, int(w) + 1, 4):
        ctx.line_to(x, y_at(x))
    ctx.line_to(w, h)
    ctx.close_path()
    if outline:
        fill_stroke(ctx, vgrad(0, h, [(0, highlight or shade(colour, 0.15)), (1, colour)]), shade(colour, -0.35), 2)
    else:
        ctx.set_source(vgrad(0, h, [(0, highlight or shade(colour, 0.15)), (1, colour)]))
        ctx.fill()
    return y_at


def mountains(ctx, w, h, colour, snow, seed):
    rnd = random.Random(seed)
    # Alternating peaks and valleys; both ends pinned to one valley height so copies join.
    pts = [(0, h * 0.62)]
    k = max(0.3, w / 1016.0)
    x = 0
    while True:
        x += rnd.uniform(60, 110) * k
        if x > w - 60 * k:
            break
        pts.append((x, rnd.uniform(h * 0.06, h * 0.4)))
        x += rnd.uniform(50, 90) * k
        if x > w - 40 * k:
            break
        pts.append((x, rnd.uniform(h * 0.5, h * 0.68)))
    pts.append((w, h * 0.62))

    def outline():
        ctx.move_to(0, h)
        for p in pts:
            ctx.line_to(*p)
        ctx.line_to(w, h)
        ctx.close_path()
    outline()
    ctx.set_source(vgrad(0, h, [(0, shade(colour, 0.15)), (1, shade(colour, -0.2))]))
    ctx.fill()
    # Snow: everything above a ragged snow line, kept inside the mountains.
    ctx.save()
    outline()
    ctx.clip()
    line = h * 0.36
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    x = w
    while x > 0:
        ctx.line_to(x, line + rnd.uniform(-6, 10))
        x -= rnd.uniform(8, 18)
    ctx.line_to(0, line)
    ctx.close_path()
    set_colour(ctx, snow)
    ctx.fill()
    ctx.restore()
    # Shaded sides facing away from the sun.
    for (px, py), (vx, vy) in zip(pts[1::2], pts[2::2]):
        poly(ctx, [(px, py), (vx, vy), (vx, h), (px + (vx - px) * 0.3, h)])
        ctx.set_source_rgba(0, 0, 0.1, 0.12)
        ctx.fill()


def cloud(ctx, w, h, seed):
    rnd = random.Random(seed)
    blobs = [(w * 0.5, h * 0.6, h * 0.38)]
    for i in range(6):
        blobs.append((rnd.uniform(w * 0.2, w * 0.8), rnd.uniform(h * 0.45, h * 0.65), rnd.uniform(h * 0.2, h * 0.34)))
    blobs.sort()
    rrect(ctx, w * 0.12, h * 0.55, w * 0.76, h * 0.36, h * 0.18)
    for cx, cy, r in blobs:
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0.6, 0.7, 0.85, 0.6)
    ctx.save()
    ctx.translate(0, 3)
    ctx.fill_preserve()
    ctx.restore()
    ctx.new_path()
    rrect(ctx, w * 0.12, h * 0.55, w * 0.76, h * 0.36, h * 0.18)
    for cx, cy, r in blobs:
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(0, h, [(0, (1, 1, 1, 1)), (1, rgb("#dce8f5"))]))
    ctx.fill()


def trees(ctx, w, h, seed):
    rnd = random.Random(seed)
    # A grass strip along the foot, so the layer never shows sky below its trees.
    ctx.rectangle(0, h - 14, w, 14)
    set_colour(ctx, rgb("#3a8f3a"))
    ctx.fill()
    x = 8
    while x < w - 20:
        kind = rnd.random()
        th = rnd.uniform(h * 0.45, h * 0.9)
        base = h - 8
        ctx.rectangle(x - 3, base - th * 0.35, 6, th * 0.35)
        fill_stroke(ctx, rgb("#7a4a24"), OUTLINE, 1.5)
        green = rgb("#2f9e44") if kind < 0.5 else rgb("#3cb371")
        if kind < 0.5:
            poly(ctx, [(x, base - th), (x + th * 0.22, base - th * 0.3), (x - th * 0.22, base - th * 0.3)])
        else:
            ctx.arc(x, base - th * 0.62, th * 0.3, 0, 2 * math.pi)
        fill_stroke(ctx, green, shade(green, -0.5), 2)
        x += rnd.uniform(28, 70)


def skyline(ctx, w, h, seed, colour, windows):
    rnd = random.Random(seed)
    x = 0
    while x < w:
        bw = rnd.uniform(36, 80)
        if x + bw > w:
            bw = w - x
        bh = rnd.uniform(h * 0.3, h * 0.95)
        ctx.rectangle(x, h - bh, bw, bh)
        set_colour(ctx, shade(colour, rnd.uniform(-0.1, 0.1)))
        ctx.fill()
        if rnd.random() < 0.25 and bw > 30:
            ctx.rectangle(x + bw / 2 - 1.5, h - bh - 22, 3, 22)
            ctx.fill()
        if windows:
            for wy in range(int(h - bh + 10), int(h - 6), 14):
                for wx in range(int(x + 6), int(x + bw - 8), 12):
                    if rnd.random() < 0.6:
                        ctx.rectangle(wx, wy, 6, 8)
            set_colour(ctx, windows)
            ctx.fill()
        x += bw


def sun(ctx, w, h):
    ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
    ctx.set_source(rgrad(w / 2, h / 2, w / 2, [(0, (1, 0.97, 0.7, 1)), (0.45, (1, 0.9, 0.4, 1)), (0.5, (1, 0.85, 0.3, 0.5)),
                                                (1, (1, 0.85, 0.3, 0))]))
    ctx.fill()


def balloon(ctx, w, h):
    cx = w / 2
    ctx.move_to(cx, h * 0.7)
    ctx.curve_to(cx - w * 0.55, h * 0.45, cx - w * 0.45, 2, cx, 2)
    ctx.curve_to(cx + w * 0.45, 2, cx + w * 0.55, h * 0.45, cx, h * 0.7)
    fill_stroke(ctx, vgrad(0, h * 0.7, [(0, rgb("#ff6b5b")), (1, rgb("#c0392b"))]), OUTLINE, 2)
    ctx.move_to(cx, 2)
    ctx.curve_to(cx - w * 0.12, h * 0.3, cx - w * 0.1, h * 0.55, cx, h * 0.7)
    ctx.curve_to(cx + w * 0.1, h * 0.55, cx + w * 0.12, h * 0.3, cx, 2)
    fill_stroke(ctx, rgb("#ffd23a"), OUTLINE, 1.5)
    rrect(ctx, cx - 7, h * 0.82, 14, h * 0.15, 2)
    fill_stroke(ctx, rgb("#8c5a2b"), OUTLINE, 1.5)


def blimp(ctx, w, h):
    ctx.save()
    ctx.translate(w * 0.46, h * 0.42)
    ctx.scale(w * 0.44, h * 0.36)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    fill_stroke(ctx, vgrad(0, h, [(0, rgb("#e6ebf0")), (1, rgb("#8a97a8"))]), OUTLINE, 2)
    poly(ctx, [(w * 0.06, h * 0.42), (2, h * 0.12), (w * 0.14, h * 0.3)])
    fill_stroke(ctx, rgb("#e8412c"), OUTLINE, 1.5)
    poly(ctx, [(w * 0.06, h * 0.42), (2, h * 0.72), (w * 0.14, h * 0.54)])
    fill_stroke(ctx, rgb("#e8412c"), OUTLINE, 1.5)
    rrect(ctx, w * 0.4, h * 0.74, w * 0.16, h * 0.14, 3)
    fill_stroke(ctx, rgb("#3a3d45"), OUTLINE, 1.5)
    ctx.rectangle(w * 0.2, h * 0.36, w * 0.5, h * 0.1)
    set_colour(ctx, rgb("#e8412c"))
    ctx.fill()


def birds(ctx, w, h):
    for x, y, s in ((10, 14, 1.0), (34, 6, 0.8), (52, 18, 0.9)):
        ctx.move_to(x - 8 * s, y - 3 * s)
        ctx.curve_to(x - 4 * s, y - 7 * s, x - 1 * s, y - 4 * s, x, y)
        ctx.curve_to(x + 1 * s, y - 4 * s, x + 4 * s, y - 7 * s, x + 8 * s, y - 3 * s)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()


# Country: blue sky, snowy mountains, green hills, trees and clouds.
country.add("country_sky.png", 32, 256, sky(rgb("#3d8fe0"), rgb("#bfe6ff")))
country.add("country_mountains.png", LAYER_W, 256,
            lambda ctx, w, h: mountains(ctx, w, h, rgb("#8aa3c7"), rgb("#f4f8ff"), 11))
country.add("country_hillsFar.png", LAYER_W, 192,
            lambda ctx, w, h: ridge(ctx, w, h, h * 0.45, h * 0.25, [(2, 0.6), (5, 0.3)], 3, rgb("#5fae5a"), outline=False))
country.add("country_hillsNear.png", LAYER_W, 160,
            lambda ctx, w, h: ridge(ctx, w, h, h * 0.4, h * 0.3, [(1, 0.5), (3, 0.4), (7, 0.1)], 5, rgb("#3f9a3e")))
country.add("country_trees.png", LAYER_W, 128, lambda ctx, w, h: trees(ctx, w, h, 7))
country.add("country_cloud1.png", 256, 96, lambda ctx, w, h: cloud(ctx, w, h, 1))
country.add("country_cloud2.png", 192, 80, lambda ctx, w, h: cloud(ctx, w, h, 2))
country.add("country_sun.png", 128, 128, sun)
country.add("country_balloon.png", 64, 96, balloon)
country.add("country_birds.png", 64, 24, birds)

# City: evening sky, far and near skylines with lit windows, clouds and a blimp.
city.add("city_sky.png", 32, 256, sky(rgb("#2b4c8c"), rgb("#f7b267")))
city.add("city_skylineFar.png", LAYER_W, 256,
         lambda ctx, w, h: skyline(ctx, w, h, 21, rgb("#6a7fa8"), (1, 1, 1, 0.18)))
city.add("city_skylineNear.png", LAYER_W, 224,
         lambda ctx, w, h: skyline(ctx, w, h, 22, rgb("#3a4563"), rgb("#ffd86b", 0.85)))
city.add("city_hills.png", LAYER_W, 128,
         lambda ctx, w, h: ridge(ctx, w, h, h * 0.55, h * 0.3, [(2, 0.6), (4, 0.4)], 9, rgb("#4c7a45"), outline=False))
city.add("city_cloud1.png", 256, 96, lambda ctx, w, h: cloud(ctx, w, h, 4))
city.add("city_cloud2.png", 192, 80, lambda ctx, w, h: cloud(ctx, w, h, 5))
city.add("city_blimp.png", 160, 64, blimp)
city.add("city_birds.png", 64, 24, birds)


def mesas(ctx, w, h, colour, seed):
    rnd = random.Random(seed)
    ground_y = h * 0.85
    ctx.rectangle(0, ground_y, w, h - ground_y)
    set_colour(ctx, colour)
    ctx.fill()
    x = rnd.uniform(0, 60)
    while x < w - 120:
        mw, top = rnd.uniform(90, 200), rnd.uniform(h * 0.15, h * 0.55)
        poly(ctx, [(x, ground_y + 1), (x + 18, top), (x + mw - 18, top), (x + mw, ground_y + 1)])
        ctx.set_source(vgrad(top, ground_y, [(0, shade(colour, 0.12)), (1, shade(colour, -0.1))]))
        ctx.fill()
        for i in range(1, 4):  # rock strata
            y = top + (ground_y - top) * i / 4.0
            ctx.move_to(x + 18 * (1 - i / 4.0) + 4, y)
            ctx.line_to(x + mw - 18 * (1 - i / 4.0) - 4, y)
        ctx.set_source_rgba(0.3, 0.1, 0.05, 0.18)
        ctx.set_line_width(3)
        ctx.stroke()
        x += mw + rnd.uniform(40, 160)


def cacti(ctx, w, h, seed):
    rnd = random.Random(seed)
    ctx.rectangle(0, h - 12, w, 12)
    set_colour(ctx, rgb("#d9a35f"))
    ctx.fill()
    x = rnd.uniform(10, 60)
    green = rgb("#4f9a4a")
    while x < w - 30:
        th = rnd.uniform(h * 0.4, h * 0.85)
        base = h - 6

        def arm(x0, y0, dx, up):
            ctx.move_to(x0, y0)
            ctx.line_to(x0 + dx, y0)
            ctx.line_to(x0 + dx, y0 - up)
        for side in (-1, 1):  # arms first, so the trunk covers where they join
            if rnd.random() < 0.8:
                arm(x, base - th * rnd.uniform(0.35, 0.6), side * 14, th * 0.25)
                set_colour(ctx, shade(green, -0.5))
                ctx.set_line_width(11)
                ctx.stroke_preserve()
                set_colour(ctx, green)
                ctx.set_line_width(7)
                ctx.stroke()
        rrect(ctx, x - 6, base - th, 12, th, 6)
        fill_stroke(ctx, green, shade(green, -0.5), 2)
        x += rnd.uniform(60, 180)


def location(sky_top, sky_bottom, mountain, land, seed, extra=None):
    def draw(ctx, w, h):
        sky(sky_top, sky_bottom)(ctx, w, h)
        ctx.save()
        ctx.translate(0, h * 0.2)
        mountains(ctx, w, h * 0.6, mountain, rgb("#f4f8ff"), seed)
        ctx.restore()
        ridge(ctx, w, h, h * 0.72, h * 0.08, [(1, 0.7), (3, 0.3)], seed, land)
        ctx.rectangle(0, h * 0.82, w, h * 0.18)
        set_colour(ctx, rgb("#4a4d57"))
        ctx.fill()
        ctx.rectangle(0, h * 0.82, w, 3)
        set_colour(ctx, rgb("#e23b3b"))
        ctx.fill()
        if extra:
            extra(ctx, w, h)
    return draw


# Desert: hot sky, distant mesas, dunes, cacti, a vulture circling.
desert.add("desert_sky.png", 32, 256, sky(rgb("#e07b39"), rgb("#ffe0a3")))
desert.add("desert_mesas.png", LAYER_W, 256, lambda ctx, w, h: mesas(ctx, w, h, rgb("#c0683a"), 31))
desert.add("desert_dunes.png", LAYER_W, 160,
           lambda ctx, w, h: ridge(ctx, w, h, h * 0.45, h * 0.3, [(2, 0.6), (5, 0.25)], 33, rgb("#e0b070"), outline=False))
desert.add("desert_cacti.png", LAYER_W, 128, lambda ctx, w, h: cacti(ctx, w, h, 35))
desert.add("desert_cloud1.png", 256, 96, lambda ctx, w, h: cloud(ctx, w, h, 7))
desert.add("desert_sun.png", 128, 128, sun)
desert.add("desert_birds.png", 64, 24, birds)


def city_extra(ctx, w, h):
    ctx.save()
    ctx.translate(0, h * 0.35)
    skyline(ctx, w, h * 0.4, 22, rgb("#3a4563"), rgb("#ffd86b", 0.85))
    ctx.restore()


locations.add("mountain1.jpg", 256, 192, location(rgb("#3d8fe0"), rgb("#bfe6ff"), rgb("#8aa3c7"), rgb("#3f9a3e"), 11))
locations.add("mountain2.jpg", 256, 192,
              location(rgb("#2b4c8c"), rgb("#f7b267"), rgb("#6a7fa8"), rgb("#4c7a45"), 12, city_extra))
locations.add("mountain3.jpg", 256, 192, location(rgb("#e07b39"), rgb("#ffe0a3"), rgb("#b5653c"), rgb("#c98a4b"), 13))
