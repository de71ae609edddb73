"""The splash logos of our studio, Quillmark: its name and its quill on a
plain field. Imported by gen_images.py, which writes them into the pack
"common.dat".

Each logo is 400 x 200. The middle of the picture is the bare field, so
the centre pixel is exactly the field's colour: the game's process test
tells the two logos apart by it.
"""

import math

from PIL import ImageFont

from gen_common import smooth
import gen_fontimage
from gen_words import Named

SIZE = (400, 200)
GOLD = (200, 160, 40)
BLUE = (60, 160, 200)


def _face(name, size, scale):
    return ImageFont.truetype(gen_fontimage.face_path(name), size * scale)


def _text(d, s, text, face, size, box, fill):
    """The text centred in the box (unscaled pixels) on the enlarged canvas:
    the studio's name and its letter, alike in every language."""
    text = Named(text)
    f = _face(face, size, s)
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    x = ((box[0] + box[2]) * s - (right - left)) // 2 - left
    y = ((box[1] + box[3]) * s - (bottom - top)) // 2 - top
    d.text((x, y), text, font=f, fill=fill)


def _quill(d, s, nib, length, angle, vane, shaft, ink=None):
    """A feather from its nib, leaning at the angle (degrees from the x axis,
    up is negative), the vane's colour, the shaft's and the nib's ink."""
    ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    nx, ny = -uy, ux

    def at(along, across):
        return ((nib[0] + ux * along + nx * across) * s, (nib[1] + uy * along + ny * across) * s)

    n = 24
    top = [at(0.22 * length + 0.78 * length * i / n, 0.11 * length * math.sin(math.pi * i / n)) for i in range(n + 1)]
    bottom = [at(0.22 * length + 0.78 * length * i / n, -0.07 * length * math.sin(math.pi * i / n))
              for i in range(n, -1, -1)]
    d.polygon(top + bottom, fill=vane)
    for i in range(1, 10):
        a = 0.22 * length + 0.78 * length * i / 10
        d.line((at(a, 0), at(a + 0.06 * length, 0.09 * length * math.sin(math.pi * i / 10))), fill=shaft, width=s)
    d.line((at(0, 0), at(length, 0)), fill=shaft, width=2 * s)
    d.polygon([at(0, 0), at(0.08 * length, 0.02 * length), at(0.08 * length, -0.02 * length)],
              fill=ink or shaft)


def studio_logo():
    """The first logo: the name in dark serif capitals over the gold field,
    the quill under it writing its flourish."""
    ink = (60, 40, 15)

    def draw(d, s):
        _text(d, s, "QUILLMARK", "DejaVuSerif-Bold.ttf", 46, (0, 22, 400, 88), ink)
        d.line((70 * s, 94 * s, 250 * s, 94 * s), fill=ink, width=2 * s)
        _quill(d, s, (250, 150), 150, -28, (250, 242, 222), (110, 80, 30), ink)
        pts = [((70 + 180 * i / 40.0) * s, (150 + 8 * math.sin(2 * math.pi * i / 40.0)) * s) for i in range(41)]
        d.line(pts, fill=ink, width=3 * s)
    return smooth(SIZE, draw, mode="RGB", background=GOLD)


def studio_mark():
    """The second logo: a seal with the studio's Q in front of the quill
    over the blue field, the name in white italics under them."""
    white = (255, 255, 255)

    def draw(d, s):
        _quill(d, s, (136, 86), 150, -20, (235, 248, 255), (20, 70, 100))
        d.ellipse((170 * s, 14 * s, 230 * s, 74 * s), fill=BLUE, outline=white, width=3 * s)
        _text(d, s, "Q", "DejaVuSerif-Bold.ttf", 36, (170, 14, 230, 72), white)
        _text(d, s, "Quillmark", "DejaVuSerif-BoldItalic.ttf", 44, (0, 112, 400, 178), white)
    return smooth(SIZE, draw, mode="RGB", background=BLUE)


def pictures():
    """(file name, drawing) of the two logos; both go into the pack."""
    return [("splash1.png", studio_logo), ("splash2.png", studio_mark)]
