"""The pictures of the instance puzzle frames' openings and endings: the
lobster crate's tray opening and its lid opening (three frames each), the
fireplace puzzle box closed and open, the unlocked chest's picture and the
note shown with the bricks' end dialogue. Imported by gen_images.py, which
writes them.

Colours are flat and far apart, so a test can tell from one pixel which
picture is drawn where. Every picture lies in its own canvas from (0, 0).
"""

from PIL import Image, ImageDraw

# The lobster crate: 240 x 160, wood with a tray (frames 1 to 3 slide it
# out) and a lid (frames 1 to 3 lift it).
CRATE = (240, 160)
CRATE_WOOD = (150, 90, 40)
TRAY = (200, 60, 50)
LID = (110, 70, 30)

# The fireplace box: 120 x 90 closed, 135 x 90 open (the lid swings left
# by 15 pixels, where the open picture is placed).
BOX = (120, 90)
BOX_OPEN = (135, 90)
BOX_WOOD = (90, 60, 120)
BOX_INSIDE = (250, 220, 80)

# The unlocked chest: a 400 x 300 picture over the puzzle.
CHEST = (400, 300)
CHEST_COLOUR = (40, 160, 150)

# The note of the bricks' end dialogue.
NOTE = (220, 140)


# The crate stands at the jigsaw's place, whose picture (200 x 150 at the
# canvas's corner) is laid out on its tray: the crate's side right of the
# picture, the tray's edge sliding out below it, the lid on the side; the
# picture's place stays clear.
PICTURE = (200, 150)


def crate(tray_out, lid_up):
    img = Image.new("RGBA", CRATE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    w, h = CRATE
    pw, ph = PICTURE
    d.rectangle((pw + 4, 12, w - 4, h - 4), fill=CRATE_WOOD + (255,), outline=(60, 30, 10, 255), width=3)
    for y in range(40, h - 10, 30):
        d.line((pw + 7, y, w - 7, y), fill=(120, 70, 30, 255), width=2)
    if tray_out:
        d.rectangle((0, ph + 1, min(pw + 2, tray_out * 8), h - 2), fill=TRAY + (255,), outline=(90, 30, 20, 255))
    lift = lid_up * 3
    d.polygon([(pw + 2, 12 - lift), (w - 2, 12), (w - 2, 2 + lift), (pw + 2, 2)], fill=LID + (255,))
    return img


def fireplace_box(opened):
    size = BOX_OPEN if opened else BOX
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x0 = 15 if opened else 0
    d.rectangle((x0, 20, x0 + BOX[0] - 1, BOX[1] - 1), fill=BOX_WOOD + (255,), outline=(40, 20, 60, 255), width=3)
    if opened:
        d.rectangle((x0 + 10, 26, x0 + BOX[0] - 11, BOX[1] - 10), fill=BOX_INSIDE + (255,))
        d.polygon([(0, 0), (x0 + 4, 20), (x0 + 4, BOX[1] - 1), (0, BOX[1] - 20)], fill=BOX_WOOD + (255,))
    else:
        d.rectangle((0, 0, BOX[0] - 1, 22), fill=BOX_WOOD + (255,), outline=(40, 20, 60, 255), width=3)
    return img


def unlocked_chest():
    img = Image.new("RGBA", CHEST, CHEST_COLOUR + (255,))
    d = ImageDraw.Draw(img)
    w, h = CHEST
    d.rectangle((20, 60, w - 21, h - 21), outline=(20, 80, 70, 255), width=6)
    d.ellipse((w // 2 - 20, h // 2 - 20, w // 2 + 20, h // 2 + 20), fill=(240, 210, 60, 255))
    return img


def note():
    img = Image.new("RGBA", NOTE, (245, 240, 220, 255))
    d = ImageDraw.Draw(img)
    for y in range(24, NOTE[1] - 10, 18):
        d.line((16, y, NOTE[0] - 16, y), fill=(90, 90, 140, 255), width=2)
    return img


def pictures():
    """(file name, draw function) of every picture."""
    result = []
    for f in range(3):
        result.append(("lobster_tray_open%d.png" % (f + 1), (lambda f=f: crate((f + 1) * 8, 0))))
        result.append(("lobster_open%d.png" % (f + 1), (lambda f=f: crate(24, f + 1))))
    result += [
        ("fireplace_puzzle_box.png", lambda: fireplace_box(False)),
        ("fireplace_puzzle_box_open.png", lambda: fireplace_box(True)),
        ("c05_s02_unlocked_bg.png", unlocked_chest),
        ("bricks_note.png", note),
    ]
    return result
