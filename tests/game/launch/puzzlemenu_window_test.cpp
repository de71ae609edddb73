// The developers' puzzle menu in a real window with real X events: its 42
// buttons in three columns and fourteen rows with the table's ids, inside
// the screen and apart from each other, a press that starts its puzzle
// instance in its frame above the menu and books into the first case,
// every instance's instruction and hint in both languages, ids outside
// the table, and Escape acted on when the key is released.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"
#include "game/testutil/puzzle_text_keys.h"
#include "game/testutil/screen_look_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/ui/button.h"
#include "game/launch/puzzlemenu.h"
#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavpmctabbed.h"
#include "game/story/puzzlehint.h"
#include "game/story/talkdialog.h"
#include "ho/puzzles/pz-gridrotate.h"
#include "ho/puzzles/pz-removepairs.h"
#include "ho/puzzles/pz-tv.h"
#include "kel/resourcefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

namespace {

// Each test begins with the menu pushed over the fixture's host and one frame run, so its buttons
// can be found and clicked and the host is what remains when the menu ends.
class PuzzleMenuWindow : public frametest::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_pMenu = new PuzzleMenu;
        m_pApp->pushMode(m_pMenu);
        frame();
    }
    // The menu's button reporting the id, or null.
    Button* button(int nId)
    {
        // Buttons are looked up by the id they report, not by position or caption. That is the id
        // the menu's onCallback receives on a press.
        for (Button* p : spritesOf<Button>(m_pMenu))
            if (p->getCallbackId() == nId)
                return p;
        return nullptr;
    }
    // A definition of the table under its name, from a shipped one.
    void shipAs(char const* psName, char const* psShipped)
    {
        // A shipped file that cannot be opened gives an empty text here without an error. The
        // tests notice it later, when the puzzle has too few sprites.
        std::ifstream in(std::string(TAV_BINARY_DIR "/gamedata/") + psShipped);
        std::stringstream s;
        s << in.rdbuf();
        script(psName, s.str());
    }
    PuzzleMenu* m_pMenu = nullptr;
};

TEST_F(PuzzleMenuWindow, FortyTwoButtonsStandRowByRowWithTheTablesIds)
{
    KEL::List<SelectPuzzle> const& lEntries = PuzzleMenu::getEntries();
    ASSERT_EQ(42, lEntries.getLength());
    std::vector<Button*> buttons = spritesOf<Button>(m_pMenu);
    EXPECT_EQ(42u, buttons.size());
    // Counts how often each id occurs. There are 42 entries, so 42 different keys at the end mean
    // that no id is used twice.
    std::map<int, int> ids;
    testrows::eachIndex(lEntries.getLength(), [&](int i) {
        SCOPED_TRACE(i);
        SelectPuzzle const& entry = lEntries.getAt(i);
        ++ids[entry.m_nPuzzleId];
        Button* pButton = button(entry.m_nPuzzleId);
        ASSERT_TRUE(pButton);
        EXPECT_EQ(std::string(entry.m_sLabel), std::string(pButton->getText()));
        // The entries fill the rows from left to right. Entry 31 has column 31 % 3 = 1 and row 31
        // / 3 = 10, so it stands at 272, 428; the last one, 41, stands at 536, 554.
        EXPECT_EQ(Point((float)(8 + 264 * (i % 3)), (float)(8 + 42 * (i / 3))), pButton->getPosition());
        EXPECT_EQ(1, pButton->getZOrder());
    });
    // On the screen: every button inside it, none over another, each
    // caption narrower than its button.
    for (size_t i = 0; i < buttons.size(); ++i) {
        Rect r = buttons[i]->getBoundingRect();
        SCOPED_TRACE(std::string(buttons[i]->getText()));
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600)
            << r.left << ", " << r.top << " - " << r.right << ", " << r.bottom;
        EXPECT_GT(r.getWidth(), 200);
        // Comparing with the earlier buttons only covers each pair once and keeps a button from
        // being compared with itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(buttons[j]->getBoundingRect())) << "over " << buttons[j]->getText();
        // A second button with the same caption is left at its natural size to measure the text.
        // If it came out wider than the menu's button, the caption would not fit.
        Button natural(buttons[i]->getText(), 0);
        natural.setStyle(PuzzleMenu::BUTTON_STYLE);
        natural.updateImage();
        // The measurement means something only if both buttons have the same style, so that is
        // checked first.
        EXPECT_EQ(std::string(buttons[i]->getStyle()), std::string(natural.getStyle()));
        EXPECT_LE(natural.getBoundingRect().getWidth(), r.getWidth()) << "the caption's natural width";
    }
    frame();
    // The picture is taken from the window itself, after a frame has drawn the menu, so it tests
    // what is shown and not just the sprites' boxes.
    screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
    shot.save("dev_puzzles");
    // What the screen shows: each button's face where its box says, black
    // between the columns.
    for (Button* pButton : buttons) {
        Rect r = pButton->getBoundingRect();
        // The sample lies in the middle of the button, three pixels below its top edge. The three
        // channels together must exceed 60, which black does not.
        screenlook::Colour c = shot.at((r.left + r.right) / 2, r.top + 3);
        EXPECT_GT(c.r + c.g + c.b, 60) << pButton->getText();
    }
    // The second and third columns begin at 272 and 536, so 266 and 530 lie six pixels to the left
    // of them, in the gaps.
    for (int x : {266, 530})
        for (int y = 8; y < 590; y += 7)
            EXPECT_EQ((screenlook::Colour{0, 0, 0}), shot.at(x, y)) << x << ", " << y;
    EXPECT_EQ(42u, ids.size()) << "every id once";
    struct Known {
        int nEntry;
        char const* psLabel;
        int nId;
    };
    // An entry's place in the menu and its id are different numbers: entry 29 has id 33, entry 30
    // has id 29 and entry 34 has id 39. Code that takes the index for the id would start the wrong
    // puzzle.
    Known const known[] = {
        {0, "C01S02: Buoys Swap", 0}, {28, "C04S03: Bookspine", 28},     {29, "C04S09: TV", 33},
        {30, "C04S13: SitePlan", 29}, {34, "C05S02: LockedChest", 39}, {41, "C05S17: Handwriting", 41},
    };
    for (Known const& k : known) {
        EXPECT_EQ(k.psLabel, std::string(lEntries.getAt(k.nEntry).m_sLabel));
        EXPECT_EQ(k.nId, lEntries.getAt(k.nEntry).m_nPuzzleId) << k.psLabel;
    }
    EXPECT_TRUE(m_pApp->isCursorVisible());
}

TEST_F(PuzzleMenuWindow, APressStartsItsInstanceInItsFrameOverTheMenu)
{
    // The two definitions are written under the file names the table asks for, with the contents
    // of samples, before a button is pressed.
    shipAs("c04_s09_tv.txt", "sample_tv.pzl");
    shipAs("c05_s02_lockedchest.txt", "sample_gridrotate.pzl");
    struct Case {
        int nId;
        std::string sClass;
        std::string sFrame;
        char const* psName;
    };
    Case const cases[] = {
        {33, typeid(PuzzleTV).name(), typeid(TAVPuzzleModeCustomizer).name(), "tv::nolla"},
        {39, typeid(PuzzleGridRotate).name(), typeid(TAVPMCChest).name(), "gridrotate::lockedchest"},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        // Any value but 0 will do: it makes sure that the 0 found afterwards was set by the press.
        m_profile.m_nCurrentCase = 3;
        Button* pButton = button(c.nId);
        ASSERT_TRUE(pButton);
        ASSERT_TRUE(pButton->isEnabled());
        ASSERT_TRUE(clickSprite(pButton));
        PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(m_pApp->getTopMode());
        ASSERT_TRUE(pPuzzle);
        EXPECT_EQ(c.sClass, typeid(*pPuzzle).name());
        EXPECT_EQ(c.psName, std::string(pPuzzle->getName()));
        ASSERT_TRUE(pPuzzle->getCustomizer());
        EXPECT_EQ(c.sFrame, typeid(*pPuzzle->getCustomizer()).name());
        // The menu itself is the frame's host, so callbacks passed on by the frame arrive at the
        // menu's onCallback.
        EXPECT_EQ(static_cast<ICallbackTarget*>(m_pMenu), pPuzzle->getCustomizer()->getHost());
        EXPECT_EQ(0, m_profile.m_nCurrentCase) << "booked into the first case";
        EXPECT_EQ(static_cast<GameMode*>(m_pMenu), m_pApp->getModeAt(1));
        EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "its definition read";
        pPuzzle->end();
        // The next row clicks a button of the menu, so the menu has to be on top again first.
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMenu; }));
    });
}

TEST_F(PuzzleMenuWindow, EntriesChooseTheirFrameByTheTableNotByTheirName)
{
    struct Case {
        int nId;
        std::string sFrame;
        char const* psName;
        char const* psEngine;
    };
    // A name may carry its frame after the percent sign, as in "klotski%bricks::fireplace", while
    // the engine's name is just "klotski". Entry 39 has no such part and still gets the chest
    // frame, so the name alone does not decide.
    Case const cases[] = {
        {8, typeid(TAVPMCTabbed).name(), "itemtoggle%tabbed::numbers", "itemtoggle"},
        {14, typeid(TAVPMCTabbed).name(), "itemtoggle%tabbed::c02s08license", "itemtoggle"},
        {39, typeid(TAVPMCChest).name(), "gridrotate::lockedchest", "gridrotate"},
        {5, typeid(TAVPMCLobster).name(), "jigsaw%lobster::lobster", "jigsaw"},
        {32, typeid(TAVPMCBricks).name(), "klotski%bricks::fireplace", "klotski"},
        {38, typeid(TAVPMCBizcards).name(), "removepairs%bizcards::bizcards", "removepairs"},
        {30, typeid(TAVPMCCandlestick).name(), "memory%candlestick::candlestick", "memory"},
        {12, typeid(TAVPuzzleModeCustomizer).name(), "hiddenobject::c02s05ho", "hiddenobject"},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        PuzzleModeCustomizer* pFrame = nullptr;
        std::unique_ptr<PuzzleMode> pPuzzle(PuzzleMenu::makeEntry(c.nId, m_pMenu, pFrame));
        // The entry is made but not pushed as a mode, so the test owns both objects. Locals are
        // destroyed in reverse order, so the frame goes before its puzzle.
        std::unique_ptr<PuzzleModeCustomizer> pOwned(pFrame);
        ASSERT_TRUE(pPuzzle);
        ASSERT_EQ(pFrame, pPuzzle->getCustomizer());
        EXPECT_EQ(c.sFrame, typeid(*pFrame).name());
        EXPECT_EQ(c.psName, std::string(pPuzzle->getName()));
        EXPECT_EQ(c.psEngine, std::string(pPuzzle->getEngineName()));
    });
}

TEST_F(PuzzleMenuWindow, OtherIdsStartNothingButStillBookTheFirstCase)
{
    // As host of the puzzles the menu can receive their callbacks in the same method as its
    // buttons' ids, so CB_SOLVED and CB_SKIP must not start anything. 42 is one past the last
    // entry's id. The case is set back to 0 even for these.
    for (int nId : {(int)PuzzleMode::CB_SOLVED, (int)PuzzleMode::CB_SKIP, 42, -1}) {
        SCOPED_TRACE(nId);
        m_profile.m_nCurrentCase = 2;
        m_pMenu->onCallback(nId, nullptr);
        EXPECT_EQ(0, m_profile.m_nCurrentCase);
        EXPECT_EQ(static_cast<GameMode*>(m_pMenu), m_pApp->getTopMode());
    }
    PuzzleModeCustomizer* pFrame = nullptr;
    EXPECT_EQ(nullptr, PuzzleMenu::makeEntry(501, m_pMenu, pFrame));
    EXPECT_EQ(nullptr, pFrame);
}

TEST_F(PuzzleMenuWindow, EscapeEndsTheMenuWhenItIsReleased)
{
    m_pInput->key(XK_Escape, true);
    // Five frames with the key held down show that the press alone does not end the menu.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(static_cast<GameMode*>(m_pMenu), m_pApp->getTopMode()) << "pressed only";
    m_pInput->key(XK_Escape, false);
    EXPECT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != m_pMenu; }));
    EXPECT_EQ(static_cast<GameMode*>(m_pHost), m_pApp->getTopMode());
}

TEST_F(PuzzleMenuWindow, TheInstanceFramesShippedDefinitionsStartFromTheMenu)
{
    struct Case {
        int nId;
        std::string sFrame;
        bool bStartDialog;
    };
    // The flag says whether a talk dialog opens over the puzzle at its start; of these frames the
    // site plan and the bricks have one.
    Case const cases[] = {
        {5, typeid(TAVPMCLobster).name(), false},     {29, typeid(TAVPMCSiteplan).name(), true},
        {30, typeid(TAVPMCCandlestick).name(), false}, {32, typeid(TAVPMCBricks).name(), true},
        {39, typeid(TAVPMCChest).name(), false},       {38, typeid(TAVPMCBizcards).name(), false},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.nId);
        // An exception while the definition is read is turned into text, so a failing row reports
        // its message.
        std::string sError = thrown([&] {
            m_pMenu->onCallback(c.nId, nullptr);
            frame();
        });
        ASSERT_EQ("(no exception)", sError);
        GameMode* pTop = m_pApp->getTopMode();
        // Comparing with the flag works both ways: a missing dialog fails, and so does one that
        // should not be there.
        EXPECT_EQ(c.bStartDialog, dynamic_cast<TalkDialog*>(pTop) != nullptr);
        if (c.bStartDialog) {
            // The dialog is ended from code, since closing it by clicks is tested with the
            // instance frames.
            pTop->endMode();
            frame();
        }
        PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(m_pApp->getTopMode());
        ASSERT_TRUE(pPuzzle);
        EXPECT_EQ(c.sFrame, typeid(*pPuzzle->getCustomizer()).name());
        EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "its definition read";
        if (c.nId == 32) {
            // The bricks' box stands in the definition and opens at the end.
            pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr);
            bool bOpen = false;
            // In this test the closed box comes from the definition and not from the test, so
            // finding the open one shows that the definition holds the sprite the frame looks for.
            for (Sprite* p : spritesOf<Sprite>(pPuzzle))
                bOpen = bOpen || (notNULL(p->getImage()) && p->getImage()->getName() == "fireplace_puzzle_box_open");
            EXPECT_TRUE(bOpen);
            ASSERT_TRUE(dynamic_cast<TalkDialog*>(m_pApp->getTopMode()));
            m_pApp->getTopMode()->endMode();
            frame();
        }
        if (c.nId == 38) {
            PuzzleRemovePairs* pPairs = dynamic_cast<PuzzleRemovePairs*>(pPuzzle);
            ASSERT_TRUE(pPairs);
            EXPECT_EQ(1, pPairs->getStepNumber());
        }
        pPuzzle->end();
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMenu; }));
    });
}

// Every button of the menu starts its instance from the sample content
// (the definitions not drawn for themselves are their kind's sample),
// named as the table says, with its frame; on a background of its own,
// never the test picture; its instruction typed out on the frame's panel
// and its hint popup (a real click on the hint button) in words, and both
// texts in the German table too.
TEST_F(PuzzleMenuWindow, EveryEntryStartsFromTheSampleContentWithItsTextsOnItsOwnBackground)
{
    std::set<std::string> const english = puzzletextkeys::tableKeys("lang_en"),
                                german = puzzletextkeys::tableKeys("lang_de");
    // An almost empty table would make every entry fail below, so its size is checked once before
    // the loop.
    ASSERT_GT(english.size(), 300u);
    ASSERT_GT(german.size(), 300u);
    KEL::List<SelectPuzzle> const& lEntries = PuzzleMenu::getEntries();
    ASSERT_EQ((int)PuzzleMenu::ENTRY_COUNT, lEntries.getLength());
    int nPopups = 0;
    testrows::eachIndex(lEntries.getLength(), [&](int i) {
        SelectPuzzle const& entry = lEntries.getAt(i);
        SCOPED_TRACE((char const*)entry.m_sLabel);
        EXPECT_TRUE(entry.m_bEnabled);
        std::string sError = thrown([&] {
            // The callback is called directly, as real presses have their own test above.
            m_pMenu->onCallback(entry.m_nPuzzleId, nullptr);
            frame();
        });
        ASSERT_EQ("(no exception)", sError);
        // An opening talk or a first-time tip may stand over the puzzle.
        PuzzleMode* pPuzzle = nullptr;
        // The puzzle may be covered by up to two other modes, so the top three are searched from
        // above.
        for (int n = 0; !pPuzzle && n < 3; ++n)
            pPuzzle = dynamic_cast<PuzzleMode*>(m_pApp->getModeAt(n));
        ASSERT_TRUE(pPuzzle);
        // Whatever lies above is closed, because the hint button is clicked later and the puzzle
        // must be on top for that.
        pPuzzle->closeModesAbove();
        frame();
        ASSERT_TRUE(pPuzzle->getCustomizer());
        EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "its definition read";
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        ASSERT_TRUE(pFrame);

        // Its own background: no picture of it is the test picture.
        KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
        for (int n = 0; n < lSprites.getLength(); ++n) {
            SpritePtr p = lSprites.getAt(n);
            if (p->getImage()) {
                EXPECT_NE("background", std::string(p->getImage()->getName())) << "the test picture";
            }
        }

        // Both texts in both tables.
        std::string sInstructionKey = std::string(pFrame->getPuzzleName()) + "_ui_text";
        std::string sHintKey = "tip_" + std::string(pFrame->getHintKey());
        for (std::string const& sKey : {sInstructionKey, sHintKey}) {
            EXPECT_TRUE(english.count(sKey)) << sKey << " has no English text";
            EXPECT_TRUE(german.count(sKey)) << sKey << " has no German text";
        }
        // The instruction as the panel types it out (the magnifying glass
        // counts its things there instead), whole for the few looked at.
        bool bLooked = entry.m_nPuzzleId == 4 || entry.m_nPuzzleId == 25 || entry.m_nPuzzleId == 33;
        // Eight seconds let the panel finish typing for the three puzzles looked at closely. Half
        // a second is enough for the others, whose text is compared as a beginning.
        run(bLooked ? 8.0f : 0.5f);
        std::string sShown(pFrame->getLeftTipLabel()->getText());
        std::string sInstruction(m_pApp->getString(sInstructionKey.c_str()));
        EXPECT_FALSE(sShown.empty()) << "an empty instruction panel";
        EXPECT_EQ(std::string::npos, sShown.find("_ui_text")) << sShown;
        if (std::string(pPuzzle->getEngineName()) != "magglass") {
            // The panel may still be typing, so the text shown has to be the start of the
            // instruction: find returns 0 for "Turn" in "Turn the tiles". An empty text would also
            // be found at 0, which is why it is ruled out before.
            EXPECT_EQ(0u, sInstruction.find(sShown)) << "\"" << sShown << "\" types out \"" << sInstruction << "\"";
            if (bLooked) {
                EXPECT_EQ(sInstruction, sShown);
            }
        }
        // The hint popup, where the hint is one.
        if (!TAVPuzzleModeCustomizer::isHintRechargeEngine(pPuzzle->getEngineName())) {
            ASSERT_TRUE(clickSprite(pFrame->getHintButton().getObject()));
            TAVPuzzleHint* pHint = top<TAVPuzzleHint>();
            ASSERT_TRUE(pHint) << "no hint popup";
            std::string sHint(pHint->getText());
            // This comparison alone would also pass if getString gave back the key for a missing
            // text, as both sides would then show it. The two checks below look for the marks of a
            // key.
            EXPECT_EQ(std::string(m_pApp->getString(sHintKey.c_str())), sHint);
            EXPECT_EQ(std::string::npos, sHint.find("::")) << "a key shown: " << sHint;
            EXPECT_EQ(std::string::npos, sHint.find("tip_")) << "a key shown: " << sHint;
            ++nPopups;
            // A few as the player sees them.
            if (bLooked) {
                run(1.0f);
                screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow())
                    .save("dev_puzzle_" + std::to_string(entry.m_nPuzzleId) + "_hint");
            }
            pHint->endMode();
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == static_cast<GameMode*>(pPuzzle); }));
        }
        pPuzzle->end();
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMenu; }));
    });
    // The popup part is skipped for some engines. This count makes sure that more than 30 of the
    // 42 entries went through it.
    EXPECT_GT(nPopups, 30);
}

} // namespace
