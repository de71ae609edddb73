"""The words drawn into the game's pictures, in every language of the
sample content. A picture with words is drawn once per language: the
English one loose in the working folder, every other one into the staging
folder of its language pack ("lang_<code>"), which the game reads before
the folder, so the player sees the words of the language chosen.
Imported by gen_images.py and its modules."""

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
        "More games": "Weitere Spiele",
        # The player dialogs.
        "Players": "Spieler",
        "New player": "Neuer Spieler",
        "Please enter your name:": "Bitte geben Sie Ihren Namen ein:",
        "The saved games could not be read.": "Die Spielstände waren nicht lesbar.",
        "Please enter your name again:": "Bitte geben Sie Ihren Namen erneut ein:",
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
        "Keys found": "Gefundene Schlüssel",
        "Ribbons found": "Gefundene Bänder",
        "Hints used": "Benutzte Hinweise",
        "Puzzles skipped": "Übersprungene Rätsel",
    },
}

LANGUAGES = ("en",) + tuple(sorted(WORDS))


def word(text, lang):
    """The text as the picture of the language shows it."""
    if lang == "en":
        return text
    return WORDS[lang][text]


def per_language(name, draw):
    """(where, name, drawing) of a worded picture in every language:
    draw(lang) makes it; English is loose, the others go to their pack."""
    out = []
    for lang in LANGUAGES:
        where = "loose" if lang == "en" else "lang_" + lang
        out.append((where, name, (lambda l=lang: draw(l))))
    return out
