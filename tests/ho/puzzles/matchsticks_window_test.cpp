// The matchstick puzzle in a real window, started by its type name through
// the launcher with the framework's frame: sticks dragged with real X input
// onto places until the chances are used; a pass shows the right sticks
// and sends 501 to the host; a failure fades the sticks out, puts sticks
// and chances back and fades them in, about two seconds without input;
// drops too far away or between two places; Solve later (502) and Skip
// (503); the test of figures; the definition errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"

#include "ho/modes/spritedragger.h"
#include "ho/puzzles/pz-matchstick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A square of places 0 to 3 around (350, 250), two spare places on its
// right, four sticks of different names and one chance.
char const* const s_psSquare = "Solution AllDifferent 4 a b c d\n"
                               "Offset 620 40\n"
                               "Chance chance_free chance_used\n"
                               "Offset 300 200\n"
                               "Place top 50 0\n"
                               "Place bottom 50 100\n"
                               "Place left 0 50\n"
                               "Place right 100 50\n"
                               "Place spare 200 50\n"
                               "Place shelf 250 50\n"
                               "PlaceImage top _h\n"
                               "PlaceImage bottom _h\n"
                               "Figure square 0 1 2 3\n"
                               "Correct _ok\n"
                               "Incorrect _bad\n"
                               "Stick a 0 match\n"
                               "Stick b 1 match\n"
                               "Stick c 2 match\n"
                               "Stick d 4 match\n"
                               "TimeToEnd 1\n";

tilestest::RGB const s_correct = {60, 200, 60};
tilestest::RGB const s_incorrect = {120, 60, 200};
tilestest::RGB const s_plain = {230, 200, 140};

// The play tests replace the puzzle's sounds with counters and use them as signals: every drop
// plays the snap sound, so one more snap means the drop has been handled, and the fail count tells
// whether a test of the solution went wrong.
class Matchsticks : public puzzleplay::PuzzleWindowFixture {
protected:
    PuzzleMatchstick* startSticks(std::string const& sDefinition = s_psSquare, char const* psName = "test")
    {
        script("sticks.pzl", sDefinition);
        PuzzleMatchstick* pSticks = start<PuzzleMatchstick>("Matchsticks", "sticks.pzl", psName);
        // A puzzle that failed to start is passed on as null for the test's own ASSERT_NE to
        // report. The counters are new at each call, and the fixture keeps its own pointers to
        // read them.
        if (pSticks)
            pSticks->setSounds(m_pPickUp = new puzzletest::CountingSound("pickup"),
                               m_pSnap = new puzzletest::CountingSound("snap"),
                               m_pFail = new puzzletest::CountingSound("fail"));
        return pSticks;
    }
    std::string setUpError(std::string const& sDefinition)
    {
        return DragWindowFixture::setUpError<PuzzleMatchstick>("Matchsticks", sDefinition);
    }
    // Drags the stick by its centre to the window point with the left button.
    bool drag(PuzzleMatchstick* pSticks, int nStick, int nX, int nY)
    {
        PuzzleStick* pStick = pSticks->getStick(nStick);
        Point p = pStick->getSprite()->getPosition();
        // Taken before the press, so that the wait at the end is for the snap of this drop and not
        // an earlier one. It needs the counters that startSticks sets.
        int nSnaps = m_pSnap->m_nPlays;
        // The extra move by 10 pixels takes the pointer past the 5 that still count as a click, so
        // letting go is a drop. A step that fails ends the chain, and the drag returns false.
        return moveTo((int)p.x, (int)p.y) && press() && moveTo((int)p.x + 10, (int)p.y + 10) && moveTo(nX, nY) &&
               release() && until([&] { return m_pSnap->m_nPlays == nSnaps + 1; });
    }
    // Places hold positions relative to the offset while sprites lie at window points: the spare
    // place at (200, 50) with Offset 300 200 is at (500, 250).
    Point placeAt(PuzzleMatchstick* pSticks, int nPlace)
    {
        return pSticks->getPlacesOffset() + pSticks->getPlace(nPlace)->ptPos;
    }

    KEL::SmartPtr<puzzletest::CountingSound> m_pPickUp;
    KEL::SmartPtr<puzzletest::CountingSound> m_pSnap;
    KEL::SmartPtr<puzzletest::CountingSound> m_pFail;
};

// Three sticks lie on the square and stick 3 on the spare place. Its move to the open right side
// uses up the only chance, so the solution is tested at once, and four different names round a
// full square pass.
TEST_F(Matchsticks, AStickDraggedToCloseTheFigureWinsAnd501)
{
    PuzzleMatchstick* pSticks = startSticks();
    ASSERT_NE(nullptr, pSticks);
    ASSERT_EQ(4, pSticks->getStickCount());
    EXPECT_EQ(Point(350, 200), pSticks->getStick(0)->getSprite()->getPosition());
    EXPECT_EQ(10, pSticks->getStick(0)->getSprite()->getZOrder());
    EXPECT_EQ(11, pSticks->getChance(0)->pSprite->getZOrder());
    frame();
    EXPECT_TRUE(tilestest::near(s_plain, pixel(360, 200), 3)) << tilestest::text(pixel(360, 200));

    ASSERT_TRUE(drag(pSticks, 3, 400, 252));
    EXPECT_EQ(1, m_pPickUp->m_nPlays);
    EXPECT_EQ(3, pSticks->getStick(3)->m_nPlace) << "the place within 40 pixels";
    // Stick and place refer to each other, so a move has to change both sides and also clear the
    // place left behind.
    EXPECT_EQ(pSticks->getStick(3), pSticks->getPlace(3)->pStick);
    EXPECT_EQ(nullptr, pSticks->getPlace(4)->pStick);
    EXPECT_TRUE(pSticks->getChance(0)->bUsed);
    EXPECT_EQ(0, m_pFail->m_nPlays);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PuzzleStick::DISPLAY_CORRECT, pSticks->getStick(i)->m_nDisplay) << i;
    EXPECT_TRUE(pSticks->getFigure(0)->bComplete && pSticks->getFigure(0)->bCorrect);
    frame();
    EXPECT_TRUE(tilestest::near(s_correct, pixel(360, 200), 3)) << "the lying stick's correct picture";
    EXPECT_TRUE(tilestest::near(s_correct, pixel(400, 270), 3)) << "the upright one's";
    EXPECT_TRUE(pSticks->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

// Moving the top stick to the right side leaves place 0 empty. The figure is incomplete, and every
// stick is shown as incorrect, the three that never moved included.
TEST_F(Matchsticks, AFailedTestFadesResetsAndGivesInputBackAboutTwoSecondsLater)
{
    PuzzleMatchstick* pSticks = startSticks();
    ASSERT_NE(nullptr, pSticks);
    // The top stick to the right side: the square stays open.
    ASSERT_TRUE(drag(pSticks, 0, 400, 250));
    EXPECT_EQ(1, m_pFail->m_nPlays);
    EXPECT_FALSE(pSticks->isInputEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PuzzleStick::DISPLAY_INCORRECT, pSticks->getStick(i)->m_nDisplay) << i;
    frame();
    EXPECT_TRUE(tilestest::near(s_incorrect, pixel(400, 270), 3)) << tilestest::text(pixel(400, 270));

    // Presses are ignored while the sticks fade.
    Point p = pSticks->getStick(1)->getSprite()->getPosition();
    ASSERT_TRUE(moveTo((int)p.x, (int)p.y) && press());
    EXPECT_FALSE(pSticks->getDragger()->isDragging());
    // The button has to come up again, or the drag at the end of the test would begin with it
    // held.
    ASSERT_TRUE(release());

    int nFrames = 0;
    bool bSawFadedOut = false;
    bool bChanceFreeWhileHidden = false;
    while (!pSticks->isInputEnabled() && nFrames < 400) {
        frame();
        ++nFrames;
        // Stick 0 stands for all of them. Its alpha is seen once a frame, so anything below 0.05
        // is taken as hidden instead of waiting for exactly 0.
        float fAlpha = pSticks->getStick(0)->getSprite()->getAlpha();
        if (fAlpha < 0.05f) {
            bSawFadedOut = true;
            if (!pSticks->getChance(0)->bUsed)
                bChanceFreeWhileHidden = true;
        }
    }
    // 2 s of 16 ms frames, one or two frames either way.
    EXPECT_NEAR(125, nFrames, 3);
    EXPECT_TRUE(bSawFadedOut);
    EXPECT_TRUE(bChanceFreeWhileHidden) << "the chances are free again from the end of the fade-out";
    EXPECT_EQ(0, pSticks->getStick(0)->m_nPlace) << "every stick back home";
    EXPECT_EQ(4, pSticks->getStick(3)->m_nPlace);
    EXPECT_EQ(nullptr, pSticks->getPlace(3)->pStick);
    EXPECT_GE(pSticks->getStick(0)->getSprite()->getAlpha(), 1.0f);
    frame();
    EXPECT_TRUE(tilestest::near(s_plain, pixel(360, 200), 3)) << tilestest::text(pixel(360, 200));

    // Play goes on: the winning move.
    ASSERT_TRUE(drag(pSticks, 3, 400, 250));
    // This can happen only because the single chance was freed: using it up again is what starts
    // the test, and with the sticks back home just the right side is open.
    EXPECT_TRUE(pSticks->isEnding());
}

TEST_F(Matchsticks, DropsFarFromEveryPlaceOrOnTheirOwnPlaceUseNoChanceAndTiesGoToTheLaterPlace)
{
    std::string sDefinition = s_psSquare;
    // The places become numbers 6 and 7 and lie at (700, 350) and (740, 350), so the drop at (720,
    // 350) is 20 pixels from both. Two more chances let two moves count without starting the test
    // of the solution.
    sDefinition += "Place tieA 400 150\nPlace tieB 440 150\n"
                   "Offset 650 40\nChance chance_free chance_used\nOffset 680 40\nChance chance_free chance_used\n";
    PuzzleMatchstick* pSticks = startSticks(sDefinition);
    ASSERT_NE(nullptr, pSticks);
    ASSERT_EQ(3, pSticks->getChanceCount());
    // 41 pixels below the spare place: back home.
    Point spare = placeAt(pSticks, 4);
    // The drop lands at (500, 291), 41 pixels from the spare place and about 65 from the shelf, so
    // no place is within the 40 that count.
    ASSERT_TRUE(drag(pSticks, 3, (int)spare.x, (int)spare.y + 41));
    EXPECT_EQ(4, pSticks->getStick(3)->m_nPlace);
    EXPECT_EQ(spare, pSticks->getStick(3)->getSprite()->getPosition());
    EXPECT_FALSE(pSticks->getChance(0)->bUsed);
    // On its own place (more than the 5 pixels of a click away from the
    // press, so that it is a drop).
    ASSERT_TRUE(drag(pSticks, 3, (int)spare.x + 8, (int)spare.y));
    EXPECT_EQ(4, pSticks->getStick(3)->m_nPlace);
    EXPECT_FALSE(pSticks->getChance(0)->bUsed);
    EXPECT_EQ(2, m_pSnap->m_nPlays) << "a snap sound for every drop";
    EXPECT_EQ(2, m_pPickUp->m_nPlays);
    // Halfway between two free places 40 pixels apart: the later one.
    ASSERT_TRUE(drag(pSticks, 3, 720, 350));
    EXPECT_EQ(7, pSticks->getStick(3)->m_nPlace);
    EXPECT_EQ(nullptr, pSticks->getPlace(4)->pStick);
    EXPECT_TRUE(pSticks->getChance(0)->bUsed);
    EXPECT_FALSE(pSticks->getChance(1)->bUsed);
    // Back home uses a chance as well.
    ASSERT_TRUE(drag(pSticks, 3, (int)spare.x, (int)spare.y));
    // What uses a chance is a change of place: the stick comes from place 7, so place 4 is a new
    // one for it, though it began the game there.
    EXPECT_EQ(4, pSticks->getStick(3)->m_nPlace);
    EXPECT_TRUE(pSticks->getChance(1)->bUsed);
    EXPECT_EQ(0, m_pFail->m_nPlays) << "a chance is still free";
}

TEST_F(Matchsticks, SolveLaterReports502AndResumesSkipReports503)
{
    PuzzleMatchstick* pSticks = startSticks(s_psSquare, "first");
    ASSERT_NE(nullptr, pSticks);
    ASSERT_TRUE(clickFrameButton(pSticks->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_FALSE(onStack(pSticks));
    // Called directly and not through startSticks, so neither is the definition written again nor
    // are the sounds replaced before the same puzzle comes back.
    EXPECT_EQ(pSticks, start<PuzzleMatchstick>("Matchsticks", "sticks.pzl", "first"));
    ASSERT_TRUE(clickFrameButton(pSticks->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

TEST_F(Matchsticks, TheTestWantsEveryStickInACompleteFigureOfDifferentNames)
{
    std::string const sPlaces = "Solution alldifferent 0 x\nPlace p0 0 0\nPlace p1 100 0\nPlace p2 200 0\n";
    struct Case {
        std::string sLines;
        bool bPass;
        // One entry for each stick in file order, as checkSolution leaves it: 1 for a correct
        // stick, 2 for an incorrect one.
        std::vector<int> displays;
    };
    // A stick is correct when one of its figures is full and has no name twice. With a, a, b and
    // the figures 0 1 and 1 2, the first figure fails and the second passes, so stick 1 is saved
    // by the second and stick 0 alone fails the test. A place listed twice repeats its own stick's
    // name, so 0 0 fails with a single stick. In the last case a good figure does not pass the
    // whole, because stick c is in none.
    Case const cases[] = {
        {"Figure f 0 1\nStick a 0 match\nStick b 1 match\n", true, {1, 1}},
        {"Stick a 0 match\nStick b 1 match\n", false, {2, 2}},
        {"Figure f 0 1\nStick a 0 match\nStick a 1 match\n", false, {2, 2}},
        {"Figure f 0 1\nFigure g 1 2\nStick a 0 match\nStick a 1 match\nStick b 2 match\n", false, {2, 1, 1}},
        {"Figure f 0 0\nStick a 0 match\n", false, {2}},
        {"Figure f 0 1 2\nStick a 0 match\nStick b 1 match\n", false, {2, 2}},
        {"Figure f 0 1\nFigure g 2 2\nStick a 0 match\nStick b 1 match\nStick c 2 match\n", false, {1, 1, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sLines);
        std::unique_ptr<PuzzleMatchstick> pSticks = setUpPuzzle<PuzzleMatchstick>("Matchsticks", sPlaces + c.sLines);
        // Has to run before the displays are read, since it is what sets them.
        EXPECT_EQ(c.bPass, pSticks->checkSolution());
        std::vector<int> displays;
        for (int i = 0; i < pSticks->getStickCount(); ++i)
            displays.push_back(pSticks->getStick(i)->m_nDisplay);
        EXPECT_EQ(c.displays, displays);
    }
}

TEST_F(Matchsticks, DefinitionErrors)
{
    std::string const sGood = "Solution AllDifferent 1 a\nPlace p 0 0\n";
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    // The token counts include the keyword: Chance needs three in all, so "Chance a" has two and
    // fails. The last case must load, which shows that keywords and the solution type may be in
    // upper case and that setUpError reports no error for a good definition.
    Case const cases[] = {
        {"Solution Foo 1 a\n", "Assertion failed : m_pSolution->eType != PS_UNKNOWN"},
        {"Solution AllDifferent 1\n", "Assertion failed : lTokens.size() >= 4"},
        {"Chance a\n", "Assertion failed : lTokens.size() >= 3"},
        {"Place p 1\n", "Assertion failed : lTokens.size() >= 4"},
        {"Figure f\n", "Assertion failed : lTokens.size() >= 3"},
        {"Stick a 0\n", "Assertion failed : lTokens.size() >= 4"},
        {"PlaceImage p\n", "Assertion failed : lTokens.size() >= 3"},
        {"PlacesOffset 1\n", "Assertion failed : lTokens.size() >= 3"},
        {"Correct\n", "Assertion failed : lTokens.size() >= 2"},
        {"Incorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxPickUp\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSnap\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxFail\n", "Assertion failed : lTokens.size() >= 2"},
        {"Place p 0 0\nStick a 0 match\n", "no Solution line in 'bad.pzl'"},
        {sGood + "Stick a 1 match\n", "stick on place 1 of 1 places in 'bad.pzl' at line 3"},
        {sGood + "Stick a -1 match\n", "stick on place -1 of 1 places"},
        {sGood + "Stick a 0 match\nStick b 0 match\n", "place 0 holds a stick already in 'bad.pzl' at line 4"},
        {sGood + "Figure f 0 1\n", "figure 'f' names place 1 of 1 places in 'bad.pzl'"},
        {"Place p 2000000 0\n", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {"PlacesOffset 0 -2000000\n", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 1"},
        {sGood + "Stick a 0 nosuchstick\n", "nosuchstick"},
        {"SOLUTION ALLDIFFERENT 1 a\nPLACE p 0 0\nSTICK a 0 match\nFIGURE f 0\n", "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = setUpError(c.sText);
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
}

} // namespace
