"""The pictures of the sample jigsaw puzzles, for tools/gen_images.py.

A jigsaw piece is stored trimmed to its own pixels, with a ".spec" side file
that gives it the whole picture as its canvas ("vcanvas W H x y"), so every
piece of one picture shares one canvas and a piece's place in the picture
is where its pixels sit in that canvas. The pieces are flat colours with a
white corner mark (it shows which way a piece is turned), so that the
window tests read the colours back exactly.
"""

from PIL import Image, ImageDraw

from gen_common import save_png, save_text

# The four-piece picture: 2 x 2 pieces of 100 x 75 in a 200 x 150 canvas.
QUAD_SIZE = (200, 150)
QUAD_PIECE = (100, 75)
QUAD_COLOURS = [(200, 60, 50), (60, 160, 70), (50, 90, 200), (220, 190, 50)]

# The strip picture: 3 x 2 pieces of 80 x 60 in a 240 x 120 canvas; the top
# row is the first group to build, the bottom row the second.
STRIP_SIZE = (240, 120)
STRIP_PIECE = (80, 60)
STRIP_COLOURS = [(180, 70, 40), (200, 120, 40), (210, 170, 60),
                 (60, 120, 170), (70, 150, 190), (90, 180, 210)]

END_COLOUR = (30, 170, 200)


def piece(size, colour, highlight=False):
    """A flat piece with a white mark in its top-left corner; the highlight
    picture is lighter."""
    if highlight:
        colour = tuple(min(255, c + 40) for c in colour)
    img = Image.new("RGBA", size, colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((6, 6, 15, 15), fill=(255, 255, 255, 255))
    return img


def piece_spec(canvas, size, columns, index):
    """The side file that puts piece index (row by row) into the canvas."""
    x = (index % columns) * size[0]
    y = (index // columns) * size[1]
    return ("# A piece of a sample jigsaw: its place in the whole picture.\n"
            "vcanvas %d %d %d %d\n" % (canvas[0], canvas[1], x, y))


def thumbnail(colour):
    """The 40 x 30 picture of a piece waiting in the strip."""
    img = Image.new("RGBA", (40, 30), colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 39, 29), outline=(255, 255, 255, 255), width=2)
    return img


def end_picture(size):
    """The finished picture: one colour inside a white frame."""
    img = Image.new("RGBA", size, (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((6, 6, size[0] - 7, size[1] - 7), fill=END_COLOUR + (255,))
    return img


def overlay(size, row, rows):
    """A group's outline over its row of the picture (transparent inside)."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    h = size[1] // rows
    d.rectangle((0, row * h, size[0] - 1, (row + 1) * h - 1), outline=(255, 230, 80, 255), width=3)
    return img


def pictures():
    """(where, file name, drawing, writer) of every jigsaw picture."""
    out = []
    for i, colour in enumerate(QUAD_COLOURS):
        name = "jigsaw_%d" % (i + 1)
        out.append(("loose", name + ".png", (lambda c=colour: piece(QUAD_PIECE, c)), save_png))
        out.append(("loose", name + ".spec", (lambda i=i: piece_spec(QUAD_SIZE, QUAD_PIECE, 2, i)), save_text))
        out.append(("loose", name + "_h.png", (lambda c=colour: piece(QUAD_PIECE, c, True)), save_png))
        out.append(("loose", name + "_h.spec", (lambda i=i: piece_spec(QUAD_SIZE, QUAD_PIECE, 2, i)), save_text))
    out.append(("loose", "jigsaw_end.png", lambda: end_picture(QUAD_SIZE), save_png))
    for i, colour in enumerate(STRIP_COLOURS):
        name = "jigsaw_s%d" % (i + 1)
        out.append(("loose", name + ".png", (lambda c=colour: piece(STRIP_PIECE, c)), save_png))
        out.append(("loose", name + ".spec", (lambda i=i: piece_spec(STRIP_SIZE, STRIP_PIECE, 3, i)), save_text))
        out.append(("loose", name + "_inv.png", (lambda c=colour: thumbnail(c)), save_png))
    out.append(("loose", "jigsaw_s_end.png", lambda: end_picture(STRIP_SIZE), save_png))
    for row in range(2):
        out.append(("loose", "jigsaw_s_overlay%d.png" % row, (lambda r=row: overlay(STRIP_SIZE, r, 2)), save_png))
    return out
