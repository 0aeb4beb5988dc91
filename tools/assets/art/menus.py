"""The "hud2" sheet (menu buttons, titles, badges, finish captions) and the menu pictures loaded as files."""
import math

import ground
import hud
import vehicles
from common import (OUTLINE, Registry, fill_stroke, fit_text, gloss, hgrad, poly, rgb, rgrad, rrect, set_colour, shade,
                    star_path, text, vgrad)

reg = Registry()
singles = Registry()
SHEET_WIDTH = 1024

ORANGE = rgb("#ff8a00")
BLUE = rgb("#2f7de1")
GREEN = rgb("#35c44a")
RED = rgb("#e8412c")
GOLD = rgb("#ffd23a")


def round_button(ctx, w, h, colour, icon, selected):
    cx, cy, r = w / 2.0, h / 2.0, w / 2.0 - 3
    face = shade(colour, -0.25) if selected else colour
    ctx.arc(cx, cy + 2, r, 0, 2 * math.pi)
    set_colour(ctx, OUTLINE)
    ctx.fill()
    ctx.arc(cx, cy, r - 1, 0, 2 * math.pi)
    fill_stroke(ctx, rgrad(cx, cy, r, [(0, shade(face, 0.3)), (1, shade(face, -0.3))], fx=cx, fy=cy - r * 0.5),
                OUTLINE, 3.5)
    ctx.arc(cx, cy, r - 7, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy + (2 if selected else 0))
    s = r / 45.0
    ctx.scale(s, s)
    icon(ctx)
    ctx.restore()
    if not selected:
        ctx.arc(cx, cy - r * 0.45, r * 0.55, math.pi * 1.1, math.pi * 1.9)
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.set_line_width(r * 0.12)
        ctx.stroke()


def white(ctx, width=3):
    fill_stroke(ctx, (1, 1, 1), OUTLINE, width)


def icon_home(ctx):
    poly(ctx, [(0, -26), (26, -2), (18, -2), (18, 22), (6, 22), (6, 8), (-6, 8), (-6, 22), (-18, 22), (-18, -2), (-26, -2)])
    white(ctx)


def icon_pause(ctx):
    for x in (-16, 5):
        rrect(ctx, x, -22, 11, 44, 3)
        white(ctx)


def icon_play(ctx):
    poly(ctx, [(-12, -22), (22, 0), (-12, 22)])
    white(ctx)


def icon_redo(ctx):
    ctx.arc(0, 2, 20, math.radians(-150), math.radians(150))
    ctx.arc_negative(0, 2, 10, math.radians(150), math.radians(-150))
    ctx.close_path()
    white(ctx)
    poly(ctx, [(-30, -22), (-8, -22), (-22, -2)])
    white(ctx)


def icon_trophy(ctx):
    ctx.move_to(-18, -22)
    ctx.line_to(18, -22)
    ctx.curve_to(18, 0, 8, 6, 4, 8)
    ctx.line_to(4, 14)
    ctx.line_to(12, 14)
    ctx.line_to(12, 22)
    ctx.line_to(-12, 22)
    ctx.line_to(-12, 14)
    ctx.line_to(-4, 14)
    ctx.line_to(-4, 8)
    ctx.curve_to(-8, 6, -18, 0, -18, -22)
    ctx.close_path()
    fill_stroke(ctx, GOLD, OUTLINE, 3)
    for s in (-1, 1):
        ctx.arc(s * 20, -12, 7, 0, 2 * math.pi)
        set_colour(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()


def icon_gear(ctx):
    teeth = 8
    for i in range(teeth * 2):
        a0 = 2 * math.pi * i / (teeth * 2)
        a1 = 2 * math.pi * (i + 1) / (teeth * 2)
        r = 25 if i % 2 == 0 else 18
        ctx.arc(0, 0, r, a0, a1)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(0, 0, 8, 2 * math.pi, 0)
    ctx.set_fill_rule(0)
    white(ctx)


def icon_rings(ctx):
    for (x, y), c in (((-9, -8), RED), ((9, -8), GREEN), ((-9, 9), BLUE), ((9, 9), GOLD)):
        ctx.arc(x, y, 12, 0, 2 * math.pi)
        fill_stroke(ctx, c, OUTLINE, 2.5)


def icon_grid(ctx):
    for x in (-20, 3):
        for y in (-20, 3):
            rrect(ctx, x, y, 17, 17, 4)
            white(ctx, 2.5)


def icon_garage(ctx):
    poly(ctx, [(-26, -6), (0, -26), (26, -6), (26, 22), (-26, 22)])
    white(ctx)
    rrect(ctx, -17, -2, 34, 24, 2)
    fill_stroke(ctx, rgb("#9aa2ad"), OUTLINE, 2.5)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(2)
    for y in (5, 11, 17):
        ctx.move_to(-15, y)
        ctx.line_to(15, y)
    ctx.stroke()


def icon_x(ctx):
    ctx.move_to(-16, -16)
    ctx.line_to(16, 16)
    ctx.move_to(16, -16)
    ctx.line_to(-16, 16)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(15)
    ctx.stroke_preserve()
    set_colour(ctx, (1, 1, 1))
    ctx.set_line_width(9)
    ctx.stroke()


def icon_none(ctx):
    pass


ICON_BUTTONS = {
    "home": (BLUE, icon_home),
    "pause": (ORANGE, icon_pause),
    "playSmall": (GREEN, icon_play),
    "redo": (ORANGE, icon_redo),
    "trophy": (rgb("#8e44ad"), icon_trophy),
    "configure": (rgb("#6b7280"), icon_gear),
    "gameCenter": (rgb("#1d1d24"), icon_rings),
    "moreGames": (rgb("#0fa3a3"), icon_grid),
    "garage": (RED, icon_garage),
}

for base, (colour, icon) in ICON_BUTTONS.items():
    for selected in (False, True):
        name = base + ("Selected" if selected else "") + ".png"
        reg.add(name, 96, 96, lambda ctx, w, h, c=colour, i=icon, s=selected: round_button(ctx, w, h, c, i, s))

reg.add("buttonX.png", 64, 64, lambda ctx, w, h: round_button(ctx, w, h, RED, icon_x, False))
reg.add("buttonBlank.png", 96, 96, lambda ctx, w, h: round_button(ctx, w, h, GOLD, icon_none, False))


def pill_button(ctx, w, h, colour, label, selected, icon=None):
    face = shade(colour, -0.25) if selected else colour
    rrect(ctx, 3, 5, w - 6, h - 7, h / 2 - 3)
    set_colour(ctx, OUTLINE)
    ctx.fill()
    rrect(ctx, 3, 3, w - 6, h - 8, h / 2 - 4)
    fill_stroke(ctx, vgrad(0, h, [(0, shade(face, 0.3)), (1, shade(face, -0.3))]), OUTLINE, 3)
    if not selected:
        gloss(ctx, 3, 3, w - 6, h - 8, h / 2 - 4, 0.3)
    x = w / 2.0
    if icon:
        icon(ctx, 30, h / 2.0 - 1)
        x = w / 2.0 + 16
    fit_text(ctx, label, x, h / 2.0 - 1, w - (70 if icon else 24), h * 0.42)


for label, colour in (("On", GREEN), ("Off", RED)):
    for selected in (False, True):
        reg.add("button%s%s.png" % (label, "Selected" if selected else ""), 128, 56,
                lambda ctx, w, h, c=colour, t=label.upper(), s=selected: pill_button(ctx, w, h, c, t, s))


def phone_icon(tilted):
    def draw(ctx, x, y):
        ctx.save()
        ctx.translate(x, y)
        if tilted:
            ctx.rotate(math.radians(-25))
        rrect(ctx, -16, -10, 32, 20, 4)
        fill_stroke(ctx, rgb("#dfe4ea"), OUTLINE, 2)
        ctx.rectangle(-11, -6, 22, 12)
        set_colour(ctx, rgb("#4a90c8"))
        ctx.fill()
        ctx.restore()
        if not tilted:
            ctx.arc(x + 6, y + 4, 6, 0, 2 * math.pi)
            fill_stroke(ctx, rgb("#f2c29b"), OUTLINE, 1.5)
    return draw


for kind, tilted in (("Tilt", True), ("Touch", False)):
    for tinted in (False, True):
        reg.add("balance%sButton%s.png" % (kind, "Tinted" if tinted else ""), 192, 72,
                lambda ctx, w, h, t=tilted, k=kind.upper(), s=tinted: pill_button(
                    ctx, w, h, rgb("#9aa2ad") if s else BLUE, k, s, phone_icon(t)))


def square_button(ctx, w, h, selected):
    face = rgb("#ffe27a") if not selected else rgb("#f0b429")
    rrect(ctx, 3, 6, w - 6, h - 8, 16)
    set_colour(ctx, OUTLINE)
    ctx.fill()
    rrect(ctx, 3, 3, w - 6, h - 8, 16)
    fill_stroke(ctx, vgrad(0, h, [(0, shade(face, 0.4)), (1, shade(face, -0.15))]), OUTLINE, 3.5)
    rrect(ctx, 10, 10, w - 20, h - 22, 10)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.set_line_width(2)
    ctx.stroke()


# 128 so that the level number, the two-line track name and the star badge, sized in the
# button's own pixels, sit apart once the button is scaled to its share of the screen.
reg.add("buttonSquare.png", 128, 128, lambda ctx, w, h: square_button(ctx, w, h, False))
reg.add("buttonSquareSelected.png", 128, 128, lambda ctx, w, h: square_button(ctx, w, h, True))


def padlock(ctx, w, h):
    cx = w / 2.0
    ctx.arc(cx, h * 0.42, w * 0.24, math.pi, 2 * math.pi)
    ctx.line_to(cx + w * 0.24, h * 0.5)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(w * 0.16)
    ctx.stroke_preserve()
    set_colour(ctx, rgb("#c9ced6"))
    ctx.set_line_width(w * 0.08)
    ctx.stroke()
    ctx.move_to(cx - w * 0.24, h * 0.42)
    ctx.line_to(cx - w * 0.24, h * 0.5)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(w * 0.16)
    ctx.stroke_preserve()
    set_colour(ctx, rgb("#c9ced6"))
    ctx.set_line_width(w * 0.08)
    ctx.stroke()
    rrect(ctx, w * 0.16, h * 0.45, w * 0.68, h * 0.48, w * 0.08)
    fill_stroke(ctx, vgrad(h * 0.45, h * 0.93, [(0, rgb("#ffd84a")), (1, rgb("#c98a00"))]), OUTLINE, max(2, w * 0.04))
    ctx.arc(cx, h * 0.64, w * 0.07, 0, 2 * math.pi)
    ctx.move_to(cx, h * 0.66)
    ctx.line_to(cx, h * 0.8)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(w * 0.06)
    ctx.stroke()


reg.add("lockedOnly.png", 64, 64, padlock)


@reg.picture("locked.png", 96, 96)
def locked(ctx, w, h):
    round_button(ctx, w, h, rgb("#6b7280"), icon_none, True)
    ctx.save()
    ctx.translate(w * 0.22, h * 0.2)
    ctx.scale(0.56, 0.56)
    padlock(ctx, w, h)
    ctx.restore()


@reg.picture("sliderBar.png", 320, 32)
def slider_bar(ctx, w, h):
    rrect(ctx, 2, h * 0.3, w - 4, h * 0.4, h * 0.2)
    fill_stroke(ctx, hgrad(0, w, [(0, rgb("#35c44a")), (1, rgb("#1d6b2c"))]), OUTLINE, 2.5)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(1.5)
    for i in range(1, 10):
        ctx.move_to(w * i / 10.0, h * 0.36)
        ctx.line_to(w * i / 10.0, h * 0.64)
    ctx.stroke()


def gold_star(ctx, cx, cy, r):
    star_path(ctx, cx, cy, r, r * 0.45)
    fill_stroke(ctx, rgrad(cx, cy, r, [(0, rgb("#fff6a0")), (1, rgb("#f0a800"))], fx=cx - r * 0.2, fy=cy - r * 0.3),
                OUTLINE, max(1.2, r * 0.12))


@reg.picture("starBadge.png", 64, 22)
def star_badge(ctx, w, h):
    rrect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
    fill_stroke(ctx, (0.1, 0.1, 0.16, 0.75), OUTLINE, 1.5)
    for x in (9, 31, 54):
        star_path(ctx, x, h - 11, 8, 3.6)
        fill_stroke(ctx, (1, 1, 1, 0.18), None)


reg.add("badgeStar.png", 18, 18, lambda ctx, w, h: gold_star(ctx, w / 2.0, h / 2.0 + 0.5, 8))
reg.add("starForFinishLine.png", 40, 40, lambda ctx, w, h: gold_star(ctx, w / 2.0, h / 2.0 + 1.5, 16.5))

# The finish-line panel: captions are overlays of the panel's size, drawn at the rows where the labels sit
# (label positions are bottom-left corners in the panel's coordinates, y up).
FINISH_W, FINISH_H = 344, 272
LEFT_ROWS = (("Time", 158), ("Best", 138), ("Rival", 118), ("Treasure", 98))
RIGHT_ROWS = (("Front flips", 158), ("Back flips", 138), ("All front", 118), ("All back", 98), ("Races", 78))


def caption(ctx, s, right_x, row_y, colour=GOLD):
    ctx.save()
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(11)
    ext = ctx.text_extents(s)
    ctx.restore()
    text(ctx, s, right_x - ext.x_advance / 2.0, FINISH_H - row_y - 8, 11, fill=colour, outline_width=2.5)


@reg.picture("finishTextLeftSide.png", FINISH_W, FINISH_H)
def finish_left(ctx, w, h):
    for s, y in LEFT_ROWS:
        caption(ctx, s, 94, y)


@reg.picture("finishTextRightSide.png", FINISH_W, FINISH_H)
def finish_right(ctx, w, h):
    for s, y in RIGHT_ROWS:
        caption(ctx, s, 254, y)


@reg.picture("finishTextBankEarned.png", FINISH_W, FINISH_H)
def finish_bank(ctx, w, h):
    caption(ctx, "Earned", 94, 78, rgb("#7dff8a"))


@reg.picture("finishedRaceStarBackground.png", FINISH_W, FINISH_H)
def finish_star_background(ctx, w, h):
    rrect(ctx, 100, h - 191 - 22, 144, 44, 22)
    set_colour(ctx, (0, 0, 0, 0.35))
    ctx.fill()
    for x in (128, 172, 217):
        star_path(ctx, x, h - 191, 18, 8)
        fill_stroke(ctx, (1, 1, 1, 0.15), (1, 1, 1, 0.35), 1.5)


def panel(ctx, w, h, top, bottom, radius=20, border=rgb("#d7dde5")):
    rrect(ctx, 3, 3, w - 6, h - 6, radius)
    fill_stroke(ctx, vgrad(0, h, [(0, top), (1, bottom)]), OUTLINE, 5)
    rrect(ctx, 9, 9, w - 18, h - 18, radius - 6)
    set_colour(ctx, border)
    ctx.set_line_width(2)
    ctx.stroke()


@singles.picture("finishedRaceStatsDisplay.png", FINISH_W, FINISH_H)
def finished_race_stats_display(ctx, w, h):
    panel(ctx, w, h, rgb("#2f4a78", 0.95), rgb("#152340", 0.95))
    # One rule under the stats rows (labels sit on y 78 to 158, y up); the title and track name above
    # the stars need the top free.
    ctx.rectangle(24, h - 60, w - 48, 1.5)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.fill()


@singles.picture("statsBackground.png", 300, 150)
def stats_background(ctx, w, h):
    panel(ctx, w, h, rgb("#2b3440", 0.92), rgb("#141922", 0.92), 18)


@singles.picture("optionsBackground.png", 480, 360)
def options_background(ctx, w, h):
    panel(ctx, w, h, rgb("#2f4a78", 0.96), rgb("#152340", 0.96), 26)
    text(ctx, "OPTIONS", w / 2, 34, 28, fill=GOLD)


@singles.picture("blankPanel.png", 400, 128)
def blank_panel(ctx, w, h):
    panel(ctx, w, h, rgb("#2b3440", 0.92), rgb("#141922", 0.92), 18)


@singles.picture("selectWorldRing.png", 256, 192)
def select_world_ring(ctx, w, h):
    rrect(ctx, 6, 6, w - 12, h - 12, 28)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(12)
    ctx.stroke_preserve()
    ctx.set_source(vgrad(0, h, [(0, rgb("#fff6a0")), (1, rgb("#f0a800"))]))
    ctx.set_line_width(7)
    ctx.stroke()


@singles.picture("smokeParticle.png", 32, 32)
def smoke_particle(ctx, w, h):
    ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
    ctx.set_source(rgrad(w / 2, h / 2, w / 2, [(0, (1, 1, 1, 0.9)), (0.5, (1, 1, 1, 0.45)), (1, (1, 1, 1, 0))]))
    ctx.fill()


def title(label, w, h, size):
    def draw(ctx, _w, _h):
        fill = vgrad(h * 0.2, h * 0.8, [(0, rgb("#fff6a0")), (0.5, GOLD), (1, rgb("#ff8a00"))])
        fit_text(ctx, label, w / 2.0, h / 2.0, w - 16, size, fill=fill, outline_width=size * 0.22)
    return draw


@reg.picture("gameTitle.png", 512, 176)
def game_title(ctx, w, h):
    fill = vgrad(10, 110, [(0, rgb("#fff6a0")), (0.5, GOLD), (1, rgb("#ff8a00"))])
    ctx.save()
    ctx.translate(w / 2, 62)
    ctx.rotate(math.radians(-4))
    text(ctx, "KESTRO", 0, 0, 96, fill=fill, outline_width=22)
    ctx.restore()
    rrect(ctx, 70, 118, w - 140, 44, 22)
    fill_stroke(ctx, RED, OUTLINE, 4)
    fit_text(ctx, "MONSTER TRUCK RACING", w / 2, 140, w - 170, 26)


for name, label in (("selectLevel.png", "SELECT LEVEL"), ("selectLocation.png", "SELECT LOCATION"),
                    ("selectVehicle.png", "SELECT TRUCK")):
    reg.add(name, 448, 80, title(label, 448, 80, 52))


def truck_thumbnail(number):
    wheel = {1: 1, 2: 2, 3: 3, 4: 4, 5: 4, 6: 5, 7: 5, 8: 5}[number]
    body = vehicles.reg.pictures["vehicleBody%d.png" % number]
    tyre = vehicles.reg.pictures["wheel%d.png" % wheel]

    def draw(ctx, w, h):
        rrect(ctx, 2, 2, w - 4, h - 4, 14)
        fill_stroke(ctx, vgrad(0, h, [(0, rgb("#8fd3ff")), (1, rgb("#3a8fd6"))]), OUTLINE, 3)
        ctx.rectangle(4, h - 20, w - 8, 16)
        set_colour(ctx, rgb("#4a4d57"))
        ctx.fill()
        ctx.save()
        ctx.translate(14, 8)
        ctx.scale((w - 28) / float(body.drawn[0]), 0.55)
        body.draw(ctx, body.drawn[0], body.drawn[1])
        ctx.restore()
        for fx in (0.3, 0.72):
            d = 36
            ctx.save()
            ctx.translate(w * fx - d / 2, h - 22 - d / 2)
            ctx.scale(d / 64.0, d / 64.0)
            tyre.draw(ctx, 64, 64)
            ctx.restore()
        text(ctx, str(number), 18, 18, 16, fill=GOLD)
    return draw


for n in range(1, 9):
    reg.add("selectV%d.png" % n, 160, 96, truck_thumbnail(n))

# Pictures that screens load as separate files (besides the file-only ones in `singles`).
FILE_COPIES = sorted(reg.pictures) + [
    "blueBall.png", "flag.png", "greenLight.png", "manHoleCover.png", "redLight.png", "startLight.png", "treasure.png",
    "bank.png", "cheerleader1.png", "cheerleader2.png", "forwardPad.png", "gpsDot.png", "gpsMap.png", "raceStats.png",
    "raceStatsGreenBar.png", "raceStatsRedBar.png", "raceStatsRims.png", "raceStatsYellowBar.png", "reversePad.png",
    "rotate.png", "tiltToBalance.png", "treasureForHud.png", "treasureSmall.png",
]
