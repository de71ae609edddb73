"""The pictures of the story modes: cutscenes (backgrounds, characters with
their emotions and variants, the dialogue box, the name plate and the
buttons), talk dialogs (speech boxes, portraits, the picture frame),
movies (the skip button), puzzle hints and tips (backgrounds, the OK
button, the help arrow). Imported by gen_images.py, which writes them.

Colours are flat and chosen far apart, so a test can tell from one pixel
which picture is drawn where. Every picture lies in its own canvas from
(0, 0); insertion points are set by the code that shows them.
"""

from PIL import Image, ImageDraw

# Cutscene backgrounds: 660 x 600, the play area right of the left panel.
CS_BACKGROUNDS = {
    "cs_harbour": ((70, 110, 150), (40, 60, 80)),
    "cs_office": ((150, 110, 70), (90, 60, 40)),
}

# Characters: body colour, and the emotions (with numbered variants) each
# has. A name that has a "_flip" picture shows it when facing left; the
# others are mirrored.
CS_CHARACTERS = {
    "tavish": ((40, 70, 160), ["normal", "normal_2", "happy"], ["normal"]),
    "anna": ((170, 50, 60), ["normal", "normal_2", "normal_2_3", "angry"], []),
    "maid": ((60, 140, 80), ["normal", "worried"], []),
}
EMOTION_FACES = {
    "normal": (240, 200, 160),
    "happy": (250, 230, 120),
    "angry": (250, 120, 100),
    "worried": (200, 200, 240),
}

# Speakers of the talk dialogs that have portraits.
PORTRAIT_SPEAKERS = {
    "tavish": (40, 70, 160),
    "anna": (170, 50, 60),
    "maid": (60, 140, 80),
}

PARCHMENT = (232, 216, 176, 255)
INK = (70, 45, 20, 255)


def cs_background(top, bottom):
    """660 x 600 opaque scene: two bands and a horizon line."""
    img = Image.new("RGB", (660, 600), top)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 360, 659, 599), fill=bottom)
    d.line((0, 360, 659, 360), fill=(230, 230, 230), width=3)
    return img


def character(body, emotion, variant, flipped):
    """200 x 400 figure on transparency: a body, a head of the emotion's
    colour and a marker on its left side (on the right in the "_flip"
    picture), so a mirrored figure can be told from a flipped one. Each
    numbered variant carries that many dots on its chest."""
    img = Image.new("RGBA", (200, 400), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((50, 140, 150, 399), fill=body + (255,))
    d.ellipse((60, 30, 140, 130), fill=EMOTION_FACES[emotion] + (255,))
    if flipped:
        d.rectangle((150, 180, 190, 220), fill=(255, 255, 255, 255))
    else:
        d.rectangle((10, 180, 50, 220), fill=(255, 255, 255, 255))
    for i in range(variant - 1):
        d.ellipse((70 + i * 24, 170, 86 + i * 24, 186), fill=(250, 250, 0, 255))
    return img


def character_pictures():
    out = []
    for name, (body, emotions, flips) in sorted(CS_CHARACTERS.items()):
        for spec in emotions:
            parts = spec.split("_")
            emotion, variant = parts[0], len(parts)
            out.append((name + "_" + spec,
                        (lambda b=body, e=emotion, v=variant: character(b, e, v, False))))
        for spec in flips:
            out.append((name + "_" + spec + "_flip",
                        (lambda b=body, e=spec: character(b, e, 1, True))))
    return out


def box(w, h, fill, edge):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=10, fill=fill, outline=edge, width=3)
    return img


def speech_box(right):
    """600 x 140 talk box; its portrait slot (80 x 100) right or left."""
    img = box(600, 140, PARCHMENT, INK)
    d = ImageDraw.Draw(img)
    x = 503 if right else 27
    d.rectangle((x - 3, 18, x + 82, 123), outline=INK, width=2)
    return img


def portrait(colour, right):
    """80 x 100 portrait: a head and shoulders of the speaker's colour
    turned towards the text (a light eye on that side)."""
    img = Image.new("RGBA", (80, 100), (210, 190, 150, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((10, 70, 69, 99), fill=colour + (255,))
    d.ellipse((20, 15, 60, 65), fill=(240, 200, 160, 255))
    eye = 26 if right else 46
    d.rectangle((eye, 32, eye + 8, 38), fill=colour + (255,))
    return img


def text_button(w, h, fill, mark):
    """A button face with a plain mark: "next" an arrow, "done" a tick,
    "ok" a ring, "skip" a double arrow, "menu" three bars."""
    img = box(w, h, fill + (255,), (30, 20, 10, 255))
    d = ImageDraw.Draw(img)
    white = (255, 255, 255, 255)
    cx, cy = w // 2, h // 2
    if mark == "next":
        d.polygon([(cx - 10, cy - 10), (cx - 10, cy + 10), (cx + 10, cy)], fill=white)
    elif mark == "done":
        d.line((cx - 12, cy, cx - 3, cy + 9, cx + 12, cy - 9), fill=white, width=4)
    elif mark == "ok":
        d.ellipse((cx - 10, cy - 10, cx + 10, cy + 10), outline=white, width=4)
    elif mark == "skip":
        d.polygon([(cx - 14, cy - 9), (cx - 14, cy + 9), (cx, cy)], fill=white)
        d.polygon([(cx, cy - 9), (cx, cy + 9), (cx + 14, cy)], fill=white)
    elif mark == "menu":
        for dy in (-8, 0, 8):
            d.line((cx - 12, cy + dy, cx + 12, cy + dy), fill=white, width=3)
    return img


# The states of a button: base colour scaled for pushed, highlighted and
# disabled (grey).
def button_states(prefix, w, h, fill, mark, suffixes):
    def shade(f):
        return tuple(min(255, int(c * f)) for c in fill)
    looks = {
        "normal": fill,
        "pressed": shade(0.7),
        "highlight": shade(1.3),
        "grey": (128, 128, 128),
    }
    return [(prefix + s, (lambda c=looks[s]: text_button(w, h, c, mark))) for s in suffixes]


def name_plate():
    """140 x 26 plate behind a speaker's name."""
    return box(140, 26, (90, 50, 30, 255), (200, 160, 80, 255))


def dialogue_box():
    """620 x 140 cutscene dialogue box."""
    return box(620, 140, (20, 20, 40, 230), (200, 180, 120, 255))


def popup_frame():
    """300 x 220 frame around a talk dialog's picture."""
    img = box(300, 220, (90, 60, 30, 255), (40, 25, 10, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((16, 16, 283, 203), fill=(240, 235, 220, 255))
    return img


def letter_picture():
    """260 x 180 picture of a letter (a talk dialog's picture)."""
    img = Image.new("RGBA", (260, 180), (250, 245, 225, 255))
    d = ImageDraw.Draw(img)
    for y in range(30, 160, 20):
        d.line((20, y, 240, y), fill=(90, 90, 140, 255), width=2)
    return img


def hint_background():
    """360 x 260 puzzle hint background."""
    return box(360, 260, (60, 90, 60, 255), (20, 40, 20, 255))


def hint_picture():
    """120 x 120 hint picture: a key."""
    img = Image.new("RGBA", (120, 120), (240, 230, 200, 255))
    d = ImageDraw.Draw(img)
    d.ellipse((15, 40, 55, 80), outline=(150, 110, 20, 255), width=8)
    d.rectangle((55, 56, 105, 64), fill=(150, 110, 20, 255))
    d.rectangle((90, 64, 98, 80), fill=(150, 110, 20, 255))
    return img


def tip_background(fill):
    """300 x 300 tip background."""
    return box(300, 300, fill + (255,), (30, 20, 10, 255))


def help_arrow(frame):
    """40 x 50 arrow pointing down, one of two frames (the second a shade
    lighter)."""
    img = Image.new("RGBA", (40, 50), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = (250, 200, 40, 255) if frame == 1 else (255, 230, 120, 255)
    d.rectangle((14, 0, 25, 28), fill=c)
    d.polygon([(2, 28), (37, 28), (20, 49)], fill=c)
    return img


def pictures():
    """(file name, drawing) of every story picture, all loose."""
    out = []
    for name, (top, bottom) in sorted(CS_BACKGROUNDS.items()):
        out.append((name + ".png", (lambda t=top, b=bottom: cs_background(t, b))))
    out += [(name + ".png", draw) for name, draw in character_pictures()]
    out.append(("dialogue_box.png", dialogue_box))
    out.append(("name_plate.png", name_plate))
    out += [(n + ".png", d) for n, d in
            button_states("btn_skip_", 60, 32, (150, 40, 40), "skip", ["normal", "pressed", "highlight"])]
    # The menu button (btn_menu_*) is the play mode's, shared by the
    # cutscenes.
    out.append(("dialogue_box_right.png", lambda: speech_box(True)))
    out.append(("dialogue_box_left.png", lambda: speech_box(False)))
    for name, colour in sorted(PORTRAIT_SPEAKERS.items()):
        out.append((name + "_portrait_r.png", (lambda c=colour: portrait(c, True))))
        out.append((name + "_portrait_l.png", (lambda c=colour: portrait(c, False))))
    out.append(("pop_up_frame.png", popup_frame))
    out.append(("letter_popup.png", letter_picture))
    out += [(n + ".png", d) for n, d in
            button_states("btn_next_", 120, 40, (40, 140, 60), "next", ["normal", "pressed", "highlight"])]
    out += [(n + ".png", d) for n, d in
            button_states("btn_done_", 120, 40, (40, 80, 170), "done", ["normal", "pressed", "highlight"])]
    out += [(n + ".png", d) for n, d in
            button_states("btn_skip_minigame_", 108, 34, (160, 90, 30), "skip",
                          ["normal", "pressed", "highlight", "grey"])]
    # The OK button (btn_ok_*) is the game popups' one.
    out.append(("ui_hint_bg.png", hint_background))
    out.append(("sample_key_hint.png", hint_picture))
    out.append(("popup_tip.png", lambda: tip_background((230, 210, 160))))
    out.append(("ui_congrats_bg.png", lambda: tip_background((200, 230, 160))))
    out.append(("help_arrow1.png", lambda: help_arrow(1)))
    out.append(("help_arrow2.png", lambda: help_arrow(2)))
    return out
