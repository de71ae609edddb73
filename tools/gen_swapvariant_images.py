"""The sample pictures of the game's test-tube, sticky-note, flower-box and
buoy puzzles (imported by gen_images.py).

Flat colours without soft edges, so that the window tests can read them
back exactly. pictures() lists (file name, drawing) pairs; every name
starts with its puzzle's prefix: "tt_", "sn_", "fb_" or "by_"."""

from PIL import Image, ImageDraw

from gen_common import colour_piece, frame_picture

COLOURS = {"red": (200, 40, 40), "green": (40, 160, 60), "blue": (40, 80, 200), "yellow": (230, 190, 30)}


def board(size, colour, edge):
    img = Image.new("RGB", size, colour)
    ImageDraw.Draw(img).rectangle((0, 0, size[0] - 1, size[1] - 1), outline=edge, width=6)
    return img


# ---- Test tubes: 30 x 120 tubes of a colour (the wrong picture darker with
# a black band), a 50 x 40 rack slot drawn over the tube's foot, and a
# 40 x 130 glow frame.
def tt_tube(colour, wrong):
    c = COLOURS[colour]
    fill = tuple(v // 2 for v in c) if wrong else c
    img = Image.new("RGBA", (30, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 29, 119), fill=fill + (255,))
    if wrong:
        d.rectangle((0, 55, 29, 64), fill=(0, 0, 0, 255))
    return img


def tt_slot():
    return frame_picture((50, 40), (110, 70, 30, 255), 6)


def tt_glow():
    return frame_picture((40, 130), (250, 240, 150, 255), 4)


# ---- Sticky notes: 60 x 60 notes of a colour (the wrong one darker with a
# black bar), a 70 x 70 glow frame, a 72 x 72 pin-board spot and the counter
# pictures: k green boxes of four in a 120 x 30 strip.
def sn_note(colour, wrong):
    return colour_piece(60, COLOURS[colour], wrong)


def sn_glow():
    return frame_picture((70, 70), (250, 240, 150, 255), 4)


def sn_spot():
    return frame_picture((72, 72), (90, 60, 30, 255), 3)


def sn_count(k):
    img = Image.new("RGBA", (120, 30), (240, 230, 200, 255))
    d = ImageDraw.Draw(img)
    for i in range(4):
        box = (4 + i * 29, 4, 28 + i * 29, 25)
        d.rectangle(box, fill=(40, 160, 60, 255) if i < k else (200, 190, 170, 255))
    return img


# ---- Flower boxes: 40 x 60 flowers of a colour (dim while their
# highlighting group is incomplete), a 60 x 30 box drawn below each flower
# place, and a 50 x 70 selection frame.
def fb_flower(colour, dim):
    c = COLOURS[colour]
    fill = tuple(v // 3 + 60 for v in c) if dim else c
    img = Image.new("RGBA", (40, 60), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((17, 25, 22, 59), fill=(30, 110, 40, 255))
    d.rectangle((0, 0, 39, 29), fill=fill + (255,))
    return img


def fb_box():
    return frame_picture((60, 30), (120, 80, 40, 255), 5)


def fb_ring():
    return frame_picture((50, 70), (250, 220, 40, 255), 4)


# ---- Buoys: 50 x 70 buoys of a colour: the normal look plain, the correct
# look with a white top, the selected look framed in yellow; a 60 x 20 ring
# of ripples marks each place.
def by_buoy(colour, look):
    c = COLOURS[colour]
    img = Image.new("RGBA", (50, 70), c + (255,))
    d = ImageDraw.Draw(img)
    if look == "correct":
        d.rectangle((0, 0, 49, 19), fill=(255, 255, 255, 255))
    elif look == "selected":
        d.rectangle((0, 0, 49, 69), outline=(250, 240, 60, 255), width=6)
    return img


def by_mark():
    return frame_picture((60, 20), (200, 230, 250, 255), 3)


def pictures():
    out = [("tt_board.png", lambda: board((560, 360), (120, 140, 150), (60, 70, 80))),
           ("tt_slot.png", tt_slot), ("tt_glow.png", tt_glow)]
    for c in sorted(COLOURS):
        out += [("tt_tube_%s.png" % c, (lambda c=c: tt_tube(c, False))),
                ("tt_tube_%s_wrong.png" % c, (lambda c=c: tt_tube(c, True)))]
    out += [("sn_board.png", lambda: board((560, 360), (170, 130, 90), (90, 60, 30))),
            ("sn_glow.png", sn_glow), ("sn_spot.png", sn_spot)]
    out += [("sn_count%02d.png" % k, (lambda k=k: sn_count(k))) for k in range(5)]
    for c in sorted(COLOURS):
        out += [("sn_note_%s.png" % c, (lambda c=c: sn_note(c, False))),
                ("sn_note_%s_wrong.png" % c, (lambda c=c: sn_note(c, True)))]
    out += [("fb_board.png", lambda: board((560, 300), (150, 190, 120), (80, 110, 60))),
            ("fb_box.png", fb_box), ("fb_ring.png", fb_ring)]
    for c in sorted(COLOURS):
        out += [("fb_flower_%s.png" % c, (lambda c=c: fb_flower(c, False))),
                ("fb_flower_%s_dim.png" % c, (lambda c=c: fb_flower(c, True)))]
    out += [("by_sea.png", lambda: board((600, 400), (40, 90, 140), (20, 50, 90))), ("by_mark.png", by_mark)]
    for c in sorted(COLOURS):
        for look in ("normal", "correct", "selected"):
            out += [("by_buoy_%s_%s.png" % (c, look), (lambda c=c, l=look: by_buoy(c, l)))]
    return out
