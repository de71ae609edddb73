// The strip-sorting puzzle in a real window with real X input, over the
// sample study with the framework's frame: the shipped receipt laid out in
// a shuffled row and sorted by clicks to its solved look (read back from
// the screen) and one 501, a swap's glide read over frames, picking up and
// putting down with the marker, the releases that change nothing, a
// shuffle that comes out in order, and the definition's errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "game/puzzles/pz-stripsort.h"
#include "kel/error.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

class Strips : public PuzzleStripSort {
public:
    using PuzzleStripSort::m_pSfxPickUp;
    using PuzzleStripSort::m_pSfxSwap;

    Strips(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleStripSort(psName, lFiles) {}
    void onInit() override
    {
        PuzzleStripSort::onInit();
        m_sPickUpName = m_pSfxPickUp->getName();
        m_pSfxPickUp = m_pPickUp = new CountingSound("pickup");
        m_pSfxSwap = m_pSwap = new CountingSound("swap");
    }
    void onCallback(int nId, void* pData) override
    {
        if (nId == CB_SOLVED)
            ++m_nSolved;
        PuzzleStripSort::onCallback(nId, pData);
    }
    // The strip whose sprite stands at x, or null.
    PuzzleStrip* at(float fX)
    {
        for (int i = 0; i < getStrips().getLength(); ++i)
            if (getStrips().getAt(i)->m_pSprite->getPosition().x == fX)
                return getStrips().getAt(i);
        return nullptr;
    }
    // The sprites of the mode showing the marker picture.
    int markers()
    {
        int n = 0;
        for (int i = 0; i < getSprites().getLength(); ++i) {
            ImagePtr pImage = getSprites().getAt(i)->getImage();
            if (notNULL(pImage) && pImage->getName().find("stripsort_marker") >= 0)
                ++n;
        }
        return n;
    }
    KEL::SmartPtr<CountingSound> m_pPickUp, m_pSwap;
    KEL::String m_sPickUpName;
    int m_nSolved = 0;
};

SuspendableMode* makeStrips(KEL::List<KEL::String> const& lFiles)
{
    return new Strips("Strips", lFiles);
}
bool const s_bRegistered = SuspendableModeManager::registerFactory("Strips", &makeStrips);

// The shipped receipt: its row starts at Offset (150, 100) plus
// StripOffset (50, 80); strips of 100 with gaps of 4.
float const ROW_X = 200.0f, ROW_Y = 180.0f, STEP = 104.0f;
// The paper colours of the four strips (tools/gen_match_images.py), read
// 8 rows into the paper, above the print.
tilestest::RGB const PAPER[4] = {{235, 90, 70}, {90, 200, 90}, {80, 120, 230}, {230, 200, 60}};
tilestest::RGB const GOLD = {255, 210, 40};

class StripSort : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bRegistered);
    }
    void TearDown() override
    {
        KEL::Random::clearFixedSeed();
        FramedPuzzleFixture::TearDown();
    }
    // The shipped receipt, shuffled by the seed.
    Strips* receipt(uint32_t nSeed)
    {
        KEL::Random::setFixedSeed(nSeed);
        Strips* pStrips = start<Strips>("Strips", "receipt", "strip_sort.pzl");
        KEL::Random::clearFixedSeed();
        return pStrips;
    }
    bool clickStrip(PuzzleStrip* pStrip)
    {
        Point p = pStrip->m_pSprite->getPosition();
        return clickAt((int)p.x + 50, (int)p.y + 140);
    }
    bool settle(Strips* pStrips)
    {
        return framesUntil([&] { return pStrips->getState() != PuzzleStripSort::STATE_SWAPPING; }, 200);
    }
    bool isGold(int nX, int nY) const { return tilestest::near(GOLD, pixel(nX, nY), 8); }
    // The message of the error the first push raises.
    std::string failure(std::string const& sDefinition)
    {
        return setUpError<PuzzleStripSort>("stripsort", sDefinition);
    }
};

TEST_F(StripSort, TheShippedReceiptIsShuffledAndSortedByClicks)
{
    Strips* pStrips = receipt(7);
    ASSERT_NE(nullptr, pStrips);
    ASSERT_EQ(4, pStrips->getStrips().getLength());
    std::vector<PuzzleStrip*> defined;
    for (int i = 0; i < 4; ++i)
        defined.push_back(pStrips->getStrips().getAt(i));
    // The row: x 50, 154, 258 and 362 from the puzzle's offset, place k
    // holding the strip the arrangement names.
    std::vector<int> arrangement;
    for (int k = 0; k < 4; ++k) {
        arrangement.push_back(pStrips->getArrangement().getAt(k));
        SpritePtr pSprite = defined[arrangement[k]]->m_pSprite;
        EXPECT_EQ(Point(ROW_X + STEP * (float)k, ROW_Y), pSprite->getPosition()) << k;
        EXPECT_EQ(PuzzleStripSort::STRIP_Z, pSprite->getZOrder());
    }
    std::vector<int> sorted = arrangement;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), sorted);
    ASSERT_NE((std::vector<int>{0, 1, 2, 3}), arrangement) << "seed 7 shuffles";
    EXPECT_FALSE(pStrips->isSolved());
    EXPECT_EQ(KEL::String("stripsort_pickup"), pStrips->m_sPickUpName);

    // Place by place: the strip that belongs there is picked and swapped
    // with the one standing there.
    int nSwaps = 0;
    for (int k = 0; k < 4; ++k) {
        PuzzleStrip* pThere = pStrips->at(ROW_X + STEP * (float)k);
        ASSERT_NE(nullptr, pThere);
        if (pThere == defined[k])
            continue;
        Point from = defined[k]->m_pSprite->getPosition();
        ASSERT_TRUE(clickStrip(defined[k]));
        ASSERT_TRUE(clickStrip(pThere));
        ASSERT_TRUE(settle(pStrips));
        ++nSwaps;
        EXPECT_EQ(Point(ROW_X + STEP * (float)k, ROW_Y), defined[k]->m_pSprite->getPosition());
        EXPECT_EQ(from, pThere->m_pSprite->getPosition());
    }
    EXPECT_GT(nSwaps, 0);
    EXPECT_EQ(nSwaps, pStrips->m_pPickUp->m_nPlays);
    EXPECT_EQ(nSwaps, pStrips->m_pSwap->m_nPlays);
    EXPECT_EQ(PuzzleStripSort::STATE_SOLVED, pStrips->getState());
    EXPECT_EQ(1, pStrips->m_nSolved);
    frame();
    for (int k = 0; k < 4; ++k) {
        std::string sDone = "stripsort_receipt" + std::to_string(k + 1) + "_done";
        EXPECT_EQ(m_pApp->getImage(sDone.c_str()), defined[k]->m_pSprite->getImage()) << k;
        EXPECT_TRUE(tilestest::near(PAPER[k], pixel((int)(ROW_X + STEP * (float)k) + 50, (int)ROW_Y + 28))) << k;
    }
    // Solved: clicks pick nothing.
    ASSERT_TRUE(clickStrip(defined[0]));
    EXPECT_EQ(nullptr, pStrips->getPickedStrip());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
}

// Both strips glide straight to each other's places in 0.6 s above the
// row, the marker with the picked one and a second marker with the other;
// clicks while they move change nothing.
TEST_F(StripSort, ASwapGlidesBothStripsIn0_6Seconds)
{
    Strips* pStrips = receipt(7);
    ASSERT_NE(nullptr, pStrips);
    PuzzleStrip* pA = pStrips->at(ROW_X);
    PuzzleStrip* pB = pStrips->at(ROW_X + 2.0f * STEP);
    PuzzleStrip* pC = pStrips->at(ROW_X + STEP);
    ASSERT_TRUE(pA && pB && pC);
    ASSERT_TRUE(clickStrip(pA));
    ASSERT_TRUE(clickStrip(pB));
    EXPECT_EQ(PuzzleStripSort::STATE_SWAPPING, pStrips->getState());
    EXPECT_EQ(PuzzleStripSort::MOVING_Z, pA->m_pSprite->getZOrder());
    EXPECT_EQ(PuzzleStripSort::MOVING_Z, pB->m_pSprite->getZOrder());
    EXPECT_EQ(2, pStrips->markers());
    float const fDistance = 2.0f * STEP;
    float fElapsed = 0.0f;
    int nFrames = 0;
    bool bClicked = false;
    while (pStrips->getState() == PuzzleStripSort::STATE_SWAPPING && nFrames < 100) {
        frame();
        fElapsed += 0.016f;
        ++nFrames;
        if (pStrips->getState() != PuzzleStripSort::STATE_SWAPPING)
            break;
        float fA = pA->m_pSprite->getPosition().x - ROW_X;
        float fB = ROW_X + fDistance - pB->m_pSprite->getPosition().x;
        // Straight at 2 x 104 px in 0.6 s, within a frame's step.
        float fExpected = std::min(1.0f, fElapsed / 0.6f) * fDistance;
        EXPECT_NEAR(fExpected, fA, fDistance * 0.016f / 0.6f + 0.5f) << nFrames;
        EXPECT_NEAR(fA, fB, 0.5f) << nFrames;
        EXPECT_FLOAT_EQ(ROW_Y, pA->m_pSprite->getPosition().y);
        if (nFrames == 10 && !bClicked) {
            // A click on a resting strip while the two move.
            bClicked = true;
            ASSERT_TRUE(clickStrip(pC));
            EXPECT_EQ(nullptr, pStrips->getPickedStrip());
            EXPECT_EQ(1, pStrips->m_pPickUp->m_nPlays);
        }
    }
    EXPECT_NEAR(0.6f, fElapsed, 0.05f);
    EXPECT_EQ(Point(ROW_X + fDistance, ROW_Y), pA->m_pSprite->getPosition());
    EXPECT_EQ(Point(ROW_X, ROW_Y), pB->m_pSprite->getPosition());
    EXPECT_EQ(PuzzleStripSort::STRIP_Z, pA->m_pSprite->getZOrder());
    EXPECT_EQ(PuzzleStripSort::STRIP_Z, pB->m_pSprite->getZOrder());
    frame();
    EXPECT_TRUE(isNULL(pStrips->getHighlight()));
    EXPECT_EQ(0, pStrips->markers()) << "both markers gone once the strips are down";
}

// A click picks a strip up (the marker's bars show above and below it), a
// second click on it puts it down silently and forgets the marker, and the
// next pick makes a new one. Right-button releases and releases on a
// strip's clear band or beside the row change nothing.
TEST_F(StripSort, PickingUpAndPuttingDown)
{
    Strips* pStrips = receipt(7);
    ASSERT_NE(nullptr, pStrips);
    PuzzleStrip* pFirst = pStrips->at(ROW_X + STEP);
    ASSERT_NE(nullptr, pFirst);
    int nBarX = (int)(ROW_X + STEP) + 50, nBarY = (int)ROW_Y + 8;
    frame();
    EXPECT_FALSE(isGold(nBarX, nBarY));

    ASSERT_TRUE(clickStrip(pFirst));
    EXPECT_EQ(pFirst, pStrips->getPickedStrip());
    SpritePtr pMarker = pStrips->getHighlight();
    ASSERT_TRUE(notNULL(pMarker));
    EXPECT_EQ(pFirst->m_pSprite->getPosition(), pMarker->getPosition());
    EXPECT_EQ(PuzzleStripSort::HIGHLIGHT_Z, pMarker->getZOrder());
    EXPECT_EQ(1, pStrips->m_pPickUp->m_nPlays);
    frame();
    EXPECT_TRUE(isGold(nBarX, nBarY));
    EXPECT_TRUE(isGold(nBarX, (int)ROW_Y + 270));

    ASSERT_TRUE(clickStrip(pFirst));
    EXPECT_EQ(nullptr, pStrips->getPickedStrip());
    EXPECT_TRUE(isNULL(pStrips->getHighlight()));
    EXPECT_FALSE(pStrips->hasSprite(pMarker));
    EXPECT_EQ(1, pStrips->m_pPickUp->m_nPlays) << "putting down is silent";
    frame();
    EXPECT_FALSE(isGold(nBarX, nBarY));

    ASSERT_TRUE(clickStrip(pFirst));
    ASSERT_TRUE(notNULL(pStrips->getHighlight()));
    EXPECT_FALSE(pStrips->getHighlight() == pMarker) << "a new marker";
    EXPECT_TRUE(pStrips->hasSprite(pStrips->getHighlight()));
    ASSERT_TRUE(clickStrip(pFirst));

    // Releases that pick nothing.
    Point p = pFirst->m_pSprite->getPosition();
    ASSERT_TRUE(moveTo((int)p.x + 50, (int)p.y + 140));
    m_pInput->click(3);
    ASSERT_TRUE(clickAt((int)p.x + 50, (int)p.y + 6)) << "the clear band above the paper";
    ASSERT_TRUE(clickAt((int)ROW_X - 30, (int)p.y + 140)) << "beside the row";
    ASSERT_TRUE(clickAt((int)(ROW_X + STEP) - 2, (int)p.y + 140)) << "the gap between two strips";
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(nullptr, pStrips->getPickedStrip());
    EXPECT_EQ(2, pStrips->m_pPickUp->m_nPlays);
    EXPECT_EQ(0, pStrips->m_pSwap->m_nPlays);
}

// A shuffle that comes out in order is not solved until a swap has ended:
// the check runs only then. Two strips of different widths trade their
// position points, the row is not laid out again; a one-picture strip keeps
// its picture when solved.
TEST_F(StripSort, AShuffleInOrderWaitsForASwap)
{
    script("two.pzl", "StripOffset 100 100\nStripSeparation 10\n"
                      "strip stripsort_receipt1\nSTRIP pairmatch_disc1 stripsort_receipt2_done\n");
    uint32_t nSeed = 1;
    Strips* pStrips = nullptr;
    for (; nSeed < 100; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        pStrips = start<Strips>("Strips", "two", "two.pzl");
        KEL::Random::clearFixedSeed();
        ASSERT_NE(nullptr, pStrips);
        if (pStrips->getArrangement().getAt(0) == 0)
            break;
        pStrips->end();
        frame();
    }
    ASSERT_LT(nSeed, 100u);
    PuzzleStrip* pWide = pStrips->getStrips().getAt(0);
    PuzzleStrip* pNarrow = pStrips->getStrips().getAt(1);
    EXPECT_EQ(Point(100.0f, 100.0f), pWide->m_pSprite->getPosition());
    EXPECT_EQ(Point(210.0f, 100.0f), pNarrow->m_pSprite->getPosition()) << "100 wide, then the gap";
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(0, pStrips->m_nSolved);
    EXPECT_EQ(PuzzleStripSort::STATE_IDLE, pStrips->getState());

    // Out of order and back: solved at the end of the second swap.
    for (int nSwap = 0; nSwap < 2; ++nSwap) {
        ASSERT_TRUE(clickAt((int)pWide->m_pSprite->getPosition().x + 50, 240));
        ASSERT_TRUE(clickAt((int)pNarrow->m_pSprite->getPosition().x + 35, 135));
        ASSERT_TRUE(settle(pStrips));
        if (nSwap == 0) {
            EXPECT_EQ(Point(210.0f, 100.0f), pWide->m_pSprite->getPosition()) << "the points trade";
            EXPECT_EQ(Point(100.0f, 100.0f), pNarrow->m_pSprite->getPosition());
            EXPECT_EQ(0, pStrips->m_nSolved);
        }
    }
    EXPECT_EQ(1, pStrips->m_nSolved);
    EXPECT_EQ(m_pApp->getImage("stripsort_receipt1"), pWide->m_pSprite->getImage());
    EXPECT_EQ(m_pApp->getImage("stripsort_receipt2_done"), pNarrow->m_pSprite->getImage());
}

TEST_F(StripSort, DefinitionErrors)
{
    std::string const sTwo = "Strip stripsort_receipt1\nStrip stripsort_receipt2\n";
    struct Case {
        std::string sDefinition;
        char const* psMessage;
    };
    Case const cases[] = {
        {sTwo + "StripOffset 5\n", "Assertion failed : lTokens.size() >= 3"},
        {"Strip stripsort_receipt1\n", "PuzzleStripSort : 'bad.pzl' needs at least two 'Strip' lines"},
        {"Offset 10 10\n", "PuzzleStripSort : 'bad.pzl' needs at least two 'Strip' lines"},
        {sTwo + "StripSeparation 99999999\n", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 3"},
        {sTwo + "StripOffset 1 99999999\n", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 3"},
    };
    for (Case const& c : cases) {
        std::string sGot = failure(c.sDefinition);
        EXPECT_NE(std::string::npos, sGot.find(c.psMessage)) << c.sDefinition << " gave: " << sGot;
    }
    for (char const* psKeyword : {"Strip", "StripSeparation", "StripHighlight", "SfxPickUp", "SfxSwap"}) {
        std::string sGot = failure(sTwo + psKeyword + "\n");
        EXPECT_NE(std::string::npos, sGot.find("Assertion failed : lTokens.size() >= 2")) << psKeyword << ": " << sGot;
    }
    std::string sMany;
    for (int i = 0; i <= PuzzleStripSort::MAX_STRIPS; ++i)
        sMany += "Strip stripsort_receipt1\n";
    EXPECT_NE(std::string::npos, failure(sMany).find("more than 256 strips in 'bad.pzl' at line 257"));
    EXPECT_EQ("no error", failure(sTwo + "stripseparation 3\nstriphighlight stripsort_marker\n"));

    KEL::List<KEL::String> lNone;
    try {
        PuzzleStripSort puzzle("stripsort", lNone);
        ADD_FAILURE() << "an empty list of files";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_NE(std::string::npos, std::string(e.getMessage()).find("List index out of range"));
    }
}

} // namespace
