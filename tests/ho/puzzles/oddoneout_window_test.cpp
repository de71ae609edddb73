// The odd-one-out puzzle in a real window, started by its type name with
// the framework's frame: the shipped run of 4, 6 and 9 cells played with
// real X clicks through a wrong answer (the reveal, the restart) and then
// to the wipe and 501; where the cells lie and which show what; when input
// unlocks, how long the reveal runs and when an answer is judged; presses
// that are swallowed or missed; the selection picture by suffix; how the
// definition is read, and its errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/modes/puzzlecustomizer.h"
#include "ho/puzzles/pz-oddoneout.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

// The puzzle with its sounds counted and its settings in reach.
class Cells : public PuzzleOddOneOut {
public:
    using PuzzleOddOneOut::m_lBackgrounds;
    using PuzzleOddOneOut::m_ptGridOffset;
    using PuzzleOddOneOut::m_lSteps;
    using PuzzleOddOneOut::m_nStep;

    Cells(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleOddOneOut(psName, lFiles) {}
    // The definition's sounds give way to counting ones (nothing plays
    // before the first step is ready).
    void onInit() override
    {
        PuzzleOddOneOut::onInit();
        m_pSfxSelect = m_pSelect = new CountingSound("select");
        m_pSfxCorrect = m_pCorrect = new CountingSound("correct");
        m_pSfxWrong = m_pWrong = new CountingSound("wrong");
        m_pSfxWipe = m_pWipe = new CountingSound("wipe");
    }
    // Plays of select, correct, wrong and wipe as one number.
    int sounds() const
    {
        return m_pSelect->m_nPlays * 1000 + m_pCorrect->m_nPlays * 100 + m_pWrong->m_nPlays * 10 + m_pWipe->m_nPlays;
    }
    // The picture each cell shows.
    std::vector<std::string> pictures() const
    {
        std::vector<std::string> v;
        for (int i = 0; i < getItemSprites().getLength(); ++i)
            v.push_back((char const*)getItemSprites().getAt(i)->getImage()->getName());
        return v;
    }
    std::string container(int nCell) const
    {
        return (char const*)getContainerSprites().getAt(nCell)->getImage()->getName();
    }

    KEL::SmartPtr<CountingSound> m_pSelect, m_pCorrect, m_pWrong, m_pWipe;
};

SuspendableMode* makeCells(KEL::List<KEL::String> const& lFiles)
{
    return new Cells("Cells", lFiles);
}

bool const s_bCellsRegistered = SuspendableModeManager::registerFactory("Cells", &makeCells);

// Three columns of two rows, 100 by 80 apart, from (200, 150).
std::string const s_sGrid = "GridColumns 3\nGridRows 2\nGridWidth 100\nGridHeight 80\nGridOffset 200 150\n"
                            "ContainerNormal oo_frame\nContainerCorrect oo_frame_ok\n"
                            "ContainerIncorrect oo_frame_bad\n";
std::string const s_sItems = "Item oo_cup\nVariant oo_cup_odd\nItem oo_key\nVariant oo_key_odd\n"
                             "Item oo_hat\nVariant oo_hat_odd\nVariant oo_hat_dot\n";

class OddOneOut : public puzzleplay::PuzzleWindowFixture {
protected:
    void SetUp() override
    {
        PuzzleWindowFixture::SetUp();
        ASSERT_TRUE(s_bCellsRegistered);
    }
    Cells* startCells(std::string const& sDefinition, char const* psFile = "cells.pzl")
    {
        if (!sDefinition.empty())
            script(psFile, sDefinition);
        return start<Cells>("Cells", psFile);
    }
    // Set up without being pushed (nothing moves), with a frame of its own.
    std::unique_ptr<Cells> setUp(std::string const& sDefinition)
    {
        return setUpPuzzle<Cells>("OddOneOut", sDefinition);
    }
    std::string setUpError(std::string const& sDefinition)
    {
        return DragWindowFixture::setUpError<Cells>("OddOneOut", sDefinition, "quiet.pzl");
    }
    static Point cell(Cells* pCells, int nCell) { return pCells->getItemSprites().getAt(nCell)->getPosition(); }
    // A real press and release on the cell's middle.
    bool clickCell(Cells* pCells, int nCell)
    {
        Point p = cell(pCells, nCell);
        return clickAt((int)p.x, (int)p.y);
    }
    // Frames of 10 ms until the condition holds; the seconds it took, or -1.
    float secondsUntil(std::function<bool()> const& condition, float fMost = 6.0f)
    {
        for (int i = 0; i * 0.01f <= fMost; ++i) {
            if (condition())
                return i * 0.01f;
            frame(10);
        }
        return -1.0f;
    }
    // Until the step's cells have faded in and take presses.
    float untilReady(Cells* pCells)
    {
        return secondsUntil([&] { return !pCells->isInputLocked(); });
    }
    // A cell that is not the odd one.
    static int evenCell(Cells* pCells) { return pCells->getOddCell() == 0 ? 1 : 0; }
};

TEST_F(OddOneOut, TheShippedRunIsPlayedThroughAWrongAnswerToTheWipeAndItsWin)
{
    Cells* pCells = startCells("", "sample_oddoneout.pzl");
    ASSERT_NE(nullptr, pCells);
    ASSERT_EQ(3, pCells->getStepCount());
    ASSERT_EQ(4, pCells->getItemSprites().getLength());
    EXPECT_EQ(1, pCells->getStepNumber());
    EXPECT_EQ(0.0f, pCells->getItemSprites().getAt(0)->getAlpha()) << "the cells fade in";

    // A press while the cells appear is swallowed.
    EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)cell(pCells, 0).x, (int)cell(pCells, 0).y));
    ASSERT_TRUE(clickCell(pCells, 0));
    EXPECT_EQ(0, pCells->sounds());
    EXPECT_NEAR(1.5f, untilReady(pCells), 0.05f);
    frame();
    EXPECT_TRUE(tilestest::near(tilestest::RGB{230, 220, 200}, pixel(280 - 44, 160), 3))
        << "the frame around the first cell: " << tilestest::text(pixel(280 - 44, 160));

    // Step 1 answered right: the selection shows for a second and fades
    // for half of one, then the odd cell is revealed and flips for 1.8 s.
    std::set<OddOneOutItem*> shown;
    shown.insert(pCells->getCurrentItem());
    int nOdd = pCells->getOddCell();
    ASSERT_TRUE(clickCell(pCells, nOdd));
    ASSERT_TRUE(until([&] { return pCells->sounds() == 1000; }));
    EXPECT_TRUE(pCells->isInputLocked());
    EXPECT_NEAR(1.5f, secondsUntil([&] { return pCells->sounds() == 1100; }), 0.05f);
    EXPECT_EQ("oo_frame_ok", pCells->container(nOdd));
    EXPECT_EQ(3, pCells->getPool().getLength()) << "the item is out of this run";
    SpritePtr pFirst = pCells->getItemSprites().getAt(0);
    EXPECT_NEAR(1.8f, secondsUntil([&] { return pCells->getItemSprites().getAt(0) != pFirst; }), 0.05f);
    EXPECT_EQ(2, pCells->getStepNumber());
    ASSERT_EQ(6, pCells->getItemSprites().getLength());
    shown.insert(pCells->getCurrentItem());
    EXPECT_EQ(2u, shown.size()) << "no item twice in a run";

    // Step 2 answered wrong: the odd cell's frame turns right, the chosen
    // one wrong, and after the reveal the run starts again with 4 cells.
    ASSERT_GE(untilReady(pCells), 0.0f);
    nOdd = pCells->getOddCell();
    int nWrong = evenCell(pCells);
    ASSERT_TRUE(clickCell(pCells, nWrong));
    ASSERT_GE(secondsUntil([&] { return pCells->sounds() == 2110; }), 0.0f);
    EXPECT_EQ("oo_frame_ok", pCells->container(nOdd));
    EXPECT_EQ("oo_frame_bad", pCells->container(nWrong));
    EXPECT_EQ(4, pCells->getPool().getLength()) << "every item back";
    ASSERT_GE(secondsUntil([&] { return pCells->getItemSprites().getLength() == 4; }), 0.0f);
    EXPECT_EQ(1, pCells->getStepNumber());

    // The run played through: 4, 6 and 9 cells.
    shown.clear();
    int const anCells[] = {4, 6, 9};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(anCells[s], pCells->getItemSprites().getLength());
        shown.insert(pCells->getCurrentItem());
        ASSERT_GE(untilReady(pCells), 0.0f);
        int nSounds = pCells->sounds();
        ASSERT_TRUE(clickCell(pCells, pCells->getOddCell()));
        ASSERT_GE(secondsUntil([&] { return pCells->sounds() == nSounds + 1100; }), 0.0f);
        if (s < 2) {
            SpritePtr pOld = pCells->getItemSprites().getAt(0);
            ASSERT_GE(secondsUntil([&] { return pCells->getItemSprites().getAt(0) != pOld; }), 0.0f);
        }
    }
    EXPECT_EQ(3u, shown.size());

    // The wipe: Skip off, its sound, the cover wiped away over 2.5 s and
    // removed, then 501.
    SpritePtr pCover = pCells->m_lBackgrounds.getAt(1);
    ASSERT_GE(secondsUntil([&] { return pCells->sounds() % 10 == 1; }), 0.0f);
    EXPECT_FALSE(pCells->getCustomizer()->getSkipButton()->isEnabled());
    EXPECT_TRUE(pCells->getItemSprites().isEmpty());
    float fWipe = secondsUntil([&] { return pCells->isEnding(); });
    EXPECT_NEAR(2.5f, fWipe, 0.05f);
    EXPECT_GE(secondsUntil([&] { return pCover->getMode() == nullptr; }, 0.1f), 0.0f) << "the cover removed";
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

// Solve later takes the puzzle off the stack and it comes back as it was;
// Skip ends it with 503.
TEST_F(OddOneOut, SolveLaterResumesAsItWasAndSkipReports503)
{
    Cells* pCells = startCells("", "sample_oddoneout.pzl");
    ASSERT_NE(nullptr, pCells);
    ASSERT_GE(untilReady(pCells), 0.0f);
    int nOdd = pCells->getOddCell();
    ASSERT_TRUE(clickFrameButton(pCells->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_FALSE(onStack(pCells));
    EXPECT_EQ(pCells, start<Cells>("Cells", "sample_oddoneout.pzl"));
    EXPECT_EQ(nOdd, pCells->getOddCell()) << "resumed as it was";
    EXPECT_FALSE(pCells->isInputLocked());
    ASSERT_TRUE(clickCell(pCells, nOdd));
    ASSERT_TRUE(until([&] { return pCells->sounds() == 1000; }));
    ASSERT_TRUE(clickFrameButton(pCells->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 400));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

// The cells of a 3 x 2 grid from (200, 150), 100 and 80 apart (plus the
// Offset): five cells fill a row and a half, eight place only six. In the
// ordinary case one cell shows a variant; with NormalItemIsOdd one shows
// the item, the others every variant before any comes again, and the odd
// cell is one of those placed.
TEST_F(OddOneOut, CellsLieRowByRowAndShowTheirPictures)
{
    std::unique_ptr<Cells> pFive = setUp(s_sGrid + "Steps 5\n" + s_sItems);
    std::vector<Point> const centres = {Point(200, 150), Point(300, 150), Point(400, 150), Point(200, 230),
                                        Point(300, 230)};
    ASSERT_EQ(5, pFive->getItemSprites().getLength());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(centres[i], cell(pFive.get(), i)) << i;
        EXPECT_EQ(centres[i], pFive->getContainerSprites().getAt(i)->getPosition()) << i;
        EXPECT_EQ(PuzzleOddOneOut::ITEM_Z, pFive->getItemSprites().getAt(i)->getZOrder());
        EXPECT_EQ(PuzzleOddOneOut::CONTAINER_Z, pFive->getContainerSprites().getAt(i)->getZOrder());
    }
    std::unique_ptr<Cells> pShifted = setUp("Offset 10 20\n" + s_sGrid + "Steps 5\n" + s_sItems);
    EXPECT_EQ(Point(310, 250), cell(pShifted.get(), 4));

    for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        std::unique_ptr<Cells> pEight = setUp(s_sGrid + "Steps 8\n" + s_sItems);
        ASSERT_EQ(6, pEight->getItemSprites().getLength());
        std::string sItem = (char const*)pEight->getCurrentItem()->m_sName;
        std::vector<std::string> v = pEight->pictures();
        ASSERT_EQ(5, std::count(v.begin(), v.end(), sItem)) << nSeed;
        ASSERT_NE(sItem, v[pEight->getOddCell()]);

        std::unique_ptr<Cells> pOdd = setUp(s_sGrid + "NormalItemIsOdd yes\nSteps 8\n" + s_sItems);
        ASSERT_EQ(6, pOdd->getItemSprites().getLength());
        ASSERT_LT(pOdd->getOddCell(), 6) << nSeed;
        std::string sOwn = (char const*)pOdd->getCurrentItem()->m_sName;
        v = pOdd->pictures();
        ASSERT_EQ(1, std::count(v.begin(), v.end(), sOwn)) << nSeed;
        ASSERT_EQ(sOwn, v[pOdd->getOddCell()]);
    }
    // Two variants over four other cells: each twice.
    std::unique_ptr<Cells> pHat = setUp(s_sGrid + "NormalItemIsOdd yes\nSteps 5\nItem oo_hat\nVariant oo_hat_odd\n"
                                                  "Variant oo_hat_dot\n");
    std::vector<std::string> v = pHat->pictures();
    EXPECT_EQ(2, std::count(v.begin(), v.end(), "oo_hat_odd"));
    EXPECT_EQ(2, std::count(v.begin(), v.end(), "oo_hat_dot"));
    KEL::Random::clearFixedSeed();
}

// An answer is judged after the whole seconds of HighlightSelectedTime and
// the highlight's half-second fade, or within the press when that time is
// 0 or less (or there is no selection picture).
TEST_F(OddOneOut, TheAnswerIsJudgedAfterTheSelectionTime)
{
    struct Case {
        char const* psLines;
        int nStored;
        float fJudged; // seconds after the press; 0: within it
    };
    Case const cases[] = {
        {"HighlightSelected oo_hl_sel\nHighlightSelectedTime 2.9\n", 2, 2.5f},
        {"HighlightSelected oo_hl_sel\nHighlightSelectedTime 0.5\n", 0, 0.0f},
        {"HighlightSelected oo_hl_sel\nHighlightSelectedTime -1\n", 0, 0.0f},
        {"HighlightSelectedTime 3\n", 3, 0.0f},
        {"NormalItemIsOdd yes\n", 0, 0.0f},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psLines);
        Cells* pCells = startCells(s_sGrid + "Steps 4 4\n" + s_sItems + c.psLines);
        ASSERT_NE(nullptr, pCells);
        EXPECT_EQ(c.nStored, pCells->getHighlightSelectedTime());
        ASSERT_GE(untilReady(pCells), 0.0f);
        Point p = cell(pCells, pCells->getOddCell());
        EXPECT_TRUE(pCells->onMouseButtonDown(3, (int)p.x, (int)p.y)) << "any button";
        if (c.fJudged == 0.0f) {
            EXPECT_EQ(1100, pCells->sounds());
        } else {
            EXPECT_EQ(1000, pCells->sounds());
            EXPECT_NEAR(c.fJudged, secondsUntil([&] { return pCells->sounds() == 1100; }), 0.05f);
        }
        // The reveal (a flip, or a blink of the item's own picture) runs
        // 1.8 s, then the next step is built.
        SpritePtr pOld = pCells->getItemSprites().getAt(0);
        EXPECT_NEAR(1.8f, secondsUntil([&] { return pCells->getItemSprites().getAt(0) != pOld; }), 0.05f);
        pCells->end();
        frame();
    });
}

// Presses while the cells appear, while the selection shows and while the
// reveal runs are swallowed; a press beside every cell is not taken; with
// ClickOnContainer the frame around the picture takes the press.
TEST_F(OddOneOut, PressesAreSwallowedMissedOrTakenByTheFrame)
{
    Cells* pCells =
        startCells(s_sGrid + "Steps 4 4\nHighlightSelected oo_hl_sel\nHighlightSelectedTime 1\n" + s_sItems);
    ASSERT_NE(nullptr, pCells);
    Point odd = cell(pCells, pCells->getOddCell());
    EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)odd.x, (int)odd.y)) << "appearing";
    ASSERT_GE(untilReady(pCells), 0.0f);
    EXPECT_FALSE(pCells->onMouseButtonDown(1, 700, 550)) << "beside every cell";
    EXPECT_FALSE(pCells->onMouseButtonDown(1, (int)odd.x + 40, (int)odd.y)) << "on the frame, not the picture";
    EXPECT_EQ(0, pCells->sounds());
    EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)odd.x, (int)odd.y));
    EXPECT_EQ(1000, pCells->sounds());
    EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)odd.x, (int)odd.y)) << "selected";
    ASSERT_GE(secondsUntil([&] { return pCells->sounds() == 1100; }), 0.0f);
    EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)odd.x, (int)odd.y)) << "revealing";
    EXPECT_EQ(1100, pCells->sounds());
    pCells->end();
    frame();

    Cells* pFramed = startCells(s_sGrid + "ClickOnContainer yes\nSteps 4\n" + s_sItems);
    ASSERT_NE(nullptr, pFramed);
    ASSERT_GE(untilReady(pFramed), 0.0f);
    Point p = cell(pFramed, pFramed->getOddCell());
    EXPECT_TRUE(pFramed->onMouseButtonDown(1, (int)p.x + 40, (int)p.y));
    EXPECT_EQ(1100, pFramed->sounds());
}

// With a suffix the selection picture is the cell's own picture's name and
// the suffix; with GlobalCorrectHighlight the right-answer picture sits at
// the Offset.
TEST_F(OddOneOut, TheSelectionPictureFollowsTheCellsPicture)
{
    std::string const sCup = s_sGrid + "Steps 4\nItem oo_cup\nVariant oo_cup_odd\nHighlightSelectedSuffix _SEL\n"
                                       "HighlightCorrect oo_hl_ok\nGlobalCorrectHighlight yes\nOffset 7 9\n";
    struct Case {
        bool bOdd;
        char const* psPicture;
    };
    Case const cases[] = {{false, "oo_cup_sel"}, {true, "oo_cup_odd_sel"}};
    for (Case const& c : cases) {
        std::unique_ptr<Cells> pCells = setUp(sCup);
        pCells->onCallback(PuzzleOddOneOut::CB_READY, nullptr);
        int nCell = c.bOdd ? pCells->getOddCell() : evenCell(pCells.get());
        int nBefore = pCells->getSprites().getLength();
        EXPECT_TRUE(pCells->onMouseButtonDown(1, (int)cell(pCells.get(), nCell).x, (int)cell(pCells.get(), nCell).y));
        std::map<std::string, Point> highlights;
        KEL::List<SpritePtr> lSprites = pCells->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i)
            if (lSprites.getAt(i)->getZOrder() == PuzzleOddOneOut::HIGHLIGHT_Z)
                highlights[(char const*)lSprites.getAt(i)->getImage()->getName()] = lSprites.getAt(i)->getPosition();
        EXPECT_EQ(1u, highlights.count(c.psPicture)) << c.psPicture;
        EXPECT_EQ(cell(pCells.get(), nCell), highlights[c.psPicture]);
        if (c.bOdd) {
            EXPECT_EQ(nBefore + 2, pCells->getSprites().getLength());
            EXPECT_EQ(Point(7, 9), highlights["oo_hl_ok"]);
        } else {
            EXPECT_EQ(nBefore + 1, pCells->getSprites().getLength()) << "no right-answer picture";
        }
    }
}

TEST_F(OddOneOut, TheDefinitionIsReadInAnyCaseAndItsErrorsNameTheFile)
{
    std::unique_ptr<Cells> pCells =
        setUp(s_sGrid + "STEPS 4 6\nsteps 9\nITEM OO_Cup\nvariant oO_cUP_Odd\n" + s_sItems + "GridOffset 10 20\n");
    ASSERT_EQ(3, pCells->m_lSteps.getLength());
    EXPECT_EQ(4, pCells->m_lSteps.getAt(0));
    EXPECT_EQ(9, pCells->m_lSteps.getAt(2));
    OddOneOutItem* pCup = pCells->getItems().getAt(0);
    EXPECT_EQ("oo_cup", std::string(pCup->m_sName));
    ASSERT_EQ(1, pCup->m_lVariants.getLength());
    EXPECT_EQ("oo_cup_odd", std::string(pCup->m_lVariants.getAt(0)));
    EXPECT_EQ(Point(10, 20), pCells->m_ptGridOffset);

    struct Case {
        char const* psDefinition;
        char const* psMessage;
    };
    std::string const sBase = s_sGrid + "Steps 4\n" + s_sItems;
    Case const cases[] = {
        {"Item\n", "Assertion failed : lTokens.size() >= 2"},
        {"Variant\n", "Assertion failed : lTokens.size() >= 2"},
        {"Steps\n", "Assertion failed : lTokens.size() >= 2"},
        {"ContainerNormal\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridWidth\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridOffset\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxWipe\n", "Assertion failed : lTokens.size() >= 2"},
        {"WipeEffect\n", "Assertion failed : lTokens.size() >= 2"},
        {"HighlightSelected\n", "Assertion failed : lTokens.size() >= 2"},
        {"HighlightSelectedTime\n", "Assertion failed : lTokens.size() >= 2"},
        {"NormalItemIsOdd\n", "Assertion failed : lTokens.size() >= 2"},
        {"ClickOnContainer maybe\n", "Invalid boolean value 'maybe'"},
        {"GridOffset 10\n", "List index out of range : 2 (have 2)"},
        {"Variant oo_cup\n", "PuzzleOddOneOut : 'Variant' before the first 'Item' line in 'quiet.pzl' at line 1"},
        {"Steps 4 0\n", "PuzzleOddOneOut : 'Steps' needs numbers from 1 to 1000 in 'quiet.pzl' at line 1"},
        {"GridRows 0\n", "PuzzleOddOneOut : 'GridRows' needs numbers from 1 to 1000"},
        {"GridColumns -2\n", "PuzzleOddOneOut : 'GridColumns' needs numbers from 1 to 1000"},
    };
    for (Case const& c : cases) {
        std::string sError = setUpError(c.psDefinition + sBase);
        EXPECT_NE(std::string::npos, sError.find(c.psMessage)) << c.psDefinition << " gave: " << sError;
    }
    // What the play needs, checked when the file has been read.
    Case const missing[] = {
        {"GridRows", "PuzzleOddOneOut : no 'GridRows' line in 'quiet.pzl'"},
        {"GridColumns", "PuzzleOddOneOut : no 'GridColumns' line"},
        {"GridWidth", "PuzzleOddOneOut : no 'GridWidth' line"},
        {"GridHeight", "PuzzleOddOneOut : no 'GridHeight' line"},
        {"ContainerNormal", "PuzzleOddOneOut : no 'ContainerNormal' line"},
        {"ContainerCorrect", "PuzzleOddOneOut : no 'ContainerCorrect' line"},
        {"ContainerIncorrect", "PuzzleOddOneOut : no 'ContainerIncorrect' line"},
    };
    testrows::eachRow(missing, [&](Case const& c) {
        std::string sDefinition = sBase;
        size_t nAt = sDefinition.find(std::string(c.psDefinition) + " ");
        ASSERT_NE(std::string::npos, nAt);
        sDefinition.erase(nAt, sDefinition.find('\n', nAt) - nAt + 1);
        std::string sError = setUpError(sDefinition);
        EXPECT_NE(std::string::npos, sError.find(c.psMessage)) << c.psDefinition << " gave: " << sError;
    });
    Case const whole[] = {
        {"", "PuzzleOddOneOut : no 'Steps' line in 'quiet.pzl'"},
        {"Steps 4 4 4 4\n", "PuzzleOddOneOut : 3 items for a run of 4 steps in 'quiet.pzl'"},
        {"Steps 4\nItem oo_fish\n", "PuzzleOddOneOut : the item 'oo_fish' has no 'Variant' line in 'quiet.pzl'"},
        {"Steps 4\nWipeEffect yes\nBackground oo_bg\n",
         "PuzzleOddOneOut : 'WipeEffect' needs two 'Background' lines in 'quiet.pzl'"},
    };
    for (Case const& c : whole) {
        std::string sError = setUpError(s_sGrid + s_sItems + c.psDefinition);
        EXPECT_NE(std::string::npos, sError.find(c.psMessage)) << c.psDefinition << " gave: " << sError;
    }
    EXPECT_EQ("no error",
              setUpError(s_sGrid + s_sItems + "Steps 4\nWipeEffect yes\nBackground oo_bg\nBackground oo_cover\n"));
}

} // namespace
