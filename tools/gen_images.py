#!/usr/bin/python3
"""Draws the pictures of the game's sample content.

    gen_images.py --out GAMEDATA --pack STAGE --langs LANGSTAGE [--list]

Writes the loose pictures into GAMEDATA (the working folder of the game),
the pictures that belong in the sample pack "common.dat" into STAGE, the
folder that the packing tool then packs, and the pictures with words of
every language but English into LANGSTAGE/lang_<code>, the staging folder
of that language's pack. With --list it only prints the files it would
write, one a line, as "loose NAME", "pack NAME" or "lang_<code> NAME".

Everything is drawn from fixed shapes and colours (no randomness, no clock),
so two runs write the same bytes. The side files that go with the pictures
(".colorkey", ".subimage", ".spec", alias files) are written by hand and live
in data/; this script only draws. Needs Debian's python3-pil.
"""

import argparse
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

import gen_arrangement_images
import gen_common
from gen_common import (as_visible_blocks, button_caption, canvas_spec, font, frame_picture, framed_board, paste_stamps,
                        save_png, save_text, shade, smooth, stamp_picture, visible_block)
import gen_fontimage
import gen_story_images
import gen_jigsaw_images
import gen_frame_images
import gen_findswap_images
import gen_front_images
import gen_map_images
import gen_swapvariant_images
import gen_match_images
import gen_instance_frame_images
import gen_logo_images
import gen_words
from gen_words import Named, drawn, per_language, word

def star_points(cx, cy, r_out, r_in, points=5, turn=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def background():
    """800 x 600 opaque scene: sky gradient, sun, two rows of hills and a
    faint grid every 100 pixels (makes seams between texture tiles easy to
    see)."""
    w, h = 800, 600
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        t = y / (h - 1)
        row = (int(40 + 120 * t), int(70 + 110 * t), int(150 + 80 * t))
        for x in range(w):
            px[x, y] = row
    d = ImageDraw.Draw(img)
    d.ellipse((600, 60, 700, 160), fill=(255, 220, 120))
    d.polygon([(0, 420), (150, 330), (330, 400), (520, 310), (800, 410),
               (800, 600), (0, 600)], fill=(60, 120, 70))
    d.polygon([(0, 500), (220, 440), (460, 500), (660, 450), (800, 480),
               (800, 600), (0, 600)], fill=(40, 90, 50))
    for x in range(0, w, 100):
        d.line((x, 0, x, h - 1), fill=(200, 200, 200))
    for y in range(0, h, 100):
        d.line((0, y, w - 1, y), fill=(200, 200, 200))
    return img


def puzzle_table():
    """800 x 600 opaque table top for the puzzles the developers' menu
    starts from a sample definition drawn on the test picture: dark planks
    round a green baize that lies under the puzzle's play area, right of
    the left panel."""
    img = Image.new("RGB", (800, 600), (92, 60, 34))
    d = ImageDraw.Draw(img)
    for y in range(0, 600, 40):
        d.line((0, y, 799, y), fill=(74, 48, 27), width=2)
    d.rounded_rectangle((160, 24, 786, 576), 18, fill=(38, 92, 60), outline=(40, 26, 14), width=6)
    for x in range(170, 780, 24):
        d.line((x, 30, x, 570), fill=(42, 98, 65), width=1)
    return img


def star():
    """96 x 96 gold five-pointed star with soft edges on transparency."""
    def draw(d, s):
        d.polygon(star_points(48 * s, 50 * s, 46 * s, 19 * s),
                  fill=(255, 200, 40, 255), outline=(160, 100, 0, 255))
    return smooth((96, 96), draw)


def glow():
    """64 x 64 white spot whose alpha falls from 255 at the centre to 0 at
    radius 32 (for additive blending)."""
    img = Image.new("RGBA", (64, 64))
    px = img.load()
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 32.0
            a = max(0.0, 1.0 - r)
            px[x, y] = (255, 255, 255, int(round(255 * a * a)))
    return img


def spark():
    """12 x 12 white dot with a soft rim (burst and rectangle particles)."""
    def draw(d, s):
        d.ellipse((1 * s, 1 * s, 11 * s, 11 * s), fill=(255, 255, 255, 255))
    return smooth((12, 12), draw)


def spark_ramp():
    """8 x 1 colour ramp over a particle's life, white through yellow and
    orange to dark red (the palette of the sparkle)."""
    colours = [(255, 255, 255), (255, 255, 160), (255, 240, 64), (255, 200, 0),
               (255, 140, 0), (240, 80, 0), (200, 30, 0), (120, 0, 0)]
    img = Image.new("RGBA", (8, 1))
    for x, c in enumerate(colours):
        img.putpixel((x, 0), c + (255,))
    return img


def confetti():
    """4 x 2 opaque colours, one of which tints each confetti particle:
    red, green, blue, yellow over magenta, cyan, orange, white."""
    colours = [(255, 0, 0), (0, 200, 0), (0, 80, 255), (255, 230, 0),
               (230, 0, 230), (0, 220, 220), (255, 140, 0), (255, 255, 255)]
    img = Image.new("RGB", (4, 2))
    for i, c in enumerate(colours):
        img.putpixel((i % 4, i // 4), c)
    return img


def puff(n):
    """32 x 32 grey smoke puff n (1 to 4): each larger and fainter than the
    one before (the frames of smoke.anim)."""
    radius = 5 + 3 * n
    alpha = 230 - 50 * n
    def draw(d, s):
        c = 16 * s
        r = radius * s
        d.ellipse((c - r, c - r, c + r, c + r), fill=(180, 180, 180, alpha))
    return smooth((32, 32), draw)


def icon40():
    """40 x 40 round blue button with a white arrow, transparent corners."""
    def draw(d, s):
        d.ellipse((1 * s, 1 * s, 39 * s - 1, 39 * s - 1),
                  fill=(40, 90, 200, 255), outline=(240, 240, 255, 255),
                  width=2 * s)
        d.polygon([(15 * s, 11 * s), (29 * s, 20 * s), (15 * s, 29 * s)],
                  fill=(255, 255, 255, 255))
    return smooth((40, 40), draw)


def badge_tga():
    """64 x 48 RGBA picture for the TGA loader: the top half red, the bottom
    half blue, a yellow 8 x 8 square in the top-left corner (shows whether
    rows or columns came out mirrored) and a fully transparent 2-pixel
    frame."""
    img = Image.new("RGBA", (64, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((2, 2, 61, 23), fill=(255, 0, 0, 255))
    d.rectangle((2, 24, 61, 45), fill=(0, 0, 255, 255))
    d.rectangle((2, 2, 9, 9), fill=(255, 255, 0, 255))
    return img


def keyed():
    """64 x 64 RGB picture without alpha for the ".colorkey" marker: a
    magenta (255, 0, 255) ground, the colour of the bottom-left pixel, which
    becomes the transparent colour, and a green disc."""
    img = Image.new("RGB", (64, 64), (255, 0, 255))
    d = ImageDraw.Draw(img)
    d.ellipse((12, 12, 51, 51), fill=(0, 200, 0))
    d.rectangle((28, 28, 35, 35), fill=(255, 255, 255))
    return img


def masked():
    """128 x 128 opaque JPEG picture (a colour checkerboard) whose alpha
    comes from the mask masked.alpha.png."""
    img = Image.new("RGB", (128, 128))
    d = ImageDraw.Draw(img)
    for j in range(8):
        for i in range(8):
            c = (200, 60, 60) if (i + j) % 2 == 0 else (240, 230, 200)
            d.rectangle((i * 16, j * 16, i * 16 + 15, j * 16 + 15), fill=c)
    return img


def masked_alpha():
    """128 x 128 grey RGB mask without an alpha channel: white (opaque) in
    a disc of radius 48, falling to black (transparent) at radius 60; the
    corners are black."""
    img = Image.new("RGB", (128, 128))
    px = img.load()
    for y in range(128):
        for x in range(128):
            r = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
            v = 255 if r <= 48 else max(0, int(round(255 * (60 - r) / 12.0)))
            px[x, y] = (v, v, v)
    return img


FRAME_COLOURS = [(220, 50, 50, 255), (50, 180, 60, 255),
                 (60, 90, 230, 255), (230, 200, 40, 255)]


def frames():
    """128 x 32 sheet of four 32 x 32 cells: cell i holds a disc of colour
    FRAME_COLOURS[i] with i + 1 white dots; the rest is transparent.
    frame2.subimage cuts cell 2 (the blue one) out of it."""
    def draw(d, s):
        for i, c in enumerate(FRAME_COLOURS):
            x0 = i * 32
            d.ellipse(((x0 + 2) * s, 2 * s, (x0 + 30) * s - 1, 30 * s - 1),
                      fill=c)
            for k in range(i + 1):
                cx = x0 + 8 + k * 5
                d.ellipse(((cx - 2) * s, 14 * s, (cx + 2) * s - 1,
                           18 * s - 1), fill=(255, 255, 255, 255))
    return smooth((128, 32), draw)


def trimmed():
    """40 x 30 opaque orange block with a dark frame; trimmed.spec places it
    at (12, 9) inside a 64 x 48 canvas, as a picture trimmed of its
    transparent border would be."""
    img = Image.new("RGBA", (40, 30), (240, 140, 30, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 39, 29), outline=(90, 40, 0, 255))
    return img


WALK_BODY = (70, 110, 190, 255)
WALK_SKIN = (240, 200, 160, 255)


def walk():
    """192 x 48 sheet of four 48 x 48 cells: a stick figure walking to the
    right, one pose a cell (legs apart, passing, apart the other way,
    passing), on transparency. walk1.subimage to walk4.subimage cut the
    cells; the figure stands on row 44 and faces right (its nose points to
    larger x), so a horizontal flip makes it face left."""
    poses = [(-9, 9, 6, -6), (-2, 2, 1, -1), (9, -9, -6, 6), (2, -2, -1, 1)]

    def draw(d, s):
        for i, (leg_a, leg_b, arm_a, arm_b) in enumerate(poses):
            x0 = i * 48 + 24
            lift = 1 if i % 2 else 0
            hip = (x0 * s, (30 - lift) * s)
            neck = (x0 * s, (16 - lift) * s)
            w = 3 * s
            for dx in (leg_a, leg_b):
                d.line((hip, ((x0 + dx) * s, 44 * s)), fill=WALK_BODY, width=w)
            for dx in (arm_a, arm_b):
                d.line((neck, ((x0 + dx) * s, (26 - lift) * s)), fill=WALK_BODY, width=w)
            d.line((hip, neck), fill=WALK_BODY, width=w)
            d.ellipse(((x0 - 5) * s, (5 - lift) * s, (x0 + 5) * s, (15 - lift) * s), fill=WALK_SKIN)
            # The nose shows which way the figure faces.
            d.polygon([((x0 + 4) * s, (9 - lift) * s), ((x0 + 8) * s, (11 - lift) * s),
                       ((x0 + 4) * s, (12 - lift) * s)], fill=WALK_SKIN)
    return smooth((192, 48), draw)


def shadow():
    """36 x 6 soft dark ellipse (alpha up to 128); shadow.spec places it at
    (6, 41) in a 48 x 48 canvas, under the feet of a walk cell, as a picture
    trimmed of its transparent border would be."""
    def draw(d, s):
        d.ellipse((0, 0, 36 * s - 1, 6 * s - 1), fill=(0, 0, 0, 128))
    return smooth((36, 6), draw)


def labelled(colour, mark):
    """32 x 32 opaque square of one colour with a white mark drawn from
    straight lines: "F" (folder), "P" (pack)."""
    img = Image.new("RGBA", (32, 32), colour)
    d = ImageDraw.Draw(img)
    w = (255, 255, 255, 255)
    d.line((10, 6, 10, 25), fill=w, width=3)
    d.line((10, 7, 22, 7), fill=w, width=3)
    if mark == "F":
        d.line((10, 15, 19, 15), fill=w, width=3)
    else:
        d.line((10, 16, 22, 16), fill=w, width=3)
        d.line((21, 7, 21, 16), fill=w, width=3)
    return img


def button_face(fill, edge):
    """96 x 32 rounded button face of one state, soft edged."""
    def draw(d, s):
        d.rounded_rectangle((1 * s, 1 * s, 95 * s - 1, 31 * s - 1), radius=8 * s,
                            fill=fill, outline=edge, width=2 * s)
    return smooth((96, 32), draw)


def frame_piece(w, h, part):
    """One piece of the sample frame styles: a dark wood edge with a light
    inner line; the side pieces ("hside", "vside") add a brass stud in
    their middle, the corners a brass dot; the back is plain."""
    img = Image.new("RGBA", (w, h), (96, 62, 30, 255))
    d = ImageDraw.Draw(img)
    light = (190, 150, 90, 255)
    if part in ("h", "hside"):
        d.line((0, h - 3, w - 1, h - 3), fill=light)
        if part == "hside":
            d.rectangle((w // 2 - 2, 3, w // 2 + 1, 6), fill=(220, 180, 60, 255))
    elif part in ("v", "vside"):
        d.line((w - 3, 0, w - 3, h - 1), fill=light)
        if part == "vside":
            d.rectangle((3, h // 2 - 2, 6, h // 2 + 1), fill=(220, 180, 60, 255))
    elif part == "corner":
        d.ellipse((3, 3, w - 4, h - 4), fill=(220, 180, 60, 255))
    else:
        img = Image.new("RGBA", (w, h), (236, 226, 200, 235))
    return img


def arrow_cursor():
    """24 x 24 arrow pointer with its tip at (1, 1)."""
    def draw(d, s):
        d.polygon([(1 * s, 1 * s), (1 * s, 19 * s), (6 * s, 14 * s), (10 * s, 22 * s),
                   (13 * s, 21 * s), (9 * s, 13 * s), (16 * s, 13 * s)],
                  fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    return smooth((24, 24), draw)


def bar(w, h, colour):
    """A w x h rounded bar (slider track, separator)."""
    def draw(d, s):
        d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=min(w, h) * s // 2, fill=colour)
    return smooth((w, h), draw)


def disc(size, fill, dot):
    """A size x size ring, with a dot in it when dot is set (radio button)."""
    def draw(d, s):
        d.ellipse((1 * s, 1 * s, (size - 1) * s, (size - 1) * s), fill=fill, outline=(60, 40, 20, 255),
                  width=2 * s)
        if dot:
            m = size * s // 3
            d.ellipse((m, m, size * s - m, size * s - m), fill=(60, 40, 20, 255))
    return smooth((size, size), draw)


def play_button(fill, edge, ring):
    """48 x 48 round play button of one state: a disc of the state's colour
    with a white triangle; the pointer-over state adds a light ring."""
    def draw(d, s):
        d.ellipse((2 * s, 2 * s, 46 * s - 1, 46 * s - 1), fill=fill, outline=edge, width=3 * s)
        if ring:
            d.ellipse((6 * s, 6 * s, 42 * s - 1, 42 * s - 1), outline=(255, 240, 180, 255), width=2 * s)
        d.polygon([(19 * s, 14 * s), (19 * s, 34 * s), (35 * s, 24 * s)], fill=(255, 255, 255, 255))
    return smooth((48, 48), draw)


def big_icon():
    """The 64 x 64 window icon: a gold disc with a dark magnifier ring."""
    def draw(d, s):
        d.ellipse((2 * s, 2 * s, 62 * s, 62 * s), fill=(220, 170, 60, 255))
        d.ellipse((16 * s, 14 * s, 44 * s, 42 * s), outline=(60, 40, 20, 255), width=4 * s)
        d.line((40 * s, 38 * s, 52 * s, 52 * s), fill=(60, 40, 20, 255), width=5 * s)
    return smooth((64, 64), draw)


def simple_font():
    """The sample SimpleFont picture: DejaVu Sans Bold at 16 pixels."""
    return gen_fontimage.font_image(gen_fontimage.face_path("DejaVuSans-Bold.ttf"), 16)


def gold_font():
    """The sample BitmapFont picture: DejaVu Serif Bold at 20 pixels in gold."""
    return gen_fontimage.font_image(gen_fontimage.face_path("DejaVuSerif-Bold.ttf"), 20, gen_fontimage.gold)


# The sample scene "c01_s01.hos": a study. The background is 800 x 600 and
# every item picture of the scene is drawn on a transparent canvas of the
# same size with the object at its place, so that the scene engine, which
# centres each item's canvas on the background's, shows it there. The
# objects are flat shapes of one colour each (no soft edges), so that the
# window tests can read their colours back exactly.
SCENE_SIZE = (800, 600)
STUDY_WALL = (150, 120, 90)
STUDY_FLOOR = (90, 60, 40)
STUDY_DESK = (120, 80, 50)
STUDY_WINDOW = (170, 200, 230)

# name: (shape, box, colour)
STUDY_OBJECTS = {
    "hammer_f": ("rect", (100, 450, 170, 470), (200, 40, 40)),
    "wrench_f": ("rect", (200, 480, 270, 500), (40, 180, 60)),
    "apple_f": ("ellipse", (300, 290, 340, 330), (230, 200, 20)),
    "pear_f": ("ellipse", (420, 290, 450, 330), (150, 210, 60)),
    "coin_f": ("ellipse", (560, 305, 590, 325), (240, 180, 40)),
    "clock_f": ("ellipse", (620, 80, 700, 160), (40, 60, 200)),
    "lamp": ("rect", (500, 180, 540, 330), (250, 250, 200)),
}


def study_background():
    """800 x 600 opaque study: a wall with a window, a floor and a desk."""
    img = Image.new("RGB", SCENE_SIZE, STUDY_WALL)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 400, 799, 599), fill=STUDY_FLOOR)
    d.rectangle((80, 60, 259, 219), fill=STUDY_WINDOW)
    d.rectangle((250, 330, 649, 419), fill=STUDY_DESK)
    return img


def flat_object(shape, box, colour, size):
    """An opaque rectangle or ellipse ("rect" or any other shape) filling
    the box (right and bottom excluded) on a transparent canvas of the
    size."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # PIL boxes include their last row and column.
    x0, y0, x1, y1 = box
    if shape == "rect":
        d.rectangle((x0, y0, x1 - 1, y1 - 1), fill=colour + (255,))
    else:
        d.ellipse((x0, y0, x1 - 1, y1 - 1), fill=colour + (255,))
    return img


def study_object(name):
    """One object of the study on a transparent canvas of the scene's size."""
    shape, box, colour = STUDY_OBJECTS[name]
    return flat_object(shape, box, colour, SCENE_SIZE)


# The magnifying-glass scene "c01_s03.hos": a desk top seen from above. A
# magnifying-glass scene shows every sprite at half size (and the lens at
# full size), so its pictures are drawn at twice the screen size: the
# background and every item canvas are 1600 x 1200.
GLASS_SCENE_SIZE = (1600, 1200)
DESK_TOP = (110, 70, 40)
DESK_BLOTTER = (40, 90, 60)

# name: (shape, box, colour), in the 1600 x 1200 canvas
DESK_OBJECTS = {
    "quill_f": ("rect", (300, 500, 340, 760), (235, 235, 225)),
    "inkpot_f": ("ellipse", (700, 600, 800, 700), (20, 20, 70)),
    "stamp_f": ("rect", (1100, 300, 1180, 380), (200, 30, 60)),
}


def desk_background():
    """1600 x 1200 opaque desk top with a green blotter."""
    img = Image.new("RGB", GLASS_SCENE_SIZE, DESK_TOP)
    d = ImageDraw.Draw(img)
    d.rectangle((200, 200, 1399, 999), fill=DESK_BLOTTER)
    return img


def desk_object(name):
    """One object of the desk on a transparent canvas of the desk's size."""
    shape, box, colour = DESK_OBJECTS[name]
    return flat_object(shape, box, colour, GLASS_SCENE_SIZE)


def lens_frame():
    """140 x 140 brass ring of the magnifying glass (radii 60 to 70),
    transparent inside and outside."""
    def draw(d, s):
        d.ellipse((0, 0, 140 * s - 1, 140 * s - 1), fill=(190, 150, 60, 255))
        d.ellipse((10 * s, 10 * s, 130 * s - 1, 130 * s - 1), fill=(0, 0, 0, 0))
    return smooth((140, 140), draw)


def oilcan():
    """48 x 48 inventory picture: a grey can with a spout, transparent
    around it."""
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((8, 16, 35, 47), fill=(120, 120, 130, 255))
    d.polygon([(30, 18), (46, 2), (47, 6), (34, 22)], fill=(120, 120, 130, 255))
    return img


# Blue: the copy of shadowed.png in the folder, which wins over the red copy
# in the pack because the folder is asked first.
FOLDER_BLUE = (40, 60, 220, 255)
PACK_RED = (220, 40, 40, 255)
FOLDER_GREEN = (40, 170, 60, 255)
PACK_ORANGE = (230, 130, 20, 255)


# The case clock: its face, hands turning about their insertion points,
# seven-segment digits with a squashed flipping picture each, the frames of
# the digits and the covers of the relaxed mode, one colour per case.
# The clock brings its own face (in the first digit frame's picture, under
# the hands and digits), so every screen that shows the clock shows it
# whole: the dial about the hands' pivot (69, 49) ends above the housing of
# the four digits (42, 76) to (98, 92); the hands stay inside the dial.
SEGMENTS = {0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg", 5: "acdfg",
            6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg"}
CLOCK_PIVOT = (69, 49)
CLOCK_RADIUS = 22
DIGIT_XS = (42, 55, 73, 86)
DIGIT_HOUSING = (36, 74, 103, 95)
CLOCK_RIM = (150, 120, 70, 255)


def clock_hand(w, h, length, colour):
    """A hand of a w x h picture pointing up from (w / 2, h - 5)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = w // 2, h - 5
    d.line((cx, cy, cx, cy - length), fill=colour, width=3)
    d.ellipse((cx - 3, cy - 3, cx + 3, cy + 3), fill=colour)
    return img


def clock_digit(n, flipping):
    """A 12 x 16 digit; the flipping picture is squashed to half height."""
    img = Image.new("RGBA", (12, 16), (20, 20, 20, 255))
    d = ImageDraw.Draw(img)
    top, bottom = (4, 12) if flipping else (1, 14)
    mid = (top + bottom) // 2
    lines = {"a": (2, top, 9, top), "b": (9, top, 9, mid), "c": (9, mid, 9, bottom),
             "d": (2, bottom, 9, bottom), "e": (2, mid, 2, bottom), "f": (2, top, 2, mid),
             "g": (2, mid, 9, mid)}
    for seg in SEGMENTS[n]:
        d.line(lines[seg], fill=(250, 230, 160, 255), width=1)
    return img


def digit_frame(i):
    """The frame of digit i on a 120 x 100 canvas placed at (0, 0); the
    first one also holds the clock's face and the digits' housing with all
    four frames (the frames share one z order, so none may hide another)."""
    img = Image.new("RGBA", (120, 100), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if i == 0:
        cx, cy = CLOCK_PIVOT
        r = CLOCK_RADIUS
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(60, 45, 35, 255), outline=CLOCK_RIM, width=3)
        for n in range(12):
            a = math.radians(n * 30)
            d.line((cx + (r - 7) * math.sin(a), cy - (r - 7) * math.cos(a), cx + (r - 4) * math.sin(a),
                    cy - (r - 4) * math.cos(a)), fill=(220, 200, 150, 255), width=2)
        d.rounded_rectangle(DIGIT_HOUSING, 4, fill=(40, 30, 25, 255), outline=CLOCK_RIM, width=2)
    for n, x in enumerate(DIGIT_XS):
        if i == 0 or n == i:
            d.rectangle((x - 1, 75, x + 12, 92), outline=(120, 90, 40, 255), width=1)
    return img


def relaxed_cover(case):
    """The cover over the clock of a case played relaxed."""
    colours = [(60, 110, 60), (60, 80, 130), (130, 70, 60), (110, 60, 120), (120, 110, 50)]
    img = Image.new("RGBA", (120, 100), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # A lid over the clock's face and digits (the notes button's picture
    # keeps them from (36, 16) to (104, 97)), clear of the notebook below.
    d.rounded_rectangle((34, 16, 104, 97), radius=14, fill=colours[case - 1] + (255,), outline=(30, 25, 20, 255),
                        width=2)
    d.ellipse((53, 40, 85, 72), outline=(235, 225, 195, 255), width=3)
    d.line((69, 46, 69, 56, 77, 62), fill=(235, 225, 195, 255), width=3)
    return img


# The case scene "c01_s01.hos" of the play mode: a cluttered workshop
# kitchen made of the pictures of Debian's tuxpaint-stamps-default (read from
# the system, never kept in the tree), right of the 140-pixel left panel.
# Every object to find is a stamp scaled, turned and placed among clutter of
# other stamps on patterned surfaces; its picture is a transparent canvas of
# the background's size with the object at its place.
ROOM_SIZE = (660, 600)

# id: (stamp, height in pixels, angle in degrees, centre)
ROOM_OBJECTS = {
    "r_hammer": ("household/tools/hammer.png", 58, 35, (92, 498)),
    "r_key": ("household/key.png", 30, -60, (402, 352)),
    "r_teapot": ("household/dishes/teapot.png", 54, 0, (530, 150)),
    "r_banana": ("food/fruit/banana.png", 40, 20, (238, 318)),
    "r_scissors": ("household/arttools/scissors_small_open.png", 44, 100, (560, 470)),
    "r_duck": ("household/rubberduck.png", 34, -15, (132, 160)),
    "r_wrench": ("household/tools/wrench.png", 60, -30, (318, 540)),
    "r_mug": ("household/dishes/mug.png", 34, 10, (452, 252)),
    "r_apple1": ("food/fruit/apple_red.png", 26, 0, (60, 300)),
    "r_apple2": ("food/fruit/apple_green.png", 24, 30, (610, 330)),
    "r_apple3": ("food/fruit/apple_fuji.png", 22, -20, (300, 150)),
    "r_owl": ("animals/birds/owl.png", 48, 5, (380, 68)),
    "r_camera": ("hobbies/camera_35mm.png", 34, -12, (196, 420)),
    "r_binoculars": ("hobbies/binoculars.png", 34, 70, (470, 560)),
}

# Clutter drawn into the background: (stamp, height, angle, centre).
ROOM_CLUTTER = [
    ("food/vegetables/pumpkin_small.png", 70, 0, (70, 420)),
    ("food/vegetables/carrot.png", 50, 60, (250, 300)),
    ("food/vegetables/lettuce.png", 56, 0, (180, 300)),
    ("household/tools/toolbox.png", 80, 0, (120, 530)),
    ("household/kettle.png", 60, 0, (600, 140)),
    ("household/dishes/pitcher_small.png", 50, 0, (470, 140)),
    ("household/dishes/glass.png", 40, 0, (420, 150)),
    ("household/tools/saw.png", 60, -20, (410, 500)),
    ("household/tools/spade.png", 110, 80, (260, 470)),
    ("household/tools/plyers.png", 46, 45, (600, 540)),
    ("food/fruit/lemon.png", 30, 0, (320, 320)),
    ("food/fruit/grapes.png", 46, 0, (90, 300)),
    ("food/fruit/cartoon/cherries.png", 34, 0, (640, 300)),
    ("food/vegetables/onion.png", 34, 0, (380, 320)),
    ("food/vegetables/broccoli.png", 44, 0, (520, 310)),
    ("food/vegetables/tomato.png", 30, 0, (440, 330)),
    ("hobbies/music/string/violin.png", 80, -35, (40, 150)),
    ("household/Lightbulb.png", 40, 0, (250, 150)),
    ("food/pizza.png", 60, 0, (560, 250)),
    ("household/dishes/utensils/pepper_grinder.png", 50, 0, (200, 150)),
    ("food/nuts/walnut.png", 22, 0, (350, 255)),
    ("food/vegetables/garlic.png", 26, 0, (280, 255)),
    ("household/garbagecan.png", 90, 0, (630, 470)),
    ("animals/birds/crow.png", 44, 0, (470, 70)),
]


def room_background():
    """660 x 600 opaque workshop kitchen: striped wallpaper with dots, two
    shelves, a table, a planked floor, and the clutter."""
    w, h = ROOM_SIZE
    img = Image.new("RGBA", ROOM_SIZE, (196, 176, 140, 255))
    d = ImageDraw.Draw(img)
    for x in range(0, w, 24):
        d.rectangle((x, 0, x + 11, 379), fill=(186, 160, 124, 255))
    for y in range(12, 380, 36):
        for x in range(6 + (y // 36) % 2 * 12, w, 24):
            d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(150, 110, 90, 255))
    # the floor
    d.rectangle((0, 380, w - 1, h - 1), fill=(122, 84, 52, 255))
    for y in range(380, h, 22):
        d.line((0, y, w - 1, y), fill=(96, 64, 38, 255), width=2)
        for x in range((y // 22) % 3 * 40, w, 120):
            d.line((x, y, x, y + 21), fill=(96, 64, 38, 255), width=2)
    # shelves and the table
    for y in (180, 100):
        d.rectangle((0, y, w - 1, y + 9), fill=(110, 70, 40, 255))
    d.rectangle((20, 340, 640, 356), fill=(140, 96, 58, 255))
    for x in (40, 610):
        d.rectangle((x, 356, x + 14, 470), fill=(120, 80, 48, 255))
    # a checked cloth on the table
    for x in range(160, 520, 20):
        for y in range(340, 357, 8):
            if (x // 20 + y // 8) % 2:
                d.rectangle((x, y, x + 19, y + 7), fill=(170, 50, 50, 255))
    return paste_stamps(img, ROOM_CLUTTER).convert("RGB")


def room_object(name):
    return stamp_picture(ROOM_SIZE, ROOM_OBJECTS[name])


# The left panel of the play mode (0 to 139 wide): its background, menu
# button, typewriter, papers, hint button, vowel marks and task-line pieces.
PANEL_WOOD = (92, 60, 34, 255)


def panel_background():
    img = Image.new("RGBA", (140, 600), PANEL_WOOD)
    d = ImageDraw.Draw(img)
    for y in range(0, 600, 9):
        d.line((0, y, 139, y + 3), fill=(80, 52, 28, 255))
    # the task-line paper
    d.rectangle((6, 130, 133, 462), fill=(236, 226, 196, 255), outline=(120, 90, 50, 255))
    d.line((139, 0, 139, 599), fill=(40, 24, 10, 255), width=2)
    return img


def panel_menu_button(fill):
    img = Image.new("RGBA", (96, 30), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 95, 29), 8, fill=fill, outline=(40, 24, 10, 255), width=2)
    d.rectangle((30, 10, 65, 12), fill=(250, 240, 210, 255))
    d.rectangle((30, 17, 65, 19), fill=(250, 240, 210, 255))
    return img


# The typewriter's row of keys on the panel, below the case clock (which
# ends at y 97, its relaxed cover included) and above the task list's paper
# (from y 130): seven places of KEY_SIZE pixels, one key for each vowel in
# the order of VOWELS and the ribbon's spool at the end of the row. A found
# vowel's mark is its key lit with its letter, the ribbon's mark the spool
# wound with the ribbon; each mark covers its place whole, and every frame
# of the typewriter draws its keys inside their places (a key struck sinks
# inside its own), so a mark sits on its key in every frame.
VOWELS = "aeiouy"
KEY_SIZE = 17
KEY_LEFT = 3
KEY_PITCH = 19
KEY_TOP = 105
TYPEWRITER_PLATE = (1, 99, 136, 128)
KEY_EDGE = (30, 26, 22, 255)
KEY_LIT = (250, 230, 150, 255)
KEY_LETTER = (50, 30, 10, 255)


def key_place(index):
    """The box of place index (0 to 5 the vowels, 6 the ribbon) of the row,
    both ends included."""
    left = KEY_LEFT + index * KEY_PITCH
    return (left, KEY_TOP, left + KEY_SIZE - 1, KEY_TOP + KEY_SIZE - 1)


def typewriter(frame):
    """The typewriter's keys on a 140 x 130 canvas placed at (0, 0): frame 0
    at rest, frame 1 with every other vowel key struck (sunk inside its
    place)."""
    img = Image.new("RGBA", (140, 130), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(TYPEWRITER_PLATE, 8, fill=(40, 40, 44, 255))
    for i in range(len(VOWELS)):
        l, t, r, b = key_place(i)
        if frame and i % 2:
            d.rounded_rectangle((l, t, r, b), 4, fill=(24, 24, 26, 255))
            d.rounded_rectangle((l + 2, t + 3, r - 2, b - 1), 3, fill=(170, 170, 160, 255), outline=KEY_EDGE)
        else:
            d.rounded_rectangle((l, t, r, b), 4, fill=(220, 220, 210, 255), outline=KEY_EDGE)
    spool(d, key_place(len(VOWELS)), None)
    return img


def spool(d, box, ribbon):
    """The ribbon's spool in the box: bare, or wound with the ribbon's
    colour."""
    l, t, r, b = box
    d.ellipse(box, fill=ribbon or (90, 90, 96, 255), outline=KEY_EDGE)
    cx, cy = (l + r) // 2, (t + b) // 2
    d.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=(200, 200, 200, 255), outline=KEY_EDGE)


def panel_piece(w, h, fill):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle((0, 0, w - 1, h - 1), fill=fill)
    return img


def hint_frame(n, count):
    """The hint button at 0 to 100 per cent of its recharge."""
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((20, 20, 100, 100), fill=(60, 50, 30, 255))
    end = -90 + 360 * n / (count - 1)
    if n:
        d.pieslice((24, 24, 96, 96), -90, end, fill=(250, 210, 80, 255))
    d.ellipse((44, 44, 76, 76), fill=(250, 240, 210, 255) if n == count - 1 else (120, 100, 60, 255))
    return img


def vowel_mark(letter):
    """The mark of a found vowel on a 140 x 600 canvas placed at (0, 0): its
    key of the typewriter, lit, with the letter in capitals."""
    img = Image.new("RGBA", (140, 600), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    l, t, r, b = key_place(VOWELS.index(letter))
    d.rounded_rectangle((l, t, r, b), 4, fill=KEY_LIT, outline=KEY_EDGE)
    text = drawn(Named(letter.upper()))
    f = font(12, bold=True)
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    d.text(((l + r + 1 - (right - left)) // 2 - left, (t + b + 1 - (bottom - top)) // 2 - top), text, font=f,
           fill=KEY_LETTER)
    return img


def ribbon_mark():
    """The mark of the found ribbon on a 140 x 600 canvas placed at (0, 0):
    the typewriter's spool at the end of the row, wound with a red ribbon."""
    img = Image.new("RGBA", (140, 600), (0, 0, 0, 0))
    spool(ImageDraw.Draw(img), key_place(len(VOWELS)), (200, 40, 50, 255))
    return img


def bullet():
    img = Image.new("RGBA", (8, 8), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((0, 0, 7, 7), fill=(60, 40, 20, 255))
    return img


HINT_FRAMES = 11
BRUSH_FRAMES = 6


def brush_frame(n, count):
    """The hint's brush stroke, painted from left to right over the item."""
    img = Image.new("RGBA", (140, 70), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    right = 14 + int(112 * (n + 1) / count)
    d.rounded_rectangle((10, 22, right, 48), radius=12, fill=(255, 220, 60, 170))
    return img


# The words of the scene-complete popup, per language pack.
COMPLETE_WORDS = {
    "en": ("Scene complete!", "Every object is found."),
    "de": ("Szene geschafft!", "Alle Dinge sind gefunden."),
}


def complete_popup(lang):
    """The scene-complete popup: a framed card with a green disc and its
    tick over the words of the language; the play mode puts its OK button
    over the card's lower part (from 160 down)."""
    img = Image.new("RGBA", (360, 220), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 359, 219), radius=18, fill=(60, 40, 20, 255))
    d.rounded_rectangle((10, 10, 349, 209), radius=12, fill=(250, 240, 210, 255))
    d.ellipse((155, 20, 205, 70), fill=(90, 160, 60, 255))
    d.line((167, 46, 177, 57, 194, 34), fill=(250, 240, 210, 255), width=6, joint="curve")
    title, line = COMPLETE_WORDS[lang]
    for text, face, top in ((title, font(26, bold=True), 78), (line, font(17), 118)):
        box = d.textbbox((0, 0), text, font=face)
        d.text(((360 - (box[2] - box[0])) // 2 - box[0], top), text, font=face, fill=(60, 40, 20, 255))
    return img


POPUP_SIZE = (420, 260)
# A popup button: its sign in the left part, its word right of it.
POPUP_BUTTON = (114, 44)
POPUP_SIGN_X, POPUP_WORD_LEFT = 26, 39
# Face colours of the popup buttons: normal, pressed, highlight.
POPUP_FACES = {
    "yes": ((50, 110, 45, 255), (35, 80, 30, 255), (70, 135, 60, 255)),
    "no": ((160, 50, 40, 255), (115, 35, 25, 255), (185, 70, 55, 255)),
    "cancel": ((105, 96, 88, 255), (80, 72, 65, 255), (125, 115, 105, 255)),
    "ok": ((50, 100, 170, 255), (35, 70, 125, 255), (65, 115, 185, 255)),
}


def general_popup():
    """The parchment of the game's questions and messages: a light sheet
    with a dark wooden edge, soft corners."""
    return general_popup_sized(POPUP_SIZE)


POPUP_WORDS = {"yes": "Yes", "no": "No", "cancel": "Back", "ok": "OK"}


def popup_button(kind, state, lang):
    """A popup button: a rounded face of its kind's colour with a white
    sign (yes and ok a tick, no a cross, cancel an arrow back) and its
    word beside the sign."""
    fill = POPUP_FACES[kind][state]
    w, h = POPUP_BUTTON

    def draw(d, s):
        d.rounded_rectangle((1 * s, 1 * s, (w - 1) * s - 1, (h - 1) * s - 1),
                            radius=10 * s, fill=fill, outline=(40, 25, 10, 255), width=2 * s)
        white = (255, 255, 255, 255)
        cx, cy = POPUP_SIGN_X, h // 2
        button_caption(d, (POPUP_WORD_LEFT * s, 0, w * s, h * s), word(POPUP_WORDS[kind], lang), 15, white, s)
        if kind in ("yes", "ok"):
            d.line(((cx - 12) * s, cy * s, (cx - 3) * s, (cy + 9) * s, (cx + 13) * s, (cy - 9) * s),
                   fill=white, width=4 * s, joint="curve")
        elif kind == "no":
            d.line(((cx - 10) * s, (cy - 10) * s, (cx + 10) * s, (cy + 10) * s), fill=white, width=4 * s)
            d.line(((cx - 10) * s, (cy + 10) * s, (cx + 10) * s, (cy - 10) * s), fill=white, width=4 * s)
        else:
            d.line(((cx - 12) * s, cy * s, (cx + 12) * s, cy * s), fill=white, width=4 * s)
            d.polygon(((cx - 16) * s, cy * s, (cx - 6) * s, (cy - 9) * s, (cx - 6) * s, (cy + 9) * s), fill=white)
    return smooth(POPUP_BUTTON, draw)


MENU_BUTTON = (240, 40)
# Caption and face colours (normal, pressed, highlight, grey) of the
# in-game menu's buttons.
MENU_BUTTONS = {
    "continue": "Continue",
    "options": "Options",
    "save_and_exit": "Save and exit",
}
MENU_FACES = ((120, 80, 40, 255), (90, 60, 30, 255), (140, 95, 45, 255), (130, 130, 130, 255))


def caption(d, box, text, size, fill, scale=1, outline=None):
    """The text centred in the box, DejaVu Sans Bold; with an outline
    colour, each letter edged in it (4 pixels), so that it reads over any
    ground."""
    text = drawn(text)
    font = ImageFont.truetype(gen_fontimage.face_path("DejaVuSans-Bold.ttf"), size * scale)
    edge = 4 * scale if outline else 0
    left, top, right, bottom = d.textbbox((0, 0), text, font=font, stroke_width=edge)
    x = (box[0] + box[2] - (right - left)) // 2 - left
    y = (box[1] + box[3] - (bottom - top)) // 2 - top
    d.text((x, y), text, font=font, fill=fill, stroke_width=edge, stroke_fill=outline)


def menu_button(name, state, lang):
    """A button of the in-game menu: a wooden face with its caption."""
    fill = MENU_FACES[state]
    w, h = MENU_BUTTON

    def draw(d, s):
        d.rounded_rectangle((1 * s, 1 * s, (w - 1) * s - 1, (h - 1) * s - 1), radius=10 * s,
                            fill=fill, outline=(50, 30, 15, 255), width=2 * s)
        button_caption(d, (0, 0, w * s, h * s), word(MENU_BUTTONS[name], lang), 16, (250, 240, 210, 255), s)
    return smooth(MENU_BUTTON, draw)


def titled_panel(size, title, lines, lang):
    """A parchment panel with a title at the top and lines of text below
    it: the in-game menu ("Paused") and the quit question."""
    img = general_popup_sized(size)
    d = ImageDraw.Draw(img)
    w, h = size
    caption(d, (0, 14, w, 54), word(title, lang), 22, (96, 62, 30, 255))
    for i, line in enumerate(lines):
        caption(d, (0, 60 + 26 * i, w, 86 + 26 * i), word(line, lang), 16, (60, 40, 20, 255))
    return img


def general_popup_sized(size):
    w, h = size

    def draw(d, s):
        d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=18 * s,
                            fill=(96, 62, 30, 255))
        d.rounded_rectangle((8 * s, 8 * s, (w - 8) * s - 1, (h - 8) * s - 1),
                            radius=12 * s, fill=(236, 222, 190, 255),
                            outline=(190, 150, 90, 255), width=2 * s)
    return smooth(size, draw)


# The main menu: a harbour town under an evening sky. Every picture but the
# bonus button is drawn at full screen size; the buttons' pictures put each
# button in its place with transparent surroundings.
MM_BUTTONS = [  # name, caption, box
    ("play", "Play", (560, 200, 760, 250)),
    ("options", "Options", (560, 262, 760, 312)),
    ("credits", "Credits", (560, 324, 760, 374)),
    ("quit", "Quit", (560, 386, 760, 436)),
    ("changeplayer", "Change player", (30, 536, 220, 576)),
]
MM_BIRD_FRAMES = 16


def mm_background():
    """The sky fading from dusk blue (40, 60, 90 at the top) to orange over
    a dark sea."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    for y in range(420):
        t = y / 419.0
        d.line((0, y, 799, y), fill=(int(40 + 200 * t), int(60 + 90 * t), int(90 - 10 * t), 255))
    for y in range(420, 600):
        t = (y - 420) / 179.0
        d.line((0, y, 799, y), fill=(int(30 - 20 * t), int(50 - 30 * t), int(90 - 40 * t), 255))
    d.ellipse((340, 360, 460, 480), fill=(255, 210, 120, 255))
    return img


MM_CLOUD_SLOTS = 3


def mm_clouds(layer):
    """One cloud layer on a transparent screen-wide canvas: soft white
    ellipses, lower and smaller for the farther layers. The menu slides two
    copies side by side, so each cloud lies whole in its own third of the
    canvas, clear of every edge: no cloud is cut off where the copies meet."""
    def draw(d, s):
        alpha = (200, 170, 140)[layer - 1]
        top = (40, 100, 160)[layer - 1]
        w = 110 + 25 * (4 - layer)
        slot = SCENE_SIZE[0] // MM_CLOUD_SLOTS
        span = 1.225 * w  # from the left puff's left edge to the right one's right edge
        for i in range(MM_CLOUD_SLOTS):
            room = slot - 8 - span
            x = i * slot + 4 + 0.3 * w + room * (((layer * 37 + i * 17) % 10) / 10.0)
            y = top + (i * 29 + layer * 13) % 50
            for dx, dy, r in ((0, 10, 0.6), (w * 0.3, 0, 0.8), (w * 0.6, 8, 0.65)):
                rx = w * r / 2
                d.ellipse(((x + dx - rx) * s, (y + dy - rx * 0.45) * s, (x + dx + rx) * s, (y + dy + rx * 0.45) * s),
                          fill=(255, 250, 245, alpha))
    return smooth(SCENE_SIZE, draw)


# The main menu's name plate: the greeting (a label 300 wide at (270, 510))
# and the player's name below it (at (270, 536)) stand in its middle.
NAME_PLATE = (235, 494, 605, 580)


def mm_overlay(lang):
    """The foreground: the town's roofs and the lighthouse against the sky,
    and the name plate at the bottom left."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    dark = (25, 20, 30, 255)
    d.polygon([(0, 600), (0, 440), (60, 440), (90, 410), (120, 440), (200, 440), (200, 400), (250, 400),
               (250, 440), (330, 440), (360, 420), (400, 440), (800, 440), (800, 600)], fill=dark)
    d.rectangle((470, 300, 500, 440), fill=dark)
    d.polygon([(462, 300), (485, 270), (508, 300)], fill=dark)
    d.rectangle((476, 306, 494, 322), fill=(255, 230, 140, 255))
    d.rounded_rectangle(NAME_PLATE, radius=12, fill=(96, 62, 30, 230), outline=(190, 150, 90, 255), width=3)
    # The title over the drifting clouds, edged dark so that it reads over
    # a light cloud as well as over the sky.
    caption(d, (0, 40, 800, 110), word("A Case in Corvane", lang), 44, (255, 220, 120, 255), outline=dark)
    return img


def mm_button(name, state, lang):
    """A main-menu button in its place on a transparent screen-sized canvas."""
    _, text, box = next(b for b in MM_BUTTONS if b[0] == name)
    text = word(text, lang)
    fill = MENU_FACES[state]
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius=12, fill=fill, outline=(50, 30, 15, 255), width=3)
    button_caption(d, box, text, 20 if name != "changeplayer" else 16, (250, 240, 210, 255))
    return img


def mm_bonus(state, lang):
    """The bonus-games link: a small gold badge, placed by the menu."""
    fill = ((200, 160, 40, 255), (150, 120, 30, 255), (240, 200, 70, 255))[state]
    w, h = 130, 40

    def draw(d, s):
        d.rounded_rectangle((1 * s, 1 * s, (w - 1) * s - 1, (h - 1) * s - 1), radius=10 * s, fill=fill,
                            outline=(90, 60, 10, 255), width=2 * s)
        button_caption(d, (0, 0, w * s, h * s), word("More games", lang), 14, (60, 40, 10, 255), s)
    return smooth((w, h), draw)


def mm_bird(frame):
    """One frame of the flock crossing the sky from left to right: five
    birds, their wings up and down in turn (each 24 pixels wide)."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    t = frame / float(MM_BIRD_FRAMES - 1)
    # The first frame has the flock left of the screen and the last right
    # of it: the menu holds the last frame between flights, out of sight.
    for i, (ox, oy) in enumerate(((0, 0), (-40, 20), (-70, -12), (-105, 30), (-130, 4))):
        x = int(-20 + 980 * t) + ox
        y = int(220 - 80 * t) + oy
        up = (frame + i) % 2 == 0
        wing = -8 if up else 6
        d.line((x - 12, y + wing, x, y, x + 12, y + wing), fill=(30, 25, 35, 255), width=3)
    return img


# The bookshelf of the case selection: five books standing on a shelf, one
# per case, each drawn in its place on a screen-sized canvas.
CASE_COLOURS = [(150, 40, 40), (40, 90, 150), (40, 120, 60), (130, 80, 150), (170, 120, 30)]
SHELF_TOP = 150
SHELF_FLOOR = 360


def book_box(case):
    x = 150 + (case - 1) * 110
    return (x, SHELF_TOP + (case % 2) * 12, x + 84, SHELF_FLOOR)


def cs_background():
    """The study wall, the shelf's back and a cup of coffee on the desk."""
    img = Image.new("RGBA", SCENE_SIZE, (70, 45, 30, 255))
    d = ImageDraw.Draw(img)
    for x in range(0, 800, 80):
        d.line((x, 0, x, 600), fill=(60, 38, 25, 255), width=3)
    d.rectangle((120, 120, 720, SHELF_FLOOR), fill=(45, 28, 18, 255))
    d.rectangle((0, 460, 800, 600), fill=(100, 65, 40, 255))
    d.ellipse((650, 470, 730, 490), fill=(230, 230, 225, 255))
    d.rectangle((662, 430, 718, 480), fill=(235, 235, 230, 255))
    d.ellipse((662, 424, 718, 438), fill=(60, 35, 20, 255))
    return img


def cs_book(case, state):
    """A book of the shelf: normal, pressed (darker), highlight (lighter) or
    grey (not open yet), with the case number on its spine."""
    colour = CASE_COLOURS[case - 1]
    fill = {"normal": shade(colour, 1.0), "pressed": shade(colour, 0.7), "highlight": shade(colour, 1.3),
            "gray": (120, 120, 120, 255)}[state]
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = book_box(case)
    d.rectangle(box, fill=fill, outline=(30, 20, 10, 255), width=3)
    d.rectangle((box[0] + 8, box[1] + 30, box[2] - 8, box[1] + 36), fill=(230, 200, 110, 255))
    caption(d, (box[0], box[1] + 60, box[2], box[1] + 120), str(case), 36, (240, 225, 180, 255))
    return img


def cs_overlay():
    """The shelf's front edge over the feet of the books."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((110, SHELF_FLOOR - 6, 730, SHELF_FLOOR + 24), fill=(110, 70, 40, 255), outline=(50, 30, 15, 255))
    return img


def cs_solved(case):
    """The solved mark: a gold seal on the book's spine."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = book_box(case)
    cx, cy = (box[0] + box[2]) // 2, box[3] - 60
    d.ellipse((cx - 22, cy - 22, cx + 22, cy + 22), fill=(230, 190, 60, 255), outline=(120, 80, 10, 255), width=3)
    d.line((cx - 10, cy, cx - 3, cy + 9, cx + 12, cy - 9), fill=(120, 80, 10, 255), width=4)
    return img


def cs_steam(frame):
    """One of four frames of the steam over the cup."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(3):
        y = 410 - i * 22 - frame * 5
        x = 690 + ((i + frame) % 2) * 8 - 4
        d.ellipse((x - 10, y - 8, x + 10, y + 8), fill=(240, 240, 240, 110 - i * 25))
    return img


# The book popup, centred on the screen: the cover from (4, 50) to
# (796, 530), the left page from (14, 66) to (396, 514) and the right one
# from (404, 66) to (786, 514), the spine between them at x 400. The
# popup's buttons stand on the right page: the close button (26 x 26) at
# (756, 86), the play or continue button (BOOK_BUTTON) at (686, 409), wide
# enough for the longest of its words.
BOOK_COVER = (4, 50, 796, 530)
BOOK_LEFT_PAGE = (14, 66, 396, 514)
BOOK_RIGHT_PAGE = (404, 66, 786, 514)
BOOK_BUTTON = (92, 40)
BOOK_TITLES = ("The Letter", "The Keeper", "The Ledger", "The Market", "The Writer")


def cs_book_popup(case, lang):
    """The open book of a case: two pages with the case's title."""
    img = Image.new("RGBA", SCENE_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colour = CASE_COLOURS[case - 1]
    d.rounded_rectangle(BOOK_COVER, radius=14, fill=shade(colour, 0.8), outline=(30, 20, 10, 255), width=3)
    d.rectangle(BOOK_LEFT_PAGE, fill=(240, 230, 205, 255))
    d.rectangle(BOOK_RIGHT_PAGE, fill=(240, 230, 205, 255))
    left, right = BOOK_LEFT_PAGE[0], BOOK_LEFT_PAGE[2]
    caption(d, (left, 90, right, 150), word("Case %d", lang) % case, 34, (80, 50, 25, 255))
    caption(d, (left, 160, right, 200), word(BOOK_TITLES[case - 1], lang), 22, (80, 50, 25, 255))
    return img


def text_picture(text):
    """A word of the book popup (the case's manner of play), written from
    the picture's left edge: the popup puts its check square just left of
    the picture, level with the picture's middle."""
    w, h = 160, 34
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(gen_fontimage.face_path("DejaVuSans-Bold.ttf"), 20)
    text = drawn(text)
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    d.text((10 - left, (h - (bottom - top)) // 2 - top), text, font=f, fill=(80, 50, 25, 255))
    return img


def square(selected):
    """The book popup's check square. The popup places the button 28 pixels
    above the middle of its word, so the square stands at the bottom of a
    picture 41 high: its middle is 28 pixels down, level with the word."""
    w, h, top = 26, 41, 15

    def draw(d, s):
        d.rectangle((2 * s, (top + 2) * s, (w - 2) * s, (top + w - 2) * s), fill=(250, 245, 230, 255),
                    outline=(80, 50, 25, 255), width=2 * s)
        if selected:
            d.line((6 * s, (top + 13) * s, 11 * s, (top + 19) * s, 20 * s, (top + 6) * s), fill=(150, 40, 40, 255),
                   width=3 * s)
    return smooth((w, h), draw)


def small_button(text, state, size=(120, 40), sign=False):
    """A small wooden button with its caption (a word, or a sign such as
    the close button's cross, which may fill the face)."""
    fill = MENU_FACES[state]
    w, h = size

    def draw(d, s):
        d.rounded_rectangle((1 * s, 1 * s, (w - 1) * s - 1, (h - 1) * s - 1), radius=9 * s, fill=fill,
                            outline=(50, 30, 15, 255), width=2 * s)
        (caption if sign else button_caption)(d, (0, 0, w * s, h * s), text, 15, (250, 240, 210, 255), s)
    return smooth(size, draw)


# The score popup's lines, below the picture's centre: the case's name,
# then the five figures at an even pitch (the popup writes them there).
SCORE_LINES = (-160, -88, -24, 40, 104, 168)
SCORE_TITLES = ("Time taken (hours : minutes)", "Letters found", "Ribbons found", "Hints used", "Puzzles skipped")


def score_popup(lang):
    """The score of a finished case: a parchment with the titles of its
    lines (the numbers are written over it by the popup). The popup centres
    the picture on its centre and its lines at SCORE_LINES from it, with the
    OK button's top 200 below it; each title stands above its line, the
    time's with the unit of its "hours:minutes"."""
    size = (420, 520)
    middle = size[1] // 2
    img = general_popup_sized(size)
    d = ImageDraw.Draw(img)
    brown = (96, 62, 30, 255)
    caption(d, (0, 30, 420, 64), word("Case solved!", lang), 22, brown)
    for y, text in zip(SCORE_LINES[1:], SCORE_TITLES):
        caption(d, (0, middle + y - 36, 420, middle + y - 20), word(text, lang), 13, (110, 72, 36, 255))
    return img


# The sample memory puzzle's cards: 64 x 64, a cover, the cover of a card
# turned face up, five faces of one shape and colour each, and a face that
# shows a matched pair.
MEMORY_FACES = {
    "sun": ((230, 180, 40, 255), "disc"),
    "leaf": ((60, 160, 70, 255), "diamond"),
    "drop": ((50, 110, 210, 255), "square"),
    "rose": ((200, 50, 70, 255), "star"),
    "moon": ((150, 150, 170, 255), "ring"),
}


def memory_highlight():
    """A 64 x 64 golden glow around a card's edge, clear in the middle."""
    def draw(d, s):
        for i in range(6):
            alpha = 200 - i * 30
            box = (i * s, i * s, (64 - i) * s - 1, (64 - i) * s - 1)
            d.rounded_rectangle(box, radius=(10 - i) * s if i < 8 else 2 * s,
                                outline=(255, 210, 80, alpha), width=s)
    return smooth((64, 64), draw)


def rotlock_wheel():
    """A 96 x 96 brass wheel with four spokes and a red pointer at the top:
    its angle shows at a glance; clear outside the rim."""
    def draw(d, s):
        c = 48 * s
        d.ellipse((2 * s, 2 * s, 94 * s - 1, 94 * s - 1), fill=(180, 140, 60, 255), outline=(90, 60, 20, 255), width=3 * s)
        for dx, dy in ((1, 0), (0, 1)):
            d.line((c - dx * 38 * s, c - dy * 38 * s, c + dx * 38 * s, c + dy * 38 * s), fill=(110, 80, 30, 255), width=5 * s)
        d.ellipse((c - 10 * s, c - 10 * s, c + 10 * s, c + 10 * s), fill=(90, 60, 20, 255))
        d.polygon([(c, 6 * s), (c - 9 * s, 24 * s), (c + 9 * s, 24 * s)], fill=(200, 30, 30, 255))
    return smooth((96, 96), draw)


def rotlock_plate():
    """A 400 x 160 dark frame around three wheel openings, clear inside."""
    def draw(d, s):
        d.rectangle((0, 0, 400 * s - 1, 160 * s - 1), outline=(60, 40, 20, 255), width=8 * s)
        for x in (80, 200, 320):
            d.ellipse(((x - 52) * s, 28 * s, (x + 52) * s, 132 * s), outline=(60, 40, 20, 255), width=4 * s)
    return smooth((400, 160), draw)


def rotlock_open():
    """A 400 x 160 green plate with a white open shackle: the lock open."""
    def draw(d, s):
        d.rounded_rectangle((0, 0, 400 * s - 1, 160 * s - 1), radius=16 * s, fill=(40, 140, 60, 230))
        d.arc((160 * s, 20 * s, 240 * s, 100 * s), 180, 360, fill=(255, 255, 255, 255), width=10 * s)
        d.rectangle((150 * s, 70 * s, 250 * s, 140 * s), fill=(255, 255, 255, 255))
    return smooth((400, 160), draw)


def memory_card(kind):
    """A 64 x 64 card with rounded corners: the cover (brown with a gold
    lattice), the open cover (a thin frame only), a face (cream with its
    shape) or the matched face (a face with a green tick)."""
    def draw(d, s):
        box = (1 * s, 1 * s, 63 * s - 1, 63 * s - 1)
        if kind == "cover":
            d.rounded_rectangle(box, radius=8 * s, fill=(110, 70, 40, 255), outline=(60, 40, 20, 255), width=2 * s)
            for i in range(8, 64, 12):
                d.line((i * s, 4 * s, i * s, 60 * s), fill=(200, 160, 60, 255), width=s)
                d.line((4 * s, i * s, 60 * s, i * s), fill=(200, 160, 60, 255), width=s)
            return
        if kind == "cover_open":
            d.rounded_rectangle(box, radius=8 * s, outline=(200, 160, 60, 255), width=3 * s)
            return
        d.rounded_rectangle(box, radius=8 * s, fill=(240, 230, 210, 255), outline=(60, 40, 20, 255), width=2 * s)
        if kind == "matched":
            d.line((16 * s, 34 * s, 28 * s, 46 * s, 50 * s, 18 * s), fill=(40, 150, 60, 255), width=6 * s)
            return
        colour, shape = MEMORY_FACES[kind]
        c, r = 32 * s, 18 * s
        if shape == "disc":
            d.ellipse((c - r, c - r, c + r, c + r), fill=colour)
        elif shape == "ring":
            d.ellipse((c - r, c - r, c + r, c + r), outline=colour, width=6 * s)
        elif shape == "square":
            d.rectangle((c - r, c - r, c + r, c + r), fill=colour)
        elif shape == "diamond":
            d.polygon([(c, c - r), (c + r, c), (c, c + r), (c - r, c)], fill=colour)
        else:
            d.polygon(star_points(c, c, r, r * 0.45), fill=colour)
    return smooth((64, 64), draw)


def memory_table(mat, roses):
    """The 800 x 600 table of a memory puzzle: wooden planks, a baize mat
    with a gold trim under the board of three by three cards (cards from
    (288, 188) at 80 pixel steps: the mat from (258, 158) to (542, 442)) and
    flowers of the given colour in a vine round its edge."""
    def draw(d, s):
        for i in range(0, 600, 50):
            tone = (128, 84, 48) if (i // 50) % 2 == 0 else (118, 76, 42)
            d.rectangle((0, i * s, 800 * s - 1, (i + 50) * s - 1), fill=tone + (255,))
            d.line((0, i * s, 800 * s, i * s), fill=(80, 50, 28, 255), width=2 * s)
        d.rounded_rectangle((250 * s, 150 * s, 550 * s, 450 * s), radius=18 * s, fill=(200, 160, 60, 255))
        d.rounded_rectangle((258 * s, 158 * s, 542 * s, 442 * s), radius=14 * s, fill=mat + (255,))
        vine = (50, 110, 50, 255)
        d.rounded_rectangle((222 * s, 122 * s, 578 * s, 478 * s), radius=40 * s, outline=vine, width=4 * s)
        for n in range(16):
            a = n * 2 * math.pi / 16
            x = 400 + 178 * math.cos(a) / max(abs(math.cos(a)), abs(math.sin(a)))
            y = 300 + 178 * math.sin(a) / max(abs(math.cos(a)), abs(math.sin(a)))
            d.ellipse(((x - 14) * s, (y + 2) * s, (x - 2) * s, (y + 10) * s), fill=(70, 140, 60, 255))
            for k in range(5):
                b = k * 2 * math.pi / 5
                px, py = x + 7 * math.cos(b), y + 7 * math.sin(b)
                d.ellipse(((px - 7) * s, (py - 7) * s, (px + 7) * s, (py + 7) * s), fill=roses + (255,))
            d.ellipse(((x - 4) * s, (y - 4) * s, (x + 4) * s, (y + 4) * s), fill=shade(roses, 0.6))
    return framed_board(smooth((800, 600), draw, mode="RGB", background=(128, 84, 48)), (258, 158, 542, 442),
                        (250, 150, 550, 450))


def save_jpeg(img, path):
    img.save(path, "JPEG", quality=90, optimize=False, progressive=False)


def save_tga(img, path):
    # Bottom-up rows, the common TGA layout; uncompressed 32 bits.
    img.save(path, "TGA", rle=False)

# The framework puzzles' sample pieces. Each is flat colour without soft
# edges, so that the window tests read the colours back exactly.
REEL_COLOURS = [(200, 40, 40), (40, 160, 60), (40, 80, 200), (220, 200, 40)]


def reel_slot(reel, position):
    """48 x 64 opaque reel window of position 1 to 4: the position's colour
    with a white bar per reel number at the top."""
    img = Image.new("RGBA", (48, 64), REEL_COLOURS[position - 1] + (255,))
    d = ImageDraw.Draw(img)
    for i in range(reel):
        d.rectangle((6 + i * 12, 4, 13 + i * 12, 9), fill=(255, 255, 255, 255))
    return img


def reel_spin(reel, position):
    """48 x 64 opaque grey reel window seen turning on from the position."""
    img = Image.new("RGBA", (48, 64), (128, 128, 128, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 28 + position, 47, 33 + position), fill=(20, 20, 20, 255))
    return img


def rotate_tile(locked):
    """64 x 64 opaque tile with an arrow that points up when the tile stands
    upright: blue while it turns, green once locked."""
    fill = (40, 150, 60, 255) if locked else (40, 70, 180, 255)
    img = Image.new("RGBA", (64, 64), fill)
    d = ImageDraw.Draw(img)
    d.polygon([(32, 6), (52, 30), (12, 30)], fill=(255, 255, 255, 255))
    d.rectangle((26, 30, 37, 56), fill=(255, 255, 255, 255))
    return img


def reel_spec(reel):
    """The side file that places reel r's 48 x 64 window in the lock's
    168 x 64 canvas, 60 pixels after the one before."""
    return ("# A window of reel %d of the sample lock, placed in the lock's canvas.\n"
            "vcanvas 168 64 %d 0\n" % (reel, (reel - 1) * 60))


def match_stick(horizontal, colour):
    """A matchstick 10 x 60 (or 60 x 10 lying) of one colour with a red head."""
    size = (60, 10) if horizontal else (10, 60)
    img = Image.new("RGBA", size, colour + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 9, 9), fill=(200, 30, 30, 255))
    return img


def match_chance(used):
    """24 x 24 opaque square: white while the chance is free, dark once used."""
    return Image.new("RGBA", (24, 24), (60, 60, 60, 255) if used else (240, 240, 240, 255))



# (where, file name, drawing, writer)
PICTURES = [
    ("loose", "background.jpg", background, save_jpeg),
    ("loose", "puzzle_table.jpg", puzzle_table, save_jpeg),
    ("loose", "star.png", star, save_png),
    ("loose", "glow.png", glow, save_png),
    ("loose", "icon40.png", icon40, save_png),
    ("loose", "spark.png", spark, save_png),
    ("loose", "sparkramp.png", spark_ramp, save_png),
    ("loose", "confetti.png", confetti, save_png),
    ("loose", "puff1.png", lambda: puff(1), save_png),
    ("loose", "puff2.png", lambda: puff(2), save_png),
    ("loose", "puff3.png", lambda: puff(3), save_png),
    ("loose", "puff4.png", lambda: puff(4), save_png),
    ("loose", "badge.tga", badge_tga, save_tga),
    ("loose", "keyed.png", keyed, save_png),
    ("loose", "masked.jpg", masked, save_jpeg),
    ("loose", "masked.alpha.png", masked_alpha, save_png),
    ("loose", "frames.png", frames, save_png),
    ("loose", "trimmed.png", trimmed, save_png),
    ("loose", "walk.png", walk, save_png),
    ("loose", "shadow.png", shadow, save_png),
    ("loose", "folderonly.png", lambda: labelled(FOLDER_GREEN, "F"), save_png),
    ("loose", "shadowed.png", lambda: labelled(FOLDER_BLUE, "F"), save_png),
    ("loose", "c01_s01.png", study_background, save_png),
    ("loose", "oilcan.png", oilcan, save_png),
    ("loose", "c01_s03.png", desk_background, save_png),
    ("loose", "lensframe.png", lens_frame, save_png),
] + [
    ("loose", name + ".png", (lambda n=name: desk_object(n)), save_png)
    for name in sorted(DESK_OBJECTS)
] + [
    ("loose", name + ".png", (lambda n=name: study_object(n)), save_png)
    for name in sorted(STUDY_OBJECTS)
] + [
    ("loose", "mem_" + kind + ".png", (lambda k=kind: memory_card(k)), save_png)
    for kind in ["cover", "cover_open", "matched"] + sorted(MEMORY_FACES)
] + [
    # The cigar memory's highlight over a matching pair.
    ("loose", "c01_s06_puzzle_label_highlight.png", memory_highlight, save_png),
    # The rotation lock: its wheel, the plate over the wheels, the open lock.
    ("loose", "rotlock_wheel.png", rotlock_wheel, save_png),
    ("loose", "rose_memory_bg.jpg", lambda: memory_table((40, 90, 60), (200, 50, 70)), save_jpeg),
    ("loose", "rotlock_plate.png", rotlock_plate, save_png),
    ("loose", "rotlock_open.png", rotlock_open, save_png),
] + [
    ("pack", "packonly.png", lambda: labelled(PACK_ORANGE, "P"), save_png),
    ("pack", "shadowed.png", lambda: labelled(PACK_RED, "P"), save_png),
    # The sample theme's pictures and glyph fonts.
    ("loose", "ui_button_normal.png", lambda: button_face((120, 80, 40, 255), (60, 40, 20, 255)), save_png),
    ("loose", "ui_button_pushed.png", lambda: button_face((90, 60, 30, 255), (40, 25, 10, 255)), save_png),
    ("loose", "ui_button_highlight.png", lambda: button_face((160, 110, 55, 255), (60, 40, 20, 255)), save_png),
    ("loose", "ui_button_disabled.png", lambda: button_face((130, 130, 130, 255), (80, 80, 80, 255)), save_png),
    ("loose", "ui_frame_corner.png", lambda: frame_piece(12, 12, "corner"), save_png),
    ("loose", "ui_frame_h.png", lambda: frame_piece(32, 12, "h"), save_png),
    ("loose", "ui_frame_v.png", lambda: frame_piece(12, 32, "v"), save_png),
    ("loose", "ui_frame_back.png", lambda: frame_piece(32, 32, "back"), save_png),
    ("loose", "ui_frame_hside.png", lambda: frame_piece(16, 12, "hside"), save_png),
    ("loose", "ui_frame_vside.png", lambda: frame_piece(12, 16, "vside"), save_png),
    ("loose", "ui_cursor.png", arrow_cursor, save_png),
    ("loose", "ui_slider_empty.png", lambda: bar(129, 12, (90, 90, 90, 255)), save_png),
    ("loose", "ui_slider_full.png", lambda: bar(129, 12, (220, 170, 60, 255)), save_png),
    ("loose", "ui_slider_thumb.png", lambda: disc(20, (240, 230, 210, 255), False), save_png),
    ("loose", "ui_radio_off.png", lambda: disc(20, (240, 230, 210, 255), False), save_png),
    ("loose", "ui_radio_on.png", lambda: disc(20, (240, 230, 210, 255), True), save_png),
    # An image button found by its state suffixes: up, dn and o only (the
    # disabled state shows the normal picture).
    ("loose", "play_up.png", lambda: play_button((40, 120, 200, 255), (20, 60, 110, 255), False), save_png),
    ("loose", "play_dn.png", lambda: play_button((20, 80, 150, 255), (10, 40, 80, 255), False), save_png),
    ("loose", "play_o.png", lambda: play_button((70, 160, 240, 255), (20, 60, 110, 255), True), save_png),
    ("loose", "ui_separator.png", lambda: bar(300, 4, (96, 62, 30, 255)), save_png),
    ("loose", "font_sans16.png", simple_font, save_png),
    ("loose", "font_gold20.png", gold_font, save_png),
    ("loose", "minute_hand.png", lambda: clock_hand(16, 32, 16, (240, 240, 240, 255)), save_png),
    ("loose", "hour_hand.png", lambda: clock_hand(8, 19, 10, (250, 200, 80, 255)), save_png),
] + [("loose", "digit_%d%s.png" % (n, f), (lambda n=n, f=f: clock_digit(n, f == "a")), save_png)
     for n in range(10) for f in ("", "a")] + [
    ("loose", "ui_digit_location%d.png" % (i + 1), (lambda i=i: digit_frame(i)), save_png) for i in range(4)
] + [("loose", "ui_relaxed_overlay_c%02d.png" % c, (lambda c=c: relaxed_cover(c)), save_png)
     for c in range(1, 6)] + [
    # The play mode's case scene and its left panel.
    ("loose", "c01_s01_room.png", room_background, save_png),
] + [("loose", name + "_f.png", (lambda n=name: visible_block(room_object(n))), save_png) for name in sorted(ROOM_OBJECTS)] + [
    ("loose", name + "_f.spec", (lambda n=name: canvas_spec(room_object(n))), save_text) for name in sorted(ROOM_OBJECTS)
] + [
    ("loose", "gui_left_bg.png", panel_background, save_png),
    ("loose", "btn_menu_normal.png", lambda: panel_menu_button((140, 96, 50, 255)), save_png),
    ("loose", "btn_menu_pressed.png", lambda: panel_menu_button((110, 70, 36, 255)), save_png),
    ("loose", "btn_menu_highlight.png", lambda: panel_menu_button((180, 130, 70, 255)), save_png),
    ("loose", "typing1.png", lambda: typewriter(0), save_png),
    ("loose", "typing2.png", lambda: typewriter(1), save_png),
    ("loose", "ui_typewriter.png", lambda: panel_piece(140, 8, (30, 30, 34, 255)), save_png),
    ("loose", "carage.png", lambda: panel_piece(140, 16, (70, 70, 76, 255)), save_png),
    ("loose", "front_paper.png", lambda: panel_piece(120, 10, (250, 248, 236, 255)), save_png),
    ("loose", "back_paper.png", lambda: panel_piece(124, 14, (226, 220, 200, 255)), save_png),
    ("loose", "item_strikethrough.png", lambda: panel_piece(100, 2, (20, 20, 20, 255)), save_png),
    ("loose", "ui_bullet.png", bullet, save_png),
    ("loose", "ui_ribbon.png", ribbon_mark, save_png),
    # Pictures with words: one in each language pack.
] + [("lang_" + lang, "popup_complete.png", (lambda lang=lang: complete_popup(lang)), save_png)
     for lang in sorted(COMPLETE_WORDS)] + [
] + [("loose", "pz_brushstroke%02d.png" % n, (lambda n=n: brush_frame(n, BRUSH_FRAMES)), save_png)
     for n in range(BRUSH_FRAMES)] + [("loose", "hint_reload%02d.png" % n, (lambda n=n: hint_frame(n, HINT_FRAMES)), save_png)
     for n in range(HINT_FRAMES)] + [
    ("loose", "ui_%s.png" % v, (lambda v=v: vowel_mark(v)), save_png) for v in VOWELS
] + [
    # The framework puzzles' sample pieces: first the lock's reels (three,
    # of four symbols each), still and spinning, and their side files.
    ("loose", "%s_%d_%d.png" % (prefix, r, n), (lambda f=f, r=r, n=n: f(r, n)), save_png)
    for prefix, f in (("lockreel", reel_slot), ("lockspin", reel_spin)) for r in (1, 2, 3) for n in (1, 2, 3, 4)] + [
    ("loose", "%s_%d_%d.spec" % (prefix, r, n), (lambda r=r: reel_spec(r)), save_text)
    for prefix in ("lockreel", "lockspin") for r in (1, 2, 3) for n in (1, 2, 3, 4)] + [
    ("loose", "rotatetile.png", lambda: rotate_tile(False), save_png),
    ("loose", "rotatetile_lock.png", lambda: rotate_tile(True), save_png),
    ("loose", "match.png", lambda: match_stick(False, (230, 200, 140)), save_png),
    ("loose", "match_ok.png", lambda: match_stick(False, (60, 200, 60)), save_png),
    ("loose", "match_bad.png", lambda: match_stick(False, (120, 60, 200)), save_png),
    ("loose", "match_h.png", lambda: match_stick(True, (230, 200, 140)), save_png),
    ("loose", "match_h_ok.png", lambda: match_stick(True, (60, 200, 60)), save_png),
    ("loose", "match_h_bad.png", lambda: match_stick(True, (120, 60, 200)), save_png),
    ("loose", "chance_free.png", lambda: match_chance(False), save_png),
    ("loose", "chance_used.png", lambda: match_chance(True), save_png),
    # The game's start-up pictures, in "common.dat".
    ("pack", "icon_big.png", big_icon, save_png),
    ("pack", "cursor_default.png", arrow_cursor, save_png),
    # The game's popups.
    ("loose", "general_popup.png", general_popup, save_png),
] + [(where, name, draw, save_png)
     for kind in sorted(POPUP_FACES) for i, state in enumerate(("normal", "pressed", "highlight"))
     for where, name, draw in per_language("btn_%s_%s.png" % (kind, state),
                                           (lambda lang, k=kind, i=i: popup_button(k, i, lang)))] + [
    # The in-game menu and the quit question: their words are artwork,
    # drawn per language.
] + [(where, name, draw, save_png) for where, name, draw in
     per_language("popup_menu.png", lambda lang: titled_panel((300, 250), "Paused", (), lang)) +
     per_language("popup_quit.png", lambda lang: titled_panel(
         (380, 220), "Quit", ("Do you really want to leave", "Corvane for today?"), lang))] + [
    (where, fname, draw, save_png)
    for name in sorted(MENU_BUTTONS)
    for i, state in enumerate(("normal", "pressed", "highlight", "grey"))
    if state != "grey" or name == "save_and_exit"
    for where, fname, draw in per_language("btn_%s_%s.png" % (name, state),
                                           (lambda lang, n=name, i=i: menu_button(n, i, lang)))] + [
    # The main menu.
    ("loose", "mm_bg.png", mm_background, save_png),
] + [(where, name, draw, save_png) for where, name, draw in per_language("mm_ovleray.png", mm_overlay)] + [
] + as_visible_blocks([("loose", "mm_clould_%02d.png" % n, (lambda n=n: mm_clouds(n)), save_png) for n in (1, 2, 3)] + [
    ("loose", "mm_bird%d.png" % (f + 1), (lambda f=f: mm_bird(f)), save_png) for f in range(MM_BIRD_FRAMES)
] + [(where, name, draw, save_png)
     for b in MM_BUTTONS for i, state in enumerate(("normal", "pressed", "highlight"))
     for where, name, draw in per_language("mm_%s_%s.png" % (b[0], state),
                                           (lambda lang, n=b[0], i=i: mm_button(n, i, lang)))]) + [
    (where, name, draw, save_png) for i, state in enumerate(("normal", "pressed", "highlight"))
    for where, name, draw in per_language("mm_bonus_%s.png" % state, (lambda lang, i=i: mm_bonus(i, lang)))] + [
    # The case selection.
    ("loose", "case_selection_bg.png", cs_background, save_png),
] + [(where, name, draw, save_png) for where, name, draw in per_language("popup_score.png", score_popup)] + as_visible_blocks([
    ("loose", "case_selection_shelf_overlay.png", cs_overlay, save_png)]) + [
    (where, name, draw, save_png) for where, name, draw in
       per_language("book_popup_relax.png", lambda lang: text_picture(word("Relaxed", lang))) +
       per_language("book_popup_time.png", lambda lang: text_picture(word("Timed", lang)))] + [
    ("loose", "btn_book_popup_square_unselected.png", lambda: square(False), save_png),
    ("loose", "btn_book_popup_square_selected.png", lambda: square(True), save_png),
] + as_visible_blocks([("loose", "case%02d_shelf_active_%s.png" % (c, state), (lambda c=c, st=state: cs_book(c, st)), save_png)
                         for c in range(1, 6) for state in ("normal", "pressed", "highlight")] + [
    ("loose", "case%02d_shelf_gray.png" % c, (lambda c=c: cs_book(c, "gray")), save_png) for c in range(2, 6)] + [
    ("loose", "case%02d_solved.png" % c, (lambda c=c: cs_solved(c)), save_png) for c in range(1, 6)]) + [
    (where, name, draw, save_png) for c in range(1, 6)
    for where, name, draw in per_language("case%02d_book_popup.png" % c, (lambda lang, c=c: cs_book_popup(c, lang)))] + as_visible_blocks(
    [("loose", "coffeesteam%d.png" % (f + 1), (lambda f=f: cs_steam(f)), save_png) for f in range(4)]) + [
    (where, fname, draw, save_png)
    # (The menu button, btn_menu_*, is the play mode's left-panel one.)
    for name, text, size in (("book_popup_play", "Play", BOOK_BUTTON),
                             ("book_popup_continue", "Go on", BOOK_BUTTON), ("book_popup_close", None, (26, 26)))
    for i, state in enumerate(("normal", "pressed", "highlight"))
    for where, fname, draw in (
        per_language("btn_%s_%s.png" % (name, state), (lambda lang, t=text, i=i, sz=size: small_button(word(t, lang), i, sz)))
        if text else [("loose", "btn_%s_%s.png" % (name, state), (lambda i=i, sz=size: small_button("X", i, sz, sign=True)))])] + [
    # The story modes' pictures (tools/gen_story_images.py).
    ("loose", name, draw, save_png) for name, draw in gen_story_images.pictures()
] + [
    # The sample jigsaws' pieces and their side files (tools/gen_jigsaw_images.py).
    (where, name, draw, write) for where, name, draw, write in gen_jigsaw_images.pictures()
]


# ---- The remove-pairs puzzle's sample pictures (rp_*): 60 x 60 symbols
# on the step backgrounds. The "placed" ones (rp_p_*) sit on an 800 x 600
# canvas through their side file, so that they lie where the step shows
# them without a grid; the others are laid out by a grid.
RP_SYMBOLS = {
    "sun": ((230, 180, 30, 255), "disc"),
    "moon": ((90, 110, 220, 255), "square"),
    "star": ((200, 60, 160, 255), "diamond"),
    "leaf": ((50, 170, 70, 255), "disc"),
    "drop": ((40, 170, 200, 255), "square"),
}
# Where each placed picture lies on the canvas (its top-left corner).
RP_PLACES = {
    ("sun", 1): (100, 120), ("sun", 2): (520, 380),
    ("moon", 1): (300, 140), ("moon", 2): (160, 400),
    ("star", 1): (600, 160), ("star", 2): (380, 300),
}


def rp_symbol(kind, selected=False):
    """A 60 x 60 symbol, opaque over its whole square (a disc on its disc);
    the selected look has a white core."""
    colour, shape = RP_SYMBOLS[kind]
    img = Image.new("RGBA", (60, 60), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if shape == "disc":
        d.ellipse((0, 0, 59, 59), fill=colour)
    elif shape == "diamond":
        d.polygon([(30, 0), (59, 30), (30, 59), (0, 30)], fill=colour)
    else:
        d.rectangle((0, 0, 59, 59), fill=colour)
    if selected:
        d.rectangle((22, 22, 37, 37), fill=(255, 255, 255, 255))
    return img


def rp_place_spec(kind, n):
    x, y = RP_PLACES[(kind, n)]
    return ("# The %s symbol %d of the sample remove-pairs puzzle, placed on the screen.\n"
            "vcanvas 800 600 %d %d\n" % (kind, n, x, y))


def rp_frame(colour):
    """A 60 x 60 highlight: a frame 6 pixels wide, clear inside."""
    return frame_picture((60, 60), colour, 6)


def rp_background(colour):
    return Image.new("RGBA", (800, 600), colour)


# ---- The odd-one-out puzzle's sample pictures (oo_*): 64 x 64 items and
# their variants, 96 x 96 frames around them, highlights and backgrounds.
OO_ITEMS = {
    "cup": (200, 120, 60, 255),
    "key": (210, 190, 60, 255),
    "hat": (60, 60, 160, 255),
    "fish": (60, 160, 170, 255),
}


def oo_item(kind, variant=""):
    """A 64 x 64 opaque item: its colour, a mark for each variant (a white
    bar, a black dot), a thin white frame for the _sel look."""
    img = Image.new("RGBA", (64, 64), OO_ITEMS[kind])
    d = ImageDraw.Draw(img)
    if "odd" in variant:
        d.rectangle((8, 26, 55, 37), fill=(255, 255, 255, 255))
    if "dot" in variant:
        d.ellipse((22, 22, 41, 41), fill=(0, 0, 0, 255))
    if "sel" in variant:
        d.rectangle((0, 0, 63, 63), outline=(255, 255, 255, 255), width=3)
    return img


def oo_frame(colour):
    """A 96 x 96 frame 8 pixels wide around a clear middle."""
    return frame_picture((96, 96), colour, 8)


def oo_ring(colour):
    """A 110 x 110 highlight ring, 5 pixels wide."""
    img = Image.new("RGBA", (110, 110), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((0, 0, 109, 109), outline=colour, width=5)
    return img


def oo_cover():
    """The wiped picture over the board: an opaque 800 x 100 band."""
    return Image.new("RGBA", (800, 100), (120, 40, 40, 255))


PICTURES += [
    ("loose", "rp_%s.png" % k, (lambda k=k: rp_symbol(k)), save_png) for k in sorted(RP_SYMBOLS)] + [
    ("loose", "rp_%s_sel.png" % k, (lambda k=k: rp_symbol(k, True)), save_png) for k in sorted(RP_SYMBOLS)] + [
    ("loose", "rp_p_%s_%d.png" % (k, n), (lambda k=k: rp_symbol(k)), save_png) for k, n in sorted(RP_PLACES)] + [
    ("loose", "rp_p_%s_%d.spec" % (k, n), (lambda k=k, n=n: rp_place_spec(k, n)), save_text)
    for k, n in sorted(RP_PLACES)] + [
    ("loose", "rp_hl_sel.png", lambda: rp_frame((255, 255, 255, 255)), save_png),
    ("loose", "rp_hl_ok.png", lambda: rp_frame((40, 200, 40, 255)), save_png),
    ("loose", "rp_hl_bad.png", lambda: rp_frame((220, 30, 30, 255)), save_png),
    ("loose", "rp_bg1.png", lambda: rp_background((70, 50, 40, 255)), save_png),
    ("loose", "rp_bg2.png", lambda: rp_background((40, 60, 70, 255)), save_png),
    ("loose", "rp_bg3.png", lambda: rp_background((50, 70, 40, 255)), save_png),
] + [
    ("loose", "oo_%s%s.png" % (k, v), (lambda k=k, v=v: oo_item(k, v)), save_png)
    for k in sorted(OO_ITEMS) for v in ("", "_odd", "_dot")] + [
    ("loose", "oo_cup_sel.png", lambda: oo_item("cup", "sel"), save_png),
    ("loose", "oo_cup_odd_sel.png", lambda: oo_item("cup", "odd sel"), save_png),
    ("loose", "oo_frame.png", lambda: oo_frame((230, 220, 200, 255)), save_png),
    ("loose", "oo_frame_ok.png", lambda: oo_frame((40, 200, 40, 255)), save_png),
    ("loose", "oo_frame_bad.png", lambda: oo_frame((220, 30, 30, 255)), save_png),
    ("loose", "oo_hl_sel.png", lambda: oo_ring((255, 255, 255, 255)), save_png),
    ("loose", "oo_hl_ok.png", lambda: oo_ring((40, 200, 40, 255)), save_png),
    ("loose", "oo_hl_bad.png", lambda: oo_ring((220, 30, 30, 255)), save_png),
    ("loose", "oo_bg.png", lambda: rp_background((40, 40, 60, 255)), save_png),
    ("loose", "oo_cover.png", oo_cover, save_png),
] + [
    # The picture-logic, television and sliding-block puzzles' pictures
    # (tools/gen_arrangement_images.py).
    ("loose", name, draw, save_text if name.endswith(".spec") else save_png)
    for name, draw in gen_arrangement_images.pictures()
] + [
    # The puzzle frames' pictures (tools/gen_frame_images.py).
    ("loose", name, draw, save_png) for name, draw in gen_frame_images.pictures()
] + [(where, name, draw, save_png) for where, name, draw in gen_frame_images.worded()] + [
    # The game's group-swap, hidden-object, differences, radar and headline
    # puzzles (tools/gen_findswap_images.py).
    ("loose", name, draw, save_text if name.endswith(".spec") else save_png)
    for name, draw in gen_findswap_images.pictures()
] + [
    # The options popup, player dialogs, journal and credits
    # (tools/gen_front_images.py).
    ("loose", name, draw, save_png) for name, draw in gen_front_images.pictures()
] + [(where, name, draw, save_png) for where, name, draw in gen_front_images.worded()] + [
    # The case maps (tools/gen_map_images.py).
    ("loose", name, draw, save_png if kind == "png" else save_text)
    for name, draw, kind in gen_map_images.pictures()
] + [
    # The game's test-tube, sticky-note, flower-box and buoy puzzles
    # (tools/gen_swapvariant_images.py).
    ("loose", name, draw, save_png) for name, draw in gen_swapvariant_images.pictures()
] + [
    # The strip-sorting, pattern-matching and pair-matching puzzles'
    # pictures (tools/gen_match_images.py).
    ("loose", name, draw, save_text if name.endswith(".spec") else save_png)
    for name, draw in gen_match_images.pictures()
] + [
    # The instance frames' openings and endings
    # (tools/gen_instance_frame_images.py).
    ("loose", name, draw, save_png) for name, draw in gen_instance_frame_images.pictures()
] + [
    # The studio's splash logos, in "common.dat" (tools/gen_logo_images.py).
    ("pack", name, draw, save_png) for name, draw in gen_logo_images.pictures()
]


# The case scene's held items and what they are used on, its letter and its
# ribbon: the corkscrew, the tweezers and the two bottles are drawn here
# (the stamps have none), the letter and the bow are stamps. Each is on a
# transparent canvas of the room's size, like the other objects.
# id: (stamp, height, angle, centre)
ROOM_STAMPED_EXTRAS = {
    "c01_s01_letter_a": ("symbols/alphabets/english/filled/lowercase/a_filled.png", 24, 10, (262, 398)),
    "c01_s01_ribbon": ("seasonal/christmas/bow.png", 28, -10, (636, 212)),
    # The rose on the wall that opens the rose memory puzzle.
    "c01_s01_rose": ("plants/flowers/rose.png", 36, 15, (560, 48)),
}


def room_corkscrew():
    """A T-handled corkscrew lying on the upper shelf."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = 250, 78
    d.rounded_rectangle((cx - 20, cy - 16, cx + 20, cy - 8), 4, fill=(120, 72, 36, 255), outline=(60, 36, 18, 255))
    d.rectangle((cx - 2, cy - 8, cx + 2, cy - 2), fill=(170, 170, 176, 255))
    for i in range(5):
        y = cy - 2 + i * 4
        d.line((cx - 4, y, cx + 4, y + 2), fill=(190, 190, 200, 255), width=2)
        d.line((cx + 4, y + 2, cx - 4, y + 4), fill=(150, 150, 160, 255), width=2)
    return img


def room_tweezers():
    """Long tweezers lying on the floor."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = 560, 396
    d.polygon([(cx - 26, cy - 2), (cx + 24, cy - 7), (cx + 24, cy - 4), (cx - 26, cy + 1)], fill=(200, 200, 210, 255))
    d.polygon([(cx - 26, cy + 1), (cx + 24, cy + 6), (cx + 24, cy + 9), (cx - 26, cy + 3)], fill=(170, 170, 184, 255))
    d.ellipse((cx - 30, cy - 3, cx - 22, cy + 5), fill=(120, 120, 130, 255))
    return img


def room_bottle(centre, height, glass):
    """A corked bottle standing on a shelf."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = centre
    top, bottom = cy - height // 2, cy + height // 2
    neck = top + height // 3
    d.rectangle((cx - 4, top + 6, cx + 4, neck), fill=glass + (235,))
    d.rounded_rectangle((cx - 11, neck, cx + 11, bottom), 5, fill=glass + (235,))
    d.rectangle((cx - 3, top, cx + 3, top + 7), fill=(176, 130, 80, 255))
    d.rectangle((cx - 9, neck + 10, cx + 9, neck + 22), fill=(236, 226, 196, 255))
    return img


ROOM_DRAWN_EXTRAS = {
    "c01_s01_corkscrew": room_corkscrew,
    "c01_s01_tweezers": room_tweezers,
    "c01_s01_bottle_unopened_01": lambda: room_bottle((362, 150), 56, (40, 110, 60)),
    "c01_s01_bottle_unopened_02": lambda: room_bottle((562, 72), 52, (70, 50, 30)),
}


def room_stamped_extra(name):
    return stamp_picture(ROOM_SIZE, ROOM_STAMPED_EXTRAS[name])


PICTURES += [("loose", name + "_f.png", (lambda n=name: visible_block(room_stamped_extra(n))), save_png)
             for name in sorted(ROOM_STAMPED_EXTRAS)] + [
    ("loose", name + "_f.spec", (lambda n=name: canvas_spec(room_stamped_extra(n))), save_text)
    for name in sorted(ROOM_STAMPED_EXTRAS)] + [
    ("loose", name + "_f.png", (lambda d=draw: visible_block(d())), save_png)
    for name, draw in sorted(ROOM_DRAWN_EXTRAS.items())] + [
    ("loose", name + "_f.spec", (lambda d=draw: canvas_spec(d())), save_text)
    for name, draw in sorted(ROOM_DRAWN_EXTRAS.items())]


# The puzzle gallery "puzzle_gallery.hos": a wall of 27 labelled plates, one
# for each puzzle kind the launcher knows, each starting its puzzle when
# clicked, and a bell to find so that the scene stays open. Every plate is a
# transparent canvas of the wall's size with the plate in its place.
GALLERY_KINDS = [
    "buoys", "groupswap", "flowerbox", "cigarsmemory", "rosememory", "patternmatch",
    "stripsort", "lock", "picturelogic", "removepairs", "rect_differences", "matchstick",
    "hiddenobject", "magglass", "itemtoggle", "pairmatching", "jigsaw", "testtubes",
    "cabinet", "radar", "headline", "gridrotate", "klotski", "memory",
    "tv", "rotationlock", "stickynote",
]
GALLERY_SIZE = (660, 600)


def gallery_cell(i):
    """The box of the i-th plate: six a row, 110 x 120 cells."""
    col, row = i % 6, i // 6
    cx, cy = 55 + 110 * col, 60 + 120 * row
    return (cx - 50, cy - 32, cx + 49, cy + 31)


def gallery_wall():
    img = Image.new("RGBA", GALLERY_SIZE, (70, 84, 96, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, GALLERY_SIZE[1], 30):
        d.line((0, y, GALLERY_SIZE[0] - 1, y), fill=(62, 74, 86, 255), width=2)
    for i in range(30):
        box = gallery_cell(i)
        d.rectangle((box[0] - 6, box[1] - 6, box[2] + 6, box[3] + 6), outline=(40, 48, 56, 255), width=3)
    return img.convert("RGB")


def gallery_plate(i):
    img = Image.new("RGBA", GALLERY_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = gallery_cell(i)
    hue = (i * 47) % 256
    fill = (120 + hue // 3, 90 + (hue * 3) % 120, 60 + (hue * 7) % 150, 255)
    d.rounded_rectangle(box, 8, fill=fill, outline=(30, 24, 18, 255), width=3)
    # The puzzle kinds' names, as the launcher knows them in every language.
    kind = Named(GALLERY_KINDS[i])
    caption(d, (box[0] + 4, box[1] + 4, box[2] - 4, box[3] - 4), kind, 10, (20, 16, 12, 255))
    return img


def gallery_bell():
    img = Image.new("RGBA", GALLERY_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = gallery_cell(28)
    cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
    d.pieslice((cx - 24, cy - 26, cx + 24, cy + 30), 180, 360, fill=(220, 180, 50, 255))
    d.rectangle((cx - 24, cy + 2, cx + 24, cy + 16), fill=(220, 180, 50, 255))
    d.ellipse((cx - 6, cy + 14, cx + 6, cy + 26), fill=(150, 110, 30, 255))
    return img


PICTURES += [("loose", "pg_gallery_wall.png", gallery_wall, save_png),
             ("loose", "pg_bell_f.png", lambda: visible_block(gallery_bell()), save_png),
             ("loose", "pg_bell_f.spec", lambda: canvas_spec(gallery_bell()), save_text)] + [
    ("loose", "pg_" + kind + ".png", (lambda i=i: visible_block(gallery_plate(i))), save_png)
    for i, kind in enumerate(GALLERY_KINDS)] + [
    ("loose", "pg_" + kind + ".spec", (lambda i=i: canvas_spec(gallery_plate(i))), save_text)
    for i, kind in enumerate(GALLERY_KINDS)]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="folder of the loose pictures")
    ap.add_argument("--pack", help="folder of the pictures to pack")
    ap.add_argument("--langs", help="folder of the language packs' pictures (one folder lang_<code> each)")
    ap.add_argument("--worded", help="file to list the pictures with words in, each with its language packs")
    ap.add_argument("--list", action="store_true",
                    help="print what would be written and stop")
    args = ap.parse_args(argv)
    if args.list:
        for where, name, _, _ in PICTURES:
            print(where, name)
        return 0
    if not args.out or not args.pack or not args.langs:
        ap.error("--out, --pack and --langs are required")
    for folder in (args.out, args.pack):
        os.makedirs(folder, exist_ok=True)
    for where, name, draw, write in PICTURES:
        if where == "loose":
            folder = args.out
        elif where == "pack":
            folder = args.pack
        else:
            folder = os.path.join(args.langs, where)
            os.makedirs(folder, exist_ok=True)
        gen_words.draw_and_write(name, where, draw, write, os.path.join(folder, name))
    if args.worded:
        # Each picture with letters drawn in: "name lang_de ..." (the packs
        # that hold a version of it), or "name" alone when it was drawn in
        # English only.
        packs = {}
        for where, name, _, _ in PICTURES:
            if where.startswith("lang_"):
                packs.setdefault(name, []).append(where)
        with open(args.worded, "w") as f:
            for name in sorted(gen_words.WORDED):
                held = packs.get(name, []) if gen_words.WORDED[name] else []
                f.write(" ".join([name] + held) + "\n")
        gen_words.write_texts(gen_words.texts_path(args.worded))
        gen_common.write_boards(gen_common.boards_path(args.worded))
        folder = os.path.dirname(os.path.abspath(args.worded))
        gen_common.write_unmarked_stamps(os.path.join(folder, "stamps_unmarked"),
                                         os.path.join(folder, "stamps_unmarked.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
