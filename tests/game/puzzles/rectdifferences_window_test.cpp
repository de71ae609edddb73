// The rectangle-differences puzzle in a real window with real X input: the
// sample played to its win (finds in either picture, overlays fading in
// over both, the status text, misses, other buttons, 501 heard once), the
// mirrored hit test at the dividing line, the mirror cursor, the layout
// every puzzle starts from and keeps for itself, the hint point, and the
// errors of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"

#include "game/puzzles/pz-rect_differences.h"

#include <gtest/gtest.h>

using puzzletest::CountingSound;

namespace {

// Stands in for the shipped puzzle so a test can count what it plays and reports: the two sounds
// become counters and each solved callback is tallied, while the rest is left to the base class.
class Spot : public PuzzleRectDifferences {
public:
    Spot(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleRectDifferences(psName, lFiles) {}
    void onInit() override
    {
        PuzzleRectDifferences::onInit();
        // Set after the base onInit, so nothing it assigns there can displace the counters. The
        // same object goes to the puzzle and to m_pCorrect, which lets a test read m_nPlays from
        // the sound the puzzle itself plays.
        m_pSfxCorrect = m_pCorrect = new CountingSound("correct");
        m_pSfxWrong = m_pWrong = new CountingSound("wrong");
    }
    void onCallback(int nId, void* pData) override
    {
        // Adds 1 for CB_SOLVED and 0 for any other id, and counts before the base class acts on
        // the callback.
        m_nSolvedSent += nId == CB_SOLVED;
        PuzzleRectDifferences::onCallback(nId, pData);
    }
    KEL::SmartPtr<CountingSound> m_pCorrect, m_pWrong;
    int m_nSolvedSent = 0;
};

class RectDifferences : public gamepuzzle::GamePuzzleFixture {
protected:
    // The cast leads to a std::string, so EXPECT_EQ compares the characters of the text and prints
    // them on a failure.
    std::string status(Spot* pSpot) { return (char const*)pSpot->getStatusLabel()->getText(); }
};

TEST_F(RectDifferences, TheSampleIsPlayedToItsWinWithRealClicks)
{
    Spot* pSpot = launch<Spot>("rect_differences", "rd_sample.pzl", "pictures");
    ASSERT_NE(nullptr, pSpot);
    ASSERT_EQ(3, pSpot->getDifferences().getLength());
    EXPECT_EQ(Rect(20, 20, 736, 462), pSpot->getPlayArea());
    EXPECT_EQ(358, pSpot->getPictureDistance());
    EXPECT_EQ("", status(pSpot)) << "empty until the first find";
    for (RectDiff* pDiff : {pSpot->getDifferences().getAt(0), pSpot->getDifferences().getAt(1)}) {
        EXPECT_FALSE(pDiff->overlays[0]->isVisible());
        // The play area's corner plus the picture's place inside it: 20 + 18 across and 20 + 15
        // down. The right overlay lies 358 further on, at 396.
        EXPECT_EQ(Point(38, 35), pDiff->overlays[0]->getPosition()) << "on the left picture's corner";
        EXPECT_EQ(Point(396, 35), pDiff->overlays[1]->getPosition()) << "on the right picture's corner";
    }
    frame();

    // A miss, a right-button click and a middle click: only the miss sounds.
    ASSERT_TRUE(clickAt(300, 300));
    ASSERT_TRUE(until([&] { return pSpot->m_pWrong->m_nPlays == 1; }));
    // clickButton takes no position, so the pointer is first put inside the first difference,
    // where a left click would count as a find.
    ASSERT_TRUE(moveTo(88, 85));
    ASSERT_TRUE(clickButton(3, [] { return true; }));
    ASSERT_TRUE(clickButton(2, [] { return true; }));
    // That nothing happens cannot be waited for, so a few frames give a wrongly accepted click
    // time to show.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(pSpot->getDifferences().getAt(0)->found);

    // The first difference clicked in the right picture (its area lies in
    // the left one): both overlays fade in over 0.8 s.
    RectDiff* pFirst = pSpot->getDifferences().getAt(0);
    // x is 446, right of the dividing line, so the hit test takes 358 off again and looks for 88
    // in the area.
    ASSERT_TRUE(clickAt(88 + 358, 85));
    ASSERT_TRUE(until([&] { return pFirst->found; }));
    EXPECT_EQ("1/3", status(pSpot));
    EXPECT_TRUE(pFirst->overlays[0]->isVisible() && pFirst->overlays[1]->isVisible());
    // Eight frames of 50 ms are 400 ms, half of the 0.8 s fade, hence an alpha near 0.5. The
    // tolerance of 0.07 is worth 56 ms, about one frame.
    for (int i = 0; i < 8; ++i)
        frame(50);
    EXPECT_NEAR(0.5f, pFirst->overlays[1]->getAlpha(), 0.07f);
    // Ten more frames bring the total to 900 ms, past the end of the fade, so the pixels below
    // show the overlay at full strength.
    for (int i = 0; i < 10; ++i)
        frame(50);
    frame(1);
    tilestest::RGB left = pixel(88, 85), right = pixel(88 + 358, 85);
    // The three channels are packed into one number, so a single comparison covers red 60, green
    // 60 and blue 220.
    EXPECT_EQ(60 * 65536 + 60 * 256 + 220, left.r * 65536 + left.g * 256 + left.b) << "the overlay, left";
    EXPECT_EQ(60 * 65536 + 60 * 256 + 220, right.r * 65536 + right.g * 256 + right.b) << "and right";
    // The same place again is a miss.
    ASSERT_TRUE(clickAt(88, 85));
    ASSERT_TRUE(until([&] { return pSpot->m_pWrong->m_nPlays == 2; }));

    // The second in its own (right) picture, the third in the right one.
    ASSERT_TRUE(clickAt(616, 190));
    ASSERT_TRUE(until([&] { return pSpot->getDifferences().getAt(1)->found; }));
    // Two of three are found, so the solved callback must not have been sent yet.
    EXPECT_EQ(0, pSpot->m_nSolvedSent);
    ASSERT_TRUE(clickAt(168 + 358, 355));
    ASSERT_TRUE(until([&] { return pSpot->getDifferences().getAt(2)->found; }));
    EXPECT_EQ("3/3", status(pSpot));
    EXPECT_EQ(3, pSpot->m_pCorrect->m_nPlays);
    // Only the two misses are in this total, which also shows that the right and middle clicks
    // made no sound.
    EXPECT_EQ(2, pSpot->m_pWrong->m_nPlays);
    // An arbitrary point that shows whether getHintPoint writes to its argument when no difference
    // is left and it returns false.
    Point hint(7, 7);
    EXPECT_FALSE(pSpot->getHintPoint(hint));
    EXPECT_EQ(Point(7, 7), hint) << "left as it was";
    // Converting to the base pointer here spares the lambda below from converting pSpot after the
    // puzzle may have gone.
    GameMode* pAsMode = pSpot; // taken while the puzzle lives
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 300));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
    // The host received one id in all, so the solved id came once and nothing else came with it.
    EXPECT_EQ(1, (int)m_pHost->m_ids.size());
}

TEST_F(RectDifferences, TheDividingLineTheStatusPlaceholdersAndTheHintPoint)
{
    // An area at the left edge: x 10 to 30 once the offset is added.
    script("edge.pzl", "Offset 20 20\nBackground rd_frame\nDiff rd_diff1 -10 100 10 120\n"
                       "Diff rd_diff2 100 300 140 340\nDiff rd_diff3 100 300 140 340\n"
                       "Status $L$/$T$/$F$_$L$ TAV::RectDifferences 0 480\n");
    Spot* pSpot = launch<Spot>("rect_differences", "edge.pzl");
    ASSERT_NE(nullptr, pSpot);
    // The line is at 20 + 358 = 378. Left of it 358 is added, from it onwards 358 is subtracted,
    // so 377 gives 735 and 378 gives 20.
    EXPECT_EQ(377 + 358, (int)pSpot->mirroredX(377));
    EXPECT_EQ(20, (int)pSpot->mirroredX(20 + 358)) << "the line belongs to the right picture";
    frame();
    ASSERT_TRUE(clickAt(377, 130));
    ASSERT_TRUE(until([&] { return pSpot->m_pWrong->m_nPlays == 1; })) << "377 is mirrored to 735";
    ASSERT_TRUE(clickAt(378, 130));
    ASSERT_TRUE(until([&] { return pSpot->getDifferences().getAt(0)->found; })) << "378 is mirrored to 20";
    // $L$ is what is left, $T$ the total and $F$ the number found. With one of three found this
    // reads 2/3/1, and the second $L$ shows that a placeholder may be repeated.
    EXPECT_EQ("2/3/1_2", status(pSpot));

    // Overlapping areas: one click finds the first, the next the other.
    ASSERT_TRUE(clickAt(140, 340));
    ASSERT_TRUE(until([&] { return pSpot->getDifferences().getAt(1)->found; }));
    EXPECT_FALSE(pSpot->getDifferences().getAt(2)->found);
    Point hint;
    ASSERT_TRUE(pSpot->getHintPoint(hint));
    // With the offset the area runs from 120 to 160 and from 320 to 360, so its centre is 140,
    // 340. The click that follows uses this very point, so a hint must also be a place that finds
    // the difference.
    EXPECT_EQ(Point(140, 340), hint) << "the centre of the one left";
    ASSERT_TRUE(clickAt(140, 340));
    ASSERT_TRUE(until([&] { return pSpot->getDifferences().getAt(2)->found; }));
    EXPECT_EQ("0/3/3_0", status(pSpot));
}

TEST_F(RectDifferences, TheMirrorCursorFollowsOnlyTheEnginesOwnCursorOverThePictures)
{
    m_pDriver->setCustomCursor(true);
    Spot* pSpot = launch<Spot>("rect_differences", "rd_sample.pzl");
    ASSERT_NE(nullptr, pSpot);
    SpritePtr pMirror = pSpot->getMirrorCursor();
    EXPECT_EQ(PuzzleRectDifferences::CURSOR_Z, pMirror->getZOrder());
    ASSERT_TRUE(moveTo(100, 200));
    ASSERT_TRUE(until([&] { return notNULL(pMirror->getImage()); }));
    EXPECT_EQ(KEL::String("cursor_default"), pMirror->getImage()->getName());
    // The mirror stands 358 to the right of a pointer in the left picture. For one in the right
    // picture it stands 358 to the left, so 500 becomes 142 below.
    EXPECT_EQ(Point(458, 200), pMirror->getPosition());
    ASSERT_TRUE(moveTo(500, 210));
    ASSERT_TRUE(until([&] { return pMirror->getPosition() == Point(142, 210); }));
    ASSERT_TRUE(moveTo(780, 210));
    ASSERT_TRUE(until([&] { return isNULL(pMirror->getImage()); })) << "outside the play area";
    EXPECT_FALSE(pMirror->isVisible());
    m_pDriver->setCustomCursor(false);
    // The same place gave a mirror image earlier in this test, so only the switched-off custom
    // cursor can keep it away now. The frames after it give an image time to come back.
    ASSERT_TRUE(moveTo(100, 200));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(isNULL(pMirror->getImage())) << "the system cursor has no mirror";
}

TEST_F(RectDifferences, EveryPuzzleKeepsItsOwnLayoutFromTheDefaults)
{
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("rd_sample.pzl");
    // Asked without being launched, so these getters show the values a puzzle has before any
    // set-up.
    PuzzleRectDifferences fresh("rect_differences", lFiles);
    EXPECT_EQ(358, fresh.getPictureDistance());
    EXPECT_EQ(376, fresh.getRightPictureX());
    EXPECT_EQ(206, fresh.getHalfPictureHeight());
    EXPECT_EQ(172, fresh.getHalfPictureWidth());
    EXPECT_EQ(15, fresh.getPictureY());
    EXPECT_EQ(18, fresh.getLeftPictureX());

    // A first puzzle put aside, a second with another layout started.
    script("small.pzl", "Background gs_board\nLeftImage gs_ring 30 40\nRightImage gs_ring 300 40\n"
                        "Diff gs_ring 0 0 10 10\n");
    Spot* pFirst = launch<Spot>("rect_differences", "rd_sample.pzl", "first");
    ASSERT_NE(nullptr, pFirst);
    // Suspended but not ended, so both puzzles exist together and the first can be asked again
    // once the second has its layout.
    m_pGame->suspendMode(pFirst);
    Spot* pSecond = launch<Spot>("rect_differences", "small.pzl", "second");
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(280, pSecond->getPictureDistance());
    EXPECT_EQ(28, pSecond->getHalfPictureWidth());
    EXPECT_EQ(300, pSecond->getRightPictureX());
    // small.pzl has no Offset line, so the overlay stands exactly at the place its RightImage line
    // gives.
    EXPECT_EQ(Point(300, 40), pSecond->getDifferences().getAt(0)->overlays[1]->getPosition());
    // Read only after the second puzzle was set up: a layout shared between puzzles would now
    // return the second one's numbers.
    EXPECT_EQ(358, pFirst->getPictureDistance());
    EXPECT_EQ(172, pFirst->getHalfPictureWidth());
    EXPECT_EQ(376, pFirst->getRightPictureX());
    // mirroredX must also go by this puzzle's own distance: 120 + 358 = 478.
    EXPECT_EQ(20 + 358 + 100, (int)pFirst->mirroredX(120));
    // A Diff before any picture line takes the defaults.
    PuzzleRectDifferences third("rect_differences", lFiles);
    // Constructed after another layout was in use, so this also shows that new puzzles do not
    // inherit the last one.
    EXPECT_EQ(358, third.getPictureDistance());
}

TEST_F(RectDifferences, ShortLinesAreReportedWhenTheFileIsRead)
{
    struct Case {
        char const* psDefinition;
        char const* psError;
    };
    // Tokens count the keyword itself. A line too short for its required part fails an assertion,
    // while a lone x passes that check and fails on reading y: "Background rd_frame 10" has three
    // tokens, so index 3 is out of range. The last case shows that picture coordinates may be left
    // out entirely and that a Diff may name its larger corner first.
    Case const cases[] = {
        {"Background\n", "Assertion failed : lTokens.size() >= 2"},
        {"Background rd_frame 10\n", "List index out of range : 3 (have 3) in 'bad.pzl' at line 1"},
        {"LeftImage\n", "Assertion failed : lTokens.size() >= 2"},
        {"RightImage\n", "Assertion failed : lTokens.size() >= 2"},
        {"Diff rd_diff1 1 2 3\n", "Assertion failed : lTokens.size() >= 6"},
        {"Status $F$\n", "Assertion failed : lTokens.size() >= 3"},
        {"Status $F$ TAV::RectDifferences 10\n", "List index out of range : 4 (have 4) in 'bad.pzl' at line 1"},
        {"SfxCorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxWrong\n", "Assertion failed : lTokens.size() >= 2"},
        {"Background rd_frame 10 10\nLeftImage rd_left\nRightImage rd_right 376 15\nDiff rd_diff1 3 4 1 2\n"
         "Status x TAV::RectDifferences 1 2 300\n",
         "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psDefinition);
        // The whole message is compared, so the index, the token count and the line number in it
        // have to match too.
        EXPECT_EQ(c.psError, setUpError<PuzzleRectDifferences>("probe", c.psDefinition));
    }
}

} // namespace
