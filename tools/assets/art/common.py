"""Shared drawing style, picture registry, sheet packing and frame-list writing."""
import math
import os

import cairo

OUTLINE = (0.11, 0.10, 0.16)
FONT = "DejaVu Sans"


class Picture:
    """A frame of `width` x `height` points. The drawing works in its own `drawn` size, which is the
    frame's size unless the registry enlarges the whole drawing (world pictures)."""
    def __init__(self, name, width, height, draw, drawn=None):
        self.name = name
        self.width = width
        self.height = height
        self.draw = draw
        self.drawn = drawn or (width, height)

    def render(self, scale):
        w = int(round(self.width * scale))
        h = int(round(self.height * scale))
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        ctx = cairo.Context(surface)
        ctx.scale(scale * self.width / self.drawn[0], scale * self.height / self.drawn[1])
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        self.draw(ctx, self.drawn[0], self.drawn[1])
        surface.flush()
        return surface


# How many world units the game's world has per point of its drawings: the track and truck pictures
# are drawn this much larger than their drawings' own sizes, so the trucks are big enough on screen.
# The ground outlines and truck builds of content/game are scaled by the same factor
# (scripts/scale-content.py).
WORLD_SCALE = 1.75


class Registry:
    """`world_scale` enlarges every picture added, except those added with `fixed=True` (pictures
    whose inner positions the game names in points, such as the start light's lamps)."""
    def __init__(self, world_scale=1.0):
        self.pictures = {}
        self.world_scale = world_scale

    def picture(self, name, width, height, fixed=False):
        def wrap(draw):
            self.add(name, width, height, draw, fixed)
            return draw
        return wrap

    def add(self, name, width, height, draw, fixed=False):
        if name in self.pictures:
            raise ValueError("picture %s drawn twice" % name)
        k = 1.0 if fixed else self.world_scale
        self.pictures[name] = Picture(name, width * k, height * k, draw, (width, height))


# ---- drawing helpers -------------------------------------------------------

def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def shade(colour, amount):
    """amount > 0 lightens towards white, < 0 darkens towards black."""
    r, g, b = colour[:3]
    a = colour[3] if len(colour) > 3 else 1.0
    if amount >= 0:
        return (r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a)
    k = 1 + amount
    return (r * k, g * k, b * k, a)


def set_colour(ctx, colour):
    if len(colour) == 3:
        ctx.set_source_rgb(*colour)
    else:
        ctx.set_source_rgba(*colour)


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *(colour if len(colour) == 4 else tuple(colour) + (1.0,)))
    return g


def hgrad(x0, x1, stops):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *(colour if len(colour) == 4 else tuple(colour) + (1.0,)))
    return g


def rgrad(cx, cy, r, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, 0, cx, cy, r)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *(colour if len(colour) == 4 else tuple(colour) + (1.0,)))
    return g


def fill_stroke(ctx, fill, stroke=OUTLINE, width=2.0):
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_colour(ctx, fill)
    if stroke is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    set_colour(ctx, stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def poly(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def gloss(ctx, x, y, w, h, r, alpha=0.35):
    """A soft highlight over the upper half of a rounded shape."""
    rrect(ctx, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.42, r * 0.8)
    ctx.set_source(vgrad(y, y + h * 0.5, [(0, (1, 1, 1, alpha)), (1, (1, 1, 1, 0.02))]))
    ctx.fill()


def text(ctx, s, cx, cy, size, fill=(1, 1, 1), outline=OUTLINE, outline_width=None, italic=False):
    """Bold text centred on (cx, cy) with a dark rim so it reads on any background."""
    ctx.save()
    ctx.select_font_face(FONT, cairo.FONT_SLANT_OBLIQUE if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline is not None:
        set_colour(ctx, outline)
        ctx.set_line_width(outline_width if outline_width else max(1.5, size * 0.16))
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_colour(ctx, fill)
    ctx.fill()
    ctx.restore()


def fit_text(ctx, s, cx, cy, max_w, size, **kw):
    ctx.save()
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    w = ctx.text_extents(s).width
    ctx.restore()
    if w > max_w:
        size *= max_w / w
    text(ctx, s, cx, cy, size, **kw)


# ---- sheets ---------------------------------------------------------------

PADDING = 2  # points between frames, so filtering never picks up a neighbour


def pack(pictures, max_width):
    """Shelf packer in points; returns ({name: (x, y)}, (width, height)). The width is a power of two, the
    height only what the shelves use: the GL keeps every row of a sheet in memory, and the game draws
    sheets clamped and unmipmapped, which any height allows."""
    order = sorted(pictures, key=lambda p: (-p.height, -p.width, p.name))
    places = {}
    x = y = shelf = 0
    used_w = 0
    for p in order:
        if p.width + PADDING > max_width:
            raise ValueError("%s is wider than its sheet" % p.name)
        if x + p.width + PADDING > max_width:
            y += shelf
            x = shelf = 0
        places[p.name] = (x + PADDING // 2, y + PADDING // 2)
        x += p.width + PADDING
        shelf = max(shelf, p.height + PADDING)
        used_w = max(used_w, x)
    height = y + shelf

    def pow2(n):
        v = 1
        while v < n:
            v *= 2
        return v
    return places, (pow2(used_w), int(math.ceil(height)))


def plist_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def frame_list(frames, texture_name, size):
    """Frame list in format 2: every frame untrimmed and unrotated."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name, (x, y, w, h) in frames:
        out += ['        <key>%s</key>' % plist_escape(name), '        <dict>',
                '            <key>frame</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key>', '            <string>{0,0}</string>',
                '            <key>rotated</key>', '            <false/>',
                '            <key>sourceColorRect</key>', '            <string>{{0,0},{%d,%d}}</string>' % (w, h),
                '            <key>sourceSize</key>', '            <string>{%d,%d}</string>' % (w, h),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
            '        <key>textureFileName</key>', '        <string>%s</string>' % plist_escape(texture_name),
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)


def sheet_outputs(name):
    return [name + ".png", name + ".plist", name + "-hd.png", name + "-hd.plist"]


def write_sheet(name, pictures, max_width, out_dir):
    places, (w, h) = pack(pictures, max_width)
    for scale, suffix in ((1, ""), (2, "-hd")):
        sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * scale, h * scale)
        ctx = cairo.Context(sheet)
        frames = []
        for p in sorted(pictures, key=lambda p: p.name):
            x, y = places[p.name]
            # Edge pixels repeat into the padding, so a stretched frame's edges do not fade out
            # towards the transparent gap when filtered.
            edge = PADDING // 2 * scale
            pattern = cairo.SurfacePattern(p.render(scale))
            pattern.set_extend(cairo.EXTEND_PAD)
            pattern.set_filter(cairo.FILTER_NEAREST)
            pattern.set_matrix(cairo.Matrix(x0=-x * scale, y0=-y * scale))
            ctx.save()
            ctx.rectangle(x * scale - edge, y * scale - edge, p.width * scale + 2 * edge, p.height * scale + 2 * edge)
            ctx.clip()
            ctx.set_source(pattern)
            ctx.paint()
            ctx.restore()
            frames.append((p.name, (x * scale, y * scale, p.width * scale, p.height * scale)))
        sheet.flush()
        texture = name + suffix + ".png"
        write_png(sheet, os.path.join(out_dir, texture))
        write_text(os.path.join(out_dir, name + suffix + ".plist"), frame_list(frames, texture, (w * scale, h * scale)))


def single_outputs(name):
    stem, ext = os.path.splitext(name)
    return [name, stem + "-hd" + ext]


def write_single(picture, out_dir, file_name=None):
    stem, ext = os.path.splitext(file_name or picture.name)
    write_png(picture.render(1), os.path.join(out_dir, stem + ext))
    write_png(picture.render(2), os.path.join(out_dir, stem + "-hd" + ext))


def write_png(surface, path):
    # Write beside the target and rename, so an interrupted run never leaves half a picture.
    tmp = path + ".tmp"
    surface.write_to_png(tmp)
    os.replace(tmp, path)


def write_text(path, content):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, path)
