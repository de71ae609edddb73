// The scene mode: its virtual bases reached through two paths, construction
// and destruction, the lifecycle hooks, the per-frame update and the small
// operations.
#include "ho/testutil/scene_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

class SceneModeTest : public SceneFixture {};

// A stand-in for the puzzle framework's mode: it reaches GameMode and
// ScriptReader as virtual bases too, and records what it sees of them.
class PuzzleBase : public virtual GameMode, public virtual ScriptReader {
public:
    explicit PuzzleBase(std::vector<std::string>* pLog) : m_pLog(pLog)
    {
        m_pLog->push_back("puzzle built, sprites " + std::to_string(getSprites().getLength()));
    }
    ~PuzzleBase() override
    {
        // The virtual bases outlive this class and the scene's.
        m_pLog->push_back("puzzle gone, sprites " + std::to_string(getSprites().getLength()));
    }
    std::vector<std::string>* m_pLog;
};

class PuzzleScene : public TestScene, public PuzzleBase {
public:
    explicit PuzzleScene(std::vector<std::string>* pLog) : PuzzleBase(pLog) {}
    ~PuzzleScene() override { m_pLog->push_back("puzzle scene gone"); }
    // Both paths lead to the scene's line handler.
    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        return TestScene::processCommand(pContext, lTokens, pReader);
    }
    void onInit() override { TestScene::onInit(); }
    void onActivated() override { TestScene::onActivated(); }
    void onCovered(GameMode* pMode) override { TestScene::onCovered(pMode); }
    void onEnd() override { TestScene::onEnd(); }
    void onUpdate(float fSeconds) override { TestScene::onUpdate(fSeconds); }
    bool onKeyDown(int nKey, int nModifiers) override { return TestScene::onKeyDown(nKey, nModifiers); }
    void onCallback(int nId, void* pData) override { TestScene::onCallback(nId, pData); }
};

TEST_F(SceneModeTest, APuzzleOnASceneHasOneModeAndOneScriptReader)
{
    std::vector<std::string> log;
    addObjectPictures({"key"});
    addScript("puzzle.hos", "Background bg\nGroup\nItem key\nAction Click\nDo wait\n");
    addScript("pool.hos", "Pool 4\n");
    PuzzleScene* pPuzzle = new PuzzleScene(&log);
    HiddenObjectCore& scene = *pPuzzle;
    PuzzleBase& puzzle = *pPuzzle;
    EXPECT_EQ(static_cast<GameMode*>(&scene), static_cast<GameMode*>(&puzzle));
    EXPECT_EQ(static_cast<ScriptReader*>(&scene), static_cast<ScriptReader*>(&puzzle));
    // The bases were there, empty, before the puzzle's part was built.
    EXPECT_EQ((std::vector<std::string>{"puzzle built, sprites 0"}), log);
    // The mode stack runs the first push; a script read through the
    // puzzle's path reaches the scene's line handler.
    m_pApp->pushMode(pPuzzle);
    HOLoadCtx* pCtx = pPuzzle->createLoadContext();
    static_cast<ScriptReader&>(puzzle).readFile("pool.hos", pCtx);
    delete pCtx;
    EXPECT_EQ(4, pPuzzle->m_nPoolSize);
    pPuzzle->loadScene("puzzle.hos");
    pPuzzle->buildFindList();
    // A command left running, and a sprite held by the scene and the mode.
    pPuzzle->onItemClicked(pPuzzle->item("key"));
    ASSERT_EQ(1, pPuzzle->m_bBusy);
    // Ended through the stack and deleted at the end of the frame.
    pPuzzle->endMode();
    runFrame();
    EXPECT_EQ((std::vector<std::string>{"puzzle built, sprites 0", "puzzle scene gone", "puzzle gone, sprites 2"}),
              log);
}

TEST_F(SceneModeTest, ANewSceneHasItsInitialState)
{
    TestScene* pScene = scene();
    EXPECT_EQ(-1, pScene->m_nPoolSize);
    EXPECT_TRUE(pScene->m_pScopeRefreshTimer->isDone());
    EXPECT_EQ(nullptr, pScene->getMiniGameHost());
    EXPECT_FALSE(pScene->getBackground());
    EXPECT_EQ(Point(0, 0), pScene->getLastClickPoint());
    EXPECT_FALSE(pScene->onKeyDown(97, 0));
    EXPECT_FALSE(pScene->onKeyDown(27, 0x40));
    // Destroying a scene that never read a script deletes its members only.
    delete m_pScene;
    m_pScene = nullptr;
}

TEST_F(SceneModeTest, TheSceneDeletesItsMiniGameHost)
{
    // The host goes with the scene, and with it the mini-game it kept.
    suspendtest::registerTestPuzzle();
    int nLive = suspendtest::TestPuzzle::liveCount();
    TestScene* pScene = scene();
    SuspendableModeManager* pHost = new SuspendableModeManager;
    pScene->setMiniGameHost(pHost);
    EXPECT_EQ(pHost, pScene->getMiniGameHost());
    pHost->suspendMode(pHost->startMode("TestPuzzle", "tv", KEL::List<KEL::String>()));
    EXPECT_EQ(nLive + 1, suspendtest::TestPuzzle::liveCount());
    // Given again, it stays; a new host replaces it, and the old one goes
    // at once with its mini-game.
    pScene->setMiniGameHost(pHost);
    EXPECT_EQ(nLive + 1, suspendtest::TestPuzzle::liveCount());
    SuspendableModeManager* pNext = new SuspendableModeManager;
    pScene->setMiniGameHost(pNext);
    EXPECT_EQ(pNext, pScene->getMiniGameHost());
    EXPECT_EQ(nLive, suspendtest::TestPuzzle::liveCount());
    pNext->suspendMode(pNext->startMode("TestPuzzle", "tv", KEL::List<KEL::String>()));
    EXPECT_EQ(nLive + 1, suspendtest::TestPuzzle::liveCount());
    delete m_pScene;
    m_pScene = nullptr;
    EXPECT_EQ(nLive, suspendtest::TestPuzzle::liveCount());
}

TEST_F(SceneModeTest, DestructionCutsTheItemGroupCycles)
{
    addObjectPictures({"a", "b"});
    TestScene* pScene = load("Background bg\nGlobal\nGroup\nItem a\nItem b\n");
    pScene->buildFindList();
    HOItemPtr pItem = pScene->item("a");
    HOGroupPtr pGroup = pItem->pGroup;
    delete m_pScene;
    m_pScene = nullptr;
    EXPECT_FALSE(pItem->pGroup);
    EXPECT_TRUE(pGroup->lItems.isEmpty());
    // Ours are the last references: both go with these pointers.
    EXPECT_EQ(1, pItem.getRefCount());
    EXPECT_EQ(1, pGroup.getRefCount());
}

TEST_F(SceneModeTest, TheWaitTimerEndsTheRunningCommandOnce)
{
    addObjectPictures({"key"});
    TestScene* pScene = load("Background bg\nGroup\nItem key\nAction Click\nDo timed\nDo say next\n");
    pScene->buildFindList();
    pScene->m_onCommand = [pScene](HOItemPtr, KEL::List<KEL::String>& lTokens) {
        if (lTokens.getAt(0) != "timed")
            return false;
        pScene->m_pWaitTimer = new Timer(0.5f, 0);
        return true;
    };
    pScene->onItemClicked(pScene->item("key"));
    pScene->takeLog();
    pScene->onUpdate(0.3f);
    EXPECT_TRUE(pScene->takeLog().empty());
    pScene->onUpdate(0.3f);
    EXPECT_EQ((std::vector<std::string>{"apply key: timed", "key: say next", "apply key: say next"}),
              pScene->takeLog());
    EXPECT_FALSE(pScene->m_pWaitTimer);
    pScene->onUpdate(0.3f);
    EXPECT_TRUE(pScene->takeLog().empty());
}

TEST_F(SceneModeTest, SamplesThatStoppedLeaveTheirListsAndEndAWaitingCommand)
{
    addObjectPictures({"key"});
    TestScene* pScene = load("Background bg\nGroup\nItem key\nAction Click\nDo listen\n");
    pScene->buildFindList();
    pScene->m_onCommand = [pScene](HOItemPtr, KEL::List<KEL::String>& lTokens) {
        if (lTokens.getAt(0) != "listen")
            return false;
        // Without an audio driver no sample plays on.
        pScene->m_pWaitSample = new SoundSample("chime");
        return true;
    };
    pScene->m_lPlayingSamples.addTail(new SoundSample("click"));
    pScene->onItemClicked(pScene->item("key"));
    pScene->takeLog();
    pScene->onUpdate(0.01f);
    EXPECT_TRUE(pScene->m_lPlayingSamples.isEmpty());
    EXPECT_FALSE(pScene->m_pWaitSample);
    EXPECT_EQ((std::vector<std::string>{"apply key: listen"}), pScene->takeLog());
    EXPECT_EQ(0, pScene->m_bBusy);
}

TEST_F(SceneModeTest, TheScopeEffectsAreRefreshedOnlyWhileTheRefreshTimerRuns)
{
    TestScene* pScene = scene();
    int nBefore = pScene->m_nScopeRefreshes;
    pScene->onUpdate(0.1f);
    EXPECT_EQ(nBefore, pScene->m_nScopeRefreshes);
    pScene->m_pScopeRefreshTimer->setDuration(5.0f, true);
    for (int i = 0; i < 4; ++i)
        pScene->onUpdate(1.0f);
    EXPECT_EQ(nBefore + 4, pScene->m_nScopeRefreshes);
    pScene->onUpdate(1.0f);
    pScene->onUpdate(1.0f);
    EXPECT_EQ(nBefore + 4, pScene->m_nScopeRefreshes);
}

TEST_F(SceneModeTest, CoveredAndActivatedAgainTheHeldItemsPictureFollowsTheMouse)
{
    addSolidPicture("oilcan", 20, 10, Color(90, 90, 90, 255));
    TestScene* pScene = load("Group bag\nClass inventory\nItem oilcan\n");
    pScene->insertItem(pScene->item("oilcan"));
    EXPECT_EQ(1, pScene->m_lInventory.getLength());
    EXPECT_TRUE(pScene->m_hInventory.hasKey("oilcan"));
    pScene->selectItem(pScene->item("oilcan"));
    pScene->onCovered(nullptr);
    m_pPlatform->m_nMouseX = 120;
    m_pPlatform->m_nMouseY = 80;
    pScene->m_pSelectedSprite->setVisible(false);
    pScene->onActivated();
    EXPECT_EQ(Point(120, 80), pScene->m_pSelectedSprite->getPosition());
    EXPECT_TRUE(pScene->m_pSelectedSprite->isVisible());
    // A new first push lets go of the item.
    pScene->onInit();
    EXPECT_FALSE(pScene->getSelectedItem());
}

TEST_F(SceneModeTest, SmallOperations)
{
    addObjectPictures({"a", "b"});
    TestScene* pScene = load("Background bg\nGroup\nItem a\nItem b\nGroup empty\n");
    HOItemPtr pItem = pScene->item("a");
    pScene->markItemFound(pItem);
    pScene->markItemFound(pItem);
    EXPECT_EQ(2, pScene->m_nFoundCount);
    EXPECT_EQ(HOItem::STATE_FOUND, pItem->nState);
    pScene->setItemInScene(pItem, false);
    EXPECT_EQ(HOItem::STATE_HIDDEN, pItem->nState);
    EXPECT_FALSE(pItem->pSprite->isVisible());
    pScene->setItemInScene(pItem, true);
    EXPECT_EQ(HOItem::STATE_SHOWN, pItem->nState);
    EXPECT_TRUE(pItem->pSprite->isVisible());
    // Without sprites only the state changes.
    pScene->setItemInScene(pScene->m_pGlobalItem ? pScene->m_pGlobalItem : HOItemPtr(new HOItem), false);
    pScene->group(0)->lItems.getAt(0)->bActivated = false;
    pScene->group(0)->lItems.getAt(1)->bActivated = false;
    pScene->activateGroup(pScene->group(0));
    pScene->activateGroup(pScene->group(1));
    EXPECT_TRUE(pScene->item("b")->bActivated);
    EXPECT_TRUE(pScene->isClickable(pItem));
    pScene->setItemTag(pItem, "NotClickable", "TRUE");
    EXPECT_FALSE(pScene->isClickable(pItem));
    EXPECT_EQ(KEL::String("true"), pItem->hTags.getAt("notclickable"));
    EXPECT_TRUE(pScene->acceptsScopeEffect(pItem));
    pScene->setItemTag(pItem, "noscopeeffect", "");
    EXPECT_FALSE(pScene->acceptsScopeEffect(pItem));
    EXPECT_TRUE(pScene->isHintable(pScene->item("b")));
    pScene->item("b")->nState = HOItem::STATE_SHOWN;
    EXPECT_FALSE(pScene->isHintable(pScene->item("b")));
}

TEST_F(SceneModeTest, FiveMisclicksWithinFiveSecondsCallThePenalty)
{
    TestScene* pScene = scene();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(pScene->onMisclick());
        m_pPlatform->m_nNow += 1000;
    }
    m_pPlatform->m_nNow += 999;
    // The fifth, 4999 ms after the first.
    EXPECT_TRUE(pScene->onHeldItemMiss());
    EXPECT_EQ(1, pScene->m_nPenalties);
    EXPECT_EQ(0, pScene->m_lMisclickTimes.getLength());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(pScene->onMisclick());
        m_pPlatform->m_nNow += 1250;
    }
    // 5000 ms: too slow; the oldest drops out of the five.
    EXPECT_FALSE(pScene->onMisclick());
    EXPECT_EQ(5, pScene->m_lMisclickTimes.getLength());
    m_pPlatform->m_nNow += 1250;
    EXPECT_FALSE(pScene->onMisclick());
    EXPECT_EQ(5, pScene->m_lMisclickTimes.getLength());
    EXPECT_EQ(1, pScene->m_nPenalties);
    // The held-item miss answers true whatever the count says.
    EXPECT_TRUE(pScene->onHeldItemMiss());
}

} // namespace
