"""The pictures of the game's options popup, player dialogs, journal and
credits. Imported by gen_images.py, which writes them.

Every word of these popups is part of their pictures; the code only places
controls over them. Colours are flat, so a test can tell from one pixel
which picture is drawn where.
"""

import re

from PIL import Image, ImageDraw

from gen_common import button_caption, font
from gen_words import Worded, drawn, per_language, word

PARCHMENT = (236, 222, 190, 255)
EDGE = (96, 62, 30, 255)
INK = (70, 45, 20, 255)
PAPER = (246, 238, 214, 255)


def write(d, xy, text, size, fill=INK, bold=False, centre=False):
    text = drawn(text)
    f = font(size, bold)
    x, y = xy
    if centre:
        left, _, right, _ = d.textbbox((0, 0), text, font=f)
        x -= (right - left) // 2
    d.text((x, y), text, font=f, fill=fill)


def panel(size, title):
    """A parchment sheet in a wooden edge with its title at the top."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=16, fill=EDGE)
    d.rounded_rectangle((8, 8, w - 9, h - 9), radius=10, fill=PARCHMENT, outline=(190, 150, 90, 255), width=2)
    if title:
        write(d, (w // 2, 16), title, 22, bold=True, centre=True)
    return img, d


# The options popup, 460 x 440 centred on (400, 300): its left-top corner
# is (170, 80), so a screen point (x, y) is (x - 170, y - 80) here. Its OK
# button (114 x 44 at (343, 457)) stands on the parchment above the edge.
# The dialog puts the left-top corner of each radio button's circle
# (ROUND_SIZE) at its place; the option's word stands right of the circle,
# a gap away, its letters centred on the circle's middle.
ROUND_SIZE = 24
RADIO_GAP = 10
OPTION_RADIOS = (("Full screen", 225, 289), ("Window", 406, 289), ("Relaxed", 225, 357),
                 ("Timed", 406, 357), ("On", 406, 425), ("Off", 485, 425))


def write_level(d, x, middle, text, size):
    """The text from x on, its letters' middle (cap height and baseline)
    on the row middle."""
    text = drawn(text)
    f = font(size, True)
    _, top, _, bottom = d.textbbox((0, 0), "H", font=f)
    left = d.textbbox((0, 0), text, font=f)[0]
    d.text((x - left, int(middle - (top + bottom) / 2.0)), text, font=f, fill=INK)


def options_popup(lang):
    img, d = panel((460, 440), word("Options", lang))
    for y, text in ((179, "Music"), (225, "Sound")):
        write(d, (40, y - 80 - 2), word(text, lang), 16)
    write(d, (40, 262 - 80), word("Display", lang), 16, bold=True)
    write(d, (40, 330 - 80), word("Play mode", lang), 16, bold=True)
    write(d, (40, 428 - 80), word("Custom cursor", lang), 16, bold=True)
    for text, x, y in OPTION_RADIOS:
        write_level(d, x - 170 + ROUND_SIZE + RADIO_GAP, y - 80 + ROUND_SIZE / 2.0, word(text, lang), 14)
    return img


def round_button(selected):
    img = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((1, 1, 22, 22), fill=(250, 246, 230, 255), outline=EDGE, width=2)
    if selected:
        d.ellipse((6, 6, 17, 17), fill=(40, 120, 60, 255))
    return img


def slider_bar(full):
    img = Image.new("RGBA", (129, 12), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 128, 11), radius=5, fill=(220, 170, 60, 255) if full else (120, 110, 95, 255))
    return img


def slider_handle():
    img = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((0, 0, 19, 19), fill=(250, 240, 215, 255), outline=EDGE, width=2)
    return img


def face_button(size, colour, text, state):
    """A button face of the state (0 normal, 1 pressed, 2 highlight,
    3 disabled) with its caption."""
    w, h = size
    shade = (1.0, 0.75, 1.25, None)[state]
    if shade is None:
        fill = (140, 140, 140, 255)
    else:
        fill = tuple(min(255, int(c * shade)) for c in colour) + (255,)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=8, fill=fill, outline=(40, 25, 10, 255), width=2)
    if text:
        button_caption(d, (0, 0, w, h), text, 14, (255, 250, 235, 255))
    return img


def ok_disabled():
    """The popups' OK button greyed: a tick on a grey face."""
    w, h = 114, 44
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((1, 1, w - 2, h - 2), radius=10, fill=(150, 150, 150, 255), outline=(90, 90, 90, 255),
                        width=2)
    cx, cy = 26, h // 2
    d.line((cx - 12, cy, cx - 3, cy + 9, cx + 13, cy - 9), fill=(210, 210, 210, 255), width=4)
    button_caption(d, (39, 0, w, h), "OK", 15, (210, 210, 210, 255))
    return img


def arrow(up, pressed):
    img = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 23, 23), radius=4, fill=(90, 60, 30, 255) if pressed else (140, 96, 50, 255))
    pts = ((12, 5), (20, 18), (4, 18)) if up else ((12, 19), (20, 6), (4, 6))
    d.polygon(pts, fill=(250, 240, 215, 255))
    return img


def navigation_bar():
    img = Image.new("RGBA", (24, 164), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((8, 0, 15, 163), radius=3, fill=(150, 120, 80, 255))
    return img


def navigation_handle():
    img = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((2, 0, 21, 23), radius=5, fill=(200, 60, 40, 255))
    return img


def select_popup(lang):
    img, d = panel((420, 420), word("Players", lang))
    d.rectangle((50, 70, 300, 270), fill=PAPER, outline=(190, 150, 90, 255))
    return img


# The rows of the player list (the theme's button style
# "ProfileListboxItem"): 238 x 26 at (246, 164 + 28 r) on the screen, inside
# the list's paper from (240, 160) to (490, 360). A row is a light line on
# the paper; the pointer over it lights it, and the selected row is a dark
# band with a gold edge, its name written light (the theme's fonts).
ROW_SIZE = (238, 26)


def list_row(state):
    w, h = ROW_SIZE
    img = Image.new("RGBA", ROW_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if state == "normal":
        d.rectangle((0, 0, w - 1, h - 1), fill=(240, 230, 202, 255))
        d.line((4, h - 1, w - 5, h - 1), fill=(205, 185, 150, 255))
    elif state == "highlight":
        d.rectangle((0, 0, w - 1, h - 1), fill=(250, 226, 160, 255), outline=(200, 160, 80, 255))
    else:
        d.rectangle((0, 0, w - 1, h - 1), fill=(110, 60, 30, 255), outline=(230, 180, 70, 255), width=2)
    return img


def wrapped(d, text, face, width):
    """The text broken into lines no wider than width: each sentence starts
    a line, and one too wide for a line is broken between the words where
    its longest line is shortest. A word wider than the line stops the
    build."""
    def longest(parts):
        return max(d.textlength(" ".join(p), font=face) for p in parts)

    def split(words, count):
        """The words in count lines, the longest as short as can be."""
        if count == 1:
            return [words]
        best = None
        for cut in range(1, len(words) - count + 2):
            parts = [words[:cut]] + split(words[cut:], count - 1)
            if best is None or longest(parts) < longest(best):
                best = parts
        return best

    lines = []
    for sentence in re.split(r"(?<=[.!?;]) ", text):
        words = sentence.split(" ")
        for w in words:
            if d.textlength(w, font=face) > width:
                raise SystemExit("%r is wider than its line (%d pixels)" % (w, width))
        count = 1
        while longest(split(words, count)) > width:
            count += 1
        lines += [" ".join(p) for p in split(words, count)]
    return lines


def write_within(d, box, text, size, fill=INK):
    """The text in lines centred in the box, from its top, a font's line
    apart (wrapped()); lines that take more than the box's height stop the
    build: the words must fit their place in every language. The lines of
    a word of the picture's language (word()) are words of it too."""
    face = font(size)
    left, top, right, bottom = box
    lines = wrapped(d, text, face, right - left)
    ascent, descent = face.getmetrics()
    if len(lines) * (ascent + descent) > bottom - top:
        raise SystemExit("%r takes %d lines of %d pixels; its place has room for %d pixels"
                         % (str(text), len(lines), ascent + descent, bottom - top))
    for i, line in enumerate(lines):
        line = Worded(line) if isinstance(text, Worded) else line
        write(d, ((left + right) // 2, top + i * (ascent + descent)), line, size, fill=fill, centre=True)


# The name dialog, 400 x 260 centred on (400, 300): its left-top corner is
# (200, 170) on the screen. The dialog writes the name on a line from
# (262, 303), its letters from y 309 to 325 (the caret's foot), and puts the
# top of its buttons at y 338 (30 pixels lower for both, the name and OK,
# when the saved games could not be read): the name's field holds the
# name's letters with a few pixels to spare and ends well above the
# buttons.
NAME_FIELD = (58, 132, 305, 160)
# When the saved games could not be read, the words that say so, and that
# a copy of them was kept, fill the room under the title (three lines of
# the warning's letters), and the question stands under them, nearer the
# lowered name field.
DAMAGED_WORDS = ("The saved games could not be read. A copy of them was kept beside the game's settings, "
                 "and the game starts anew.")
DAMAGED_BOX = (20, 52, 380, 103)
DAMAGED_QUESTION_Y = 124


def create_popup(corrupted, lang):
    img, d = panel((400, 260), word("New player", lang))
    left, top, right, bottom = NAME_FIELD
    if corrupted:
        write_within(d, DAMAGED_BOX, word(DAMAGED_WORDS, lang), 13, fill=(170, 30, 20, 255))
        write(d, (200, DAMAGED_QUESTION_Y), word("Please enter your name again:", lang), 14, centre=True)
        top += 30
        bottom += 30
    else:
        write(d, (200, 70), word("Please enter your name:", lang), 14, centre=True)
    d.rectangle((left, top, right, bottom), fill=PAPER, outline=(190, 150, 90, 255))
    return img


def delete_popup(lang):
    img, d = panel((360, 220), word("Delete player", lang))
    write(d, (180, 62), word("Do you really want to delete", lang), 14, centre=True)
    return img


# The journal: an open book of 640 x 560 centred on (470, 300), so its
# left-top corner is (150, 20) on the screen. The spine is the book's
# middle (x 320 here, 470 on the screen) and each page's paper reaches 300
# pixels from it to the cover; the journal writes each page's text 260
# pixels wide, 20 pixels in from both the cover and the spine.
JOURNAL_SPINE = 320


def journal_book():
    img = Image.new("RGBA", (640, 560), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 639, 559), radius=18, fill=(110, 50, 40, 255))
    d.rectangle((JOURNAL_SPINE - 300, 14, JOURNAL_SPINE - 1, 545), fill=(244, 234, 206, 255))
    d.rectangle((JOURNAL_SPINE + 1, 14, JOURNAL_SPINE + 300, 545), fill=(240, 230, 200, 255))
    # The gutter: the pages darken towards the spine over its last pixels.
    for i, shade in enumerate(((234, 222, 192), (226, 212, 180))):
        d.line((JOURNAL_SPINE - 2 + i, 14, JOURNAL_SPINE - 2 + i, 545), fill=shade + (255,))
        d.line((JOURNAL_SPINE + 2 - i, 14, JOURNAL_SPINE + 2 - i, 545), fill=shade + (255,))
    d.line((JOURNAL_SPINE, 14, JOURNAL_SPINE, 545), fill=(150, 120, 90, 255))
    return img


def page_turn(frame, frames):
    """A page sweeping over the book: 560 x 520, its sheet narrowing and
    moving from the right page to the left one."""
    img = Image.new("RGBA", (560, 520), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    t = (frame + 0.5) / frames
    width = int(215 * abs(1.0 - 2.0 * t)) + 6
    centre = 277
    left = centre if t < 0.5 else centre - width
    d.rectangle((left, 10, left + width, 400), fill=(250, 244, 224, 230), outline=(160, 130, 100, 255))
    return img


def credits_panel(lang):
    img, d = panel((460, 440), word("Credits", lang))
    return img


def pictures():
    """(file name, drawing) of every picture here, all loose."""
    out = [           ("btn_round_unselected.png", lambda: round_button(False)),
           ("btn_round_selected.png", lambda: round_button(True)),
           ("slider_empty_bar.png", lambda: slider_bar(False)),
           ("slider_full_bar.png", lambda: slider_bar(True)),
           ("slider_handle.png", slider_handle),
           ("btn_ok_disabled.png", ok_disabled),
           ("profile_row_normal.png", lambda: list_row("normal")),
           ("profile_row_highlight.png", lambda: list_row("highlight")),
           ("profile_row_selected.png", lambda: list_row("selected")),
           ("navigation_bar.png", navigation_bar),
           ("navigation_bar_handle.png", navigation_handle),
           ("arrow_up.png", lambda: arrow(True, False)),
           ("arrow_up_pressed.png", lambda: arrow(True, True)),
           ("arrow_down.png", lambda: arrow(False, False)),
           ("arrow_down_pressed.png", lambda: arrow(False, True))]
    out.append(("journal_bg.png", journal_book))
    jn_states = ("normal", "pressed", "highlighted", "gray")
    for name, text, size, colour, grey in (("back", "<", (80, 40), (120, 80, 40), True),
                                           ("next", ">", (80, 40), (120, 80, 40), True),
                                           ("close", "X", (40, 40), (150, 50, 40), False)):
        for i, state in enumerate(jn_states):
            if state == "gray" and not grey:
                continue
            out.append(("btn_jn_%s_%s.png" % (name, state),
                        (lambda t=text, s=size, c=colour, i=i: face_button(s, c, t, i))))
    for n in range(JOURNAL_TURN_FRAMES):
        out.append(("journal_turn%d.png" % (n + 1), (lambda n=n: page_turn(n, JOURNAL_TURN_FRAMES))))
    return out


JOURNAL_TURN_FRAMES = 4


def worded():
    """(where, file name, drawing) of the pictures here with words in
    them, in every language (gen_words.per_language)."""
    out = per_language("popup_game_options.png", options_popup)
    out += per_language("pop_up_bg_credits.png", credits_panel)
    out += per_language("popup_select_character.png", select_popup)
    out += per_language("popup_create_player_profile.png", lambda lang: create_popup(False, lang))
    out += per_language("popup_create_player_profile_corrupted.png", lambda lang: create_popup(True, lang))
    out += per_language("popup_delete_character.png", delete_popup)
    # Faces dark enough for the light captions to read at 4.5 : 1 or
    # better, the lighter highlight included.
    for name, text, colour in (("select", "Select", (45, 100, 45)), ("delete", "Delete", (160, 60, 50)),
                               ("play", "Play", (50, 90, 160)), ("new", "New", (110, 75, 25))):
        for i, state in enumerate(("normal", "pressed", "highlight")):
            out += per_language("btn_%s_%s.png" % (name, state),
                                (lambda lang, t=text, c=colour, i=i: face_button((90, 36), c, word(t, lang), i)))
    out += per_language("btn_new_disabled.png",
                        lambda lang: face_button((90, 36), (110, 75, 25), word("New", lang), 3))
    return out
