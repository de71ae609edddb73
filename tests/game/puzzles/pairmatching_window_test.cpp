// The pair-matching puzzle in a real window with real X input, over the
// sample study with the framework's frame: the shipped three grids played
// to the win (a wrong pair, the pair, the progress picture read back from
// the screen, 501 once and no fourth grid), the pictures a grid is dealt
// from, selecting and unselecting, clicks that change nothing, marks
// without pictures, and the definition's errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "game/puzzles/pz-pairmatching.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

// The puzzle with its four sounds swapped for counters and its solved callbacks counted. The
// puzzle plays and reports as usual, so a sound or callback that comes twice or not at all shows
// up as a wrong number.
class Pairs : public PuzzlePairMatching {
public:
    using PuzzlePairMatching::m_pSfxSelect;

    Pairs(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzlePairMatching(psName, lFiles) {}
    void onInit() override
    {
        // The base goes first: the select sound's name has to be read from the sample it leaves in
        // m_pSfxSelect, before the counter named "select" takes that place.
        PuzzlePairMatching::onInit();
        m_sSelectName = m_pSfxSelect->getName();
        m_pSfxSelect = m_pSelect = new CountingSound("select");
        m_pSfxMatch = m_pMatch = new CountingSound("match");
        m_pSfxError = m_pError = new CountingSound("error");
        m_pSfxLevelComplete = m_pLevel = new CountingSound("level");
    }
    void onCallback(int nId, void* pData) override
    {
        // Counted before the base handles it, and still passed on, because the base's own handling
        // is what leads to the 501 report at the study.
        if (nId == CB_SOLVED)
            ++m_nSolved;
        PuzzlePairMatching::onCallback(nId, pData);
    }
    // The mode's sprites at z with the image.
    int spritesAt(int nZ, ImagePtr const& pImage)
    {
        // Images are compared by pointer, so an empty ImagePtr counts the sprites at that z that
        // have no picture.
        int n = 0;
        for (int i = 0; i < getSprites().getLength(); ++i) {
            SpritePtr p = getSprites().getAt(i);
            if (p->getZOrder() == nZ && p->getImage() == pImage)
                ++n;
        }
        return n;
    }
    // A cell that is neither of the pair, after the one given.
    PairMatchItem* other(PairMatchItem* pAfter = nullptr)
    {
        // Without pAfter the search is open from the first cell. Otherwise it opens only behind
        // pAfter, since the flag is updated after the test. With the pair at 0 and 2, other()
        // gives cell 1 and other(cell 1) gives cell 3; null means no such cell is left.
        bool bPassed = pAfter == nullptr;
        for (int i = 0; i < getItems().getLength(); ++i) {
            PairMatchItem* p = getItems().getAt(i);
            if (bPassed && p != getPairA() && p != getPairB())
                return p;
            bPassed = bPassed || p == pAfter;
        }
        return nullptr;
    }
    ImagePtr correctImage() const { return m_pCorrectImage; }
    ImagePtr incorrectImage() const { return m_pIncorrectImage; }
    // Each counter is the same object the puzzle holds as its sound, so plays made by the puzzle
    // are seen here.
    KEL::SmartPtr<CountingSound> m_pSelect, m_pMatch, m_pError, m_pLevel;
    KEL::String m_sSelectName;
    int m_nSolved = 0;
};

SuspendableMode* makePairs(KEL::List<KEL::String> const& lFiles)
{
    return new Pairs("Pairs", lFiles);
}
// Runs during static initialization, before any test, so that start() can find the factory under
// "Pairs".
bool const s_bRegistered = SuspendableModeManager::registerFactory("Pairs", &makePairs);

// Colours looked for in pixels read back from the screen: the selection around a cell and the
// filled part of the progress picture.
tilestest::RGB const GOLD = {255, 210, 40};
tilestest::RGB const BAR = {240, 180, 40};

class PairMatching : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // factory.
        ASSERT_TRUE(s_bRegistered);
    }
    // Every definition goes under the same name, so a test that plays two of them ends the first
    // puzzle before asking for the second.
    Pairs* pairs(std::string const& sDefinition)
    {
        script("pairs.pzl", sDefinition);
        return start<Pairs>("Pairs", "pairs", "pairs.pzl");
    }
    bool clickCell(PairMatchItem* pItem)
    {
        // The sprite's position is the middle of its picture, so the click lands on the card's
        // pixels and not on a clear corner.
        Point p = pItem->m_pSprite->getPosition();
        return clickAt((int)p.x, (int)p.y);
    }
    // How often each picture stands on the grid.
    static std::map<Image*, int> counts(Pairs* pPairs)
    {
        // Keyed by image object, not by name: the size of the map is the number of different
        // pictures on the grid.
        std::map<Image*, int> m;
        for (int i = 0; i < pPairs->getItems().getLength(); ++i)
            ++m[pPairs->getItems().getAt(i)->m_pSprite->getImage().getObject()];
        return m;
    }
    std::string failure(std::string const& sDefinition)
    {
        // Gives the error's text, or "no error" when the definition loads. The messages name the
        // definition 'bad.pzl'.
        return setUpError<PuzzlePairMatching>("pairmatching", sDefinition);
    }
};

TEST_F(PairMatching, TheShippedGridsArePlayedToTheWin)
{
    Pairs* pPairs = start<Pairs>("Pairs", "shipped", "pair_matching.pzl");
    ASSERT_NE(nullptr, pPairs);
    EXPECT_EQ(KEL::String("pairmatch_select"), pPairs->m_sSelectName);
    EXPECT_EQ(3, pPairs->getLevels().getLength());
    EXPECT_TRUE(isNULL(pPairs->getLevelSprite()));
    // Fetched once here and later compared by pointer with the picture the puzzle shows.
    ImagePtr pBars[3] = {m_pApp->getImage("pairmatch_level1"), m_pApp->getImage("pairmatch_level2"),
                         m_pApp->getImage("pairmatch_level3")};
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        SCOPED_TRACE(nLevel);
        // The grid: 3 x 4 cells 100 apart from (250, 160), at the angles
        // given, the pair's picture twice and no other twice.
        ASSERT_EQ(12, pPairs->getItems().getLength());
        // Cells are listed row by row: cell 6 is column 2 of row 1, so it stands at (450, 260).
        for (int i = 0; i < 12; ++i) {
            SpritePtr p = pPairs->getItems().getAt(i)->m_pSprite;
            EXPECT_EQ(Point(250.0f + 100.0f * (float)(i % 4), 160.0f + 100.0f * (float)(i / 4)), p->getPosition());
            EXPECT_TRUE(p->getAngle() == 0.0f || p->getAngle() == 6.0f || p->getAngle() == -6.0f) << p->getAngle();
            EXPECT_TRUE(pPairs->hasSprite(p));
        }
        // Fatal on purpose, since the next checks go through both pointers.
        ASSERT_TRUE(pPairs->getPairA() && pPairs->getPairB());
        EXPECT_NE(pPairs->getPairA(), pPairs->getPairB());
        EXPECT_EQ(pPairs->getPairA()->m_pSprite->getImage(), pPairs->getPairB()->m_pSprite->getImage());
        std::map<Image*, int> m = counts(pPairs);
        // Twelve cells over eleven pictures leave room for a single repeat, and the next check
        // shows that the repeat is the pair's.
        EXPECT_EQ(11u, m.size());
        EXPECT_EQ(2, m[pPairs->getPairA()->m_pSprite->getImage().getObject()]);

        // A wrong pair: the gold selection shows around the first cell, then
        // the red marks on both for a second; nothing else changes.
        PairMatchItem* pWrong = pPairs->other();
        // Ten of the twelve cells are outside the pair, so a second one is always found behind the
        // first.
        PairMatchItem* pWrong2 = pPairs->other(pWrong);
        ASSERT_TRUE(clickCell(pWrong));
        EXPECT_EQ(pWrong, pPairs->getSelected());
        // The selection has to be drawn before its colour can be read from the screen, 40 pixels
        // above the middle of the cell.
        frame();
        Point at = pWrong->m_pSprite->getPosition();
        EXPECT_TRUE(tilestest::near(GOLD, pixel((int)at.x, (int)at.y - 40), 8)) << "the selection around the cell";
        ASSERT_TRUE(clickCell(pWrong2));
        // The second click drops the selection at once, while the red marks are still showing.
        EXPECT_EQ(nullptr, pPairs->getSelected());
        EXPECT_TRUE(isNULL(pPairs->getHighlight()));
        EXPECT_EQ(2, pPairs->spritesAt(PuzzlePairMatching::MARK_Z, pPairs->incorrectImage()));
        run(1.1f);
        EXPECT_EQ(0, pPairs->spritesAt(PuzzlePairMatching::MARK_Z, pPairs->incorrectImage())) << "faded and gone";
        EXPECT_FALSE(tilestest::near(GOLD, pixel((int)at.x, (int)at.y - 40), 8));
        // Only the marks faded; a wrongly chosen cell stays fully opaque.
        EXPECT_FLOAT_EQ(1.0f, pWrong->m_pSprite->getAlpha());

        // The pair, in either order: the progress picture of the level.
        PairMatchItem* pFirst = nLevel == 1 ? pPairs->getPairB() : pPairs->getPairA();
        // The middle grid is clicked B first and the other two A first, so both orders are
        // covered.
        PairMatchItem* pSecond = nLevel == 1 ? pPairs->getPairA() : pPairs->getPairB();
        // This reference keeps the sprite alive after the grid is replaced, so hasSprite can still
        // be asked about it without going through pFirst.
        SpritePtr pFirstSprite = pFirst->m_pSprite;
        ASSERT_TRUE(clickCell(pFirst));
        ASSERT_TRUE(clickCell(pSecond));
        EXPECT_TRUE(pPairs->isLevelFinished());
        EXPECT_EQ(nLevel + 1, pPairs->m_pMatch->m_nPlays);
        // The match itself uses up the level, not the dealing of the next grid: 2, 1 and then 0
        // levels are left.
        EXPECT_EQ(2 - nLevel, pPairs->getLevels().getLength());
        ASSERT_TRUE(notNULL(pPairs->getLevelSprite()));
        EXPECT_EQ(pBars[nLevel], pPairs->getLevelSprite()->getImage());
        EXPECT_EQ(Point(200.0f, 110.0f), pPairs->getLevelSprite()->getPosition());
        EXPECT_EQ(1, pPairs->spritesAt(PuzzlePairMatching::LEVEL_Z, pBars[nLevel]));
        if (nLevel > 0) {
            EXPECT_EQ(0, pPairs->spritesAt(PuzzlePairMatching::LEVEL_Z, pBars[nLevel - 1])) << "in place of the last";
        }
        EXPECT_EQ(2, pPairs->spritesAt(PuzzlePairMatching::MARK_Z, pPairs->correctImage()));
        // Clicks during the fade change nothing.
        ASSERT_TRUE(clickCell(pWrong));
        EXPECT_EQ(nullptr, pPairs->getSelected());
        // Taken after the ignored click and compared once the new grid stands, so fading and
        // dealing must not play the select sound.
        int nSelects = pPairs->m_pSelect->m_nPlays;
        run(0.5f);
        // Half of a one-second fade; the tolerance takes up the frames spent on the clicks.
        EXPECT_NEAR(0.5f, pSecond->m_pSprite->getAlpha(), 0.05f);
        // After the third pair there is no next grid to wait for, so that case is checked below
        // the loop.
        if (nLevel < 2) {
            ASSERT_TRUE(framesUntil([&] { return !pPairs->isLevelFinished(); }, 60));
            EXPECT_EQ(nLevel + 1, pPairs->m_pLevel->m_nPlays);
            EXPECT_FALSE(pPairs->hasSprite(pFirstSprite)) << "a new grid";
            frame();
            // The bar below the grid, filled a third a level.
            EXPECT_TRUE(tilestest::near(BAR, pixel(240, 432), 4));
            // The picture starts at x 200. After one level the fill covers x 240 but not 420;
            // after two it covers both.
            EXPECT_EQ(nLevel == 1, tilestest::near(BAR, pixel(420, 432), 4));
            EXPECT_EQ(nSelects, pPairs->m_pSelect->m_nPlays);
        }
    }
    // The third pair: solved, and no fourth grid.
    ASSERT_TRUE(framesUntil([&] { return pPairs->m_nSolved > 0; }, 60));
    EXPECT_TRUE(pPairs->isSolved());
    EXPECT_TRUE(pPairs->isLevelFinished());
    // Still two: the level sound belongs to the change to a new grid, and the last match brings
    // none.
    EXPECT_EQ(2, pPairs->m_pLevel->m_nPlays);
    // The last grid stays in place with its pair faded out.
    EXPECT_EQ(12, pPairs->getItems().getLength());
    EXPECT_FLOAT_EQ(0.0f, pPairs->getPairA()->m_pSprite->getAlpha());
    // More time passes to show that the solved callback is not sent again.
    run(0.5f);
    EXPECT_EQ(1, pPairs->m_nSolved);
    // Once the study is on top the puzzle has closed, so only the study is looked at from here.
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
}

// A 2 x 3 grid dealt from five pictures uses each once and the pair's
// twice, whichever it is; two Item lines of one picture give look-alike
// cells of which only the chosen two are the pair.
TEST_F(PairMatching, AGridIsDealtFromThePoolOfPictures)
{
    // Six cells need five pictures because the pair shares one, so this pool has none to spare.
    Pairs* pPairs = pairs("GridRows 2\nGridColumns 3\nGridWidth 90\nGridHeight 90\nGridOffset 250 200\n"
                          "RandomRotation 0\nItem pairmatch_disc1\nItem pairmatch_disc2\nItem pairmatch_ring1\n"
                          "Item pairmatch_ring2\nItem pairmatch_cross1\nLevel pairmatch_level1\n");
    ASSERT_NE(nullptr, pPairs);
    std::set<Image*> pool;
    for (int i = 0; i < pPairs->getItemImages().getLength(); ++i)
        pool.insert(pPairs->getItemImages().getAt(i).getObject());
    ASSERT_EQ(5u, pool.size());
    std::set<Image*> pairPictures;
    // The first round checks the deal made at the start, the others call startLevel directly. One
    // Level line is enough, as dealing uses up no level.
    for (int nDeal = 0; nDeal < 40; ++nDeal) {
        if (nDeal > 0)
            pPairs->startLevel();
        ASSERT_EQ(6, pPairs->getItems().getLength());
        std::map<Image*, int> m = counts(pPairs);
        ASSERT_EQ(5u, m.size()) << "every picture is used";
        Image* pPair = pPairs->getPairA()->m_pSprite->getImage().getObject();
        pairPictures.insert(pPair);
        for (auto const& e : m) {
            EXPECT_EQ(1u, pool.count(e.first));
            EXPECT_EQ(e.first == pPair ? 2 : 1, e.second);
        }
        EXPECT_NE(pPairs->getPairA(), pPairs->getPairB());
    }
    // The deal is random; forty draws that all pick the same picture for the pair are too unlikely
    // to matter.
    EXPECT_GT(pairPictures.size(), 1u) << "the pair's picture is drawn anew";
    // GridWidth and GridHeight are the distance between cells, not the size of the grid. Cell 5 is
    // column 2 of row 1: 250 + 2 * 90 and 200 + 90.
    EXPECT_EQ(Point(250.0f + 180.0f, 200.0f + 90.0f), pPairs->getItems().getAt(5)->m_pSprite->getPosition());
    // The first puzzle is ended and a frame run before the second starts; pPairs is not used after
    // this.
    pPairs->end();
    frame();

    Pairs* pAlike = pairs("GridRows 1\nGridColumns 3\nGridWidth 100\nGridOffset 250 300\nRandomRotation 0\n"
                          "Item pairmatch_disc1\nItem pairmatch_disc1\nLevel pairmatch_level1\n");
    ASSERT_NE(nullptr, pAlike);
    // Both Item lines give the same image object, so the picture cannot tell the pair from the
    // third cell.
    ASSERT_EQ(1u, counts(pAlike).size()) << "three look-alike cells";
    PairMatchItem* pThird = pAlike->other();
    ASSERT_NE(nullptr, pThird);
    // A with the third cell is the first error, the third with B the second, and B with A matches,
    // leaving the count at 2. No wait is needed between the clicks: unlike the fade after a match,
    // the marks of a wrong pair do not block input.
    ASSERT_TRUE(clickCell(pAlike->getPairA()));
    ASSERT_TRUE(clickCell(pThird));
    EXPECT_EQ(1, pAlike->m_pError->m_nPlays);
    EXPECT_FALSE(pAlike->isLevelFinished());
    ASSERT_TRUE(clickCell(pThird));
    ASSERT_TRUE(clickCell(pAlike->getPairB()));
    EXPECT_EQ(2, pAlike->m_pError->m_nPlays);
    ASSERT_TRUE(clickCell(pAlike->getPairB()));
    ASSERT_TRUE(clickCell(pAlike->getPairA()));
    EXPECT_EQ(2, pAlike->m_pError->m_nPlays);
    EXPECT_TRUE(pAlike->isLevelFinished());
}

// Clicking the selected cell unselects it silently and the next click
// selects anew; clicks on a clear corner or beside the grid change nothing
// and every press is consumed; without Highlight, Correct and Incorrect
// lines the marks are still made, without pictures; a Level line before
// the Offset places its picture at the offset then in force.
TEST_F(PairMatching, SelectingUnselectingAndMarksWithoutPictures)
{
    // Lower-case keywords must work like the capitalized ones. Four cells are dealt from three
    // pictures, 120 apart.
    Pairs* pPairs = pairs("Level pairmatch_level1\nOffset 100 50\nLevel pairmatch_level2\n"
                          "gridrows 2\ngridcolumns 2\ngridwidth 120\ngridheight 120\ngridoffset 200 150\n"
                          "randomrotation 0\nitem pairmatch_square1\nitem pairmatch_square2\n"
                          "item pairmatch_diamond1\n");
    ASSERT_NE(nullptr, pPairs);
    EXPECT_EQ(Point(0.0f, 0.0f), pPairs->getLevels().getAt(0)->m_pSprite->getPosition());
    EXPECT_EQ(Point(100.0f, 50.0f), pPairs->getLevels().getAt(1)->m_pSprite->getPosition());
    PairMatchItem* pCell = pPairs->other();
    ASSERT_NE(nullptr, pCell);
    ASSERT_TRUE(clickCell(pCell));
    // Held here because unselecting takes the sprite out of the mode, which is then checked on
    // this very sprite.
    SpritePtr pHighlight = pPairs->getHighlight();
    ASSERT_TRUE(notNULL(pHighlight));
    EXPECT_TRUE(isNULL(pHighlight->getImage()));
    EXPECT_EQ(pCell->m_pSprite->getPosition(), pHighlight->getPosition());
    EXPECT_EQ(1, pPairs->m_pSelect->m_nPlays);
    ASSERT_TRUE(clickCell(pCell));
    EXPECT_EQ(nullptr, pPairs->getSelected());
    EXPECT_FALSE(pPairs->hasSprite(pHighlight));
    EXPECT_EQ(1, pPairs->m_pSelect->m_nPlays) << "unselecting is silent";

    Point at = pCell->m_pSprite->getPosition();
    // Inside the picture's rectangle but on transparent pixels: a cell is hit by its pixels, not
    // by its bounds.
    ASSERT_TRUE(clickAt((int)at.x - 34, (int)at.y - 34)) << "the card's clear corner";
    ASSERT_TRUE(clickAt(700, 480)) << "beside the grid";
    EXPECT_EQ(nullptr, pPairs->getSelected());
    // Called directly to read the handler's own return value, which is true even where no cell is
    // hit.
    EXPECT_TRUE(pPairs->onMouseButtonDown(1, 700, 480));
    EXPECT_EQ(1, pPairs->m_pSelect->m_nPlays);

    ASSERT_TRUE(clickCell(pCell));
    EXPECT_EQ(pCell, pPairs->getSelected());
    EXPECT_EQ(2, pPairs->m_pSelect->m_nPlays);
    // One cell of the pair with one outside it is still a wrong pair.
    ASSERT_TRUE(clickCell(pPairs->getPairA()));
    EXPECT_EQ(2, pPairs->spritesAt(PuzzlePairMatching::MARK_Z, ImagePtr())) << "marks without a picture";
    EXPECT_EQ(1, pPairs->m_pError->m_nPlays);
    EXPECT_FALSE(pPairs->isLevelFinished());
}

TEST_F(PairMatching, DefinitionErrors)
{
    std::string const sPool = "Item pairmatch_disc1\nItem pairmatch_disc2\nItem pairmatch_ring1\n";
    std::string const sGrid = "GridRows 2\nGridColumns 2\nRandomRotation 0\n";
    std::string const sLevel = "Level pairmatch_level1\n";
    struct Case {
        std::string sDefinition;
        char const* psMessage;
    };
    // Each definition has one defect, named by part of its message. A grid needs one picture fewer
    // than it has cells, so 4 cells take 3. "GridOffset 5" passes the check for two tokens and
    // fails on reading the third, index 2. 64 by 64 keeps each side within its limit, yet the 4096
    // cells exceed the 1024 allowed.
    Case const cases[] = {
        {sPool + sLevel + "RandomRotation 0\n", "the grid of 'bad.pzl' has 0 cells, it needs at least 2"},
        {sPool + sLevel + "GridRows 1\nGridColumns 1\nRandomRotation 0\n",
         "the grid of 'bad.pzl' has 1 cells, it needs at least 2"},
        {"Item pairmatch_disc1\nItem pairmatch_disc2\n" + sGrid + sLevel,
         "a grid of 4 cells needs at least 3 'Item' pictures, 'bad.pzl' has 2"},
        {sPool + sGrid, "PuzzlePairMatching : no 'Level' line in 'bad.pzl'"},
        {sPool + "GridRows 2\nGridColumns 2\n" + sLevel,
         "PuzzlePairMatching : no 'RandomRotation' angle in 'bad.pzl'"},
        {sPool + sGrid + sLevel + "GridOffset 5\n", "List index out of range : 2 (have 2)"},
        {sPool + sLevel + "GridRows 65\n", "Grid rows '65' out of range (0 to 64) in 'bad.pzl' at line 5"},
        {sPool + sLevel + "GridRows 64\nGridColumns 64\nRandomRotation 0\n",
         "the grid of 'bad.pzl' has 4096 cells, at most 1024"},
        {sPool + sGrid + sLevel + "Highlight pairmatch_highlight 300\n",
         "Alpha '300' out of range (0 to 255) in 'bad.pzl' at line 8"},
        {sPool + sGrid + sLevel + "GridWidth 99999999\n", "out of range (-1048576 to 1048576) in 'bad.pzl' at line 8"},
    };
    for (Case const& c : cases) {
        std::string sGot = failure(c.sDefinition);
        EXPECT_NE(std::string::npos, sGot.find(c.psMessage)) << c.sDefinition << " gave: " << sGot;
    }
    for (char const* psKeyword : {"Item", "Level", "GridWidth", "GridHeight", "GridColumns", "GridRows", "GridOffset",
                                  "RandomRotation", "Highlight", "Correct", "Incorrect", "SfxSelect", "SfxMatch",
                                  "SfxError", "SfxLevelComplete"}) {
        // The keyword stands alone on an otherwise valid definition, so it is the single token
        // that trips the assertion.
        std::string sGot = failure(sPool + sGrid + sLevel + psKeyword + "\n");
        EXPECT_NE(std::string::npos, sGot.find("Assertion failed : lTokens.size() >= 2")) << psKeyword << ": " << sGot;
    }
    // The counterpart to the errors: the shared parts load by themselves, keywords may be in lower
    // or upper case, and an alpha of 128 is within range.
    EXPECT_EQ("no error", failure(sPool + sGrid + sLevel + "correct pairmatch_correct 128\nSFXERROR Boom\n"));
    KEL::List<KEL::String> lNone;
    try {
        // The constructor itself has to throw on an empty list; onInit is not called here.
        PuzzlePairMatching puzzle("pairmatching", lNone);
        ADD_FAILURE() << "an empty list of files";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_NE(std::string::npos, std::string(e.getMessage()).find("List index out of range"));
    }
}

} // namespace
