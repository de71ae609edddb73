"""What the picture generators share: the supersampled drawing, the
writers, colour shading, the DejaVu faces, the side file of a picture
stored as its visible block of a larger canvas and the hint pictures'
place and marks. Imported by gen_images.py and its modules.

A hint picture that shows its puzzle's solution (a lock's reels or
wheels, the order of buoys, bottles, tubes or jars, the lamps that stay
on, a board's layout) draws it from the puzzle's own definition in data/,
so that a change of one changes the other; the hint test reads the
picture's pixels at the places its pieces stand and holds them against
the puzzle as the game reads it. Where the puzzle places its pieces at
random, the picture shows which pieces, by their look, and not where. A
part the hint leaves to the player is drawn open, grey and dim, never in
an order that looks settled."""

import argparse
import math
import os

from PIL import Image, ImageDraw, ImageFont

import gen_fontimage
import gen_words

# The case scenes' objects are stamps of Debian's tuxpaint-stamps-default,
# read from the system while the pictures are drawn, never kept in the tree.
STAMPS = "/usr/share/tuxpaint/stamps"

# Pictures with soft edges are drawn this many times larger and scaled down
# with a box filter, which gives smooth, repeatable edge alpha.
SUPERSAMPLE = 4


def smooth(size, draw_fn, mode="RGBA", background=(0, 0, 0, 0)):
    """Draws with draw_fn(draw, scale) on an enlarged canvas, then shrinks."""
    w, h = size
    big = Image.new(mode, (w * SUPERSAMPLE, h * SUPERSAMPLE), background)
    draw_fn(ImageDraw.Draw(big), SUPERSAMPLE)
    return big.resize((w, h), Image.BOX)


# The boards the puzzles play on, for the tests that look at them: picture
# name (without its extension) -> (the drawing's width and height, the board's outer box, the box
# inside its frame where the pieces lie), boxes (left, top, right, bottom)
# on the drawing with right and bottom outside. Filled while the pictures
# are drawn: framed_board() notes the picture being drawn.
BOARDS = {}


def _board_name():
    """The name of the picture being drawn when it is one (not a side file)."""
    name, extension = os.path.splitext(gen_words.drawing_name() or "")
    return name if extension in (".png", ".jpg") else None


def framed_board(img, inner, outer=None):
    """Notes the picture being drawn as a board: its outer box (the whole
    picture by default) and the box inside its frame; returns the picture."""
    name = _board_name()
    if name:
        BOARDS[name] = (img.width, img.height, tuple(outer or (0, 0, img.width, img.height)), tuple(inner))
    return img


def board_moved(img, at):
    """The board noted for the picture being drawn, now pasted at the point
    of the larger picture img; returns img."""
    name = _board_name()
    if name in BOARDS:
        _, _, outer, inner = BOARDS[name]
        x, y = at
        BOARDS[name] = (img.width, img.height, (outer[0] + x, outer[1] + y, outer[2] + x, outer[3] + y),
                        (inner[0] + x, inner[1] + y, inner[2] + x, inner[3] + y))
    return img


def write_boards(path):
    """The boards of BOARDS, one a line: name width height outer_left
    outer_top outer_right outer_bottom inner_left inner_top inner_right
    inner_bottom."""
    with open(path, "w") as f:
        for name in sorted(BOARDS):
            w, h, outer, inner = BOARDS[name]
            f.write("%s %d %d %s %s\n" % (name, w, h, " ".join("%d" % v for v in outer),
                                          " ".join("%d" % v for v in inner)))


def boards_path(worded_path):
    """Where the boards of the family whose worded list is worded_<x>.txt
    go: boards_<x>.txt."""
    return gen_words.list_path(worded_path, "boards")


# ---- The puzzles' definitions (data/*.pzl), read by the hint pictures
# that show a puzzle's solution, so that the picture shows what solves the
# puzzle and a change of the definition draws it anew (a family names the
# definitions it reads: family_main's reads).
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "data")


def definition(name):
    """The lines of the definition data/<name> as lists of words, as the
    game reads them: a "#" starts a comment, blank lines are left out; the
    keyword in lower case."""
    lines = []
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words:
                lines.append([words[0].lower()] + words[1:])
    return lines


def keyword(name, key):
    """The words after the last line of the keyword in the definition."""
    found = [words[1:] for words in definition(name) if words[0] == key]
    if not found:
        raise SystemExit("%s has no %s line" % (name, key))
    return found[-1]


def lock_solution(name):
    """A reel lock's resting picture pattern (of reel and position, from 1)
    and the position each reel opens at."""
    pattern = keyword(name, "slotimagesformat")
    if len(pattern) != 1:
        raise SystemExit("%s: a reversed SlotImagesFormat is not read here" % name)
    return pattern[0], [int(w) for w in keyword(name, "solution")]


def rotation_solution(name):
    """A rotation lock's wheels' right positions, in quarter turns clockwise
    from the wheel's picture upright."""
    if keyword(name, "wheelsrotationnumber") != ["4"]:
        raise SystemExit("%s: a hint draws wheels of four positions" % name)
    return [int(w) for w in keyword(name, "wheelscorrectrotation")]


def rotation_wheels(name):
    """A rotation lock's wheels' centres, on its board as the game places
    them."""
    words = [int(w) for w in keyword(name, "wheelsposition")]
    return list(zip(words[0::2], words[1::2]))


def toggle_solution(name):
    """The items (from 0) an item toggle's solution keeps on."""
    return [int(w) for w in keyword(name, "solution")]


def matchstick_board(name):
    """A matchstick puzzle's board at its start, as the game lays it out:
    its places [(x, y, lying)] (each the centre of the stick on it, on the
    screen; lying where the place's picture suffix is "_h"), the places its
    sticks start on, the places of its figures and its backgrounds [(name,
    (x, y))] with their top left corners."""
    places, names, sticks, figures, backgrounds = [], [], [], [], []
    offset = (0, 0)
    for words in definition(name):
        if words[0] == "offset":
            offset = (int(words[1]), int(words[2]))
        elif words[0] == "background":
            backgrounds.append((words[1], offset))
        elif words[0] == "place":
            names.append(words[1].lower())
            places.append([int(words[2]) + offset[0], int(words[3]) + offset[1], False])
        elif words[0] == "placeimage":
            for k, place in enumerate(names):
                if place == words[1].lower():
                    places[k][2] = words[2].lower() == "_h"
        elif words[0] == "figure":
            figures.append([int(w) for w in words[2:]])
        elif words[0] == "stick":
            sticks.append(int(words[2]))
    return [tuple(p) for p in places], sticks, figures, backgrounds


def swap_groups(name):
    """A group swap's groups (those of its test tubes and buoys too): each
    a dict of its containers [(picture, name)] in their places' order, its
    items [(picture, [names of the containers it takes])] and whether its
    containers stand at shuffled places."""
    groups = []
    for words in definition(name):
        if words[0] == "group":
            groups.append({"containers": [], "items": [], "randomized": False})
        elif not groups:
            continue
        elif words[0] == "container":
            groups[-1]["containers"].append((words[1], words[2]))
        elif words[0] == "item":
            groups[-1]["items"].append((words[1], []))
        elif words[0] == "itemcontainer":
            groups[-1]["items"][-1][1].append(words[1])
        elif words[0] == "randomizecontainers":
            groups[-1]["randomized"] = True
    return groups


def group_solution(group):
    """Each container of the group with the item it takes: [(container
    picture, item picture)] in the containers' order."""
    placed = []
    for picture, name in group["containers"]:
        takers = [item for item, names in group["items"] if name in names]
        if not takers:
            raise SystemExit("no item takes the container %s" % name)
        placed.append((picture, takers[0]))
    return placed


# The rows of a group swap's hint picture: each group a row, each jar drawn
# with the piece it takes, centred at (20 + 40 k, 22) for the first row and
# (20 + 40 k, 128) for the second, shrunk to 0.56. A row whose containers
# stand at shuffled places is drawn in the first row's order of their
# pieces: the deal chooses its places anew at every start, so the picture
# names no place of it, only which piece each jar takes.
SWAP_ROWS_X, SWAP_ROWS_Y, SWAP_ROWS_SCALE = (20, 60, 100), (22, 128), 0.56


def swap_rows_hint(name, jar):
    """The group swap of the definition data/<name> solved: jar(container
    picture, item picture) draws a jar with its piece in a 64 x 64 canvas."""
    img = hint_canvas()
    groups = swap_groups(name)
    first = group_solution(groups[0])
    for group, y in zip(groups, SWAP_ROWS_Y):
        row = group_solution(group)
        if group["randomized"]:
            takes = dict((item, container) for container, item in row)
            row = [(takes[item], item) for _, item in first]
        for x, (container, item) in zip(SWAP_ROWS_X, row):
            paste_centred(img, scaled(jar(container, item), SWAP_ROWS_SCALE), (x, y))
    return img


def save_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)


def save_text(text, path):
    with open(path, "w") as f:
        f.write(text)


def shade(colour, factor):
    """The opaque colour with each channel scaled by the factor, clamped."""
    return tuple(max(0, min(255, int(c * factor))) for c in colour) + (255,)


def font(size, bold=False):
    return ImageFont.truetype(gen_fontimage.face_path("DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"), size)


# Every button caption keeps at least this much of its button's face free
# on either side, at its kind's size: a word too long for its button stops
# the build (a shorter word or a wider button is the mend, never a smaller
# font).
BUTTON_MARGIN = 8


def button_caption(d, box, text, size, fill, scale=1, bold=True):
    """The caption centred in the box (scaled by scale), at the size; fails
    with the word and the room when it does not fit with the margin."""
    f = ImageFont.truetype(gen_fontimage.face_path("DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"),
                           size * scale)
    text = gen_words.drawn(text)
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    room = (box[2] - box[0]) // scale - 2 * BUTTON_MARGIN
    if (right - left) // scale > room:
        raise SystemExit("button caption %r is %d pixels wide at %d pt; its button has room for %d"
                         % (text, (right - left) // scale, size, room))
    d.text(((box[0] + box[2] - (right - left)) // 2 - left, (box[1] + box[3] - (bottom - top)) // 2 - top), text,
           font=f, fill=fill)


def visible_box(img, alpha_only=True):
    """The box of the picture's visible pixels: those of non-zero alpha, or
    with alpha_only False those with any non-zero channel. A picture with
    none keeps its top-left pixel (a picture file has at least one)."""
    box = img.getchannel("A").getbbox() if alpha_only else img.getbbox()
    return box if box else (0, 0, 1, 1)


def visible_block(img, alpha_only=True):
    """The block of the picture's visible pixels; its ".spec" side file
    (canvas_spec) puts it back in its place on the full canvas, so that the
    picture's contents are the object itself."""
    return img.crop(visible_box(img, alpha_only))


def canvas_spec(img, comment=None, alpha_only=True):
    """The side file of visible_block(img): the comment line (by default
    one naming the canvas and the block's place) and the vcanvas line."""
    x0, y0, _, _ = visible_box(img, alpha_only)
    if comment is None:
        comment = "The visible block of a %d x %d canvas, at (%d, %d)." % (img.width, img.height, x0, y0)
    return "# %s\nvcanvas %d %d %d %d\n" % (comment, img.width, img.height, x0, y0)


def as_visible_blocks(entries):
    """Each ("loose", name.png, draw, save_png) entry of a picture drawn on a
    mostly transparent canvas becomes two: the picture stored as its visible
    block and the ".spec" side file that puts the block back in its place.
    The game then keeps (and uploads) only the block's pixels, and draws
    the same screen."""
    result = []
    for kind, name, draw, save in entries:
        assert name.endswith(".png") and save is save_png, name
        drawn = {}

        def picture(draw=draw, drawn=drawn):
            if "img" not in drawn:
                drawn["img"] = draw()
            return drawn["img"]
        result.append((kind, name, (lambda p=picture: visible_block(p())), save_png))
        result.append((kind, name[:-4] + ".spec", (lambda p=picture: canvas_spec(p())), save_text))
    return result


# The stamps that bear words, a maker's name or badge, or an emblem of a
# real body (a picture shows no word of one language only and no one's
# mark), and the patches that paint them over with the stamp's own plain
# surface, in the stamp's own pixels:
#   ("plain", box, plain): the plain surface of the second box stretched
#     over the first;
#   ("light", box, (lightest, spread)): within the box, the pixels lighter
#     than lightest in every channel whose channels lie within spread of
#     each other (pale lettering on a darker surface) take the colour of
#     the surface round them;
#   ("dark", box, level): within the box, the pixels darker than the level
#     in every channel (grey lettering on a pale surface) do the same;
#   ("disc", box, point): the round label in the box painted over whole in
#     the stamp's colour at the point;
#   ("blend", box, depth): the box painted with the surface round it, each
#     pixel blended from the pixels just outside the box's four sides (the
#     mean of depth pixels each) so that the surface's shading runs on
#     across it and its edges do not show.
LETTERED_STAMPS = {
    # "TOOLS" on the toolbox's label: the red front round it, its shine
    # running on.
    "household/tools/toolbox.png": [("blend", (74, 73, 123, 89), 2)],
    # "DRY ERASE" along the marker's barrel: the plain barrel above it.
    "household/arttools/pen_dryerase.png": [("plain", (0, 44, 20, 123), (0, 41, 20, 42))],
    # A program's name on the highlighter's barrel: the barrel left of it.
    "household/arttools/highlighter.png": [("plain", (43, 4, 108, 19), (38, 4, 43, 19))],
    # The tug's name on its hull: the hull beside it.
    "vehicles/ship/cartoon/tugboat.png": [("plain", (25, 56, 76, 66), (76, 56, 80, 66))],
    # The postal service's eagle and name on the mailbox: its blue front
    # above them.
    "town/usps_mailbox.png": [("plain", (17, 61, 60, 98), (17, 24, 60, 61))],
    # The crown and cypher on the pillar box, the line cast below them and
    # the printing of its plate: the plain red and white round them.
    "town/uk_post_box.png": [("plain", (26, 57, 45, 86), (26, 86, 45, 89)),
                             ("plain", (21, 89, 49, 97), (21, 97, 49, 99)),
                             ("plain", (32, 37, 42, 50), (32, 50, 42, 51))],
    # The maker's name on the kettle's black foot.
    "household/kettle.png": [("light", (19, 110, 42, 116), (18, 40))],
    # "25' TAPE MEASURE" and the maker's line on the tape's yellow label.
    "household/tools/measuring_tape.png": [("disc", (6, 17, 47, 51), (12, 30))],
    # The model's badge on the camera's front and the lens maker's writing
    # round its glass.
    "hobbies/camera_35mm.png": [("light", (22, 32, 46, 40), (60, 70)), ("light", (77, 70, 92, 76), (70, 70)),
                                ("light", (91, 73, 103, 87), (70, 70))],
    # The maker's name stamped along the spanner's handle.
    "household/tools/wrench.png": [("light", (20, 12, 80, 62), (70, 55))],
    # "DROP FORGED STEEL" and the size in the adjustable spanner's groove.
    "household/tools/wrench_adjustable.png": [("dark", (44, 11, 60, 14), 248), ("dark", (60, 9, 70, 13), 248),
                                              ("dark", (70, 8, 84, 13), 248), ("dark", (84, 7, 101, 11), 248)],
}


def _unmarked(img, box, mark):
    """The pixels of the box that mark(colour) tells take the mean colour of
    the opaque pixels round them, from their edges inwards."""
    px = img.load()
    l, t, r, b = box
    todo = {(x, y) for x in range(l, r) for y in range(t, b) if px[x, y][3] > 0 and mark(px[x, y])}
    while todo:
        filled = {}
        for x, y in sorted(todo):
            around = [px[x + dx, y + dy] for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                      if (dx or dy) and 0 <= x + dx < img.width and 0 <= y + dy < img.height
                      and (x + dx, y + dy) not in todo and px[x + dx, y + dy][3] > 200]
            if len(around) >= 2:
                filled[(x, y)] = tuple(sum(c[i] for c in around) // len(around) for i in range(3)) + (px[x, y][3],)
        if not filled:
            break
        for (x, y), c in filled.items():
            px[x, y] = c
        todo -= set(filled)
    return img


def _blended(img, box, depth):
    """The box painted from the pixels round it: each pixel the Coons patch
    of the four sides just outside the box (the sides' blend, each side
    the mean of depth pixels outwards), which meets the surface at every
    edge."""
    px = img.load()
    l, t, r, b = box

    def mean(points):
        return [sum(px[x, y][i] for x, y in points) / len(points) for i in range(4)]
    left = {y: mean([(l - 1 - k, y) for k in range(depth)]) for y in range(t - 1, b + 1)}
    right = {y: mean([(r + k, y) for k in range(depth)]) for y in range(t - 1, b + 1)}
    top = {x: mean([(x, t - 1 - k) for k in range(depth)]) for x in range(l - 1, r + 1)}
    bottom = {x: mean([(x, b + k) for k in range(depth)]) for x in range(l - 1, r + 1)}
    for y in range(t, b):
        v = (y - t + 1) / (b - t + 1)
        for x in range(l, r):
            u = (x - l + 1) / (r - l + 1)
            px[x, y] = tuple(max(0, min(255, round(
                (1 - u) * left[y][i] + u * right[y][i] + (1 - v) * top[x][i] + v * bottom[x][i]
                - (1 - u) * (1 - v) * top[l - 1][i] - u * (1 - v) * top[r][i]
                - (1 - u) * v * bottom[l - 1][i] - u * v * bottom[r][i]))) for i in range(4))
    return img


def unlettered(img, path):
    """The stamp with the words and marks it bears painted over."""
    for kind, box, how in LETTERED_STAMPS.get(path, []):
        if kind == "plain":
            img.paste(img.crop(how).resize((box[2] - box[0], box[3] - box[1]), Image.NEAREST), box[:2])
        elif kind == "light":
            _unmarked(img, box, lambda c, k=how: min(c[:3]) > k[0] and max(c[:3]) - min(c[:3]) < k[1])
        elif kind == "dark":
            _unmarked(img, box, lambda c, k=how: max(c[:3]) < k)
        elif kind == "blend":
            _blended(img, box, how)
        else:
            ImageDraw.Draw(img).ellipse(box, fill=img.getpixel(how))
    return img


def ships_wheel():
    """A ship's wheel of our own, 256 x 256: a wooden rim on eight spokes
    that run on past it into turned handles, and a brass hub."""
    wood, edge, brass = (150, 92, 44, 255), (70, 40, 18, 255), (206, 166, 70, 255)

    def draw(d, s):
        c = 128 * s

        def at(r, a):
            return c + r * s * math.sin(math.radians(a)), c - r * s * math.cos(math.radians(a))
        for k in range(8):
            a = k * 45
            d.line([at(20, a), at(100, a)], fill=edge, width=14 * s)
            d.line([at(20, a), at(100, a)], fill=wood, width=10 * s)
            # the handle: a knob thickest near its end
            for r, half in ((100, 8), (110, 10), (118, 8)):
                x, y = at(r, a)
                d.ellipse((x - half * s, y - half * s, x + half * s, y + half * s), fill=wood, outline=edge,
                          width=2 * s)
        d.ellipse((c - 90 * s, c - 90 * s, c + 90 * s, c + 90 * s), outline=edge, width=20 * s)
        d.ellipse((c - 88 * s, c - 88 * s, c + 88 * s, c + 88 * s), outline=wood, width=16 * s)
        d.ellipse((c - 24 * s, c - 24 * s, c + 24 * s, c + 24 * s), fill=brass, outline=edge, width=3 * s)
        d.ellipse((c - 9 * s, c - 9 * s, c + 9 * s, c + 9 * s), fill=shade(brass[:3], 0.7), outline=edge,
                  width=2 * s)
    return smooth((256, 256), draw)


# The pictures drawn by our own code that the content places as it places
# stamps (stamp() takes their names like a stamp's path).
DRAWN_STAMPS = {
    "drawn/ships_wheel.png": ships_wheel,
}


def drawn_stamp(path):
    """A stamp as every picture of the content takes it, at its own size:
    one of DRAWN_STAMPS, or the system's stamp with its marks painted
    over."""
    if path in DRAWN_STAMPS:
        return DRAWN_STAMPS[path]()
    full = os.path.join(STAMPS, path)
    if not os.path.exists(full):
        raise SystemExit("%s is missing: install tuxpaint-stamps-default (scripts/packages.txt)" % full)
    return unlettered(Image.open(full).convert("RGBA"), path)


def write_unmarked_stamps(folder, listing):
    """Each stamp of LETTERED_STAMPS as the content takes it (drawn_stamp),
    into folder/<its path>, for the test that holds its marks painted out;
    listing names them, one a line."""
    for path in sorted(LETTERED_STAMPS):
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        save_png(drawn_stamp(path), os.path.join(folder, path))
    save_text("".join(path + "\n" for path in sorted(LETTERED_STAMPS)), listing)


def stamp(path, height, angle):
    """A stamp of the system's tuxpaint-stamps-default (or one of
    DRAWN_STAMPS) as drawn_stamp gives it, scaled to the height and turned
    by the angle (counter-clockwise), on a transparent canvas."""
    img = drawn_stamp(path)
    w = max(1, round(img.width * height / img.height))
    img = img.resize((w, height), Image.LANCZOS)
    if angle:
        img = img.rotate(angle, resample=Image.BICUBIC, expand=True)
    return img


def paste_centred(canvas, img, centre):
    x = int(centre[0] - img.width // 2)
    y = int(centre[1] - img.height // 2)
    canvas.alpha_composite(img, (max(0, x), max(0, y)),
                           (max(0, -x), max(0, -y)))


def frame_picture(size, colour, width):
    """A frame of the colour, width pixels wide, along the edge of an
    otherwise transparent picture of the size."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle((0, 0, w - 1, h - 1), outline=colour, width=width)
    return img


def colour_piece(side, colour, wrong):
    """An opaque square piece of the colour (r, g, b); the wrong one is half
    as bright, with a black bar 6 pixels high across its middle."""
    fill = tuple(v // 2 for v in colour) if wrong else colour
    img = Image.new("RGBA", (side, side), fill + (255,))
    if wrong:
        ImageDraw.Draw(img).rectangle((0, side // 2 - 3, side - 1, side // 2 + 2), fill=(0, 0, 0, 255))
    return img


def paste_stamps(canvas, stamps):
    """Pastes each stamp (path, height, angle, centre), in order, centred
    where it says; returns the canvas."""
    for path, height, angle, centre in stamps:
        paste_centred(canvas, stamp(path, height, angle), centre)
    return canvas


def stamp_picture(size, entry):
    """One stamp (path, height, angle, centre) on a transparent canvas of
    the size."""
    return paste_stamps(Image.new("RGBA", size, (0, 0, 0, 0)), [entry])


def strip_marker(size, margin, colour):
    """A strip-sorting puzzle's pick-up marker: bars of the colour in the
    clear bands (margin high) above and below a strip, nothing over the
    strip's paper."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 2, w - 1, margin - 4), fill=colour)
    d.rectangle((0, h - margin + 3, w - 1, h - 3), fill=colour)
    return img


def family_main(argv, doc, pictures, reads=()):
    """The command line of a generator module that draws a family of
    pictures by a build step of its own:

        gen_<family>.py --out GAMEDATA [--langs LANGSTAGE] [--worded FILE] [--list]

    pictures() gives (where, file name, drawing, writer) of each file the
    family writes: "loose" ones into GAMEDATA, "lang_<code>" ones (pictures
    with words of that language) into LANGSTAGE/lang_<code>, the staging
    folder of that language's pack; reads names the files of data/ it
    draws from (puzzle definitions). --worded lists the family's pictures
    with words in, each with the language packs that hold a version of it
    (and beside it their texts and boards); --list prints "where
    name" of each file, then "reads name" of each file read, and stops."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--out", help="folder of the loose pictures")
    ap.add_argument("--langs", help="folder of the language packs' pictures (one folder lang_<code> each)")
    ap.add_argument("--worded", help="file to list the pictures with words in, each with its language packs")
    ap.add_argument("--list", action="store_true", help="print what would be written and stop")
    args = ap.parse_args(argv)
    entries = pictures()
    if args.list:
        for where, name, _, _ in entries:
            print(where, name)
        for name in reads:
            print("reads", name)
        return 0
    if not args.out:
        ap.error("--out is required")
    if not args.langs and any(where != "loose" for where, _, _, _ in entries):
        ap.error("--langs is required: some pictures have words of other languages")
    os.makedirs(args.out, exist_ok=True)
    packs = {}
    for where, name, draw, write in entries:
        folder = args.out
        if where != "loose":
            folder = os.path.join(args.langs, where)
            os.makedirs(folder, exist_ok=True)
            packs.setdefault(name, []).append(where)
        gen_words.draw_and_write(name, where, draw, write, os.path.join(folder, name))
    if args.worded:
        # "name lang_de ..." for a picture drawn in every language, "name"
        # alone for one drawn with English words only.
        with open(args.worded, "w") as f:
            for name in sorted(gen_words.WORDED):
                held = packs.get(name, []) if gen_words.WORDED[name] else []
                f.write(" ".join([name] + held) + "\n")
        gen_words.write_texts(gen_words.texts_path(args.worded))
        write_boards(boards_path(args.worded))
    return 0


def end_popup(w, h, fill, edge, title, note, lang, edge_width=3, radius=10, ink=(60, 40, 20, 255)):
    """The popup a finished puzzle shows until the player's click: a box
    with its title and, below it, what the click does, centred; a text too
    wide for the box with a margin of 20 on each side takes two lines."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=fill, outline=edge, width=edge_width)
    lines = []
    for text, size, bold in ((gen_words.word(title, lang), 24, True), (gen_words.word(note, lang), 17, False)):
        face = font(size, bold)
        parts = [gen_words.drawn(text)]
        # Too wide for the box: broken at the space nearest its middle.
        if d.textlength(parts[0], font=face) > w - 40 and " " in text:
            spaces = [i for i, c in enumerate(text) if c == " "]
            cut = min(spaces, key=lambda i: abs(i - len(text) / 2))
            parts = [text[:cut], text[cut + 1:]]
        for i, part in enumerate(parts):
            # A line of the same text follows closer than the next text.
            gap = 0 if not lines else (size // 3 if i else 18)
            lines.append((part, face, gap))
    # Lines are a font's line apart: the same height whatever letters they
    # hold.
    height = sum(face.getmetrics()[0] + face.getmetrics()[1] + gap for _, face, gap in lines)
    y = (h - height) // 2
    for text, face, gap in lines:
        y += gap
        left, _, right, _ = d.textbbox((0, 0), text, font=face)
        d.text(((w - (right - left)) // 2 - left, y), text, font=face, fill=ink)
        y += face.getmetrics()[0] + face.getmetrics()[1]
    return img


# ---- Hint pictures: the hint popup's picture place beside the hint's
# words, drawn from the puzzles' own pieces with gold marks.
HINT_SIZE = (120, 150)
HINT_GOLD = (255, 210, 80, 255)


def hint_canvas():
    """A clear picture of the hint popup's picture place."""
    return Image.new("RGBA", HINT_SIZE, (0, 0, 0, 0))


def scaled(img, factor):
    """The picture scaled by the factor (at least a pixel each way), with
    smooth edges."""
    return img.resize((max(1, round(img.width * factor)), max(1, round(img.height * factor))), Image.LANCZOS)


def swap_arrows(d, top, bottom, left=20, right=100):
    """The gold arrows of a swap of two pieces side by side: an arc over
    them from the top (at y top) with its head on the right, one under them
    (down to y bottom) with its head on the left; the arcs span left to
    right."""
    d.arc((left, top, right, top + 60), 200, 340, fill=HINT_GOLD, width=4)
    d.polygon([(right - 4, top + 20), (right + 4, top + 32), (right - 12, top + 32)], fill=HINT_GOLD)
    d.arc((left, bottom - 60, right, bottom), 20, 160, fill=HINT_GOLD, width=4)
    d.polygon([(left + 4, bottom - 20), (left - 4, bottom - 32), (left + 12, bottom - 32)], fill=HINT_GOLD)


def unnoted(draw):
    """What draw() draws, with no board noted: a puzzle's board drawn into
    a hint picture is no board of the hint picture."""
    kept = dict(BOARDS)
    img = draw()
    BOARDS.clear()
    BOARDS.update(kept)
    return img
