// The sample study starting the tests' drag puzzle with "startminigame" in
// a real window: Solve later takes the puzzle off the stack, starting the
// same name again resumes the same object with its pieces where they were,
// and solving it reaches the scene as 501.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/base_scene_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/drag_window_util.h"

#include "kel/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using puzzletest::DragPuzzle;

namespace {

bool const s_bRegistered = SuspendableModeManager::registerFactory("DragPuzzle", &puzzletest::makeDragPuzzle);

// The study, noting what its mini-game reports.
class Study : public scenetest::BaseScene {
public:
    void onCallback(int nId, void* pData) override
    {
        if (nId >= 501 && nId <= 506)
            m_reports.push_back(nId);
        BaseScene::onCallback(nId, pData);
    }
    std::vector<int> m_reports;
};

class PuzzleScene : public dragtest::DragWindowFixture {
protected:
    void SetUp() override
    {
        DragWindowFixture::SetUp();
        ASSERT_TRUE(s_bRegistered);
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        KEL::MemoryResourceProvider* pScripts = new KEL::MemoryResourceProvider();
        m_sDefinition = puzzletest::dragPuzzleDefinition();
        pScripts->addResource("box.pzl", new KEL::Resource((int)m_sDefinition.size(), &m_sDefinition[0], false));
        m_pApp->addResourceProvider(pScripts, true);

        m_pStudy = new Study;
        show(m_pStudy);
        m_pStudy->loadScene("study.hos");
        m_pStudy->buildFindList();
        m_pLauncher = new puzzletest::TestLauncher(static_cast<GameMode*>(m_pStudy));
        m_pStudy->setMiniGameHost(m_pLauncher);
    }

    DragPuzzle* topPuzzle() { return dynamic_cast<DragPuzzle*>(m_pApp->getTopMode()); }

    // Carries the piece by the pointer to the window point.
    bool drag(DraggablePtr const& pPiece, int nX, int nY)
    {
        Point p = pPiece->getPosition();
        return moveTo((int)p.x + 5, (int)p.y + 5) && press() && moveTo(nX, nY) && release();
    }

    std::string m_sDefinition;
    Study* m_pStudy = nullptr;
    puzzletest::TestLauncher* m_pLauncher = nullptr;
};

TEST_F(PuzzleScene, SolveLaterKeepsThePuzzleForTheNextStartAndSolvingReachesTheScene)
{
    m_pStudy->run("lamp", "startminigame DragPuzzle box box.pzl");
    DragPuzzle* pPuzzle = topPuzzle();
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ("box", std::string(pPuzzle->getName()));
    EXPECT_TRUE(m_pStudy->m_bBusy) << "the command runs while the puzzle does";

    // One piece into the target, then Solve later.
    DraggablePtr pFirst = pPuzzle->m_lPieces.getAt(0);
    DraggablePtr pSecond = pPuzzle->m_lPieces.getAt(1);
    ASSERT_TRUE(drag(pFirst, 600, 250));
    EXPECT_EQ(Point(595, 245), pFirst->getPosition());
    Point later = pPuzzle->getCustomizer()->getSolveLaterButton()->getBoundingRect().getCenter();
    ASSERT_TRUE(clickAt((int)later.x, (int)later.y));
    ASSERT_TRUE(until([&] { return m_pApp->getTopMode() == m_pStudy; }));
    EXPECT_EQ((std::vector<int>{502}), m_pStudy->m_reports);
    EXPECT_EQ(GameMode::MS_SUSPENDED, pPuzzle->getState());
    EXPECT_FALSE(m_pStudy->m_bBusy);

    // The lamp taken up again runs its interrupted "startminigame" again:
    // the same name gives the same object, its piece where it was left.
    EXPECT_EQ(HOItem::STATE_POSTPONED, m_pStudy->item("lamp")->nState);
    m_pStudy->m_lPendingItems.addTail(m_pStudy->item("lamp"));
    m_pStudy->completeCommand();
    ASSERT_EQ(pPuzzle, topPuzzle());
    EXPECT_EQ(1, m_pLauncher->m_nCreated);
    EXPECT_EQ(Point(595, 245), pFirst->getPosition());
    EXPECT_TRUE(notNULL(pPuzzle->getCustomizer()->getSolveLaterButton()));

    // Solved: three seconds later the scene hears 501.
    ASSERT_TRUE(drag(pSecond, 600, 350));
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pPuzzle->getResult());
    EXPECT_TRUE(pPuzzle->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{502, 501}), m_pStudy->m_reports);
    EXPECT_FALSE(m_pStudy->m_bBusy);
}

} // namespace
