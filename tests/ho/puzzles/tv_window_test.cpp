// The television puzzle in a real window, started by its type name through
// the launcher with the framework's frame: knobs clicked with real X
// events roll their sets until every picture is in order, the strips turn
// normal, the static sound stops and 501 reaches the host; the starting
// rolls over many starts; the static frames' pace; Solve later stopping
// the sound; the definition's model and errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/puzzle_play_util.h"

#include "ho/puzzles/pz-tv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A sound that notes what is asked of it (the tests run without audio).
class RecordingSound : public SoundSample {
public:
    explicit RecordingSound(char const* psName) : SoundSample(psName) {}
    void play() override { ++m_nPlays; }
    // Only the looped start sets m_bPlaying; play() just counts, so isPlaying() speaks for the
    // loop alone.
    void playLooped() override
    {
        ++m_nLoops;
        m_bPlaying = true;
    }
    // Each call counts, even when nothing is playing, so a test expecting one stop also notices a
    // needless second one.
    void stop() override
    {
        ++m_nStops;
        m_bPlaying = false;
    }
    bool isPlaying() override { return m_bPlaying; }
    int m_nPlays = 0;
    int m_nLoops = 0;
    int m_nStops = 0;
    bool m_bPlaying = false;
};

// The launcher that gives each new puzzle to the test before it is pushed.
class HookedLauncher : public puzzleplay::FramingLauncher {
public:
    explicit HookedLauncher(puzzleplay::Host* pHost) : FramingLauncher(pHost) {}
    SuspendableMode* createMode(char const* psTypeName, char const* psModeName,
                                KEL::List<KEL::String> const& lFiles) override
    {
        SuspendableMode* pMode = FramingLauncher::createMode(psTypeName, psModeName, lFiles);
        // Calling an empty std::function throws, so a launcher without a hook has to pass over
        // this.
        if (m_hook)
            m_hook(pMode);
        return pMode;
    }
    // Receives whatever mode was created, of any type, so the hook must check the type itself.
    std::function<void(SuspendableMode*)> m_hook;
};

// A Row names the normal picture first and the dull one second. The text holds no Offset, so the
// set lands at whichever Offset line precedes it.
std::string const s_sSetA = "Set\nRow tv_a_1 tv_a_1_dull\nRow tv_a_2 tv_a_2_dull\nRow tv_a_3 tv_a_3_dull\n";
std::string const s_sSetB = "Set\nRow tv_b_1 tv_b_1_dull\nRow tv_b_2 tv_b_2_dull\nRow tv_b_3 tv_b_3_dull\n";
// Body picture, x and y relative to the current Offset, scale, then one picture per state; three
// pictures make the state count modulo 3.
std::string const s_sKnob = "Knob tv_knob 80 170 1.0 tv_knob_1 tv_knob_2 tv_knob_3\n";
// The noise below the sets, out of the way of the pixels read.
std::string const s_sStatic = "Offset 0 460\nStaticAnim tv_static_1 tv_static_2 tv_static_3 tv_static_4\n";

// Set a at (100, 100), its slots (180, 120), (180, 160), (180, 200), its
// knob at (180, 270); set b 300 to the right.
std::string const s_sTwoSets =
    s_sStatic + "Offset 100 100\n" + s_sSetA + s_sKnob + "Offset 400 100\n" + s_sSetB + s_sKnob;

// Puts recording sounds into each television puzzle the launcher creates, and offers two ways in:
// startTV() runs the puzzle in the window through the launcher, setUp() only builds it for tests
// that call its handlers directly.
class TV : public puzzleplay::PuzzleWindowFixture {
protected:
    void SetUp() override
    {
        PuzzleWindowFixture::SetUp();
        // Replaced after the base SetUp because the launcher needs m_pHost; m_pLauncher takes over
        // the pointer.
        HookedLauncher* pLauncher = new HookedLauncher(m_pHost);
        m_pLauncher.reset(pLauncher);
        // The recorders must be in place before the puzzle starts its static, or the first
        // playLooped() would go uncounted. Modes of other types pass through untouched.
        pLauncher->m_hook = [this](SuspendableMode* pMode) {
            if (PuzzleTV* pTV = dynamic_cast<PuzzleTV*>(pMode)) {
                pTV->setSfxSelect(m_pSelect = new RecordingSound("select"));
                pTV->setSfxStatic(m_pStatic = new RecordingSound("static"));
            }
        };
    }
    // The definition is written to tv.pzl first, then started under psName. Using the name of a
    // puzzle left with Solve later brings that same object back.
    PuzzleTV* startTV(std::string const& sDefinition, char const* psName = "test")
    {
        script("tv.pzl", sDefinition);
        return start<PuzzleTV>("TV", "tv.pzl", psName);
    }
    // Set up without being pushed, with a frame of its own.
    std::unique_ptr<PuzzleTV> setUp(std::string const& sDefinition)
    {
        return setUpPuzzle<PuzzleTV>("TV", sDefinition);
    }
    // The left (or another) button over the knob, pumped until released.
    bool clickKnob(PuzzleTVKnob* pKnob, unsigned nButton = 1)
    {
        Point p = pKnob->m_pSprite->getPosition();
        return clickAt((int)p.x, (int)p.y, nButton);
    }
    // Each strip's pixels centred on the slot of its roll.
    static void expectPlaced(PuzzleTVSet* pSet)
    {
        int n = pSet->m_lRows.getLength();
        for (int i = 0; i < n; ++i) {
            // Measured from the sprite's bounds and not from m_lPositions, so a strip whose stored
            // position is right but whose sprite was not moved still fails.
            Point centre = pSet->m_lRows.getAt(i)->m_pSprite->getContentsBoundingRect().getCenter();
            // Strip i sits in slot (i + shift) % n, slots being 40 apart. With origin (100, 100),
            // three strips and shift 2, strip 2 is in slot 1, centred on (180, 160).
            Point slot = pSet->m_ptOrigin + Point(80, 20 + 40 * (float)((i + pSet->m_nShift) % n));
            EXPECT_EQ(slot, centre) << "strip " << i << " shift " << pSet->m_nShift;
        }
    }
    // With bDull false this asks whether every strip is normal, which is not the negation of
    // allDull(pTV, true): for a mixture both calls return false.
    static bool allDull(PuzzleTV* pTV, bool bDull)
    {
        for (int s = 0; s < pTV->getSetCount(); ++s)
            for (int i = 0; i < pTV->getSet(s)->m_lRows.getLength(); ++i) {
                PuzzleTVRow* pRow = pTV->getSet(s)->m_lRows.getAt(i);
                if (pRow->m_pSprite->getImage() != (bDull ? pRow->m_pDull : pRow->m_pNormal))
                    return false;
            }
        return true;
    }

    // These belong to the puzzle created last; the hook overwrites them with each new one, so a
    // test that needs an earlier recorder keeps its own pointer.
    KEL::SmartPtr<RecordingSound> m_pSelect;
    KEL::SmartPtr<RecordingSound> m_pStatic;
};

TEST_F(TV, RealKnobClicksRollTheSetsIntoOrderAndTheWinTurnsEveryPictureNormal)
{
    PuzzleTV* pTV = startTV(s_sTwoSets);
    ASSERT_NE(nullptr, pTV);
    ASSERT_EQ(2, pTV->getSetCount());
    EXPECT_EQ(1, m_pStatic->m_nLoops) << "the static loops from the start";
    EXPECT_TRUE(allDull(pTV, true));
    frame();
    // The second row slot of set a shows a dull strip.
    tilestest::RGB dullA = pixel(160, 160);
    // The strips of set a read at the end have a red of 220 and 240 when normal, well above this
    // limit.
    EXPECT_LT(dullA.r, 150);

    PuzzleTVKnob* pKnob = pTV->getKnob(0);
    PuzzleTVSet* pSet = pKnob->m_pSet;
    // Kept to show that the right and middle buttons neither roll the set nor play the select
    // sound.
    int nShift = pSet->m_nShift;
    // Only the left button rolls.
    ASSERT_TRUE(clickKnob(pKnob, 3));
    ASSERT_TRUE(clickKnob(pKnob, 2));
    EXPECT_EQ(nShift, pSet->m_nShift);
    EXPECT_EQ(0, m_pSelect->m_nPlays);

    int nClicks = 0;
    for (int k = 0; k < 2; ++k) {
        pKnob = pTV->getKnob(k);
        // A set of three starts one or two clicks from order, so two sets take at most four
        // clicks. The limit of five ends the loop if clicks stop rolling the set.
        while (!pKnob->m_pSet->isSolved()) {
            // During the second knob's turn set 0 is already in order, yet its strips may not turn
            // normal before the whole puzzle is won.
            EXPECT_TRUE(allDull(pTV, true)) << "sets solved early stay dull";
            int nState = pKnob->m_nState;
            ASSERT_TRUE(clickKnob(pKnob));
            // The state picture wraps around: after state 2 comes (2 + 1) % 3 = 0.
            EXPECT_EQ((nState + 1) % 3, pKnob->m_nState);
            EXPECT_EQ(pKnob->m_pStateSprite->getImage(), pKnob->m_lStates.getAt(pKnob->m_nState));
            ++nClicks;
            ASSERT_LT(nClicks, 5);
        }
    }
    // One sound for each left click; the two clicks with other buttons added none.
    EXPECT_EQ(nClicks, m_pSelect->m_nPlays);
    EXPECT_TRUE(allDull(pTV, false));
    expectPlaced(pTV->getSet(0));
    expectPlaced(pTV->getSet(1));
    EXPECT_EQ(1, m_pStatic->m_nStops);
    EXPECT_TRUE(pTV->isEnding());
    // The pictures were swapped by the last click, but the window's pixels show it only after
    // another frame is drawn.
    frame();
    // The points lie in slots 0 and 1 of set a and slot 0 of set b, so they check the order of the
    // strips as well as their brightness.
    EXPECT_TRUE(tilestest::near({220, 60, 60}, pixel(160, 120), 3)) << tilestest::text(pixel(160, 120));
    EXPECT_TRUE(tilestest::near({240, 200, 60}, pixel(160, 160), 3));
    EXPECT_TRUE(tilestest::near({60, 180, 80}, pixel(460, 120), 3));
    // A click during the ending turns nothing.
    nShift = pTV->getSet(0)->m_nShift;
    // The click must still be delivered; only its effect on the set is missing.
    ASSERT_TRUE(clickKnob(pTV->getKnob(0)));
    EXPECT_EQ(nShift, pTV->getSet(0)->m_nShift);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

TEST_F(TV, StartingRollsNeverLeaveThreeStripsInOrderAndPlaceEveryStrip)
{
    // The sets differ in strip count so that they can be told apart after shuffling. The Offset
    // inside s_sStatic stays in force, so both sets share one origin, which does not matter
    // because nothing is clicked.
    std::string const sDefinition = s_sStatic + s_sSetA + s_sKnob + "Set\nRow tv_b_1 tv_b_1_dull\n" + s_sKnob;
    std::set<int> shifts;
    std::set<int> firstKnobRows;
    for (uint32_t nSeed = 1; nSeed <= 100; ++nSeed) {
        // The seed is fixed before the new generator is made and assigned. PuzzleTV::random()
        // outlives the single puzzle, so without the assignment it would simply continue its old
        // sequence.
        KEL::Random::setFixedSeed(nSeed);
        PuzzleTV::random() = KEL::Random();
        std::unique_ptr<PuzzleTV> pTV = setUp(sDefinition);
        for (int s = 0; s < 2; ++s) {
            PuzzleTVSet* pSet = pTV->getSet(s);
            // Only three strips can be out of order; with one, every shift modulo 1 is 0.
            if (pSet->m_lRows.getLength() == 3) {
                ASSERT_FALSE(pSet->isSolved()) << nSeed;
                shifts.insert(pSet->m_nShift);
                expectPlaced(pSet);
            } else {
                ASSERT_TRUE(pSet->isSolved()) << "one strip is always in order";
            }
        }
        EXPECT_EQ(pTV->getKnob(0)->m_pSet, pTV->getSet(0)) << "knob i turns set i of the shuffled order";
        firstKnobRows.insert(pTV->getKnob(0)->m_pSet->m_lRows.getLength());
    }
    // The fixed seed outlasts this test's puzzles, so it is cleared for whatever runs next.
    KEL::Random::clearFixedSeed();
    // Both possible rolls must turn up over the hundred seeds, which a constant starting roll
    // would not manage.
    EXPECT_EQ((std::set<int>{1, 2}), shifts);
    EXPECT_EQ((std::set<int>{1, 3}), firstKnobRows) << "the file does not tie knobs to sets";
}

TEST_F(TV, TheStaticChangesAtMostEveryHalfSecondAndNeverRepeatsAFrame)
{
    PuzzleTV* pTV = startTV(s_sTwoSets);
    ASSERT_NE(nullptr, pTV);
    PuzzleTVStatic* pStatic = pTV->getStatic();
    ASSERT_EQ(4, pStatic->m_lFrames.getLength());
    EXPECT_EQ(PuzzleTVStatic::Z_ORDER, pStatic->m_pSprite->getZOrder());
    int nFrame = pStatic->m_nFrame;
    int nLastChange = 0;
    int nChanges = 0;
    int nMs = 0;
    // Uneven steps that do not divide 500 evenly. One round is 138 ms, so the 600 frames cover
    // 13800 ms.
    uint32_t const steps[] = {16, 16, 33, 50, 7, 16};
    for (int i = 0; i < 600; ++i) {
        uint32_t nStep = steps[i % 6];
        frame(nStep);
        nMs += (int)nStep;
        if (pStatic->m_nFrame == nFrame)
            continue;
        // The first change is held to the same rule, counted from the start of the loop.
        EXPECT_GE(nMs - nLastChange, 500) << "at " << nMs;
        EXPECT_EQ(pStatic->m_pSprite->getImage(), pStatic->m_lFrames.getAt(pStatic->m_nFrame));
        nFrame = pStatic->m_nFrame;
        nLastChange = nMs;
        ++nChanges;
    }
    // A change can come late by at most the longest step, 50 ms, hence 550: 13800 / 550 gives at
    // least 25 changes. Choosing the same frame again would look like no change and pull the count
    // below that.
    EXPECT_GE(nChanges, nMs / 550);

    // With one frame it never changes.
    std::unique_ptr<PuzzleTV> pOne = setUp("StaticAnim tv_static_2\n" + s_sSetA + s_sKnob);
    // Each update is a full half second, so a change is due every time, but there is no other
    // frame to move to.
    for (int i = 0; i < 10; ++i)
        pOne->onUpdate(0.5f);
    EXPECT_EQ(0, pOne->getStatic()->m_nFrame);
}

TEST_F(TV, SolveLaterStopsTheStaticAtOnceAndAResumeDoesNotStartItAgain)
{
    PuzzleTV* pTV = startTV(s_sTwoSets, "first");
    ASSERT_NE(nullptr, pTV);
    // Holds the first puzzle's recorder, since m_pStatic would be replaced if the second start
    // created a new puzzle.
    KEL::SmartPtr<RecordingSound> pStatic = m_pStatic;
    ASSERT_TRUE(clickFrameButton(pTV->getCustomizer()->getSolveLaterButton()));
    // Checked before waiting for the host, so the sound has to stop with the click and not when
    // the puzzle leaves the stack.
    EXPECT_EQ(1, pStatic->m_nStops);
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_FALSE(onStack(pTV));
    // Off the stack but not destroyed: starting the same name returns the same object, and its
    // loop count stays at 1.
    EXPECT_EQ(pTV, startTV(s_sTwoSets, "first"));
    EXPECT_EQ(1, pStatic->m_nLoops);
    EXPECT_FALSE(pStatic->isPlaying());
    ASSERT_TRUE(clickFrameButton(pTV->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    // Solve later reported 502, and skipping after the resume added 503.
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

TEST_F(TV, TheDefinitionBuildsSetsKnobsAndTheLastStaticOverlay)
{
    std::unique_ptr<PuzzleTV> pTV =
        setUp("staticanim tv_static_1\nOffset 30 40\nSTATICANIM tv_static_2 tv_static_3\nSET extra words\n"
              "Row tv_a_1 tv_a_1_dull\nRow tv_a_2 tv_a_2_dull\nOffset 100 100\nset\nrow tv_b_1 tv_b_1_dull\n"
              "KNOB tv_knob 10 20 1.5 tv_knob_2\n"
              "Knob tv_knob 80 170 1.0 tv_knob_1 tv_knob_2\n");
    ASSERT_EQ(2, pTV->getSetCount());
    // The sets are shuffled at set-up, so the first one in the file is recognised by its two rows.
    PuzzleTVSet* pFirst = pTV->getSet(0)->m_lRows.getLength() == 2 ? pTV->getSet(0) : pTV->getSet(1);
    PuzzleTVSet* pSecond = pFirst == pTV->getSet(0) ? pTV->getSet(1) : pTV->getSet(0);
    // The Offset 100 100 that follows this set's rows does not move it.
    EXPECT_EQ(Point(30, 40), pFirst->m_ptOrigin);
    // Positions are stored by strip, so this looks up the strip rolled into slot 0: with shift 1
    // that is (0 - 1 + 2) % 2 = 1. Adding 2 keeps the index from going negative. The slot is (30,
    // 40) + (80, 20).
    EXPECT_EQ(Point(110, 60), pFirst->m_lPositions.getAt((0 - pFirst->m_nShift + 2) % 2));
    EXPECT_EQ(1, pSecond->m_lRows.getLength()) << "the rows after the second Set";
    EXPECT_EQ(Point(180, 120), pSecond->m_lPositions.getAt(0));
    // Only the second overlay, at its line's offset.
    PuzzleTVStatic* pStatic = pTV->getStatic();
    EXPECT_EQ(2, pStatic->m_lFrames.getLength());
    EXPECT_EQ(Point(30, 40), pStatic->m_pSprite->getPosition());
    int nOverlays = 0;
    KEL::List<SpritePtr> lSprites = pTV->getSprites();
    // Counting sprites by their order shows that the first StaticAnim line left no sprite behind.
    for (int i = 0; i < lSprites.getLength(); ++i)
        nOverlays += lSprites.getAt(i)->getZOrder() == PuzzleTVStatic::Z_ORDER ? 1 : 0;
    EXPECT_EQ(1, nOverlays);
    // Knobs: body and state sprite, the state one above with the body's scale.
    PuzzleTVKnob* pKnob = pTV->getKnob(0);
    // The Knob line's 10 20 added to the Offset 100 100.
    EXPECT_EQ(Point(110, 120), pKnob->m_pSprite->getPosition());
    EXPECT_EQ(PuzzleTV::KNOB_Z, pKnob->m_pSprite->getZOrder());
    EXPECT_EQ(PuzzleTV::KNOB_Z + 1, pKnob->m_pStateSprite->getZOrder());
    EXPECT_EQ(1.5f, pKnob->m_pStateSprite->getScaleX());
    EXPECT_EQ(Point(110, 120), pKnob->m_pStateSprite->getPosition());
    ImagePtr pOnly = pKnob->m_pStateSprite->getImage();
    PuzzleTVSet* pRolled = pKnob->m_pSet;
    int nShift = pRolled->m_nShift;
    for (int i = 0; i < 3; ++i)
        pKnob->onPressed();
    EXPECT_EQ(pOnly, pKnob->m_pStateSprite->getImage()) << "one picture never changes";
    // Either set may be on this knob after the shuffle: three presses move a pair by one and leave
    // a single strip at 0.
    EXPECT_EQ((nShift + 3) % pRolled->m_lRows.getLength(), pRolled->m_nShift);

    // Overlapping knobs: the one defined first is pressed.
    pTV = setUp(s_sStatic + s_sSetA + s_sKnob + s_sSetB + s_sKnob);
    int nFirst = pTV->getKnob(0)->m_nState;
    int nSecond = pTV->getKnob(1)->m_nState;
    Point knob = pTV->getKnob(0)->m_pSprite->getPosition();
    EXPECT_EQ(knob, pTV->getKnob(1)->m_pSprite->getPosition());
    // This puzzle was never pushed, so the handler is called directly. Both knobs lie at (80,
    // 630), and only one may react.
    EXPECT_TRUE(pTV->onMouseButtonUp(1, (int)knob.x + 5, (int)knob.y));
    EXPECT_EQ((nFirst + 1) % 3, pTV->getKnob(0)->m_nState);
    EXPECT_EQ(nSecond, pTV->getKnob(1)->m_nState);

    // Sets of one strip: the first click wins.
    pTV = setUp(s_sStatic + "Set\nRow tv_a_1 tv_a_1_dull\n" + s_sKnob);
    // The set is in order from the start, but the win is judged on a click.
    EXPECT_TRUE(pTV->getSet(0)->isSolved());
    EXPECT_TRUE(allDull(pTV.get(), true)) << "not won at set-up";
    Point p = pTV->getKnob(0)->m_pSprite->getPosition();
    EXPECT_TRUE(pTV->onMouseButtonUp(1, (int)p.x, (int)p.y));
    EXPECT_TRUE(allDull(pTV.get(), false));
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pTV->getResult());
}

// Faults within a line are reported as it is read and come before checks on the whole definition:
// a lone Knob line without state pictures is refused for that, not for the absent StaticAnim.
TEST_F(TV, DefinitionErrors)
{
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    // Sets are numbered from 1 in messages, so set 2 is the second Set line. The last row shows
    // that a definition with a static and no sets or knobs is accepted.
    Case const cases[] = {
        {"Knob a 1 2\n", "Assertion failed : lTokens.size() >= 5"},
        {"Set\nRow tv_a_1\n", "Assertion failed : lTokens.size() >= 3"},
        {"StaticAnim\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxStatic\n", "Assertion failed : lTokens.size() >= 2"},
        {"Knob tv_knob 1 2 1.0\n", "a Knob line without state pictures in 'quiet.pzl' at line 1"},
        {"Row tv_a_1 tv_a_1_dull\n", "a Row line before any Set line in 'quiet.pzl' at line 1"},
        {s_sSetA + s_sKnob, "no StaticAnim line in 'quiet.pzl'"},
        {s_sStatic + s_sSetA + "Set\n" + s_sKnob + s_sKnob, "set 2 has no Row line in 'quiet.pzl'"},
        {s_sStatic + s_sSetA + s_sKnob + s_sKnob, "2 knobs for 1 sets in 'quiet.pzl'"},
        {s_sStatic + s_sSetA + s_sSetB + s_sKnob, "List index out of range : 1 (have 1) in 'quiet.pzl'"},
        {s_sStatic + "Set\nRow tv_a_1 tv_nosuch_dull\n", "tv_nosuch_dull"},
        {"Knob tv_knob x 2 1.0 tv_knob_1 tv_nosuch\n", "tv_nosuch"},
        {"Frobnicate\n", "Unknown command 'Frobnicate'"},
        {s_sStatic, "(no exception)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = thrown([&] { setUp(c.sText); });
        // Only part of the text has to match, so a row may leave out the file name or whatever
        // surrounds a picture's name.
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
}

} // namespace
