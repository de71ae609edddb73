// Clicks on the play mode in a real window under real X events, its sounds
// through SDL_mixer on SDL's dummy device and its clock set by the test:
// a click on a hidden object whose label is not shown yet is a wrong click
// that runs none of its actions; a scene's mini-game starts through the
// game's puzzle launcher over the scene, in the game frame; the loss of the focus opens one
// in-game menu, and none under the quit question, the menu, the options or
// a movie; five misclicks within 4999 ms start the two seconds of
// penalty, during which clicks are ignored and the drawn cursor turns about
// its centre while it grows opaque.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/sdl/sdl_audio.h"
#include "game/app/profile.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/launch/tavsmm.h"
#include "game/menus/tavgameoptions.h"
#include "game/play/playmode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/videocutscenemode.h"
#include "ho/front/ingamemenu.h"
#include "ho/puzzles/pz-lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class InputPlayMode : public PlayMode {
public:
    explicit InputPlayMode(char const* psFile) : PlayMode(psFile) {}
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_lConditions;
    using HiddenObjectCore::m_lMisclickTimes;
    using PlayMode::m_lShownLabels;
    using PlayMode::m_lTaskLabels;
};

class PlayInputWindow : public clockedwindow::ClockedWindowFixture {
protected:
    void SetUp() override
    {
        m_pAudio = new controlstest::NotingAudio;
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/playinput_test_XXXXXX", 12 | 32, m_pAudio));
        ASSERT_TRUE(m_pApp->isAudioEnabled()) << SDL_GetError();
        loadGameData();
        g_pProfile = &m_profile;
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
        m_pAudio = nullptr;
    }
    // Shows the scene; a tip over it is closed.
    void start(char const* psScene)
    {
        m_pPlay = new InputPlayMode(psScene);
        try {
            showMode(m_pPlay);
            closeTip();
        } catch (KEL::Exception& e) {
            FAIL() << e.getMessage();
        }
    }
    void closeTip()
    {
        if (m_pApp->getTopMode() != m_pPlay)
            m_pApp->getTopMode()->endMode();
        frame();
    }

    int played(char const* psSample) const { return m_pAudio->count(psSample); }

    // A click of the left button at the window point, then events pumped
    // until one more "wrong_click" has played (false when none did).
    bool wrongClickAt(int nX, int nY)
    {
        int nBefore = played("wrong_click");
        m_pInput->moveInWindow(nX, nY);
        return after([&] { m_pInput->click(1); }, [&] { return played("wrong_click") > nBefore; });
    }

    // Five misclicks on bare wall within four seconds: the penalty runs and
    // its tip is closed.
    void startPenalty()
    {
        uint32_t const nStart = m_pClock->m_nNow;
        for (uint32_t nAt : {0u, 1000u, 2000u, 3000u, 4000u}) {
            m_pClock->m_nNow = nStart + nAt;
            ASSERT_TRUE(wrongClickAt(300, 20)) << nAt;
        }
        ASSERT_TRUE(m_pPlay->isPenaltyRunning());
        closeTip();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    }

    // What the drawn cursor adds to the picture, against the same frame
    // drawn without it: the centre of its ink about the pointer and the sum
    // of its colour differences.
    struct Ink {
        float x, y;
        double fWeight;
    };
    Ink cursorInk()
    {
        m_pDriver->setCustomCursor(false);
        tick(0);
        std::vector<unsigned char> vBare = m_pDriver->m_vFrame;
        m_pDriver->setCustomCursor(true);
        tick(0);
        Point mouse = m_pApp->getMousePosition();
        Ink ink{0.0f, 0.0f, 0.0};
        double fX = 0.0;
        double fY = 0.0;
        for (int y = (int)mouse.y - 48; y < (int)mouse.y + 48; ++y)
            for (int x = (int)mouse.x - 48; x < (int)mouse.x + 48; ++x) {
                if (x < 0 || y < 0 || x >= 800 || y >= 600)
                    continue;
                size_t nAt = ((size_t)(599 - y) * 800 + (size_t)x) * 4;
                int nDiff = 0;
                for (int k = 0; k < 3; ++k)
                    nDiff += std::abs((int)m_pDriver->m_vFrame[nAt + k] - (int)vBare[nAt + k]);
                if (nDiff < 12)
                    continue;
                ink.fWeight += nDiff;
                fX += (double)nDiff * (x - mouse.x);
                fY += (double)nDiff * (y - mouse.y);
            }
        if (ink.fWeight > 0.0) {
            ink.x = (float)(fX / ink.fWeight);
            ink.y = (float)(fY / ink.fWeight);
        }
        return ink;
    }

    // A window point where a click means the key: of its picture, near its
    // centre (402, 352) in the room.
    Point keyPoint()
    {
        HOItemPtr pKey = m_pPlay->m_hAllItems.getAt("r_key");
        Point at(-1.0f, -1.0f);
        for (int d = 0; d < 12 && at.x < 0.0f; ++d)
            for (int dy = -d; dy <= d && at.x < 0.0f; ++dy)
                for (int dx = -d; dx <= d && at.x < 0.0f; ++dx)
                    if (m_pPlay->isItemAtPoint(pKey, Point((float)(542 + dx), (float)(352 + dy))))
                        at = Point((float)(542 + dx), (float)(352 + dy));
        EXPECT_GE(at.x, 0.0f);
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        EXPECT_EQ(pKey, m_pPlay->hitTest(at, lStates));
        return at;
    }

    TAVProfile m_profile;
    controlstest::NotingAudio* m_pAudio = nullptr;
    InputPlayMode* m_pPlay = nullptr;
};

void copyFile(std::string const& sFrom, std::string const& sTo)
{
    std::ifstream in(sFrom, std::ios::binary);
    std::ofstream out(sTo, std::ios::binary);
    out << in.rdbuf();
}

TEST_F(PlayInputWindow, AnObjectWhoseLabelIsNotShownYetIsAWrongClick)
{
    // The case scene's room with twenty groups: nineteen (all the hammer's
    // picture) fill the task line in the script's order, the key comes last
    // and waits below its limit.
    std::string sScript = "Background c01_s01_room\n";
    for (int i = 0; i < 19; ++i) {
        std::string sId = "w" + std::to_string(i);
        copyFile(TAV_BINARY_DIR "/gamedata/r_hammer_f.png", m_sFolder + "/" + sId + "_f.png");
        copyFile(TAV_BINARY_DIR "/gamedata/r_hammer_f.spec", m_sFolder + "/" + sId + "_f.spec");
        sScript += "Group W" + std::to_string(i) + "\nItem " + sId + "\nTag fixed\n";
    }
    sScript += "Group HO_Key\nItem r_key\nTag fixed\nAction Click\nDo setcondition clicked\n";
    std::ofstream(m_sFolder + "/late.hos") << sScript;
    m_pApp->addResourceFolder(m_sFolder.c_str(), false);
    start("late.hos");
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    ASSERT_EQ(20, m_pPlay->m_lTaskLabels.getLength());
    ASSERT_LT(m_pPlay->m_lShownLabels.getLength(), 20);
    HOItemPtr pKey = m_pPlay->m_hAllItems.getAt("r_key");
    ASSERT_FALSE(pKey->bActivated);

    Point at;
    ASSERT_NO_FATAL_FAILURE(at = keyPoint());

    EXPECT_TRUE(wrongClickAt((int)at.x, (int)at.y));
    EXPECT_EQ(1, played("wrong_click"));
    EXPECT_EQ(1, m_pPlay->m_lMisclickTimes.getLength());
    frame();
    // Its "Click" action did not run and it is still to be found.
    EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("clicked"));
    EXPECT_EQ(HOItem::STATE_INSCENE, pKey->nState);
    EXPECT_FALSE(pKey->bActivated);
}

TEST_F(PlayInputWindow, AMiniGameOfTheSceneStartsThroughThePuzzleLauncher)
{
    std::ofstream(m_sFolder + "/lock.hos") << "Background c01_s01_room\nGroup HO_Key\nItem r_key\nAction Click\n"
                                              "Do startminigame Lock Lock1 sample_lock.pzl\n";
    m_pApp->addResourceFolder(m_sFolder.c_str(), false);
    start("lock.hos");
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    ASSERT_TRUE(dynamic_cast<TAVSMM*>(m_pPlay->getMiniGameHost()));
    Point at;
    ASSERT_NO_FATAL_FAILURE(at = keyPoint());
    m_pInput->moveInWindow((int)at.x, (int)at.y);
    EXPECT_TRUE(after([&] { m_pInput->click(1); },
                      [&] { return dynamic_cast<PzLock*>(m_pApp->getTopMode()) != nullptr; }));
    auto* pGame = dynamic_cast<PzLock*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pGame);
    EXPECT_EQ("lock::lock1", std::string(pGame->getName()));
    auto* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pGame->getCustomizer());
    ASSERT_NE(nullptr, pFrame);
    EXPECT_EQ(static_cast<ICallbackTarget*>(static_cast<GameMode*>(m_pPlay)), pFrame->getHost());
    EXPECT_TRUE(m_pPlay->isCovered());
    EXPECT_EQ(0, played("wrong_click"));
}

TEST_F(PlayInputWindow, LosingTheFocusOpensOneInGameMenuOverTheScene)
{
    start("c01_s01.hos");
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    EXPECT_TRUE(after([&] { m_pInput->focusRoot(); },
                      [&] { return dynamic_cast<InGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
    InGameMenu* pMenu = dynamic_cast<InGameMenu*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(4098, pMenu->getOptionFlags());
    EXPECT_EQ(static_cast<GameMode*>(m_pPlay), pMenu->getOwner());
    // Lost again with the menu open: no second menu.
    settleAfter([&] { m_pInput->focusSdlWindow(); });
    settleAfter([&] { m_pInput->focusRoot(); });
    frame();
    EXPECT_EQ(static_cast<GameMode*>(pMenu), m_pApp->getTopMode());
    EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getModeAt(1));
    m_pInput->focusSdlWindow();
}

// The focus lost, through the window's real focus change, while the quit
// question, the in-game menu, the options dialog or a movie is over the
// scene: no menu opens over it.
TEST_F(PlayInputWindow, LosingTheFocusUnderAPopupOfTheSceneOpensNoMenu)
{
    struct Case {
        char const* psName;
        std::function<GameMode*(PlayMode*)> make;
    } const aCases[] = {
        {"quit question", [](PlayMode*) -> GameMode* { return new TAVExitConfirmMode(); }},
        {"in-game menu", [](PlayMode* pScene) -> GameMode* { return new TAVInGameMenu(pScene, nullptr, 4098); }},
        {"options", [](PlayMode*) -> GameMode* { return new TAVGameOptionsDialog(); }},
        {"movie", [](PlayMode*) -> GameMode* { return new VideoCutsceneMode("letterbox.ogv", 0, 0, 1.0f, true); }},
    };
    // (The options dialog writes the settings when it closes.)
    GameApp::setConfigFilePath((m_sFolder + "/config.dat").c_str());
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        start("c01_s01.hos");
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        GameMode* pPopup = c.make(m_pPlay);
        m_pApp->pushMode(pPopup);
        frame();
        ASSERT_EQ(pPopup, m_pApp->getTopMode());
        settleAfter([&] { m_pInput->focusRoot(); });
        frame();
        EXPECT_EQ(pPopup, m_pApp->getTopMode());
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getModeAt(1));
        settleAfter([&] { m_pInput->focusSdlWindow(); });
        // Back to the scene alone for the next case.
        while (m_pApp->getTopMode()) {
            m_pApp->getTopMode()->endMode();
            frame();
        }
    });
    GameApp::setConfigFilePath("config.dat");
}

TEST_F(PlayInputWindow, FiveMisclicksWithin4999MillisecondsStartTwoSecondsOfPenalty)
{
    struct Case {
        uint32_t nFifth;
        bool bPenalty;
    } const aCases[] = {{4999, true}, {5000, false}};
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.nFifth);
        m_pAudio->m_played.clear();
        start("c01_s01.hos");
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        // (300, 20) is bare wall of the room.
        uint32_t const nStart = m_pClock->m_nNow;
        for (uint32_t nAt : {0u, 1000u, 2000u, 3000u, c.nFifth}) {
            m_pClock->m_nNow = nStart + nAt;
            ASSERT_TRUE(wrongClickAt(300, 20)) << nAt;
        }
        EXPECT_EQ(5, played("wrong_click"));
        EXPECT_EQ(c.bPenalty, m_pPlay->isPenaltyRunning());
        EXPECT_EQ(c.bPenalty ? 1 : 0, played("click_penalty"));
        if (c.bPenalty) {
            // The penalty's tip, shown once, is closed.
            closeTip();
            ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
            // Clicks are ignored while it runs, for its two seconds.
            settleAfter([&] {
                m_pInput->moveInWindow(300, 20);
                m_pInput->click(1);
            });
            EXPECT_EQ(5, played("wrong_click"));
            for (int i = 0; i < 39; ++i)
                tick(50);
            EXPECT_TRUE(m_pPlay->isPenaltyRunning());
            tick(50);
            tick(50);
            EXPECT_FALSE(m_pPlay->isPenaltyRunning());
            EXPECT_TRUE(wrongClickAt(300, 20));
            EXPECT_EQ(1, m_pPlay->m_lMisclickTimes.getLength());
        } else {
            EXPECT_EQ(5, m_pPlay->m_lMisclickTimes.getLength());
        }
        m_pPlay->endMode();
        frame();
    });
}

TEST_F(PlayInputWindow, ThePenaltysCursorTurnsAboutItsCentreAndGrowsOpaque)
{
    start("c01_s01.hos");
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    m_pDriver->setCustomCursor(true);
    ASSERT_NO_FATAL_FAILURE(startPenalty());
    // Six turns in the two seconds, from half to full opacity: a quarter
    // second turns it three quarters, half a second half a turn, a second
    // a whole number of turns at three quarters opacity.
    // (Frames of 50 ms: the application updates with at most its longest
    // frame time.)
    auto run = [this](int nMilliseconds) {
        for (int i = 0; i < nMilliseconds / 50; ++i)
            tick(50);
    };
    Ink at0 = cursorInk();
    ASSERT_GT(at0.fWeight, 0.0);
    float fOff = std::sqrt(at0.x * at0.x + at0.y * at0.y);
    ASSERT_GT(fOff, 2.0f) << "the arrow's ink lies off its centre";
    run(250);
    Ink at250 = cursorInk();
    EXPECT_NEAR(fOff, std::sqrt(at250.x * at250.x + at250.y * at250.y), 1.5f);
    EXPECT_NEAR(0.0f, (at0.x * at250.x + at0.y * at250.y) / fOff, 1.5f) << "a quarter turn off";
    run(250);
    Ink at500 = cursorInk();
    EXPECT_NEAR(-at0.x, at500.x, 1.5f);
    EXPECT_NEAR(-at0.y, at500.y, 1.5f);
    run(500);
    Ink at1000 = cursorInk();
    EXPECT_NEAR(at0.x, at1000.x, 1.5f);
    EXPECT_NEAR(at0.y, at1000.y, 1.5f);
    EXPECT_NEAR(1.5, at1000.fWeight / at0.fWeight, 0.2);
    EXPECT_TRUE(m_pPlay->isPenaltyRunning());
    // Over: the cursor is upright and opaque again.
    run(1050);
    ASSERT_FALSE(m_pPlay->isPenaltyRunning());
    Ink after = cursorInk();
    EXPECT_NEAR(2.0, after.fWeight / at0.fWeight, 0.3);
}

} // namespace
