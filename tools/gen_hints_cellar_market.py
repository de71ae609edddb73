#!/usr/bin/python3
"""The hint pictures of the puzzles of the inn's cellar and the market
(cases 3 and 4), drawn from the puzzles' own pieces.

    gen_hints_cellar_market.py --out GAMEDATA [--worded FILE] [--list]

The hint popup shows a puzzle's picture beside its hint text when the
game holds an image named after the puzzle (its name with "%" and "::"
made "_", then "_hint"). Each picture here is about 120 x 150 on a clear
canvas, like the kitchen's rose memory's, and shows what its hint says
with the pieces the player sees in the puzzle, shrunk: the piece to
watch, the move to make (gold arrows), the order to follow (numbered
gold discs), a green tick for what is right and a red cross for what is
not. The pictures have no words, so one version serves every language.

A picture that shows its puzzle's solution draws it from the puzzle's
own definition, as gen_common's hint pictures do.

A family of its own, drawn by its own build step; deterministic like the
other generators.
"""

import math
import sys

from PIL import Image, ImageDraw

import gen_case_puzzles as pz
import gen_case_rooms as rooms
from gen_common import (HINT_GOLD, definition, family_main, font, group_solution, hint_canvas, paste_centred,
                        rotation_solution, save_png, scaled, smooth, swap_groups, swap_rows_hint, unnoted)

GOLD = HINT_GOLD[:3]
GOLD_EDGE = (120, 80, 10)
TICK_GREEN = (40, 200, 60)
CROSS_RED = (220, 40, 40)


def overlay(img, draw):
    """draw(d, s) on a smooth layer over the picture, in its own scale s."""
    img.alpha_composite(smooth(img.size, draw))
    return img


def arrow(d, s, points, colour=GOLD, width=4, head=9):
    """A polyline of the points ending in an arrowhead, with a dark edge so
    that it shows on light and dark pieces alike."""
    pts = [(x * s, y * s) for x, y in points]
    (x0, y0), (x1, y1) = pts[-2], pts[-1]
    length = max(1e-6, math.hypot(x1 - x0, y1 - y0))
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    h = head * s
    bx, by = x1 - ux * h, y1 - uy * h
    tip = [(x1, y1), (bx - uy * h * 0.7, by + ux * h * 0.7), (bx + uy * h * 0.7, by - ux * h * 0.7)]
    mx, my = sum(x for x, _ in tip) / 3, sum(y for _, y in tip) / 3
    # the edge first, a little wider than the arrow, then the arrow on it
    for c, grow in ((GOLD_EDGE, 1.25), (colour, 1.0)):
        d.line(pts[:-1] + [(bx, by)], fill=c + (255,), width=round(width * s + (grow - 1) * 8 * s), joint="curve")
        d.polygon([(mx + (x - mx) * grow, my + (y - my) * grow) for x, y in tip], fill=c + (255,))


def arc_points(box, start, end, steps=16):
    """Points along the ellipse of the box from the start angle to the end
    (degrees, clockwise from three o'clock like PIL's arcs)."""
    l, t, r, b = box
    cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def badge(img, centre, n, radius=8):
    """A numbered gold disc: the step n of the order to follow."""
    x, y = centre

    def draw(d, s):
        d.ellipse(((x - radius) * s, (y - radius) * s, (x + radius) * s, (y + radius) * s), fill=GOLD + (255,),
                  outline=GOLD_EDGE + (255,), width=2 * s)
    overlay(img, draw)
    d = ImageDraw.Draw(img)
    f = font(radius * 2 - 3, True)
    text = "%d" % n
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    d.text((x - (right - left) / 2 - left, y - (bottom - top) / 2 - top), text, font=f, fill=(70, 40, 0, 255))
    return img


def tick(img, centre, size=20, good=True):
    """The puzzles' green tick or red cross (the glove seller's mark) on a
    small pale disc."""
    x, y = centre
    r = size // 2 + 3
    overlay(img, lambda d, s: d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s),
                                        fill=(250, 248, 236, 255), outline=(90, 84, 70, 255), width=s))
    paste_centred(img, pz.tick_or_cross(size, good, width=max(3, size // 6)), (x, y))
    return img


def ring(img, box, colour=GOLD, width=3):
    """A ring round the thing to watch."""
    l, t, r, b = box
    return overlay(img, lambda d, s: d.ellipse((l * s, t * s, r * s, b * s), outline=colour + (255,),
                                               width=width * s))


def rounded(img, radius=10, rim=(60, 44, 30)):
    """A picture cut to a rounded card with a dark rim, clear around."""
    w, h = img.size
    mask = smooth(img.size, lambda d, s: d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius * s,
                                                              fill=(255, 255, 255, 255)))
    out = img.copy()
    out.putalpha(Image.composite(img.getchannel("A"), Image.new("L", img.size, 0), mask.getchannel("A")))
    return overlay(out, lambda d, s: d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius * s,
                                                         outline=rim + (255,), width=2 * s))


# ---- The inn's cellar (case 3)

def ledger_hint():
    """The torn ledger: two of its strips side by side, the writing of the
    heading and of each row running on over the cut from the first to the
    second, and a gold arrow over the cut."""
    page = Image.new("RGBA", (rooms.STRIP_W * 4, rooms.STRIP_H - 2 * rooms.STRIP_MARGIN), (236, 226, 196, 255))
    d = ImageDraw.Draw(page)
    w = page.width
    d.rectangle((0, 0, w - 1, 30), fill=(120, 40, 40, 255))
    # the heading's writing: strokes of pale ink, one run across the strips
    d.line((10, 15, 186, 15), fill=(240, 230, 200, 255), width=7, joint="curve")
    for i in range(len(rooms.LEDGER_ROWS)):
        y = 40 + i * 32
        d.line((0, y + 26, w - 1, y + 26), fill=(150, 170, 200, 255), width=1)
        # the row's entry, written on over the cut
        d.line((10, y + 13, 150 + (i * 17) % 40, y + 13), fill=(40, 40, 90, 255), width=5)
    for x in (100, 200, 300):
        d.line((x + 4, 30, x + 4, page.height - 1), fill=(190, 90, 90, 255), width=2)
    img = hint_canvas()
    for i in range(2):
        strip = rooms.page_strip(lambda: page, i, False).crop((0, rooms.STRIP_MARGIN, rooms.STRIP_W,
                                                                rooms.STRIP_H - rooms.STRIP_MARGIN))
        img.alpha_composite(scaled(strip, 0.48), (9 + i * 54, 4))
    overlay(img, lambda d, s: arrow(d, s, arc_points((34, 112, 88, 150), 180, 330), width=4))
    badge(img, (33, 138), 1)
    badge(img, (87, 138), 2)
    return img


JARS = "c03_s01_jars.pzl"


def spice_colour(picture):
    """The colour of a jar or a spice by its picture's name (c03_jar_<colour>,
    c03_spice_<colour>)."""
    return picture.split("_")[2]


def jars_hint():
    """The spice jars solved, each jar with its spice: the first row as its
    definition stands it, the second (whose jars the deal stands at other
    places at every start) in the first row's order, with no arrow from a
    place of it."""
    def jar(container, item):
        img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
        img.alpha_composite(pz.spice_piece(spice_colour(item), False), (12, 12))
        img.alpha_composite(pz.spice_jar(spice_colour(container), False))
        return img
    return swap_rows_hint(JARS, jar)


DOOR = "c03_s01_lock.pzl"


def door_hint():
    """The cellar door's first wheel in its seat on the iron plate, its red
    pointer turned where the definition opens it, the four positions of a
    wheel marked round it (that one green) and a gold arrow for its turn."""
    plate = pz.iron_plate().crop((24, 24, 136, 136))
    img = hint_canvas()
    img.alpha_composite(rounded(plate, 12), (4, 8))
    first = rotation_solution(DOOR)[0]
    # a step turns a wheel a quarter clockwise; PIL turns the other way
    paste_centred(img, pz.door_wheel().rotate(-90 * first, resample=Image.BICUBIC), (60, 64))

    def marks(d, s):
        # up, right, down and left: positions 0 to 3
        for i, (x, y) in enumerate(((60, 12), (112, 64), (60, 116), (8, 64))):
            r = 5 if i == first else 3
            c = TICK_GREEN if i == first else GOLD
            d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=c + (255,),
                      outline=GOLD_EDGE + (255,), width=s)
        arrow(d, s, arc_points((10, 22, 110, 124), -75, 60), width=3, head=8)
    overlay(img, marks)
    badge(img, (12, 138), 1)
    return tick(img, (60, 138), 14)


BUTTONS = "c03_s02_buttons.pzl"


def buttons_hint():
    """The box of buttons' first board: its three pairs one under the
    other in the order they go (the board takes its pairs from the last one
    its definition lists), each numbered."""
    img = hint_canvas()
    pairs = []
    for words in definition(BUTTONS):
        if words[0] == "step":
            break
        if words[0] == "pair":
            pairs.append(words[1].split("_")[2])
    for n, colour in enumerate(reversed(pairs)):
        y = 25 + n * 50
        b = scaled(pz.coat_button(colour), 0.7)
        paste_centred(img, b, (58, y))
        paste_centred(img, b, (98, y))
        badge(img, (14, y), n + 1, 9)
    return img


BOTTLES = "c03_s02_bottles.pzl"


def bottles_hint():
    """The innkeeper's bottles standing in their slots on the rack in the
    order of the definition's slots from the left: the first numbered 1,
    the last 4, a gold arrow from left to right under them."""
    img = hint_canvas()
    slot = scaled(pz.bottle_slot(), 0.56)
    (rack,) = swap_groups(BOTTLES)
    placed = group_solution(rack)
    for i, (_, bottle) in enumerate(placed):
        x = 16 + i * 29
        paste_centred(img, slot, (x, 112))
        paste_centred(img, scaled(pz.bottle(bottle.split("_")[2], False), 0.75), (x, 66))
    badge(img, (16, 12), 1)
    badge(img, (103, 12), 4)
    return overlay(img, lambda d, s: arrow(d, s, [(8, 136), (112, 136)], width=4))


def stocking_hint():
    """The bottom right corner of the cupboard behind the stocking with a
    star and a mug half hidden on its shelves, each ringed in gold."""
    room = unnoted(rooms.cupboard).convert("RGBA")
    for name in sorted(rooms.CUPBOARD_THINGS):
        room.alpha_composite(rooms.cupboard_thing(name))
    box, f, at = (400, 340, 600, 590), 0.56, (4, 5)
    corner = scaled(room.crop(box), f)
    img = hint_canvas()
    img.alpha_composite(rounded(corner, 10), at)
    for name in ("c03_cb_star2", "c03_cb_cup2"):
        cx, cy = rooms.CUPBOARD_THINGS[name][3]
        x, y = at[0] + (cx - box[0]) * f, at[1] + (cy - box[1]) * f
        r = rooms.CUPBOARD_THINGS[name][1] * f / 2 + 7
        ring(img, (x - r, y - r, x + r, y + r))
    return img


def stones_hint():
    """The standing stones: two pieces whose moss marks meet, side by side
    with a green tick; below them two pieces without a mark, whose edges do
    not fit, with the gold arrows of a swap."""
    def piece(n, sides):
        img = pz.stone_piece(n)
        for side in sides:
            img.alpha_composite(pz.moss_mark(side))
        return scaled(img, 0.42)
    img = hint_canvas()
    # the stones' two middle pieces share the mark of their common edge
    img.alpha_composite(piece(3, ["right"]), (10, 2))
    img.alpha_composite(piece(4, ["left"]), (60, 2))
    tick(img, (60, 62), 14)
    # a foot of the stones and the moon's corner: no edge of theirs fits
    img.alpha_composite(piece(7, []), (6, 84))
    img.alpha_composite(piece(2, []), (64, 84))

    def swap(d, s):
        arrow(d, s, arc_points((30, 76, 90, 94), 200, 340), width=3, head=7)
        arrow(d, s, arc_points((30, 126, 90, 144), 20, 160), width=3, head=7)
    return overlay(img, swap)


# ---- The market (case 4)

def gloves_hint():
    """The glove seller's tiles: the same glove twice, tilted either way,
    with a green tick; below, two upright tiles of different things with a
    red cross."""
    img = hint_canvas()
    same = pz.glove_tile("disc", 0)
    for x, angle in ((32, 12), (88, -10)):
        paste_centred(img, scaled(same, 0.66).rotate(angle, resample=Image.BICUBIC, expand=True), (x, 34))
    tick(img, (60, 70), 16)
    paste_centred(img, scaled(pz.glove_tile("square", 1), 0.62), (32, 112))
    paste_centred(img, scaled(pz.glove_tile("triangle", 0), 0.62), (88, 112))
    return tick(img, (60, 138), 14, good=False)


def flowers_hint():
    """The flower stall's four boxes in a row: a red flower planted in the
    first, a blue one in the third, and the second red flower, stood in
    the fourth, on its way (gold arrow) to the second; a green tick under
    the two boxes on the left."""
    img = hint_canvas()
    box = scaled(pz.flower_box(), 0.45)
    red, blue = scaled(pz.stall_flower("red", False), 0.7), scaled(pz.stall_flower("blue", False), 0.7)
    xs = [16, 45, 77, 105]
    for x in xs:
        paste_centred(img, box, (x, 110))
    for x, flower in ((xs[0], red), (xs[2], blue), (xs[3], red)):
        paste_centred(img, flower, (x, 82))
    overlay(img, lambda d, s: arrow(d, s, arc_points((46, 20, 105, 100), -20, -170) + [(45, 70)], width=3, head=8))
    overlay(img, lambda d, s: d.line((4 * s, 124 * s, 58 * s, 124 * s), fill=TICK_GREEN + (255,), width=3 * s))
    return tick(img, (31, 138), 14)


def prints_hint():
    """A stretch of the square's cobbles with the faint print that breaks
    their pattern ringed in gold."""
    stones = pz.cobbles("c04_cobbles1").crop((24, 19, 136, 161))
    img = hint_canvas()
    img.alpha_composite(rounded(stones, 10), (4, 4))
    cx, cy = pz.COBBLES["c04_cobbles1"][1][0]
    x, y = cx - 20, cy - 15
    ring(img, (x - 26, y - 26, x + 26, y + 26), width=4)
    return img


def headline_hint():
    """The newspaper's headline: the page's four places of the halves of
    its two words, the first half of the first word in its place with a
    green tick, the other half torn off below on its way up to its place
    (gold arrow) and a half of the second word tried at a place not its
    own with a red cross. The scraps carry the words' inks as strokes, not
    letters, so the picture serves every language."""
    img = hint_canvas()
    inks = [ink for _, _, ink in pz.PAPER_WORDS]
    paper, edge = (246, 242, 228), (170, 160, 140)

    def scrap(d, s, box, ink, torn_left):
        """A half word's scrap, torn along its cut (left or right) with
        strokes of the word's ink."""
        l, t, r, b = box
        cut, inward = (l, 1) if torn_left else (r, -1)
        teeth = [(cut + (2 if i % 2 else -2) * inward, t + (b - t) * i / 6) for i in range(7)]
        shape = [(r, t)] + teeth + [(r, b)] if torn_left else [(l, t)] + teeth + [(l, b)]
        d.polygon([(x * s, y * s) for x, y in shape], fill=paper + (255,), outline=edge + (255,))
        for k in range(2):
            x = l + 6 + k * 9
            d.rectangle((x * s, (t + 5) * s, (x + 5) * s, (b - 5) * s), fill=ink + (255,))
            d.rectangle(((x - 1) * s, (t + 5) * s, (x + 6) * s, (t + 8) * s), fill=ink + (255,))

    def draw(d, s):
        # the page with its rules and the article's lines
        d.rectangle((2 * s, 2 * s, 117 * s, 70 * s), fill=(238, 232, 214, 255), outline=(90, 84, 70, 255), width=2 * s)
        d.line((8 * s, 10 * s, 111 * s, 10 * s), fill=pz.PAPER_INK + (255,), width=2 * s)
        d.line((8 * s, 13 * s, 111 * s, 13 * s), fill=pz.PAPER_INK + (255,), width=s)
        for y in (58, 63):
            d.line((36 * s, y * s, 106 * s, y * s), fill=(150, 144, 130, 255), width=s)
        # the headline's places of the four halves
        for l in (8, 32, 62, 86):
            d.rectangle((l * s, 20 * s, (l + 24) * s, 48 * s), outline=(150, 144, 130, 255), width=s)
        scrap(d, s, (8, 20, 32, 48), inks[0], False)
        scrap(d, s, (24, 100, 48, 128), inks[0], True)
        arrow(d, s, [(36, 98), (40, 76), (44, 52)], width=3, head=8)
        scrap(d, s, (80, 100, 104, 128), inks[1], False)
        arrow(d, s, [(92, 98), (96, 78), (98, 52)], colour=(200, 200, 190), width=2, head=6)
    overlay(img, draw)
    tick(img, (20, 60), 12)
    return tick(img, (108, 84), 12, good=False)


def siteplan_hint():
    """The market's site plan: nine plan pieces, the top row upright and
    locked green, the others turned; a mouse with its right button lit and
    a gold arrow turning a piece back."""
    img = hint_canvas()
    lock, loose = scaled(pz.plan_tile(True), 0.56), scaled(pz.plan_tile(False), 0.56)
    turns = [0, 0, 0, 90, 180, 0, 270, 90, 180]
    for i, angle in enumerate(turns):
        x, y = 3 + (i % 3) * 39, 4 + (i // 3) * 39
        img.alpha_composite((lock if i < 3 else loose).rotate(angle), (x, y))
    tick(img, (108, 10), 10)

    def mouse(d, s):
        l, t, r, b = 18, 118, 40, 148
        d.rounded_rectangle((l * s, t * s, r * s, b * s), 9 * s, fill=(230, 226, 216, 255),
                            outline=(60, 56, 50, 255), width=2 * s)
        d.pieslice((l * s, t * s, r * s, (t + 22) * s), 270, 360, fill=GOLD + (255,), outline=(60, 56, 50, 255),
                   width=s)
        d.line(((l + r) / 2 * s, t * s, (l + r) / 2 * s, (t + 11) * s), fill=(60, 56, 50, 255), width=2 * s)
        # the piece it turns back: the middle one, a quarter to the left
        arrow(d, s, arc_points((44, 44, 78, 78), 300, 190), width=3, head=8)
    return overlay(img, mouse)


def candlestick_hint():
    """The candlestick's memory: its nine cards face down but two, the
    pear seen first (1) and the pear turned now (2), linked by a gold
    arrow."""
    img = hint_canvas()
    back = scaled(pz.card_back((200, 60, 50), (120, 30, 30), "town/flags/redflag.png"), 0.56)
    pear = scaled(rooms.card_face(rooms.CARD_FACES["c04_market"][0]), 0.56)
    for i in range(9):
        x, y = 5 + (i % 3) * 39, 20 + (i // 3) * 39
        img.alpha_composite(pear if i in (0, 8) else back, (x, y))
    overlay(img, lambda d, s: arrow(d, s, [(30, 48), (58, 96), (86, 124)], width=3, head=8))
    badge(img, (10, 12), 1)
    return badge(img, (110, 140), 2)


# Where the bricks lie at the start (c04_s02_bricks.pzl): column, row.
BRICKS_AT = {"c04_brick_goal": (1, 2), "c04_brick_v": (5, 2), "c04_brick_h": (4, 4), "c04_brick_b": (5, 1)}


def bricks_hint():
    """The loose bricks of the market wall, shrunk: the lying brick moves
    left (1), the upright brick down into the room it leaves (2), and the
    parcel out along its row (3), each with its numbered gold arrow."""
    cell, left, top = 14, 4, 26
    f = cell / 64
    img = hint_canvas()
    img.alpha_composite(scaled(pz.brick_wall(), f), (left, top))
    img.alpha_composite(scaled(pz.brick("c04_brick_home"), f), (left + 6 * cell, top + 2 * cell))
    for name, (c, r) in sorted(BRICKS_AT.items()):
        img.alpha_composite(scaled(pz.brick(name), f), (left + c * cell, top + r * cell))

    def at(c, r):
        return left + c * cell, top + r * cell

    def moves(d, s):
        arrow(d, s, [at(5.2, 4.5), at(2.9, 4.5)], width=3, head=7)
        arrow(d, s, [at(5.5, 2.3), at(5.5, 3.9)], width=3, head=7)
        arrow(d, s, [at(2.6, 2.5), at(6.9, 2.5)], width=3, head=7)
    overlay(img, moves)
    badge(img, (at(3.5, 0)[0], top + 6 * cell + 12), 1)
    badge(img, (at(5.5, 0)[0], top + 6 * cell + 12), 2)
    return badge(img, (at(1.5, 0)[0], top - 12), 3)


def posters_hint():
    """The town hall's two posters side by side, a gold arrow down from the
    top and the first difference at their top (the flag, red on the left
    and green on the right) ringed in gold."""
    img = hint_canvas()
    f = 0.19
    left, right = scaled(rooms.poster(False), f), scaled(rooms.poster(True), f)
    top = 50
    img.alpha_composite(left, (2, top))
    img.alpha_composite(right, (62, top))
    (l, t, r, b), _, _ = rooms.POSTER_DIFFERENCES[0]
    for x0 in (2, 62):
        cx, cy = x0 + (l + r) / 2 * f, top + (t + b) / 2 * f
        ring(img, (cx - 11, cy - 11, cx + 11, cy + 11), width=2)
    overlay(img, lambda d, s: arrow(d, s, [(60, 10), (60, 46)], width=4, head=9))
    return img


HINTS = {
    "stripsort_c03s01ledger": ledger_hint,
    "groupswap_c03s01jars": jars_hint,
    "rotationlock_c03s01door": door_hint,
    "removepairs_c03s02buttons": buttons_hint,
    "testtubes_c03s02bottles": bottles_hint,
    "hiddenobject_c03s02stocking": stocking_hint,
    "picturelogic_c03s02stones": stones_hint,
    "pairmatching_c04s01gloves": gloves_hint,
    "flowerbox_c04s01flowers": flowers_hint,
    "patternmatch_c04s01prints": prints_hint,
    # the popup's key of the newspaper's one headline (its puzzle name and
    # "_1")
    "headline_c04s01paper_1": headline_hint,
    "gridrotate_siteplan_siteplan": siteplan_hint,
    "memory_candlestick_candlestick": candlestick_hint,
    "klotski_bricks_bricks": bricks_hint,
    "rect_differences_c04s02posters": posters_hint,
}


def pictures():
    """(where, file name, drawing, writer) of every hint picture."""
    return [("loose", name + "_hint.png", draw, save_png) for name, draw in sorted(HINTS.items())]


def main(argv):
    return family_main(argv, __doc__, pictures, reads=(JARS, DOOR, BUTTONS, BOTTLES))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
