"""The case maps of the sample content, drawn for tools/gen_images.py.

Each case has a map picture of the play area right of the left panel
(660 x 600), the buttons of its locations and, where its visits show them,
a picture of soft clouds laid over it. A location button is stored trimmed: only its small picture,
with a side file (".spec") that places it in the map's 660 x 600 canvas, so
the picture's stored pixels are the place the player clicks. The notes
button of the map's left panel is drawn here too.
"""

from PIL import Image, ImageDraw

from gen_common import font, shade
from gen_words import drawn

MAP_SIZE = (660, 600)
LOCATION_SIZE = (110, 90)
# The locations of every case, in the order its map offers them: the
# top-left corner in the map's canvas.
LOCATIONS = [(90, 360), (360, 150), (470, 420)]
# How many locations each case's map offers (cases.txt visits them).
CASE_LOCATIONS = {1: 3, 2: 2, 3: 2, 4: 2, 5: 2}
# The cases whose map visits show the soft clouds (data/cases.txt).
CLOUDED_CASES = (1, 4)
SEA = [(70, 120, 160), (60, 100, 150), (50, 110, 130), (80, 110, 150), (60, 90, 120)]
LAND = [(200, 185, 140), (190, 180, 150), (180, 175, 130), (205, 190, 150), (190, 170, 130)]
STATE_FACTOR = {"normal": 1.0, "highlight": 1.3, "pressed": 0.7}


def case_map(case):
    """The coast of Corvane: sea at the top right, land with roads joining
    the case's locations."""
    img = Image.new("RGBA", MAP_SIZE, LAND[case - 1] + (255,))
    d = ImageDraw.Draw(img)
    d.polygon([(300, 0), (660, 0), (660, 330), (560, 260), (470, 120), (380, 60)], fill=SEA[case - 1] + (255,))
    for y in range(0, 600, 40):
        d.line((0, y, 660, y), fill=shade(LAND[case - 1], 0.93), width=1)
    centres = [(x + LOCATION_SIZE[0] // 2, y + LOCATION_SIZE[1] // 2) for x, y in LOCATIONS]
    for a, b in zip(centres, centres[1:]):
        d.line(a + b, fill=(140, 110, 70, 255), width=6)
    d.text((20, 560), drawn("Corvane"), font=font(22, True), fill=(60, 45, 25, 255))
    return img


def map_clouds(case):
    """Soft clouds over the map's sea, on transparency."""
    img = Image.new("RGBA", MAP_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, (x, y) in enumerate([(420, 30), (540, 90), (200, 500)]):
        x += case * 7
        d.ellipse((x, y, x + 90, y + 34), fill=(250, 250, 255, 150 - i * 20))
        d.ellipse((x + 30, y - 14, x + 80, y + 22), fill=(250, 250, 255, 150 - i * 20))
    return img


def cloud_strip(size, puffs):
    """A strip of clouds that drifts across the top of a map, two copies
    side by side."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for x, y, w, h in puffs:
        d.ellipse((x, y, x + w, y + h), fill=(245, 245, 250, 170))
    return img


def map_boat():
    """The boat that drifts once over the sea of case 5's map."""
    img = Image.new("RGBA", (60, 40), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(0, 26), (60, 26), (48, 39), (10, 39)], fill=(110, 60, 30, 255))
    d.polygon([(30, 0), (30, 24), (50, 24)], fill=(240, 235, 220, 255))
    d.line((29, 0, 29, 26), fill=(60, 40, 20, 255), width=2)
    return img


def location_button(case, location, state):
    """A house with the location's number, lighter when highlighted and
    darker while pressed."""
    w, h = LOCATION_SIZE
    img = Image.new("RGBA", LOCATION_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    factor = STATE_FACTOR[state]
    wall = shade((200, 90, 60), factor)
    roof = shade((110, 50, 40), factor)
    d.polygon([(4, 40), (w // 2, 2), (w - 4, 40)], fill=roof)
    d.rectangle((14, 40, w - 14, h - 2), fill=wall, outline=(50, 25, 15, 255), width=2)
    text = drawn(str(location))
    face = font(30, True)
    left, top, right, bottom = d.textbbox((0, 0), text, font=face)
    d.text(((w - (right - left)) // 2 - left, 46 - top), text, font=face, fill=(250, 240, 210, 255))
    return img


def location_spec(location):
    x, y = LOCATIONS[location - 1]
    return ("# A location button of a case map, placed in the map's canvas.\n"
            "vcanvas %d %d %d %d\n" % (MAP_SIZE[0], MAP_SIZE[1], x, y))


# The case clock of the map's left panel stands above the notes button: the
# clock brings its own face and digits (from y 16 to y 97, its relaxed cover
# included), and the button's picture is the notebook below it, so neither
# covers the other.
NOTEBOOK = (22, 99, 118, 127)


def notes_button(state):
    """The notebook (the button's face) below the clock's place."""
    img = Image.new("RGBA", (140, 130), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    factor = STATE_FACTOR[state]
    x0, y0, x1, y1 = NOTEBOOK
    d.rounded_rectangle(NOTEBOOK, 4, fill=shade((70, 50, 100), factor), outline=(30, 20, 40, 255), width=2)
    d.rectangle((x0 + 6, y0 + 5, x1 - 6, y1 - 5), fill=shade((236, 226, 196), factor))
    for y in range(y0 + 10, y1 - 5, 6):
        d.line((x0 + 12, y, x1 - 12, y), fill=(120, 110, 90, 255), width=1)
    return img


def pictures():
    """(name, drawing, writer kind) of every picture: kind "png" or "text"."""
    out = []
    for case in sorted(CASE_LOCATIONS):
        out.append(("map_c%02d.png" % case, (lambda c=case: case_map(c)), "png"))
        if case in CLOUDED_CASES:
            out.append(("map_c%02d_clouds.png" % case, (lambda c=case: map_clouds(c)), "png"))
        for loc in range(1, CASE_LOCATIONS[case] + 1):
            for state in ("normal", "highlight", "pressed"):
                base = "map_c%02d_loc%d_%s" % (case, loc, state)
                out.append((base + ".png", (lambda c=case, l=loc, s=state: location_button(c, l, s)), "png"))
                out.append((base + ".spec", (lambda l=loc: location_spec(l)), "text"))
    # The drifting decorations the map knows by name.
    out.append(("c02_map_clouds.png", lambda: cloud_strip((400, 120), [(20, 20, 150, 50), (200, 50, 170, 60)]), "png"))
    out.append(("c03_map_cloud.png", lambda: cloud_strip((300, 90), [(30, 20, 220, 55)]), "png"))
    out.append(("c05_map_boat.png", map_boat, "png"))
    for state in ("normal", "pressed", "highlight"):
        out.append(("btn_notes_%s.png" % state, (lambda s=state: notes_button(s)), "png"))
    return out
