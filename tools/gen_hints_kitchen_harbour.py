#!/usr/bin/python3
"""The hint pictures of the puzzles of cases 1 and 2: the kitchen, the
harbour office and the keeper's room, and of the developers' sample of the
keeper's matches.

    gen_hints_kitchen_harbour.py --out GAMEDATA [--langs LANGSTAGE] [--worded FILE] [--list]

The hint popup shows the picture "<puzzle>_hint" (the puzzle's name with
"%" and "::" made "_"; the radar's hint is per layout) left of the hint's
words, centred on its picture place. Each picture here is drawn from the
puzzle's own pieces, as the rooms' generators draw them, and shows what
the hint says: the piece to watch, the move to make, the order to follow,
with arrows, ticks and crosses, never words. Each is 120 x 150, clear
around, with everything whole inside it.

A picture that shows its puzzle's solution draws it from the puzzle's
own definition, as gen_common's hint pictures do.

The pictures are a family of their own, drawn by their own build step, so
a change here (or in the generators of the pieces it draws) draws only
these pictures again. Deterministic like the other generators.
"""

import math
import sys

from PIL import Image, ImageDraw

import gen_arrangement_images as arrangement
import gen_case_puzzles as puzzles
import gen_case_rooms as rooms
import gen_images as images
from gen_common import (HINT_GOLD, HINT_SIZE, definition, family_main, group_solution, hint_canvas,
                        lock_solution, matchstick_board, save_png, scaled, swap_arrows, swap_groups, unnoted)

GOLD = HINT_GOLD
GREEN = (40, 200, 60, 255)
RED = (220, 40, 40, 255)


def arrow(d, points, colour=GOLD, width=4, head=9):
    """A line through the points with an arrowhead at the last one."""
    d.line(points, fill=colour, width=width, joint="curve")
    (x0, y0), (x1, y1) = points[-2], points[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    tip = (x1 + math.cos(a) * head * 0.6, y1 + math.sin(a) * head * 0.6)
    d.polygon([tip, (x1 + math.cos(a + 2.4) * head, y1 + math.sin(a + 2.4) * head),
               (x1 + math.cos(a - 2.4) * head, y1 + math.sin(a - 2.4) * head)], fill=colour)


def arc_points(centre, radius, start, end, steps=16):
    """Points along a circle's arc from the start angle to the end one
    (degrees, clockwise on the screen)."""
    cx, cy = centre
    rx, ry = radius if isinstance(radius, tuple) else (radius, radius)
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def mark(side, good):
    """The glove seller's green tick or red cross, of the side."""
    return puzzles.tick_or_cross(side, good, width=max(3, side // 6))


def hint(draw):
    """The drawing of a hint picture: the pieces it reuses may note the
    board they draw for the tests of boards; a hint picture is none."""
    def drawn():
        img = unnoted(draw)
        assert img.size == HINT_SIZE
        return img
    return drawn


# ---- The kitchen's recipe card: the four strips side by side, each shown
# by the part of its rows it holds (the fruit, the dots, the count, the
# tick), and an arrow along the first row from its fruit to its tick.
RECIPE_PARTS = [(22, 58), (110, 152), (240, 282), (326, 376)]


def recipe_hint():
    img = hint_canvas()
    page = rooms.recipe_page()
    rows = 4
    top, bottom = 32, 40 + rows * 32
    f = 0.62
    x = 2
    for i, (l, r) in enumerate(RECIPE_PARTS):
        part = scaled(page.crop((l, top, r, bottom)), f)
        ImageDraw.Draw(part).rectangle((0, 0, part.width - 1, part.height - 1), outline=(150, 130, 100, 255))
        img.alpha_composite(part, (x, 34))
        x += part.width + 3
    d = ImageDraw.Draw(img)
    row = 34 + round((40 - top) * f)
    d.rectangle((0, row - 2, 119, row + round(32 * f) + 1), outline=GOLD, width=2)
    arrow(d, [(10, row - 4), (10, 16), (110, 16), (110, row - 6)], width=3, head=8)
    return img


# ---- The kitchen's rose memory: two of its cards face down, with the
# tea towel the player turns, and the arrows of a wrong try that swaps
# them.
def rose_memory_hint():
    img = hint_canvas()
    cover = scaled(puzzles.rose_card("cover"), 0.75)
    img.alpha_composite(cover, (4, 51))
    img.alpha_composite(cover, (68, 51))
    swap_arrows(ImageDraw.Draw(img), 14, 136)
    return img


# ---- The kitchen's wall tiles: the top row upright and locked in green,
# the rest turned, and a turn arrow round one of them.
def tiles_hint():
    img = hint_canvas()
    side = 34
    turns = [0, 0, 0, 90, 180, 0, 270, 90, 180]
    for i in range(9):
        locked = i < 3
        piece = scaled(rooms.kitchen_tile(i, locked), side / rooms.TILE).rotate(turns[i])
        img.alpha_composite(piece, (1 + (i % 3) * side, 22 + (i // 3) * side))
    img.alpha_composite(mark(16, True), (103, 22 + side // 2 - 8))
    d = ImageDraw.Draw(img)
    cx, cy = 1 + side + side // 2, 22 + side + side // 2
    arrow(d, arc_points((cx, cy), 24, 200, 330), width=3)
    return img


# ---- The harbour office's strongbox: its three reels at the flags that
# open it (its definition's solution), in their order, each with a green
# tick.
OFFICE_LOCK = "c01_s03_lock.pzl"


def office_lock_hint():
    img = hint_canvas()
    f = 0.75
    _, positions = lock_solution(OFFICE_LOCK)
    for reel, position in enumerate(positions):
        window = scaled(rooms.office_reel(reel + 1, position), f)
        x = 2 + reel * 40
        img.alpha_composite(window, (x, 36))
        img.alpha_composite(mark(28, True), (x + 4, 90))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 30, 119, 88), 6, outline=(60, 64, 72, 255), width=3)
    return img


# ---- The two jigsaws: a piece (the top left one, with its white corner
# mark) turned, the turn that puts it right way up, and the picture's place
# with that piece in its corner.
def jigsaw_hint(picture, turn_mark):
    img = hint_canvas()
    f = 0.5
    piece = scaled(rooms.picture_piece(picture, 0), f)
    turned = piece.rotate(90, expand=True)
    img.alpha_composite(turned, (12, 10))
    d = ImageDraw.Draw(img)
    arrow(d, arc_points((12 + turned.width // 2, 10 + turned.height // 2), 30, 200, 340), width=3)
    turn_mark(img, d)
    # the place, chalked, with the piece upright in its top left corner
    pw, ph = round(rooms.LOBSTER_PIECE[0] * 0.52), round(rooms.LOBSTER_PIECE[1] * 0.52)
    left, top = (HINT_SIZE[0] - 2 * pw) // 2, 144 - 2 * ph
    d.rectangle((left - 3, top - 3, left + 2 * pw + 2, top + 2 * ph + 2), outline=(250, 240, 200, 255), width=2)
    for k in range(1, 4):
        x, y = left + (k % 2) * pw, top + (k // 2) * ph
        d.rectangle((x + 1, y + 1, x + pw - 2, y + ph - 2), outline=(250, 240, 200, 150), width=1)
    img.alpha_composite(scaled(rooms.picture_piece(picture, 0), 0.52), (left, top))
    img.alpha_composite(mark(20, True), (left + pw - 10, top + ph - 12))
    return img


def right_click(img, d):
    """A mouse with its right button lit: a right click turns the piece."""
    l, t, r, b = 84, 10, 110, 48
    d.rounded_rectangle((l, t, r, b), 12, fill=(236, 236, 230, 255), outline=(60, 60, 60, 255), width=2)
    d.line((l + 1, t + 16, r - 1, t + 16), fill=(60, 60, 60, 255), width=2)
    d.line(((l + r) // 2, t + 1, (l + r) // 2, t + 16), fill=(60, 60, 60, 255), width=2)
    d.rectangle(((l + r) // 2 + 2, t + 3, r - 5, t + 14), fill=GOLD)


def wrong_way(img, d):
    """A red cross: turned wrong, the piece does not snap in."""
    img.alpha_composite(mark(26, False), (86, 16))


def postcard_hint():
    return jigsaw_hint(rooms.postcard_picture, right_click)


def lobster_hint():
    return jigsaw_hint(rooms.lobster_picture, wrong_way)


# ---- The harbour master's notes: two berths with their numbers, the note
# of the first in its spot with a tick, the note of the other on its way to
# the spot under its number.
def notes_hint():
    board = rooms.notes_board().convert("RGBA").crop((14, 76, 264, 326))
    full = Image.new("RGBA", (250, 318), (0, 0, 0, 0))
    full.alpha_composite(board, (0, 0))
    spot = Image.new("RGBA", (72, 72), (0, 0, 0, 0))
    ImageDraw.Draw(spot).rectangle((0, 0, 71, 71), outline=(240, 240, 230, 255), width=3)
    for i in range(2):
        full.alpha_composite(spot, (40 - 14 + i * 125, 150 - 76))
    full.alpha_composite(rooms.office_note(3, False), (46 - 14, 156 - 76))
    full.alpha_composite(mark(40, True), (46 - 14 + 10, 156 - 76 + 62))
    note = rooms.office_note(1, False)
    glow = Image.new("RGBA", (70, 70), (0, 0, 0, 0))
    ImageDraw.Draw(glow).rectangle((0, 0, 69, 69), outline=(255, 200, 60, 255), width=4)
    full.alpha_composite(note, (171 - 14, 252))
    full.alpha_composite(glow, (171 - 14 - 5, 247))
    d = ImageDraw.Draw(full)
    arrow(d, [(171 - 14 + 30, 244), (171 - 14 + 30, 156 - 76 + 68)], width=8, head=18)
    img = hint_canvas()
    small = scaled(full, 0.46)
    img.alpha_composite(small, ((HINT_SIZE[0] - small.width) // 2, (HINT_SIZE[1] - small.height) // 2))
    return img


# ---- The keeper's strongbox: the first reel resting at the colour it
# opens at (its definition's solution) with its tick, the other two left
# dark, and below, the four colours in the order a click turns a reel.
KEEPER_LOCK = "c02_s01_lock.pzl"


def keeper_lock_hint():
    img = hint_canvas()
    _, positions = lock_solution(KEEPER_LOCK)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 4, 119, 62), 6, fill=(86, 88, 94, 255), outline=(40, 40, 46, 255), width=3)
    img.alpha_composite(scaled(puzzles.reel_window(positions[0], False), 0.75), (6, 9))
    for reel in (1, 2):
        d.rectangle((6 + reel * 38, 9, 41 + reel * 38, 56), fill=(50, 50, 56, 255), outline=(30, 30, 36, 255))
    img.alpha_composite(mark(22, True), (12, 62))
    # each click: one colour on, the last back to the first
    side, count = 22, len(puzzles.REEL_FILLS)
    for n in range(1, count + 1):
        x = 2 + (n - 1) * 32
        img.alpha_composite(scaled(puzzles.reel_window(n, False), side / 48), (x, 96))
        if n < count:
            arrow(d, [(x + side + 1, 111), (x + 30, 111)], width=2, head=6)
    arrow(d, arc_points((62, 128), (48, 12), 0, 180), width=2, head=6)
    return img


# ---- The keeper's buoys: the top row on its marks as its definition
# wants them, a gold arrow down to the buoy of its left mark (the one the
# hint names); the bottom row left to the player, its buoys grey and dim
# on their marks. No rim, no tick, since the buoys show nothing until all
# six are right.
KEEPER_BUOYS = "c02_s01_buoys.pzl"


def buoy_colour(picture):
    """The colour of a buoy by its picture's name (c02_buoy_<colour>_...)."""
    return picture.split("_")[2]


def open_buoy(f):
    """A buoy of no colour, grey and dim: a place the hint leaves open."""
    img = scaled(puzzles.buoy("blue", "normal"), f)
    grey = img.convert("LA").convert("RGBA")
    sea = Image.new("RGBA", img.size, (40, 100, 150, 255))
    return Image.blend(sea, grey, 0.45)


def buoys_hint():
    img = hint_canvas()
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 8, 119, 146), 8, fill=(40, 100, 150, 255), outline=(30, 70, 110, 255), width=3)
    for y in (30, 60, 100, 130):
        for x in range(8 + (y // 10) % 2 * 10, 110, 30):
            d.arc((x, y, x + 16, y + 6), 200, 340, fill=(70, 130, 180, 255), width=1)
    f = 0.66
    mark_img = scaled(puzzles.mooring_mark(), f)
    top, bottom = swap_groups(KEEPER_BUOYS)
    solved = group_solution(top)
    for row, buoys in ((0, [item for _, item in solved]), (1, [None] * len(bottom["containers"]))):
        for i, picture in enumerate(buoys):
            x, y = 6 + i * 38, 34 + row * 58
            img.alpha_composite(mark_img, (x - 2, y + 38))
            img.alpha_composite(scaled(puzzles.buoy(buoy_colour(picture), "normal"), f) if picture else open_buoy(f),
                                (x, y))
    arrow(d, [(22, 12), (22, 30)], width=3, head=8)
    return img


# ---- The keeper's radar: the chart's water with the two berths of the
# layout and their boats moored in them, and the third boat in the tray
# below, whose way onto the chart turns back with a red cross.
def radar_hint(layout):
    img = hint_canvas()
    chart = puzzles.chart()
    sea = chart.crop((300, 120, 420, 210))
    img.alpha_composite(sea, (0, 4))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 4, 119, 93), outline=(70, 46, 26, 255), width=3)
    tray = chart.crop((300, 362, 420, 412))
    img.alpha_composite(tray, (0, 96))
    d.rectangle((0, 96, 119, 145), outline=(70, 46, 26, 255), width=3)
    f = 0.7
    names = sorted(n for n in puzzles.CHART_BOATS if n[0] == layout)
    berthed = [n for n in names if puzzles.CHART_BOATS[n][2]]
    decoy = [n for n in names if not puzzles.CHART_BOATS[n][2]][0]
    # the berths in the layout's order: the higher one first
    berthed.sort(key=lambda n: puzzles.CHART_BOATS[n][2][1])
    for k, name in enumerate(berthed):
        l, t, r, b = puzzles.CHART_BOATS[name][2]
        piece = scaled(puzzles.boat(name, True).crop((l, t, r + 1, b + 1)), f)
        x, y = (8, 16) if k == 0 else (66, 58)
        d.rectangle((x - 3, y - 3, x + piece.width + 2, y + piece.height + 2), outline=(250, 200, 60, 255), width=2)
        img.alpha_composite(piece, (x, y))
    l, t, r, b = puzzles.CHART_BOATS[decoy][1]
    piece = scaled(puzzles.boat(decoy, False).crop((l, t, r + 1, b + 1)), f)
    img.alpha_composite(piece, (10, 110))
    arrow(d, arc_points((42, 104), (16, 44), 180, 360), width=3, head=7)
    img.alpha_composite(mark(20, False), (32, 50))
    return img


# ---- The keeper's matches: the board as it starts, shrunk (the sticks on
# their places, the loose one where it stands, on the part of the board
# round them), the side the square lacks dotted in gold and the loose
# match's way into it. The places keep their layout: the box round their
# points has its top left corner at MATCH_ORIGIN and every distance is
# MATCH_SCALE of the board's.
MATCHES = "c02_s02_matchstick.pzl"
MATCH_ORIGIN, MATCH_SCALE = (5, 55), 0.44


def matchstick_hint(name, stick, board):
    """The board of the matchstick definition data/<name>: its sticks
    (stick(lying) draws one) on its background (board(name) draws it)."""
    img = hint_canvas()
    places, sticks, figures, backgrounds = matchstick_board(name)
    left, top = min(x for x, _, _ in places), min(y for _, y, _ in places)

    def on_picture(x, y):
        return MATCH_ORIGIN[0] + (x - left) * MATCH_SCALE, MATCH_ORIGIN[1] + (y - top) * MATCH_SCALE

    def at(place):
        return on_picture(*places[place][:2])
    # the board round the places, as far as the picture's width allows
    background, (bx, by) = backgrounds[0]
    ground = board(background)
    right, bottom = max(x for x, _, _ in places), max(y for _, y, _ in places)
    box = (max(0, left - 11 - bx), max(0, top - 40 - by), min(ground.width, right + 11 - bx),
           min(ground.height, bottom + 40 - by))
    x0, y0 = on_picture(box[0] + bx, box[1] + by)
    part = scaled(ground.crop(box).convert("RGBA"), MATCH_SCALE)
    img.alpha_composite(part, (round(x0), round(y0)))
    d = ImageDraw.Draw(img)
    d.rectangle((round(x0), round(y0), round(x0) + part.width - 1, round(y0) + part.height - 1),
                outline=(70, 46, 26, 255), width=2)
    length = 60 * MATCH_SCALE
    gaps = [p for figure in figures for p in figure if p not in sticks]
    for place in gaps:
        cx, cy = at(place)
        lying = places[place][2]
        for k in range(5):
            a = -length / 2 + k * length / 4.5
            x, y = (cx + a, cy) if lying else (cx, cy + a)
            d.rectangle((x - 1, y - 1, x + (3 if lying else 1), y + (1 if lying else 3)), fill=GOLD)
    for place in sticks:
        piece = scaled(stick(places[place][2]), MATCH_SCALE)
        cx, cy = at(place)
        img.alpha_composite(piece, (round(cx - piece.width / 2), round(cy - piece.height / 2)))
    # the loose match (the stick on no place of a figure) on its way below
    # the board's sticks from its foot to the gap's side
    (loose,) = [p for p in sticks if not any(p in figure for figure in figures)]
    (gap,) = gaps
    (lx, ly), (gx, gy) = at(loose), at(gap)
    start, end = (lx - 2, ly + length / 2 + 3), (gx + 7, gy + 3)
    bend = ((lx + gx) / 2, max(ly, gy) + length / 2 + 26)
    arrow(d, [((1 - t) ** 2 * start[0] + 2 * t * (1 - t) * bend[0] + t * t * end[0],
               (1 - t) ** 2 * start[1] + 2 * t * (1 - t) * bend[1] + t * t * end[1])
              for t in (k / 16 for k in range(17))], width=3, head=8)
    return img


def keeper_matches_hint():
    return matchstick_hint(MATCHES, lambda lying: puzzles.keeper_match(lying, (236, 222, 190)), puzzles.case_board)


# The developers' sample of the matchsticks: its own sticks on the table
# top the game lays in place of the test picture its definition names.
SAMPLE_MATCHES = "sample_matchsticks.pzl"


def sample_matches_hint():
    return matchstick_hint(SAMPLE_MATCHES, lambda lying: images.match_stick(lying, (230, 200, 140)),
                           lambda name: images.puzzle_table())


# ---- The television sets (the keeper's wireless and the developers'
# sample): the game deals the knobs to the sets anew at every start, and
# the knobs' pointers too, so the picture names no pairing: both pictures
# as they are to end, whole, the knobs below them with no pointer, the left
# knob's turn (the arc round it) and a fork from it up to both pictures:
# a turn rolls one of them on by a strip, the one to watch.
# The screens' boxes on the picture (left, top; each SCREEN_W wide), the
# knobs' (left, top; KNOB_SIDE square), and the fork's ends under the
# screens.
SCREEN_W, SCREEN_AT = 52, ((6, 21), (62, 21))
KNOB_SIDE, KNOB_AT = 24, ((20, 90), (76, 90))


def tv_hint(name, strip, knob, cabinet, frame):
    """The sets of the television definition data/<name>: strip(set, index)
    draws strip index of a set, whole (not dull), knob() the knob's body;
    cabinet and frame colour the panel under the sets and each screen's
    rim."""
    sets = [words for words in definition(name) if words[0] in ("set", "row")]
    rows = []
    for words in sets:
        if words[0] == "set":
            rows.append(0)
        else:
            rows[-1] += 1
    img = hint_canvas()
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 10, 119, 130), 8, fill=cabinet + (255,), outline=tuple(v // 2 for v in cabinet) + (255,),
                        width=3)
    for k, ((x, y), count) in enumerate(zip(SCREEN_AT, rows)):
        strips = [strip(k, i) for i in range(count)]
        screen = Image.new("RGBA", (strips[0].width, sum(p.height for p in strips)), (0, 0, 0, 255))
        top = 0
        for piece in strips:
            screen.alpha_composite(piece, (0, top))
            top += piece.height
        screen = scaled(screen, SCREEN_W / screen.width)
        d.rectangle((x - 2, y - 1, x + screen.width + 1, y + screen.height + 1), fill=frame + (255,))
        img.alpha_composite(screen, (x, y))
    for x, y in KNOB_AT:
        img.alpha_composite(scaled(knob(), KNOB_SIDE / 48), (x, y))
    (kx, ky), half = KNOB_AT[0], KNOB_SIDE / 2
    # the turn of the left knob: an arc under it, clockwise
    arrow(d, arc_points((kx + half, ky + half), half + 5, 20, 160), width=3, head=7)
    # the fork up to both pictures
    bottom = SCREEN_AT[0][1] + round(SCREEN_W * 3 / 4) + 5
    arrow(d, [(kx + half, ky - 2), (kx + half, bottom)], width=3, head=7)
    right = SCREEN_AT[1][0] + SCREEN_W / 2
    arrow(d, [(kx + half, ky - 2), (kx + half, ky - 12), (right, ky - 12), (right, bottom)], width=3, head=7)
    return img


def wireless_hint():
    return tv_hint(WIRELESS, lambda k, i: puzzles.wireless_strip("ab"[k], i, False), puzzles.wireless_knob,
                   (92, 60, 38), (60, 44, 32))


def sample_tv_hint():
    return tv_hint(SAMPLE_TV, lambda k, i: arrangement.tv_strip("ab"[k], i, False), arrangement.tv_knob,
                   (70, 74, 80), (40, 42, 46))


WIRELESS, SAMPLE_TV = "c02_s02_tv.pzl", "sample_tv.pzl"


HINTS = {
    "rosememory_c01s01_hint": rose_memory_hint,
    "stripsort_c01s01recipe_hint": recipe_hint,
    "gridrotate_c01s02tiles_hint": tiles_hint,
    "lock_c01s03lock_hint": office_lock_hint,
    "jigsaw_c01s03postcard_hint": postcard_hint,
    "stickynote_c01s03notes_hint": notes_hint,
    "lock_c02s01lock_hint": keeper_lock_hint,
    "buoys_c02s01buoys_hint": buoys_hint,
    "radar_c02s01radar_bay_hint": lambda: radar_hint("b"),
    "radar_c02s01radar_harbour_hint": lambda: radar_hint("a"),
    "matchstick_c02s02matchstick_hint": keeper_matches_hint,
    "matchstick_c02s15matchstick_hint": sample_matches_hint,
    "jigsaw_lobster_lobster_hint": lobster_hint,
    "tv_c02s02wireless_hint": wireless_hint,
    "tv_nolla_hint": sample_tv_hint,
}


def pictures():
    """(where, file name, drawing, writer) of every hint picture."""
    return [("loose", name + ".png", hint(draw), save_png) for name, draw in sorted(HINTS.items())]


def main(argv):
    return family_main(argv, __doc__, pictures,
                       reads=(OFFICE_LOCK, KEEPER_LOCK, KEEPER_BUOYS, MATCHES, SAMPLE_MATCHES, WIRELESS, SAMPLE_TV))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
