"""The "vehicles" sheet: ten monster-truck bodies, the wheels and the suspension arm.

Bodies face right (the race runs to the right). The engine draws a body at 0.6 x 0.9 of its picture size.
"""
import math

from common import OUTLINE, WORLD_SCALE, Registry, fill_stroke, hgrad, poly, rgb, rgrad, rrect, set_colour, shade, star_path, text, vgrad

reg = Registry(WORLD_SCALE)
SHEET_WIDTH = 1024
BODY_W, BODY_H = 256, 112

# colour, accent, cab style, decal, number
TRUCKS = {
    1: ("#e8412c", "#ffd23a", "pickup", "flames", "1"),
    2: ("#2f7de1", "#ffffff", "pickup", "stripes", "2"),
    3: ("#3fb34f", "#1d1d24", "jeep", "star", "3"),
    4: ("#f5a623", "#1d1d24", "muscle", "stripes", "4"),
    5: ("#8e44ad", "#7ee8fa", "van", "bolt", "5"),
    6: ("#1d1d24", "#ff3b3b", "muscle", "flames", "6"),
    7: ("#f2f2f2", "#e8412c", "racer", "stripes", "7"),
    8: ("#ffd23a", "#1d1d24", "racer", "checker", "8"),
    9: ("#6b7280", "#ff8a00", "pickup", "bolt", "9"),
    10: ("#0fa3a3", "#ffffff", "jeep", "flames", "X"),
}


def body_outline(ctx, style, w, h):
    """Lower body shell from the bumpers to the belt line, with wheel arches cut in."""
    y_top, y_bot = h * 0.42, h * 0.86
    rear_arch, front_arch = w * 0.24, w * 0.76
    arch_r = h * 0.30
    ctx.move_to(6, y_top + 4)
    ctx.line_to(w * 0.5, y_top)
    nose = {"pickup": 0.95, "jeep": 0.97, "muscle": 0.99, "van": 0.93, "racer": 0.99}[style]
    ctx.line_to(w * nose, y_top + (10 if style in ("muscle", "racer") else 2))
    ctx.curve_to(w - 2, y_top + 12, w - 2, y_bot - 10, w - 6, y_bot)
    ctx.line_to(front_arch + arch_r, y_bot)
    ctx.arc_negative(front_arch, y_bot, arch_r, 0, math.pi)
    ctx.line_to(rear_arch + arch_r, y_bot)
    ctx.arc_negative(rear_arch, y_bot, arch_r, 0, math.pi)
    ctx.line_to(6, y_bot)
    ctx.curve_to(2, y_bot - 8, 2, y_top + 10, 6, y_top + 4)
    ctx.close_path()


def cab_outline(ctx, style, w, h):
    y_top = h * 0.42
    if style == "pickup":
        poly(ctx, [(w * 0.42, y_top + 1), (w * 0.46, h * 0.08), (w * 0.66, h * 0.08), (w * 0.78, y_top + 1)])
    elif style == "jeep":
        poly(ctx, [(w * 0.30, y_top + 1), (w * 0.32, h * 0.06), (w * 0.68, h * 0.06), (w * 0.74, y_top + 1)])
    elif style == "muscle":
        ctx.move_to(w * 0.28, y_top + 1)
        ctx.curve_to(w * 0.36, h * 0.12, w * 0.52, h * 0.10, w * 0.62, h * 0.12)
        ctx.line_to(w * 0.80, y_top + 4)
        ctx.close_path()
    elif style == "van":
        poly(ctx, [(w * 0.06, y_top + 4), (w * 0.07, h * 0.04), (w * 0.72, h * 0.04), (w * 0.88, y_top + 2)])
    else:  # racer
        ctx.move_to(w * 0.34, y_top + 2)
        ctx.curve_to(w * 0.42, h * 0.14, w * 0.58, h * 0.12, w * 0.64, h * 0.16)
        ctx.line_to(w * 0.78, y_top + 6)
        ctx.close_path()


def window_outline(ctx, style, w, h):
    y_top = h * 0.40
    if style == "pickup":
        poly(ctx, [(w * 0.49, y_top), (w * 0.515, h * 0.15), (w * 0.64, h * 0.15), (w * 0.73, y_top)])
    elif style == "jeep":
        poly(ctx, [(w * 0.36, y_top), (w * 0.37, h * 0.13), (w * 0.49, h * 0.13), (w * 0.49, y_top)])
        poly(ctx, [(w * 0.52, y_top), (w * 0.52, h * 0.13), (w * 0.65, h * 0.13), (w * 0.69, y_top)])
    elif style == "muscle":
        ctx.move_to(w * 0.42, y_top)
        ctx.curve_to(w * 0.45, h * 0.2, w * 0.54, h * 0.18, w * 0.6, h * 0.2)
        ctx.line_to(w * 0.72, y_top)
        ctx.close_path()
    elif style == "van":
        for x0, x1 in ((0.12, 0.30), (0.34, 0.52)):
            rrect(ctx, w * x0, h * 0.11, w * (x1 - x0), h * 0.22, 4)
        poly(ctx, [(w * 0.58, y_top), (w * 0.58, h * 0.11), (w * 0.71, h * 0.11), (w * 0.82, y_top)])
    else:
        ctx.move_to(w * 0.47, y_top)
        ctx.curve_to(w * 0.5, h * 0.22, w * 0.57, h * 0.2, w * 0.62, h * 0.22)
        ctx.line_to(w * 0.72, y_top)
        ctx.close_path()


def decal(ctx, kind, accent, w, h):
    y0, y1 = h * 0.46, h * 0.80
    if kind == "flames":
        ctx.move_to(w * 0.97, y0 + 6)
        tips = [(0.80, 0.50), (0.72, 0.60), (0.62, 0.53), (0.52, 0.66), (0.44, 0.58), (0.36, 0.70)]
        for i, (fx, fy) in enumerate(tips):
            ctx.curve_to(w * (fx + 0.05), h * (fy - 0.06), w * (fx + 0.02), h * fy, w * fx, h * fy)
            ctx.curve_to(w * (fx + 0.03), h * (fy + 0.02), w * (fx + 0.02), h * (fy + 0.04), w * (fx - 0.01), h * (fy + 0.08))
        ctx.line_to(w * 0.36, y1 - 2)
        ctx.line_to(w * 0.97, y1 - 2)
        ctx.close_path()
        fill_stroke(ctx, hgrad(w * 0.3, w, [(0, rgb("#ffd23a")), (0.6, rgb("#ff8a00")), (1, rgb("#e8251c"))]), OUTLINE, 1.5)
    elif kind == "stripes":
        for dy in (0, 9):
            ctx.rectangle(8, y0 + 8 + dy, w - 16, 5)
            set_colour(ctx, accent)
            ctx.fill()
    elif kind == "star":
        star_path(ctx, w * 0.5, (y0 + y1) / 2, 15, 6.5)
        fill_stroke(ctx, accent, OUTLINE, 1.5)
    elif kind == "bolt":
        poly(ctx, [(w * 0.18, y0 + 8), (w * 0.55, y0 + 10), (w * 0.5, y0 + 16), (w * 0.88, y0 + 14),
                   (w * 0.5, y1 - 2), (w * 0.55, y0 + 22)])
        fill_stroke(ctx, accent, OUTLINE, 1.5)
    elif kind == "checker":
        s = 6
        for i in range(int((w - 24) / s)):
            for j in range(2):
                if (i + j) % 2 == 0:
                    ctx.rectangle(12 + i * s, y0 + 10 + j * s, s, s)
        set_colour(ctx, accent)
        ctx.fill()


def draw_body(number):
    colour_hex, accent_hex, style, kind, label = TRUCKS[number]
    colour, accent = rgb(colour_hex), rgb(accent_hex)

    def draw(ctx, w, h):
        # Chassis rails and bumpers in dark steel, then cab, body shell, decal and details.
        rrect(ctx, w * 0.08, h * 0.78, w * 0.84, h * 0.1, 3)
        fill_stroke(ctx, rgb("#3a3d45"), OUTLINE, 2)
        for x in (2, w - 14):
            rrect(ctx, x, h * 0.66, 12, h * 0.16, 3)
            fill_stroke(ctx, rgb("#c9ced6"), OUTLINE, 2)
        cab_outline(ctx, style, w, h)
        fill_stroke(ctx, vgrad(0, h * 0.45, [(0, shade(colour, 0.25)), (1, shade(colour, -0.1))]), OUTLINE, 2.5)
        window_outline(ctx, style, w, h)
        fill_stroke(ctx, vgrad(0, h * 0.4, [(0, rgb("#bfeaff")), (1, rgb("#4a90c8"))]), OUTLINE, 2)
        ctx.move_to(w * 0.56, h * 0.17)
        ctx.line_to(w * 0.52, h * 0.36)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.set_line_width(3)
        ctx.stroke()
        body_outline(ctx, style, w, h)
        ctx.save()
        ctx.clip_preserve()
        ctx.set_source(vgrad(h * 0.4, h * 0.9, [(0, shade(colour, 0.3)), (0.45, colour), (1, shade(colour, -0.35))]))
        ctx.fill()
        decal(ctx, kind, accent, w, h)
        ctx.rectangle(0, h * 0.42, w, 4)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
        ctx.restore()
        body_outline(ctx, style, w, h)
        set_colour(ctx, OUTLINE)
        ctx.set_line_width(2.5)
        ctx.stroke()
        # Number roundel, headlight, tail light, exhaust stack.
        ctx.arc(w * 0.5, h * 0.62, 11, 0, 2 * math.pi)
        fill_stroke(ctx, (1, 1, 1), OUTLINE, 2)
        text(ctx, label, w * 0.5, h * 0.62, 14, fill=OUTLINE, outline=None)
        rrect(ctx, w - 14, h * 0.48, 9, 8, 2)
        fill_stroke(ctx, rgb("#fff3a0"), OUTLINE, 1.5)
        rrect(ctx, 4, h * 0.48, 7, 8, 2)
        fill_stroke(ctx, rgb("#ff3b30"), OUTLINE, 1.5)
        if style in ("pickup", "jeep", "muscle"):
            x = w * (0.40 if style == "pickup" else 0.27)
            rrect(ctx, x - 4, h * 0.05, 8, h * 0.37, 3)
            fill_stroke(ctx, hgrad(x - 4, x + 4, [(0, rgb("#eef1f5")), (1, rgb("#7d848f"))]), OUTLINE, 1.5)
        if style == "pickup":
            # Roll bar over the bed.
            ctx.move_to(w * 0.1, h * 0.42)
            ctx.line_to(w * 0.14, h * 0.24)
            ctx.line_to(w * 0.36, h * 0.24)
            ctx.line_to(w * 0.38, h * 0.42)
            set_colour(ctx, OUTLINE)
            ctx.set_line_width(6)
            ctx.stroke_preserve()
            set_colour(ctx, rgb("#c9ced6"))
            ctx.set_line_width(3)
            ctx.stroke()
        if style == "racer":
            # Rear wing.
            poly(ctx, [(w * 0.02, h * 0.22), (w * 0.2, h * 0.22), (w * 0.2, h * 0.28), (w * 0.02, h * 0.3)])
            fill_stroke(ctx, accent, OUTLINE, 2)
            ctx.rectangle(w * 0.1, h * 0.28, 5, h * 0.15)
            fill_stroke(ctx, rgb("#3a3d45"), OUTLINE, 1.5)
    return draw


for n in TRUCKS:
    reg.add("vehicleBody%d.png" % n, BODY_W, BODY_H, draw_body(n))

# rim colour, rim style (spokes), tread depth
WHEELS = {
    0: ("#c9ced6", 5, 0.10),
    1: ("#c9ced6", 5, 0.12),
    2: ("#ffd23a", 6, 0.12),
    3: ("#e8412c", 8, 0.13),
    4: ("#3a3d45", 5, 0.14),
    5: ("#f5f5f5", 10, 0.15),
    10: ("#2f7de1", 6, 0.12),
}


def draw_wheel(number):
    rim_hex, spokes, tread = WHEELS[number]
    rim = rgb(rim_hex)

    def draw(ctx, w, h):
        cx, cy, r = w / 2.0, h / 2.0, w / 2.0 - 1.5
        # Tyre with chunky tread blocks around its edge.
        ctx.arc(cx, cy, r * (1 - tread * 0.5), 0, 2 * math.pi)
        fill_stroke(ctx, rgrad(cx, cy, r, [(0.5, rgb("#3b3d44")), (1, rgb("#16171b"))]), OUTLINE, 2)
        blocks = 16
        for i in range(blocks):
            a0 = 2 * math.pi * i / blocks
            a1 = a0 + 2 * math.pi / blocks * 0.55
            ctx.arc(cx, cy, r, a0, a1)
            ctx.arc_negative(cx, cy, r * (1 - tread), a1, a0)
            ctx.close_path()
            fill_stroke(ctx, rgb("#2a2b30"), OUTLINE, 1.5)
        ctx.arc(cx, cy, r * 0.52, 0, 2 * math.pi)
        fill_stroke(ctx, rgrad(cx, cy, r * 0.52, [(0, shade(rim, 0.4)), (1, shade(rim, -0.3))],
                               fx=cx - r * 0.15, fy=cy - r * 0.15), OUTLINE, 2)
        set_colour(ctx, shade(rim, -0.5))
        ctx.set_line_width(r * 0.08)
        for i in range(spokes):
            a = 2 * math.pi * i / spokes
            ctx.move_to(cx + r * 0.16 * math.cos(a), cy + r * 0.16 * math.sin(a))
            ctx.line_to(cx + r * 0.46 * math.cos(a), cy + r * 0.46 * math.sin(a))
        ctx.stroke()
        ctx.arc(cx, cy, r * 0.14, 0, 2 * math.pi)
        fill_stroke(ctx, rgb("#c9ced6"), OUTLINE, 1.5)
    return draw


for n in WHEELS:
    reg.add("wheel%d.png" % n, 64, 64, draw_wheel(n), fixed=True)


@reg.picture("verticalSuspensionArm3.png", 64, 12)
def suspension_arm(ctx, w, h):
    # Shock absorber lying along x; the engine anchors it near its right end and stretches it.
    rrect(ctx, 2, h * 0.3, w - 4, h * 0.4, 2)
    fill_stroke(ctx, rgb("#c9ced6"), OUTLINE, 1.5)
    ctx.move_to(6, h / 2)
    coils = 7
    for i in range(coils * 2 + 1):
        ctx.line_to(6 + (w * 0.62) * i / (coils * 2), 1.5 if i % 2 else h - 1.5)
    set_colour(ctx, OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke_preserve()
    set_colour(ctx, rgb("#ffd23a"))
    ctx.set_line_width(2)
    ctx.stroke()
    rrect(ctx, w * 0.7, 1.5, w * 0.28, h - 3, 2)
    fill_stroke(ctx, rgb("#3a3d45"), OUTLINE, 1.5)
