// The item-toggle puzzle in a real window: played to its end in the tabbed
// frame with real X clicks (tabs and their tips, the switches, the blinking
// win, the end popup and the click that ends it), the study's folder
// skipped to its end popup, whose words are on the screen in each
// language, the win never before a click, the click rectangles, the plain game frame, and the errors of its
// definition file and of the tabbed frame's keywords.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "game/story/tavpopups.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four items in a 2 x 2 grid of 100 x 100 cells at (300, 200); the click
// rectangle of an item starts at its place unless the definition moves it.
std::string grid(std::string const& sMore)
{
    // The definition has exactly as many items as cells (2 x 2 = 4) and names no Solution. Lines
    // in sMore come last, so a test can add a Solution or a fifth item without touching the rest;
    // an empty sMore leaves the rule that all items must be off.
    return "Offset 300 200\n"
           "Correct itoggle_mark_green itoggle_mark_grey -30 62\n"
           "Incorrect itoggle_mark_red itoggle_mark_grey 30 62\n"
           "Item itoggle_1_on itoggle_1_off\n"
           "Item itoggle_2_on itoggle_2_off\n"
           "Item itoggle_3_on itoggle_3_off\n"
           "Item itoggle_4_on itoggle_4_off\n"
           "GridRows 2\nGridColumns 2\nGridWidth 100\nGridHeight 100\n"
           "TimeToEnd 0.5\n" +
           sMore;
}

// The helpers fall in two groups. startToggle and startFolder start a puzzle through the fixture
// and leave it playing for real clicks; startError builds one by hand and only wants its
// exception. Items are addressed by their index in the definition, counted from 0.
class ItemToggle : public frametest::FrameFixture {
protected:
    PuzzleItemToggle* startToggle(std::string const& sDefinition, char const* psSpec = "itemtoggle")
    {
        script("toggle.pzl", sDefinition);
        PuzzleItemToggle* pToggle = startGame<PuzzleItemToggle>(psSpec, "toggle.pzl");
        // The argument of frame is in milliseconds, so frame(0) runs a frame without letting game
        // time pass. Tests that count time to the frame, like the blinking one, rely on the
        // helpers adding none.
        frame(0);
        return pToggle;
    }
    PuzzleItemToggle* startFolder()
    {
        PuzzleItemToggle* pToggle = startGame<PuzzleItemToggle>("itemtoggle%tabbed", "itemtoggle_folder.pzl");
        frame(0);
        return pToggle;
    }
    // Gives null when the puzzle runs in a plain game frame, so a test has to check the result
    // before it goes on, and visibleTabs may only be called in the tabbed frame.
    TAVPMCTabbed* tabbed() { return dynamic_cast<TAVPMCTabbed*>(gameFrame()); }
    // Where a real click switches item i.
    static Point itemPoint(PuzzleItemToggle* pToggle, int nItem)
    {
        return pToggle->getClickRect(nItem).getCenter();
    }
    // The result speaks of the click, not of the item: it is true as well after the win, when the
    // item no longer switches. A test that cares about the switch has to look at m_bEnabled or
    // states.
    bool clickItem(PuzzleItemToggle* pToggle, int nItem)
    {
        Point p = itemPoint(pToggle, nItem);
        bool bDone = clickAt((int)p.x, (int)p.y);
        frame(0);
        return bDone;
    }
    // A copy of all switches in item order. Comparing the whole list, and not just the clicked
    // item, also catches a click that switches a neighbour.
    std::vector<bool> states(PuzzleItemToggle* pToggle)
    {
        std::vector<bool> v;
        for (int i = 0; i < pToggle->getItemCount(); ++i)
            v.push_back(pToggle->getItem(i)->m_bEnabled);
        return v;
    }
    // The shared "empty" picture is recognised by comparing the image itself, before any name is
    // asked for; this is how the blank half of a blink is told from a lit item. A sprite with no
    // image gives "(none)", so its name is never read through null.
    std::string shown(PuzzleItemToggle* pToggle, int nItem)
    {
        ImagePtr pImage = pToggle->getItem(nItem)->m_pSprite->getImage();
        if (pImage == m_pApp->getImage("empty"))
            return "empty";
        return isNULL(pImage) ? "(none)" : std::string(pImage->getName());
    }
    int visibleTabs()
    {
        int n = 0;
        // Each visible tab adds 1, so a result of 1 together with a visible current tab proves
        // that the other tabs are hidden.
        for (int i = 0; i < TAVPMCTabbed::TAB_COUNT; ++i)
            n += tabbed()->getActiveTab(i)->isVisible();
        return n;
    }
    // The message of what the first push of a puzzle with the definition
    // throws, in the tabbed frame or the plain game frame.
    std::string startError(std::string const& sDefinition, bool bTabbed)
    {
        script("bad.pzl", sDefinition);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("bad.pzl");
        // The puzzle is made here and not through startGame, so that nothing but onInit runs
        // inside the catch. The frame is declared after the puzzle and is therefore destroyed
        // before it.
        std::unique_ptr<PuzzleItemToggle> pToggle(new PuzzleItemToggle("itemtoggle", lFiles));
        std::unique_ptr<TAVPuzzleModeCustomizer> pFrame(bTabbed ? new TAVPMCTabbed(m_pHost, pToggle.get())
                                                                : new TAVPuzzleModeCustomizer(m_pHost, pToggle.get()));
        pToggle->setCustomizer(pFrame.get());
        // The name has to be set before onInit, because the tabbed frame quotes it in its messages
        // about missing lines, as in "the definition of 'itemtoggle::bad' has no TabHotSpot line".
        pToggle->setName("itemtoggle::bad");
        // Without an exception the text is "(no exception)", which lets a good definition be
        // checked with the same helper.
        return thrown([&] { pToggle->onInit(); });
    }
};

TEST_F(ItemToggle, TheFolderIsPlayedToItsEndWithRealClicks)
{
    PuzzleItemToggle* pToggle = startFolder();
    ASSERT_TRUE(pToggle);
    GameMode* pMode = pToggle; // (compared once the puzzle is gone)
    TAVPMCTabbed* pFrame = tabbed();
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(8, pToggle->getItemCount());
    EXPECT_EQ(std::vector<bool>(8, true), states(pToggle)) << "all on at the start";
    EXPECT_FALSE(pToggle->isSolved());
    EXPECT_EQ(1, visibleTabs());
    EXPECT_TRUE(pFrame->getActiveTab(0)->isVisible());
    EXPECT_EQ("Tab 1: the red lamp stays on.", std::string(pFrame->getTabTipLabel()->getText()));
    EXPECT_EQ(Point(180.0f, 480.0f), pFrame->getTabTipLabel()->getPosition());

    // The third tab's area (x 154 to 221 of the folder at (160, 40)).
    ASSERT_TRUE(clickAt(160 + 154 + 30, 40 + 20));
    frame(0);
    // Tabs are counted from 0 in the code and from 1 in what the player reads: index 2 goes with
    // the tip "Tab 3".
    EXPECT_EQ(2, pFrame->getCurrentTab());
    EXPECT_TRUE(pFrame->getActiveTab(2)->isVisible());
    EXPECT_EQ(1, visibleTabs());
    EXPECT_EQ("Tab 3: the blue lamp stays on.", std::string(pFrame->getTabTipLabel()->getText()));
    EXPECT_EQ(std::vector<bool>(8, true), states(pToggle)) << "a tab click switches nothing";

    // One click switches exactly the item under the pointer.
    ASSERT_TRUE(clickItem(pToggle, 1));
    std::vector<bool> expected(8, true);
    expected[1] = false;
    EXPECT_EQ(expected, states(pToggle));
    EXPECT_EQ("itoggle_2_off", shown(pToggle, 1));
    // Item 1 has to be off for the win, and yet its second mark is the red one now. The marks do
    // not tell the player whether a single item is set as the solution wants it.
    EXPECT_EQ("itoggle_mark_grey", std::string(pToggle->getItem(1)->m_pCorrectSprite->getImage()->getName()));
    EXPECT_EQ("itoggle_mark_red", std::string(pToggle->getItem(1)->m_pIncorrectSprite->getImage()->getName()));
    for (int nItem : {3, 4, 6})
        ASSERT_TRUE(clickItem(pToggle, nItem));
    // Items 1, 3, 4 and 6 are off, which leaves 0, 2, 5 and 7 on. That is one too many, so the
    // puzzle still runs; switching off item 7 leaves 0, 2 and 5, the solution.
    EXPECT_EQ(0, pToggle->getState());
    ASSERT_TRUE(clickItem(pToggle, 7));
    EXPECT_EQ(1, pToggle->getState()) << "solved";
    EXPECT_FALSE(gameFrame()->getSkipButton()->isEnabled());

    // Item 0 belongs to the solution. If this click still worked, it would undo the winning
    // arrangement while the blinking runs.
    ASSERT_TRUE(clickItem(pToggle, 0));
    EXPECT_TRUE(pToggle->getItem(0)->m_bEnabled) << "clicks are swallowed after the win";

    // The solution's items blink three times, 0.3 s blank and 0.3 s lit.
    std::vector<std::string> blinks;
    // 36 frames of 50 ms make 1.8 s, which is three times 0.3 s blank and 0.3 s lit. Each phase
    // lasts 6 frames.
    for (int nFrame = 0; nFrame < 36; ++nFrame) {
        frame(50);
        // Samples the third frame of each phase (frames 2, 8, 14, 20, 26 and 32), well away from
        // the moment of change, so that a frame more or less does not upset the list.
        if (nFrame % 6 == 2)
            blinks.push_back(shown(pToggle, 0) + " " + shown(pToggle, 5));
        // After frame 33, 34 x 50 ms = 1.7 s have passed, just short of the 1.8 s at which the
        // popup is due.
        if (nFrame == 33) {
            EXPECT_FALSE(pFrame->isPopupShown()) << "501 comes 1.8 s after the win";
        }
    }
    EXPECT_EQ((std::vector<std::string>{"empty empty", "itoggle_1_on itoggle_6_on", "empty empty",
                                        "itoggle_1_on itoggle_6_on", "empty empty", "itoggle_1_on itoggle_6_on"}),
              blinks);
    ASSERT_TRUE(framesUntil([&] { return pFrame->isPopupShown(); }, 5));
    EXPECT_TRUE(pToggle->hasSprite(pFrame->getPopup()));
    EXPECT_EQ(Point(460.0f, 300.0f), pFrame->getPopup()->getPosition());
    run(1.0f);
    EXPECT_FLOAT_EQ(1.0f, pFrame->getPopup()->getScaleX()) << "grown in over 1 s";
    EXPECT_EQ(2, pFrame->getCurrentTab());
    EXPECT_FALSE(pToggle->isEnding()) << "it waits for a click";

    ASSERT_TRUE(clickAt(400, 300));
    frame(0);
    EXPECT_TRUE(pToggle->isEnding());
    // A second click during the ending goes straight to the frame. The count of CB_SOLVED below
    // must still be exactly 1, so a click sent on twice would show there.
    EXPECT_TRUE(pFrame->onMouseButtonUp(1, 400, 300)) << "consumed, nothing more sent";
    ASSERT_TRUE(framesUntil([&] { return heard(PuzzleMode::CB_SOLVED) == 1; }, 100));
    EXPECT_FALSE(onStack(pMode));
}

// The study's folder, skipped with real clicks once the skip is offered,
// ends on its popup; the popup's words are on the screen, readable and
// inside it, in English and in German.
class StudyFolderSkipped : public ItemToggle, public ::testing::WithParamInterface<char const*> {
};

// The way to the popup here is the skip button and its confirming question, with no item clicked.
// What follows is judged from a picture of the window, not only from the state of the objects.
TEST_P(StudyFolderSkipped, EndsOnAPopupThatSaysWhatTheClickDoes)
{
    if (std::string(GetParam()) == "de") {
        // The application is already running in English at this point. The German file is added
        // first, then the string table is loaded again from it, and both happen before the puzzle
        // starts and builds its texts.
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_de.dat", true);
        m_pApp->loadStringTable("messages.txt");
    }
    PuzzleItemToggle* pToggle = startGame<PuzzleItemToggle>("itemtoggle%tabbed", "c05_s02_lamps.pzl", "c05s02lamps");
    ASSERT_TRUE(pToggle);
    frame(0);
    TAVPMCTabbed* pFrame = tabbed();
    ASSERT_TRUE(pFrame);
    SpritePtr pSkip = pFrame->getSkipButton().getObject();
    run(61.0f);
    ASSERT_TRUE(pFrame->getSkipButton()->isEnabled());
    ASSERT_TRUE(clickSprite(pSkip));
    TAVConfirmSkipPuzzle* pAsk = top<TAVConfirmSkipPuzzle>();
    ASSERT_TRUE(pAsk);
    run(1.0f);
    // Button 0 is the one that agrees to the skip: the popup follows from it.
    ASSERT_TRUE(clickSprite(pAsk->getButton(0).getObject()));
    ASSERT_TRUE(framesUntil([&] { return pFrame->isPopupShown(); }, 200));
    // The popup grows for 1 s. A picture taken earlier would show it smaller, and the width and
    // the words checked below would not fit.
    run(1.1f);
    // Moves the pointer into the corner, so that it neither covers the popup nor rests on anything
    // in the middle of the picture.
    m_pInput->moveInWindow(5, 5);
    frame(0);
    screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
    // Saved before the checks, so the picture is there to look at when one of them fails. The
    // language in the name keeps the two runs from overwriting each other.
    shot.save(std::string("study_folder_skipped_") + GetParam());
    // Every text of the screen reads (the texts of the pictures are looked
    // up in the language the game was started in: English here).
    if (std::string(GetParam()) == "en")
        screentexts::expectEveryTextReads(m_pApp, shot, "study_folder_skipped");
    Rect popup = pFrame->getPopup()->getBoundingRect();
    EXPECT_EQ(300, popup.getWidth());
    // Inside the popup's border: its words, readable, with room round them.
    Rect inside(popup.left + 10, popup.top + 10, popup.right - 10, popup.bottom - 10);
    EXPECT_TRUE(screenlook::readableIn(shot, inside));
    screenlook::TextLook look = screenlook::textLook(shot, inside);
    // The bounds enclose all the ink found inside the border, so a popup with a single line of
    // small text would stay below this height.
    EXPECT_GT(look.inkBounds.getHeight(), 50) << "a title and what the click does";
    EXPECT_NEAR(inside.getCenterX(), look.inkBounds.getCenterX(), 4) << "centred";
    EXPECT_FALSE(pToggle->isEnding()) << "it waits for the click";
    ASSERT_TRUE(clickAt(400, 300));
    frame(0);
    EXPECT_TRUE(pToggle->isEnding());
}

INSTANTIATE_TEST_SUITE_P(Languages, StudyFolderSkipped, ::testing::Values("en", "de"));

TEST_F(ItemToggle, IsNeverSolvedBeforeAClick)
{
    // All four items start on, so this solution is already met before the player has done
    // anything.
    PuzzleItemToggle* pToggle = startToggle(grid("Solution 0 1 2 3\n"));
    ASSERT_TRUE(pToggle);
    // isSolved only compares the switches, while getState tells whether the win has been taken.
    // The two differ here until a click makes the puzzle look.
    EXPECT_TRUE(pToggle->isSolved()) << "the arrangement is the solution";
    run(1.0f);
    EXPECT_EQ(0, pToggle->getState());
    EXPECT_EQ(0, heard(PuzzleMode::CB_SOLVED));
    // The first click takes item 2 out of the solution, the second puts it back, and only that
    // second click wins.
    ASSERT_TRUE(clickItem(pToggle, 2));
    EXPECT_EQ(0, pToggle->getState());
    ASSERT_TRUE(clickItem(pToggle, 2));
    EXPECT_EQ(1, pToggle->getState());
    // Lets the 1.8 s of blinking pass; the ending set by TimeToEnd 0.5 then runs within the frames
    // allowed below.
    run(1.8f);
    ASSERT_TRUE(framesUntil([&] { return heard(PuzzleMode::CB_SOLVED) == 1; }, 100));
}

TEST_F(ItemToggle, WithoutASolutionAllItemsOffWinsAtOnce)
{
    PuzzleItemToggle* pToggle = startToggle(grid(""));
    ASSERT_TRUE(pToggle);
    // The fourth click switches off the last item. No solution item is on to blink, so the result
    // is there at once instead of after 1.8 s.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(clickItem(pToggle, i));
    EXPECT_EQ(1, pToggle->getState());
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pToggle->getResult()) << "no blinking";
}

TEST_F(ItemToggle, ClickRectanglesStartAtTheItemsPlace)
{
    // Without a CellOffset the rectangle covers the lower right quarter of
    // a centred cell-sized picture.
    PuzzleItemToggle* pToggle = startToggle(grid(""));
    ASSERT_TRUE(pToggle);
    Point at = pToggle->getItem(0)->m_pSprite->getPosition();
    // The point lies on the picture but outside the click rectangle. The puzzle still takes the
    // click and returns true, so the return value cannot be used to tell a hit from a miss.
    EXPECT_TRUE(pToggle->onMouseButtonUp(1, (int)at.x - 5, (int)at.y - 5));
    EXPECT_TRUE(pToggle->getItem(0)->m_bEnabled) << "above and left of its place: missed";
    pToggle->onMouseButtonUp(3, (int)at.x + 5, (int)at.y + 5);
    EXPECT_FALSE(pToggle->getItem(0)->m_bEnabled) << "any button switches it";
}

TEST_F(ItemToggle, MoreItemsThanCellsLeavesTheRestOutOfPlay)
{
    // Five items meet four cells, which is allowed; too few items for the cells is an error.
    PuzzleItemToggle* pToggle = startToggle(grid("Item itoggle_5_on itoggle_5_off\nSolution 4\n"));
    ASSERT_TRUE(pToggle);
    int nOut = -1;
    // Looks for the item whose sprite was not added to the puzzle, without assuming that it is the
    // last one in the definition.
    for (int i = 0; i < 5; ++i)
        if (!pToggle->hasSprite(pToggle->getItem(i)->m_pSprite))
            nOut = i;
    ASSERT_GE(nOut, 0);
    Rect r = pToggle->getClickRect(nOut);
    // One pixel inside the rectangle, so the miss comes from the item being out of play and not
    // from the edge of its area.
    pToggle->onMouseButtonUp(1, r.left + 1, r.top + 1);
    EXPECT_TRUE(pToggle->getItem(nOut)->m_bEnabled) << "never clickable";
}

TEST_F(ItemToggle, DefinitionErrorsNameTheFileAndLine)
{
    struct Case {
        std::string sDefinition;
        std::string sError;
    };
    std::string const sItems = "Item itoggle_1_on itoggle_1_off\n";
    // One cell. Together with sItems this is a complete definition, so each case built on both
    // fails only through the line it adds. Ranges are checked as a line is read and name that
    // line; missing lines and bad solution items are found after reading and name only the file.
    std::string const sGrid = "GridRows 1\nGridColumns 1\nGridWidth 10\nGridHeight 10\n";
    Case const cases[] = {
        {"Item itoggle_1_on\n", "Assertion failed : lTokens.size() >= 3"},
        {"Correct a b 1\n", "Assertion failed : lTokens.size() >= 5"},
        {"Incorrect a b 1\n", "Assertion failed : lTokens.size() >= 5"},
        {"Solution\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridWidth\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxToggle\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridOffset 5\n", "List index out of range : 2 (have 2) in 'bad.pzl' at line 1"},
        {"CellOffset 5\n", "List index out of range : 2 (have 2) in 'bad.pzl' at line 1"},
        {sItems + "GridRows 0\n", "PuzzleItemToggle : GridRows must be 1 to 64, not 0 in 'bad.pzl' at line 2"},
        {"GridHeight 2001\n", "PuzzleItemToggle : GridHeight must be 1 to 2000, not 2001 in 'bad.pzl' at line 1"},
        {sItems + "GridColumns 1\nGridWidth 10\nGridHeight 10\n", "PuzzleItemToggle : no GridRows line in 'bad.pzl'"},
        {sItems + "GridRows 1\nGridColumns 2\nGridWidth 10\nGridHeight 10\n",
         "PuzzleItemToggle : 1 items for 2 cells (1 rows of 2) in 'bad.pzl'"},
        {sItems + sGrid + "Solution 0 1\n",
         "PuzzleItemToggle : the solution's item 1 is not one of the items 0 to 0 in 'bad.pzl'"},
        {sItems + sGrid + "Solution -1\n",
         "PuzzleItemToggle : the solution's item -1 is not one of the items 0 to 0 in 'bad.pzl'"},
        {"Item nosuchpicture itoggle_1_off\n", "[image] nosuchpicture"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sDefinition);
        std::string sError = startError(c.sDefinition, false);
        // Position 0 means the message begins with the expected text. What follows may differ, so
        // the table can leave out the tail.
        EXPECT_EQ(0u, sError.find(c.sError)) << sError;
    }
    // The counterpart of the table: the shared lines alone start without an error, so the errors
    // above do come from the added or missing lines.
    EXPECT_EQ("(no exception)", startError(sItems + sGrid, false));
}

TEST_F(ItemToggle, TheTabbedFramesKeywordsAndTheirErrors)
{
    // A definition the puzzle itself accepts. The cases about a missing TabActiveFormat or
    // TabHotSpot need it, since the frame looks for those lines only once reading is over; errors
    // in a single line show up without it.
    std::string const sToggle = "Item itoggle_1_on itoggle_1_off\nGridRows 1\nGridColumns 1\nGridWidth 10\n"
                                "GridHeight 10\n";
    // One keyword is in capitals and the other in small letters, and so is the picture name, which
    // has to come out in small letters below.
    std::string const sTabs = "TABACTIVEFORMAT ITOGGLE_TAB_%d\ntabhotspot itoggle_tabspot_%d\n";
    struct Case {
        std::string sDefinition;
        std::string sError;
    };
    Case const cases[] = {
        {"PopUp itoggle_popup 1\n", "Assertion failed : lTokens.size() >= 4"},
        {"TipFont\n", "Assertion failed : lTokens.size() >= 2"},
        {"TipPosition\n", "Assertion failed : lTokens.size() >= 2"},
        {"TipPosition 4\n", "List index out of range : 2 (have 2) in 'bad.pzl' at line 1"},
        {"TipLabelWidth 0\n", "TAVPMCTabbed : TipLabelWidth must be 1 to 4000, not 0 in 'bad.pzl' at line 1"},
        {"TipLabelHeight\n", "Assertion failed : lTokens.size() >= 2"},
        {"TipFormat tip_%d_%d\n",
         "TAVPMCTabbed : bad TipFormat pattern: 'tip_%d_%d' needs exactly one number conversion, it has 2 in "
         "'bad.pzl' at line 1"},
        {"TabActiveFormat tab_%s\n",
         "TAVPMCTabbed : bad TabActiveFormat pattern: 'tab_%s' has a conversion other than %d or %i"},
        {"TabHotSpot spot\n", "TAVPMCTabbed : bad TabHotSpot pattern: 'spot' needs exactly one number conversion"},
        {sToggle + "TabHotSpot itoggle_tabspot_%d\n",
         "TAVPMCTabbed::onPuzzleInit : the definition of 'itemtoggle::bad' has no TabActiveFormat line"},
        {sToggle + "TabActiveFormat itoggle_tab_%d\n",
         "TAVPMCTabbed::onPuzzleInit : the definition of 'itemtoggle::bad' has no TabHotSpot line"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sDefinition);
        std::string sError = startError(c.sDefinition, true);
        EXPECT_EQ(0u, sError.find(c.sError)) << sError;
    }

    // Keywords in any case; image patterns lower-cased, the tip pattern and
    // font as written; the tip box 440 x 50 unless given.
    script("tabs.pzl", sToggle + sTabs + "TipFormat Tip_%d\ntipfont TAV::TabTip\n");
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("tabs.pzl");
    PuzzleItemToggle* pToggle =
        dynamic_cast<PuzzleItemToggle*>(m_pGameLauncher->startMode("itemtoggle%tabbed", "tabs", lFiles));
    ASSERT_TRUE(pToggle);
    // This start goes through the launcher and not through startGame, so the fixture's pointer to
    // the puzzle is set by hand before the frame is asked for.
    m_pPuzzle = pToggle;
    TAVPMCTabbed* pFrame = tabbed();
    EXPECT_EQ("itoggle_tab_%d", std::string(pFrame->getActiveTabFormat()));
    EXPECT_EQ("itoggle_tabspot_%d", std::string(pFrame->getHotSpotFormat()));
    EXPECT_EQ("Tip_%d", std::string(pFrame->getTipFormat()));
    EXPECT_EQ("TAV::TabTip", std::string(pFrame->getTipFont()));
    EXPECT_EQ(440, pFrame->getTipLabelWidth());
    EXPECT_EQ(50, pFrame->getTipLabelHeight());
    EXPECT_EQ("Tip_1", std::string(pFrame->getTabTipLabel()->getText())) << "a key without a string shows itself";
    // The pattern is filled with the index plus 1: tab 0 shows itoggle_tab_1.
    EXPECT_EQ("itoggle_tab_1", std::string(pFrame->getActiveTab(0)->getImage()->getName()));
    // The area of a tab is invisible but still takes clicks, as the ones below show.
    EXPECT_FLOAT_EQ(0.0f, pFrame->getHotSpot(0)->getAlpha());

    // The current tab's area is consumed and changes nothing; a
    // transparent pixel of an area and a point outside all are not taken.
    EXPECT_TRUE(pFrame->onMouseButtonUp(1, 8 + 10, 10));
    EXPECT_EQ(0, pFrame->getCurrentTab());
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, 4, 10)) << "between the tabs";
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, 300, 300));
    // The areas start at x = 8 and repeat every 73 pixels, so index 7 is hit at 8 + 511 + 10 =
    // 529.
    EXPECT_TRUE(pFrame->onMouseButtonUp(1, 8 + 73 * 7 + 10, 10));
    EXPECT_EQ(7, pFrame->getCurrentTab());
    EXPECT_EQ("Tip_8", std::string(pFrame->getTabTipLabel()->getText()));
}

// The folder is read at run time, so a new definition with a matching name is covered without a
// change here.
TEST_F(ItemToggle, EveryShippedDefinitionStartsInItsFrame)
{
    // Every "itemtoggle_*.pzl" (in the tabbed frame when it names its tabs)
    // and "magglass_*.pzl" of the sample content.
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    std::vector<std::pair<std::string, std::string> > shipped;
    while (dirent* pEntry = readdir(pDir)) {
        // The list also holds names such as "." and "..". Their length is tested first, because
        // size() - 4 would wrap round for them and compare would throw.
        std::string sName = pEntry->d_name;
        if (sName.size() < 4 || sName.compare(sName.size() - 4, 4, ".pzl") != 0)
            continue;
        if (sName.compare(0, 11, "itemtoggle_") == 0) {
            std::ifstream file(sFolder + "/" + sName);
            std::string sText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Keywords count in any case, so the text is lower-cased before the search. A file
            // that writes TabActiveFormat is then still started in the tabbed frame.
            std::transform(sText.begin(), sText.end(), sText.begin(), ::tolower);
            shipped.push_back({sText.find("tabactiveformat") != std::string::npos ? "itemtoggle%tabbed" : "itemtoggle",
                               sName});
        } else if (sName.compare(0, 9, "magglass_") == 0) {
            shipped.push_back({"magglass", sName});
        }
    }
    closedir(pDir);
    // Without this an empty or wrong folder would give no rows, and the test would pass without
    // starting anything.
    EXPECT_GE(shipped.size(), 2u);
    testrows::eachRow(shipped, [&](auto const& s) {
        SCOPED_TRACE(s.second);
        // Stays null if the start throws. A failed ASSERT leaves only this lambda, not the whole
        // test function.
        PuzzleMode* pPuzzle = nullptr;
        ASSERT_EQ("(no exception)",
                  thrown([&] { pPuzzle = startGame<PuzzleMode>(s.first.c_str(), s.second.c_str()); }));
        ASSERT_TRUE(pPuzzle);
        frame();
        // Ends the puzzle and gives it a frame to act on that before the next row starts another
        // one.
        pPuzzle->end();
        frame();
    });
}

} // namespace
