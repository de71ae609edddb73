// The puzzle base and its frame in a real window with the sample theme and
// English texts, real X input and the test's clock: the common definition
// keywords (z orders, drag styles, warnings, offsets, templates, errors),
// the frame's buttons and misclick count, the end sequence with its
// timings, sounds and results to the owner, skip, the wait for a click,
// pieces dragged home or into place, the in-game menu on Escape, random
// placement, and one GameMode and one ScriptReader for a puzzle that is
// also a scene.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/drag_window_util.h"

#include "engine/ui/button.h"
#include "ho/front/ingamemenu.h"
#include "ho/front/tipmanager.h"
#include "ho/scene/ho-core.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <map>
#include <string>
#include <vector>

using puzzletest::DragPuzzle;

namespace {

// The mode below the puzzle: notes what the frame tells it.
class Owner : public GameMode {
public:
    // The two lists grow together, so m_data[i] belongs to m_ids[i]. The data pointer is stored
    // and later compared by address only, because the puzzle it points to may be gone by the time
    // a test looks at it.
    void onCallback(int nId, void* pData) override
    {
        m_ids.push_back(nId);
        m_data.push_back(pData);
    }
    std::vector<int> m_ids;
    std::vector<void*> m_data;
};

// Each test starts with the owner alone on the mode stack and puts a puzzle over it. The owner
// being the top mode again is therefore how the tests recognise that a puzzle has ended, and its
// recorded ids tell how it ended.
class Puzzles : public dragtest::DragWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as everything after it works through m_pApp.
        DragWindowFixture::SetUp();
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        // The pointer is kept so that script() can add definition files after the provider has
        // been registered, while a test is already running.
        m_pScripts = new KEL::MemoryResourceProvider();
        m_pApp->addResourceProvider(m_pScripts, true);
        m_pOwner = new Owner;
        show(m_pOwner);
    }

    // A definition file in memory.
    void script(char const* psName, std::string const& sText)
    {
        // The text is kept in the map because the resource is given a pointer into the string, not
        // the string itself. A std::map does not move its values when other names are added, so
        // that pointer stays valid while further scripts are written. The size passed leaves out
        // the terminating zero.
        m_texts[psName] = sText;
        std::string& s = m_texts[psName];
        m_pScripts->addResource(psName, new KEL::Resource((int)s.size(), &s[0], false));
    }

    // A puzzle of the definition pushed over the owner (its first push reads
    // the definition).
    DragPuzzle* start(std::string const& sDefinition = puzzletest::dragPuzzleDefinition(),
                      TipManager* pTips = nullptr)
    {
        script("test.pzl", sDefinition);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("test.pzl");
        // Only the part before the '%' becomes the engine name: "DragPuzzle%one" answers
        // "DragPuzzle", which is also the stem of the tip key "DragPuzzle_tip".
        DragPuzzle* pPuzzle = new DragPuzzle("DragPuzzle%one", lFiles);
        // The order matters. frameFor() comes before getCustomizer() is used, and the tip manager
        // is set before the push, because the tip test expects the tip to have been shown by the
        // time start() returns, with no frame run in between.
        pPuzzle->frameFor(m_pOwner);
        pPuzzle->getCustomizer()->setTipManager(pTips);
        m_pApp->pushMode(pPuzzle);
        return pPuzzle;
    }
    bool onStack(GameMode* pMode)
    {
        for (int i = 0;; ++i) {
            try {
                if (m_pApp->getModeAt(i) == pMode)
                    return true;
            } catch (KEL::Exception&) {
                return false;
            }
        }
    }
    static int z(KEL::List<SpritePtr> const& l, int i) { return l.getAt(i)->getZOrder(); }

    KEL::MemoryResourceProvider* m_pScripts = nullptr;
    std::map<std::string, std::string> m_texts;
    Owner* m_pOwner = nullptr;
};

TEST_F(Puzzles, TheCommonKeywordsPlaceTheSpritesInTheirZOrders)
{
    // Keywords are written here in mixed letter case on purpose of the check: "background" and
    // "TIMETOEND" must work like the usual spelling. An Offset acts only on what follows it, and
    // the Background between DefTemplate and EndTemplate is stored, not carried out, so three
    // backgrounds are counted and not four.
    DragPuzzle* pPuzzle = start("Background frames 5 5\n"
                                "Offset 10 20\n"
                                "Background frames 5 5\n"
                                "background frames\n"
                                "Foreground spark 0 0\n"
                                "ForegroundUntilEnd spark 0 0\n"
                                "EndForeground star 0 0\n"
                                "ClipRect 30 40 10 20\n"
                                "TIMETOEND 1.5\n"
                                "DefTemplate later\n"
                                "Background frames 0 0\n"
                                "EndTemplate\n"
                                "DragStyle dragdrop pickdrop\n");
    ASSERT_EQ(3, pPuzzle->m_lBackgrounds.getLength());
    EXPECT_EQ(1, z(pPuzzle->m_lBackgrounds, 0));
    EXPECT_EQ(2, z(pPuzzle->m_lBackgrounds, 1));
    EXPECT_EQ(3, z(pPuzzle->m_lBackgrounds, 2));
    EXPECT_EQ(Point(5, 5), pPuzzle->m_lBackgrounds.getAt(0)->getPosition()) << "before the offset";
    // The offset is added to the coordinates: 5 + 10 = 15 and 5 + 20 = 25. The third background
    // names no coordinates and so lands on (10, 20).
    EXPECT_EQ(Point(15, 25), pPuzzle->m_lBackgrounds.getAt(1)->getPosition());
    EXPECT_EQ(Point(10, 20), pPuzzle->m_lBackgrounds.getAt(2)->getPosition()) << "at the offset itself";
    EXPECT_EQ(pPuzzle->m_lBackgrounds.getAt(0), pPuzzle->getBackground());
    // The three kinds of foreground share one running z order, so they stack in file order
    // whatever their kind: 10011, 10012, 10013. Backgrounds count separately from 1.
    EXPECT_EQ(10011, z(pPuzzle->m_lForegrounds, 0));
    EXPECT_EQ(10012, z(pPuzzle->m_lForegroundsUntilEnd, 0));
    EXPECT_EQ(10013, z(pPuzzle->m_lEndForegrounds, 0));
    EXPECT_TRUE(pPuzzle->hasSprite(pPuzzle->m_lForegrounds.getAt(0)));
    EXPECT_FALSE(pPuzzle->hasSprite(pPuzzle->m_lEndForegrounds.getAt(0))) << "kept for the end";
    // ClipRect names two corners, and the offset applies to both: (30, 40) becomes (40, 60) and
    // (10, 20) becomes (20, 40). They are given here in reverse, and the result is still ordered
    // as left, top, right, bottom.
    EXPECT_EQ(Rect(20, 40, 40, 60), pPuzzle->m_rcClip);
    EXPECT_FLOAT_EQ(1.5f, pPuzzle->m_fTimeToEnd);
    // The styles are bits that add up: pickdrop alone is 2, as the warning test shows, and both
    // together are 3.
    EXPECT_EQ(3, pPuzzle->getDragger()->getDragStyle());
    EXPECT_EQ("DragPuzzle", std::string(pPuzzle->getEngineName()));
}

TEST_F(Puzzles, LabelsTakeTheirTextTheOffsetAndAFittedFont)
{
    // The two keywords order their arguments differently. AddLabel has the text key first and the
    // z order (300) right after the position; AddTextArea has the font first, then the text key,
    // and its z order (301) comes only after the position and two more numbers.
    DragPuzzle* pPuzzle = start("Offset 10 20\n"
                                "AddLabel PZSolveLater 5 5 300 200 Theme::Default 2\n"
                                "AddTextArea Theme::Default PZHint 100 100 120 40 301 3\n");
    ASSERT_TRUE(notNULL(pPuzzle->m_pLastLabel));
    EXPECT_EQ("Hint", std::string(pPuzzle->m_pLastLabel->getText())) << "the last label of the file";
    EXPECT_EQ(Point(110, 120), pPuzzle->m_pLastLabel->getPosition());
    EXPECT_EQ(301, pPuzzle->m_pLastLabel->getZOrder());
    EXPECT_EQ(3, pPuzzle->m_pLastLabel->getLineCount());
    // m_pLastLabel knows only the newest label, so the earlier one is looked up among the mode's
    // sprites by its z order of 300. If the sprite found there were not a Label, the cast would
    // give null and the assertion below would stop the test.
    Label* pFirst = nullptr;
    KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i)
        if (lSprites.getAt(i)->getZOrder() == 300)
            pFirst = dynamic_cast<Label*>(lSprites.getAt(i).getObject());
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("Solve later", std::string(pFirst->getText()));
    EXPECT_EQ(Point(15, 25), pFirst->getPosition());
    EXPECT_EQ(2, pFirst->getLineCount());
}

TEST_F(Puzzles, KeywordsCheckTheirArgumentsAndWarn)
{
    // The misspelt keyword still works: the skip button is gone, and the log asks for the right
    // spelling.
    DragPuzzle* pPuzzle = start("DragStyle PickDrop\nNonSkipable\n");
    EXPECT_EQ(2, pPuzzle->getDragger()->getDragStyle());
    EXPECT_TRUE(isNULL(pPuzzle->getCustomizer()->getSkipButton()));
    EXPECT_NE(std::string::npos,
              logText().find("PuzzleMode : please change 'NonSkipable' to 'NonSkippable' in the script"));

    struct Case {
        char const* psLine;
        char const* psMessage;
    };
    // Each row is a whole script and a part of the message it must raise. The token counts include
    // the keyword itself: "Offset 1" has 2 of 3 tokens, "AddLabel a 1 2 3 4" has 6 of 7, and
    // "AddTextArea a b 1 2 3 4 5" has 8 of 9. Coordinates beyond 1048576 either way are refused,
    // even where they would fit an int, as 1111111112 does.
    Case const cases[] = {
        {"DragStyle foo", "Unknown drag style 'foo'"},
        {"Offset 1", "Assertion failed : lTokens.size() >= 3"},
        {"Offset 1 2000000", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"Background back 1111111112 0", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"Foreground front 0 -2000000", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"EndForeground end 2000000 0", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"SetUIOffset 2000000 0", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"SfxWin", "Assertion failed : lTokens.size() >= 2"},
        {"AddLabel a 1 2 3 4", "Assertion failed : lTokens.size() >= 7"},
        {"AddTextArea a b 1 2 3 4 5", "Assertion failed : lTokens.size() >= 9"},
        {"ClipRect 1 2 3", "Assertion failed : lTokens.size() >= 5"},
        {"AddSprite star", "Not implemented yet."},
        {"EndForegroundWaitClick maybe", "Invalid boolean value 'maybe'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psLine);
        script("bad.pzl", std::string(c.psLine) + "\n");
        // This text stays if the read throws nothing, so the row then fails with a message that
        // says so.
        std::string sMessage = "(no exception)";
        try {
            // All rows are read into the same running puzzle. That lets the check after the loop
            // see whether a refused line changed the drag style set at the start.
            pPuzzle->readFile("bad.pzl", nullptr);
        } catch (KEL::Exception& e) {
            sMessage = e.getMessage();
        }
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
    EXPECT_EQ(2, pPuzzle->getDragger()->getDragStyle()) << "an unknown style changes nothing";
    // A DragStyle without a style is only a warning and keeps the old value, unlike an unknown
    // style, which throws. Booleans are accepted in upper case too.
    script("empty.pzl", "DragStyle\nEndForegroundWaitClick YES\n");
    pPuzzle->readFile("empty.pzl", nullptr);
    EXPECT_EQ(2, pPuzzle->getDragger()->getDragStyle());
    EXPECT_NE(std::string::npos, logText().find("Empty DragStyle specified, ignoring"));
    EXPECT_TRUE(pPuzzle->m_bWaitForClick);
}

TEST_F(Puzzles, TheFrameButtonsStandOnOneRow)
{
    DragPuzzle* pPuzzle = start();
    PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
    // The skip and solve-later buttons are there from the start; the hint button has to be asked
    // for.
    pFrame->showHintButton(true);
    KEL::SmartPtr<Button> pHint = pFrame->getHintButton();
    KEL::SmartPtr<Button> pSkip = pFrame->getSkipButton();
    KEL::SmartPtr<Button> pLater = pFrame->getSolveLaterButton();
    ASSERT_TRUE(notNULL(pHint) && notNULL(pSkip) && notNULL(pLater));
    // The outer buttons mirror each other about the skip button at x 400: each stands 50 pixels
    // plus its own width away. A button 80 wide would be at 270 on the left and at 530 on the
    // right.
    EXPECT_EQ(Point(350.0f - pHint->getWidth(), 550), pHint->getPosition());
    EXPECT_EQ(Point(400, 550), pSkip->getPosition());
    EXPECT_EQ(Point(450.0f + pLater->getWidth(), 550), pLater->getPosition());
    for (Button* pButton : {pHint.getObject(), pSkip.getObject(), pLater.getObject()}) {
        // This z order lies above the foregrounds, which the keyword test finds from 10011 on, so
        // scenery does not cover the buttons. Being an input sprite is checked as well, since
        // being drawn does not by itself show that a button is offered the mouse.
        EXPECT_EQ(10072, pButton->getZOrder());
        EXPECT_TRUE(pPuzzle->isInputSprite(pButton));
    }
    EXPECT_EQ("Hint", std::string(pHint->getText()));
    EXPECT_EQ("Skip (0 left)", std::string(pSkip->getText()));
    EXPECT_EQ("Solve later", std::string(pLater->getText()));
    // Showing again keeps the button; hiding removes it.
    pFrame->showSkipButton(true);
    EXPECT_EQ(pSkip, pFrame->getSkipButton());
    pFrame->showSkipButton(false);
    // pSkip still holds a reference, so the removed button can be asked about here. Hiding it a
    // second time must do no harm.
    EXPECT_FALSE(pPuzzle->hasSprite(pSkip.getObject()));
    pFrame->showSkipButton(false);
    EXPECT_TRUE(isNULL(pFrame->getSkipButton()));
}

TEST_F(Puzzles, FiveMisclicksWithinFiveSecondsAreTooMany)
{
    DragPuzzle* pPuzzle = start();
    PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
    struct Case {
        std::vector<uint32_t> gaps; // milliseconds before each click
        std::vector<bool> answers;
    };
    // The time from the first to the last of five clicks decides. Four gaps of 1000 ms make 4000
    // ms, which is too many clicks; four of 1250 ms make exactly 5000 ms, which is not. In the
    // last row the clicks fall at 0, 1500, 3000, 4500, 6000 and 6100 ms: the fifth spans 6000 ms
    // and passes, while the sixth is measured from 1500 and spans 4600 ms.
    Case const cases[] = {
        {{0, 1000, 1000, 1000, 1000}, {false, false, false, false, true}},
        {{0, 1250, 1250, 1250, 1250}, {false, false, false, false, false}},
        // The sixth is judged against the five most recent.
        {{0, 1500, 1500, 1500, 1500, 100}, {false, false, false, false, false, true}},
    };
    for (Case const& c : cases) {
        // Clicks left over from the previous row would otherwise count towards this one.
        pFrame->clearMisclicks();
        std::vector<bool> answers;
        for (uint32_t nGap : c.gaps) {
            m_pPlatform->m_nNow += nGap;
            answers.push_back(pFrame->registerMisclick());
        }
        EXPECT_EQ(c.answers, answers);
    }
    // After too many the count starts again.
    EXPECT_FALSE(pFrame->registerMisclick());
}

TEST_F(Puzzles, ASolvedPuzzleShowsItsEndAndReportsThreeSecondsLater)
{
    DragPuzzle* pPuzzle = start();
    // The conversion is made while the puzzle exists. GameMode is a shared virtual base, so
    // converting the pointer later would read the deleted object; the converted pointer can still
    // be compared. It is also the address the owner receives as data.
    GameMode* pAsMode = pPuzzle; // the puzzle is gone when the owner is told
    SpritePtr pEnd = pPuzzle->m_lEndForegrounds.getAt(0);
    SpritePtr pUntilEnd = pPuzzle->m_lForegroundsUntilEnd.getAt(0);
    // The callback stands in for playing the puzzle. Everything checked next happens inside this
    // call, before any frame is run; only the report to the owner waits.
    pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr);
    EXPECT_TRUE(pPuzzle->hasSprite(pEnd)) << "at once";
    EXPECT_FALSE(pPuzzle->hasSprite(pUntilEnd));
    EXPECT_EQ(1, pPuzzle->m_pWin->m_nPlays);
    EXPECT_EQ(1, pPuzzle->m_pEndSound->m_nPlays);
    EXPECT_TRUE(pPuzzle->isEnding());
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pPuzzle->getResult());
    EXPECT_TRUE(isNULL(pPuzzle->getCustomizer()->getSkipButton()));
    EXPECT_TRUE(m_pOwner->m_ids.empty());

    // Keys are taken and dropped during the ending: no menu opens.
    EXPECT_TRUE(pPuzzle->onKeyDown(27, 0));
    EXPECT_EQ(pPuzzle, m_pApp->getTopMode());

    // A second report a second into the end changes nothing.
    for (int i = 0; i < 62; ++i)
        frame();
    // By now 62 frames of 16 ms, or 992 ms, have passed. The repeated report must neither replay
    // the sound nor restart the wait, which is why the total below is still counted from the first
    // report.
    pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr);
    EXPECT_EQ(1, pPuzzle->m_pWin->m_nPlays);
    int nFrames = 62;
    // The limit of 400 frames makes a puzzle that never ends fail the count below instead of
    // looping forever.
    while (m_pApp->getTopMode() == pAsMode && nFrames < 400) {
        frame();
        ++nFrames;
    }
    // 3.0 s of 16 ms frames: the frame that reaches 3008 ms ends it.
    EXPECT_NEAR(188, nFrames, 1);
    EXPECT_EQ(m_pOwner, m_pApp->getTopMode());
    ASSERT_EQ((std::vector<int>{501}), m_pOwner->m_ids);
    EXPECT_EQ(pAsMode, m_pOwner->m_data[0]) << "the puzzle as data";
}

// The frame shows the puzzle's tip, the text of "<engine name>_tip", the
// first time for the player, and nothing while the string table has no such
// text.
TEST_F(Puzzles, TheFrameShowsThePuzzlesTipOnceForThePlayer)
{
    // Only the showing is replaced. The decision whether a tip is due and the record of shown tips
    // remain those of TipManager, and no message dialog opens over the puzzle.
    struct RecordingTips : TipManager {
        void showTip(char const* psName, void*) override { m_shown.push_back(psName); }
        std::vector<std::string> m_shown;
    } tips;
    // The string table has no "DragPuzzle_tip" yet. This start must also record nothing, or the
    // tip would be missing once its text is loaded.
    start(puzzletest::dragPuzzleDefinition(), &tips);
    EXPECT_TRUE(tips.m_shown.empty());

    script("tips.txt", "DragPuzzle_tip   Drag each piece onto its place.\n");
    m_pApp->loadStringTable("tips.txt");
    // Two separate puzzles share one tip manager, so the second stays quiet. The tip is recorded
    // under its text, not under the "DragPuzzle_tip" key.
    start(puzzletest::dragPuzzleDefinition(), &tips);
    start(puzzletest::dragPuzzleDefinition(), &tips);
    EXPECT_EQ((std::vector<std::string>{"Drag each piece onto its place."}), tips.m_shown);
    EXPECT_TRUE(tips.wasShown("drag each piece onto its place."));
}

// A press cuts the end wait short once TimeToEndSkipMin has passed; a
// TimeToEnd of 0 ends the puzzle inside its solution.
TEST_F(Puzzles, TheEndWaitCanBeCutShortOrNone)
{
    DragPuzzle* pPuzzle = start(std::string(puzzletest::dragPuzzleDefinition()) + "TimeToEndSkipMin 0.5\n");
    GameMode* pAsMode = pPuzzle;
    pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr);
    for (int i = 0; i < 25; ++i) // 0.4 s
        frame();
    EXPECT_FALSE(pPuzzle->onMouseButtonDown(1, 700, 100)) << "too early: passed to the frame";
    for (int i = 0; i < 13; ++i) // 0.608 s
        frame();
    // 25 + 13 frames of 16 ms are 608 ms, past the minimum of 0.5 s, so the same press is now
    // consumed. One more frame is then enough for the owner to be on top.
    EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, 700, 100));
    frame();
    EXPECT_EQ(m_pOwner, m_pApp->getTopMode());
    EXPECT_EQ((std::vector<int>{501}), m_pOwner->m_ids);
    EXPECT_NE(pAsMode, m_pApp->getTopMode());

    DragPuzzle* pQuick = start(std::string(puzzletest::dragPuzzleDefinition()) + "TimeToEnd 0\n");
    // With no wait the puzzle is taken off the stack within this call, so pQuick must not be used
    // after it.
    pQuick->onCallback(PuzzleMode::CB_SOLVED, nullptr);
    EXPECT_EQ(m_pOwner, m_pApp->getTopMode());
    EXPECT_EQ((std::vector<int>{501, 501}), m_pOwner->m_ids);
}

TEST_F(Puzzles, SolveLaterUnderTheMenuLeavesTheResultButReachesTheOwner)
{
    DragPuzzle* pPuzzle = start();
    pPuzzle->onKeyDown(27, 0);
    ASSERT_NE(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode());
    // With the menu on top the puzzle is not the active mode: its result stays as it was, although
    // the owner still hears 502. On top of the stack the same request gives RESULT_LATER, as a
    // later test shows.
    pPuzzle->onCallback(PuzzleMode::CB_SOLVE_LATER, nullptr);
    EXPECT_EQ(PuzzleMode::RESULT_RUNNING, pPuzzle->getResult());
    EXPECT_EQ((std::vector<int>{502}), m_pOwner->m_ids);
}

TEST_F(Puzzles, TheEndWaitsForAClickWhenAsked)
{
    DragPuzzle* pPuzzle = start(std::string(puzzletest::dragPuzzleDefinition()) + "EndForegroundWaitClick true\n");
    SpritePtr pEnd = pPuzzle->m_lEndForegrounds.getAt(0);
    pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr);
    // Ten frames without a change show that the end is held back by the missing click and not by a
    // timer. Sound, end picture and ending state all start together with the click.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FALSE(pPuzzle->hasSprite(pEnd));
    EXPECT_FALSE(pPuzzle->isEnding());
    EXPECT_EQ(0, pPuzzle->m_pWin->m_nPlays);
    ASSERT_TRUE(clickAt(700, 100));
    EXPECT_TRUE(pPuzzle->hasSprite(pEnd));
    EXPECT_TRUE(pPuzzle->isEnding());
    EXPECT_EQ(1, pPuzzle->m_pWin->m_nPlays);
}

TEST_F(Puzzles, SkipPlaysTheWinSoundWithoutEndForegroundsAndReports503)
{
    DragPuzzle* pPuzzle = start();
    SpritePtr pEnd = pPuzzle->m_lEndForegrounds.getAt(0);
    Point skip = pPuzzle->getCustomizer()->getSkipButton()->getBoundingRect().getCenter();
    ASSERT_TRUE(clickAt((int)skip.x, (int)skip.y));
    // The click travels through the X server, so its effect is waited for, not checked at once.
    ASSERT_TRUE(until([&] { return pPuzzle->isEnding(); }));
    EXPECT_EQ(PuzzleMode::RESULT_SKIPPED, pPuzzle->getResult());
    EXPECT_EQ(1, pPuzzle->m_pWin->m_nPlays);
    // This is where skipping differs from solving: the win sound plays, but the end foreground is
    // not brought in.
    EXPECT_FALSE(pPuzzle->hasSprite(pEnd));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ((std::vector<int>{503}), m_pOwner->m_ids);
}

TEST_F(Puzzles, SolveLaterReachesTheOwnerAndLeavesTheEndToIt)
{
    DragPuzzle* pPuzzle = start();
    Point later = pPuzzle->getCustomizer()->getSolveLaterButton()->getBoundingRect().getCenter();
    ASSERT_TRUE(clickAt((int)later.x, (int)later.y));
    ASSERT_TRUE(until([&] { return !m_pOwner->m_ids.empty(); }));
    EXPECT_EQ((std::vector<int>{502}), m_pOwner->m_ids);
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pOwner->m_data[0]);
    EXPECT_EQ(PuzzleMode::RESULT_LATER, pPuzzle->getResult());
    // Unlike solving and skipping, this starts no ending: the puzzle stays on the stack until the
    // owner removes it.
    EXPECT_EQ(pPuzzle, m_pApp->getTopMode()) << "the owner decides";
}

TEST_F(Puzzles, PiecesFlyHomeOrStayInTheTargetUntilSolved)
{
    DragPuzzle* pPuzzle = start();
    DraggablePtr pFirst = pPuzzle->m_lPieces.getAt(0);
    DraggablePtr pSecond = pPuzzle->m_lPieces.getAt(1);
    // Dropped outside the target: home again.
    ASSERT_TRUE(moveTo(110, 210));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(300, 210));
    ASSERT_TRUE(release());
    // Each entry is the callback id and the dragger's state at that moment: taken, released,
    // flight begun. The fourth, 2004, comes only when the piece is home, so frames have to run
    // first.
    EXPECT_EQ((std::vector<std::string>{"2000@1", "2002@0", "2003@3"}), pPuzzle->m_drags);
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->m_drags.size() == 4; }));
    EXPECT_EQ("2004@0", pPuzzle->m_drags.back());
    EXPECT_EQ(Point(100, 200), pFirst->getPosition());

    // Both into the target: solved.
    for (DraggablePtr const& pPiece : {pFirst, pSecond}) {
        // The piece is gripped 5 pixels inside its corner and that grip is kept, so a pointer at x
        // 600 leaves the piece at 595. The height does not change. The release of the second piece
        // solves the puzzle at once.
        Point p = pPiece->getPosition();
        ASSERT_TRUE(moveTo((int)p.x + 5, (int)p.y + 5));
        ASSERT_TRUE(press());
        ASSERT_TRUE(moveTo(600, (int)p.y + 5));
        ASSERT_TRUE(release());
    }
    EXPECT_EQ(Point(595, 200), pFirst->getPosition());
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pPuzzle->getResult());
    EXPECT_TRUE(pPuzzle->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ(501, m_pOwner->m_ids.back());
}

TEST_F(Puzzles, EscapeOpensTheInGameMenuAndQuitEndsThePuzzle)
{
    DragPuzzle* pPuzzle = start();
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(until([&] { return m_pApp->getTopMode() != pPuzzle; }));
    InGameMenu* pMenu = dynamic_cast<InGameMenu*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), pMenu->getOwner());
    EXPECT_EQ(InGameMenu::IGM_NO_INSTRUCTIONS, pMenu->getOptionFlags());
    EXPECT_EQ("", std::string(pMenu->getText()));
    // Quitting bypasses the end sequence: within this call the menu and the puzzle both leave the
    // stack, and the owner hears 50003 instead of one of the results 501 to 503.
    pMenu->onCallback(InGameMenu::IGM_ID_QUIT, nullptr);
    EXPECT_EQ(m_pOwner, m_pApp->getTopMode()) << "no ending sequence";
    EXPECT_EQ(PuzzleMode::RESULT_RUNNING, pPuzzle->getResult());
    EXPECT_EQ((std::vector<int>{50003}), m_pOwner->m_ids);
}

TEST_F(Puzzles, RandomPlacesStayInsideTheAreaAndClampWhatCannot)
{
    DragPuzzle* pPuzzle = start();
    KEL::List<SpritePtr> lSprites;
    for (int i = 0; i < 4; ++i)
        lSprites.addTail(new Sprite(solid(40, 40, Color(0, 0, 0, 255)), 0, 0, 1));
    Rect area(100, 100, 400, 400);
    pPuzzle->placeSpritesRandomly(lSprites, area, 50);
    for (int i = 0; i < 4; ++i) {
        Rect r = lSprites.getAt(i)->getBoundingRect();
        // A rectangle equals its intersection with the area only if it lies wholly inside. The
        // checks set limits and name no positions, so they hold for any random outcome.
        EXPECT_EQ(r, r.intersect(area));
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(lSprites.getAt(j)->getBoundingRect())) << i << " on " << j;
    }
    // Larger than the area: clamped into its corner with a warning.
    KEL::List<SpritePtr> lLarge;
    // 120 pixels cannot fit into a width of 100, so the left edge is held at 10 and the sprite
    // sticks out on the right. The height of 60 does fit, so the top may still vary, from 10 to
    // 50.
    lLarge.addTail(new Sprite(solid(120, 60, Color(0, 0, 0, 255)), 0, 0, 1));
    pPuzzle->placeSpritesRandomly(lLarge, Rect(10, 10, 110, 110), 5);
    Rect r = lLarge.getAt(0)->getBoundingRect();
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(120, r.getWidth());
    EXPECT_GE(r.top, 10);
    EXPECT_LE(r.bottom, 110);
    EXPECT_NE(std::string::npos, logText().find("does not fit into the area"));
}

// A puzzle on a scene: one GameMode and one ScriptReader part.
class ScenePuzzle : public PuzzleMode, public HiddenObjectCore {
public:
    ScenePuzzle() : PuzzleMode("ScenePuzzle") {}
    // GameMode and ScriptReader are shared by both bases. Where both bases override the same
    // function of theirs, C++ demands one final version in this class, so each override here names
    // the side that handles it.
    void onInit() override { PuzzleMode::onInit(); }
    void onActivated() override { PuzzleMode::onActivated(); }
    void onUpdate(float fSeconds) override { PuzzleMode::onUpdate(fSeconds); }
    void onCallback(int nId, void* pData) override { PuzzleMode::onCallback(nId, pData); }
    bool onKeyDown(int nKey, int nModifiers) override { return PuzzleMode::onKeyDown(nKey, nModifiers); }
    bool onMouseMove(int nX, int nY) override { return PuzzleMode::onMouseMove(nX, nY); }
    bool onMouseButtonUp(int nButton, int nX, int nY) override
    {
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    }
    // These two go to the scene side, unlike the other overrides.
    void onCovered(GameMode* pMode) override { HiddenObjectCore::onCovered(pMode); }
    void onEnd() override { HiddenObjectCore::onEnd(); }
    ScriptReader* getCommandTarget() override { return PuzzleMode::getCommandTarget(); }
    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
};

TEST_F(Puzzles, APuzzleOnASceneHasOneModeAndOneReader)
{
    ScenePuzzle* pPuzzle = new ScenePuzzle;
    // Each reference takes the way through a different base. Were GameMode not a virtual base,
    // there would be two of them at different addresses, and input or callbacks could reach the
    // wrong one.
    GameMode& rThroughPuzzle = static_cast<PuzzleMode&>(*pPuzzle);
    GameMode& rThroughScene = static_cast<HiddenObjectCore&>(*pPuzzle);
    EXPECT_EQ(&rThroughPuzzle, &rThroughScene);
    ScriptReader& rReaderThroughPuzzle = static_cast<PuzzleMode&>(*pPuzzle);
    ScriptReader& rReaderThroughScene = static_cast<HiddenObjectCore&>(*pPuzzle);
    EXPECT_EQ(&rReaderThroughPuzzle, &rReaderThroughScene);
    // The frame is a local object here and has to outlast the puzzle, so the test must not return
    // before the puzzle has left the stack. It is attached before the push, as start() does with
    // its own frame.
    PuzzleModeCustomizer frame(m_pOwner, pPuzzle);
    pPuzzle->setCustomizer(&frame);
    m_pApp->pushMode(pPuzzle);
    EXPECT_TRUE(notNULL(frame.getSkipButton()));
    script("scene.pzl", "Background frames 0 0\n");
    // The qualified names choose one base's member, as a plain name found in both bases would be
    // ambiguous. A z order of 1 shows that the line reached the puzzle's handling of Background.
    pPuzzle->ScriptReader::readFile("scene.pzl", nullptr);
    EXPECT_EQ(1, pPuzzle->PuzzleMode::getBackground()->getZOrder());
    pPuzzle->onCallback(PuzzleMode::CB_SKIP, nullptr);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ(503, m_pOwner->m_ids.back());
}

} // namespace
