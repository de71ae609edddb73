"""The sample pictures of the game's group-swap, hidden-object, rectangle
differences, radar and headline puzzles (imported by gen_images.py).

Flat colours without soft edges, so that the window tests can read them
back exactly. pictures() lists (file name, drawing) pairs; a drawing of a
".spec" file gives its text."""

from PIL import Image, ImageDraw

from gen_common import canvas_spec, colour_piece, frame_picture, visible_block

# ---- Group swap: three coloured pieces, their jars and the highlight ring.
GS_COLOURS = {"red": (200, 40, 40), "green": (40, 160, 60), "blue": (40, 80, 200)}


def gs_board():
    """560 x 300 wooden board behind the two rows."""
    img = Image.new("RGB", (560, 300), (150, 110, 70))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 559, 299), outline=(90, 60, 30), width=6)
    return img


def gs_jar(colour, lit):
    """64 x 64 jar drawn over its piece: a frame of its colour, open in the
    middle (the piece shows through); lit, the frame is pale and wider."""
    c = GS_COLOURS[colour]
    img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if lit:
        d.rectangle((0, 0, 63, 63), outline=tuple(min(255, v + 120) for v in c) + (255,), width=10)
    else:
        d.rectangle((0, 0, 63, 63), outline=c + (255,), width=6)
    return img


def gs_piece(colour, wrong):
    """40 x 40 opaque piece of its colour; the wrong picture is darker with a
    black bar."""
    return colour_piece(40, GS_COLOURS[colour], wrong)


def gs_ring():
    """56 x 56 yellow frame around a selected piece."""
    return frame_picture((56, 56), (250, 220, 40, 255), 5)


# ---- The game's hidden-object puzzle: a room of 640 x 600 and its objects,
# each on a transparent canvas of the room's size (the object in its place).
THO_ROOM = (640, 600)
THO_OBJECTS = {
    # id: (box, colour, shape)
    "tho_star1": ((60, 80, 130, 150), (230, 190, 30), "star"),
    "tho_star2": ((420, 420, 490, 490), (230, 190, 30), "star"),
    "tho_key1": ((300, 60, 380, 100), (150, 150, 160), "key"),
    "tho_cup1": ((120, 300, 180, 370), (200, 60, 60), "cup"),
    "tho_cup2": ((500, 150, 560, 220), (200, 60, 60), "cup"),
    "tho_leaf1": ((260, 400, 330, 470), (50, 150, 60), "leaf"),
}


def tho_room():
    img = Image.new("RGB", THO_ROOM, (214, 200, 170))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 500, 639, 599), fill=(140, 100, 60))
    for x in range(0, 640, 80):
        d.line((x, 0, x, 499), fill=(200, 186, 156), width=2)
    return img


def tho_object(name):
    box, colour, shape = THO_OBJECTS[name]
    img = Image.new("RGBA", THO_ROOM, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = colour + (255,)
    l, t, r, b = box
    if shape == "star":
        cx, cy, ro = (l + r) // 2, (t + b) // 2, (r - l) // 2
        d.polygon([(cx, t), (cx + ro // 3, cy - ro // 3), (r, cy), (cx + ro // 3, cy + ro // 3), (cx, b),
                   (cx - ro // 3, cy + ro // 3), (l, cy), (cx - ro // 3, cy - ro // 3)], fill=fill)
    elif shape == "key":
        d.ellipse((l, t, l + 40, b), fill=fill)
        d.rectangle((l + 36, t + 14, r, t + 26), fill=fill)
    elif shape == "cup":
        d.rectangle((l, t, r - 12, b), fill=fill)
        d.rectangle((r - 12, t + 15, r, t + 40), fill=fill)
    else:
        d.ellipse(box, fill=fill)
    return img


# ---- Rectangle differences: a frame of 716 x 442 and two pictures of
# 344 x 412 that differ in three places; each difference's overlay is a
# picture of the same size with only the changed place drawn.
RD_DIFFERENCES = [
    # box in picture coordinates, colour of the left picture, of the right
    ((40, 40, 100, 100), (220, 60, 60), (60, 60, 220)),
    ((200, 150, 280, 200), (60, 180, 60), (240, 230, 60)),
    ((120, 300, 180, 380), (120, 60, 160), (250, 250, 250)),
]


def rd_frame():
    img = Image.new("RGB", (716, 442), (70, 50, 40))
    ImageDraw.Draw(img).rectangle((0, 0, 715, 441), outline=(200, 170, 90), width=4)
    return img


def rd_picture(right):
    img = Image.new("RGB", (344, 412), (150, 190, 220))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 330, 343, 411), fill=(90, 140, 70))
    for box, left_colour, right_colour in RD_DIFFERENCES:
        d.rectangle(box, fill=left_colour)
    return img


def rd_overlay(n):
    box, _, right_colour = RD_DIFFERENCES[n]
    img = Image.new("RGBA", (344, 412), (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle(box, fill=right_colour + (255,))
    return img


# ---- Radar: the sea of 800 x 450, the timer bar, two layouts of buoys and
# ships (trays and places on canvases of the sea's size) and the sweep.
RDR_SIZE = (800, 450)
# The trays lie right of the puzzle frame's left panel (140 pixels wide),
# which would hide them.
RDR_SHIPS = {
    # name: (tray box, place box or None for a decoy)
    "a1": ((180, 380, 240, 410), (200, 100, 260, 130)),
    "a2": ((280, 380, 340, 410), (480, 220, 540, 250)),
    "a3": ((380, 380, 440, 410), None),
    "b1": ((180, 380, 240, 410), (300, 60, 360, 90)),
    "b2": ((280, 380, 340, 410), (560, 300, 620, 330)),
    "b3": ((380, 380, 440, 410), None),
}


def rdr_sea():
    img = Image.new("RGB", RDR_SIZE, (20, 50, 40))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 360, 799, 449), fill=(60, 60, 60))
    for r in (80, 160, 240):
        d.ellipse((400 - r, 180 - r, 400 + r, 180 + r), outline=(40, 120, 80), width=2)
    return img


def rdr_timer():
    return Image.new("RGBA", (24, 200), (230, 180, 40, 255))


def rdr_buoys(layout):
    img = Image.new("RGBA", RDR_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for name, (tray, place) in RDR_SHIPS.items():
        if name[0] == layout and place:
            l, t, r, b = place
            d.rectangle((l - 4, t - 4, r + 4, b + 4), outline=(240, 240, 240, 255), width=2)
    return img


def rdr_sweep(frame):
    img = Image.new("RGBA", RDR_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.pieslice((240, 20, 560, 340), frame * 90, frame * 90 + 30, fill=(80, 220, 120, 120))
    return img


def rdr_ship(name, placed):
    tray, place = RDR_SHIPS[name]
    img = Image.new("RGBA", RDR_SIZE, (0, 0, 0, 0))
    colour = (200, 200, 210, 255) if name[1] != "3" else (180, 120, 120, 255)
    ImageDraw.Draw(img).rectangle(place if placed else tray, fill=colour)
    return img


def rdr_held():
    return Image.new("RGBA", (64, 34), (250, 250, 255, 255))


# ---- Headline: a board, a headline of two words cut in two parts each,
# the article, the check and the marks, and the next button.
HL_SIZE = (500, 200)
HL_WORDS = [((30, 60, 230, 140), (180, 40, 40)), ((270, 60, 470, 140), (40, 60, 180))]


def hl_board():
    return Image.new("RGB", (600, 400), (120, 90, 60))


def hl_paper():
    img = Image.new("RGBA", HL_SIZE, (240, 236, 220, 255))
    ImageDraw.Draw(img).rectangle((0, 0, 499, 199), outline=(60, 60, 60, 255), width=3)
    return img


def hl_word(n, part):
    """The word n on the headline's canvas: part 0 the whole word, 1 its left
    half, 2 its right half."""
    (l, t, r, b), colour = HL_WORDS[n]
    img = Image.new("RGBA", HL_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = (l + r) // 2
    if part in (0, 1):
        d.rectangle((l, t, m - 1, b), fill=colour + (255,))
    if part in (0, 2):
        d.rectangle((m, t, r, b), fill=tuple(v // 2 + 60 for v in colour) + (255,))
    return img


def hl_solid(size, colour):
    return Image.new("RGBA", size, colour + (255,))


def stored(base, make):
    """The picture of a large canvas stored as its visible part only, with
    the side file that places it in the canvas: (file, drawing) pairs."""
    def part():
        return visible_block(make(), alpha_only=False)

    def spec():
        return canvas_spec(make(), "The visible part of %s, placed in its canvas." % base, alpha_only=False)
    return [(base + ".png", part), (base + ".spec", spec)]


def pictures():
    out = [("gs_board.png", gs_board), ("gs_ring.png", gs_ring)]
    for c in sorted(GS_COLOURS):
        out += [("gs_jar_%s.png" % c, (lambda c=c: gs_jar(c, False))),
                ("gs_jar_%s_lit.png" % c, (lambda c=c: gs_jar(c, True))),
                ("gs_piece_%s.png" % c, (lambda c=c: gs_piece(c, False))),
                ("gs_piece_%s_wrong.png" % c, (lambda c=c: gs_piece(c, True)))]
    out.append(("tho_room.png", tho_room))
    for name in sorted(THO_OBJECTS):
        out += stored(name + "_f", (lambda n=name: tho_object(n)))
    out += [("rd_frame.png", rd_frame), ("rd_left.png", lambda: rd_picture(False)),
            ("rd_right.png", lambda: rd_picture(True))]
    out += [("rd_diff%d.png" % (n + 1), (lambda n=n: rd_overlay(n))) for n in range(len(RD_DIFFERENCES))]
    out += [("rdr_sea.png", rdr_sea), ("rdr_timer.png", rdr_timer), ("rdr_held.png", rdr_held),
            ("rdr_buoys_a.png", lambda: rdr_buoys("a")), ("rdr_buoys_b.png", lambda: rdr_buoys("b"))]
    out += [("rdr_sweep%d.png" % f, (lambda f=f: rdr_sweep(f))) for f in range(4)]
    for name in sorted(RDR_SHIPS):
        out += stored("rdr_ship_%s_tray" % name, (lambda n=name: rdr_ship(n, False)))
        if RDR_SHIPS[name][1]:
            out += stored("rdr_ship_%s_place" % name, (lambda n=name: rdr_ship(n, True)))
    out += [("hl_board.png", hl_board), ("hl_paper.png", hl_paper),
            ("hl_article.png", lambda: hl_solid((300, 200), (250, 250, 240))),
            ("hl_check.png", lambda: hl_solid((40, 40), (200, 200, 200))),
            ("hl_checked.png", lambda: hl_solid((40, 40), (60, 200, 60))),
            ("hl_tick.png", lambda: hl_solid((20, 20), (40, 200, 40))),
            ("hl_cross.png", lambda: hl_solid((20, 20), (220, 40, 40))),
            ("hl_next_up.png", lambda: hl_solid((80, 30), (90, 120, 200))),
            ("hl_next_dn.png", lambda: hl_solid((80, 30), (60, 90, 160))),
            ("hl_next_o.png", lambda: hl_solid((80, 30), (120, 150, 230)))]
    for n in range(len(HL_WORDS)):
        out += [("hl_word%d.png" % (n + 1), (lambda n=n: hl_word(n, 0)))]
        out += stored("hl_word%d_a" % (n + 1), (lambda n=n: hl_word(n, 1)))
        out += stored("hl_word%d_b" % (n + 1), (lambda n=n: hl_word(n, 2)))
    return out
