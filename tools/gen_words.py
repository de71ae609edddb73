"""The words drawn into the game's pictures, in every language of the
sample content. A picture with words is drawn once per language: the
English one loose in the working folder, every other one into the staging
folder of its language pack ("lang_<code>"), which the game reads before
the folder, so the player sees the words of the language chosen.
Imported by gen_images.py and its modules."""

import os

from PIL import ImageDraw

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
        "The saved games could not be read.": "Die Spielstände waren nicht lesbar.",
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
# a screen: (picture name, where it goes, the drawing's width and height,
# the box of the text's letters on that drawing, their colour, the text).
# A picture drawn enlarged (smooth()) has its drawing larger than the
# picture by the enlargement; a text drawn on a part that is pasted into a
# picture later has a drawing of another size, and the tests leave it out.
TEXTS = []


def drawing(name, where="loose"):
    """The picture about to be drawn, and where it goes ("loose", "pack" or
    "lang_<code>")."""
    _drawing[0] = name
    _drawing[1] = where


def drawing_name():
    """The name of the picture being drawn (None between pictures)."""
    return _drawing[0]


def _noting_text(write):
    """ImageDraw.text, noting each text written into the picture being drawn."""
    def text(self, xy, text, fill=None, font=None, anchor=None, *args, **kwargs):
        name = _drawing[0]
        if name is not None and not getattr(self, "_noting", False) and self.im is not None \
                and self.mode in ("RGB", "RGBA") and str(text).strip():
            box = self.textbbox(xy, text, font=font, anchor=anchor, stroke_width=kwargs.get("stroke_width", 0))
            colour = fill if isinstance(fill, tuple) else (255, 255, 255)
            TEXTS.append((name, _drawing[1], self.im.size[0], self.im.size[1], box, colour[:3], str(text)))
        self._noting = True
        try:
            return write(self, xy, text, fill, font, anchor, *args, **kwargs)
        finally:
            self._noting = False
    return text


ImageDraw.ImageDraw.text = _noting_text(ImageDraw.ImageDraw.text)


def write_texts(path):
    """The texts of TEXTS, one a line: name where width height left top
    right bottom red green blue text."""
    with open(path, "w") as f:
        for name, where, w, h, box, colour, text in TEXTS:
            f.write("%s %s %d %d %d %d %d %d %d %d %d %s\n" % ((name, where, w, h) + tuple(int(v) for v in box) +
                                                             tuple(colour) + (text.replace("\n", " "),)))


def texts_path(worded_path):
    """Where the texts of the pictures listed in worded_<x>.txt go: texts_<x>.txt."""
    folder, base = os.path.split(worded_path)
    return os.path.join(folder, "texts_" + (base[len("worded_"):] if base.startswith("worded_") else base))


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
