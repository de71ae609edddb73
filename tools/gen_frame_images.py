"""The pictures of the game's puzzle frames and of the find-and-spot puzzles
built on them: the left panel's hint, skip and solve-later buttons, the
item-toggle puzzle's items and marks, and the eight-tab folder of the
tabbed frame (its tabs, their click areas and the end popup). Imported by
gen_images.py, which writes them.

Colours are flat and far apart, so a test can tell from one pixel which
picture is drawn where. Every picture lies in its own canvas from (0, 0).
"""

from PIL import Image, ImageDraw

import gen_common
import gen_story_images
from gen_words import per_language

# The panel buttons' faces: (width, height, colour, mark).
HINT_BUTTON = (108, 38, (60, 120, 170), "ok")
# The solve-later button lies in the 18 pixels between the skip button (to
# 541) and the menu button (from 562): a low face with a small mark.
SOLVE_LATER_BUTTON = (108, 16, (90, 140, 60), "later")

# The item-toggle sample: eight items of a colour each (on: the colour,
# off: a dark shade of it), 100 x 100.
TOGGLE_COLOURS = [
    (230, 60, 60), (60, 200, 80), (70, 110, 230), (240, 210, 40),
    (200, 80, 220), (40, 210, 210), (240, 140, 40), (170, 170, 170),
]
TOGGLE_SIZE = 100

# The folder of the tabbed sample: 600 x 520, a strip of eight tabs 40 high
# across its top (tab n from x = 8 + 73 (n - 1), 68 wide) over its body.
FOLDER = (600, 520)
TAB_STRIP = 40
TAB_WIDTH = 68
TAB_STEP = 73
FOLDER_BODY = (214, 190, 140)
TAB_BACK = (150, 120, 80)


def panel_button(spec, state):
    w, h, fill, mark = spec
    looks = {"normal": 1.0, "pressed": 0.7, "highlight": 1.3}
    if state == "disabled":
        colour = (128, 128, 128)
    else:
        colour = tuple(min(255, int(c * looks[state])) for c in fill)
    return gen_story_images.text_button(w, h, colour, mark)


def toggle_item(n, on):
    """An item: a rounded square, bright while on, dark while off, with n
    dots so the items can be told apart."""
    colour = TOGGLE_COLOURS[n - 1]
    if not on:
        colour = tuple(c // 4 for c in colour)
    s = TOGGLE_SIZE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, s - 1, s - 1), radius=14, fill=colour + (255,), outline=(30, 20, 10, 255), width=3)
    for i in range(n):
        x = 14 + (i % 4) * 22
        y = 70 + (i // 4) * 14
        d.ellipse((x, y, x + 8, y + 8), fill=(255, 255, 255, 255))
    return img


def toggle_mark(colour):
    """A 16 x 16 round mark beside an item."""
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((0, 0, 15, 15), fill=colour + (255,), outline=(20, 20, 20, 255))
    return img


def tab_rect(n):
    x = 8 + TAB_STEP * (n - 1)
    return (x, 0, x + TAB_WIDTH - 1, TAB_STRIP - 1)


def folder_body():
    """The folder under its tabs: the body from y 40, transparent above."""
    img = Image.new("RGBA", FOLDER, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, TAB_STRIP, FOLDER[0] - 1, FOLDER[1] - 1), fill=FOLDER_BODY + (255,), outline=(90, 60, 30, 255),
                width=3)
    return img


def tab_strip(front):
    """The tab strip with tab `front` in front (the body's colour, joined
    to it) and the others behind; transparent outside the tabs."""
    img = Image.new("RGBA", (FOLDER[0], TAB_STRIP + 2), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for n in range(1, 9):
        fill = FOLDER_BODY if n == front else TAB_BACK
        x0, y0, x1, y1 = tab_rect(n)
        d.rectangle((x0, y0 + (0 if n == front else 6), x1, y1 + (2 if n == front else 0)), fill=fill + (255,))
        for i in range(n):
            d.rectangle((x0 + 6 + 7 * i, 14, x0 + 10 + 7 * i, 22), fill=(40, 30, 20, 255))
    return img


def tab_spot(n):
    """Tab n's click area: its rectangle opaque, everything else clear."""
    img = Image.new("RGBA", (FOLDER[0], TAB_STRIP), (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle(tab_rect(n), fill=(255, 0, 255, 255))
    return img


def pictures():
    """(file name, drawing) of every frame picture, all loose."""
    out = []
    for state in ("normal", "pressed", "highlight", "disabled"):
        out.append(("btn_hint_%s.png" % state, (lambda s=state: panel_button(HINT_BUTTON, s))))
    for state in ("normal", "pressed", "highlight"):
        out.append(("btn_solve_later_%s.png" % state, (lambda s=state: panel_button(SOLVE_LATER_BUTTON, s))))
    for n in range(1, 9):
        out.append(("itoggle_%d_on.png" % n, (lambda n=n: toggle_item(n, True))))
        out.append(("itoggle_%d_off.png" % n, (lambda n=n: toggle_item(n, False))))
    out.append(("itoggle_mark_green.png", lambda: toggle_mark((40, 220, 60))))
    out.append(("itoggle_mark_red.png", lambda: toggle_mark((230, 40, 40))))
    out.append(("itoggle_mark_grey.png", lambda: toggle_mark((110, 110, 110))))
    out.append(("itoggle_folder.png", folder_body))
    for n in range(1, 9):
        out.append(("itoggle_tab_%d.png" % n, (lambda n=n: tab_strip(n))))
        out.append(("itoggle_tabspot_%d.png" % n, (lambda n=n: tab_spot(n))))
    return out


def worded():
    """(where, file name, drawing) of the pictures here with words in
    them, in every language (gen_words.per_language): the folder's end
    popup, which says what the player sees and what the click does, after
    a win and after a skip alike."""
    return per_language("itoggle_popup.png", lambda lang: gen_common.end_popup(
        300, 200, (250, 240, 200, 255), (90, 60, 30, 255), "The lamps", "Click to close the folder.", lang))
