"""The words drawn into the game's pictures, in every language of the
sample content. A picture with words is drawn once per language: the
English one loose in the working folder, every other one into the staging
folder of its language pack ("lang_<code>"), which the game reads before
the folder, so the player sees the words of the language chosen.
Imported by gen_images.py and its modules."""

import math
import os

from PIL import Image, ImageDraw

# The languages other than English, each with its words: the English text
# drawn into a picture -> the text drawn in its place.
WORDS = {
    "de": {
        # The main menu.
        "Play": "Spielen",
        "Options": "Optionen",
        "Credits": "Mitwirkende",
        "Quit": "Beenden",
        "Change player": "Spieler wechseln",
        "More games": "Mehr Spiele",
        # The player dialogs.
        "Players": "Spieler",
        "New player": "Neuer Spieler",
        "Please enter your name:": "Gib deinen Namen ein:",
        ("The saved games could not be read. A copy of them was kept beside the game's settings, "
         "and the game starts anew."):
            ("Die Spielstände waren nicht lesbar. Eine Kopie davon liegt bei den Einstellungen des Spiels, "
             "und das Spiel beginnt von vorn."),
        "Please enter your name again:": "Gib deinen Namen noch einmal ein:",
        "Delete player": "Spieler löschen",
        "Do you really want to delete": "Diesen Spieler wirklich löschen?",
        "Select": "Wählen",
        "Delete": "Löschen",
        "New": "Neu",
        # The popups' buttons.
        "Yes": "Ja",
        "No": "Nein",
        "Back": "Zurück",
        "OK": "OK",
        # The book popup.
        "Case %d": "Fall %d",
        "The Letter": "Der Brief",
        "The Keeper": "Der Wärter",
        "The Ledger": "Das Kassenbuch",
        "The Market": "Der Markt",
        "The Writer": "Der Schreiber",
        "Relaxed": "Entspannt",
        "Timed": "Auf Zeit",
        "Start": "Start",
        "Go on": "Weiter",
        # The case score.
        "Case solved!": "Fall gelöst!",
        "Time taken (hours : minutes)": "Benötigte Zeit (Stunden : Minuten)",
        "Letters found": "Gefundene Buchstaben",
        "Ribbons found": "Gefundene Bänder",
        "Hints used": "Benutzte Hinweise",
        "Puzzles skipped": "Übersprungene Rätsel",
        # The title of the main menu.
        "A Case in Corvane": "Ein Fall in Corvane",
        # The options popup.
        "Music": "Musik",
        "Sound": "Klänge",
        "Display": "Anzeige",
        "Full screen": "Vollbild",
        "Window": "Fenster",
        "Play mode": "Spielart",
        "Custom cursor": "Eigener Mauszeiger",
        "On": "An",
        "Off": "Aus",
        # The in-game menu and the quit question.
        "Paused": "Pause",
        "Continue": "Weiterspielen",
        "Save and exit": "Speichern und beenden",
        "Do you really want to leave": "Willst du Corvane für heute",
        "Corvane for today?": "wirklich verlassen?",
        # The end popups of the lamps' folders.
        "The lamps": "Die Lampen",
        "The professor's lamps": "Die Lampen des Professors",
        "Click to close the folder.": "Klick, um die Mappe zu schließen.",
        # The market's newspaper.
        "The Corvane Herald": "Der Corvaner Bote",
        "THIEF": "DIEB",
        "SEEN": "GESEHEN",
        "At the fish stall at dawn": "Am Fischstand im Morgengrauen",
        "A man in a grey coat": "Ein Mann im grauen Mantel",
        "took the keeper's letters": "nahm die Briefe des Wärters",
        "and ran to the harbour.": "und lief zum Hafen.",
        # The cellar's ledger page.
        "Ships and payments": "Schiffe und Zahlungen",
        "3 May": "3. Mai",
        "9 May": "9. Mai",
        "14 May": "14. Mai",
        "20 May": "20. Mai",
        "27 May": "27. Mai",
        "2 June": "2. Juni",
    },
}

# What is drawn alike in every language: names and signs.
SAME_IN_EVERY_LANGUAGE = {"Corvane", "OK", "X"}

LANGUAGES = ("en",) + tuple(sorted(WORDS))


class Worded(str):
    """A text as the picture of one language shows it (word()); filled in
    with "%" it stays one."""

    def __mod__(self, values):
        return Worded(str.__mod__(self, values))


class Named(str):
    """A name drawn alike in every language (as SAME_IN_EVERY_LANGUAGE)."""


def word(text, lang):
    """The text as the picture of the language shows it."""
    if lang == "en":
        return Worded(text)
    return Worded(WORDS[lang][text])


# The pictures whose drawings wrote letters, and whether each of them was
# drawn per language: name -> True (all its letters came through word())
# or False (some did not). Filled while the pictures are drawn (drawing()
# names the picture, drawn() sees each text written into it).
WORDED = {}
_drawing = [None, "loose"]

# Every text written into a picture, for the tests that read each text of
# a screen: (picture name, where it goes, the picture's width and height
# as the game places it, the text as it lies there). A text is noted on
# the drawing it is written into and goes where that drawing's pixels go:
# into a part cut out of it, a copy, a converted or scaled picture, the
# picture it is pasted into. So a text drawn on a page that is cut into
# strips is listed for the strip it ends up on, at its place there; one
# drawn enlarged (smooth()) is listed at the picture's size. A picture
# stored as a block with a side file has its texts placed on the canvas the
# side file gives it ("vcanvas"), as the game shows it.
TEXTS = []
# The side files' canvases: (where, picture name) -> (width, height, x, y).
_PLACED = {}
# The data folder, whose side files place some drawn pictures too.
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


class PictureText:
    """A text as it lies on one picture: the box of its letters, their
    colour, whether it is a word of the picture's language (or a name or a
    sign, alike in every language) and whether it lies whole on the picture
    (not cut by the picture's edge or by pixels pasted over part of it)."""

    def __init__(self, box, colour, text, alike, whole=True):
        self.box = tuple(box)
        self.colour = colour
        self.text = text
        self.alike = alike
        self.whole = whole

    def placed(self, box, whole=None):
        return PictureText(box, self.colour, self.text, self.alike, self.whole if whole is None else whole)

    def moved(self, dx, dy, within=None):
        """The text moved by (dx, dy), and kept to the box within (after
        the move): None when none of it is left there, cut when part is."""
        l, t, r, b = self.box
        box = (l + dx, t + dy, r + dx, b + dy)
        if within is None:
            return self.placed(box)
        inner = (max(box[0], within[0]), max(box[1], within[1]), min(box[2], within[2]), min(box[3], within[3]))
        if inner[0] >= inner[2] or inner[1] >= inner[3]:
            return None
        return self.placed(inner, self.whole and inner == box)

    def scaled(self, sx, sy):
        l, t, r, b = self.box
        return self.placed((math.floor(l * sx), math.floor(t * sy), math.ceil(r * sx), math.ceil(b * sy)))

    def uncovered(self, cover):
        """What stays of the text when the pixels of the box cover are
        replaced: None when it is all under it, a cut part when the cover
        takes a side of it off."""
        l, t, r, b = self.box
        cl, ct, cr, cb = cover
        if cr <= l or cl >= r or cb <= t or ct >= b:
            return self
        if cl <= l and ct <= t and cr >= r and cb >= b:
            return None
        box = self.box
        if ct <= t and cb >= b:
            box = (l, t, cl, b) if cl > l else (cr, t, r, b)
        elif cl <= l and cr >= r:
            box = (l, t, r, ct) if ct > t else (l, cb, r, b)
        return self.placed(box, False)


def texts_of(img):
    """The texts lying on the picture."""
    return getattr(img, "_texts", [])


# The pictures of the drawing under way that carry texts, to tell a text
# whose pixels were carried off by a step that does not take texts along.
_carriers = []
_busy = [0]


def _carry(img, texts):
    img._texts = [t for t in texts if t is not None]
    if img._texts and _drawing[0] is not None and not any(c is img for c in _carriers):
        _carriers.append(img)


def _passed(img):
    if texts_of(img):
        img._passed = True


def _follow(method, follow):
    """The Image method, taking the texts along as follow(source, result,
    *args, **kwargs) says (the steps inside it, which Pillow makes of the
    same methods, leave them to it)."""
    def step(self, *args, **kwargs):
        _busy[0] += 1
        try:
            result = method(self, *args, **kwargs)
        finally:
            _busy[0] -= 1
        if not _busy[0]:
            follow(self, result, *args, **kwargs)
        return result
    return step


def _cropped(src, result, box=None):
    if box is not None and texts_of(src):
        _passed(src)
        _carry(result, [t.moved(-box[0], -box[1], (0, 0) + result.size) for t in texts_of(src)])
    else:
        _copied(src, result)


def _copied(src, result, *args, **kwargs):
    if isinstance(result, Image.Image) and result is not src and texts_of(src):
        _passed(src)
        _carry(result, list(texts_of(src)))


def _resized(src, result, size, *args, **kwargs):
    if texts_of(src):
        _passed(src)
        sx, sy = result.width / src.width, result.height / src.height
        _carry(result, [t.scaled(sx, sy) for t in texts_of(src)])


def _pasted(dest, _, im, box=None, mask=None):
    if isinstance(box, Image.Image) and mask is None:
        box, mask = None, box
    if isinstance(im, Image.Image):
        at = (0, 0) if box is None else box[:2]
        cover = at + (at[0] + im.width, at[1] + im.height)
    else:
        cover = (0, 0) + dest.size if box is None else (box[:2] + dest.size if len(box) == 2 else box)
    texts = list(texts_of(dest))
    if mask is None:
        # Pasted without a mask, the pixels of the box are replaced.
        texts = [t.uncovered(cover) for t in texts]
    if isinstance(im, Image.Image) and texts_of(im):
        _passed(im)
        texts += [t.moved(cover[0], cover[1], (0, 0) + dest.size) for t in texts_of(im)]
    _carry(dest, texts)


def _composited(dest, _, im, dest_at=(0, 0), source=(0, 0)):
    if not texts_of(im):
        return
    _passed(im)
    if len(source) == 2:
        source = tuple(source) + im.size
    dx, dy = dest_at[0] - source[0], dest_at[1] - source[1]
    within = (max(0, dest_at[0]), max(0, dest_at[1]), min(dest.width, dest_at[0] + source[2] - source[0]),
              min(dest.height, dest_at[1] + source[3] - source[1]))
    _carry(dest, list(texts_of(dest)) + [t.moved(dx, dy, within) for t in texts_of(im)])


Image.Image.crop = _follow(Image.Image.crop, _cropped)
Image.Image.copy = _follow(Image.Image.copy, _copied)
Image.Image.convert = _follow(Image.Image.convert, _copied)
Image.Image.resize = _follow(Image.Image.resize, _resized)
Image.Image.paste = _follow(Image.Image.paste, _pasted)
Image.Image.alpha_composite = _follow(Image.Image.alpha_composite, _composited)


def _alpha_composite(write):
    def composite(im1, im2):
        result = write(im1, im2)
        if not _busy[0] and (texts_of(im1) or texts_of(im2)):
            _passed(im1)
            _passed(im2)
            _carry(result, list(texts_of(im1)) + list(texts_of(im2)))
        return result
    return composite


Image.alpha_composite = _alpha_composite(Image.alpha_composite)


def drawing(name, where="loose"):
    """The picture about to be drawn, and where it goes ("loose", "pack" or
    "lang_<code>")."""
    _drawing[0] = name
    _drawing[1] = where
    del _carriers[:]


def alike(text):
    """Whether the text is drawn alike in every language: a name or a sign
    (SAME_IN_EVERY_LANGUAGE, Named), or one without letters."""
    return (isinstance(text, Named) or str(text) in SAME_IN_EVERY_LANGUAGE
            or not any(c.isalpha() for c in str(text)))


def _noting_init(init):
    def start(self, im, *args, **kwargs):
        init(self, im, *args, **kwargs)
        self._picture = im
    return start


def drawing_name():
    """The name of the picture being drawn (None between pictures)."""
    return _drawing[0]


def _noting_text(write):
    """ImageDraw.text, noting each text written into the picture drawn on."""
    def text(self, xy, text, fill=None, font=None, anchor=None, *args, **kwargs):
        picture = getattr(self, "_picture", None)
        if picture is not None and not getattr(self, "_noting", False) and self.im is not None \
                and self.mode in ("RGB", "RGBA") and str(text).strip():
            box = self.textbbox(xy, text, font=font, anchor=anchor, stroke_width=kwargs.get("stroke_width", 0))
            colour = fill if isinstance(fill, tuple) else (255, 255, 255)
            _carry(picture, list(texts_of(picture)) + [PictureText(box, colour[:3], str(text), alike(text))])
        self._noting = True
        try:
            return write(self, xy, text, fill, font, anchor, *args, **kwargs)
        finally:
            self._noting = False
    return text


ImageDraw.ImageDraw.__init__ = _noting_init(ImageDraw.ImageDraw.__init__)
ImageDraw.ImageDraw.text = _noting_text(ImageDraw.ImageDraw.text)


def written(name, where, result):
    """The picture (or side file) drawn for name has been written: the
    texts lying on it are listed for it. A text drawn for it that a step
    carried off without taking it along stops the build: the tests could
    not read it."""
    if isinstance(result, Image.Image):
        for t in texts_of(result):
            TEXTS.append((name, where, result.width, result.height, t))
        lost = [t.text for img in _carriers if img is not result and not getattr(img, "_passed", False)
                for t in texts_of(img)]
        if lost:
            raise SystemExit("%s: the texts %r do not reach the picture: a step between does not take them along "
                             "(tools/gen_words.py)" % (name, lost))
    elif isinstance(result, str) and name.endswith(".spec"):
        canvas = _canvas(result)
        if canvas:
            _PLACED[(where, name[:-len(".spec")] + ".png")] = canvas


def _canvas(spec):
    """The canvas a side file's "vcanvas" line gives: (width, height, x, y),
    or None."""
    for line in spec.splitlines():
        words = line.split()
        if len(words) == 5 and words[0] == "vcanvas":
            return tuple(int(v) for v in words[1:])
    return None


def _placement(where, name, size):
    """Where the game places the picture: the canvas of its side file, one
    drawn with it or one of the data folder, else the picture itself."""
    for key in ((where, name), ("loose", name)):
        if key in _PLACED:
            return _PLACED[key]
    spec = os.path.join(DATA, os.path.splitext(name)[0] + ".spec")
    if os.path.exists(spec):
        with open(spec) as f:
            canvas = _canvas(f.read())
        if canvas:
            return canvas
    return size + (0, 0)


def draw_and_write(name, where, draw, write, path):
    """Draws the picture (or side file) name that goes where, writes it to
    the path and lists the texts on it."""
    drawing(name, where)
    result = draw()
    write(result, path)
    written(name, where, result)
    drawing(None)


def write_texts(path):
    """The texts of TEXTS, one a line: name where width height left top
    right bottom red green blue, "word" (of the picture's language) or
    "alike" (in every language), "whole" or "cut", and the text. A picture
    with a side file has its texts on the side file's canvas."""
    with open(path, "w") as f:
        for name, where, w, h, t in TEXTS:
            cw, ch, x, y = _placement(where, name, (w, h))
            box = (t.box[0] + x, t.box[1] + y, t.box[2] + x, t.box[3] + y)
            f.write("%s %s %d %d %d %d %d %d %d %d %d %s %s %s\n"
                    % ((name, where, cw, ch) + tuple(int(v) for v in box) + tuple(t.colour) +
                       ("alike" if t.alike else "word", "whole" if t.whole else "cut", t.text.replace("\n", " "))))


def list_path(worded_path, kind):
    """Where the list kind ("texts", "boards") of the pictures listed in
    worded_<x>.txt goes: <kind>_<x>.txt beside it."""
    folder, base = os.path.split(worded_path)
    return os.path.join(folder, kind + "_" + (base[len("worded_"):] if base.startswith("worded_") else base))


def texts_path(worded_path):
    """Where the texts of the pictures listed in worded_<x>.txt go: texts_<x>.txt."""
    return list_path(worded_path, "texts")


def drawn(text):
    """The text, about to be written into the picture being drawn: noted
    in WORDED when it has letters."""
    name = _drawing[0]
    if (name is not None and any(c.isalpha() for c in text) and text not in SAME_IN_EVERY_LANGUAGE
            and not isinstance(text, Named)):
        WORDED[name] = WORDED.get(name, True) and isinstance(text, Worded)
    return text


def per_language(name, draw):
    """(where, name, drawing) of a worded picture in every language:
    draw(lang) makes it; English is loose, the others go to their pack."""
    out = []
    for lang in LANGUAGES:
        where = "loose" if lang == "en" else "lang_" + lang
        out.append((where, name, (lambda l=lang: draw(l))))
    return out
