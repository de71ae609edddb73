/*
 * Starts single story puzzles from a constant table that also supplies the buttons. A button
 * carries its row's id; the id comes back in onCallback, and makeEntry finds the row again and has
 * TAVSMM build the puzzle with its frame. Ids, not row positions, link the two halves, so the rows
 * can be reordered on the screen without changing what a button starts. The menu passes itself as
 * the frame's host and keeps the frames it is handed, while the puzzle goes onto the application's
 * mode stack.
 */
#include "game/launch/puzzlemenu.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/ui/button.h"
#include "game/app/profile.h"
#include "game/launch/tavsmm.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "kel/callstack.h"

namespace {

// One row of the table. psInstance cannot be derived from psEngine: the row with id 5 is built as
// "jigsaw" but named "jigsaw%lobster::lobster", while the row with id 8 has its "%tabbed" part in
// both. A change to one text therefore has to be checked against the other.
struct Entry {
    char const* psLabel;
    int nId;
    char const* psFile;
    char const* psEngine;   // what the puzzle is constructed with
    char const* psInstance; // the mode's name
    char const* psFrame;    // the frame kind ("" the game frame)
};

// Row order is button order; the ids are a separate numbering that uses 0 to 41 once each. A new
// row needs an unused id and a larger ENTRY_COUNT. Too many rows do not compile, but too few do:
// the remaining ones would be zeroed, with id 0 and null texts.
Entry const s_table[PuzzleMenu::ENTRY_COUNT] = {
    {"C01S02: Buoys Swap", 0, "c01_s02_buoys.txt", "buoys", "buoys::buoysswap", ""},
    {"C01S04: Cabinet", 1, "c01_s04_cabinet.txt", "cabinet", "cabinet::fishes", ""},
    {"C01S06: Cigars", 2, "c01_s06_cigars_memory.txt", "cigarsmemory", "cigarsmemory::c01s06memory", ""},
    {"C01S08: Cylinder", 3, "c01_s08_jigsaw.txt", "jigsaw", "jigsaw::cylinder", ""},
    {"C01S11: Jigsaw IOU", 4, "c01_s11_jigsaw.txt", "jigsaw", "jigsaw::iou", ""},
    {"C01S13: Jigsaw Lobster", 5, "c01_s13_lobster.txt", "jigsaw", "jigsaw%lobster::lobster", "lobster"},
    {"C01S14: Jewels Puzzle", 6, "classification_jewelry.txt", "groupswap", "groupswap::jewelry", ""},
    {"C01S15: Diamonds", 7, "c01_s15_diamonds.txt", "magglass", "magglass::diamonds", ""},
    {"C01S15: Diamonds' Numbers", 8, "c01_s15_numbers.txt", "itemtoggle%tabbed", "itemtoggle%tabbed::numbers",
     "tabbed"},
    {"C01S17: Radar", 9, "c01_s17_radar.txt", "radar", "radar::ships", ""},
    {"C02S02: Diff", 10, "c02_s02_differences.txt", "rect_differences", "rect_differences::c02s02diff", ""},
    {"C02S04: Jigsaw", 11, "c02_s04_jigsaw.txt", "jigsaw", "jigsaw::c02_s04_jigsaw", ""},
    {"C02S05: HO", 12, "c02_s05_hiddenobject.txt", "hiddenobject", "hiddenobject::c02s05ho", ""},
    {"C02S06: Box RemovePairs", 13, "c02_s06_box.txt", "removepairs", "removepairs::c02s06_puzzle", ""},
    {"C02S08: License Plate", 14, "c02_s08_itemtoggle.txt", "itemtoggle", "itemtoggle%tabbed::c02s08license",
     "tabbed"},
    {"C02S12: Test Tubes", 15, "c02_s12_testtubes.txt", "testtubes", "testtubes::c02s12tubes", ""},
    {"C02S14: Handwriting", 16, "c02_s10_and_s14_handwrite_match.txt", "pairmatching",
     "pairmatching::handwrite_match", ""},
    {"C02S15: Matchstick", 17, "c02_s15_matchstick.txt", "matchstick", "matchstick::c02s15matchstick", ""},
    {"C02S15: Needles", 18, "c02_s15_needles.txt", "removepairs", "removepairs::c02s15needles", ""},
    {"C03S01: Receipt", 19, "c03_s01_receipt.txt", "stripsort", "stripsort::receipt", ""},
    {"C03S02: Seedpacks", 20, "classification_seedpacks.txt", "groupswap", "groupswap::seeds", ""},
    {"C03S03: ShoePrint", 21, "c03_s03_shoeprint.txt", "patternmatch", "patternmatch::shoeprint", ""},
    {"C03S07: Flowerbox", 22, "c03_s07_flowerbox.txt", "flowerbox", "flowerbox::c03s07_puzzle", ""},
    {"C03S08: Snapshot", 23, "c03_s08_snapshot.txt", "groupswap", "groupswap::snapshot", ""},
    {"C03S13: Rose Memory", 24, "c03_s13_rosememory.txt", "rosememory", "rosememory::c03c13rosememory", ""},
    {"C03S14: LockFlowerBox", 25, "c03_s14_flowerbox.txt", "lock", "lock::flowerbox", ""},
    {"C03S17: Door Puzzle", 26, "c03_s17_doorpuzzle.txt", "picturelogic", "picturelogic::c03s17logic", ""},
    {"C04S02: Headline", 27, "c04_s02_headline.txt", "headline", "headline::library", ""},
    {"C04S03: Bookspine", 28, "c04_s03_bookspine.txt", "stripsort", "stripsort::bookspine", ""},
    // From here on the ids are not the entry numbers.
    {"C04S09: TV", 33, "c04_s09_tv.txt", "tv", "tv::nolla", ""},
    {"C04S13: SitePlan", 29, "c04_s13_siteplan.txt", "gridrotate", "gridrotate%siteplan::siteplan", "siteplan"},
    {"C04S16: Mem Candles", 30, "c04_s16_candlestick.txt", "memory", "memory%candlestick::candlestick",
     "candlestick"},
    {"C04S17: Candlestick", 31, "c04_s17_candlestick.txt", "lock", "lock::candlestick", ""},
    {"C04S19: Bricks", 32, "c04_s19_klotski.txt", "klotski", "klotski%bricks::fireplace", "bricks"},
    {"C05S02: LockedChest", 39, "c05_s02_lockedchest.txt", "gridrotate", "gridrotate::lockedchest", "chest"},
    {"C05S04: BizCards", 38, "c05_s04_bizcards.txt", "removepairs", "removepairs%bizcards::bizcards", "bizcards"},
    {"C05S05: Stickynote", 37, "c05_s05_stickynote.txt", "stickynote", "stickynote::stickynote", ""},
    {"C05S09: Cabinet Lock", 34, "c05_s09_cabinetlock.txt", "rotationlock", "rotationlock::cabinet", ""},
    {"C05S12: Poster", 40, "c05_s12_poster.txt", "rect_differences", "rect_differences::poster", ""},
    {"C05S13: License plates", 35, "c05_s13_licenseplate.txt", "itemtoggle", "itemtoggle%tabbed::licenseplates2",
     "tabbed"},
    {"C05S15: Envelopes", 36, "c05_s15_envelopes.txt", "removepairs", "removepairs::envelopes", ""},
    {"C05S17: Handwriting", 41, "c05_s17_handwriting.txt", "pairmatching", "pairmatching::c05s17pairmatch", ""},
};

// Searches by id because an id is no index into the table: id 33 is found at index 29. The result
// points into the constant table, so it stays valid and nobody frees it; an unknown id gives null.
Entry const* entryOf(int nId)
{
    for (Entry const& entry : s_table)
        if (entry.nId == nId)
            return &entry;
    return nullptr;
}

} // namespace

char const* const PuzzleMenu::BUTTON_STYLE = "TAV::DevMenu";

KEL::List<SelectPuzzle> const& PuzzleMenu::getEntries()
{
    // An entry whose puzzle this build lacks is shown disabled.
    static KEL::List<SelectPuzzle> const s_lEntries = [] {
        KEL::List<KEL::String> lEngines = TAVSMM::getEngineNames();
        KEL::List<SelectPuzzle> l;
        for (Entry const& entry : s_table) {
            SelectPuzzle select;
            select.m_sLabel = entry.psLabel;
            select.m_nPuzzleId = entry.nId;
            // The row's engine text goes through engineOf before the lookup, and a negative index
            // means that the engine is not in the list.
            select.m_bEnabled = lEngines.indexOf(TAVSMM::engineOf(entry.psEngine)) >= 0;
            select.m_sPuzzleName = entry.psInstance;
            select.m_sDefinitionFile = entry.psFile;
            l.addTail(select);
        }
        return l;
    }();
    return s_lEntries;
}

PuzzleMenu::PuzzleMenu()
{
}

PuzzleMenu::~PuzzleMenu()
{
}

void PuzzleMenu::onInit()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    pApp->stopAllAudio();
    ImagePtr pBlack = pApp->createImage(800, 600, false);
    pBlack->fill(Color(0, 0, 0, 255));
    addSprite(new Sprite(pBlack, 0, 0, 0));
    KEL::List<SelectPuzzle> const& lEntries = getEntries();
    for (int i = 0; i < lEntries.getLength(); ++i) {
        SelectPuzzle const& entry = lEntries.getAt(i);
        // The id given here is what onCallback later receives, so it must be the table's id and
        // not the loop index i. The position is set below.
        Button* pButton = new Button(entry.m_sLabel, entry.m_nPuzzleId, 0, 0, 1, BUTTON_WIDTH);
        pButton->setStyle(BUTTON_STYLE);
        addInputSprite(pButton);
        // Fills row by row. Button 4 is in column 1, row 1, at x = 8 + 264 = 272 and y = 8 + 42 =
        // 50. The last one, 41, is in column 2, row 13, at 536, 554; with its width of 256 it ends
        // at 792, leaving the margin of 8.
        pButton->setPosition(MARGIN + COLUMN_STEP * (i % COLUMNS), MARGIN + ROW_STEP * (i / COLUMNS));
        if (!entry.m_bEnabled)
            pButton->setEnabled(false);
    }
}

void PuzzleMenu::onActivated()
{
    GameApp::getInstance()->setCursorVisible(true);
}

bool PuzzleMenu::onKeyUp(int nKey, int)
{
    if (nKey == 27)
        endMode();
    return false;
}

PuzzleMode* PuzzleMenu::makeEntry(int nId, ICallbackTarget* pHost, PuzzleModeCustomizer*& pFrame)
{
    KEL_FUNC();
    // Cleared before the lookup so that the caller reads null, not an old pointer, when the id is
    // unknown.
    pFrame = nullptr;
    Entry const* pEntry = entryOf(nId);
    if (!pEntry)
        return nullptr;
    // The factory takes a list of definition files; an entry of this menu has exactly one.
    KEL::List<KEL::String> lFiles;
    lFiles.addTail(pEntry->psFile);
    PuzzleMode* pPuzzle = TAVSMM::makeFramedPuzzle(pEntry->psEngine, pEntry->psFrame, lFiles, pHost, pFrame);
    if (pPuzzle)
        pPuzzle->setName(pEntry->psInstance);
    return pPuzzle;
}

void PuzzleMenu::onCallback(int nId, void*)
{
    KEL_FUNC();
    // Every callback books into the first case, the frames' relayed
    // reports included.
    if (!g_pProfile)
        return;
    // Set before the id is looked up and before the puzzle is built, so the puzzle already finds
    // the first case as the current one.
    g_pProfile->m_nCurrentCase = 0;
    PuzzleModeCustomizer* pFrame = nullptr;
    PuzzleMode* pPuzzle = makeEntry(nId, this, pFrame);
    if (!pPuzzle)
        return;
    // The menu takes ownership of the frame before the puzzle is pushed. Frames are not removed
    // when their puzzle ends; they collect here, one per started puzzle, and are deleted with the
    // menu. Deleting one earlier would need certainty that its puzzle no longer calls it.
    m_frames.emplace_back(pFrame);
    GameApp::getInstance()->pushMode(pPuzzle);
}
