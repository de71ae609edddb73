"""The pictures of three game puzzles: strip sorting (a receipt cut into
strips, their solved looks and the pick-up marker), pattern matching (two
stages of wallpaper with hidden spots, the spots themselves and the
overlays that light as they are found) and pair matching (the pool of cell
pictures, the marks over a cell and the progress picture of each level).
Imported by gen_images.py, which writes them.

Colours are flat and chosen far apart, so a test can tell from one pixel
which picture is drawn where. Insertion points are set by the code that
shows the pictures (every picture's own lies at its top-left corner).
"""

import math

from PIL import Image, ImageDraw

from gen_common import smooth, strip_marker


# ---- Strip sorting: a receipt of 400 x 240 cut into four strips of 100.
# Each strip picture is 100 x 280: clear bands of 20 pixels above and below
# the paper, where the marker's bars lie, so the marker shows whether it is
# drawn over or under the strip.
STRIP_COUNT = 4
STRIP_W, STRIP_H, STRIP_MARGIN = 100, 280, 20
# The paper colour of each strip, far apart: a test reads a strip's middle.
STRIP_PAPER = [(235, 90, 70), (90, 200, 90), (80, 120, 230), (230, 200, 60)]
INK = (40, 30, 20, 255)


def receipt():
    """The whole receipt, 400 x 240: paper bands, lines of print running
    across the cuts, and a large diagonal stroke, so the strips only read
    as one picture in their order."""
    w, h = STRIP_W * STRIP_COUNT, STRIP_H - 2 * STRIP_MARGIN
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, paper in enumerate(STRIP_PAPER):
        d.rectangle((i * STRIP_W, 0, (i + 1) * STRIP_W - 1, h - 1), fill=paper + (255,))
    for row in range(6):
        y = 24 + row * 34
        d.line((16, y, w - 16 - (row * 37) % 120, y), fill=INK, width=5)
    d.line((10, h - 10, w - 10, 10), fill=(255, 255, 255, 255), width=9)
    return img


def strip(index, solved):
    """Strip index of the receipt on its 100 x 280 canvas; the solved look
    adds a green frame around the paper."""
    img = Image.new("RGBA", (STRIP_W, STRIP_H), (0, 0, 0, 0))
    part = receipt().crop((index * STRIP_W, 0, (index + 1) * STRIP_W, STRIP_H - 2 * STRIP_MARGIN))
    img.paste(part, (0, STRIP_MARGIN))
    if solved:
        d = ImageDraw.Draw(img)
        d.rectangle((0, STRIP_MARGIN, STRIP_W - 1, STRIP_H - STRIP_MARGIN - 1), outline=(30, 160, 60, 255), width=4)
    return img


# ---- Pattern matching: every picture is 400 x 300, placed at the puzzle's
# Offset; the spots lie where the items' canvases are opaque.
PM_W, PM_H = 400, 300
# Per stage: the wallpaper's two colours and its spots (centre, shape).
PM_STAGES = {
    "patternmatch_wall1": (((200, 170, 120), (170, 140, 95)),
                           [((80, 90), "star"), ((300, 70), "ring"), ((200, 210), "square")]),
    "patternmatch_wall2": (((120, 160, 190), (95, 130, 160)),
                           [((100, 200), "ring"), ((310, 190), "star")]),
}
PM_SPOT = (230, 40, 160, 255)   # the found spots: magenta
PM_LIGHT = (40, 220, 90, 255)   # the overlays: green lamps


def shape(d, s, centre, kind, fill):
    cx, cy = centre[0] * s, centre[1] * s
    r = 22 * s
    if kind == "star":
        pts = []
        for i in range(10):
            rr = r if i % 2 == 0 else r * 0.45
            a = math.radians(-90 + i * 36)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d.polygon(pts, fill=fill)
    elif kind == "ring":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=fill, width=9 * s)
    else:
        d.rectangle((cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8), fill=fill)


def pm_wall(name):
    """A stage's picture: a checked wallpaper with faint outlines of its
    spots to look for, and a clear band at the bottom for the counter."""
    (light, dark), spots = PM_STAGES[name]

    def draw(d, s):
        for gy in range(0, 250, 25):
            for gx in range(0, PM_W, 25):
                c = light if (gx // 25 + gy // 25) % 2 == 0 else dark
                d.rectangle((gx * s, gy * s, (gx + 25) * s - 1, (gy + 25) * s - 1), fill=c + (255,))
        for centre, kind in spots:
            shape(d, s, centre, kind, (dark[0] - 30, dark[1] - 30, dark[2] - 30, 255))
        d.rectangle((0, 250 * s, PM_W * s - 1, PM_H * s - 1), fill=(60, 45, 30, 230))
    return smooth((PM_W, PM_H), draw)


# A spot's stored pixels: a square of this size about its centre. The side
# file "<name>.spec" (pm_item_spec) places it in the stage's 400 x 300 canvas, so
# that a found spot pops about its own middle.
PM_SPOT_SIZE = 48


def pm_item(name, index):
    """Spot index of the stage, its stored square only."""
    _, kind = PM_STAGES[name][1][index]
    half = PM_SPOT_SIZE // 2
    return smooth((PM_SPOT_SIZE, PM_SPOT_SIZE), lambda d, s: shape(d, s, (half, half), kind, PM_SPOT))


def pm_item_spec(name, index):
    """The side file of spot index of the stage: its square in the canvas."""
    (cx, cy), kind = PM_STAGES[name][1][index]
    half = PM_SPOT_SIZE // 2
    return ("# The %s spot of %s: its %d x %d square in the stage's canvas.\n"
            "# vcanvas  canvas-width canvas-height  block-x block-y\n"
            "vcanvas %d %d %d %d\n" % (kind, name, PM_SPOT_SIZE, PM_SPOT_SIZE, PM_W, PM_H, cx - half, cy - half))


def pm_overlay(index):
    """Lamp index of the three over the counter band: lit as that item of
    the stage is found."""
    def draw(d, s):
        x = 300 + index * 30
        d.ellipse((x * s, 262 * s, (x + 20) * s, 282 * s), fill=PM_LIGHT)
    return smooth((PM_W, PM_H), draw)


# ---- Pair matching: 70 x 70 cell pictures, centred by the puzzle.
PAIR_SHAPES = ["disc", "square", "triangle", "diamond", "cross", "ring"]
PAIR_COLOURS = [(220, 60, 50), (50, 110, 220)]
PAIR_CELL = 70


def pair_item(kind, colour):
    """A tile of one shape and colour on a pale card."""
    def draw(d, s):
        n = PAIR_CELL * s
        d.rounded_rectangle((0, 0, n - 1, n - 1), radius=8 * s, fill=(245, 240, 225, 255),
                            outline=(120, 100, 80, 255), width=2 * s)
        c = n / 2
        r = 22 * s
        f = colour + (255,)
        if kind == "disc":
            d.ellipse((c - r, c - r, c + r, c + r), fill=f)
        elif kind == "square":
            d.rectangle((c - r * 0.85, c - r * 0.85, c + r * 0.85, c + r * 0.85), fill=f)
        elif kind == "triangle":
            d.polygon([(c, c - r), (c - r, c + r * 0.8), (c + r, c + r * 0.8)], fill=f)
        elif kind == "diamond":
            d.polygon([(c, c - r), (c + r, c), (c, c + r), (c - r, c)], fill=f)
        elif kind == "cross":
            d.rectangle((c - r, c - 7 * s, c + r, c + 7 * s), fill=f)
            d.rectangle((c - 7 * s, c - r, c + 7 * s, c + r), fill=f)
        else:
            d.ellipse((c - r, c - r, c + r, c + r), outline=f, width=8 * s)
    return smooth((PAIR_CELL, PAIR_CELL), draw)


def pair_mark(kind):
    """The marks over a cell: a golden ring wider than the cell (the
    selection, showing around it), a green tick (right) or a red cross
    (wrong)."""
    if kind == "highlight":
        def draw(d, s):
            d.rounded_rectangle((0, 0, 86 * s - 1, 86 * s - 1), radius=12 * s, fill=(255, 210, 40, 255))
        return smooth((86, 86), draw)

    def draw(d, s):
        n = PAIR_CELL * s
        if kind == "correct":
            d.line((14 * s, 38 * s, 30 * s, 54 * s, 58 * s, 16 * s), fill=(30, 190, 60, 255), width=10 * s)
        else:
            d.line((14 * s, 14 * s, n - 14 * s, n - 14 * s), fill=(220, 30, 30, 255), width=10 * s)
            d.line((n - 14 * s, 14 * s, 14 * s, n - 14 * s), fill=(220, 30, 30, 255), width=10 * s)
    return smooth((PAIR_CELL, PAIR_CELL), draw)


PAIR_LEVELS = 3


def pair_level(level):
    """The progress after level (1 to 3) of three: a bar below the grid of
    400 x 300, on a 400 x 340 canvas placed at the puzzle's Offset."""
    img = Image.new("RGBA", (400, 340), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 312, 399, 335), outline=(90, 60, 30, 255), width=2, fill=(40, 30, 20, 200))
    d.rectangle((3, 315, 3 + (394 * level) // PAIR_LEVELS - 1, 332), fill=(240, 180, 40, 255))
    return img


def pictures():
    """(file name, drawing) of every picture of the three puzzles; the
    drawing of a ".spec" side file gives its text."""
    out = []
    for i in range(STRIP_COUNT):
        out.append(("stripsort_receipt%d.png" % (i + 1), (lambda i=i: strip(i, False))))
        out.append(("stripsort_receipt%d_done.png" % (i + 1), (lambda i=i: strip(i, True))))
    out.append(("stripsort_marker.png", lambda: strip_marker((STRIP_W, STRIP_H), STRIP_MARGIN, (255, 210, 40, 255))))
    for name in sorted(PM_STAGES):
        out.append((name + ".png", (lambda n=name: pm_wall(n))))
        for i in range(len(PM_STAGES[name][1])):
            out.append(("%s_item%d.png" % (name, i + 1), (lambda n=name, i=i: pm_item(n, i))))
            out.append(("%s_item%d.spec" % (name, i + 1), (lambda n=name, i=i: pm_item_spec(n, i))))
    for i in range(3):
        out.append(("patternmatch_light%d.png" % (i + 1), (lambda i=i: pm_overlay(i))))
    for kind in PAIR_SHAPES:
        for j, colour in enumerate(PAIR_COLOURS):
            out.append(("pairmatch_%s%d.png" % (kind, j + 1), (lambda k=kind, c=colour: pair_item(k, c))))
    for kind in ("highlight", "correct", "incorrect"):
        out.append(("pairmatch_%s.png" % kind, (lambda k=kind: pair_mark(k))))
    for level in range(1, PAIR_LEVELS + 1):
        out.append(("pairmatch_level%d.png" % level, (lambda lv=level: pair_level(lv))))
    return out
