#!/usr/bin/python3
"""The pieces of the puzzles that the case scenes start, drawn for their
rooms from Debian's tuxpaint-stamps-default.

    gen_case_puzzles.py --out GAMEDATA --langs LANGSTAGE [--worded FILE] [--list]

Each puzzle of a case room has pictures of its own: the kitchen's rose
memory cards, the keeper's buoys, reels, matches and wireless set, the
cellar's spice jars, lock, bottles, buttons and standing stones, the
market's flowers, gloves, bricks, cards, site plan, notice board and
newspaper, the study's notes, cards, cabinet, chest, lamps and the desk
under the professor's magnifying glass. Each picture keeps the size its
puzzle's layout is made for (a piece that a puzzle places on a grid is as
large as the grid's cell), and every piece is drawn whole inside its
canvas. The newspaper's pictures have words: English ones go into
GAMEDATA, those of every other language into LANGSTAGE/lang_<code>, the
staging folder of its language pack (gen_words.py holds the words).

The puzzles' pictures are a family of their own, drawn by their own build
step, so a change here draws only these pictures again. Deterministic like
the other generators: fixed stamps, sizes, angles and places.
"""

import math
import sys

from PIL import Image, ImageDraw, ImageOps

from gen_common import (board_moved, canvas_spec, end_popup, family_main, font, framed_board, paste_centred, save_png,
                        save_text, shade, smooth, stamp, visible_block)
from gen_words import drawn, per_language, word

F = "food/"
H = "household/"
A = "animals/"
S = "symbols/"
P = "plants/flowers/"


def fitted(path, box, angle=0):
    """The stamp scaled to fit whole inside a box (w, h)."""
    img = stamp(path, box[1], angle)
    if img.width > box[0]:
        img = img.resize((box[0], max(1, round(img.height * box[0] / img.width))), Image.LANCZOS)
    return img


def tile(size, fill, outline, radius=6, width=2):
    """An opaque rounded tile: its corners filled with the outline colour
    so that the whole canvas stays opaque."""
    w, h = size

    def draw(d, s):
        d.rectangle((0, 0, w * s - 1, h * s - 1), fill=shade(outline, 1.0))
        d.rounded_rectangle((width * s, width * s, (w - width) * s - 1, (h - width) * s - 1), radius * s,
                            fill=fill + (255,))
    return smooth(size, draw)


def on_tile(size, fill, outline, path, margin=8, angle=0):
    img = tile(size, fill, outline)
    paste_centred(img, fitted(path, (size[0] - 2 * margin, size[1] - 2 * margin), angle),
                  (size[0] // 2, size[1] // 2))
    return img


def dimmed(img, factor=0.5):
    """The picture darker, its alpha kept."""
    r, g, b, a = img.split()
    rgb = Image.merge("RGB", (r, g, b)).point(lambda v: int(v * factor))
    return Image.merge("RGBA", rgb.split() + (a,))


def lit(img, add=60):
    r, g, b, a = img.split()
    rgb = Image.merge("RGB", (r, g, b)).point(lambda v: min(255, v + add))
    return Image.merge("RGBA", rgb.split() + (a,))


def bar_across(img):
    """The wrong look of a piece: a dark bar across its middle."""
    img = img.copy()
    w, h = img.size
    ImageDraw.Draw(img).rectangle((0, h // 2 - 3, w - 1, h // 2 + 2), fill=(20, 20, 20, 255))
    return img


def frame(size, colour, width, radius=0):
    """A frame of the colour along the edge of a clear canvas."""
    w, h = size

    def draw(d, s):
        d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius * s, outline=colour + (255,), width=width * s)
    return smooth(size, draw)


def board(size, fill, line, step, stamps=()):
    """An opaque board: planks or stones of the room, a dark edge and a few
    stamps (path, height, centre) laid on it."""
    w, h = size
    img = Image.new("RGBA", size, fill + (255,))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        d.line((0, y, w - 1, y), fill=line + (255,), width=2)
    d.rectangle((0, 0, w - 1, h - 1), outline=shade(line, 0.6), width=6)
    for path, height, centre in stamps:
        paste_centred(img, stamp(path, height, 0), centre)
    return img


def _grain(x, y, seed):
    """A fixed pseudo-random value of 0 to 1 for the point and the seed."""
    h = ((x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)) * 2654435761 & 0xFFFFFFFF
    return (h >> 8) % 1000 / 1000.0


# The styles of the puzzles' boards: (fill, line, rim) colours and the kind
# of surface: planks of a table, a door or a crate; an iron plate; a cloth
# or leather inset; paper on a drawing board.
BOARD_STYLES = {
    "pine": ((196, 156, 102), (164, 124, 76), (112, 78, 44), "planks"),
    "oak": ((120, 84, 56), (96, 64, 42), (58, 38, 24), "planks"),
    "weathered": ((150, 136, 112), (120, 108, 88), (74, 64, 52), "planks"),
    "trestle": ((160, 118, 76), (130, 92, 56), (82, 56, 32), "planks"),
    "mahogany": ((106, 54, 36), (84, 40, 26), (50, 22, 14), "planks"),
    "iron": ((86, 88, 94), (70, 72, 78), (40, 40, 46), "iron"),
    "walnut": ((92, 60, 38), (76, 48, 30), (44, 28, 16), "planks"),
}


# The width of a board's dark rim: its frame where it has no inset.
BOARD_RIM = 8


def puzzle_board(size, style, inset=None, vertical=False, radius=14):
    """A board drawn whole inside its canvas for a puzzle to play on: a
    rounded slab of the style with a darker rim, a lit top edge, planks
    with grain or an iron plate with rivets, and an optional inset (box,
    fill, edge) of cloth, leather or paper."""
    w, h = size
    fill, line, rim, kind = BOARD_STYLES[style]
    img = Image.new("RGBA", size, fill + (255,))
    d = ImageDraw.Draw(img)
    if kind == "planks":
        step = 46
        length = h if vertical else w
        across = w if vertical else h
        for a in range(0, across, step):
            for i in range(0, length, 9):
                g = _grain(i // 9, a, 7)
                if g < 0.35:
                    off = a + 6 + int(_grain(i, a, 3) * (step - 12))
                    seg = (off, i, off, i + 7 + int(g * 30)) if vertical else (i, off, i + 7 + int(g * 30), off)
                    d.line(seg, fill=shade(line, 0.95 + g / 3), width=1)
            seg = (a, 0, a, h - 1) if vertical else (0, a, w - 1, a)
            d.line(seg, fill=shade(rim, 1.1), width=3)
            for b in range(30, length, 300):
                spot = (a + step // 2, b) if vertical else (b, a + step // 2)
                d.ellipse((spot[0] - 3, spot[1] - 3, spot[0] + 3, spot[1] + 3), fill=shade(line, 0.8))
    else:
        for y in range(0, h, 3):
            d.line((0, y, w - 1, y), fill=shade(fill, 0.92 + 0.12 * _grain(0, y, 5)), width=1)
        for x in range(24, w - 20, max(40, (w - 48) // max(1, (w - 48) // 60))):
            for y in (18, h - 19):
                d.ellipse((x - 5, y - 5, x + 5, y + 5), fill=(150, 146, 140, 255), outline=shade(rim, 1.0))
    if inset:
        (l, t, r, b), ifill, iedge = inset
        d.rectangle((l - 6, t - 6, r + 6, b + 6), fill=shade(rim, 1.0))
        d.rectangle((l, t, r, b), fill=ifill + (255,), outline=iedge + (255,), width=3)
        for y in range(t + 6, b - 3, 4):
            d.line((l + 4, y, r - 4, y), fill=shade(ifill, 0.96), width=1)
    # the rim: a dark edge and a lit line inside it along the top and left
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius, outline=shade(rim, 1.0), width=BOARD_RIM)
    d.line((10, 9, w - 11, 9), fill=shade(fill, 1.25), width=2)
    d.line((9, 10, 9, h - 11), fill=shade(fill, 1.15), width=2)
    # clear corners outside the rounded edge, smooth at their boundary
    mask = smooth(size, lambda dd, s: dd.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius * s,
                                                            fill=(255, 255, 255, 255)))
    img.putalpha(mask.getchannel("A"))
    # the pieces lie on the inset, or inside the rim
    return framed_board(img, (l, t, r + 1, b + 1) if inset else (BOARD_RIM, BOARD_RIM, w - BOARD_RIM, h - BOARD_RIM))


def board_on_canvas(size, at, board_img):
    """The board on a clear canvas of the size (the screen) at the point:
    stored as its visible block with a side file for puzzles that place
    their backgrounds at their Offset."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    img.alpha_composite(board_img, at)
    return board_moved(img, at)


def place_outline(board_img, box, colour=(250, 240, 200)):
    """A chalked frame on the board where a picture is put together."""
    l, t, r, b = box
    d = ImageDraw.Draw(board_img)
    under = board_img.getpixel((l + 2, t + 2))[:3]
    d.rectangle((l - 6, t - 6, r + 6, b + 6), outline=colour + (255,), width=3)
    d.rectangle((l, t, r, b), fill=shade(under, 0.8))
    return board_img


def overlay(size, pairs):
    """A clear canvas with pictures (img, (x, y)) pasted on it."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    for part, at in pairs:
        img.alpha_composite(part, at)
    return img


# ---- The keeper's buoys (c02_s01_buoys): 50 x 70 buoys of four colours,
# each normal, selected (lighter with a white rim) and correct (a green
# rim); their marks are floats on the bay.
BUOY_COLOURS = {"blue": (50, 90, 200), "yellow": (230, 200, 40), "red": (210, 50, 40), "green": (40, 150, 70)}


def buoy(colour, look):
    c = BUOY_COLOURS[colour]

    def draw(d, s):
        d.rectangle((0, 0, 50 * s - 1, 70 * s - 1), fill=(30, 70, 120, 255))
        d.line((24 * s, 4 * s, 24 * s, 20 * s), fill=(60, 60, 60, 255), width=3 * s)
        d.ellipse((18 * s, 2 * s, 30 * s, 12 * s), fill=(250, 240, 160, 255))
        d.polygon([(25 * s, 16 * s), (44 * s, 58 * s), (6 * s, 58 * s)], fill=c + (255,))
        d.rectangle((10 * s, 36 * s, 40 * s, 44 * s), fill=(245, 245, 240, 255))
        d.ellipse((2 * s, 54 * s, 48 * s, 68 * s), fill=shade(c, 0.6))
        if look != "normal":
            rim = (255, 255, 255) if look == "selected" else (60, 230, 80)
            d.rectangle((0, 0, 50 * s - 1, 70 * s - 1), outline=rim + (255,), width=4 * s)
    img = smooth((50, 70), draw)
    return lit(img, 40) if look == "selected" else img


def bay():
    """The bay off the keeper's rock as his painted board: the sea in a
    frame of weathered wood, and a sill along its foot where the count of
    moored buoys reads."""
    img = puzzle_board((600, 500), "weathered", inset=((22, 22, 577, 400), (40, 100, 150), (30, 70, 110)))
    d = ImageDraw.Draw(img)
    for y in range(40, 396, 22):
        for x in range(30 + (y // 22) % 2 * 20, 570, 60):
            d.arc((x, y, x + 30, y + 10), 200, 340, fill=(70, 130, 180, 255), width=2)
    return img


def mooring_mark():
    def draw(d, s):
        d.ellipse((0, 0, 60 * s - 1, 20 * s - 1), fill=(70, 60, 50, 255))
        d.ellipse((6 * s, 4 * s, 54 * s, 16 * s), fill=(230, 120, 40, 255))
    return smooth((60, 20), draw)


# ---- The keeper's radar (c02_s01_radar): the bay on his chart of 800 x
# 450, the boats in the tray below it and their berths on it (each on a
# canvas of the chart's size, stored as its block with a side file), the
# berths' marks per layout, the boat held in the hand and the timer's bar.
# The chart lies in a wooden frame right of the puzzle frame's left panel
# (140 pixels wide), clear left of it; the tray lies inside the frame, so
# the panel hides none of its boats. The count of boats placed stands at
# (390, 270) of the chart, some 215 pixels wide in German: the berths'
# marks keep clear of it.
CHART_SIZE = (800, 450)
CHART_BOARD, CHART_FRAME = (150, 0, 792, 450), 10
CHART_BOATS = {
    # name: (stamp, tray box, berth box or None for a decoy)
    "a1": ("vehicles/ship/cartoon/tugboat.png", (180, 380, 240, 410), (180, 110, 240, 140)),
    "a2": ("vehicles/ship/chineseJunk.png", (280, 380, 340, 410), (500, 200, 560, 230)),
    "a3": ("vehicles/ship/walnutBoat.png", (380, 380, 440, 410), None),
    "b1": ("vehicles/ship/chineseJunk.png", (180, 380, 240, 410), (320, 70, 380, 100)),
    "b2": ("vehicles/ship/cartoon/tugboat.png", (280, 380, 340, 410), (620, 290, 680, 320)),
    "b3": ("vehicles/ship/walnutBoat.png", (380, 380, 440, 410), None),
}


def chart():
    img = Image.new("RGBA", CHART_SIZE, (40, 80, 110, 255))
    d = ImageDraw.Draw(img)
    d.polygon([(0, 0), (260, 0), (180, 60), (60, 90), (0, 80)], fill=(190, 170, 120, 255))
    d.polygon([(640, 0), (799, 0), (799, 160), (720, 120)], fill=(190, 170, 120, 255))
    for r in (90, 170, 250):
        d.ellipse((400 - r, 180 - r, 400 + r, 180 + r), outline=(90, 150, 180, 255), width=2)
    d.rectangle((0, 360, 799, 449), fill=(110, 74, 44, 255))
    d.line((0, 360, 799, 360), fill=(70, 46, 26, 255), width=4)
    paste_centred(img, stamp("town/cartoon/docks.png", 60, 0), (720, 60))
    l, t, r, b = CHART_BOARD
    d.rectangle((0, 0, l - 1, CHART_SIZE[1] - 1), fill=(0, 0, 0, 0))
    d.rectangle((r, 0, CHART_SIZE[0] - 1, CHART_SIZE[1] - 1), fill=(0, 0, 0, 0))
    f = CHART_FRAME
    d.rectangle((l, t, r - 1, b - 1), outline=(70, 46, 26, 255), width=f)
    d.rectangle((l + f, t + f, r - f - 1, b - f - 1), outline=(150, 110, 70, 255), width=2)
    return framed_board(img, (l + f, t + f, r - f, b - f), CHART_BOARD)


def boat(name, berthed):
    path, tray, berth = CHART_BOATS[name]
    l, t, r, b = berth if berthed else tray
    img = Image.new("RGBA", CHART_SIZE, (0, 0, 0, 0))
    img.alpha_composite(tile((r - l + 1, b - t + 1), (236, 226, 196), (90, 60, 30), 4), (l, t))
    paste_centred(img, fitted(path, (r - l - 6, b - t - 4)), ((l + r) // 2, (t + b) // 2))
    return img


def berth_marks(layout):
    img = Image.new("RGBA", CHART_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for name, (_, _, berth) in CHART_BOATS.items():
        if name[0] == layout and berth:
            l, t, r, b = berth
            d.rectangle((l - 4, t - 4, r + 4, b + 4), outline=(250, 200, 60, 255), width=3)
    return img


def held_boat():
    img = tile((64, 34), (250, 240, 200), (200, 160, 60), 4)
    paste_centred(img, fitted("vehicles/ship/cartoon/tugboat.png", (56, 26)), (32, 17))
    return img


def lamp_beam(frame_index):
    """A frame of the lighthouse beam going round the chart."""
    img = Image.new("RGBA", CHART_SIZE, (0, 0, 0, 0))
    ImageDraw.Draw(img).pieslice((240, 20, 560, 340), frame_index * 90, frame_index * 90 + 24,
                                 fill=(250, 230, 140, 110))
    return img


def brass_bar():
    img = Image.new("RGBA", (24, 200), (200, 160, 60, 255))
    ImageDraw.Draw(img).rectangle((0, 0, 23, 199), outline=(120, 90, 30, 255), width=3)
    return img


# ---- The keeper's strongbox (c02_s01_lock): three reels of four sea
# things, each window 48 x 64 placed in the lock's 168 x 64 canvas; the
# spinning look is the thing blurred upward; the open box at the end.
# Positions 1 to 4: red, green, blue, yellow (it opens at 4 1 3: yellow,
# red and blue).
REEL_THINGS = [A + "birds/silver-gull.png", A + "shellfish/abalone.png", "vehicles/ship/cartoon/tugboat.png",
               A + "fish/clownfish.png"]
REEL_FILLS = [(210, 60, 50), (80, 170, 90), (60, 110, 210), (240, 200, 60)]


def reel_window(n, spinning):
    img = on_tile((48, 64), REEL_FILLS[n - 1], (50, 40, 30), REEL_THINGS[n - 1], 6)
    if spinning:
        img = img.resize((48, 16), Image.BOX).resize((48, 64), Image.BILINEAR)
    return img


def reel_spec(reel):
    return ("# A window of reel %d of the keeper's strongbox, placed in the lock's canvas.\n"
            "vcanvas 168 64 %d 0\n" % (reel, (reel - 1) * 60))


def strongbox_open():
    """The box open, over the whole lock: as wide as its three reels (the
    lock's 168 x 64 canvas) and lower, its lid up and the coins inside."""
    img = Image.new("RGBA", (168, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # the lid standing up behind, the dark inside, the front with the coins
    d.rectangle((0, 0, 167, 44), fill=(70, 70, 78, 255), outline=(170, 150, 60, 255), width=3)
    d.rectangle((8, 30, 159, 46), fill=(28, 28, 32, 255))
    d.rectangle((0, 44, 167, 95), fill=(50, 50, 56, 255), outline=(170, 150, 60, 255), width=3)
    paste_centred(img, stamp(S + "money/euro/coins/100.png", 26, 0), (64, 44))
    paste_centred(img, stamp(S + "money/euro/coins/200.png", 26, 0), (100, 46))
    return img


# ---- The keeper's matches (c02_s02_matchstick): long pale matches with a
# blue head, standing 10 x 60 or lying 60 x 10, and the chance markers.
def keeper_match(horizontal, colour):
    size = (60, 10) if horizontal else (10, 60)
    img = Image.new("RGBA", size, colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, size[0] - 1, size[1] - 1), outline=shade(colour, 0.6), width=1)
    head = (48, 0, 59, 9) if horizontal else (0, 0, 9, 11)
    d.rectangle(head, fill=(40, 60, 160, 255))
    return img


def chance_marker(used):
    def draw(d, s):
        d.rectangle((0, 0, 24 * s - 1, 24 * s - 1), fill=(70, 50, 30, 255))
        d.ellipse((4 * s, 4 * s, 20 * s, 20 * s), fill=(60, 60, 64, 255) if used else (250, 200, 60, 255))
    return smooth((24, 24), draw)


# ---- The innkeeper's spice jars (c03_s01_jars): jars of 64 with a lid of
# their colour and a spice on their label, 40 x 40 spice tokens, a ring.
SPICES = {"red": ((200, 50, 40), F + "vegetables/chilepepper.png"),
          "green": ((60, 150, 60), "plants/mushrooms/cep.png"),
          "blue": ((60, 90, 190), F + "nuts/almond.png")}


def spice_jar(colour, glowing):
    """A glass jar with a lid of its spice's colour; the jar is drawn over
    the spice token it holds (40 x 40 in its middle), so its glass is clear
    there: the lid above the token, the glass's rim around it, the label
    with the spice below it."""
    c, path = SPICES[colour]

    def draw(d, s):
        d.rounded_rectangle((4 * s, 8 * s, 60 * s - 1, 64 * s - 1), 8 * s, outline=(170, 200, 190, 255), width=3 * s)
        d.rectangle((10 * s, 0, 54 * s - 1, 10 * s), fill=c + (255,), outline=shade(c, 0.6), width=s)
        d.rectangle((14 * s, 53 * s, 50 * s - 1, 63 * s - 1), fill=(240, 230, 200, 255))
    img = smooth((64, 64), draw)
    paste_centred(img, fitted(path, (16, 9)), (32, 58))
    return lit(img, 50) if glowing else img


def spice_piece(colour, wrong):
    c, path = SPICES[colour]
    img = on_tile((40, 40), shade(c, 1.3)[:3], c, path, 5)
    return bar_across(dimmed(img)) if wrong else img


def cellar_shelf_board(size):
    return puzzle_board(size, "oak")


# ---- The cellar door's lock (c03_s01_lock): an iron plate of 400 x 160
# with the three wheels' seats, ship's wheels of 96 with a red pointer, the
# open lock drawn over them.
def iron_plate():
    img = Image.new("RGBA", (400, 160), (70, 70, 76, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 399, 159), outline=(40, 40, 44, 255), width=6)
    for x in (14, 386):
        for y in (14, 146):
            d.ellipse((x - 5, y - 5, x + 5, y + 5), fill=(150, 140, 120, 255))
    for cx in (80, 200, 320):
        d.ellipse((cx - 52, 28, cx + 52, 132), fill=(40, 36, 34, 255))
    return img


def iron_plate_open():
    """The lock open, over its wheels: the bolt drawn back along the
    plate's foot and a green lamp, the rest clear so that the wheels and
    their pointers still show."""
    img = Image.new("RGBA", (400, 160), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((250, 138, 384, 150), fill=(200, 180, 70, 255), outline=(120, 100, 30, 255))
    d.ellipse((180, 136, 196, 152), fill=(60, 220, 80, 255), outline=(20, 80, 30, 255), width=2)
    return img


def door_wheel():
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    paste_centred(img, fitted("drawn/ships_wheel.png", (90, 90)), (48, 48))
    ImageDraw.Draw(img).polygon([(48, 0), (58, 20), (38, 20)], fill=(220, 40, 40, 255))
    return img


# ---- The innkeeper's bottles (c03_s02_bottles): bottles of 30 x 120 of
# coloured glass with a cork and a label, a rack of 560 x 360.
BOTTLES = {"red": (170, 40, 40), "green": (40, 120, 50), "blue": (40, 70, 170), "yellow": (210, 180, 40)}


def bottle(colour, wrong):
    c = BOTTLES[colour]

    def draw(d, s):
        d.rectangle((11 * s, 0, 19 * s, 12 * s), fill=(170, 120, 70, 255))
        d.rectangle((10 * s, 12 * s, 20 * s, 34 * s), fill=c + (255,))
        d.rounded_rectangle((1 * s, 30 * s, 29 * s, 119 * s), 8 * s, fill=c + (255,))
        d.rectangle((4 * s, 60 * s, 26 * s, 84 * s), fill=(240, 230, 200, 255))
        d.rectangle((8 * s, 68 * s, 22 * s, 76 * s), fill=shade(c, 0.7))
    img = smooth((30, 120), draw)
    return bar_across(dimmed(img)) if wrong else img


def bottle_slot():
    img = Image.new("RGBA", (50, 40), (70, 46, 28, 255))
    ImageDraw.Draw(img).ellipse((8, 8, 42, 32), fill=(30, 20, 14, 255))
    return img


# ---- The box of buttons (c03_s02_buttons): buttons of 60 in colours,
# selected lighter; frames of the highlights.
BUTTON_COLOURS = {"red": (200, 50, 40), "blue": (50, 90, 200), "green": (50, 160, 70), "white": (235, 235, 225),
                  "brown": (130, 80, 40)}


def coat_button(colour, selected=False):
    img = Image.new("RGBA", (60, 60), (0, 0, 0, 0))
    b = fitted("clothes/button.png", (52, 52))
    tint = Image.new("RGBA", b.size, BUTTON_COLOURS[colour] + (255,))
    b = Image.composite(Image.blend(b, tint, 0.6), Image.new("RGBA", b.size, (0, 0, 0, 0)), b.getchannel("A"))
    paste_centred(img, b, (30, 30))
    return lit(img, 60) if selected else img


# ---- The standing stones (c03_s02_stones): nine pieces of 120 of the
# moor with the stones, each a ninth of one picture; edge marks of moss.
def moor():
    img = Image.new("RGBA", (360, 360), (150, 190, 220, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 200, 359, 359), fill=(90, 130, 60, 255))
    paste_centred(img, stamp("town/monuments/cartoon/magic_stones.png", 200, 0), (180, 200))
    paste_centred(img, stamp("space/moon/moon_crescent.png", 50, 0), (300, 50))
    return img


def stone_piece(n):
    x, y = (n % 3) * 120, (n // 3) * 120
    img = moor().crop((x, y, x + 120, y + 120))
    ImageDraw.Draw(img).rectangle((0, 0, 119, 119), outline=(60, 50, 40, 255), width=2)
    return img


def moss_mark(side):
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    # inside the highlight and the active piece's frame along the edge
    bar = {"top": (30, 10, 89, 17), "bottom": (30, 102, 89, 109),
           "left": (10, 30, 17, 89), "right": (102, 30, 109, 89)}[side]
    ImageDraw.Draw(img).rounded_rectangle(bar, 3, fill=(120, 220, 60, 255), outline=(40, 90, 20, 255))
    return img


# ---- The prints in the cobbles (c04_s01_pawprints): two stretches of the
# square's stones of 400 x 300 with the faint prints to find, the found
# print of 48 x 48 placed by its side file, and the lamps over the counter
# band.
COBBLES = {
    "c04_cobbles1": (((170, 160, 146), (140, 130, 118)), [(80, 90), (300, 70), (200, 200)]),
    "c04_cobbles2": (((150, 140, 126), (120, 112, 100)), [(100, 190), (310, 180)]),
}
PRINT = S + "shapes/pawprint.png"


def cobbles(name):
    (light, dark), spots = COBBLES[name]
    img = Image.new("RGBA", (400, 300), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 399, 249), fill=dark + (255,))
    for y in range(0, 250, 25):
        for x in range((y // 25) % 2 * 15, 400, 30):
            d.ellipse((x + 1, y + 1, x + 28, y + 23), fill=light + (255,), outline=dark + (255,))
    faint = dimmed(fitted(PRINT, (40, 40), 20), 0.7)
    faint.putalpha(faint.getchannel("A").point(lambda a: a * 2 // 5))
    for centre in spots:
        paste_centred(img, faint, centre)
    d.rectangle((0, 250, 399, 299), fill=(70, 50, 34, 235))
    return img


def found_print():
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    mark = fitted(PRINT, (40, 40), 20)
    tint = Image.new("RGBA", mark.size, (230, 60, 40, 255))
    paste_centred(img, Image.composite(tint, Image.new("RGBA", mark.size, (0, 0, 0, 0)), mark.getchannel("A")),
                  (24, 24))
    return img


def found_print_spec(name, index):
    cx, cy = COBBLES[name][1][index]
    return ("# Print %d of %s: its 48 x 48 square in the stage's canvas.\n"
            "vcanvas 400 300 %d %d\n" % (index + 1, name, cx - 24, cy - 24))


def street_lamp(index):
    img = Image.new("RGBA", (400, 300), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x = 300 + index * 30
    d.ellipse((x, 262, x + 20, 282), fill=(250, 220, 90, 255), outline=(120, 90, 30, 255), width=2)
    return img


# ---- The flower stall's box (c04_s01_flowerbox): flowers of 40 x 60 (dim
# while their group is incomplete), terracotta boxes, a ring.
FLOWERS = {"red": P + "anemone_red.png", "blue": P + "iris.png"}


def stall_flower(colour, dim):
    img = Image.new("RGBA", (40, 60), (0, 0, 0, 0))
    paste_centred(img, fitted(FLOWERS[colour], (38, 58)), (20, 30))
    return dimmed(img, 0.45) if dim else img


def flower_box():
    img = Image.new("RGBA", (60, 30), (180, 90, 50, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 59, 29), outline=(110, 50, 30, 255), width=3)
    d.rectangle((4, 3, 55, 8), fill=(80, 60, 40, 255))
    return img


def market_board(size):
    return puzzle_board(size, "trestle")


# ---- The glove seller's pairs (c04_s01_gloves): tiles of 70 of six things
# of the market in two colours each, marks and the level boards.
GLOVE_THINGS = {"disc": "clothes/t_glove.png", "square": "clothes/t_sock.png", "triangle": "clothes/t_scarf.png",
                "diamond": "clothes/hats/tophat.png", "cross": "clothes/t_baseballcap.png",
                "ring": "clothes/button.png"}
GLOVE_TINTS = [(220, 60, 50), (50, 110, 220)]


def glove_tile(kind, n):
    img = tile((70, 70), (245, 240, 225), (120, 100, 80), 8)
    thing = fitted(GLOVE_THINGS[kind], (50, 50))
    tint = Image.new("RGBA", thing.size, GLOVE_TINTS[n] + (255,))
    thing = Image.composite(Image.blend(thing, tint, 0.55), Image.new("RGBA", thing.size, (0, 0, 0, 0)),
                            thing.getchannel("A"))
    paste_centred(img, thing, (35, 35))
    return img


def tick_or_cross(side, good, ground=(0, 0, 0, 0), width=8):
    """A green tick or a red cross on a square of the side (the glove
    seller's of 70 the measure), on the ground colour."""
    img = Image.new("RGBA", (side, side), ground)
    d = ImageDraw.Draw(img)
    at = [round(v * side / 70) for v in (14, 38, 30, 54, 58, 16, 56)]
    if good:
        d.line(tuple(at[:6]), fill=(40, 200, 60, 255), width=width)
    else:
        d.line((at[0], at[0], at[6], at[6]), fill=(220, 40, 40, 255), width=width)
        d.line((at[6], at[0], at[0], at[6]), fill=(220, 40, 40, 255), width=width)
    return img


def glove_level(n):
    """The progress of the glove seller's grids: a gloves' tally on a strip
    below the grid (the tiles reach down to 290 of the canvas), the rest
    clear, since it stays over the next grid."""
    img = Image.new("RGBA", (400, 340), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((10, 306, 110, 336), 6, fill=(190, 130, 110, 255),
                                          outline=(110, 70, 50, 255), width=2)
    for i in range(n):
        paste_centred(img, stamp("clothes/t_glove.png", 20, 0), (30 + 28 * i, 321))
    return img


# ---- The loose bricks (c04_s02_bricks): bricks of the market wall in
# cells of 64, the parcel to bring out, the wall as the board.
BRICKS = {"c04_brick_goal": ((2, 1), (190, 150, 100)), "c04_brick_home": ((2, 1), (240, 210, 120)),
          "c04_brick_h": ((2, 1), (170, 70, 50)), "c04_brick_v": ((1, 2), (150, 60, 44)),
          "c04_brick_b": ((1, 1), (190, 90, 60))}


def brick(name):
    (w, h), colour = BRICKS[name]
    img = Image.new("RGBA", (w * 64, h * 64), colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w * 64 - 1, h * 64 - 1), outline=(60, 40, 30, 255), width=3)
    if name in ("c04_brick_goal", "c04_brick_home"):
        d.line((w * 32, 0, w * 32, h * 64 - 1), fill=(150, 40, 40, 255), width=4)
        d.line((0, h * 32, w * 64 - 1, h * 32), fill=(150, 40, 40, 255), width=4)
    else:
        for y in range(16, h * 64, 22):
            d.line((6, y, w * 64 - 7, y), fill=shade(colour, 0.8), width=2)
    return img


WALL = ["11111111", "10000001", "10000022", "10000001", "10000001", "11111111"]


def brick_wall():
    img = Image.new("RGBA", (512, 384), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    colours = {"1": (120, 60, 44), "0": (200, 190, 176), "2": (240, 220, 150)}
    for r, row in enumerate(WALL):
        for c, v in enumerate(row):
            box = (c * 64, r * 64, c * 64 + 63, r * 64 + 63)
            d.rectangle(box, fill=colours[v] + (255,), outline=(90, 80, 70, 255), width=1)
    return img


# ---- The cards' backs (the memories of the market and the study), 64 x 64.
def card_back(fill, line, path):
    img = tile((64, 64), fill, line, 8)
    paste_centred(img, fitted(path, (40, 40)), (32, 32))
    return img


# ---- The turning tiles: the market's site plan (streets that meet) and the
# study's chest (brass arrows), 64 x 64, pointing up when upright.
def plan_tile(locked):
    img = Image.new("RGBA", (64, 64), (220, 200, 150, 255) if not locked else (180, 210, 150, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((24, 0, 39, 44), fill=(110, 100, 90, 255))
    d.polygon([(32, 2), (44, 18), (20, 18)], fill=(200, 40, 40, 255))
    d.rectangle((0, 0, 63, 63), outline=(120, 100, 70, 255), width=2)
    paste_centred(img, stamp("town/houses/cartoon/townhall.png", 18, 0), (32, 54))
    return img


CHEST_HEX_R = 39


def chest_tile(locked):
    """A hexagon standing on its point (the lock's grid steps 70 across and
    60 down), so that a tile turned by 60 degrees keeps its outline and
    never covers its neighbours; a brass arrow points to its top corner."""
    fill = (40, 120, 110) if not locked else (60, 150, 70)

    def draw(d, s):
        c = 40 * s
        hexagon = [(c + CHEST_HEX_R * s * math.cos(math.radians(90 + 60 * k)),
                    c - CHEST_HEX_R * s * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
        d.polygon(hexagon, fill=(30, 60, 56, 255))
        inner = [(c + (CHEST_HEX_R - 4) * s * math.cos(math.radians(90 + 60 * k)),
                  c - (CHEST_HEX_R - 4) * s * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
        d.polygon(inner, fill=fill + (255,))
        d.polygon([(c, c - 30 * s), (c + 16 * s, c - 8 * s), (c - 16 * s, c - 8 * s)], fill=(220, 190, 90, 255))
        d.rectangle((c - 6 * s, c - 8 * s, c + 6 * s, c + 24 * s), fill=(220, 190, 90, 255))
    return smooth((80, 80), draw)


# ---- The notice board of the town hall (c04_s02_townhall): 656 x 442 of
# wood around the two posters' places (posters of 296 x 412, the second
# half the board's width right of the first), right of the puzzle frame's
# panel.
NOTICE_BOARD, POSTER_W, POSTER_H = (660, 520), 296, 412


def notice_board():
    w, h = NOTICE_BOARD
    img = Image.new("RGBA", NOTICE_BOARD, (120, 80, 46, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 26):
        d.line((0, y, w - 1, y), fill=(96, 62, 36, 255), width=2)
    d.rectangle((0, 0, w - 1, h - 1), outline=(60, 36, 20, 255), width=8)
    for x, y in ((18, 55), (18 + w // 2, 55)):
        d.rectangle((x - 4, y - 4, x + POSTER_W + 3, y + POSTER_H + 3), fill=(230, 220, 190, 255))
        for px, py in ((x + 4, y + 4), (x + POSTER_W - 8, y + 4)):
            d.ellipse((px - 4, py - 4, px + 4, py + 4), fill=(200, 40, 40, 255))
    return framed_board(img, (8, 8, w - 8, h - 8))


# ---- The professor's sticky notes (c05_s01_notes): notes of 60 in four
# colours with a day's line, the board of his week of 560 x 360, the
# counter: a strip in the board's top right corner inside its rim, drawn on
# a canvas of the board's size (the puzzle puts it at the board's place)
# and stored as its block with a side file.
NOTES = {"red": (240, 120, 110), "green": (150, 220, 120), "blue": (130, 170, 240), "yellow": (250, 230, 100)}
NOTES_BOARD, NOTES_COUNTER_AT = (560, 360), (420, 20)


def study_note(colour, wrong):
    c = NOTES[colour]
    img = Image.new("RGBA", (60, 60), c + (255,))
    d = ImageDraw.Draw(img)
    d.polygon([(44, 59), (59, 44), (59, 59)], fill=shade(c, 0.75))
    for y in (16, 28, 40):
        d.line((8, y, 48, y), fill=(80, 70, 90, 255), width=2)
    paste_centred(img, fitted(H + "arttools/pen_dryerase.png", (20, 14), 30), (46, 12))
    return bar_across(dimmed(img)) if wrong else img


def note_spot():
    """A day's place on the board: four brass pins at its corners, clear
    where the note (60 x 60 in its middle) and its glow lie, since the place
    is drawn over them."""
    def draw(d, s):
        for x, y in ((0, 0), (64, 0), (0, 64), (64, 64)):
            d.ellipse((x * s, y * s, (x + 8) * s - 1, (y + 8) * s - 1), fill=(210, 170, 70, 255),
                      outline=(110, 80, 30, 255), width=s)
    return smooth((72, 72), draw)


def note_counter(k):
    strip = Image.new("RGBA", (120, 30), (86, 52, 30, 255))
    d = ImageDraw.Draw(strip)
    for i in range(4):
        box = (4 + i * 29, 4, 28 + i * 29, 25)
        d.rectangle(box, fill=(250, 230, 100, 255) if i < k else (140, 110, 80, 255))
    img = Image.new("RGBA", NOTES_BOARD, (0, 0, 0, 0))
    img.alpha_composite(strip, NOTES_COUNTER_AT)
    return img


def study_board():
    return puzzle_board(NOTES_BOARD, "walnut")


# ---- The professor's visiting cards (c05_s02_bizcards): the two halves of
# three cards, each of 60 with a chess piece's half on it, lying about the
# study (placed on the screen by their side files); then his pens and ink.
BIZCARD_PLACES = {
    ("king", 1): (190, 120), ("king", 2): (560, 400),
    ("queen", 1): (350, 110), ("queen", 2): (210, 420),
    ("knight", 1): (640, 170), ("knight", 2): (420, 300),
}
BIZCARD_PIECES = {"king": S + "chess/w_1_king.png", "queen": S + "chess/b_2_queen.png",
                  "knight": S + "chess/w_4_knight.png"}


def bizcard_half(kind, n):
    whole = Image.new("RGBA", (120, 60), (246, 244, 236, 255))
    d = ImageDraw.Draw(whole)
    d.rectangle((0, 0, 119, 59), outline=(120, 110, 90, 255), width=2)
    d.line((8, 48, 112, 48), fill=(90, 90, 120, 255), width=2)
    paste_centred(whole, fitted(BIZCARD_PIECES[kind], (60, 44)), (60, 24))
    img = whole.crop(((n - 1) * 60, 0, n * 60, 60))
    ImageDraw.Draw(img).line((59 if n == 1 else 0, 0, 59 if n == 1 else 0, 59), fill=(150, 140, 120, 255), width=2)
    return img


def bizcard_spec(kind, n):
    x, y = BIZCARD_PLACES[(kind, n)]
    return ("# Half %d of the professor's %s card, placed on the screen.\n"
            "vcanvas 800 600 %d %d\n" % (n, kind, x, y))


def bizcard_thing(kind):
    path = H + "arttools/pen_dryerase.png" if kind == "pen" else H + "arttools/highlighter.png"
    return on_tile((60, 60), (230, 214, 180) if kind == "pen" else (200, 220, 240), (100, 70, 40), path, 8,
                   30 if kind == "pen" else -30)


# ---- The professor's cabinet (c05_s02_cabinet): his things on tiles of
# 64, the odd one turned the other way, the marked one with a red seal; the
# cabinet of 500 x 560 as the board (c05_s02_cabinet.pzl: at (150, 20)), its
# cover a plinth of 484 x 80 inside its rim (at (158, 490)).
CABINET_BOARD, CABINET_COVER = (500, 560), (484, 80)
CABINET_THINGS = {"globe": "space/planets/3_earth.png", "clock": S + "clockface.png",
                  "violin": "hobbies/music/string/violin.png", "binoculars": "hobbies/binoculars.png"}


def cabinet_thing(kind, variant=""):
    img = tile((64, 64), (230, 214, 180), (100, 70, 40), 6)
    thing = fitted(CABINET_THINGS[kind], (46, 46))
    if "odd" in variant:
        thing = ImageOps.flip(thing)
    paste_centred(img, thing, (32, 32))
    if "dot" in variant:
        ImageDraw.Draw(img).ellipse((44, 44, 58, 58), fill=(200, 30, 30, 255))
    return img


def cabinet_room():
    return puzzle_board(CABINET_BOARD, "walnut")


def cabinet_cover():
    w, h = CABINET_COVER
    img = Image.new("RGBA", CABINET_COVER, (100, 70, 40, 255))
    d = ImageDraw.Draw(img)
    for x in range(0, w, 50):
        d.line((x, 0, x, h - 1), fill=(70, 46, 26, 255), width=3)
    return img


# ---- The professor's lamps (c05_s02_lamps): eight lamps of 100, lit with
# a warm glow or dark; his green folder with its tabs.
LAMPS = ["seasonal/christmas/lamp.png", H + "Lightbulb.png", "seasonal/candle.png", "seasonal/christmas/xmas_tp_bulb.png",
         "seasonal/hanukkah/holiday_candle.png", "seasonal/christmas/lamp.png", H + "Lightbulb.png",
         "seasonal/candle.png"]
# Each lamp's glow is the colour its tab's tip names (c05s02_lamp_tip_<n>):
# red, green, blue, yellow, purple, cyan, orange and grey.
LAMP_GLOWS = [(220, 60, 50), (80, 200, 80), (90, 140, 230), (250, 220, 60), (200, 90, 200), (60, 200, 200),
              (250, 150, 40), (200, 200, 200)]


def lamp(n, on):
    img = Image.new("RGBA", (100, 100), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((6, 6, 94, 94), fill=(LAMP_GLOWS[n - 1] + (255,)) if on else (60, 56, 52, 255))
    thing = fitted(LAMPS[n - 1], (70, 70), 0 if n < 6 else 10)
    paste_centred(img, thing if on else dimmed(thing, 0.45), (50, 50))
    return img


STUDY_FOLDER = (600, 520)
TAB_STRIP, TAB_WIDTH, TAB_STEP = 40, 68, 73
FOLDER_FILL, TAB_BEHIND = (90, 130, 100), (56, 90, 66)


def tab_rect(n):
    x = 8 + TAB_STEP * (n - 1)
    return (x, 0, x + TAB_WIDTH - 1, TAB_STRIP - 1)


def study_folder():
    img = Image.new("RGBA", STUDY_FOLDER, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, TAB_STRIP, 599, 519), fill=FOLDER_FILL + (255,), outline=(30, 50, 36, 255), width=4)
    d.rectangle((20, TAB_STRIP + 20, 579, 499), outline=(200, 190, 150, 255), width=2)
    # The paper slip the tab's tip is written on (c05_s02_lamps.pzl: at
    # (20, 440), 560 x 60): dark words on light paper.
    d.rectangle((14, 432, 585, 503), fill=(236, 226, 196, 255), outline=(150, 130, 90, 255), width=2)
    return framed_board(img, (4, TAB_STRIP + 4, 596, 516), (0, TAB_STRIP, 600, 520))


def study_tabs(front):
    img = Image.new("RGBA", (STUDY_FOLDER[0], TAB_STRIP + 2), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for n in range(1, 9):
        x0, y0, x1, y1 = tab_rect(n)
        d.rounded_rectangle((x0, y0 + (0 if n == front else 6), x1, y1 + (2 if n == front else 0)), 6,
                            fill=(FOLDER_FILL if n == front else TAB_BEHIND) + (255,))
        d.ellipse((x0 + 26, 12, x0 + 42, 28), fill=LAMP_GLOWS[n - 1] + (255,))
    return img


def tab_spot(n):
    img = Image.new("RGBA", (STUDY_FOLDER[0], TAB_STRIP), (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle(tab_rect(n), fill=(255, 0, 255, 255))
    return img


def lamp_mark(colour):
    def draw(d, s):
        d.ellipse((0, 0, 16 * s - 1, 16 * s - 1), fill=colour + (255,), outline=(30, 30, 30, 255), width=s)
    return smooth((16, 16), draw)


def study_popup(lang):
    """The folder's end popup: what the player sees and what the click
    does, after a win and after a skip alike."""
    return end_popup(300, 200, (240, 230, 200, 255), (90, 130, 100, 255), "The professor's lamps",
                     "Click to close the folder.", lang, edge_width=6, radius=0)


# ---- The kitchen's rose memory (rose_memory): cards of 64 with rounded
# clear corners, the kitchen's things on cream faces under a red and white
# tea towel.
ROSE_CARDS = {"teapot": H + "dishes/teapot.png", "mug": H + "dishes/mug.png", "tomato": F + "vegetables/tomato.png",
              "rose": P + "rose.png", "pitcher": H + "dishes/pitcher_small.png"}


def rose_card(kind):
    img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    if kind == "cover":
        def draw(d, s):
            d.rounded_rectangle((s, s, 63 * s - 1, 63 * s - 1), 8 * s, fill=(246, 240, 232, 255))
            for i in range(4, 64, 14):
                d.rectangle((i * s, s, (i + 6) * s, 63 * s - 1), fill=(200, 50, 50, 150))
                d.rectangle((s, i * s, 63 * s - 1, (i + 6) * s), fill=(200, 50, 50, 150))
            d.rounded_rectangle((s, s, 63 * s - 1, 63 * s - 1), 8 * s, outline=(120, 30, 30, 255), width=2 * s)
        cover = smooth((64, 64), draw)
        # The stripes stay inside the card's rounded corners.
        mask = smooth((64, 64), lambda d, s: d.rounded_rectangle((s, s, 63 * s - 1, 63 * s - 1), 8 * s,
                                                                  fill=(255, 255, 255, 255)))
        img.paste(cover, (0, 0), mask.getchannel("A"))
        return img

    def face(d, s):
        d.rounded_rectangle((s, s, 63 * s - 1, 63 * s - 1), 8 * s, fill=(244, 236, 214, 255), outline=(110, 80, 50, 255),
                            width=2 * s)
    img = smooth((64, 64), face)
    paste_centred(img, fitted(ROSE_CARDS[kind], (46, 44)), (32, 32))
    return img


# ---- The keeper's wireless set (c02_s02_tv): two pictures of 160 x 120,
# each in three strips of 40 placed in its canvas by a side file: the
# lighthouse at night and the keeper's tug in the bay; the dull look is
# the strip faded to grey; a bakelite knob with its pointer at three
# angles, and the set's crackle over both pictures.
TV_SIZE, TV_STRIP = (160, 120), 40


def wireless_picture(name):
    img = Image.new("RGBA", TV_SIZE, (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    if name == "a":
        d.rectangle((0, 0, 159, 84), fill=(20, 30, 70, 255))
        d.rectangle((0, 84, 159, 119), fill=(20, 60, 90, 255))
        paste_centred(img, stamp("space/moon/moon_crescent.png", 22, 0), (28, 20))
        d.polygon([(80, 14), (150, 0), (150, 36)], fill=(250, 230, 140, 255))
        d.polygon([(70, 92), (76, 18), (86, 18), (92, 92)], fill=(240, 240, 236, 255))
        for y in (36, 60):
            d.polygon([(74 - (y - 18) // 20, y), (88 + (y - 18) // 20, y), (89 + (y - 18) // 20, y + 10),
                       (73 - (y - 18) // 20, y + 10)], fill=(200, 40, 40, 255))
        d.rectangle((74, 8, 88, 18), fill=(250, 230, 140, 255), outline=(60, 60, 60, 255))
        d.polygon([(50, 119), (64, 90), (100, 90), (116, 119)], fill=(80, 72, 64, 255))
    else:
        d.rectangle((0, 0, 159, 70), fill=(150, 200, 230, 255))
        d.rectangle((0, 70, 159, 119), fill=(40, 100, 150, 255))
        for y in (84, 100, 114):
            d.line((0, y, 159, y), fill=(90, 150, 200, 255), width=2)
        paste_centred(img, stamp("vehicles/ship/cartoon/tugboat.png", 50, 0), (80, 72))
        paste_centred(img, stamp(A + "birds/silver-gull.png", 20, 0), (30, 18))
        paste_centred(img, stamp(A + "birds/silver-gull.png", 16, 0), (130, 30))
    return img


def wireless_strip(name, index, dulled):
    img = wireless_picture(name).crop((0, index * TV_STRIP, TV_SIZE[0], (index + 1) * TV_STRIP))
    if dulled:
        grey = ImageOps.grayscale(img.convert("RGB")).convert("RGBA")
        img = Image.blend(img, grey, 0.8).point(lambda v: v * 3 // 5)
        img.putalpha(255)
    return img


def wireless_strip_spec(index):
    return ("# Strip %d of a picture of the keeper's wireless set, placed in the picture's canvas.\n"
            "vcanvas %d %d 0 %d\n" % (index + 1, TV_SIZE[0], TV_SIZE[1], index * TV_STRIP))


def wireless_knob():
    def draw(d, s):
        d.ellipse((0, 0, 48 * s - 1, 48 * s - 1), fill=(50, 30, 20, 255), outline=(20, 12, 8, 255), width=2 * s)
        for i in range(12):
            a = math.radians(i * 30)
            d.line((24 * s + 20 * s * math.cos(a), 24 * s + 20 * s * math.sin(a),
                    24 * s + 23 * s * math.cos(a), 24 * s + 23 * s * math.sin(a)), fill=(120, 80, 50, 255), width=2 * s)
        d.ellipse((8 * s, 8 * s, 40 * s - 1, 40 * s - 1), fill=(80, 50, 30, 255))
    return smooth((48, 48), draw)


def wireless_pointer(n):
    end = [(24, 6), (40, 32), (8, 32)][n]

    def draw(d, s):
        d.line((24 * s, 24 * s, end[0] * s, end[1] * s), fill=(236, 210, 150, 255), width=4 * s)
        d.ellipse((20 * s, 20 * s, 28 * s, 28 * s), fill=(236, 210, 150, 255))
    return smooth((48, 48), draw)


def wireless_crackle(frame_index):
    """Warm speckles of the set's valve glow over a clear canvas, from a
    fixed hash."""
    img = Image.new("RGBA", (460, 120), (0, 0, 0, 0))
    px = img.load()
    for y in range(0, 120, 2):
        for x in range(0, 460, 2):
            h = ((x * 19349663) ^ (y * 73856093) ^ ((frame_index + 7) * 83492791)) * 2654435761 & 0xFFFFFFFF
            if h % 9 == 0:
                v = 110 + (h >> 8) % 140
                px[x, y] = (v, v * 9 // 10, v * 7 // 10, 120)
    return img


# ---- The market's newspaper (c04_s01_newspaper): the front page of 500 x
# 200 with the paper's name, its headline of two words each cut in two,
# the article, and the market's trestle under them; the words are drawn in
# every language. The puzzle lays the torn halves out in a row 70 pixels
# apart: each is narrower, so that none hides another's letters.
PAPER_SIZE = (500, 200)
PAPER_WORDS = [((105, 66, 235, 126), "THIEF", (90, 20, 20)), ((265, 66, 395, 126), "SEEN", (20, 30, 80))]
PAPER_INK = (30, 26, 22)


def text_in(d, box, text, size, fill, bold=True):
    """The text (as the picture's language shows it) centred in the box, at
    the size or smaller until it fits across it."""
    text = drawn(text)
    while True:
        f = font(size, bold)
        left, top, right, bottom = d.textbbox((0, 0), text, font=f)
        if size <= 8 or (right - left <= box[2] - box[0] - 8 and bottom - top <= box[3] - box[1] - 4):
            break
        size -= 1
    d.text(((box[0] + box[2] - (right - left)) // 2 - left, (box[1] + box[3] - (bottom - top)) // 2 - top), text,
           font=f, fill=fill)


def front_page(lang):
    img = Image.new("RGBA", PAPER_SIZE, (238, 232, 214, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 499, 199), outline=(90, 84, 70, 255), width=3)
    text_in(d, (10, 6, 490, 44), word("The Corvane Herald", lang), 30, PAPER_INK)
    d.line((10, 48, 489, 48), fill=PAPER_INK + (255,), width=2)
    d.line((10, 52, 489, 52), fill=PAPER_INK + (255,), width=1)
    for y in range(152, 192, 8):
        d.line((30, y, 470, y), fill=(150, 144, 130, 255), width=2)
    return img


def paper_word(n, part, lang):
    """Word n of the headline on the page's canvas: part 0 the whole word,
    1 its left half, 2 its right half, each half on its own scrap of the
    page."""
    (l, t, r, b), text, ink = PAPER_WORDS[n]
    whole = Image.new("RGBA", PAPER_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(whole)
    d.rectangle((l, t, r, b), fill=(246, 242, 228, 255), outline=(170, 160, 140, 255))
    text_in(d, (l, t, r, b), word(text, lang), 64, ink + (255,))
    m = (l + r) // 2
    if part == 1:
        whole.paste((0, 0, 0, 0), (m, 0, PAPER_SIZE[0], PAPER_SIZE[1]))
    elif part == 2:
        whole.paste((0, 0, 0, 0), (0, 0, m, PAPER_SIZE[1]))
    return whole


def paper_word_spec(n, part):
    """The side file of a half word: its scrap is the same box in every
    language."""
    (l, t, r, _), _, _ = PAPER_WORDS[n]
    return ("# Half %d of word %d of the market's newspaper, placed on its page.\n"
            "vcanvas %d %d %d %d\n" % (part, n + 1, PAPER_SIZE[0], PAPER_SIZE[1], l if part == 1 else (l + r) // 2, t))


def paper_article(lang):
    img = Image.new("RGBA", (300, 200), (244, 240, 226, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 299, 199), outline=(90, 84, 70, 255), width=2)
    text_in(d, (10, 8, 290, 40), word("At the fish stall at dawn", lang), 20, PAPER_INK)
    for i, line in enumerate(("A man in a grey coat", "took the keeper's letters", "and ran to the harbour.")):
        text_in(d, (10, 52 + 34 * i, 290, 84 + 34 * i), word(line, lang), 18, (60, 54, 46), False)
    paste_centred(img, fitted(A + "fish/stripedfish.png", (60, 24)), (150, 184))
    return img


def trestle():
    return puzzle_board((600, 420), "trestle")


def paper_button(fill):
    img = tile((80, 30), fill, (60, 40, 24), 6)
    ImageDraw.Draw(img).polygon([(32, 7), (52, 15), (32, 23)], fill=(250, 246, 230, 255))
    return img


def paper_mark(good):
    """The tick or cross of a half word in its place: the puzzle centres
    the mark on the half, so the picture is a tall strip with the mark at
    its foot, under the half's scrap (60 high) and clear of its letters."""
    img = Image.new("RGBA", (20, 108), (0, 0, 0, 0))
    img.paste(tick_or_cross(20, good, (246, 242, 228, 255), 3), (0, 88))
    return img


def paper_check(checked):
    img = tile((40, 40), (246, 242, 228), (90, 84, 70), 4)
    if checked:
        ImageDraw.Draw(img).line((8, 20, 17, 30, 32, 9), fill=(40, 140, 60, 255), width=5)
    return img


SEAL_FRAMES = 6


def paper_seal(n):
    """Frame n of the red ink seal pressed on the page when a headline is
    whole (c04_paper_seal.anim): its ring drawn round, then the quill in it."""
    def draw(d, s):
        if n > 0:
            d.arc((8 * s, 8 * s, 152 * s, 152 * s), -90, -90 + 360 * min(n, SEAL_FRAMES - 2) // (SEAL_FRAMES - 2),
                  fill=(190, 30, 30, 220), width=10 * s)
        if n == SEAL_FRAMES - 1:
            d.ellipse((26 * s, 26 * s, 134 * s, 134 * s), outline=(190, 30, 30, 200), width=4 * s)
            d.polygon([(104 * s, 40 * s), (112 * s, 52 * s), (64 * s, 116 * s), (52 * s, 120 * s), (56 * s, 108 * s)],
                      fill=(190, 30, 30, 220))
    img = smooth((160, 160), draw)
    if n == 0:
        ImageDraw.Draw(img).ellipse((76, 4, 84, 12), fill=(190, 30, 30, 220))
    return img


# ---- The professor's desk under his magnifying glass (c05_s01_lens): the
# desk top of 1600 x 1200 (the glass shows it at half size) with his green
# blotter in a brass frame as the board, right of the puzzle frame's left
# panel (the panel covers 280 of the desk's width), and on the blotter his
# quill, ink pot and postage stamp among his papers, each on a canvas of the
# desk's size stored as its block with a side file; the glass's engraved
# brass ring of 140 (radii 60 to 70).
LENS_DESK = (1600, 1200)
LENS_BLOTTER, LENS_BLOTTER_FRAME = (340, 200, 1540, 1000), 12
# The things on the blotter are drawn LX right of the x given below (where
# a blotter from 200 across would have them).
LX = LENS_BLOTTER[0] - 200


def lens_desk():
    img = board(LENS_DESK, (104, 64, 38), (84, 50, 30), 100)
    d = ImageDraw.Draw(img)
    l, t, r, b = LENS_BLOTTER
    d.rectangle((l, t, r - 1, b - 1), fill=(46, 84, 58, 255), outline=(190, 160, 80, 255), width=LENS_BLOTTER_FRAME)
    d.polygon([(880 + LX, 420), (1300 + LX, 380), (1330 + LX, 700), (900 + LX, 740)], fill=(236, 230, 212, 255))
    for i in range(8):
        y = 450 + i * 34
        d.line((920 + LX, y + 2, 1290 + LX, y - 12), fill=(120, 120, 150, 255), width=4)
    d.rectangle((240 + LX, 860, 620 + LX, 960), fill=(120, 40, 36, 255), outline=(60, 20, 16, 255), width=6)
    d.rectangle((240 + LX, 890, 620 + LX, 900), fill=(210, 180, 90, 255))
    paste_centred(img, stamp(S + "money/euro/coins/200.png", 70, 0), (1250 + LX, 880))
    paste_centred(img, stamp(H + "key.png", 90, 40), (520 + LX, 300))
    paste_centred(img, stamp(H + "arttools/pen_dryerase.png", 120, 60), (980 + LX, 250))
    f = LENS_BLOTTER_FRAME
    return framed_board(img.convert("RGB"), (l + f, t + f, r - f, b - f), LENS_BLOTTER)


def lens_quill():
    img = Image.new("RGBA", LENS_DESK, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(320 + LX, 500), (352 + LX, 540), (346 + LX, 700), (326 + LX, 760), (306 + LX, 700), (296 + LX, 540)],
              fill=(236, 234, 224, 255), outline=(150, 146, 136, 255))
    for y in range(540, 700, 16):
        d.line((322 + LX, y, 300 + LX, y + 14), fill=(180, 176, 166, 255), width=2)
        d.line((324 + LX, y, 346 + LX, y + 14), fill=(180, 176, 166, 255), width=2)
    d.line((322 + LX, 520, 326 + LX, 770), fill=(120, 100, 70, 255), width=4)
    d.polygon([(322 + LX, 770), (330 + LX, 770), (326 + LX, 790)], fill=(30, 30, 40, 255))
    return img


def lens_inkpot():
    img = Image.new("RGBA", LENS_DESK, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((700 + LX, 600, 800 + LX, 700), fill=(24, 24, 60, 255), outline=(10, 10, 30, 255), width=4)
    d.ellipse((726 + LX, 626, 774 + LX, 674), fill=(60, 60, 110, 255))
    d.ellipse((736 + LX, 636, 764 + LX, 664), fill=(10, 10, 24, 255))
    d.arc((712 + LX, 612, 760 + LX, 660), 200, 260, fill=(160, 160, 210, 255), width=4)
    return img


def lens_stamp():
    img = Image.new("RGBA", LENS_DESK, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x0 = 1100 + LX
    d.rectangle((x0, 300, x0 + 80, 380), fill=(250, 246, 236, 255))
    for i in range(0, 81, 10):
        for edge in ((x0 + i - 3, 297, x0 + i + 3, 303), (x0 + i - 3, 377, x0 + i + 3, 383),
                     (x0 - 3, 300 + i - 3, x0 + 3, 300 + i + 3), (x0 + 77, 300 + i - 3, x0 + 83, 300 + i + 3)):
            d.ellipse(edge, fill=(0, 0, 0, 0))
    d.rectangle((x0 + 8, 308, x0 + 72, 372), fill=(190, 40, 60, 255))
    paste_centred(img, fitted(P + "rose.png", (44, 50)), (x0 + 40, 340))
    return img


LENS_THINGS = {"c05_lens_quill": lens_quill, "c05_lens_inkpot": lens_inkpot, "c05_lens_stamp": lens_stamp}


def lens_ring():
    def draw(d, s):
        d.ellipse((0, 0, 140 * s - 1, 140 * s - 1), fill=(150, 110, 40, 255))
        d.ellipse((3 * s, 3 * s, 137 * s - 1, 137 * s - 1), fill=(206, 166, 76, 255))
        for i in range(24):
            a = math.radians(i * 15)
            d.line((70 * s + 62 * s * math.cos(a), 70 * s + 62 * s * math.sin(a),
                    70 * s + 67 * s * math.cos(a), 70 * s + 67 * s * math.sin(a)), fill=(120, 84, 24, 255), width=s)
        d.ellipse((10 * s, 10 * s, 130 * s - 1, 130 * s - 1), fill=(0, 0, 0, 0))
    return smooth((140, 140), draw)


def worded_pictures():
    """(where, file name, drawing, writer) of the pictures with words in,
    each drawn in every language."""
    out = []

    def add(name, draw):
        out.extend((where, name, d, save_png) for where, name, d in per_language(name, draw))
    add("c04_paper.png", front_page)
    add("c04_paper_article.png", paper_article)
    for n in range(len(PAPER_WORDS)):
        add("c04_paper_word%d.png" % (n + 1), lambda lang, n=n: paper_word(n, 0, lang))
        for part, half in ((1, "a"), (2, "b")):
            add("c04_paper_word%d_%s.png" % (n + 1, half),
                lambda lang, n=n, p=part: visible_block(paper_word(n, p, lang)))
            # The halves lie on scraps of one size in every language: one
            # side file places them.
            out.append(("loose", "c04_paper_word%d_%s.spec" % (n + 1, half),
                        lambda n=n, p=part: paper_word_spec(n, p), save_text))
    add("c05_lamps_popup.png", study_popup)
    return out


# The boards the case puzzles play on, each under the area where its
# pieces lie: name: (size, style, inset (box, fill, edge) or None, the box
# of a picture's place to chalk on it or None, planks across or down).
# Those placed on a screen-sized canvas (a puzzle that lays its backgrounds
# at its Offset) are stored as their block with a side file: name: point.
CLOTH_GREEN, CLOTH_RED, PAPER = (46, 84, 58), (120, 30, 36), (236, 228, 204)
PUZZLE_BOARDS = {
    "c01_recipe_board": ((480, 330), "pine", None, None, False),
    "c01_tiles_board": ((268, 268), "pine", ((22, 22, 245, 245), (236, 232, 220), (150, 120, 80)), None, False),
    "c01_strongbox_board": ((260, 170), "iron", None, None, False),
    "c01_postcard_board": ((660, 600), "oak", ((24, 24, 635, 575), CLOTH_GREEN, (190, 160, 80)), (160, 225, 360, 375),
                           False),
    "c02_strongbox_board": ((260, 170), "iron", None, None, False),
    "c02_lobster_board": ((660, 600), "weathered", None, (140, 60, 340, 210), False),
    "c02_match_board": ((400, 250), "weathered", None, None, False),
    "c02_tv_board": ((524, 350), "walnut", ((22, 22, 501, 327), (60, 44, 32), (140, 110, 60)), None, False),
    "c03_ledger_board": ((480, 330), "oak", None, None, False),
    "c03_door_board": ((480, 240), "oak", None, None, True),
    "c03_buttons_board": ((520, 500), "walnut", ((24, 24, 495, 475), CLOTH_RED, (200, 160, 80)), None, False),
    "c03_stones_board": ((432, 432), "weathered", None, None, False),
    "c04_gloves_board": ((440, 400), "trestle", ((22, 22, 417, 377), (200, 214, 226), (90, 110, 140)), None, False),
    "c04_candle_board": ((300, 300), "mahogany", ((20, 20, 279, 279), (40, 56, 100), (200, 160, 80)), None, False),
    "c04_bricks_board": ((650, 490), "trestle", None, None, False),
    "c04_prints_board": ((440, 340), "trestle", None, None, False),
    "c04_plan_board": ((268, 268), "pine", ((18, 18, 249, 249), PAPER, (150, 130, 100)), None, False),
    "c05_cigars_board": ((292, 292), "mahogany", ((20, 20, 271, 271), CLOTH_GREEN, (190, 160, 80)), None, False),
    "c05_chest_board": ((290, 280), "mahogany", ((18, 18, 271, 261), (50, 30, 20), (200, 160, 80)), None, False),
    "c05_bizcards_board": ((620, 510), "mahogany", ((24, 24, 595, 485), CLOTH_GREEN, (190, 160, 80)), None, False),
}
BOARDS_ON_SCREEN = {"c03_buttons_board": (190, 45), "c05_bizcards_board": (160, 50)}


def case_board(name):
    size, style, inset, place, vertical = PUZZLE_BOARDS[name]
    img = puzzle_board(size, style, inset, vertical)
    if place:
        place_outline(img, place)
    return img


def pictures():
    """(file name, drawing, writer) of every picture of the case puzzles."""
    out = []

    def add(name, draw):
        out.append((name + ".png", draw, save_png))
    for name in sorted(PUZZLE_BOARDS):
        if name in BOARDS_ON_SCREEN:
            out.append((name + ".png", lambda n=name: visible_block(board_on_canvas((800, 600), BOARDS_ON_SCREEN[n],
                                                                                     case_board(n))), save_png))
            out.append((name + ".spec", lambda n=name: canvas_spec(board_on_canvas((800, 600), BOARDS_ON_SCREEN[n],
                                                                                    case_board(n))), save_text))
        else:
            add(name, lambda n=name: case_board(n))
    # the kitchen
    for kind in ["cover"] + sorted(ROSE_CARDS):
        add("c01_rose_" + kind, lambda k=kind: rose_card(k))
    # the keeper's room
    for colour in sorted(BUOY_COLOURS):
        for look in ("normal", "selected", "correct"):
            add("c02_buoy_%s_%s" % (colour, look), lambda c=colour, lk=look: buoy(c, lk))
    add("c02_bay", bay)
    add("c02_bay_mark", mooring_mark)
    for r in (1, 2, 3):
        for n in (1, 2, 3, 4):
            for prefix, spinning in (("c02_reel", False), ("c02_reelspin", True)):
                add("%s_%d_%d" % (prefix, r, n), lambda n=n, sp=spinning: reel_window(n, sp))
                out.append(("%s_%d_%d.spec" % (prefix, r, n), lambda r=r: reel_spec(r), save_text))
    add("c02_strongbox_open", strongbox_open)
    add("c02_chart", chart)
    add("c02_chart_bar", brass_bar)
    add("c02_chart_held", held_boat)
    for f in range(4):
        add("c02_chart_beam%d" % f, lambda f=f: lamp_beam(f))
    for layout in ("a", "b"):
        add("c02_chart_berths_" + layout, lambda lo=layout: berth_marks(lo))
    for name in sorted(CHART_BOATS):
        for suffix, berthed in (("tray", False), ("berth", True)):
            if berthed and not CHART_BOATS[name][2]:
                continue
            picture = "c02_boat_%s_%s" % (name, suffix)
            out.append((picture + ".png", lambda n=name, b=berthed: visible_block(boat(n, b)), save_png))
            out.append((picture + ".spec", lambda n=name, b=berthed: canvas_spec(boat(n, b)), save_text))
    for suffix, horizontal, colour in (("", False, (236, 222, 190)), ("_h", True, (236, 222, 190)),
                                       ("_ok", False, (80, 200, 90)), ("_h_ok", True, (80, 200, 90)),
                                       ("_bad", False, (200, 90, 80)), ("_h_bad", True, (200, 90, 80))):
        add("c02_match" + suffix, lambda h=horizontal, c=colour: keeper_match(h, c))
    for name in ("a", "b"):
        for i in range(3):
            for suffix, dulled in (("", False), ("_dull", True)):
                picture = "c02_tv_%s_%d%s" % (name, i + 1, suffix)
                add(picture, lambda n=name, i=i, dl=dulled: wireless_strip(n, i, dl))
                out.append((picture + ".spec", lambda i=i: wireless_strip_spec(i), save_text))
    add("c02_tv_knob", wireless_knob)
    for n in range(3):
        add("c02_tv_knob_%d" % (n + 1), lambda n=n: wireless_pointer(n))
    for f in range(4):
        add("c02_tv_static_%d" % (f + 1), lambda f=f: wireless_crackle(f))
    add("c02_chance_free", lambda: chance_marker(False))
    add("c02_chance_used", lambda: chance_marker(True))
    # the inn's cellar
    add("c03_jars_board", lambda: cellar_shelf_board((560, 300)))
    add("c03_jars_ring", lambda: frame((56, 56), (250, 230, 120), 5, 10))
    for colour in sorted(SPICES):
        add("c03_jar_%s" % colour, lambda c=colour: spice_jar(c, False))
        add("c03_jar_%s_lit" % colour, lambda c=colour: spice_jar(c, True))
        add("c03_spice_%s" % colour, lambda c=colour: spice_piece(c, False))
        add("c03_spice_%s_wrong" % colour, lambda c=colour: spice_piece(c, True))
    add("c03_ledger_marker", lambda: frame((100, 280), (250, 220, 90), 6))
    add("c03_door_plate", iron_plate)
    add("c03_door_open", iron_plate_open)
    add("c03_door_wheel", door_wheel)
    add("c03_rack", lambda: cellar_shelf_board((560, 360)))
    add("c03_rack_glow", lambda: frame((40, 130), (250, 230, 120), 4, 8))
    add("c03_rack_slot", bottle_slot)
    for colour in sorted(BOTTLES):
        add("c03_bottle_%s" % colour, lambda c=colour: bottle(c, False))
        add("c03_bottle_%s_wrong" % colour, lambda c=colour: bottle(c, True))
    for colour in sorted(BUTTON_COLOURS):
        add("c03_button_%s" % colour, lambda c=colour: coat_button(c))
        add("c03_button_%s_sel" % colour, lambda c=colour: coat_button(c, True))
    for name, colour in (("sel", (255, 255, 255)), ("ok", (40, 200, 40)), ("bad", (220, 30, 30))):
        add("c03_button_hl_%s" % name, lambda c=colour: frame((60, 60), c, 6, 12))
    for n in range(9):
        add("c03_stones%d" % (n + 1), lambda n=n: stone_piece(n))
    for side in ("top", "bottom", "left", "right"):
        add("c03_stones_mark_%s" % side, lambda s=side: moss_mark(s))
    add("c03_stones_highlight", lambda: frame((120, 120), (250, 240, 200), 8))
    add("c03_stones_frame_off", lambda: frame((120, 120), (90, 80, 60), 3))
    add("c03_stones_frame_active", lambda: frame((120, 120), (250, 200, 60), 5))
    # the market
    add("c04_stall_board", lambda: market_board((560, 300)))
    add("c04_stall_box", flower_box)
    add("c04_stall_ring", lambda: frame((50, 70), (255, 250, 200), 4, 8))
    for colour in sorted(FLOWERS):
        add("c04_flower_%s" % colour, lambda c=colour: stall_flower(c, False))
        add("c04_flower_%s_dim" % colour, lambda c=colour: stall_flower(c, True))
    for name in sorted(COBBLES):
        add(name, lambda n=name: cobbles(n))
        for i in range(len(COBBLES[name][1])):
            add("%s_print%d" % (name, i + 1), found_print)
            out.append(("%s_print%d.spec" % (name, i + 1), lambda n=name, i=i: found_print_spec(n, i), save_text))
    for i in range(3):
        add("c04_cobbles_lamp%d" % (i + 1), lambda i=i: street_lamp(i))
    for kind in sorted(GLOVE_THINGS):
        for n in (0, 1):
            add("c04_gloves_%s%d" % (kind, n + 1), lambda k=kind, n=n: glove_tile(k, n))
    add("c04_gloves_highlight", lambda: frame((86, 86), (255, 240, 120), 6, 10))
    add("c04_gloves_correct", lambda: tick_or_cross(70, True))
    add("c04_gloves_incorrect", lambda: tick_or_cross(70, False))
    for level in (1, 2, 3):
        add("c04_gloves_level%d" % level, lambda lv=level: glove_level(lv))
    for name in sorted(BRICKS):
        add(name, lambda n=name: brick(n))
    add("c04_brick_wall", brick_wall)
    add("c04_card_back", lambda: card_back((200, 60, 50), (120, 30, 30), "town/flags/redflag.png"))
    # The open cover lies over the turned card's face: only its lit rim.
    add("c04_card_back_open", lambda: frame((64, 64), (250, 200, 90), 4, 8))
    add("c04_card_matched", lambda: frame((64, 64), (60, 220, 80), 5, 8))
    add("c04_plan_tile", lambda: plan_tile(False))
    add("c04_plan_tile_lock", lambda: plan_tile(True))
    add("c04_posters_frame", notice_board)
    add("c04_paper_board", trestle)
    for n in range(SEAL_FRAMES):
        add("c04_paper_seal%02d" % n, lambda n=n: paper_seal(n))
    add("c04_paper_check", lambda: paper_check(False))
    add("c04_paper_checked", lambda: paper_check(True))
    add("c04_paper_tick", lambda: paper_mark(True))
    add("c04_paper_cross", lambda: paper_mark(False))
    for state, fill in (("up", (150, 60, 40)), ("dn", (110, 40, 26)), ("o", (190, 90, 60))):
        add("c04_paper_next_" + state, lambda f=fill: paper_button(f))
    # the professor's study
    add("c05_notes_board", study_board)
    add("c05_notes_glow", lambda: frame((70, 70), (250, 240, 160), 5, 6))
    add("c05_notes_spot", note_spot)
    for k in range(5):
        out.append(("c05_notes_count%02d.png" % k, lambda k=k: visible_block(note_counter(k)), save_png))
        out.append(("c05_notes_count%02d.spec" % k, lambda k=k: canvas_spec(note_counter(k)), save_text))
    for colour in sorted(NOTES):
        add("c05_note_%s" % colour, lambda c=colour: study_note(c, False))
        add("c05_note_%s_wrong" % colour, lambda c=colour: study_note(c, True))
    add("c05_lens_desk", lens_desk)
    add("c05_lensframe", lens_ring)
    for name, draw in sorted(LENS_THINGS.items()):
        out.append((name + "_f.png", lambda d=draw: visible_block(d()), save_png))
        out.append((name + "_f.spec", lambda d=draw: canvas_spec(d()), save_text))
    add("c05_card_back", lambda: card_back((90, 40, 30), (50, 20, 14), S + "chess/b_5_rook.png"))
    for kind in sorted(CABINET_THINGS):
        for variant in ("", "_odd", "_dot"):
            add("c05_cabinet_%s%s" % (kind, variant), lambda k=kind, v=variant: cabinet_thing(k, v))
    add("c05_cabinet_bg", cabinet_room)
    add("c05_cabinet_cover", cabinet_cover)
    for name, colour in (("", (230, 214, 180)), ("_ok", (40, 200, 40)), ("_bad", (220, 30, 30))):
        add("c05_cabinet_frame" + name, lambda c=colour: frame((96, 96), c, 6, 8))
    for name, colour in (("sel", (255, 255, 255)), ("ok", (40, 200, 40)), ("bad", (220, 30, 30))):
        add("c05_cabinet_hl_" + name, lambda c=colour: frame((110, 110), c, 5, 55))
    for (kind, n), place in sorted(BIZCARD_PLACES.items()):
        name = "c05_bizcard_%s_%d" % (kind, n)
        add(name, lambda k=kind, n=n: bizcard_half(k, n))
        out.append((name + ".spec", lambda k=kind, n=n: bizcard_spec(k, n), save_text))
    for kind in ("pen", "ink"):
        add("c05_bizcard_%s" % kind, lambda k=kind: bizcard_thing(k))
    for name, colour in (("sel", (255, 255, 255)), ("ok", (40, 200, 40)), ("bad", (220, 30, 30))):
        add("c05_bizcard_hl_" + name, lambda c=colour: frame((60, 60), c, 6, 4))
    add("c05_chest_tile", lambda: chest_tile(False))
    add("c05_chest_tile_lock", lambda: chest_tile(True))
    for n in range(1, 9):
        add("c05_lamp_%d_on" % n, lambda n=n: lamp(n, True))
        add("c05_lamp_%d_off" % n, lambda n=n: lamp(n, False))
        add("c05_lamps_tab_%d" % n, lambda n=n: study_tabs(n))
        add("c05_lamps_tabspot_%d" % n, lambda n=n: tab_spot(n))
    add("c05_lamps_folder", study_folder)
    for name, colour in (("green", (40, 220, 60)), ("red", (230, 40, 40)), ("grey", (110, 110, 110))):
        add("c05_lamps_mark_" + name, lambda c=colour: lamp_mark(c))
    return out


def main(argv):
    return family_main(argv, __doc__, lambda: [("loose",) + entry for entry in pictures()] + worded_pictures())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
