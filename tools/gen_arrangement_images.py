"""The pictures of the picture-logic, television and sliding-block puzzles:
the picture-logic pieces, their edge markers, frames and highlight; the
television strips (each a band of its picture, placed in the picture's
canvas by a ".spec" side file), knobs and static-noise frames; the sliding
blocks, their goal picture and the board. Imported by gen_images.py, which
writes them.

Colours are flat (the noise frames excepted, which follow a fixed formula),
so a test can tell from one pixel which picture is drawn where.
"""

from PIL import Image, ImageDraw

# ---- Picture logic: 120 x 120 pieces, one flat colour each.
PL_SIZE = 120
PL_COLOURS = [(200, 60, 60), (60, 160, 70), (60, 90, 200), (220, 190, 50), (170, 70, 180),
              (60, 170, 170), (230, 130, 40), (120, 120, 120), (150, 100, 60)]


def pl_piece(n):
    return Image.new("RGBA", (PL_SIZE, PL_SIZE), PL_COLOURS[n] + (255,))


def pl_marker(side):
    """A green bar along one edge of a transparent piece-sized canvas."""
    img = Image.new("RGBA", (PL_SIZE, PL_SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bar = {"top": (30, 2, 89, 9), "bottom": (30, 110, 89, 117),
           "left": (2, 30, 9, 89), "right": (110, 30, 117, 89)}[side]
    d.rectangle(bar, fill=(40, 230, 60, 255))
    return img


def pl_frame(colour, width):
    img = Image.new("RGBA", (PL_SIZE, PL_SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, PL_SIZE - 1, PL_SIZE - 1), outline=colour + (255,), width=width)
    return img


# ---- Television: pictures of 160 x 120 in three strips of 40.
TV_WIDTH, TV_HEIGHT, TV_STRIPS = 160, 120, 3
TV_PICTURES = {
    "a": [(220, 60, 60), (240, 200, 60), (60, 160, 220)],
    "b": [(60, 180, 80), (200, 90, 200), (240, 140, 40)],
}
TV_STATIC_FRAMES = 4
TV_STATIC_WIDTH, TV_STATIC_HEIGHT = 460, 120


def dull(colour):
    """The dull version: halfway to grey, darker."""
    return tuple((c + 100) // 3 for c in colour)


def tv_strip(picture, index, dulled):
    colour = TV_PICTURES[picture][index]
    if dulled:
        colour = dull(colour)
    img = Image.new("RGBA", (TV_WIDTH, TV_HEIGHT // TV_STRIPS), colour + (255,))
    d = ImageDraw.Draw(img)
    # A mark that tells the strips apart in order.
    d.rectangle((8 + index * 20, 12, 19 + index * 20, 27), fill=(255, 255, 255, 255))
    return img


def tv_strip_spec(index):
    h = TV_HEIGHT // TV_STRIPS
    return ("# Strip %d of a sample television picture, placed in the picture's canvas.\n"
            "vcanvas %d %d 0 %d\n" % (index + 1, TV_WIDTH, TV_HEIGHT, index * h))


def tv_knob():
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, 47, 47), fill=(90, 70, 50, 255), outline=(40, 30, 20, 255), width=2)
    return img


def tv_knob_state(n):
    """The pointer of the knob at one of three angles, on a transparent canvas."""
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ends = [(24, 4), (42, 30), (6, 30)]
    d.line((24, 24) + ends[n], fill=(250, 240, 220, 255), width=5)
    return img


def tv_static(frame):
    """Sparse grey speckles over a transparent canvas, from a fixed hash."""
    img = Image.new("RGBA", (TV_STATIC_WIDTH, TV_STATIC_HEIGHT), (0, 0, 0, 0))
    px = img.load()
    for y in range(0, TV_STATIC_HEIGHT, 2):
        for x in range(0, TV_STATIC_WIDTH, 2):
            h = (x * 73856093) ^ (y * 19349663) ^ ((frame + 1) * 83492791)
            h = (h * 2654435761) & 0xFFFFFFFF
            if h % 11 == 0:
                v = 120 + (h >> 8) % 136
                px[x, y] = (v, v, v, 110)
    return img


# ---- Sliding blocks: cells of 64.
KL_CELL = 64
KL_BLOCKS = {
    "kl_goal": ((2, 1), (210, 50, 50)),
    "kl_goal_home": ((2, 1), (240, 200, 40)),
    "kl_h": ((2, 1), (60, 160, 70)),
    "kl_v": ((1, 2), (60, 90, 200)),
    "kl_b": ((1, 1), (170, 70, 180)),
}
KL_BOARD = ["11111111",
            "10000001",
            "10000022",
            "10000001",
            "10000001",
            "11111111"]


def kl_block(name):
    (w, h), colour = KL_BLOCKS[name]
    img = Image.new("RGBA", (w * KL_CELL, h * KL_CELL), colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w * KL_CELL - 1, h * KL_CELL - 1), outline=(30, 30, 30, 255), width=3)
    return img


def kl_board():
    """The sample board: walls dark, free cells light, goal cells pale gold."""
    img = Image.new("RGBA", (len(KL_BOARD[0]) * KL_CELL, len(KL_BOARD) * KL_CELL), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    colours = {"1": (70, 50, 40), "0": (225, 215, 195), "2": (245, 230, 150)}
    for r, row in enumerate(KL_BOARD):
        for c, v in enumerate(row):
            d.rectangle((c * KL_CELL, r * KL_CELL, (c + 1) * KL_CELL - 1, (r + 1) * KL_CELL - 1), fill=colours[v] + (255,))
    return img


def pictures():
    """(file name, drawing) of every picture, all loose; the drawings of
    ".spec" names return the side file's text."""
    out = [("pl_piece%d.png" % (n + 1), (lambda n=n: pl_piece(n))) for n in range(len(PL_COLOURS))]
    out += [("pl_mark_%s.png" % side, (lambda s=side: pl_marker(s))) for side in ("top", "bottom", "left", "right")]
    out += [("pl_frame_off.png", lambda: pl_frame((90, 90, 90), 3)),
            ("pl_frame_active.png", lambda: pl_frame((250, 220, 60), 5)),
            ("pl_highlight.png", lambda: pl_frame((255, 255, 255), 8))]
    for picture in sorted(TV_PICTURES):
        for i in range(TV_STRIPS):
            for dulled, suffix in ((False, ""), (True, "_dull")):
                name = "tv_%s_%d%s" % (picture, i + 1, suffix)
                out.append((name + ".png", (lambda p=picture, i=i, dl=dulled: tv_strip(p, i, dl))))
                out.append((name + ".spec", (lambda i=i: tv_strip_spec(i))))
    out.append(("tv_knob.png", tv_knob))
    out += [("tv_knob_%d.png" % (n + 1), (lambda n=n: tv_knob_state(n))) for n in range(3)]
    out += [("tv_static_%d.png" % (f + 1), (lambda f=f: tv_static(f))) for f in range(TV_STATIC_FRAMES)]
    out += [(name + ".png", (lambda n=name: kl_block(n))) for name in sorted(KL_BLOCKS)]
    out.append(("kl_board.png", kl_board))
    return out
