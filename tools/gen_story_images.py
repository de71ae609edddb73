"""The pictures of the story modes: cutscenes (backgrounds, characters with
their emotions and variants, the dialogue box, the name plate and the
buttons), talk dialogs (speech boxes, portraits, the picture frame),
movies (the skip button), puzzle hints and tips (backgrounds, the OK
button, the help arrow). Imported by gen_images.py, which writes them.

Colours are flat and chosen far apart, so a test can tell from one pixel
which picture is drawn where; the people of the cutscenes and portraits are
simple flat figures with faces. Every picture lies in its own canvas from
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


# How each character is dressed: hair colour, long hair, a skirt, and what
# is on the head ("hat", "bonnet" or nothing).
CS_LOOKS = {
    "tavish": ((60, 40, 25), False, False, "hat"),
    "anna": ((120, 70, 30), True, True, None),
    "maid": ((40, 30, 25), False, True, "bonnet"),
}
# A person's skin, the same in every picture of them: an emotion changes
# the features of the face (brows and mouth), never its colour.
SKIN = (240, 200, 160)
DARK = (45, 35, 30, 255)


def face(d, box, skin, emotion, look):
    """The features of a face in the box (left, top, right, bottom): eyes,
    brows, nose and a mouth of the emotion, turned a little by look (-1
    left, 0, 1 right). Happy smiles; angry brows slant down to the nose
    over a turned-down mouth; worried brows rise to the middle over a
    small open mouth. The cheeks, beside the nose below the eyes, stay
    the skin's."""
    l, t, r, b = box
    w, h = r - l, b - t
    cx = (l + r) / 2 + look * w * 0.08
    eye_y = t + h * 0.42
    for side in (-1, 1):
        ex = cx + side * w * 0.2
        d.ellipse((ex - w * 0.07, eye_y - h * 0.05, ex + w * 0.07, eye_y + h * 0.05), fill=(255, 255, 255, 255))
        d.ellipse((ex - w * 0.035 + look * w * 0.02, eye_y - h * 0.035, ex + w * 0.035 + look * w * 0.02,
                   eye_y + h * 0.035), fill=DARK)
        tilt = {"angry": -0.06, "worried": 0.06}.get(emotion, 0.0) * h * side
        d.line((ex - w * 0.1, eye_y - h * 0.11 - tilt, ex + w * 0.1, eye_y - h * 0.11 + tilt), fill=DARK,
               width=max(2, int(h * 0.03)))
    d.line((cx, eye_y + h * 0.05, cx + w * 0.04, eye_y + h * 0.2, cx - w * 0.02, eye_y + h * 0.22),
           fill=tuple(int(c * 0.75) for c in skin) + (255,), width=max(2, int(h * 0.025)))
    mouth_y = t + h * 0.76
    mouth = (cx - w * 0.15, mouth_y - h * 0.06, cx + w * 0.15, mouth_y + h * 0.06)
    red = (150, 50, 50, 255)
    if emotion == "happy":
        d.arc(mouth, 10, 170, fill=red, width=max(2, int(h * 0.04)))
    elif emotion == "angry":
        d.arc((mouth[0], mouth_y, mouth[2], mouth_y + h * 0.12), 200, 340, fill=red, width=max(2, int(h * 0.04)))
    elif emotion == "worried":
        d.ellipse((cx - w * 0.06, mouth_y - h * 0.03, cx + w * 0.06, mouth_y + h * 0.06), outline=red,
                  width=max(2, int(h * 0.03)))
    else:
        d.line((mouth[0] + w * 0.04, mouth_y, mouth[2] - w * 0.04, mouth_y), fill=red, width=max(2, int(h * 0.03)))


def character(body, emotion, variant, flipped, looks=None):
    """200 x 400 standing figure on transparency: hair, a face of the
    person's skin with the emotion's features, a coat of the body colour
    with its arms, legs and shoes. The figure holds a white letter in its
    left hand (in its right in the "_flip" picture, x 150 to 190, y 180 to
    220), so a mirrored figure can be told from a flipped one. Each
    numbered variant carries that many yellow buttons on its chest."""
    hair, long_hair, skirt, headwear = looks or ((60, 40, 25), False, False, None)
    img = Image.new("RGBA", (200, 400), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    coat = body + (255,)
    sleeve = tuple(int(c * 0.8) for c in body) + (255,)
    # Long hair falls behind the shoulders.
    if long_hair:
        d.rounded_rectangle((68, 40, 132, 150), radius=24, fill=hair + (255,))
    # Legs or a skirt, and shoes.
    if skirt:
        d.polygon(((68, 240), (132, 240), (146, 350), (54, 350)), fill=coat)
        d.rectangle((80, 350, 95, 385), fill=SKIN + (255,))
        d.rectangle((105, 350, 120, 385), fill=SKIN + (255,))
    else:
        d.rectangle((74, 240, 97, 385), fill=(50, 50, 60, 255))
        d.rectangle((103, 240, 126, 385), fill=(50, 50, 60, 255))
    d.rounded_rectangle((66, 382, 98, 398), radius=6, fill=DARK)
    d.rounded_rectangle((102, 382, 134, 398), radius=6, fill=DARK)
    # The coat: shoulders, body and a collar.
    d.rounded_rectangle((62, 110, 138, 260), radius=18, fill=coat)
    d.polygon(((88, 110), (100, 135), (112, 110)), fill=(245, 245, 240, 255))
    # The arms: the letter's hand reaches out, the other hangs.
    out_x, hang_x = (160, 40) if flipped else (40, 160)
    d.line((100 + (out_x - 100) * 0.55, 122, out_x, 196), fill=sleeve, width=20)
    d.line((100 + (hang_x - 100) * 0.6, 122, hang_x, 230), fill=sleeve, width=18)
    d.ellipse((hang_x - 10, 224, hang_x + 10, 246), fill=SKIN + (255,))
    letter_x = 150 if flipped else 10
    d.rectangle((letter_x, 180, letter_x + 40, 220), fill=(255, 255, 255, 255))
    d.line((letter_x + 6, 192, letter_x + 34, 192), fill=(150, 150, 160, 255), width=2)
    d.line((letter_x + 6, 202, letter_x + 30, 202), fill=(150, 150, 160, 255), width=2)
    # Neck, head and hair.
    d.rectangle((91, 92, 109, 114), fill=SKIN + (255,))
    d.ellipse((70, 28, 130, 102), fill=SKIN + (255,))
    d.ellipse((64, 56, 74, 74), fill=SKIN + (255,))
    d.ellipse((126, 56, 136, 74), fill=SKIN + (255,))
    d.chord((68, 22, 132, 74), 180, 360, fill=hair + (255,))
    face(d, (70, 28, 130, 102), SKIN, emotion, 0)
    if headwear == "hat":
        d.rectangle((62, 30, 138, 38), fill=DARK)
        d.rounded_rectangle((76, 2, 124, 34), radius=6, fill=DARK)
    elif headwear == "bonnet":
        d.chord((64, 16, 136, 70), 180, 360, fill=(250, 250, 245, 255))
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
                        (lambda b=body, e=emotion, v=variant, n=name: character(b, e, v, False, CS_LOOKS[n]))))
        for spec in flips:
            out.append((name + "_" + spec + "_flip",
                        (lambda b=body, e=spec, n=name: character(b, e, 1, True, CS_LOOKS[n]))))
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


def portrait(name, colour, right):
    """80 x 100 portrait: the speaker's head and shoulders in the coat's
    colour (all of the lowest 25 rows' middle), looking towards the text."""
    hair, long_hair, _, headwear = CS_LOOKS[name]
    img = Image.new("RGBA", (80, 100), (210, 190, 150, 255))
    d = ImageDraw.Draw(img)
    if long_hair:
        d.rounded_rectangle((18, 14, 62, 82), radius=16, fill=hair + (255,))
    d.rounded_rectangle((6, 74, 73, 120), radius=14, fill=colour + (255,))
    d.polygon(((32, 74), (40, 86), (48, 74)), fill=(245, 245, 240, 255))
    d.rectangle((34, 62, 46, 76), fill=SKIN + (255,))
    d.ellipse((20, 12, 60, 68), fill=SKIN + (255,))
    d.chord((18, 8, 62, 44), 180, 360, fill=hair + (255,))
    face(d, (20, 12, 60, 68), SKIN, "normal", -1 if right else 1)
    if headwear == "hat":
        d.rectangle((12, 14, 68, 19), fill=DARK)
        d.rounded_rectangle((24, 0, 56, 16), radius=4, fill=DARK)
    elif headwear == "bonnet":
        d.chord((16, 4, 64, 40), 180, 360, fill=(250, 250, 245, 255))
    return img


def text_button(w, h, fill, mark):
    """A button face with a plain mark: "next" an arrow, "done" a tick,
    "ok" a ring, "skip" a double arrow, "menu" three bars, "later" a small
    clock and an arrow sized to fit a low face whole."""
    img = box(w, h, fill + (255,), (30, 20, 10, 255))
    d = ImageDraw.Draw(img)
    white = (255, 255, 255, 255)
    cx, cy = w // 2, h // 2
    if mark == "later":
        r = max(3, (h - 7) // 2)
        d.ellipse((cx - 3 * r, cy - r, cx - r, cy + r), outline=white, width=1)
        d.line((cx - 2 * r, cy - r + 2, cx - 2 * r, cy, cx - 2 * r + r // 2 + 1, cy), fill=white, width=1)
        d.line((cx + r // 2, cy, cx + 2 * r, cy), fill=white, width=2)
        d.polygon([(cx + 2 * r, cy - r), (cx + 2 * r, cy + r), (cx + 3 * r, cy)], fill=white)
    elif mark == "next":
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
    """168 x 44 plate behind a speaker's name. The cutscene writes the name
    centred in a line 114 wide, 25 pixels in from the plate's left edge and
    11 down from its top, where its letters come out from about 59 to 109
    pixels in and 16 to 28 down: the plate has their middle for its own."""
    return box(168, 44, (90, 50, 30, 255), (200, 160, 80, 255))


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
        out.append((name + "_portrait_r.png", (lambda n=name, c=colour: portrait(n, c, True))))
        out.append((name + "_portrait_l.png", (lambda n=name, c=colour: portrait(n, c, False))))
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
