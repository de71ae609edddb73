#!/usr/bin/python3
"""The hint pictures of the study's puzzles (case 5) and of the puzzle
samples of the developers' menu.

    gen_hints_study.py --out GAMEDATA [--langs LANGSTAGE] [--worded FILE] [--list]

A hint popup shows, beside its words, the picture named after its puzzle
("<puzzle>_hint", "%" and "::" made "_"). Each picture here is drawn from
the puzzle's own pieces, as their generators draw them, and shows what the
hint says: the piece to watch, the move to make, the order to follow, with
gold arrows, rings and pips, ticks and crosses, and no words, so one
picture serves every language. Each is 120 x 150, like the rose memory's
(gen_hints_kitchen_harbour.rose_memory_hint), clear round its pieces,
every piece whole inside the canvas. The samples whose hint says what a
case picture shows share that picture through data/image-alias.txt.

A picture that shows its puzzle's solution draws it from the puzzle's
own definition, as gen_common's hint pictures do.

The hint pictures are a family of their own, drawn by their own build step.
Deterministic like the other generators.
"""

import math
import sys

from PIL import Image, ImageDraw

import gen_arrangement_images as arrangement
import gen_case_puzzles as case
import gen_findswap_images as findswap
import gen_frame_images as frames
import gen_images as images
import gen_jigsaw_images as jigsaw
import gen_match_images as match
import gen_swapvariant_images as swapvariant
from gen_common import (HINT_GOLD, HINT_SIZE, definition, family_main, group_solution, hint_canvas, lock_solution,
                        paste_centred, rotation_solution, rotation_wheels, save_png, scaled, smooth, swap_arrows,
                        swap_groups, swap_rows_hint, toggle_solution, visible_block)

GOLD = HINT_GOLD
RED = (220, 40, 40, 255)


def fit(img, box):
    """The picture scaled to fit whole inside a box (w, h)."""
    return scaled(img, min(box[0] / img.width, box[1] / img.height))


def put(img, piece, at):
    img.alpha_composite(piece, (int(at[0]), int(at[1])))


def arrow(d, start, end, width=4, head=9, fill=GOLD):
    """A straight arrow from start to end, its head at end."""
    (x0, y0), (x1, y1) = start, end
    a = math.atan2(y1 - y0, x1 - x0)
    bx, by = x1 - head * math.cos(a), y1 - head * math.sin(a)
    d.line((x0, y0, bx, by), fill=fill, width=width)
    n = head * 0.75
    d.polygon([(x1, y1), (bx + n * math.sin(a), by - n * math.cos(a)), (bx - n * math.sin(a), by + n * math.cos(a))],
              fill=fill)


def ring(img, box, colour=GOLD, width=3):
    """A smooth ring round the box, drawn over the picture."""
    w, h = box[2] - box[0], box[3] - box[1]
    pad = width + 1
    mark = smooth((w + 2 * pad, h + 2 * pad),
                  lambda d, s: d.ellipse((s, s, (w + 2 * pad - 1) * s, (h + 2 * pad - 1) * s), outline=colour,
                                         width=width * s))
    img.alpha_composite(mark, (box[0] - pad, box[1] - pad))


def no_sign(img, centre, r, width=4):
    """A red ring with a bar across: leave this piece alone."""
    def draw(d, s):
        c, rr = (r + width) * s, r * s
        d.ellipse((c - rr, c - rr, c + rr, c + rr), outline=RED, width=width * s)
        k = rr * math.cos(math.radians(45))
        d.line((c - k, c - k, c + k, c + k), fill=RED, width=width * s)
    side = 2 * (r + width)
    img.alpha_composite(smooth((side, side), draw), (int(centre[0] - side / 2), int(centre[1] - side / 2)))


def pips(img, centre, n, r=11):
    """A gold badge with n dark pips: the first, second, third to take."""
    def draw(d, s):
        c = r * s
        d.ellipse((0, 0, 2 * r * s - 1, 2 * r * s - 1), fill=GOLD, outline=(120, 80, 20, 255), width=s)
        for i in range(n):
            x = c + (i - (n - 1) / 2) * (6 if n < 4 else 4.6) * s
            d.ellipse((x - 2.2 * s, c - 2.2 * s, x + 2.2 * s, c + 2.2 * s), fill=(70, 40, 10, 255))
    img.alpha_composite(smooth((2 * r, 2 * r), draw), (int(centre[0] - r), int(centre[1] - r)))


def tick(img, centre, side=28):
    paste_centred(img, case.tick_or_cross(side, True, width=max(3, side // 8)), centre)


# ---- Case 5: the professor's study.

def notes_hint():
    """The sticky notes: the counter strip above, two notes and the
    arrows of their swap below it: watch the counter as two notes swap."""
    img = hint_canvas()
    counter = visible_block(case.note_counter(2))
    put(img, scaled(counter, 0.9), (6, 2))
    red, blue = scaled(case.study_note("red", False), 0.8), scaled(case.study_note("blue", False), 0.8)
    put(img, red, (8, 70))
    put(img, blue, (64, 70))
    swap_arrows(ImageDraw.Draw(img), 40, 146, 16, 104)
    return img


def cigars_hint():
    """The study's memory: two of its face-down cards and the arrows of
    the swap after a wrong try (as the rose memory's picture)."""
    img = hint_canvas()
    back = scaled(case.card_back((90, 40, 30), (50, 20, 14), case.S + "chess/b_5_rook.png"), 0.75)
    put(img, back, (4, 51))
    put(img, back, (68, 51))
    swap_arrows(ImageDraw.Draw(img), 14, 136)
    return img


def lens_hint():
    """The professor's desk: his green blotter in its brass frame with the
    quill, the ink pot and the stamp on it, the glass over the ink pot."""
    img = hint_canvas()
    d = ImageDraw.Draw(img)
    d.rectangle((2, 22, 117, 127), fill=(104, 64, 38, 255), outline=(70, 42, 24, 255), width=2)
    for y in (44, 66, 88, 110):
        d.line((4, y, 115, y), fill=(84, 50, 30, 255), width=2)
    d.rectangle((10, 30, 109, 119), fill=(46, 84, 58, 255), outline=(190, 160, 80, 255), width=3)
    quill = fit(visible_block(case.lens_quill()), (16, 62))
    inkpot = fit(visible_block(case.lens_inkpot()), (30, 30))
    stamp = fit(visible_block(case.lens_stamp()), (28, 28))
    paste_centred(img, quill, (30, 74))
    paste_centred(img, stamp, (86, 54))
    paste_centred(img, inkpot, (74, 94))
    glass = scaled(case.lens_ring(), 0.36)
    paste_centred(img, glass, (74, 94))
    return img


def chest_hint():
    """The chest's hexagonal tiles (its grid of three, two and three),
    turned every way; the one that only decorates has a red no-sign."""
    img = hint_canvas()
    turns = [0, 60, 300, 120, 60, 240, 0, 180]
    rows = [(0, 3, 0), (3, 2, 35), (5, 3, 0)]
    tile = case.chest_tile(False)
    fake = None
    for r, (first, count, dx) in enumerate(rows):
        for k in range(count):
            i = first + k
            x, y = 5 + (dx + 70 * k) / 2 + 20, 25 + 30 * r + 20
            piece = scaled(tile.rotate(turns[i], resample=Image.BICUBIC), 0.5)
            paste_centred(img, piece, (x, y))
            if i == 4:
                fake = (x, y)
    no_sign(img, fake, 18)
    return img


def bizcards_hint():
    """The professor's visiting card: its two halves apart, gold arrows
    bringing them together, and below them the card whole with a tick."""
    img = hint_canvas()
    left = scaled(case.bizcard_half("king", 1), 0.75)
    right = scaled(case.bizcard_half("king", 2), 0.75)
    put(img, left, (4, 8))
    put(img, right, (71, 8))
    d = ImageDraw.Draw(img)
    arrow(d, (16, 70), (52, 70))
    arrow(d, (104, 70), (68, 70))
    put(img, left, (12, 86))
    put(img, right, (57, 86))
    tick(img, (104, 128), 26)
    return img


def cabinet_hint():
    """The professor's cabinet: a row of violins, the odd one with its red
    dot, and a row of globes, the odd one turned over, each odd one in a
    gold ring."""
    rows = [(("violin", ""), ("violin", "_dot"), ("violin", "")), (("globe", ""), ("globe", ""), ("globe", "_odd"))]
    return odd_rows_hint(rows, case.cabinet_thing)


def odd_rows_hint(rows, thing):
    """Rows of things (kind, variant) drawn by thing(kind, variant) at half
    size, each odd one (a variant) in a gold ring."""
    img = hint_canvas()
    for r, row in enumerate(rows):
        for c, (kind, variant) in enumerate(row):
            x, y = 4 + 37 * c, 30 + 50 * r
            put(img, scaled(thing(kind, variant), 0.5), (x, y))
            if variant:
                ring(img, (x - 3, y - 3, x + 35, y + 35))
    return img


# The lamps a folder's solution keeps on, drawn lit in a row in the order
# of its definition, each ringed in gold with a tick below: the folder
# deals its lamps to its cells anew at every start, so the picture names
# them by their look and not by their place. Lamp k of the row lies at
# LIT_LEFT + k * LIT_STEP, LIT_TOP, LIT_SIDE square.
LIT_LEFT, LIT_TOP, LIT_STEP, LIT_SIDE = 4, 44, 39, 34


def lit_lamps(item, name):
    """The lamps (item(n, on) of each item n from 1) the solution of the
    item toggle's definition keeps on."""
    img = hint_canvas()
    lit = toggle_solution(name)
    for k, n in enumerate(lit):
        x = LIT_LEFT + k * LIT_STEP
        put(img, fit(item(n + 1, True), (LIT_SIDE, LIT_SIDE)), (x, LIT_TOP))
        ring(img, (x, LIT_TOP, x + LIT_SIDE, LIT_TOP + LIT_SIDE), width=2)
        tick(img, (x + LIT_SIDE // 2, LIT_TOP + LIT_SIDE + 24), 22)
    return img


LAMPS = "c05_s02_lamps.pzl"


def lamps_hint():
    """The professor's lamps: the green, yellow and orange ones on."""
    return lit_lamps(case.lamp, LAMPS)


# ---- The samples of the developers' menu.

TOGGLE = "itemtoggle_folder.pzl"


def toggle_hint():
    """The sample folder's items: the red, blue and cyan ones on."""
    return lit_lamps(frames.toggle_item, TOGGLE)


LOCK = "sample_lock.pzl"


def lock_hint():
    """The sample lock's three reels at the colours its definition opens
    them at, the tick of the open lock below."""
    img = hint_canvas()
    _, positions = lock_solution(LOCK)
    for r, position in enumerate(positions):
        put(img, scaled(images.reel_slot(r + 1, position), 0.7), (7 + 37 * r, 38))
    tick(img, (60, 112), 36)
    return img


BUOYS = "by_sample.pzl"


def buoys_hint():
    """The sample buoys: the top row on its places as its definition wants
    them, a gold arrow down to the buoy of its left place (the one the hint
    names); the bottom row left to the player, its buoys grey and dim."""
    img = hint_canvas()
    mark = scaled(swapvariant.by_mark(), 0.5)
    top, bottom = swap_groups(BUOYS)
    solved = group_solution(top)
    for row, (y, colours) in enumerate(((36, [item.split("_")[2] for _, item in solved]),
                                        (96, [None] * len(bottom["containers"])))):
        for k, colour in enumerate(colours):
            put(img, mark, (15 + 35 * k, y + 42))
            if colour:
                put(img, scaled(swapvariant.by_buoy(colour, "normal"), 0.6), (15 + 35 * k, y))
            else:
                grey = scaled(swapvariant.by_buoy("blue", "normal"), 0.6).convert("LA").convert("RGBA")
                grey.putalpha(110)
                put(img, grey, (15 + 35 * k, y))
    arrow(ImageDraw.Draw(img), (30, 8), (30, 32))
    return img


def jigsaw_join_hint():
    """The sample jigsaw: two pieces that fit, the right one pushed to the
    left one; below, the two joined, moving as one."""
    img = hint_canvas()
    first, second = (scaled(jigsaw.piece(jigsaw.QUAD_PIECE, c), 0.5) for c in jigsaw.QUAD_COLOURS[:2])
    put(img, first, (4, 20))
    put(img, second, (66, 20))
    d = ImageDraw.Draw(img)
    arrow(d, (92, 64), (60, 64))
    put(img, first, (10, 82))
    put(img, second, (60, 82))
    arrow(d, (34, 132), (86, 132))
    arrow(d, (86, 132), (34, 132))
    return img


def jigsaw_row_hint():
    """The sample strip jigsaw: the picture's place with the glowing
    outline of its top row, a piece in it and the next piece going down
    into its own place."""
    img = hint_canvas()
    factor = 0.45
    w, h = round(jigsaw.STRIP_SIZE[0] * factor), round(jigsaw.STRIP_SIZE[1] * factor)
    cell = round(jigsaw.STRIP_PIECE[0] * factor)
    x0, y0 = (HINT_SIZE[0] - w) // 2, 80
    d = ImageDraw.Draw(img)
    d.rectangle((x0, y0, x0 + w - 1, y0 + h - 1), fill=(30, 40, 50, 200), outline=(150, 150, 150, 255), width=1)
    put(img, scaled(jigsaw.piece(jigsaw.STRIP_PIECE, jigsaw.STRIP_COLOURS[0]), factor), (x0, y0))
    put(img, fit(jigsaw.overlay(jigsaw.STRIP_SIZE, 0, 2), (w, h)), (x0, y0))
    put(img, scaled(jigsaw.piece(jigsaw.STRIP_PIECE, jigsaw.STRIP_COLOURS[1]), factor), (x0 + cell, 14))
    arrow(d, (x0 + cell * 1.5, 44), (x0 + cell * 1.5, y0 + 10))
    return img


def diamonds_hint():
    """The sample desk under the glass: the glass moving slowly along a
    dotted path over the blotter; below, its three things, two ticked."""
    img = hint_canvas()
    desk = Image.new("RGBA", (1200, 800), images.DESK_BLOTTER + (255,))
    for name in sorted(images.DESK_OBJECTS):
        desk.alpha_composite(images.desk_object(name).crop((200, 200, 1400, 1000)))
    small = scaled(desk, 0.0915)
    d = ImageDraw.Draw(img)
    d.rectangle((2, 6, 117, 91), fill=images.DESK_TOP + (255,))
    put(img, small, (3, 11))
    for k in range(7):
        x = 12 + k * 12
        d.ellipse((x, 70 - 2, x + 4, 70 + 2), fill=GOLD)
    glass = scaled(images.lens_frame(), 0.3)
    paste_centred(img, glass, (98, 62))
    for i, name in enumerate(("quill_f", "inkpot_f", "stamp_f")):
        thing = fit(visible_block(images.desk_object(name)), (22, 30))
        paste_centred(img, thing, (20 + 40 * i, 122))
        if i < 2:
            tick(img, (32 + 40 * i, 134), 20)
    return img


def differences_hint():
    """The sample differences: the two pictures side by side, a gold ring
    round the top left corner of the left one, where it differs."""
    img = hint_canvas()
    factor = 56 / 344
    left = findswap.rd_picture(False).convert("RGBA")
    left.alpha_composite(findswap.rd_overlay(0))
    right = findswap.rd_picture(True).convert("RGBA")
    put(img, scaled(left, factor), (4, 41))
    put(img, scaled(right, factor), (62, 41))
    l, t, r, b = findswap.RD_DIFFERENCES[0][0]
    ring(img, (4 + int(l * factor) - 5, 41 + int(t * factor) - 5, 4 + int(r * factor) + 6, 41 + int(b * factor) + 6))
    return img


def hidden_hint():
    """The sample room: its things, gold brackets in its four corners and
    rings round the things that lie near them."""
    img = hint_canvas()
    factor = 112 / 640
    room = findswap.tho_room().convert("RGBA")
    for name in sorted(findswap.THO_OBJECTS):
        room.alpha_composite(findswap.tho_object(name))
    x0, y0 = 4, 22
    put(img, scaled(room, factor), (x0, y0))
    w, h = round(640 * factor), round(600 * factor)
    d = ImageDraw.Draw(img)
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x0 + w - 1, y0, -1, 1), (x0, y0 + h - 1, 1, -1),
                           (x0 + w - 1, y0 + h - 1, -1, -1)):
        d.line((cx, cy, cx + 16 * sx, cy), fill=GOLD, width=4)
        d.line((cx, cy, cx, cy + 16 * sy), fill=GOLD, width=4)
    for name in ("tho_star1", "tho_star2", "tho_cup2"):
        l, t, r, b = findswap.THO_OBJECTS[name][0]
        ring(img, (x0 + int(l * factor) - 3, y0 + int(t * factor) - 3, x0 + int(r * factor) + 4,
                   y0 + int(b * factor) + 4), width=2)
    return img


PAIRS = "sample_removepairs.pzl"


def pairs_order_hint():
    """The sample remove-pairs' second board: its pairs in the order to
    take them (the board takes its pairs from the last one its definition
    lists), each with its pips: the pink diamonds, the blue squares, the
    yellow discs (the pieces named star, moon and sun)."""
    img = hint_canvas()
    steps = [[]]
    for words in definition(PAIRS):
        if words[0] == "step":
            steps.append([])
        elif words[0] == "pair":
            steps[-1].append(words[1].split("_")[1])
    for i, kind in enumerate(reversed(steps[1])):
        y = 8 + i * 48
        pips(img, (16, y + 18), i + 1)
        symbol = scaled(images.rp_symbol(kind), 0.6)
        put(img, symbol, (38, y))
        put(img, symbol, (80, y))
    return img


TUBES = "tt_sample.pzl"


def tubes_hint():
    """The sample test tubes in their rack slots in the order of the
    definition's slots from the left (red first, then green and blue,
    yellow last); an arrow along them from the left."""
    img = hint_canvas()
    slot = scaled(swapvariant.tt_slot(), 0.5)
    (rack,) = swap_groups(TUBES)
    placed = group_solution(rack)
    for i, colour in enumerate(tube.split("_")[2] for _, tube in placed):
        x = 6 + 28 * i
        put(img, scaled(swapvariant.tt_tube(colour, False), 0.7), (x + 2, 22))
        put(img, slot, (x - 1, 98))
        pips(img, (x + 12, 12), i + 1)
    d = ImageDraw.Draw(img)
    arrow(d, (10, 132), (110, 132))
    return img


def shoeprint_hint():
    """The sample pattern's wallpaper, a corner of it seen close: the
    faint outline of a spot in a gold ring."""
    img = hint_canvas()
    wall = match.pm_wall("patternmatch_wall1").crop((20, 30, 140, 150))
    put(img, scaled(wall, 0.95), (3, 18))
    (cx, cy), _ = match.PM_STAGES["patternmatch_wall1"][1][0]
    x, y = 3 + (cx - 20) * 0.95, 18 + (cy - 30) * 0.95
    ring(img, (int(x - 28), int(y - 28), int(x + 28), int(y + 28)))
    return img


ROTLOCK = "rotation_lock.pzl"


def rotlock_hint():
    """The sample rotation lock: its three wheels in the plate with their
    pointers where its definition opens it (up, right and down); below, the
    lock open."""
    img = hint_canvas()
    plate = images.rotlock_plate()
    positions = rotation_solution(ROTLOCK)
    for centre, position in zip(rotation_wheels(ROTLOCK), positions):
        # a step turns a wheel a quarter clockwise; PIL turns the other way
        wheel = images.rotlock_wheel().rotate(-90 * position, resample=Image.BICUBIC)
        paste_centred(plate, wheel, centre)
    put(img, scaled(plate, 0.29), (2, 20))
    d = ImageDraw.Draw(img)
    arrow(d, (60, 72), (60, 96))
    put(img, scaled(images.rotlock_open(), 0.29), (2, 100))
    return img


def chest_rows_hint():
    """The sample chest's tiles: the top row turned with all its arrows up,
    green; the others still turned every way."""
    img = hint_canvas()
    turns = [0, 0, 0, 90, 180, 270, 180, 0, 90]
    for i, turn in enumerate(turns):
        c, r = i % 3, i // 3
        piece = images.rotate_tile(r == 0).rotate(turn)
        put(img, scaled(piece, 0.55), (4 + 39 * c, 20 + 39 * r))
    return img


# ---- The group-swap sample (the jewels, the seed packs, the snapshot): its
# rows solved, each frame with its piece, the shuffled row in the first
# row's order (gen_common.swap_rows_hint).
SWAPS = "gs_sample.pzl"


def swap_sample_hint():
    def jar(container, item):
        img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
        img.alpha_composite(findswap.gs_piece(item.split("_")[2], False), (12, 12))
        img.alpha_composite(findswap.gs_jar(container.split("_")[2], False))
        return img
    return swap_rows_hint(SWAPS, jar)


def odd_ones_hint():
    """The odd-one-out sample: a row of cups, the odd one with its dot, and
    a row of fishes, the odd one with its bar, each odd one in a gold ring."""
    rows = [(("cup", ""), ("cup", "_dot"), ("cup", "")), (("fish", ""), ("fish", ""), ("fish", "_odd"))]
    return odd_rows_hint(rows, images.oo_item)


# The developers' sample of the loose bricks, on its own board.
SAMPLE_BRICKS = "c04_s19_klotski.txt"


def sample_bricks_hint():
    """The sample's bricks where its definition starts them, shrunk on its
    board: the lying brick moves left (1), the upright one, already at the
    top, down into the room it leaves (2), and the box out along its row
    (3), each with its numbered gold arrow."""
    cell, left, top = 14, 4, 26
    f = cell / 64
    at = {}
    piece = None
    for words in definition(SAMPLE_BRICKS):
        if words[0] == "piece":
            piece = words[1]
        elif words[0] == "position" and piece:
            at[piece] = (int(words[1]), int(words[2]))
        elif words[0] == "goalsprite":
            home = (words[1], int(words[2]) // 64, int(words[3]) // 64)
    img = hint_canvas()
    put(img, scaled(arrangement.kl_board(), f), (left, top))
    put(img, scaled(arrangement.kl_block(home[0]), f), (left + home[1] * cell, top + home[2] * cell))
    for name, (c, r) in sorted(at.items()):
        put(img, scaled(arrangement.kl_block(name), f), (left + c * cell, top + r * cell))

    def to(c, r):
        return left + c * cell, top + r * cell
    (hc, hr), (vc, vr), (gc, gr) = at["kl_h"], at["kl_v"], at["kl_goal"]
    moves = [[to(hc + 1.7, hr + 0.5), to(hc - 0.6, hr + 0.5)],
             [to(vc + 0.5, vr + 1.2), to(vc + 0.5, vr + 2.9)],
             [to(gc + 1.6, gr + 0.5), to(home[1] + 0.9, gr + 0.5)]]
    d = ImageDraw.Draw(img)
    for start, end in moves:
        arrow(d, start, end, width=3, head=7)
    pips(img, (to(hc - 0.5, 0)[0], top + 6 * cell + 13), 1)
    pips(img, (to(vc + 0.5, 0)[0] + 14, top + 6 * cell + 13), 2)
    pips(img, (to(gc + 1, 0)[0], top - 13), 3)
    return img


def pictures():
    """(where, file name, drawing, writer) of every hint picture."""
    drawings = {
        "stickynote_c05s01notes_hint": notes_hint,
        "cigarsmemory_c05s01cigars_hint": cigars_hint,
        "magglass_c05s01lens_hint": lens_hint,
        "gridrotate_chest_lockedchest_hint": chest_hint,
        "removepairs_bizcards_bizcards_hint": bizcards_hint,
        "cabinet_c05s02cabinet_hint": cabinet_hint,
        "cabinet_fishes_hint": odd_ones_hint,
        "groupswap_sample_hint": swap_sample_hint,
        "klotski_bricks_fireplace_hint": sample_bricks_hint,
        "itemtoggle_tabbed_c05s02lamps_hint": lamps_hint,
        "itemtoggle_tabbed_sample_hint": toggle_hint,
        "lock_sample_hint": lock_hint,
        "buoys_buoysswap_hint": buoys_hint,
        "jigsaw_cylinder_hint": jigsaw_join_hint,
        "jigsaw_iou_hint": jigsaw_row_hint,
        "magglass_diamonds_hint": diamonds_hint,
        "rect_differences_c02s02diff_hint": differences_hint,
        "hiddenobject_c02s05ho_hint": hidden_hint,
        "removepairs_c02s06_puzzle_hint": pairs_order_hint,
        "testtubes_c02s12tubes_hint": tubes_hint,
        "patternmatch_shoeprint_hint": shoeprint_hint,
        "rotationlock_cabinet_hint": rotlock_hint,
        "gridrotate_lockedchest_hint": chest_rows_hint,
    }
    return [("loose", name + ".png", draw, save_png) for name, draw in sorted(drawings.items())]


def main(argv):
    return family_main(argv, __doc__, pictures,
                       reads=(LAMPS, TOGGLE, LOCK, BUOYS, PAIRS, TUBES, ROTLOCK, SWAPS, SAMPLE_BRICKS))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
