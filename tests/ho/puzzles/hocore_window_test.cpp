// The hidden-object scene run as a puzzle, in a real window with real X
// input over the sample study: started by type name through the study's
// mini-game host, its script mixing scene and puzzle keywords, the shipped
// scene puzzle put aside, resumed and skipped, a subclass with a rule for
// its solved scene played to its win, the routing of callbacks between
// frame and scene, and the joint of the two bases (one mode, one reader,
// the frame's part torn down before the scene's).
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "ho/puzzles/pz-hocore.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A scene puzzle with the rule of the game's own: solved when every hidden
// object is found and nothing is being processed.
class Hunt : public PzHoCore {
public:
    using HiddenObjectCore::createLoadContext;
    using HiddenObjectCore::m_bBusy;
    using HiddenObjectCore::m_bScopeEffectsEnabled;
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_lPendingItems;
    using HiddenObjectCore::m_lSceneItems;
    using HiddenObjectCore::m_pProcessingItem;
    using HiddenObjectCore::m_pWaitSample;
    using PuzzleMode::m_fTimeToEnd;
    using PuzzleMode::m_lBackgrounds;
    using PuzzleMode::m_lEndForegrounds;
    using PuzzleMode::m_pWinSound;

    Hunt(char const* psName, KEL::List<KEL::String> const& lFiles) : PzHoCore(psName, lFiles) {}

    bool isSolved() override
    {
        if (m_bBusy || notNULL(m_pProcessingItem))
            return false;
        for (int i = 0; i < m_lSceneItems.getLength(); ++i)
            if (m_lSceneItems.getAt(i)->nClass == HOItem::CLASS_HIDDENOBJECT &&
                m_lSceneItems.getAt(i)->nState != HOItem::STATE_FOUND)
                return false;
        return true;
    }
    void onUpdate(float fSeconds) override
    {
        PzHoCore::onUpdate(fSeconds);
        if (!isEnding() && isSolved())
            onCallback(CB_SOLVED, nullptr);
    }

    HOItemPtr item(char const* psId) { return m_hAllItems.getAt(psId); }
    // One command run on the item through the scene's queue.
    void run(char const* psItem, std::string const& sCommand)
    {
        HOItemPtr pItem = item(psItem);
        pItem->lActionCommands.addTail(KEL::String(sCommand.c_str()).split(" "));
        m_lPendingItems.addTail(pItem);
        completeCommand();
    }
};

SuspendableMode* makeHunt(KEL::List<KEL::String> const& lFiles)
{
    return new Hunt("Hunt", lFiles);
}

bool const s_bHuntRegistered = SuspendableModeManager::registerFactory("Hunt", &makeHunt);

// A frame that notes the callbacks it is handed and whether the scene was
// still processing an item at that moment.
class NotingFrame : public PuzzleModeCustomizer {
public:
    NotingFrame(ICallbackTarget* pHost, Hunt* pHunt) : PuzzleModeCustomizer(pHost, pHunt), m_pHunt(pHunt) {}
    void onCallback(int nId, void* pData) override
    {
        m_ids.push_back(nId);
        m_busy.push_back(notNULL(m_pHunt->m_pProcessingItem));
        PuzzleModeCustomizer::onCallback(nId, pData);
    }
    Hunt* m_pHunt;
    std::vector<int> m_ids;
    std::vector<bool> m_busy;
};

// A sound and a sprite that note when they go.
class NotedSound : public SoundSample {
public:
    explicit NotedSound(char const* psName) : SoundSample(psName), m_sName(psName) {}
    ~NotedSound() override { enginetest::record(m_sName); }
    void play() override {}
    std::string m_sName;
};
class NotedSprite : public Sprite {
public:
    explicit NotedSprite(ImagePtr pImage) : Sprite(pImage, 0, 0, 0) {}
    ~NotedSprite() override { enginetest::record("mode sprite"); }
};

class HoPuzzle : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bHuntRegistered);
    }
    // Clicks the item's picture where it is drawn and waits until it is
    // found and the scene idle.
    bool find(Hunt* pHunt, char const* psId, int nX, int nY)
    {
        HOItemPtr pItem = pHunt->item(psId);
        return clickAt(nX, nY) &&
               framesUntil([&] { return pItem->nState == HOItem::STATE_FOUND && !pHunt->m_bBusy; }, 3000);
    }
};

TEST_F(HoPuzzle, TheScriptMixesSceneAndPuzzleKeywordsAndSkipsWhatNeitherKnows)
{
    script("mixed.pzl", "Background c01_s01\n"
                        "TimeToEnd 2.5\n"
                        "Sparkle 3 4\n"
                        "EndForeground star 10 10\n"
                        "Group fruit\n"
                        "Item apple\n"
                        "Whatever\n"
                        "Item pear\n");
    Hunt* pHunt = start<Hunt>("Hunt", "mixed", "mixed.pzl");
    ASSERT_NE(nullptr, pHunt);
    EXPECT_EQ("mixed.pzl", std::string(pHunt->getSceneFile()));
    EXPECT_FLOAT_EQ(2.5f, pHunt->m_fTimeToEnd);
    EXPECT_EQ(1, pHunt->m_lEndForegrounds.getLength());
    EXPECT_TRUE(notNULL(pHunt->HiddenObjectCore::getBackground())) << "the scene's background";
    EXPECT_TRUE(pHunt->m_lBackgrounds.isEmpty()) << "not the frame's";
    EXPECT_EQ(2, pHunt->m_lSceneItems.getLength()) << "the find list is built";
    EXPECT_EQ(std::string::npos, logText().find("Sparkle"));
    // Too few tokens: the frame's and the scene's own assertions.
    char const* const apsLines[] = {"TimeToEnd\n", "Group fruit\nItem\n"};
    for (char const* psLine : apsLines) {
        std::string sFile = psLine[0] == 'T' ? "short_frame.pzl" : "short_scene.pzl";
        script(sFile.c_str(), std::string("Background c01_s01\n") + psLine);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(sFile.c_str());
        Hunt* pShort = new Hunt("Hunt", lFiles);
        pShort->setCustomizer(m_frames.front().get());
        try {
            pShort->onInit();
            ADD_FAILURE() << psLine << ": no error";
        } catch (KEL::AssertFailException& e) {
            EXPECT_NE(std::string::npos, std::string(e.getMessage()).find("Assertion failed : lTokens.size() >= 2"))
                << psLine << ": " << e.getMessage();
        }
        delete pShort;
    }
}

// The shipped scene puzzle through its registered type: it is found in the
// window, put aside and resumed as it was, and only the frame's exits end
// it; keys and moves during play and the ending.
TEST_F(HoPuzzle, TheRegisteredSceneIsPutAsideResumedAndSkippedButNeverSolved)
{
    PzHoCore* pScene = start<PzHoCore>("HiddenObjects", "hunt", "ho_study.pzl");
    ASSERT_NE(nullptr, pScene);
    EXPECT_EQ("hunt", std::string(pScene->getName()));
    EXPECT_EQ("HiddenObjects", std::string(pScene->getEngineName()));
    // The apple found with a real click.
    HOItemPtr pApple;
    HOItemList lItems = pScene->selectItems("apple");
    ASSERT_EQ(1, lItems.getLength());
    pApple = lItems.getAt(0);
    ASSERT_TRUE(clickAt(320, 310));
    ASSERT_TRUE(framesUntil([&] { return pApple->nState == HOItem::STATE_FOUND; }, 3000));
    EXPECT_FALSE(pScene->onKeyDown('a', 0)) << "the scene never consumes keys, nor the frame in play";
    EXPECT_TRUE(pScene->onMouseMove(400, 300));
    EXPECT_FALSE(pScene->isSolved());

    // Solve later: the study hears 502 and the puzzle is filed.
    ASSERT_TRUE(clickButton(pScene->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return m_pApp->getTopMode() == m_pStudy; }));
    EXPECT_EQ((std::vector<int>{502}), m_pStudy->m_reports);
    EXPECT_EQ(GameMode::MS_SUSPENDED, pScene->getState());
    // Taken up again: the same object, the apple still found.
    m_pStudy->m_lPendingItems.addTail(m_pStudy->item("lamp"));
    m_pStudy->completeCommand();
    ASSERT_EQ(static_cast<GameMode*>(pScene), m_pApp->getTopMode());
    EXPECT_EQ(1, m_pLauncher->m_nCreated);
    EXPECT_EQ(HOItem::STATE_FOUND, pApple->nState);

    // Nothing ends it but the frame's exits: the frames run on.
    for (int i = 0; i < 20; ++i)
        frame(100);
    EXPECT_FALSE(pScene->isEnding());
    EXPECT_EQ(static_cast<GameMode*>(pScene), m_pApp->getTopMode());
    EXPECT_EQ((std::vector<int>{502}), m_pStudy->m_reports);

    // Skip: the ending swallows keys, then the study hears 503.
    ASSERT_TRUE(clickButton(pScene->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(until([&] { return pScene->isEnding(); }));
    EXPECT_EQ(PuzzleMode::RESULT_SKIPPED, pScene->getResult());
    EXPECT_TRUE(pScene->onKeyDown('a', 0));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pStudy->m_reports);
    EXPECT_FALSE(m_pStudy->m_bBusy);
}

// A subclass's rule: every object found by real clicks, then 501 reaches
// the study after the end wait; a click during the ending still reaches
// the scene's hit test.
TEST_F(HoPuzzle, ASubclassWithARuleIsPlayedToItsWin)
{
    Hunt* pHunt = start<Hunt>("Hunt", "desk", "ho_study.pzl");
    ASSERT_NE(nullptr, pHunt);
    ASSERT_EQ(4, pHunt->m_lSceneItems.getLength());
    ASSERT_TRUE(find(pHunt, "apple", 320, 310));
    ASSERT_TRUE(find(pHunt, "pear", 435, 310));
    ASSERT_TRUE(find(pHunt, "coin", 575, 315));
    EXPECT_FALSE(pHunt->isEnding());
    ASSERT_TRUE(find(pHunt, "clock", 660, 120));
    ASSERT_TRUE(framesUntil([&] { return pHunt->isEnding(); }, 10));
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pHunt->getResult());
    ASSERT_TRUE(clickAt(200, 200));
    EXPECT_EQ(Point(200, 200), pHunt->getLastClickPoint());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
    EXPECT_FALSE(m_pStudy->m_bBusy);
}

// Callbacks go to the frame first; the puzzle ids never reach the scene,
// every other id reaches both.
TEST_F(HoPuzzle, CallbacksReachTheFrameFirstAndTheSceneOutsideThePuzzleIds)
{
    Hunt* pHunt = start<Hunt>("Hunt", "desk", "ho_study.pzl");
    ASSERT_NE(nullptr, pHunt);
    NotingFrame frame(static_cast<GameMode*>(m_pStudy), pHunt);
    pHunt->setCustomizer(&frame);
    pHunt->run("clock", "wait 30");
    HOItemPtr pClock = pHunt->item("clock");
    ASSERT_EQ(pClock, pHunt->m_pProcessingItem);

    pHunt->onCallback(508, nullptr);
    pHunt->onCallback(509, nullptr);
    bool bScope = pHunt->m_bScopeEffectsEnabled;
    pHunt->onCallback(HiddenObjectCore::CB_TOGGLE_SCOPE, nullptr);
    EXPECT_NE(bScope, pHunt->m_bScopeEffectsEnabled) << "3003 reached the scene";
    // 506 would finish the scene's item outside a puzzle.
    pHunt->onCallback(PuzzleMode::CB_FINISHED, nullptr);
    EXPECT_EQ(pClock, pHunt->m_pProcessingItem) << "the scene did not see 506";
    pHunt->onCallback(HiddenObjectCore::CB_COMMAND_DONE, pClock.getObject());
    EXPECT_TRUE(isNULL(pHunt->m_pProcessingItem)) << "3000 reached the scene";
    EXPECT_EQ((std::vector<int>{508, 509, 3003, 3000}), frame.m_ids);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), frame.m_busy) << "the frame first";

    // 502 goes to the frame and on to the study, not to the puzzle's scene.
    pHunt->run("clock", "wait 30");
    pHunt->onCallback(PuzzleMode::CB_SOLVE_LATER, nullptr);
    EXPECT_EQ(pClock, pHunt->m_pProcessingItem);
    EXPECT_EQ((std::vector<int>{502}), m_pStudy->m_reports);
}

// One GameMode and one ScriptReader; the frame's flag and the reader's
// quiet unknown lines; on deletion the frame's part goes before the
// scene's, and the mode's own sprites last.
TEST_F(HoPuzzle, TheJointHasOneModeAndOneReaderAndGoesFrameFirst)
{
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("first.pzl");
    lFiles.addTail("second.pzl");
    lFiles.addTail("third.pzl");
    Hunt* pHunt = new Hunt("Hunt%one", lFiles);
    GameMode& rModeThroughScene = static_cast<HiddenObjectCore&>(*pHunt);
    GameMode& rModeThroughFrame = static_cast<PuzzleMode&>(*pHunt);
    EXPECT_EQ(&rModeThroughScene, &rModeThroughFrame);
    ScriptReader& rReaderThroughScene = static_cast<HiddenObjectCore&>(*pHunt);
    ScriptReader& rReaderThroughFrame = static_cast<PuzzleMode&>(*pHunt);
    EXPECT_EQ(&rReaderThroughScene, &rReaderThroughFrame);
    EXPECT_NE(0, pHunt->getFlags() & GameMode::MF_DRAW_BELOW);
    EXPECT_EQ("first.pzl", std::string(pHunt->getSceneFile()));
    EXPECT_EQ("Hunt", std::string(pHunt->getEngineName()));
    EXPECT_EQ(static_cast<ScriptReader*>(pHunt), pHunt->getCommandTarget());
    KEL::List<KEL::String> lLine = KEL::String("Nonsense 1 2").split(" ");
    std::unique_ptr<HOLoadCtx> pContext(pHunt->createLoadContext());
    EXPECT_FALSE(pHunt->processCommand(pContext.get(), lLine, nullptr)) << "skipped, no error";

    enginetest::events().clear();
    pHunt->m_pWinSound = new NotedSound("frame sound");
    pHunt->m_pWaitSample = new NotedSound("scene sound");
    pHunt->addSprite(new NotedSprite(solid(4, 4, Color(1, 2, 3, 255))));
    delete pHunt;
    EXPECT_EQ((std::vector<std::string>{"frame sound", "scene sound", "mode sprite"}), enginetest::events());

    KEL::List<KEL::String> lNone;
    try {
        PzHoCore empty("HiddenObjects", lNone);
        ADD_FAILURE() << "no error";
    } catch (KEL::Exception& e) {
        EXPECT_EQ("List index out of range : 0 (have 0)", std::string(e.getMessage()));
    }
}

TEST_F(HoPuzzle, EveryShippedScenePuzzleLoads)
{
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    std::vector<std::string> files;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName.compare(0, 3, "ho_") == 0 && sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".pzl") == 0)
            files.push_back(sName);
    }
    closedir(pDir);
    ASSERT_FALSE(files.empty());
    for (std::string const& sName : files) {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(sName.c_str());
        Hunt* pHunt = new Hunt("Hunt", lFiles);
        PuzzleModeCustomizer frame(static_cast<GameMode*>(m_pStudy), pHunt);
        pHunt->setCustomizer(&frame);
        try {
            pHunt->onInit();
            EXPECT_FALSE(pHunt->m_lSceneItems.isEmpty()) << sName;
            EXPECT_TRUE(notNULL(pHunt->HiddenObjectCore::getBackground())) << sName;
        } catch (KEL::Exception& e) {
            ADD_FAILURE() << sName << ": " << e.getMessage();
        }
        delete pHunt;
    }
}

} // namespace
