"""The "hud" sheet: touch pads, tilt hint, minimap, race stats panel, bank display and cheerleader."""
import math

import ground
from common import (OUTLINE, Registry, fill_stroke, gloss, hgrad, poly, rgb, rgrad, rrect, set_colour, shade,
                    star_path, text, fit_text, vgrad)

reg = Registry()
SHEET_WIDTH = 1024


def pad(ctx, w, h, colour, icon):
    rrect(ctx, 3, 3, w - 6, h - 6, 22)
    fill_stroke(ctx, vgrad(0, h, [(0, shade(colour, 0.3)), (1, shade(colour, -0.3))]), OUTLINE, 4)
    rrect(ctx, 10, 10, w - 20, h - 20, 16)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    icon(ctx, w, h)
    gloss(ctx, 3, 3, w - 6, h - 6, 22, 0.3)


def arrow_right(ctx, w, h):
    poly(ctx, [(w * 0.25, h * 0.38), (w * 0.52, h * 0.38), (w * 0.52, h * 0.22), (w * 0.8, h * 0.5),
               (w * 0.52, h * 0.78), (w * 0.52, h * 0.62), (w * 0.25, h * 0.62)])
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 3)


def arrow_left(ctx, w, h):
    ctx.save()
    ctx.translate(w, 0)
    ctx.scale(-1, 1)
    arrow_right(ctx, w, h)
    ctx.restore()


def arrow_rotate(ctx, w, h):
    # Clockwise turn arrow: rotates the truck's nose down.
    cx, cy, r = w / 2.0, h / 2.0 + 4, w * 0.26
    ctx.arc(cx, cy, r, math.radians(200), math.radians(340))
    ctx.arc_negative(cx, cy, r - 12, math.radians(340), math.radians(200))
    ctx.close_path()
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 3)
    a = math.radians(340)
    mid = r - 6
    base = (cx + mid * math.cos(a), cy + mid * math.sin(a))
    tangent = (-math.sin(a), math.cos(a))
    normal = (math.cos(a), math.sin(a))
    poly(ctx, [(base[0] + normal[0] * 16, base[1] + normal[1] * 16),
               (base[0] - normal[0] * 16, base[1] - normal[1] * 16),
               (base[0] + tangent[0] * 20, base[1] + tangent[1] * 20)])
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 3)


reg.add("forwardPad.png", 128, 128, lambda ctx, w, h: pad(ctx, w, h, rgb("#35c44a"), arrow_right))
reg.add("reversePad.png", 128, 128, lambda ctx, w, h: pad(ctx, w, h, rgb("#e8412c"), arrow_left))
reg.add("rotate.png", 128, 128, lambda ctx, w, h: pad(ctx, w, h, rgb("#2f7de1"), arrow_rotate))


@reg.picture("tiltToBalance.png", 256, 64)
def tilt_to_balance(ctx, w, h):
    rrect(ctx, 2, 2, w - 4, h - 4, 14)
    fill_stroke(ctx, (0.1, 0.1, 0.16, 0.7), OUTLINE, 2)
    ctx.save()
    ctx.translate(34, h / 2)
    ctx.rotate(math.radians(-20))
    rrect(ctx, -20, -12, 40, 24, 5)
    fill_stroke(ctx, rgb("#dfe4ea"), OUTLINE, 2)
    ctx.rectangle(-14, -8, 28, 16)
    set_colour(ctx, rgb("#4a90c8"))
    ctx.fill()
    ctx.restore()
    for sign in (-1, 1):
        ctx.arc(34, h / 2, 26, math.radians(-90 + sign * 30) - 0.3, math.radians(-90 + sign * 30) + 0.3)
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.set_line_width(2.5)
        ctx.stroke()
    fit_text(ctx, "TILT TO BALANCE", 160, h / 2, 172, 20, fill=rgb("#ffd23a"))


@reg.picture("gpsMap.png", 184, 96)
def gps_map(ctx, w, h):
    rrect(ctx, 2, 2, w - 4, h - 4, 12)
    fill_stroke(ctx, vgrad(0, h, [(0, rgb("#2b3440", 0.92)), (1, rgb("#141922", 0.92))]), rgb("#d7dde5"), 2.5)
    ctx.set_source_rgba(1, 1, 1, 0.07)
    ctx.set_line_width(1)
    for i in range(1, 8):
        ctx.move_to(w * i / 8.0, 8)
        ctx.line_to(w * i / 8.0, h - 8)
    for i in range(1, 4):
        ctx.move_to(8, h * i / 4.0)
        ctx.line_to(w - 8, h * i / 4.0)
    ctx.stroke()


@reg.picture("gpsDot.png", 12, 12)
def gps_dot(ctx, w, h):
    ctx.arc(w / 2, h / 2, w / 2 - 1.5, 0, 2 * math.pi)
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 1.5)


@reg.picture("treasureSmall.png", 16, 16)
def treasure_small(ctx, w, h):
    ground.draw_treasure(ctx, w, h)


@reg.picture("treasureForHud.png", 48, 48)
def treasure_for_hud(ctx, w, h):
    ground.draw_treasure(ctx, w, h)


# Race stats panel: the game puts the bars' left ends at x 75 and their centre lines 76, 55.5 and 36
# above the panel's bottom; the slots are drawn there (y counted from the top here).
STATS_W, STATS_H = 256, 96
BAR_W, BAR_H = 160, 14
BAR_X = 75
BAR_ROWS = (("SPEED", STATS_H - 76), ("POWER", STATS_H - 55.5), ("HEALTH", STATS_H - 36))


@reg.picture("raceStats.png", STATS_W, STATS_H)
def race_stats(ctx, w, h):
    rrect(ctx, 2, 2, w - 4, h - 4, 12)
    fill_stroke(ctx, vgrad(0, h, [(0, rgb("#2b3440", 0.9)), (1, rgb("#141922", 0.9))]), rgb("#d7dde5"), 2.5)
    for label, y in BAR_ROWS:
        text(ctx, label, 40, y, 12, fill=(1, 1, 1))
        rrect(ctx, BAR_X, y - BAR_H / 2, BAR_W, BAR_H, BAR_H / 2)
        set_colour(ctx, rgb("#0a0d12"))
        ctx.fill()


@reg.picture("raceStatsRims.png", STATS_W, STATS_H)
def race_stats_rims(ctx, w, h):
    for _, y in BAR_ROWS:
        rrect(ctx, BAR_X - 1, y - BAR_H / 2 - 1, BAR_W + 2, BAR_H + 2, BAR_H / 2 + 1)
        set_colour(ctx, rgb("#e6ebf0"))
        ctx.set_line_width(2.5)
        ctx.stroke()
        for i in range(1, 4):
            ctx.move_to(BAR_X + BAR_W * i / 4.0, y - BAR_H / 2 + 2)
            ctx.line_to(BAR_X + BAR_W * i / 4.0, y + BAR_H / 2 - 2)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(1)
        ctx.stroke()


def bar(colour):
    def draw(ctx, w, h):
        rrect(ctx, 0, 0, w, h, h / 2)
        ctx.set_source(vgrad(0, h, [(0, shade(colour, 0.45)), (0.5, colour), (1, shade(colour, -0.3))]))
        ctx.fill()
    return draw


reg.add("raceStatsYellowBar.png", BAR_W, BAR_H, bar(rgb("#ffc21a")))
reg.add("raceStatsRedBar.png", BAR_W, BAR_H, bar(rgb("#ef3b36")))
reg.add("raceStatsGreenBar.png", BAR_W, BAR_H, bar(rgb("#35c44a")))


@reg.picture("bank.png", 160, 64)
def bank(ctx, w, h):
    # The game hangs the amount from the picture's centre downwards: the slot is the lower half.
    rrect(ctx, 2, 2, w - 4, h - 4, 14)
    fill_stroke(ctx, vgrad(0, h, [(0, rgb("#2fa84f")), (1, rgb("#156b2c"))]), OUTLINE, 2.5)
    ctx.arc(26, h / 2, 17, 0, 2 * math.pi)
    fill_stroke(ctx, rgrad(26, h / 2, 17, [(0, rgb("#fff6a0")), (1, rgb("#e0a800"))]), OUTLINE, 2)
    text(ctx, "$", 26, h / 2, 20, fill=rgb("#8a5a00"), outline=None)
    text(ctx, "BANK", 100, 17, 15, fill=rgb("#ffd23a"), outline_width=3)
    rrect(ctx, 50, h / 2 - 1, w - 60, h / 2 - 6, 7)
    set_colour(ctx, (0, 0, 0, 0.4))
    ctx.fill()
    gloss(ctx, 2, 2, w - 4, h - 4, 14, 0.2)


def cheerleader(pose):
    skin, hair, top, skirt, pom = rgb("#f2c29b"), rgb("#f0b429"), rgb("#e8412c"), rgb("#2f7de1"), rgb("#ffd23a")

    def pompom(ctx, x, y):
        for i in range(12):
            a = 2 * math.pi * i / 12
            ctx.arc(x + 7 * math.cos(a), y + 7 * math.sin(a), 6, 0, 2 * math.pi)
            fill_stroke(ctx, pom if i % 2 else shade(pom, -0.15), OUTLINE, 1.2)
        ctx.arc(x, y, 7, 0, 2 * math.pi)
        set_colour(ctx, pom)
        ctx.fill()

    def limb(ctx, pts, width, colour):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        set_colour(ctx, OUTLINE)
        ctx.set_line_width(width + 3)
        ctx.stroke_preserve()
        set_colour(ctx, colour)
        ctx.set_line_width(width)
        ctx.stroke()

    def draw(ctx, w, h):
        cx = w / 2.0
        # Legs and shoes.
        spread = 10 if pose == 1 else 16
        for s in (-1, 1):
            limb(ctx, [(cx + s * 8, 130), (cx + s * spread, 168), (cx + s * spread, 186)], 9, skin)
            rrect(ctx, cx + s * spread - 8, 184, 16, 10, 4)
            fill_stroke(ctx, (1, 1, 1), OUTLINE, 2)
        # Skirt.
        poly(ctx, [(cx - 16, 112), (cx + 16, 112), (cx + 30, 142), (cx - 30, 142)])
        fill_stroke(ctx, skirt, OUTLINE, 2.5)
        for i in range(-2, 3):
            ctx.move_to(cx + i * 6, 114)
            ctx.line_to(cx + i * 11, 141)
        set_colour(ctx, shade(skirt, -0.35))
        ctx.set_line_width(1.5)
        ctx.stroke()
        # Arms with pompoms.
        if pose == 1:
            arms = ((-1, [(cx - 14, 74), (cx - 30, 92), (cx - 38, 108)]), (1, [(cx + 14, 74), (cx + 32, 56), (cx + 40, 32)]))
        else:
            arms = ((-1, [(cx - 14, 74), (cx - 32, 54), (cx - 42, 30)]), (1, [(cx + 14, 74), (cx + 32, 56), (cx + 40, 30)]))
        for _, pts in arms:
            limb(ctx, pts, 8, skin)
        # Top.
        rrect(ctx, cx - 17, 68, 34, 48, 10)
        fill_stroke(ctx, top, OUTLINE, 2.5)
        text(ctx, "K", cx, 90, 20, fill=(1, 1, 1))
        for _, pts in arms:
            pompom(ctx, *pts[-1])
        # Head, hair and face.
        ctx.arc(cx, 44, 20, 0, 2 * math.pi)
        fill_stroke(ctx, hair, OUTLINE, 2.5)
        ctx.move_to(cx + 16, 34)
        ctx.curve_to(cx + 40, 24, cx + 40, 60, cx + 30, 70)
        ctx.curve_to(cx + 28, 56, cx + 24, 48, cx + 16, 44)
        fill_stroke(ctx, hair, OUTLINE, 2)
        ctx.arc(cx, 50, 16, 0, 2 * math.pi)
        fill_stroke(ctx, skin, OUTLINE, 2.5)
        ctx.move_to(cx - 17, 44)
        ctx.curve_to(cx - 12, 28, cx + 12, 28, cx + 17, 44)
        ctx.curve_to(cx + 6, 36, cx - 6, 36, cx - 17, 44)
        fill_stroke(ctx, hair, OUTLINE, 2)
        for s in (-1, 1):
            ctx.arc(cx + s * 6, 50, 2.2, 0, 2 * math.pi)
            set_colour(ctx, OUTLINE)
            ctx.fill()
            ctx.arc(cx + s * 10, 56, 3, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 0.4, 0.4, 0.4)
            ctx.fill()
        ctx.arc(cx, 55, 6, 0.2, math.pi - 0.2)
        set_colour(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    return draw


reg.add("cheerleader1.png", 120, 200, cheerleader(1))
reg.add("cheerleader2.png", 120, 200, cheerleader(2))
