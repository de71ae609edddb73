// The game's screens in the engine's window fixture on a clock only the
// test moves: the game's pictures and English texts loaded, frames of a
// given length, real X clicks at a window point or on the drawn pixels of a
// sprite, and the window point where a click means an item of a scene.
#ifndef TESTS_GAME_CLOCKED_WINDOW_UTIL_H
#define TESTS_GAME_CLOCKED_WINDOW_UTIL_H

#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/mode_sprites_util.h"
#include "game/testutil/puzzle_hands.h"

#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavtipmode.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace clockedwindow {

// The mixer driver that notes every sample it plays and holds the
// "scene_complete" sound playing until it is stopped, so the scene-complete
// popup waits for its OK button however slow the machine.
class HoldingAudio : public controlstest::NotingAudio {
public:
    int m_nCompleteChannel = -1;
    int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) override
    {
        int nResult = controlstest::NotingAudio::playSample(pSample, bLoop, nChannel);
        if (m_played.back() == "scene_complete")
            m_nCompleteChannel = nResult;
        return nResult;
    }
    bool isChannelPlaying(int nChannel) override
    {
        if (nChannel >= 0 && nChannel == m_nCompleteChannel)
            return true;
        return SDLAudioDriver::isChannelPlaying(nChannel);
    }
    void stopChannel(int nChannel, float fFade) override
    {
        if (nChannel == m_nCompleteChannel)
            m_nCompleteChannel = -1;
        SDLAudioDriver::stopChannel(nChannel, fFade);
    }
};

// The SDL platform whose clock only the test moves.
class ClockedPlatform : public SDLPlatform {
public:
    uint32_t m_nNow = 100000;
    uint32_t getTicks() override { return m_nNow; }
};

class ClockedWindowFixture : public controlstest::ControlsWindowFixture {
protected:
    SDLPlatform* newPlatform() override
    {
        m_pClock = new ClockedPlatform;
        return m_pClock;
    }

    // The game's common pack and the language's pack (English unless the
    // test chose another before), and its string table.
    void loadGameData()
    {
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/common.dat", true);
        m_pApp->addResourceFile((std::string(TAV_BINARY_DIR "/gamedata/") + m_sLanguage + ".dat").c_str(), true);
        m_pApp->loadStringTable("messages.txt");
    }
    std::string m_sLanguage = "lang_en";

    // A frame of the given milliseconds on the test's clock.
    void tick(uint32_t nMilliseconds = 50)
    {
        uint32_t nLast = m_pClock->m_nNow;
        m_pClock->m_nNow += nMilliseconds;
        uint32_t nNext = m_pClock->m_nNow;
        m_pApp->frame(nLast, nNext, false);
    }
    void ticks(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            tick();
    }
    ::testing::AssertionResult ticksUntil(std::function<bool()> const& condition, int nMost = 400)
    {
        return sdltest::stepsUntil([this] { tick(); }, condition, nMost, [this] { return seen(); });
    }

    // A left click at the window point, its events pumped until the
    // condition holds.
    ::testing::AssertionResult clickAt(int nX, int nY, std::function<bool()> const& condition)
    {
        ::testing::AssertionResult moved = moveTo(nX, nY);
        if (!moved)
            return moved;
        return after([&] { m_pInput->click(1); }, condition);
    }
    // The middle of a sprite's drawn pixels.
    static Point drawnCentre(SpritePtr pSprite)
    {
        return modesprites::drawnCentreOf(pSprite, pSprite->getDisplayImage(), 1);
    }
    ::testing::AssertionResult clickSprite(SpritePtr pSprite, std::function<bool()> const& condition)
    {
        Point at = drawnCentre(pSprite);
        return clickAt((int)at.x, (int)at.y, condition);
    }

    // A window point where a click means the scene's item: of its picture,
    // near its centre; false when there is none.
    static bool findPointOf(PlayMode* pScene, HOItemPtr pItem, Point* pAt)
    {
        Point centre = pScene->getItemCenter(pItem);
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        for (int d = 0; d < 16; ++d)
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx) {
                    Point p((float)((int)centre.x + dx), (float)((int)centre.y + dy));
                    if (pScene->isItemAtPoint(pItem, p) && pScene->hitTest(p, lStates) == pItem) {
                        *pAt = p;
                        return true;
                    }
                }
        return false;
    }
    // The same, (-1, -1) with a failure when there is none.
    static Point pointOf(PlayMode* pScene, char const* psId)
    {
        HOItemPtr pItem = pScene->getItem(psId);
        EXPECT_TRUE(pItem) << psId;
        if (!pItem)
            return Point(-1.0f, -1.0f);
        Point p;
        if (findPointOf(pScene, pItem, &p))
            return p;
        Point centre = pScene->getItemCenter(pItem);
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        ADD_FAILURE() << "no point of " << psId << " centre " << centre.x << "," << centre.y << " at "
                      << pScene->isItemAtPoint(pItem, centre) << " hit "
                      << (pScene->hitTest(centre, lStates) ? (char const*)pScene->hitTest(centre, lStates)->sId : "-")
                      << " state " << pItem->nState << " class " << pItem->nClass;
        return Point(-1.0f, -1.0f);
    }

    // The tips and talks on top closed by their buttons, each once it has
    // faded in; false when a button could not be reached.
    bool closeTipsAndTalks()
    {
        for (int nOver = 0; nOver < 12; ++nOver) {
            GameMode* pTop = m_pApp->getTopMode();
            SpritePtr pButton;
            if (TAVTipMode* pTip = dynamic_cast<TAVTipMode*>(pTop))
                pButton = pTip->getButton().getObject();
            else if (TalkDialog* pTalk = dynamic_cast<TalkDialog*>(pTop))
                pButton = pTalk->getButton().getObject();
            else
                break;
            ticks(12);
            Point ok = pButton->getBoundingRect().getCenter();
            if (!moveTo((int)ok.x, (int)ok.y))
                return false;
            settleAfter([&] { m_pInput->click(1); });
            ticks(2);
        }
        return true;
    }

    // The scene's item clicked (a plate that starts a puzzle): the puzzle
    // on top once the tips and talks it opens with are closed; null when
    // none came.
    PuzzleMode* startFromItem(PlayMode* pScene, char const* psId)
    {
        Point at = pointOf(pScene, psId);
        if (at.x < 0.0f)
            return nullptr;
        if (!clickAt((int)at.x, (int)at.y, [&] { return m_pApp->getTopMode() != pScene; }))
            return nullptr;
        tick();
        if (!closeTipsAndTalks())
            return nullptr;
        return dynamic_cast<PuzzleMode*>(m_pApp->getTopMode());
    }

    // The puzzle frame's Solve later, clicked once its opening lets it: the
    // scene back on top.
    bool putAsideTo(PlayMode* pScene, PuzzleMode* pPuzzle)
    {
        PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
        if (!pFrame || isNULL(pFrame->getSolveLaterButton()))
            return false;
        for (int nTry = 0; nTry < 10; ++nTry) {
            ticks(10);
            // A click taken late is not repeated over the scene.
            if (m_pApp->getTopMode() != pPuzzle)
                break;
            Point at = pFrame->getSolveLaterButton()->getBoundingRect().getCenter();
            if (clickAt((int)at.x, (int)at.y, [&] { return m_pApp->getTopMode() == pScene; }))
                return true;
        }
        return m_pApp->getTopMode() == pScene;
    }

    // This fixture's input and frames for a puzzle solver: frames of 50 ms
    // on the test's clock.
    puzzlehands::Hands hands()
    {
        return puzzlehands::Hands(
            m_pApp, m_pInput.get(), [this] { tick(); },
            [this](std::function<bool()> const& condition) { return ticksUntil(condition); },
            [this](int nX, int nY) { return moveTo(nX, nY); },
            [this](float fSeconds) { ticks((int)(fSeconds * 20.0f + 0.5f)); });
    }

    ClockedPlatform* m_pClock = nullptr;
};

// The game's window with its data and a timed player (twenty minutes on the
// clock, no skips) whose first scene tip is already shown.
class TimedPlayerFixture : public ClockedWindowFixture {
protected:
    // The audio driver: the platform's own when null.
    void startWithTimedPlayer(char const* psFolderTemplate, IAudioDriver* pAudio = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(startEngine(psFolderTemplate, 12 | 32, pAudio));
        loadGameData();
        m_profile.m_bTimed = true;
        m_profile.m_fClock = 1200.0f;
        m_profile.m_nSkipsLeft = 0;
        m_profile.getTipManager()->setTipShown("TipFirstHO", true);
        g_pProfile = &m_profile;
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
    }

    TAVProfile m_profile;
};

} // namespace clockedwindow

#endif // TESTS_GAME_CLOCKED_WINDOW_UTIL_H
