"""The case maps of the sample content, drawn for tools/gen_images.py.

Each case has a map picture of the play area right of the left panel
(660 x 600), the buttons of its locations and, where its visits show them,
a picture of soft clouds laid over it. A location button is stored trimmed: only its small picture,
with a side file (".spec") that places it in the map's 660 x 600 canvas, so
the picture's stored pixels are the place the player clicks. The notes
button of the map's left panel is drawn here too.

Every case's map is its own part of Corvane: the workshop streets by the
harbour (case 1), the lighthouse's headland (2), the lanes round the inn
(3), the market square and the town hall (4) and the professor's house on
the hill above the boat basin (5). Each shows a plot at every place its
story visits and the case's road joining them in the order of its visits,
from the first place to the last, where it ends.
"""

import math
import random

from PIL import Image, ImageDraw

from gen_common import font, shade
from gen_words import drawn

MAP_SIZE = (660, 600)
LOCATION_SIZE = (110, 90)
# The colour of a case's road, and nothing else on a map: the road the
# case's visits take from place to place.
ROAD = (176, 36, 84)
ROAD_WIDTH = 6

# Every case's part of the town: its ground, its water (polygons), its
# streets (polylines), its green spots (ellipses), the places of its
# visits in the order cases.txt visits them (the top-left corner of each
# location button in the map's canvas) and the bends of the road after
# each place on the way to the next. The places and the road keep off the
# top of the map where case 2's and 3's clouds drift, off the spots of
# case 1's and 4's clouds and off the water where case 5's boat drifts.
CASES = {
    1: {
        "ground": (206, 192, 150),
        "water": [[(380, 600), (400, 540), (470, 500), (560, 488), (660, 470), (660, 600)]],
        "streets": [[(0, 250), (250, 250), (420, 300), (660, 300)], [(250, 0), (250, 600)],
                    [(420, 300), (470, 490)], [(0, 440), (250, 440), (400, 530)], [(560, 0), (560, 300)]],
        "greens": [(40, 40, 180, 150), (300, 40, 420, 140)],
        "places": [(80, 150), (300, 320), (480, 388)],
        "bends": [[(250, 250)], [(440, 362)]],
        "piers": [(470, 520, 490, 600), (560, 500, 580, 600)],
    },
    2: {
        "ground": (150, 170, 110),
        "water": [[(0, 0), (660, 0), (660, 600), (560, 600), (560, 420), (470, 330), (380, 330), (330, 260),
                   (260, 240), (180, 300), (120, 420), (0, 470)]],
        "streets": [[(0, 560), (150, 500), (230, 390), (330, 320), (440, 320)]],
        "greens": [(380, 420, 520, 540), (30, 500, 140, 580)],
        "places": [(150, 380), (420, 230)],
        "bends": [[(330, 330)]],
        "tower": (300, 262),
    },
    3: {
        "ground": (190, 172, 140),
        "water": [[(560, 0), (620, 0), (640, 200), (610, 400), (640, 600), (580, 600), (550, 400), (580, 200)]],
        "streets": [[(0, 160), (560, 160)], [(0, 330), (560, 330)], [(0, 510), (560, 510)],
                    [(120, 0), (120, 600)], [(330, 0), (330, 600)], [(480, 160), (480, 510)]],
        "greens": [(200, 540, 290, 600)],
        "places": [(360, 370), (150, 190)],
        "bends": [[(330, 415), (330, 330), (205, 330)]],
        "bridge": (560, 330),
    },
    4: {
        "ground": (214, 200, 170),
        "water": [[(0, 0), (70, 0), (50, 300), (80, 600), (0, 600)]],
        "streets": [[(60, 80), (660, 80)], [(60, 540), (660, 540)], [(200, 80), (200, 540)],
                    [(600, 80), (600, 540)], [(60, 330), (200, 330)]],
        "greens": [(620, 360, 660, 440)],
        "square": (230, 190, 570, 470),
        "places": [(260, 300), (440, 150)],
        "bends": [[(495, 345)]],
        "fountain": (400, 400),
        "name": (90, 566),
    },
    5: {
        "ground": (170, 180, 130),
        "water": [[(180, 600), (200, 420), (240, 300), (330, 270), (440, 300), (500, 420), (520, 600)]],
        "streets": [[(0, 140), (660, 140)], [(80, 140), (150, 600)], [(560, 140), (600, 600)],
                    [(0, 60), (100, 100)]],
        "greens": [(200, 20, 340, 110), (380, 180, 460, 250), (560, 400, 650, 520)],
        "places": [(40, 170), (480, 170)],
        "bends": [[(200, 230), (430, 260)]],
        "quay": [(240, 300), (330, 270), (440, 300)],
    },
}
WATER = (80, 120, 160)
STREET = (228, 218, 196)
STREET_EDGE = (150, 135, 110)
GREEN = (120, 150, 90)
ROOFS = [(150, 90, 70), (120, 100, 90), (170, 120, 80), (100, 90, 100), (140, 110, 90)]
# The cases whose map visits show the soft clouds (data/cases.txt).
CLOUDED_CASES = (1, 4)
STATE_FACTOR = {"normal": 1.0, "highlight": 1.3, "pressed": 0.7}


def centre(place):
    return (place[0] + LOCATION_SIZE[0] // 2, place[1] + LOCATION_SIZE[1] // 2)


def road_points(case):
    """The case's road: from its first place over each bend to the next
    place, ending at its last place."""
    places = CASES[case]["places"]
    points = [centre(places[0])]
    for bends, place in zip(CASES[case]["bends"], places[1:]):
        points += list(bends) + [centre(place)]
    return points


def _inside(point, polygon):
    x, y = point
    inside = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def _near_line(point, line, reach):
    px, py = point
    for (x0, y0), (x1, y1) in zip(line, line[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy or 1)))
        if math.hypot(px - x0 - t * dx, py - y0 - t * dy) < reach:
            return True
    return False


def _houses(case):
    """The houses along the case's streets: small roofs beside each street,
    none on the water, a street, a place, the square or the road."""
    spec = CASES[case]
    rng = random.Random(case * 101)
    out = []
    for street in spec["streets"]:
        for (x0, y0), (x1, y1) in zip(street, street[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            nx, ny = -(y1 - y0) / length, (x1 - x0) / length
            for k in range(int(length // 34)):
                t = (k + 0.5) * 34 / length
                for side in (-1, 1):
                    w, h = rng.randint(18, 28), rng.randint(14, 22)
                    cx = x0 + t * (x1 - x0) + side * nx * (12 + h)
                    cy = y0 + t * (y1 - y0) + side * ny * (12 + h)
                    box = (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)
                    corners = [(box[0], box[1]), (box[2], box[1]), (box[0], box[3]), (box[2], box[3]), (cx, cy)]
                    if any(_inside(c, water) for water in spec["water"] for c in corners):
                        continue
                    if any(_near_line(c, s, 9) for s in spec["streets"] for c in corners):
                        continue
                    if any(_near_line(c, road_points(case), 12) for c in corners):
                        continue
                    if any(px - 16 < c[0] < px + LOCATION_SIZE[0] + 16 and py - 16 < c[1] < py + LOCATION_SIZE[1] + 16
                           for px, py in spec["places"] for c in corners):
                        continue
                    sq = spec.get("square")
                    if sq and any(sq[0] - 4 < c[0] < sq[2] + 4 and sq[1] - 4 < c[1] < sq[3] + 4 for c in corners):
                        continue
                    if not all(0 <= c[0] < MAP_SIZE[0] and 0 <= c[1] < MAP_SIZE[1] for c in corners):
                        continue
                    if any(not (box[2] + 3 < o[0] or o[2] + 3 < box[0] or box[3] + 3 < o[1] or o[3] + 3 < box[1])
                           for o, _ in out):
                        continue
                    out.append((box, ROOFS[rng.randrange(len(ROOFS))]))
    return out


def case_map(case):
    """The case's own part of Corvane, with its places and its road."""
    spec = CASES[case]
    img = Image.new("RGBA", MAP_SIZE, spec["ground"] + (255,))
    d = ImageDraw.Draw(img)
    for box in spec["greens"]:
        d.ellipse(box, fill=GREEN + (255,))
    if "square" in spec:
        d.rectangle(spec["square"], fill=(232, 222, 200, 255), outline=STREET_EDGE + (255,), width=2)
        for x in range(spec["square"][0] + 20, spec["square"][2], 40):
            d.line((x, spec["square"][1] + 2, x, spec["square"][3] - 2), fill=(218, 206, 182, 255), width=1)
    for water in spec["water"]:
        d.polygon(water, fill=WATER + (255,), outline=shade(WATER, 0.7))
    for street in spec["streets"]:
        d.line(street, fill=STREET_EDGE + (255,), width=16, joint="curve")
    for street in spec["streets"]:
        d.line(street, fill=STREET + (255,), width=12, joint="curve")
    for box, roof in _houses(case):
        d.rectangle(box, fill=roof + (255,), outline=shade(roof, 0.6))
    for x0, y0, x1, y1 in spec.get("piers", []):
        d.rectangle((x0, y0, x1, y1), fill=(120, 90, 60, 255), outline=(70, 50, 30, 255))
    if "quay" in spec:
        d.line(spec["quay"], fill=(130, 120, 110, 255), width=8)
    if "tower" in spec:
        x, y = spec["tower"]
        d.ellipse((x - 22, y - 22, x + 22, y + 22), fill=(235, 230, 220, 255), outline=(90, 40, 40, 255), width=4)
        d.ellipse((x - 8, y - 8, x + 8, y + 8), fill=(250, 210, 90, 255))
    if "bridge" in spec:
        x, y = spec["bridge"]
        d.rectangle((x - 8, y - 10, x + 72, y + 10), fill=(150, 130, 100, 255), outline=(90, 70, 50, 255))
    if "fountain" in spec:
        x, y = spec["fountain"]
        d.ellipse((x - 26, y - 26, x + 26, y + 26), fill=(140, 170, 200, 255), outline=(110, 100, 90, 255), width=4)
    # The plots of the case's places, then its road over them.
    for px, py in spec["places"]:
        d.rounded_rectangle((px + 4, py + 4, px + LOCATION_SIZE[0] - 4, py + LOCATION_SIZE[1] - 4), 10,
                            fill=(236, 226, 200, 255), outline=(110, 90, 60, 255), width=2)
    d.line(road_points(case), fill=ROAD + (255,), width=ROAD_WIDTH, joint="curve")
    # The town's name on a paper label, so that it reads over any ground.
    x, y = spec.get("name", (20, 566))
    face = font(22, True)
    left, top, right, bottom = d.textbbox((x, y), "Corvane", font=face)
    d.rounded_rectangle((left - 8, top - 6, right + 8, bottom + 6), 5, fill=(240, 232, 208, 255),
                        outline=(110, 90, 60, 255), width=2)
    d.text((x, y), drawn("Corvane"), font=face, fill=(60, 45, 25, 255))
    return img


def map_clouds(case):
    """Soft clouds over the map, on transparency."""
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
    """A house with the location's number on a dark plate (it reads on the
    wall in every state), lighter when highlighted and darker while
    pressed."""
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
    at = ((w - (right - left)) // 2 - left, 47 - top)
    plate = d.textbbox(at, text, font=face)
    d.rounded_rectangle((plate[0] - 6, plate[1] - 5, plate[2] + 6, plate[3] + 5), 4, fill=shade((70, 40, 25), factor))
    d.text(at, text, font=face, fill=(250, 240, 210, 255))
    return img


def location_spec(case, location):
    x, y = CASES[case]["places"][location - 1]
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
    for case in sorted(CASES):
        out.append(("map_c%02d.png" % case, (lambda c=case: case_map(c)), "png"))
        if case in CLOUDED_CASES:
            out.append(("map_c%02d_clouds.png" % case, (lambda c=case: map_clouds(c)), "png"))
        for loc in range(1, len(CASES[case]["places"]) + 1):
            for state in ("normal", "highlight", "pressed"):
                base = "map_c%02d_loc%d_%s" % (case, loc, state)
                out.append((base + ".png", (lambda c=case, l=loc, s=state: location_button(c, l, s)), "png"))
                out.append((base + ".spec", (lambda c=case, l=loc: location_spec(c, l)), "text"))
    # The drifting decorations the map knows by name.
    out.append(("c02_map_clouds.png", lambda: cloud_strip((400, 120), [(20, 20, 150, 50), (200, 50, 170, 60)]), "png"))
    out.append(("c03_map_cloud.png", lambda: cloud_strip((300, 90), [(30, 20, 220, 55)]), "png"))
    out.append(("c05_map_boat.png", map_boat, "png"))
    for state in ("normal", "pressed", "highlight"):
        out.append(("btn_notes_%s.png" % state, (lambda s=state: notes_button(s)), "png"))
    return out
