#!/usr/bin/python3
"""The case rooms beyond the kitchen's first visit, drawn from Debian's
tuxpaint-stamps-default: the harbour office of case 1, the rooms of cases 2
to 5, and what the kitchen's second visit lists.

    gen_case_rooms.py --out GAMEDATA [--list]

Each room is a 660 x 600 background right of the play mode's left panel
(walls, furniture and clutter stamps drawn in), and one picture per thing a
scene of the room lists: the objects to find, the held items and what they
are used on, the letters, the ribbons and the plates that start the room's
puzzles (the kitchen's background is tools/gen_images.py's: only the
things of its second visit are drawn here). Each of those is a stamp (or a
small drawing) placed on a transparent canvas of the room's size and stored
as the block of its visible pixels with a ".spec" side file that puts it
back in its place. The strips of the cellar's ledger page bear words: they
are drawn in every language, the German ones into the German pack.

The rooms are a family of their own, drawn by their own build step, so a
change here draws only these pictures again. Deterministic like the other
generators: fixed stamps, sizes, angles and places.
"""

import sys

from PIL import Image, ImageDraw

from gen_common import (canvas_spec, colour_piece, family_main, font, frame_picture, framed_board, paste_centred,
                        paste_stamps, save_png, save_text, shade, stamp, stamp_picture, strip_marker, visible_block)
from gen_words import Named, drawn, per_language, word

ROOM_SIZE = (660, 600)
F = "food/"
H = "household/"
A = "animals/"
S = "symbols/"
LETTER = S + "alphabets/english/filled/lowercase/%s_filled.png"
BOW = "seasonal/christmas/bow.png"


def stone_wall(d, top, bottom, colour, mortar):
    """Courses of stone blocks, each course shifted by half a block."""
    w = ROOM_SIZE[0]
    d.rectangle((0, top, w - 1, bottom), fill=colour + (255,))
    for n, y in enumerate(range(top, bottom, 30)):
        d.line((0, y, w - 1, y), fill=mortar + (255,), width=2)
        for x in range((n % 2) * 30, w, 60):
            d.line((x, y, x, y + 29), fill=mortar + (255,), width=2)


def planks(d, top, colour, line):
    w, h = ROOM_SIZE
    d.rectangle((0, top, w - 1, h - 1), fill=colour + (255,))
    for y in range(top, h, 24):
        d.line((0, y, w - 1, y), fill=line + (255,), width=2)
        for x in range((y // 24) % 3 * 50, w, 150):
            d.line((x, y, x, y + 23), fill=line + (255,), width=2)


def shelf(d, box, colour):
    d.rectangle(box, fill=colour + (255,), outline=shade(colour, 0.6), width=2)


def keeper_room(d):
    """The lighthouse keeper's room: whitewashed stone, a round window on
    the sea, two shelves, a chart table and a planked floor."""
    stone_wall(d, 0, 400, (206, 204, 192), (170, 166, 152))
    d.ellipse((250, 20, 410, 180), fill=(60, 50, 40, 255))
    d.ellipse((262, 32, 398, 168), fill=(120, 170, 210, 255))
    d.rectangle((262, 110, 398, 168), fill=(40, 90, 140, 255))
    d.line((330, 32, 330, 168), fill=(60, 50, 40, 255), width=4)
    d.line((262, 100, 398, 100), fill=(60, 50, 40, 255), width=4)
    planks(d, 400, (132, 96, 60), (100, 70, 42))
    for y in (140, 250):
        shelf(d, (20, y, 220, y + 10), (110, 74, 44))
        shelf(d, (440, y, 640, y + 10), (110, 74, 44))
    shelf(d, (150, 360, 520, 378), (126, 86, 52))
    for x in (170, 490):
        d.rectangle((x, 378, x + 12, 480), fill=(110, 74, 44, 255))
    # a sea chart on the table
    d.rectangle((230, 344, 430, 362), fill=(230, 220, 180, 255))
    d.line((240, 352, 420, 350), fill=(90, 120, 160, 255), width=2)


def cellar_room(d):
    """The cellar under the inn: dark brick, an arch, a stone floor, racks."""
    w = ROOM_SIZE[0]
    stone_wall(d, 0, 420, (112, 78, 60), (80, 54, 42))
    d.pieslice((200, 40, 460, 400), 180, 360, fill=(50, 36, 30, 255))
    d.rectangle((200, 220, 460, 420), fill=(50, 36, 30, 255))
    d.rectangle((0, 420, w - 1, 599), fill=(96, 90, 84, 255))
    for y in range(420, 600, 36):
        for x in range((y // 36) % 2 * 40, w, 80):
            d.rectangle((x + 2, y + 2, x + 76, y + 32), outline=(72, 68, 64, 255), width=2)
    for y in (150, 280):
        shelf(d, (10, y, 190, y + 10), (90, 60, 36))
        shelf(d, (470, y, 650, y + 10), (90, 60, 36))
    # barrels under the arch
    for cx in (270, 390):
        d.ellipse((cx - 55, 300, cx + 55, 430), fill=(130, 84, 44, 255), outline=(60, 40, 20, 255), width=3)
        for y in (330, 400):
            d.line((cx - 50, y, cx + 50, y), fill=(70, 70, 76, 255), width=4)


def market_room(d):
    """A market stall on the square: sky, house fronts, a striped awning,
    the stall's table and the cobbles."""
    w = ROOM_SIZE[0]
    d.rectangle((0, 0, w - 1, 200), fill=(150, 190, 225, 255))
    for i, x in enumerate(range(0, w, 110)):
        colour = [(210, 180, 140), (190, 130, 110), (220, 210, 170)][i % 3]
        d.rectangle((x, 40 + (i % 2) * 20, x + 108, 330), fill=colour + (255,))
        for wx in (x + 20, x + 64):
            d.rectangle((wx, 90, wx + 24, 130), fill=(70, 90, 120, 255))
    for i, x in enumerate(range(0, w, 44)):
        d.rectangle((x, 150, x + 43, 190), fill=((200, 50, 50) if i % 2 else (240, 236, 220)) + (255,))
    d.rectangle((0, 330, w - 1, 599), fill=(150, 140, 126, 255))
    for y in range(330, 600, 20):
        for x in range((y // 20) % 2 * 15, w, 30):
            d.ellipse((x + 1, y + 1, x + 28, y + 18), outline=(120, 112, 100, 255), width=2)
    shelf(d, (30, 330, 630, 352), (140, 96, 58))
    for x in (50, 600):
        d.rectangle((x, 352, x + 14, 470), fill=(120, 80, 48, 255))
    # crates in front of the stall
    for x0 in (80, 420):
        d.rectangle((x0, 480, x0 + 150, 580), fill=(176, 130, 80, 255), outline=(110, 76, 44, 255), width=3)
        d.line((x0, 530, x0 + 150, 530), fill=(110, 76, 44, 255), width=3)


def study_room(d):
    """The professor's study: green panelling, a bookcase, a window, the
    desk and a carpet."""
    w = ROOM_SIZE[0]
    d.rectangle((0, 0, w - 1, 410), fill=(70, 100, 76, 255))
    for x in range(0, w, 66):
        d.rectangle((x + 6, 230, x + 60, 400), outline=(50, 76, 56, 255), width=3)
    # the bookcase on the left
    d.rectangle((10, 20, 230, 400), fill=(90, 56, 32, 255))
    for y in (30, 120, 210, 300):
        d.rectangle((20, y + 80, 220, y + 88), fill=(120, 80, 48, 255))
        for i, x in enumerate(range(24, 216, 12)):
            if i % 5 == 3:
                continue
            colour = [(150, 40, 40), (40, 70, 130), (50, 110, 60), (170, 140, 60)][(i + y // 90) % 4]
            d.rectangle((x, y + 20 + (i % 3) * 6, x + 10, y + 79), fill=colour + (255,))
    # the window
    d.rectangle((400, 30, 600, 200), fill=(60, 40, 30, 255))
    d.rectangle((410, 40, 590, 190), fill=(170, 200, 230, 255))
    d.line((500, 40, 500, 190), fill=(60, 40, 30, 255), width=5)
    d.rectangle((0, 410, w - 1, 599), fill=(110, 76, 48, 255))
    d.rectangle((60, 440, 600, 590), fill=(130, 40, 46, 255), outline=(190, 150, 70, 255), width=4)
    # the desk
    d.rectangle((250, 330, 640, 350), fill=(100, 60, 34, 255))
    d.rectangle((270, 350, 620, 440), fill=(86, 52, 30, 255))
    d.rectangle((300, 340, 420, 348), fill=(40, 90, 60, 255))


def office_room(d):
    """The harbour office: blue-grey panelling, a wide window on the
    harbour, shelves of ledgers on the left, a notice board on the right,
    the clerk's counter and a tiled floor."""
    w = ROOM_SIZE[0]
    d.rectangle((0, 0, w - 1, 400), fill=(150, 170, 180, 255))
    for x in range(0, w, 40):
        d.line((x, 230, x, 400), fill=(120, 140, 152, 255), width=2)
    d.rectangle((0, 224, w - 1, 232), fill=(96, 70, 46, 255))
    # the window: sky over the sea
    d.rectangle((210, 20, 450, 200), fill=(70, 50, 36, 255))
    d.rectangle((220, 30, 440, 190), fill=(170, 206, 230, 255))
    d.rectangle((220, 130, 440, 190), fill=(50, 100, 150, 255))
    d.line((330, 30, 330, 190), fill=(70, 50, 36, 255), width=4)
    # shelves of ledgers on the left
    for y in (150, 260):
        shelf(d, (10, y, 200, y + 10), (110, 74, 44))
        for i, x in enumerate(range(150, 196, 9)):
            colour = [(120, 40, 40), (40, 70, 120), (60, 100, 60)][i % 3]
            d.rectangle((x, y - 44 + (i % 2) * 4, x + 7, y - 1), fill=colour + (255,))
    # the notice board on the right and a shelf under it
    d.rectangle((470, 30, 640, 200), fill=(180, 140, 90, 255), outline=(100, 70, 40, 255), width=5)
    shelf(d, (460, 260, 650, 270), (110, 74, 44))
    # the floor and the counter
    d.rectangle((0, 400, w - 1, 599), fill=(170, 160, 140, 255))
    for y in range(400, 600, 40):
        for x in range((y // 40) % 2 * 40, w, 80):
            d.rectangle((x, y, x + 39, y + 39), fill=(130, 120, 104, 255))
    d.rectangle((130, 366, 550, 450), fill=(96, 64, 40, 255), outline=(60, 40, 24, 255), width=3)
    shelf(d, (120, 350, 560, 366), (140, 100, 62))


# Each room: its furniture, the clutter drawn into it (stamp, height, angle,
# centre) and the things its scenes list: id -> (stamp, height, angle,
# centre), or id -> a drawing for those the stamps have none of.
ROOMS = {
    "c02_keeper": (keeper_room, [
        (H + "kettle.png", 50, 0, (60, 112)),
        (H + "dishes/glass.png", 36, 0, (470, 116)),
        ("seasonal/christmas/lamp.png", 70, 0, (600, 104)),
        ("clothes/t_jacket.png", 110, 0, (600, 330)),
        (H + "tools/measuring_tape.png", 34, 0, (520, 236)),
        (H + "cylinder.png", 60, 0, (40, 520)),
        ("sports/trophy_cup.png", 44, 0, (180, 224)),
        ("plants/trees/pinecone.png", 30, 30, (420, 340)),
        (A + "fish/bluegroper.png", 40, 0, (80, 226)),
        ("clothes/hats/green_fedora.png", 40, 0, (130, 122)),
        (H + "tools/toolbox.png", 70, 0, (520, 540)),
    ], {
        "k_seahorse": (A + "fish/seahorse.png", 44, 10, (500, 224)),
        "k_shell": (A + "shellfish/abalone.png", 30, 0, (300, 346)),
        "k_boat": ("vehicles/ship/cartoon/tugboat.png", 40, 0, (100, 128)),
        "k_candle": ("seasonal/candle.png", 46, 0, (560, 116)),
        "k_clock": (S + "clockface.png", 50, 0, (200, 60)),
        "k_trumpet": ("hobbies/music/brass/trumpet.png", 30, -20, (320, 470)),
        "k_gull": (A + "birds/silver-gull.png", 50, 0, (360, 200)),
        "k_hat": ("clothes/hats/blue_fedora.png", 34, 15, (620, 228)),
        "k_scarf": ("clothes/t_scarf.png", 50, 80, (120, 560)),
        "k_coin1": (S + "money/euro/coins/100.png", 18, 0, (386, 354)),
        "k_coin2": (S + "money/euro/coins/200.png", 18, 0, (60, 420)),
        "k_coin3": (S + "money/euro/coins/050.png", 16, 0, (456, 118)),
        "k_key": (H + "key.png", 28, 70, (250, 560)),
        "k_mallet": (H + "tools/mallet_metal.png", 44, -40, (420, 520)),
        "k_sock": ("clothes/t_sock.png", 36, 20, (40, 330)),
        "k_penguin": (A + "birds/little-penguin.png", 40, 0, (40, 220)),
        "k_bulb": (H + "Lightbulb.png", 30, 60, (150, 240)),
        "k_shrimp": (A + "fish/shrimp.png", 26, 0, (470, 346)),
        "k_mussel": (A + "shellfish/murray-mussel.png", 24, 30, (220, 340)),
        "k_thermometer": ("medical/mercurythermometer.png", 40, 60, (600, 470)),
        "k_glove": ("clothes/t_glove.png", 30, -30, (360, 580)),
        "k_pliers": (H + "tools/plyers.png", 36, 30, (600, 570)),
        "k_letter_e": (LETTER % "e", 22, -10, (580, 420)),
        "k_letter_i": (LETTER % "i", 24, 8, (240, 230)),
        "k_ribbon1": (BOW, 26, 10, (440, 60)),
        "k_ribbon2": (BOW, 24, -15, (90, 470)),
        # the plates that start the room's puzzles
        "k_pz_docks": ("town/cartoon/docks.png", 56, 0, (560, 300)),
        "k_pz_junk": ("vehicles/ship/chineseJunk.png", 40, 0, (60, 40)),
        "k_pz_lobster": (A + "fish/lobster.png", 40, 20, (450, 420)),
    }),
    "c03_cellar": (cellar_room, [
        (F + "vegetables/pumpkin_small.png", 60, 0, (600, 540)),
        (F + "vegetables/onion.png", 30, 0, (40, 130)),
        (F + "vegetables/potato.png", 28, 0, (520, 130)),
        (H + "dishes/pitcher_small.png", 46, 0, (140, 124)),
        (H + "tools/spade.png", 110, 70, (120, 470)),
        (H + "garbagecan.png", 80, 0, (620, 380)),
        (F + "vegetables/garlic.png", 24, 0, (600, 264)),
        ("plants/mushrooms/cep-1.png", 30, 0, (80, 264)),
        ("seasonal/halloween/jackolantern_mean.png", 40, 0, (330, 200)),
    ], {
        "l_rat": (A + "mammals/rodents/rat.png", 34, 0, (420, 560)),
        "l_spider": ("seasonal/halloween/spider.png", 30, 0, (560, 40)),
        "l_mushroom": ("plants/mushrooms/cep.png", 30, 0, (160, 266)),
        "l_potato": (F + "vegetables/potato.png", 26, 20, (500, 264)),
        "l_corn": (F + "vegetables/corn.png", 44, 70, (80, 560)),
        "l_cat": ("seasonal/halloween/blackcat.png", 50, 0, (560, 250)),
        "l_pot": (H + "dishes/cartoon/pasta_pot.png", 40, 0, (520, 126)),
        "l_pecan": (F + "nuts/pecan.png", 18, 0, (30, 264)),
        "l_almond": (F + "nuts/almond.png", 16, 40, (230, 470)),
        "l_walnut": (F + "nuts/walnut_shelled.png", 18, 0, (610, 130)),
        "l_candle": ("seasonal/hanukkah/holiday_candle.png", 40, 0, (100, 120)),
        "l_bat": ("seasonal/halloween/bat_left.png", 30, 0, (330, 60)),
        "l_garlic": (F + "vegetables/garlics.png", 30, 0, (40, 264)),
        "l_yam": (F + "vegetables/yam.png", 28, 30, (180, 540)),
        "l_eggplant": (F + "vegetables/eggplant.png", 30, -40, (490, 460)),
        "l_skull": ("seasonal/halloween/skull.png", 28, 0, (620, 124)),
        "l_cooker": (H + "dishes/cartoon/pressure_cooker.png", 38, 0, (560, 126)),
        "l_candy": ("seasonal/christmas/hard_candy.png", 18, 20, (330, 520)),
        "l_pepper": (F + "vegetables/chilepepper.png", 26, 50, (130, 264)),
        "l_ginger": (F + "spices/ginger.png", 24, 0, (420, 440)),
        "l_wrench": (H + "tools/wrench_plumbers.png", 44, -30, (280, 570)),
        "l_scissors": (H + "arttools/scissors_small_closed.png", 30, 60, (600, 460)),
        "l_letter_o": (LETTER % "o", 22, 0, (60, 380)),
        "l_letter_u": (LETTER % "u", 22, -12, (470, 330)),
        "l_ribbon1": (BOW, 24, 15, (200, 30)),
        "l_ribbon2": (BOW, 24, -10, (640, 560)),
        "l_pz_wheel": ("drawn/ships_wheel.png", 40, 0, (330, 120)),
        "l_pz_buttons": ("clothes/button.png", 24, 0, (120, 440)),
        "l_pz_glass": (H + "dishes/glass.png", 34, 0, (190, 130)),
        "l_pz_stocking": ("seasonal/christmas/stocking.png", 44, -10, (430, 130)),
        "l_pz_stones": ("town/monuments/cartoon/magic_stones.png", 40, 0, (560, 440)),
    }),
    "c04_market": (market_room, [
        (F + "fruit/apple_red.png", 24, 0, (120, 320)),
        (F + "fruit/apple_green.png", 24, 0, (144, 322)),
        (F + "vegetables/lettuce.png", 40, 0, (250, 314)),
        (F + "vegetables/carrot.png", 40, 50, (310, 320)),
        (F + "fruit/grapes.png", 40, 0, (560, 312)),
        (F + "vegetables/broccoli.png", 36, 0, (470, 316)),
        (F + "vegetables/tomato.png", 24, 0, (400, 322)),
        ("town/roadsigns/traffic_cone.png", 50, 0, (620, 540)),
        (A + "birds/pigeon.png", 40, 0, (300, 450)),
        ("town/uk_post_box.png", 110, 0, (30, 260)),
    ], {
        "m_pineapple": (F + "fruit/pineapple.png", 50, 0, (200, 306)),
        "m_pear": (F + "fruit/pear.png", 30, 10, (520, 318)),
        "m_mango": (F + "fruit/mango.png", 26, 0, (350, 322)),
        "m_kiwi": (F + "fruit/kiwi.png", 20, 0, (440, 326)),
        "m_hen": (A + "birds/hen.png", 50, 0, (370, 540)),
        "m_fish": (A + "fish/stripedfish.png", 30, 0, (500, 510)),
        "m_hat": ("clothes/hats/tophat.png", 36, 0, (160, 500)),
        "m_orange1": (F + "fruit/orange.png", 22, 0, (600, 324)),
        "m_orange2": (F + "fruit/mandarine.png", 20, 0, (230, 560)),
        "m_orange3": (F + "fruit/orange_seville.png", 20, 0, (90, 110)),
        "m_ball": ("sports/tennis_ball.png", 18, 0, (540, 440)),
        "m_avocado": (F + "fruit/avocado.png", 26, 30, (280, 324)),
        "m_strawberry": (F + "fruit/strawberry.png", 20, 0, (470, 330)),
        "m_pomegranate": (F + "fruit/pomegranate.png", 24, 0, (100, 326)),
        "m_flag": ("town/flags/redflag.png", 40, 0, (500, 60)),
        "m_apricot": (F + "fruit/apricot.png", 18, 0, (580, 560)),
        "m_sheep": (A + "mammals/bovines/sheep_lamb.png", 44, 0, (60, 420)),
        "m_cap": ("clothes/t_baseballcap.png", 28, 10, (120, 540)),
        "m_lemon": (F + "fruit/cartoon/lemon.png", 20, 0, (420, 490)),
        "m_scissors": (H + "arttools/scissors_small_open.png", 30, 120, (640, 440)),
        "m_key": (H + "key.png", 24, -30, (260, 400)),
        "m_letter_a": (LETTER % "a", 22, 10, (620, 120)),
        "m_letter_e": (LETTER % "e", 22, -8, (240, 480)),
        "m_ribbon1": (BOW, 26, 0, (330, 170)),
        "m_ribbon2": (BOW, 24, 20, (40, 560)),
        "m_pz_glove": ("clothes/t_glove.png", 26, 20, (460, 560)),
        "m_pz_daffodil": ("plants/flowers/daffodil.png", 44, 0, (280, 520)),
        "m_pz_pawprint": (S + "shapes/pawprint.png", 24, 30, (200, 420)),
        "m_pz_menorah": ("seasonal/hanukkah/menorah.png", 40, 0, (600, 240)),
        "m_pz_townhall": ("town/houses/cartoon/townhall.png", 50, 0, (380, 90)),
    }),
    "c05_study": (study_room, [
        (H + "Lightbulb.png", 30, 0, (560, 60)),
        ("hobbies/music/string/guitar_classical.png", 120, -10, (620, 300)),
        (H + "dishes/mug.png", 30, 0, (560, 320)),
        (H + "arttools/pen_dryerase.png", 30, 80, (460, 336)),
        ("plants/flowers/iris.png", 50, 0, (420, 300)),
        (S + "chess/w_6_pawn.png", 24, 0, (160, 190)),
        (S + "chess/b_6_pawn.png", 24, 0, (60, 280)),
        ("space/moon/moon_crescent.png", 30, 0, (460, 80)),
    ], {
        "s_globe": ("space/planets/3_earth.png", 40, 0, (120, 100)),
        "s_teddy": (A + "mammals/bears/cartoon/teddy_bear.png", 50, 0, (180, 280)),
        "s_trophy": ("sports/trophy_cup.png", 40, 0, (60, 190)),
        "s_king": (S + "chess/w_1_king.png", 30, 0, (340, 316)),
        "s_queen": (S + "chess/b_2_queen.png", 28, 0, (200, 100)),
        "s_knight": (S + "chess/w_4_knight.png", 26, 0, (520, 400)),
        "s_feather_hat": ("clothes/hats/feathered_hat.png", 30, 0, (100, 460)),
        "s_stethoscope": ("medical/stethoscope.png", 40, 20, (600, 560)),
        "s_highlighter": (H + "arttools/highlighter.png", 14, 40, (300, 480)),
        "s_dreidel": ("seasonal/hanukkah/dreydl.png", 24, 0, (500, 170)),
        "s_butterfly": ("seasonal/easter/butterfly.png", 30, 0, (300, 150)),
        "s_violin": ("hobbies/music/string/violin.png", 60, 30, (400, 540)),
        "s_toy": ("seasonal/christmas/German_Christmas_toy.png", 40, 0, (150, 190)),
        "s_bluebird": ("seasonal/easter/bluebird.png", 30, 0, (560, 150)),
        "s_tooth": ("medical/tooth.png", 20, 0, (400, 330)),
        "s_note": (S + "music/note_100.png", 24, 0, (80, 370)),
        "s_clock": (S + "clockface.png", 40, 0, (330, 60)),
        "s_binoculars": ("hobbies/binoculars.png", 30, 20, (220, 560)),
        "s_cello": ("hobbies/music/string/cello.png", 90, -20, (30, 500)),
        "s_saturn": ("space/planets/6_saturn.png", 30, 0, (200, 370)),
        "s_key": (H + "key.png", 22, 40, (500, 470)),
        "s_wrench": (H + "tools/wrench_adjustable.png", 16, -20, (180, 480)),
        "s_letter_o": (LETTER % "o", 20, 0, (40, 110)),
        "s_letter_y": (LETTER % "y", 22, 14, (600, 420)),
        "s_ribbon1": (BOW, 24, 0, (520, 250)),
        "s_ribbon2": (BOW, 24, -20, (140, 370)),
        "s_pz_bulb": ("seasonal/christmas/xmas_tp_bulb.png", 30, 0, (440, 250)),
    }),
    "c01_office": (office_room, [
        ("town/houses/cartoon/tower_round.png", 60, 0, (240, 110)),
        ("vehicles/ship/chineseJunk.png", 36, 0, (270, 166)),
        ("town/cartoon/docks.png", 44, 0, (410, 166)),
        (A + "birds/seagull.png", 26, 0, (300, 56)),
        ("town/usps_mailbox.png", 90, 0, (50, 470)),
        (H + "garbagecan.png", 70, 0, (620, 540)),
        ("clothes/t_jacket.png", 100, 0, (620, 330)),
        ("clothes/hats/green_fedora.png", 34, 0, (170, 132)),
        ("sports/trophy_cup.png", 40, 0, (40, 236)),
        (H + "dishes/mug.png", 30, 0, (300, 334)),
        (H + "tools/toolbox.png", 60, 0, (420, 560)),
        (S + "money/00_symbols/gbp_1_pound.png", 30, 0, (520, 120)),
    ], {
        "o_boat": ("vehicles/ship/walnutBoat.png", 40, 0, (100, 236)),
        "o_globe": ("space/planets/3_earth.png", 36, 0, (520, 240)),
        "o_clock": (S + "clockface.png", 44, 0, (330, 262)),
        "o_flag": ("town/flags/blue-and-yellowflag.png", 40, 0, (600, 238)),
        "o_coin1": (S + "money/euro/coins/010.png", 16, 0, (200, 344)),
        "o_coin2": (S + "money/euro/coins/020.png", 18, 0, (500, 580)),
        "o_coin3": (S + "money/euro/coins/005.png", 14, 0, (80, 138)),
        "o_pen": (H + "arttools/pen_dryerase.png", 30, 70, (430, 340)),
        "o_binoculars": ("hobbies/binoculars.png", 28, -10, (580, 70)),
        "o_shell": (A + "shellfish/abalone.png", 24, 0, (160, 342)),
        "o_penguin": (A + "birds/little-penguin.png", 40, 0, (250, 560)),
        "o_cap": ("clothes/t_baseballcap.png", 26, 10, (480, 244)),
        "o_dolphin": (A + "mammals/aquatic/dolphin.png", 30, 15, (340, 164)),
        "o_scissors": (H + "arttools/scissors_small_closed.png", 20, 60, (520, 470)),
        "o_letter_o": (LETTER % "o", 20, 0, (590, 420)),
        "o_ribbon": (BOW, 24, 10, (40, 40)),
    }),
}


def room_drawing(centre, size):
    """A clear canvas of the room's size to draw a thing on: the canvas, its
    drawing context and the thing's box (left, top, right, bottom) of the
    size around the centre."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    cx, cy = centre
    w, h = size
    return img, ImageDraw.Draw(img), (cx - w // 2, cy - h // 2, cx + w // 2, cy + h // 2)


def chest(centre, size, wood, band):
    """A chest with a lid, iron bands and a lock plate."""
    img, d, (x0, y0, x1, y1) = room_drawing(centre, size)
    cx = centre[0]
    w, h = size
    d.rounded_rectangle((x0, y0, x1, y0 + h // 3), 6, fill=shade(wood, 1.15), outline=shade(wood, 0.5), width=2)
    d.rectangle((x0, y0 + h // 3, x1, y1), fill=wood + (255,), outline=shade(wood, 0.5), width=2)
    for x in (x0 + w // 5, x1 - w // 5):
        d.rectangle((x - 3, y0, x + 3, y1), fill=band + (255,))
    d.rectangle((cx - 7, y0 + h // 3 - 4, cx + 7, y0 + h // 3 + 12), fill=(200, 170, 60, 255))
    d.ellipse((cx - 2, y0 + h // 3 + 2, cx + 2, y0 + h // 3 + 6), fill=(30, 20, 10, 255))
    return img


def sack(centre, size, cloth):
    """A tied sack of cloth."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = centre
    w, h = size
    d.ellipse((cx - w // 2, cy - h // 4, cx + w // 2, cy + h // 2), fill=cloth + (255,), outline=shade(cloth, 0.6),
              width=2)
    d.polygon([(cx - 8, cy - h // 4 + 4), (cx + 8, cy - h // 4 + 4), (cx + 12, cy - h // 2), (cx - 12, cy - h // 2)],
              fill=cloth + (255,))
    d.line((cx - 10, cy - h // 4, cx + 10, cy - h // 4), fill=(120, 40, 30, 255), width=4)
    return img


def parcel(centre, size, paper):
    """A parcel tied with string."""
    img, d, (x0, y0, x1, y1) = room_drawing(centre, size)
    cx, cy = centre
    d.rectangle((x0, y0, x1, y1), fill=paper + (255,), outline=shade(paper, 0.6), width=2)
    d.line((cx, y0, cx, y1), fill=(150, 40, 40, 255), width=3)
    d.line((x0, cy, x1, cy), fill=(150, 40, 40, 255), width=3)
    return img


# What the held items are used on and the plates of puzzles the stamps have
# nothing for, drawn: id -> (room, drawing).
DRAWN = {
    "k_pz_strongbox": ("c02_keeper", lambda: chest((40, 400), (44, 30), (50, 50, 56), (170, 150, 60))),
    "k_pz_matchbox": ("c02_keeper", lambda: parcel((140, 346), (30, 16), (210, 60, 40))),
    "k_pz_radio": ("c02_keeper", lambda: chest((620, 40), (46, 34), (140, 100, 60), (60, 40, 30))),
    "l_pz_ledger": ("c03_cellar", lambda: parcel((620, 300), (36, 26), (60, 90, 50))),
    "l_pz_jars": ("c03_cellar", lambda: chest((40, 40), (50, 30), (150, 120, 80), (90, 70, 40))),
    "l_pz_lock": ("c03_cellar", lambda: chest((330, 440), (36, 26), (80, 80, 90), (200, 180, 70))),
    "m_pz_newspaper": ("c04_market", lambda: parcel((620, 380), (40, 30), (230, 226, 210))),
    "m_pz_plan": ("c04_market", lambda: parcel((40, 140), (40, 32), (220, 200, 150))),
    "m_pz_bricks": ("c04_market", lambda: chest((560, 140), (50, 30), (170, 70, 50), (200, 190, 180))),
    "s_pz_note": ("c05_study", lambda: parcel((480, 290), (28, 28), (250, 230, 90))),
    "s_pz_cigars": ("c05_study", lambda: chest((380, 320), (40, 20), (120, 60, 30), (220, 190, 100))),
    "s_pz_lens": ("c05_study", lambda: lens((260, 320), 14)),
    "s_pz_chest": ("c05_study", lambda: chest((120, 560), (70, 40), (40, 120, 110), (60, 60, 66))),
    "s_pz_cards": ("c05_study", lambda: parcel((620, 340), (30, 20), (240, 240, 236))),
    "s_pz_cabinet": ("c05_study", lambda: chest((460, 110), (40, 44), (100, 70, 40), (60, 40, 20))),
    "k_chest": ("c02_keeper", lambda: chest((540, 440), (90, 60), (110, 70, 40), (70, 70, 80))),
    "k_lantern_box": ("c02_keeper", lambda: chest((300, 540), (70, 44), (60, 90, 120), (200, 200, 210))),
    "l_barrel_box": ("c03_cellar", lambda: chest((560, 360), (70, 48), (120, 80, 40), (60, 60, 66))),
    "l_sack": ("c03_cellar", lambda: sack((100, 360), (60, 70), (200, 180, 130))),
    "m_parcel": ("c04_market", lambda: parcel((520, 390), (60, 40), (190, 150, 100))),
    "m_crate": ("c04_market", lambda: chest((160, 410), (80, 50), (176, 130, 80), (110, 76, 44))),
    "s_drawer": ("c05_study", lambda: chest((300, 400), (80, 44), (86, 52, 30), (200, 170, 60))),
    "s_box": ("c05_study", lambda: chest((560, 500), (70, 46), (40, 70, 110), (200, 200, 210))),
    "o_parcel": ("c01_office", lambda: parcel((200, 560), (60, 40), (200, 160, 110))),
    "o_pz_strongbox": ("c01_office", lambda: chest((330, 410), (50, 34), (60, 64, 72), (190, 170, 70))),
    "o_pz_postcard": ("c01_office", lambda: postcard((510, 150), (40, 28))),
    "o_pz_notes": ("c01_office", lambda: notepad((600, 160), 26)),
    "c01_s01_pz_recipe": ("kitchen", lambda: recipe_card((100, 240), (36, 26))),
    "c01_s02_breadbin": ("kitchen", lambda: chest((520, 156), (52, 40), (170, 60, 50), (230, 220, 200))),
    "c01_s02_pz_tiles": ("kitchen", lambda: tile_plate((440, 250), 18)),
}


def postcard(centre, size):
    """A postcard of the harbour pinned on a board: sky, sea and a sail."""
    img, d, (x0, y0, x1, y1) = room_drawing(centre, size)
    cx, cy = centre
    d.rectangle((x0, y0, x1, y1), fill=(250, 250, 244, 255), outline=(120, 110, 90, 255))
    d.rectangle((x0 + 3, y0 + 3, x1 - 3, cy), fill=(150, 200, 235, 255))
    d.rectangle((x0 + 3, cy, x1 - 3, y1 - 3), fill=(40, 90, 150, 255))
    d.polygon([(cx - 2, cy - 9), (cx - 2, cy + 2), (cx + 8, cy + 2)], fill=(255, 255, 255, 255))
    d.ellipse((cx - 2, y0 - 3, cx + 2, y0 + 1), fill=(200, 30, 30, 255))
    return img


def notepad(centre, side):
    """A pad of yellow notes with a red pin."""
    img, d, (x0, y0, _, _) = room_drawing(centre, (side, side))
    cx = centre[0]
    d.rectangle((x0 + 3, y0 + 3, x0 + side + 3, y0 + side + 3), fill=(200, 170, 40, 255))
    d.rectangle((x0, y0, x0 + side, y0 + side), fill=(250, 226, 80, 255), outline=(180, 150, 30, 255))
    for y in range(y0 + 9, y0 + side - 3, 6):
        d.line((x0 + 4, y, x0 + side - 4, y), fill=(120, 110, 90, 255), width=1)
    d.ellipse((cx - 3, y0 - 2, cx + 3, y0 + 4), fill=(200, 30, 30, 255))
    return img


def recipe_card(centre, size):
    """A recipe card tucked on the kitchen wall: cream with red rules."""
    img, d, (x0, y0, x1, y1) = room_drawing(centre, size)
    d.rectangle((x0, y0, x1, y1), fill=(246, 236, 206, 255), outline=(150, 110, 70, 255), width=2)
    d.rectangle((x0 + 2, y0 + 2, x1 - 2, y0 + 6), fill=(180, 50, 50, 255))
    for y in range(y0 + 10, y1 - 2, 5):
        d.line((x0 + 4, y, x1 - 4, y), fill=(90, 90, 140, 255), width=1)
    return img


def tile_plate(centre, half):
    """Four blue and white tiles set in the kitchen wall."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = centre
    for i, (x, y) in enumerate(((cx - half, cy - half), (cx, cy - half), (cx - half, cy), (cx, cy))):
        d.rectangle((x, y, x + half - 1, y + half - 1), fill=(240, 244, 250, 255), outline=(60, 90, 160, 255), width=2)
        d.ellipse((x + 5, y + 5, x + half - 6, y + half - 6), outline=(40, 70, 160, 255), width=2)
    return img


# What the kitchen's second visit lists: stamps placed on the kitchen of
# tools/gen_images.py (its shelves' tops at y 100 and 180, the table's at
# 340, the floor from 380), among the clutter drawn into its background:
# id -> (stamp, height, angle, centre).
KITCHEN_SECOND_VISIT = {
    "r2_mouse": (A + "mammals/rodents/mouse.png", 24, 0, (150, 578)),
    "r2_pear": (F + "fruit/pear.png", 30, 10, (480, 322)),
    "r2_cake": (F + "dessert/cartoon/pink_cake.png", 36, 0, (370, 162)),
    "r2_pot": (H + "dishes/cartoon/pasta_pot.png", 36, 0, (120, 82)),
    "r2_nutcracker": (H + "dishes/utensils/nutcracker.png", 44, -10, (320, 78)),
    "r2_squirrel": (A + "mammals/rodents/squirrel.png", 40, 0, (210, 556)),
    "r2_chilli": (F + "vegetables/chilepepper.png", 26, 50, (290, 330)),
    "r2_mushroom": (F + "vegetables/mushroom.png", 24, 0, (596, 330)),
    "r2_brush": (H + "tools/paintbrush_large.png", 50, 60, (480, 440)),
    "r2_tape": (H + "tools/measuring_tape.png", 28, 0, (100, 166)),
    "r2_strawberry1": (F + "fruit/strawberry.png", 18, 0, (200, 332)),
    "r2_strawberry2": (F + "fruit/strawberry.png", 16, 30, (500, 90)),
    "r2_strawberry3": (F + "fruit/strawberry.png", 16, -20, (340, 590)),
    "c01_s02_key": (H + "key.png", 24, -20, (250, 420)),
    "c01_s02_letter_e": (LETTER % "e", 22, 12, (390, 560)),
    "c01_s02_ribbon": (BOW, 26, 15, (60, 60)),
}


def lens(centre, radius):
    """A magnifying glass lying on the desk."""
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = centre
    d.line((cx + radius - 2, cy + radius - 2, cx + radius * 2, cy + radius * 2), fill=(90, 50, 30, 255), width=6)
    d.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=(200, 226, 240, 200),
              outline=(190, 160, 60, 255), width=4)
    return img


# The puzzles of the rooms: each puzzle plays over its room, seen from
# closer (the room filling the screen, darkened), and the memory puzzles
# turn up cards with the room's own things on them: room -> stamps.
CARD_SIZE = (64, 64)
CARD_FACES = {
    "c04_market": [F + "fruit/pear.png", F + "fruit/kiwi.png", F + "fruit/cartoon/cherries.png",
                   F + "fruit/banana.png", F + "fruit/pineapple.png"],
    "c05_study": [S + "chess/w_1_king.png", S + "chess/b_2_queen.png", S + "chess/w_4_knight.png",
                  S + "chess/b_5_rook.png", S + "chess/w_3_bishop.png"],
}


def card_face(path):
    """A cream card with rounded (clear) corners and a stamp on it."""
    img = Image.new("RGBA", CARD_SIZE, (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((0, 0, 63, 63), 8, fill=(246, 238, 214, 255), outline=(150, 120, 70, 255),
                                          width=2)
    paste_centred(img, stamp(path, 44, 0), (32, 32))
    return img


def card_name(room, i):
    return "%s_card%d.png" % (room, i + 1)


# The cellar's ledger page (the strip-sorting puzzle): 400 x 240 of ruled
# paper with the ships that paid the writer, cut into four strips of 100,
# each on a 100 x 280 canvas with clear bands of 20 above and below (where
# the pick-up marker shows); the solved look adds a green frame. The page
# is written in the player's language; the ships' names and the clerk's
# mark for a payment received ("Q", quittance) are alike in every language.
LEDGER_HEADING = "Ships and payments"
LEDGER_ROWS = [("Gull", "3 May", "12", "Q"), ("Marten", "9 May", "30", "Q"), ("Heron", "14 May", "7", "-"),
               ("Osprey", "20 May", "45", "Q"), ("Tern", "27 May", "18", "-"), ("Petrel", "2 June", "60", "Q")]
STRIP_W, STRIP_H, STRIP_MARGIN = 100, 280, 20
# Room a text keeps from the edges of its strip: a word never runs over the
# cut between two strips.
STRIP_INSET = 8


def across_strips(d, text, y, face, fill):
    """The text written along the page from its left, a strip at a time: as
    many of its words as fit on a strip go on it, the next words on the
    next strip, so that each word lies whole on one strip and the writing
    runs on from strip to strip. A word too wide for a strip, or a text
    longer than the page, stops the build."""
    room = STRIP_W - 2 * STRIP_INSET
    parts = []
    for w in text.split(" "):
        joined = parts[-1] + " " + w if parts else w
        if parts and d.textlength(joined, font=face) <= room:
            parts[-1] = joined
        else:
            if d.textlength(w, font=face) > room:
                raise SystemExit("%r is wider than a strip of the page (%d pixels)" % (w, room))
            parts.append(w)
    if len(parts) > 4:
        raise SystemExit("%r takes more than the page's four strips" % text)
    for i, part in enumerate(parts):
        left = d.textbbox((0, 0), part, font=face)[0]
        d.text((i * STRIP_W + STRIP_INSET - left, y), part, font=face, fill=fill)


def ledger_page(lang):
    w, h = STRIP_W * 4, STRIP_H - 2 * STRIP_MARGIN
    img = Image.new("RGBA", (w, h), (236, 226, 196, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, 30), fill=(120, 40, 40, 255))
    across_strips(d, drawn(word(LEDGER_HEADING, lang)), 7, font(13, True), (240, 230, 200, 255))
    for i, (ship, date, paid, mark) in enumerate(LEDGER_ROWS):
        y = 40 + i * 32
        d.line((0, y + 26, w - 1, y + 26), fill=(150, 170, 200, 255), width=1)
        d.text((8, y + 4), drawn(Named(ship)), font=font(15), fill=(40, 40, 90, 255))
        d.text((110, y + 4), drawn(word(date, lang)), font=font(15), fill=(40, 40, 90, 255))
        d.text((236, y + 4), paid, font=font(14, True), fill=(120, 30, 30, 255))
        d.text((340, y + 2), drawn(Named(mark)), font=font(18, True), fill=(30, 30, 30, 255))
    for x in (100, 200, 300):
        d.line((x + 4, 30, x + 4, h - 1), fill=(190, 90, 90, 255), width=2)
    return img


def page_strip(page, index, solved):
    """Strip index of a 400-wide page on a 100 x 280 canvas with clear bands
    above and below; the solved look adds a green frame."""
    img = Image.new("RGBA", (STRIP_W, STRIP_H), (0, 0, 0, 0))
    img.paste(page().crop((index * STRIP_W, 0, (index + 1) * STRIP_W, STRIP_H - 2 * STRIP_MARGIN)),
              (0, STRIP_MARGIN))
    if solved:
        ImageDraw.Draw(img).rectangle((0, STRIP_MARGIN, STRIP_W - 1, STRIP_H - STRIP_MARGIN - 1),
                                      outline=(30, 160, 60, 255), width=4)
    return img


# The lobster crate's picture (the jigsaw in the lobster frame): a 200 x 150
# sea with the lobster and a buoy, cut into four pieces of 100 x 75, each
# with a white mark in its top-left corner (it shows how a piece is turned)
# and stored as itself with a side file that places it in the picture.
LOBSTER_SIZE = (200, 150)
LOBSTER_PIECE = (100, 75)


def lobster_picture():
    img = Image.new("RGBA", LOBSTER_SIZE, (60, 110, 160, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, 150, 12):
        d.line((0, y, 199, y + 4), fill=(80, 130, 180, 255), width=2)
    d.rectangle((0, 120, 199, 149), fill=(200, 180, 130, 255))
    paste_centred(img, stamp(A + "fish/lobster.png", 150, 30), (100, 70))
    paste_centred(img, stamp(A + "shellfish/abalone.png", 26, 0), (170, 130))
    return img


def picture_piece(picture, index, highlight=False):
    """Piece index (row by row) of a four-piece picture, lighter as the
    highlight, with its white corner mark."""
    x, y = (index % 2) * LOBSTER_PIECE[0], (index // 2) * LOBSTER_PIECE[1]
    img = picture().crop((x, y, x + LOBSTER_PIECE[0], y + LOBSTER_PIECE[1]))
    if highlight:
        img = Image.eval(img.convert("RGB"), lambda v: min(255, v + 40)).convert("RGBA")
    ImageDraw.Draw(img).rectangle((4, 4, 11, 11), fill=(255, 255, 255, 255))
    return img


def piece_spec(what, index):
    x, y = (index % 2) * LOBSTER_PIECE[0], (index // 2) * LOBSTER_PIECE[1]
    return ("# A piece of %s: its place in the picture.\n"
            "vcanvas %d %d %d %d\n" % (what, LOBSTER_SIZE[0], LOBSTER_SIZE[1], x, y))


def picture_end(picture):
    """The finished picture inside a white frame."""
    img = Image.new("RGBA", LOBSTER_SIZE, (255, 255, 255, 255))
    img.paste(picture().crop((4, 4, 196, 146)), (4, 4))
    return img


# The town hall's two posters (the differences puzzle): two 344 x 412
# pictures of the square that differ in three places; each difference's
# overlay is the right picture's place on a clear canvas of the same size.
POSTER_SIZE = (296, 412)
# box in the picture, then what the left and the right picture show there
POSTER_DIFFERENCES = [
    ((200, 40, 270, 110), "town/flags/redflag.png", "town/flags/greenflag.png"),
    ((40, 300, 120, 380), A + "birds/pigeon.png", A + "birds/hen.png"),
    ((190, 320, 260, 390), F + "fruit/apple_red.png", F + "fruit/apple_green.png"),
]


def poster(right):
    img = Image.new("RGBA", POSTER_SIZE, (150, 190, 225, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 290, POSTER_SIZE[0] - 1, 411), fill=(150, 140, 126, 255))
    paste_centred(img, stamp("town/houses/cartoon/townhall.png", 200, 0), (136, 190))
    for box, left, right_stamp in POSTER_DIFFERENCES:
        l, t, r, b = box
        paste_centred(img, stamp(right_stamp if right else left, b - t - 10, 0), ((l + r) // 2, (t + b) // 2))
    return img


def poster_overlay(n):
    box = POSTER_DIFFERENCES[n][0]
    img = Image.new("RGBA", POSTER_SIZE, (0, 0, 0, 0))
    img.paste(poster(True).crop(box), box[:2])
    return img


# The cellar's cupboard (the hidden-object puzzle in the stocking's place):
# a 640 x 600 room of shelves, and the things to find in it, each on a clear
# canvas of the room's size: id -> (stamp, height, angle, centre).
CUPBOARD_SIZE = (640, 600)
CUPBOARD_CLUTTER = [
    (F + "vegetables/onion.png", 40, 0, (80, 130)), (F + "vegetables/potato.png", 36, 0, (560, 280)),
    (H + "dishes/pitcher_small.png", 60, 0, (300, 120)), (F + "fruit/lemon.png", 30, 0, (420, 430)),
    (H + "dishes/glass.png", 44, 0, (200, 420)), (F + "nuts/walnut.png", 26, 0, (520, 130)),
]
CUPBOARD_THINGS = {
    "c03_cb_star1": ("seasonal/christmas/star.png", 50, 10, (140, 270)),
    "c03_cb_star2": ("seasonal/christmas/star.png", 40, -20, (470, 560)),
    "c03_cb_key": (H + "key.png", 44, 70, (400, 120)),
    "c03_cb_cup1": (H + "dishes/mug.png", 50, 0, (320, 280)),
    "c03_cb_cup2": (H + "dishes/mug.png", 40, 15, (560, 420)),
}


def cupboard():
    img = Image.new("RGBA", CUPBOARD_SIZE, (120, 84, 52, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((20, 20, 619, 579), fill=(86, 58, 36, 255))
    for y in (170, 320, 470):
        d.rectangle((20, y, 619, y + 14), fill=(150, 104, 62, 255))
    return framed_board(paste_stamps(img, CUPBOARD_CLUTTER).convert("RGB"), (20, 20, 620, 580))


def cupboard_thing(name):
    return stamp_picture(CUPBOARD_SIZE, CUPBOARD_THINGS[name])


# The kitchen's puzzles play over a close look at its wallpaper and table,
# darkened.
# The kitchen's recipe card (the strip-sorting puzzle of the first visit):
# what the apple cake takes, a row of stamps and counts on ruled paper, cut
# into four strips like the ledger page; its pick-up marker is red.
RECIPE_ROWS = [(F + "fruit/apple_red.png", 4), (F + "fruit/lemon.png", 1), (F + "nuts/walnut.png", 12),
               (F + "fruit/cartoon/cherries.png", 20), (F + "fruit/strawberry.png", 8), (F + "spices/ginger.png", 2)]


def recipe_page():
    w, h = STRIP_W * 4, STRIP_H - 2 * STRIP_MARGIN
    img = Image.new("RGBA", (w, h), (248, 240, 214, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, 30), fill=(180, 60, 50, 255))
    paste_centred(img, stamp(F + "dessert/cartoon/birthday_cake.png", 26, 0), (200, 15))
    for i, (path, count) in enumerate(RECIPE_ROWS):
        y = 40 + i * 32
        d.line((0, y + 28, w - 1, y + 28), fill=(150, 170, 200, 255), width=1)
        paste_centred(img, stamp(path, 24, 0), (40, y + 14))
        for x in range(110, 220, 12):
            d.ellipse((x, y + 13, x + 3, y + 16), fill=(120, 110, 90, 255))
        d.text((250, y + 4), "%d" % count, font=font(18, True), fill=(60, 40, 120, 255))
        d.line((330, y + 16, 340, y + 24, 370, y + 4), fill=(40, 130, 60, 255), width=3)
    return img


# The kitchen's cracked wall tiles (the grid-rotation puzzle of the second
# visit): a 192 x 192 picture of a teapot on blue and white tiles cut into
# nine tiles of 64, each locked look framed in green.
TILE = 64


def tiles_picture():
    img = Image.new("RGBA", (TILE * 3, TILE * 3), (240, 244, 250, 255))
    d = ImageDraw.Draw(img)
    for x in range(0, TILE * 3, 32):
        for y in range(0, TILE * 3, 32):
            d.ellipse((x + 4, y + 4, x + 27, y + 27), outline=(150, 170, 220, 255), width=2)
    paste_centred(img, stamp(H + "dishes/teapot.png", 150, 0), (96, 100))
    d.rectangle((0, 0, TILE * 3 - 1, 11), fill=(40, 70, 160, 255))
    return img


def kitchen_tile(index, locked):
    x, y = (index % 3) * TILE, (index // 3) * TILE
    img = tiles_picture().crop((x, y, x + TILE, y + TILE))
    ImageDraw.Draw(img).rectangle((0, 0, TILE - 1, TILE - 1), outline=(30, 160, 60, 255) if locked else
                                  (60, 90, 160, 255), width=3 if locked else 1)
    return img


# The harbour office's strongbox (the lock): three reels of four signal
# flags, 48 x 64 each, placed in the lock's 168 x 64 canvas 60 pixels apart;
# dots at the foot count the reel. Turning, a reel shows a blur of blue.
def signal_flag(position):
    img = Image.new("RGBA", (48, 64), (230, 226, 214, 255))
    d = ImageDraw.Draw(img)
    box = (6, 10, 41, 45)
    if position == 1:
        d.rectangle(box, fill=(255, 255, 255, 255))
        d.rectangle((6, 10, 23, 45), fill=(200, 30, 30, 255))
    elif position == 2:
        d.rectangle(box, fill=(30, 60, 170, 255))
        d.rectangle((6, 24, 41, 31), fill=(255, 255, 255, 255))
        d.rectangle((20, 10, 27, 45), fill=(255, 255, 255, 255))
    elif position == 3:
        d.rectangle(box, fill=(240, 200, 30, 255))
        for i in range(4):
            for j in range(4):
                if (i + j) % 2:
                    d.rectangle((6 + i * 9, 10 + j * 9, 14 + i * 9, 18 + j * 9), fill=(20, 20, 20, 255))
    else:
        d.rectangle(box, fill=(30, 60, 170, 255))
        d.rectangle((16, 20, 31, 35), fill=(255, 255, 255, 255))
    d.rectangle(box, outline=(60, 50, 40, 255), width=1)
    return img


def office_reel(reel, position):
    img = signal_flag(position)
    d = ImageDraw.Draw(img)
    for i in range(reel):
        d.ellipse((8 + i * 12, 52, 15 + i * 12, 59), fill=(90, 60, 30, 255))
    return img


def office_spin(reel, position):
    img = Image.new("RGBA", (48, 64), (120, 140, 170, 255))
    d = ImageDraw.Draw(img)
    for y in range(position * 4, 64, 16):
        d.rectangle((0, y, 47, y + 5), fill=(200, 210, 226, 255))
    return img


def office_reel_spec(reel):
    return ("# A window of reel %d of the harbour office's strongbox, placed in the lock's canvas.\n"
            "vcanvas 168 64 %d 0\n" % (reel, (reel - 1) * 60))


def office_lock_open():
    """The strongbox open, over the whole lock (the lock's 168 x 64 canvas
    and lower): its lid standing up behind, the coins inside."""
    img = Image.new("RGBA", (168, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 167, 46), fill=(90, 96, 108, 255), outline=(30, 30, 36, 255), width=3)
    d.rectangle((8, 32, 159, 48), fill=(26, 28, 32, 255))
    d.rectangle((0, 46, 167, 95), fill=(60, 64, 72, 255), outline=(30, 30, 36, 255), width=3)
    paste_centred(img, stamp(S + "money/euro/coins/200.png", 30, 0), (60, 46))
    paste_centred(img, stamp(S + "money/euro/coins/100.png", 30, 0), (100, 50))
    return img


# The harbour postcard (the plain jigsaw): a 200 x 150 view of the harbour,
# the lighthouse and a tug, cut into four pieces of 100 x 75 with a white
# corner mark each, like the lobster crate's picture.
def postcard_picture():
    img = Image.new("RGBA", LOBSTER_SIZE, (160, 206, 236, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 80, 199, 149), fill=(40, 90, 150, 255))
    for y in range(90, 150, 14):
        d.line((0, y, 199, y + 3), fill=(70, 120, 180, 255), width=2)
    paste_centred(img, stamp("town/houses/cartoon/tower_round.png", 90, 0), (50, 50))
    paste_centred(img, stamp("vehicles/ship/cartoon/tugboat.png", 60, 0), (140, 100))
    paste_centred(img, stamp(A + "birds/seagull.png", 24, 0), (150, 24))
    return img


# The harbour master's notes (the sticky notes): four notes, each with the
# number of a berth, to pin under the berths of a 560 x 360 board; the
# berths' numbers stand over the four spots (125 apart from 40, 150 on the
# board) in the order 3, 1, 4, 2. A wrong note is darker with a black bar.
# The counter of the notes in place (a strip of four discs) stands in the
# board's top right corner, inside its frame: it is drawn on a canvas of
# the board's size (the puzzle puts it at the board's place) and stored as
# its block with a side file.
NOTE_COLOURS = [(240, 120, 110), (130, 200, 120), (120, 170, 240), (250, 220, 90)]
BERTH_ORDER = [3, 1, 4, 2]
NOTES_BOARD, NOTES_COUNTER_AT = (560, 360), (424, 16)


def notes_board():
    img = Image.new("RGBA", NOTES_BOARD, (120, 150, 170, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 559, 359), outline=(50, 60, 70, 255), width=6)
    d.rectangle((20, 250, 539, 340), fill=(40, 90, 150, 255))
    for i, berth in enumerate(BERTH_ORDER):
        cx = 76 + i * 125
        d.rectangle((cx - 30, 250, cx + 30, 300), fill=(130, 100, 70, 255))
        paste_centred(img, stamp(S + "math/%d.png" % berth, 40, 0), (cx, 110))
    return framed_board(img.convert("RGB"), (6, 6, 554, 354))


def office_note(berth, wrong):
    img = colour_piece(60, NOTE_COLOURS[berth - 1], wrong)
    paste_centred(img, stamp(S + "math/%d.png" % berth, 36, 0), (30, 30))
    return img


def notes_count(k):
    strip = Image.new("RGBA", (120, 30), (220, 226, 232, 255))
    d = ImageDraw.Draw(strip)
    for i in range(4):
        d.ellipse((6 + i * 29, 4, 28 + i * 29, 26), fill=(40, 90, 150, 255) if i < k else (170, 180, 190, 255))
    img = Image.new("RGBA", NOTES_BOARD, (0, 0, 0, 0))
    img.alpha_composite(strip, NOTES_COUNTER_AT)
    return img


def puzzle_pictures():
    """(file name, drawing, writer) of the pictures the rooms' puzzles draw
    for themselves."""
    out = []
    for room, faces in sorted(CARD_FACES.items()):
        for i, path in enumerate(faces):
            out.append((card_name(room, i), lambda p=path: card_face(p), save_png))
    for i in range(4):
        name = "c02_lobster_pc%d" % (i + 1)
        out.append((name + ".png", lambda i=i: picture_piece(lobster_picture, i), save_png))
        out.append((name + ".spec", lambda i=i: piece_spec("the lobster crate's picture", i), save_text))
        out.append((name + "_h.png", lambda i=i: picture_piece(lobster_picture, i, True), save_png))
        out.append((name + "_h.spec", lambda i=i: piece_spec("the lobster crate's picture", i), save_text))
    out.append(("c02_lobster_end.png", lambda: picture_end(lobster_picture), save_png))
    out.append(("c04_posters_left.png", lambda: poster(False), save_png))
    out.append(("c04_posters_right.png", lambda: poster(True), save_png))
    for n in range(len(POSTER_DIFFERENCES)):
        out.append(("c04_posters_diff%d.png" % (n + 1), lambda n=n: poster_overlay(n), save_png))
    for i in range(4):
        out.append(("c01_recipe%d.png" % (i + 1), lambda i=i: page_strip(recipe_page, i, False), save_png))
        out.append(("c01_recipe%d_done.png" % (i + 1), lambda i=i: page_strip(recipe_page, i, True), save_png))
    out.append(("c01_recipe_marker.png", lambda: strip_marker((STRIP_W, STRIP_H), STRIP_MARGIN, (220, 60, 50, 255)),
                save_png))
    for i in range(9):
        out.append(("c01_tile%d.png" % (i + 1), lambda i=i: kitchen_tile(i, False), save_png))
        out.append(("c01_tile%d_lock.png" % (i + 1), lambda i=i: kitchen_tile(i, True), save_png))
    for r in (1, 2, 3):
        for n in (1, 2, 3, 4):
            for prefix, draw in (("c01_office_reel", office_reel), ("c01_office_spin", office_spin)):
                name = "%s_%d_%d" % (prefix, r, n)
                out.append((name + ".png", lambda f=draw, r=r, n=n: f(r, n), save_png))
                out.append((name + ".spec", lambda r=r: office_reel_spec(r), save_text))
    out.append(("c01_office_lock_open.png", office_lock_open, save_png))
    for i in range(4):
        name = "c01_postcard_pc%d" % (i + 1)
        out.append((name + ".png", lambda i=i: picture_piece(postcard_picture, i), save_png))
        out.append((name + ".spec", lambda i=i: piece_spec("the harbour postcard", i), save_text))
        out.append((name + "_h.png", lambda i=i: picture_piece(postcard_picture, i, True), save_png))
        out.append((name + "_h.spec", lambda i=i: piece_spec("the harbour postcard", i), save_text))
    out.append(("c01_postcard_end.png", lambda: picture_end(postcard_picture), save_png))
    out.append(("c01_notes_board.png", notes_board, save_png))
    out.append(("c01_notes_spot.png", lambda: frame_picture((72, 72), (240, 240, 230, 255), 3), save_png))
    out.append(("c01_notes_glow.png", lambda: frame_picture((70, 70), (255, 200, 60, 255), 4), save_png))
    for k in range(5):
        out.append(("c01_notes_count%02d.png" % k, lambda k=k: visible_block(notes_count(k)), save_png))
        out.append(("c01_notes_count%02d.spec" % k, lambda k=k: canvas_spec(notes_count(k)), save_text))
    for berth in range(1, 5):
        out.append(("c01_note%d.png" % berth, lambda b=berth: office_note(b, False), save_png))
        out.append(("c01_note%d_wrong.png" % berth, lambda b=berth: office_note(b, True), save_png))
    out.append(("c03_cupboard.png", cupboard, save_png))
    for name in sorted(CUPBOARD_THINGS):
        out.append((name + "_f.png", lambda n=name: visible_block(cupboard_thing(n)), save_png))
        out.append((name + "_f.spec", lambda n=name: canvas_spec(cupboard_thing(n)), save_text))
    return out


def room_background(room):
    draw, clutter, _ = ROOMS[room]
    img = Image.new("RGBA", ROOM_SIZE, (0, 0, 0, 255))
    draw(ImageDraw.Draw(img))
    return paste_stamps(img, clutter).convert("RGB")


def room_thing(room, name):
    return stamp_picture(ROOM_SIZE, ROOMS[room][2][name])


def kitchen_thing(name):
    return stamp_picture(ROOM_SIZE, KITCHEN_SECOND_VISIT[name])


def pictures():
    """(file name, drawing, writer) of every picture of the rooms."""
    out = []
    for room in sorted(ROOMS):
        out.append((room + ".png", lambda r=room: room_background(r), save_png))
        for name in sorted(ROOMS[room][2]):
            out.append((name + "_f.png", lambda r=room, n=name: visible_block(room_thing(r, n)), save_png))
            out.append((name + "_f.spec", lambda r=room, n=name: canvas_spec(room_thing(r, n)), save_text))
    for name in sorted(KITCHEN_SECOND_VISIT):
        out.append((name + "_f.png", lambda n=name: visible_block(kitchen_thing(n)), save_png))
        out.append((name + "_f.spec", lambda n=name: canvas_spec(kitchen_thing(n)), save_text))
    out += puzzle_pictures()
    for name, (_, draw) in sorted(DRAWN.items()):
        out.append((name + "_f.png", lambda d=draw: visible_block(d()), save_png))
        out.append((name + "_f.spec", lambda d=draw: canvas_spec(d()), save_text))
    return out


def worded_pictures():
    """(where, file name, drawing, writer) of the pictures with words in,
    each drawn in every language: the ledger page's strips."""
    out = []
    for i in range(4):
        for name, solved in (("c03_ledger%d.png" % (i + 1), False), ("c03_ledger%d_done.png" % (i + 1), True)):
            out += [(where, name, d, save_png) for where, name, d in
                    per_language(name, lambda lang, i=i, s=solved: page_strip(lambda: ledger_page(lang), i, s))]
    return out


def main(argv):
    return family_main(argv, __doc__, lambda: [("loose",) + entry for entry in pictures()] + worded_pictures())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
