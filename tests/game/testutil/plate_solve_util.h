// The shipped case scenes in the play mode on a clock the test moves, with
// each plate's puzzle started by a real click on the plate and solved by
// the tests' puzzle solvers through real X input in its frame.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_PLATE_SOLVE_UTIL_H
#define TESTS_GAME_PLATE_SOLVE_UTIL_H

#include "game/testutil/clocked_window_util.h"
#include "game/testutil/puzzle_solvers.h"
#include "game/testutil/solve_plan.h"

#include "kel/random.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <stdint.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace platesolve {

// A scene of the sample content and the plate that starts a puzzle in it.
struct Plate {
    char const* psScene;
    char const* psItem;
};

// A plate in a test's messages: its scene and item.
inline void PrintTo(Plate const& plate, std::ostream* pOut)
{
    *pOut << plate.psScene << " " << plate.psItem;
}

// A test's name for the plate: the scene's case and visit, then the plate
// (letters, digits and underscores only).
inline std::string testName(Plate const& plate)
{
    std::string sName = std::string(plate.psScene).substr(0, 7) + "_" + plate.psItem;
    for (char& c : sName)
        if (!isalnum((unsigned char)c))
            c = '_';
    return sName;
}

// Each case puzzle's definition once, from the first scene of the case
// list that plates it.
inline std::vector<Plate> const& firstPlates()
{
    static std::vector<Plate> const plates = {
        {"c01_s01.hos", "c01_s01_rose"},       {"c01_s01.hos", "c01_s01_pz_recipe"}, {"c01_s02.hos", "c01_s02_pz_tiles"},
        {"c01_s03.hos", "o_pz_strongbox"},     {"c01_s03.hos", "o_pz_postcard"},     {"c01_s03.hos", "o_pz_notes"},
        {"c02_s01.hos", "k_pz_strongbox"},     {"c02_s01.hos", "k_pz_docks"},        {"c02_s01.hos", "k_pz_junk"},
        {"c02_s02.hos", "k_pz_matchbox"},      {"c02_s02.hos", "k_pz_lobster"},      {"c02_s02.hos", "k_pz_radio"},
        {"c03_s01.hos", "l_pz_ledger"},        {"c03_s01.hos", "l_pz_jars"},         {"c03_s01.hos", "l_pz_wheel"},
        {"c03_s02.hos", "l_pz_buttons"},       {"c03_s02.hos", "l_pz_glass"},        {"c03_s02.hos", "l_pz_stocking"},
        {"c03_s02.hos", "l_pz_stones"},        {"c04_s01.hos", "m_pz_glove"},        {"c04_s01.hos", "m_pz_daffodil"},
        {"c04_s01.hos", "m_pz_pawprint"},      {"c04_s01.hos", "m_pz_newspaper"},    {"c04_s02.hos", "m_pz_plan"},
        {"c04_s02.hos", "m_pz_menorah"},       {"c04_s02.hos", "m_pz_bricks"},       {"c04_s02.hos", "m_pz_townhall"},
        {"c05_s01.hos", "s_pz_note"},          {"c05_s01.hos", "s_pz_cigars"},       {"c05_s01.hos", "s_pz_lens"},
        {"c05_s02.hos", "s_pz_chest"},         {"c05_s02.hos", "s_pz_cards"},        {"c05_s02.hos", "s_pz_bulb"},
        {"c05_s02.hos", "s_pz_cabinet"},
    };
    return plates;
}

// The play mode with the last result its puzzle reported to it (the frame
// relays it when the puzzle finishes): a puzzle that ends in the frame it
// is solved in is gone before its own result can be read.
class ResultPlayMode : public PlayMode {
public:
    explicit ResultPlayMode(char const* psFile) : PlayMode(psFile) {}
    void onCallback(int nId, void* pData) override
    {
        if (nId >= PuzzleMode::RESULT_SOLVED && nId <= PuzzleMode::RESULT_SKIPPED)
            m_nLastResult = nId;
        PlayMode::onCallback(nId, pData);
    }
    int m_nLastResult = PuzzleMode::RESULT_RUNNING;
};

class PlateSolveFixture : public clockedwindow::TimedPlayerFixture {
protected:
    // Called with the puzzle on top and playing once it has started and
    // after each move the solvers make (none: nothing is called).
    std::function<void(PuzzleMode*)> m_afterMove;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithTimedPlayer("/tmp/platesolve_test_XXXXXX")); }

    // The scene in the play mode, the tips and talks it opens with closed;
    // null (with a failure) when it is not on top then.
    PlayMode* openScene(char const* psScene)
    {
        PlayMode* pScene = new ResultPlayMode(psScene);
        showMode(pScene);
        tick();
        if (!closeTipsAndTalks() || m_pApp->getTopMode() != pScene) {
            ADD_FAILURE() << psScene << " is not on top";
            return nullptr;
        }
        return pScene;
    }

    // The plate's puzzle started as startFromItem starts it, every random
    // generator built meanwhile seeded with nSeed instead of the clock: the
    // puzzle's own generators, and with them the start they draw, are the
    // same on every run. (The first-call generators of Random::pick and
    // shuffle are built once in a process, so a start drawn with them, a
    // swap group's, is not fixed by this: solveplan reads it.)
    PuzzleMode* startSeeded(PlayMode* pScene, char const* psItem, uint32_t nSeed)
    {
        KEL::Random::setFixedSeed(nSeed);
        PuzzleMode* pPuzzle = startFromItem(pScene, psItem);
        KEL::Random::clearFixedSeed();
        return pPuzzle;
    }

    // How many solver steps a test that puts the puzzle aside takes first:
    // nPlanned, or fewer when the layout drawn needs no more (solveplan).
    // When it leaves none, the puzzle is solved where it stands and *psWhy
    // says what the layout needed (the test then says it put nothing aside).
    int stepsBeforeAside(PlayMode* pScene, PuzzleMode* pPuzzle, int nPlanned, std::string* psWhy)
    {
        int nSteps = solveplan::stepsBeforeAside(pPuzzle, nPlanned);
        if (nSteps > 0)
            return nSteps;
        std::ostringstream why;
        why << (char const*)pPuzzle->getName() << ": the layout drawn needs " << solveplan::fewestSteps(pPuzzle)
            << " step(s) to be solved, none is left to take before it is put aside";
        *psWhy = why.str();
        EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveOnTop(pScene, pPuzzle)) << *psWhy;
        return 0;
    }

    // The radar's time run out on the test's clock: the other layout it
    // draws then, played once the talk over it is closed. Whether one came
    // (a failure tells why not).
    bool nextRadarLayout(PuzzleRadar* pRadar)
    {
        GameMode* pMode = pRadar;
        KEL::String sLast = pRadar->getInstanceName();
        for (int nTick = 0; nTick < 800 && m_pApp->getTopMode() == pMode && pRadar->getInstanceName() == sLast;
             ++nTick)
            tick(250);
        if (!closeTipsAndTalks() || !ticksUntil([&] {
                SpriteDragger* pDragger = pRadar->getRadarDragger();
                return m_pApp->getTopMode() == pMode && pDragger && !pDragger->isDragging() &&
                       !pDragger->isFlyingBack();
            })) {
            ADD_FAILURE() << "the next layout is not played";
            return false;
        }
        if (sLast == pRadar->getInstanceName()) {
            ADD_FAILURE() << "no other layout after the time ran out";
            return false;
        }
        return true;
    }

    // The plate's puzzle started with a click and stepped by the solvers
    // until it ends and the scene is back on top: the puzzle's result
    // (RESULT_SOLVED when the solver solved it), or -1 with a failure.
    int solveFromPlate(PlayMode* pScene, char const* psItem, int nMostSteps = 2000)
    {
        PuzzleMode* pPuzzle = startFromItem(pScene, psItem);
        if (!pPuzzle) {
            ADD_FAILURE() << "no puzzle came from " << psItem;
            return -1;
        }
        return solveOnTop(pScene, pPuzzle, nMostSteps);
    }
    // The same for a puzzle already on top.
    int solveOnTop(PlayMode* pScene, PuzzleMode* pPuzzle, int nMostSteps = 2000)
    {
        puzzlehands::Hands hands = this->hands();
        int nResult = PuzzleMode::RESULT_RUNNING;
        std::string sName = (char const*)pPuzzle->getName();
        ResultPlayMode* pResults = dynamic_cast<ResultPlayMode*>(pScene);
        if (pResults)
            pResults->m_nLastResult = PuzzleMode::RESULT_RUNNING;
        // (Compared as the mode it was: the puzzle is deleted once it ends.)
        GameMode* pMode = pPuzzle;
        bool bLookedAtStart = false;
        for (int nStep = 0; nStep < nMostSteps && m_pApp->getTopMode() != pScene; ++nStep) {
            GameMode* pTop = m_pApp->getTopMode();
            if (pTop != pMode) {
                // A talk or tip over the puzzle is read and closed; the
                // puzzle leaving goes on by frames.
                if (dynamic_cast<TAVTipMode*>(pTop) || dynamic_cast<TalkDialog*>(pTop))
                    closeTipsAndTalks();
                else
                    tick();
                continue;
            }
            // A puzzle put aside and resumed plays on with its result
            // still "later" (only solving or skipping changes it again).
            if (pPuzzle->getResult() != PuzzleMode::RESULT_RUNNING &&
                pPuzzle->getResult() != PuzzleMode::RESULT_LATER) {
                nResult = pPuzzle->getResult();
                tick();
                continue;
            }
            if (pPuzzle->isEnding()) {
                tick();
                continue;
            }
            if (m_afterMove && !bLookedAtStart) {
                bLookedAtStart = true;
                m_afterMove(pPuzzle);
            }
            if (!puzzlesolvers::step(hands, pPuzzle)) {
                ADD_FAILURE() << "no solver knows " << sName << " (" << typeid(*pPuzzle).name() << ")";
                return -1;
            }
            if (m_afterMove && solvecommon::playing(m_pApp, pPuzzle))
                m_afterMove(pPuzzle);
        }
        if (m_pApp->getTopMode() != pScene) {
            ADD_FAILURE() << sName << " did not end; on top: " << typeid(*m_pApp->getTopMode()).name();
            return -1;
        }
        if (nResult == PuzzleMode::RESULT_RUNNING && pResults)
            nResult = pResults->m_nLastResult;
        return nResult;
    }
};

} // namespace platesolve

#endif // TESTS_GAME_PLATE_SOLVE_UTIL_H
