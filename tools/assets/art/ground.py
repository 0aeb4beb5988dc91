"""The "ground" sheet: street track pieces, props, pickups and sensor markers."""
import math

import cairo

from common import (OUTLINE, WORLD_SCALE, Registry, fill_stroke, gloss, hgrad, poly, rgb, rgrad, rrect, set_colour, shade,
                    star_path, text, vgrad)

reg = Registry(WORLD_SCALE)
SHEET_WIDTH = 1024

ASPHALT = rgb("#4a4d57")
ASPHALT_DARK = rgb("#34363e")
KERB_RED = rgb("#e23b3b")
KERB_WHITE = rgb("#f4f4f0")
BRICK = rgb("#b5653c")
WOOD = rgb("#c98a4b")
STEEL = rgb("#8a97a8")


def road_body(ctx, top, w, h):
    """Fills the area under the surface path `top` (a list of points left to right) with asphalt and earth."""
    def surface_path(dy=0.0):
        ctx.move_to(top[0][0], top[0][1] + dy)
        for p in top[1:]:
            ctx.line_to(p[0], p[1] + dy)

    # Brick substructure below the asphalt.
    surface_path()
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.close_path()
    ctx.save()
    ctx.clip_preserve()
    ctx.set_source(vgrad(0, h, [(0, shade(BRICK, 0.1)), (1, shade(BRICK, -0.35))]))
    ctx.fill()
    ctx.set_source_rgba(0.3, 0.12, 0.06, 0.35)
    ctx.set_line_width(1.2)
    row = 10
    y = 0
    i = 0
    while y < h:
        ctx.move_to(0, y)
        ctx.line_to(w, y)
        off = 0 if i % 2 == 0 else 11
        x = off
        while x < w:
            ctx.move_to(x, y)
            ctx.line_to(x, y + row)
            x += 22
        y += row
        i += 1
    ctx.stroke()
    # Asphalt band along the surface.
    surface_path()
    for p in reversed(top):
        ctx.line_to(p[0], p[1] + 22)
    ctx.close_path()
    set_colour(ctx, ASPHALT)
    ctx.fill()
    ctx.restore()
    # Kerb: alternating red and white blocks drawn as a thick dashed line over a white one.
    for colour, dash in ((KERB_WHITE, None), (KERB_RED, [16, 16])):
        surface_path(4)
        set_colour(ctx, colour)
        ctx.set_line_width(8)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.set_dash(dash or [])
        ctx.stroke()
    ctx.set_dash([])
    # Dashed lane marking in the asphalt.
    surface_path(15)
    ctx.set_source_rgba(1, 0.85, 0.2, 0.85)
    ctx.set_line_width(2.5)
    ctx.set_dash([14, 12])
    ctx.stroke()
    ctx.set_dash([])
    # Dark outline on the surface edge only, so pieces join without seams.
    surface_path()
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


@reg.picture("roadFlat.png", 256, 64)
def road_flat(ctx, w, h):
    road_body(ctx, [(0, 1), (w, 1)], w, h)


@reg.picture("roadFill.png", 128, 128)
def road_fill(ctx, w, h):
    road_body(ctx, [(0, -40), (w, -40)], w, h)


@reg.picture("groundFill.png", 128, 64)
def ground_fill(ctx, w, h):
    # The ground under the road, stretched deep below every piece: only vertical detail (posts of
    # the retaining wall) and a gradient, so the stretch does not show. Its top matches the foot
    # of the road pieces' brickwork.
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, [(0, shade(BRICK, -0.35)), (0.25, shade(BRICK, -0.5)), (1, shade(BRICK, -0.72))]))
    ctx.fill()
    for x0 in (0, w / 2):
        ctx.rectangle(x0 + 4, 0, 10, h)
        ctx.set_source(hgrad(x0 + 4, x0 + 14, [(0, (0, 0, 0, 0.22)), (0.5, (1, 1, 1, 0.08)), (1, (0, 0, 0, 0.22))]))
        ctx.fill()


@reg.picture("roadSlopeUp.png", 256, 128)
def road_slope_up(ctx, w, h):
    road_body(ctx, [(0, h - 24), (w, 1)], w, h)


@reg.picture("roadSlopeDown.png", 256, 128)
def road_slope_down(ctx, w, h):
    road_body(ctx, [(0, 1), (w, h - 24)], w, h)


@reg.picture("roadBump.png", 256, 64)
def road_bump(ctx, w, h):
    pts = [(x, h - 23 - (h - 26) * 0.5 * (1 - math.cos(2 * math.pi * x / w))) for x in range(0, w + 1, 4)]
    road_body(ctx, pts, w, h)


def hazard_stripes(ctx, x, y, w, h, step=14):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    set_colour(ctx, rgb("#f7c531"))
    ctx.paint()
    set_colour(ctx, rgb("#222228"))
    i = -h
    while i < w + h:
        poly(ctx, [(x + i, y + h), (x + i + step * 0.5, y + h), (x + i + step * 0.5 + h, y), (x + i + h, y)])
        ctx.fill()
        i += step
    ctx.restore()


@reg.picture("kickerRamp.png", 192, 96)
def kicker_ramp(ctx, w, h):
    # A steel kicker curving up to the right, on a wooden trestle.
    ctx.move_to(2, h - 2)
    ctx.curve_to(w * 0.55, h - 4, w * 0.85, h * 0.45, w - 4, 4)
    ctx.line_to(w - 4, h - 2)
    ctx.close_path()
    fill_stroke(ctx, vgrad(0, h, [(0, shade(WOOD, 0.15)), (1, shade(WOOD, -0.3))]), OUTLINE, 2)
    set_colour(ctx, shade(WOOD, -0.45))
    ctx.set_line_width(3)
    for fx in (0.45, 0.7, 0.9):
        ctx.move_to(w * fx, h - 3)
        ctx.line_to(w * fx, h * (1 - fx) + 8)
    ctx.stroke()
    ctx.move_to(2, h - 2)
    ctx.curve_to(w * 0.55, h - 4, w * 0.85, h * 0.45, w - 4, 4)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    set_colour(ctx, STEEL)
    ctx.set_line_width(5)
    ctx.stroke()
    hazard_stripes(ctx, w - 14, 4, 10, h - 6, 12)
    ctx.rectangle(w - 14, 4, 10, h - 6)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()


@reg.picture("landingRamp.png", 256, 96)
def landing_ramp(ctx, w, h):
    # A long steel ramp falling to the right, where trucks land after a jump.
    ctx.move_to(2, 4)
    ctx.curve_to(w * 0.3, 8, w * 0.7, h - 6, w - 2, h - 3)
    ctx.line_to(2, h - 3)
    ctx.close_path()
    fill_stroke(ctx, vgrad(0, h, [(0, shade(STEEL, 0.2)), (1, shade(STEEL, -0.35))]), OUTLINE, 2)
    set_colour(ctx, shade(STEEL, -0.45))
    ctx.set_line_width(2)
    for i in range(1, 8):
        x = w * i / 9.0
        ctx.move_to(x, h - 3)
        ctx.line_to(x - 10, 12 + (h - 20) * (x / w) ** 1.5)
    ctx.stroke()
    ctx.move_to(2, 4)
    ctx.curve_to(w * 0.3, 8, w * 0.7, h - 6, w - 2, h - 3)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    set_colour(ctx, rgb("#f7c531"))
    ctx.set_line_width(4)
    ctx.set_dash([12, 10])
    ctx.stroke()
    ctx.set_dash([])


def planks(ctx, x, y, w, h, colour, n):
    rrect(ctx, x, y, w, h, 3)
    fill_stroke(ctx, vgrad(y, y + h, [(0, shade(colour, 0.2)), (1, shade(colour, -0.25))]), OUTLINE, 2)
    set_colour(ctx, shade(colour, -0.4))
    ctx.set_line_width(1.2)
    for i in range(1, n):
        ctx.move_to(x + w * i / n, y + 2)
        ctx.line_to(x + w * i / n, y + h - 2)
    ctx.stroke()
    for i in range(n):
        for yy in (y + h * 0.3, y + h * 0.7):
            ctx.arc(x + w * (i + 0.5) / n, yy, 1.4, 0, 2 * math.pi)
            set_colour(ctx, OUTLINE)
            ctx.fill()


@reg.picture("bridgePlank.png", 128, 24)
def bridge_plank(ctx, w, h):
    planks(ctx, 1, 1, w - 2, h - 2, WOOD, 4)
    ctx.move_to(3, h * 0.5)
    ctx.line_to(w - 3, h * 0.5)
    ctx.set_source_rgba(0.35, 0.2, 0.08, 0.5)
    ctx.set_line_width(1)
    ctx.stroke()


def crate_face(ctx, x, y, s, colour):
    rrect(ctx, x, y, s, s, 4)
    fill_stroke(ctx, vgrad(y, y + s, [(0, shade(colour, 0.15)), (1, shade(colour, -0.25))]), OUTLINE, 2.5)
    b = s * 0.13
    ctx.rectangle(x + b, y + b, s - 2 * b, s - 2 * b)
    set_colour(ctx, shade(colour, -0.3))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.move_to(x + b, y + b)
    ctx.line_to(x + s - b, y + s - b)
    ctx.move_to(x + s - b, y + b)
    ctx.line_to(x + b, y + s - b)
    set_colour(ctx, shade(colour, -0.15))
    ctx.set_line_width(b * 0.9)
    ctx.stroke()


@reg.picture("crate.png", 64, 64)
def crate(ctx, w, h):
    crate_face(ctx, 1.5, 1.5, w - 3, WOOD)


@reg.picture("hingedBox.png", 128, 128)
def hinged_box(ctx, w, h):
    crate_face(ctx, 2, 2, w - 4, rgb("#3c8fd6"))
    for cx, cy in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        ctx.arc(cx, cy, 5, 0, 2 * math.pi)
        fill_stroke(ctx, STEEL, OUTLINE, 1.5)


@reg.picture("hingedPlank.png", 256, 32)
def hinged_plank(ctx, w, h):
    rrect(ctx, 1, 1, w - 2, h - 2, 5)
    fill_stroke(ctx, vgrad(0, h, [(0, shade(STEEL, 0.3)), (1, shade(STEEL, -0.3))]), OUTLINE, 2)
    hazard_stripes(ctx, 6, h * 0.3, w - 12, h * 0.4, 16)
    for cx in (10, w - 10):
        ctx.arc(cx, h / 2, 5, 0, 2 * math.pi)
        fill_stroke(ctx, shade(STEEL, -0.2), OUTLINE, 1.5)


@reg.picture("treasure.png", 48, 48)
def treasure(ctx, w, h):
    draw_treasure(ctx, w, h)


def draw_treasure(ctx, w, h):
    s = w / 48.0
    ctx.save()
    ctx.scale(s, s)
    # Gold spilling over the chest.
    for cx, cy in ((16, 17), (24, 14), (32, 17), (20, 12), (28, 11)):
        ctx.arc(cx, cy, 5, 0, 2 * math.pi)
        fill_stroke(ctx, rgrad(cx - 1, cy - 1, 5, [(0, rgb("#fff6a0")), (1, rgb("#e0a800"))]), OUTLINE, 1.2)
    rrect(ctx, 5, 19, 38, 25, 4)
    fill_stroke(ctx, vgrad(19, 44, [(0, rgb("#b86a2c")), (1, rgb("#6e3610"))]), OUTLINE, 2)
    ctx.move_to(5, 17)
    ctx.curve_to(5, 8, 43, 8, 43, 17)
    ctx.line_to(43, 24)
    ctx.line_to(5, 24)
    ctx.close_path()
    fill_stroke(ctx, vgrad(8, 24, [(0, rgb("#d98a3f")), (1, rgb("#8c4a1a"))]), OUTLINE, 2)
    for x in (11, 35):
        ctx.rectangle(x - 2.5, 10, 5, 34)
        fill_stroke(ctx, rgb("#f2c230"), OUTLINE, 1.2)
    rrect(ctx, 20, 21, 8, 9, 2)
    fill_stroke(ctx, rgb("#ffd84a"), OUTLINE, 1.2)
    ctx.restore()


def token(ctx, w, h, colour, icon):
    r = w / 2.0 - 2
    cx, cy = w / 2.0, h / 2.0
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill_stroke(ctx, rgrad(cx, cy, r, [(0, shade(colour, 0.35)), (0.8, colour), (1, shade(colour, -0.35))],
                           fx=cx - r * 0.3, fy=cy - r * 0.3), OUTLINE, 2.5)
    ctx.arc(cx, cy, r * 0.78, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.set_line_width(1.5)
    ctx.stroke()
    icon(ctx, cx, cy, r)
    ctx.arc(cx - r * 0.3, cy - r * 0.4, r * 0.35, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()


def icon_chevrons(ctx, cx, cy, r):
    for dx in (-0.35, 0.15):
        poly(ctx, [(cx + r * (dx - 0.15), cy - r * 0.45), (cx + r * (dx + 0.25), cy), (cx + r * (dx - 0.15), cy + r * 0.45),
                   (cx + r * (dx - 0.35), cy + r * 0.45), (cx + r * (dx + 0.05), cy), (cx + r * (dx - 0.35), cy - r * 0.45)])
        fill_stroke(ctx, (1, 1, 1), OUTLINE, 1.5)


def icon_bolt(ctx, cx, cy, r):
    poly(ctx, [(cx + r * 0.15, cy - r * 0.65), (cx - r * 0.4, cy + r * 0.1), (cx - r * 0.02, cy + r * 0.1),
               (cx - r * 0.2, cy + r * 0.65), (cx + r * 0.4, cy - r * 0.12), (cx + r * 0.02, cy - r * 0.12)])
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 1.5)


def icon_cross(ctx, cx, cy, r):
    a, b = r * 0.18, r * 0.55
    poly(ctx, [(cx - a, cy - b), (cx + a, cy - b), (cx + a, cy - a), (cx + b, cy - a), (cx + b, cy + a), (cx + a, cy + a),
               (cx + a, cy + b), (cx - a, cy + b), (cx - a, cy + a), (cx - b, cy + a), (cx - b, cy - a), (cx - a, cy - a)])
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 1.5)


reg.add("speedPickup.png", 48, 48, lambda ctx, w, h: token(ctx, w, h, rgb("#ffc21a"), icon_chevrons))
reg.add("powerPickup.png", 48, 48, lambda ctx, w, h: token(ctx, w, h, rgb("#ef3b36"), icon_bolt))
reg.add("healthPickup.png", 48, 48, lambda ctx, w, h: token(ctx, w, h, rgb("#35c44a"), icon_cross))


@reg.picture("blueBall.png", 32, 32)
def blue_ball(ctx, w, h):
    r = w / 2.0 - 1.5
    ctx.arc(w / 2, h / 2, r, 0, 2 * math.pi)
    fill_stroke(ctx, rgrad(w / 2, h / 2, r, [(0, rgb("#bfe6ff")), (0.5, rgb("#2f8cf0")), (1, rgb("#0d3f99"))],
                           fx=w * 0.38, fy=h * 0.35), OUTLINE, 1.5)
    ctx.arc(w * 0.38, h * 0.33, r * 0.25, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


@reg.picture("manHoleCover.png", 64, 12)
def man_hole_cover(ctx, w, h):
    rrect(ctx, 1, 1, w - 2, h - 2, 4)
    fill_stroke(ctx, vgrad(0, h, [(0, rgb("#7b7f88")), (1, rgb("#3b3e45"))]), OUTLINE, 1.5)
    set_colour(ctx, rgb("#2a2c31"))
    ctx.set_line_width(1.2)
    for i in range(1, 8):
        ctx.move_to(w * i / 8.0, 3)
        ctx.line_to(w * i / 8.0, h - 3)
    ctx.stroke()


# Lamp centres in the picture's own coordinates, y up from the bottom edge: three red, then the green.
START_LAMPS_Y = (100, 138, 177.5, 219)
START_LIGHT_W, START_LIGHT_H = 56, 244


@reg.picture("startLight.png", START_LIGHT_W, START_LIGHT_H, fixed=True)
def start_light(ctx, w, h):
    cx = w / 2.0
    ctx.rectangle(cx - 4, h - 84, 8, 82)
    fill_stroke(ctx, hgrad(cx - 4, cx + 4, [(0, rgb("#9aa2ad")), (1, rgb("#4b5059"))]), OUTLINE, 1.5)
    rrect(ctx, cx - 10, h - 4, 20, 4, 1.5)
    fill_stroke(ctx, rgb("#4b5059"), OUTLINE, 1)
    rrect(ctx, 4, h - 240, w - 8, 158, 10)
    fill_stroke(ctx, vgrad(h - 240, h - 82, [(0, rgb("#3a3d45")), (1, rgb("#1c1d22"))]), OUTLINE, 2.5)
    for y in START_LAMPS_Y:
        cy = h - y
        ctx.arc(cx, cy, 15, math.pi, 2 * math.pi)  # visor over each lamp
        set_colour(ctx, rgb("#0c0d10"))
        ctx.set_line_width(4)
        ctx.stroke()
        ctx.arc(cx, cy, 13, 0, 2 * math.pi)
        fill_stroke(ctx, rgb("#15161a"), rgb("#55585f"), 1.5)
        ctx.arc(cx - 4, cy - 4, 4, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()


def lamp(ctx, w, h, colour):
    """A lit lamp with its glow; the core matches the 13 pt lamps of startLight.png."""
    cx, cy, r = w / 2.0, h / 2.0, w / 2.0
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(rgrad(cx, cy, r, [(0, shade(colour, 0.2)), (0.55, shade(colour, 0)[:3] + (0.6,)),
                                     (1, colour[:3] + (0.0,))]))
    ctx.fill()
    ctx.arc(cx, cy, 13, 0, 2 * math.pi)
    ctx.set_source(rgrad(cx, cy, 13, [(0, (1, 1, 1, 1)), (0.6, shade(colour, 0.5)), (1, colour)],
                         fx=cx - 1, fy=cy - 1))
    ctx.fill()


reg.add("redLight.png", 44, 44, lambda ctx, w, h: lamp(ctx, w, h, rgb("#ff2a1a")), fixed=True)
reg.add("greenLight.png", 44, 44, lambda ctx, w, h: lamp(ctx, w, h, rgb("#31ff4a")), fixed=True)


@reg.picture("flag.png", 96, 128)
def flag(ctx, w, h):
    # The game anchors the flag at (0.8, 0): the pole stands there and the cloth flies back to the left.
    px = w * 0.8
    ctx.rectangle(px - 2.5, 4, 5, h - 4)
    fill_stroke(ctx, hgrad(px - 2.5, px + 2.5, [(0, rgb("#d9dde3")), (1, rgb("#6c727c"))]), OUTLINE, 1.5)
    ctx.arc(px, 5, 4, 0, 2 * math.pi)
    fill_stroke(ctx, rgb("#ffd23a"), OUTLINE, 1.5)
    left, right = 3, px - 2.5

    def cloth():
        ctx.move_to(right, 8)
        ctx.curve_to(right - 25, 0, right - 45, 16, left, 8)
        ctx.line_to(left, 60)
        ctx.curve_to(right - 45, 68, right - 25, 52, right, 60)
        ctx.close_path()
    cloth()
    ctx.save()
    ctx.clip()
    set_colour(ctx, (1, 1, 1))
    ctx.paint()
    set_colour(ctx, rgb("#1b1b1f"))
    cell = (right - left) / 7.0
    for i in range(8):
        for j in range(7):
            if (i + j) % 2 == 0:
                x = left + i * cell
                wave = 6 * math.sin((right - x) / (right - left) * math.pi * 1.2)
                ctx.rectangle(x, 2 + j * cell * 1.02 - wave, cell, cell * 1.02)
    ctx.fill()
    ctx.restore()
    cloth()
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
