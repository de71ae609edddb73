// The pattern-matching puzzle in a real window with real X input, over the
// sample study with the framework's frame: the shipped two stages played
// to the end (pictures fading in and out read back from the screen, the
// pop of a found spot, the overlays, the centred found-of-total counter,
// 501 once), the presses that find nothing or come after the last stage,
// the counter's text from its localised string, and the definition's
// errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "game/puzzles/pz-patternmatch.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

class Patterns : public PuzzlePatternMatch {
public:
    using PuzzlePatternMatch::m_pSfxMatch;
    using PuzzlePatternMatch::m_pSfxMatchGroup;

    Patterns(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzlePatternMatch(psName, lFiles) {}
    void onInit() override
    {
        m_pSfxMatch = m_pMatch = new CountingSound("match");
        m_pSfxMatchGroup = m_pGroup = new CountingSound("group");
        PuzzlePatternMatch::onInit();
        // The shipped sounds were read over the counting ones.
        m_sMatchName = m_pSfxMatch->getName();
        m_pSfxMatch = m_pMatch;
        m_pSfxMatchGroup = m_pGroup;
    }
    void onCallback(int nId, void* pData) override
    {
        if (nId == CB_SOLVED)
            ++m_nSolved;
        PuzzlePatternMatch::onCallback(nId, pData);
    }
    MatchGroup* group(int i) { return getGroups().getAt(i); }
    KEL::SmartPtr<CountingSound> m_pMatch, m_pGroup;
    KEL::String m_sMatchName;
    int m_nSolved = 0;
};

SuspendableMode* makePatterns(KEL::List<KEL::String> const& lFiles)
{
    return new Patterns("Patterns", lFiles);
}
bool const s_bRegistered = SuspendableModeManager::registerFactory("Patterns", &makePatterns);

// The shipped stages at Offset (200, 120): window points on their spots
// (a ring is hit on its band, not in its clear middle), and a point of
// the wallpaper away from every spot.
std::vector<std::pair<int, int>> const SPOTS[2] = {{{280, 210}, {500, 172}, {400, 330}}, {{300, 302}, {510, 310}}};
int const WALL_X = 212, WALL_Y = 132;
tilestest::RGB const WALL[2] = {{200, 170, 120}, {120, 160, 190}};
tilestest::RGB const SPOT = {230, 40, 160};
// The counter's point: (120, 275) plus the Offset.
Point const COUNTER(320.0f, 395.0f);

class PatternMatch : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bRegistered);
    }
    Patterns* patterns(std::string const& sDefinition)
    {
        script("patterns.pzl", sDefinition);
        return start<Patterns>("Patterns", "patterns", "patterns.pzl");
    }
    // The counter stands centred on the point (whole-pixel halves).
    static void expectCentred(Patterns* pPuzzle, Point const& at)
    {
        KEL::SmartPtr<Label> pCounter = pPuzzle->getCounter();
        EXPECT_GT(pCounter->getWidth(), 20);
        EXPECT_EQ(at.x - (float)(pCounter->getWidth() / 2), pCounter->getPosition().x);
        EXPECT_EQ(at.y - (float)(pCounter->getHeight() / 2), pCounter->getPosition().y);
    }
    std::string failure(std::string const& sDefinition)
    {
        return setUpError<PuzzlePatternMatch>("patternmatch", sDefinition);
    }
};

TEST_F(PatternMatch, TheShippedStagesArePlayedToTheEnd)
{
    Patterns* pPuzzle = start<Patterns>("Patterns", "shipped", "pattern_match.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    ASSERT_EQ(2, pPuzzle->getGroups().getLength());
    ASSERT_EQ(3, pPuzzle->getOverlays().getLength());
    EXPECT_EQ(KEL::String("patternmatch_found"), pPuzzle->m_sMatchName);
    MatchGroup* pFirst = pPuzzle->group(0);
    MatchGroup* pSecond = pPuzzle->group(1);
    EXPECT_TRUE(pPuzzle->hasSprite(pFirst->m_pPattern));
    EXPECT_FALSE(pPuzzle->hasSprite(pSecond->m_pPattern));
    EXPECT_EQ(Point(200.0f, 120.0f), pFirst->m_pPattern->getPosition());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pPuzzle->hasSprite(pFirst->m_lItems.getAt(i)));
        EXPECT_FLOAT_EQ(0.0f, pFirst->m_lItems.getAt(i)->getAlpha()) << "there for hit tests, not seen";
        EXPECT_FLOAT_EQ(0.0f, pPuzzle->getOverlays().getAt(i)->getAlpha());
    }
    EXPECT_EQ(KEL::String("0 of 3 found"), pPuzzle->getCounter()->getText());
    expectCentred(pPuzzle, COUNTER);
    // The picture shows after one second and has faded in half a second
    // later.
    run(0.9f);
    EXPECT_FLOAT_EQ(0.0f, pFirst->m_pPattern->getAlpha());
    run(0.7f);
    EXPECT_FLOAT_EQ(1.0f, pFirst->m_pPattern->getAlpha());
    EXPECT_TRUE(tilestest::near(WALL[0], pixel(WALL_X, WALL_Y)));

    // The star: it pops to 1.8 times and back in 0.3 s about its middle,
    // its lamp lights in 0.5 s, the counter counts.
    ASSERT_TRUE(clickAt(SPOTS[0][0].first, SPOTS[0][0].second));
    SpritePtr pStar = pFirst->m_lItems.getAt(0);
    EXPECT_EQ(1, pFirst->m_lItemsFound.getLength());
    EXPECT_FLOAT_EQ(1.0f, pStar->getAlpha());
    EXPECT_NEAR(280.0f, pStar->getPosition().x, 1.0f) << "the anchor moved to the spot's middle";
    EXPECT_NEAR(210.0f, pStar->getPosition().y, 1.0f);
    EXPECT_EQ(KEL::String("1 of 3 found"), pPuzzle->getCounter()->getText());
    expectCentred(pPuzzle, COUNTER);
    float fBiggest = 0.0f;
    for (int i = 0; i < 24; ++i) {
        frame();
        fBiggest = std::max(fBiggest, pStar->getScaleX());
    }
    EXPECT_NEAR(1.8f, fBiggest, 0.06f);
    EXPECT_FLOAT_EQ(1.0f, pStar->getScaleX());
    EXPECT_TRUE(tilestest::near(SPOT, pixel(SPOTS[0][0].first, SPOTS[0][0].second), 6));
    run(0.15f);
    EXPECT_FLOAT_EQ(1.0f, pPuzzle->getOverlays().getAt(0)->getAlpha());
    EXPECT_FLOAT_EQ(0.0f, pPuzzle->getOverlays().getAt(1)->getAlpha());
    // Again on the found star: nothing.
    ASSERT_TRUE(clickAt(SPOTS[0][0].first, SPOTS[0][0].second));
    EXPECT_EQ(1, pPuzzle->m_pMatch->m_nPlays);

    ASSERT_TRUE(clickAt(SPOTS[0][1].first, SPOTS[0][1].second));
    ASSERT_TRUE(clickAt(SPOTS[0][2].first, SPOTS[0][2].second));
    EXPECT_EQ(3, pPuzzle->m_pMatch->m_nPlays);
    EXPECT_EQ(1, pPuzzle->m_pGroup->m_nPlays);
    EXPECT_EQ(1, pPuzzle->getCurrentGroup());
    EXPECT_EQ(KEL::String("0 of 2 found"), pPuzzle->getCounter()->getText());
    EXPECT_TRUE(pPuzzle->hasSprite(pSecond->m_pPattern));
    // The found spots fade over 2 s and leave; the next picture shows
    // after a second over the finished one; the lamps go dark with it.
    run(1.6f);
    EXPECT_FLOAT_EQ(1.0f, pSecond->m_pPattern->getAlpha());
    EXPECT_TRUE(tilestest::near(WALL[1], pixel(WALL_X, WALL_Y))) << "the next stage's picture is seen";
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.0f, pPuzzle->getOverlays().getAt(i)->getAlpha());
    EXPECT_TRUE(pPuzzle->hasSprite(pStar));
    run(0.5f);
    EXPECT_FALSE(pPuzzle->hasSprite(pStar));

    ASSERT_TRUE(clickAt(SPOTS[1][0].first, SPOTS[1][0].second));
    EXPECT_EQ(0, pPuzzle->m_nSolved);
    ASSERT_TRUE(clickAt(SPOTS[1][1].first, SPOTS[1][1].second));
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    EXPECT_EQ(2, pPuzzle->getCurrentGroup());
    EXPECT_EQ(2, pPuzzle->m_pGroup->m_nPlays);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
}

// One press finds at most one spot, the first of the stage in definition
// order; any button finds; a press that finds nothing is not consumed; a
// stage without spots ends at any press; overlays beyond a stage's items
// stay dark there but fade at the next change; presses between the solved
// report and the ending (here: a wait for a click) are ignored.
TEST_F(PatternMatch, PressesFindOneSpotAndAfterTheLastStageNothing)
{
    Patterns* pPuzzle = patterns("Offset 200 120\n"
                                 "FoundGroupOverlays patternmatch_light1 patternmatch_light2\n"
                                 "FoundGroupOverlays patternmatch_light3\n"
                                 "MatchGroup PatternMatch_Wall1 120 275 patternmatch_wall1_item1 "
                                 "patternmatch_wall1_item1\n"
                                 "MatchGroup patternmatch_wall2 10 10\n"
                                 "EndForegroundWaitClick true\n");
    ASSERT_NE(nullptr, pPuzzle);
    ASSERT_EQ(3, pPuzzle->getOverlays().getLength());
    MatchGroup* pFirst = pPuzzle->group(0);
    run(1.6f);
    EXPECT_FALSE(pPuzzle->onMouseButtonDown(1, 700, 550)) << "nothing found, not consumed";
    ASSERT_TRUE(moveTo(SPOTS[0][0].first, SPOTS[0][0].second));
    m_pInput->click(3);
    ASSERT_TRUE(until([&] { return pFirst->m_lItemsFound.getLength() == 1; }));
    EXPECT_TRUE(pFirst->m_lItemsFound.getAt(0) == pFirst->m_lItems.getAt(0)) << "the first of the two";
    EXPECT_EQ(1, pFirst->m_lItemsLeft.getLength());
    run(0.6f);
    EXPECT_FLOAT_EQ(1.0f, pPuzzle->getOverlays().getAt(0)->getAlpha());
    m_pInput->click(2);
    ASSERT_TRUE(until([&] { return pPuzzle->getCurrentGroup() == 1; }));
    EXPECT_FLOAT_EQ(0.0f, pPuzzle->getOverlays().getAt(2)->getAlpha()) << "no third item";
    EXPECT_EQ(Point(210.0f, 130.0f), pPuzzle->group(1)->m_ptCounter);
    EXPECT_EQ(KEL::String("0 of 0 found"), pPuzzle->getCounter()->getText());
    run(1.6f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.0f, pPuzzle->getOverlays().getAt(i)->getAlpha()) << i;

    // The empty stage ends at a press anywhere: solved, waiting for the
    // release.
    ASSERT_TRUE(moveTo(700, 500));
    ASSERT_TRUE(press());
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    EXPECT_FALSE(pPuzzle->isEnding());
    int nMatches = pPuzzle->m_pMatch->m_nPlays;
    EXPECT_FALSE(pPuzzle->onMouseButtonDown(1, SPOTS[0][0].first, SPOTS[0][0].second));
    EXPECT_EQ(2, pPuzzle->getCurrentGroup());
    EXPECT_EQ(nMatches, pPuzzle->m_pMatch->m_nPlays);
    EXPECT_EQ(2, pPuzzle->m_pGroup->m_nPlays);
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    // The release the wait asked for starts the ending.
    ASSERT_TRUE(release());
    EXPECT_TRUE(pPuzzle->isEnding());
    EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, 700, 500)) << "consumed once the ending runs";
}

TEST_F(PatternMatch, WithoutStagesItIsSolvedAtOnce)
{
    Patterns* pPuzzle = patterns("FoundGroupOverlays\nSfxMatch x\n");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    EXPECT_EQ(KEL::String(""), pPuzzle->getCounter()->getText());
}

// The counter reads the localised text with the found and the total
// numbers filled in, here the German table's.
TEST_F(PatternMatch, TheCounterFillsItsTwoNumbersIntoTheLocalisedText)
{
    m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_de.dat", true);
    m_pApp->loadStringTable("messages.txt");
    Patterns* pPuzzle = start<Patterns>("Patterns", "shipped", "pattern_match.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(KEL::String("0 von 3 gefunden"), pPuzzle->getCounter()->getText());
    run(1.6f);
    ASSERT_TRUE(clickAt(SPOTS[0][0].first, SPOTS[0][0].second));
    EXPECT_EQ(KEL::String("1 von 3 gefunden"), pPuzzle->getCounter()->getText());
    expectCentred(pPuzzle, COUNTER);
}

TEST_F(PatternMatch, DefinitionErrors)
{
    struct Case {
        std::string sDefinition;
        char const* psMessage;
    };
    Case const cases[] = {
        {"MatchGroup patternmatch_wall1 1\n", "Assertion failed : lTokens.size() >= 4"},
        {"SfxMatch\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxMatchGroup\n", "Assertion failed : lTokens.size() >= 2"},
        {"Offset 1 1\nMatchGroup patternmatch_wall1 1 99999999\n",
         "out of range (-1048576 to 1048576) in 'bad.pzl' at line 2"},
    };
    for (Case const& c : cases) {
        std::string sGot = failure(c.sDefinition);
        EXPECT_NE(std::string::npos, sGot.find(c.psMessage)) << c.sDefinition << " gave: " << sGot;
    }
    std::string sMany;
    for (int i = 0; i <= PuzzlePatternMatch::MAX_GROUPS; ++i)
        sMany += "MatchGroup patternmatch_wall1 0 0\n";
    EXPECT_NE(std::string::npos, failure(sMany).find("in 'bad.pzl' at line 257"));
    EXPECT_EQ("no error", failure("matchgroup patternmatch_wall1 x y\nfoundgroupoverlays\nsfxmatch A\n"));
    KEL::List<KEL::String> lNone;
    try {
        PuzzlePatternMatch puzzle("patternmatch", lNone);
        ADD_FAILURE() << "an empty list of files";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_NE(std::string::npos, std::string(e.getMessage()).find("List index out of range"));
    }
}

} // namespace
