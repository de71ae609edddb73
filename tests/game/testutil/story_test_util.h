// The story modes in a real window: the drawing fixture with the sample
// theme, the English texts and real X input, frames that advance the
// modes by a fixed time (so timings are counted in frames, never on the
// wall clock) and a plain mode at the bottom of the stack that records
// what reaches it.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_STORY_TEST_UTIL_H
#define TESTS_GAME_STORY_TEST_UTIL_H

#include "engine/testutil/tiles_test_util.h"
#include "game/testutil/mode_sprites_util.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace storytest {

// A plain mode that notes its activations, the input that reaches it and
// the callbacks it hears (with whether the sender was still on top).
class BaseMode : public GameMode {
public:
    std::vector<std::string> m_events;
    std::vector<int> m_callbacks;
    std::vector<bool> m_senderOnTop;
    GameMode* m_pSender = nullptr;

    void onActivated() override { m_events.push_back("activated"); }
    void onCovered(GameMode*) override { m_events.push_back("covered"); }
    bool onMouseButtonUp(int nButton, int nX, int nY) override
    {
        m_events.push_back("up " + std::to_string(nButton) + " " + std::to_string(nX) + "," + std::to_string(nY));
        return true;
    }
    bool onMouseButtonDown(int nButton, int, int) override
    {
        m_events.push_back("down " + std::to_string(nButton));
        return true;
    }
    bool onKeyUp(int nKey, int) override
    {
        m_events.push_back("key " + std::to_string(nKey));
        return true;
    }
    void onCallback(int nId, void*) override
    {
        m_callbacks.push_back(nId);
        m_senderOnTop.push_back(GameApp::getInstance()->getTopMode() == m_pSender);
    }
    int count(std::string const& sEvent) const
    {
        int n = 0;
        for (std::string const& s : m_events)
            n += s == sEvent;
        return n;
    }
    bool heardInput() const
    {
        for (std::string const& s : m_events)
            if (s != "activated" && s != "covered")
                return true;
        return false;
    }
};

class StoryFixture : public tilestest::DrawFixture {
protected:
    // The start-up flags of the window: no sound unless a fixture asks.
    virtual int startFlags() const { return 12 | 32 | GameApp::IPF_NO_SOUND; }
    // Between the application's creation and its start (an audio driver
    // for the platform, say).
    virtual void beforeStart() {}

    void SetUp() override
    {
        create();
        beforeStart();
        start(startFlags());
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        m_pInput.reset(new sdltest::XInput);
        m_pInput->focusSdlWindow();
        countButtonUps();
        // The drawing fixture's plain mode is replaced by a recording one.
        m_pMode->endMode();
        frame();
        m_pBase = new BaseMode;
        m_pApp->pushMode(m_pBase);
        m_pMode = m_pBase;
        m_pBase->m_events.clear();
    }
    void TearDown() override
    {
        m_pInput.reset();
        DrawFixture::TearDown();
    }

    // One frame that advances the modes by exactly fSeconds, then pumps the
    // window's events, draws and deletes the modes that ended.
    void step(float fSeconds = 1.0f / 60.0f)
    {
        m_pApp->update(fSeconds);
        m_pApp->setSkipUpdate(true);
        frame();
    }
    void steps(int nFrames, float fSeconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < nFrames; ++i)
            step(fSeconds);
    }
    // Frames of no time until the condition holds (events arriving from
    // the X server), for two seconds of pauses; a failure says what the
    // application saw last.
    ::testing::AssertionResult pumpUntil(std::function<bool()> const& condition)
    {
        return sdltest::pumpUntil([this] { step(0.0f); }, condition, 2000,
                                  [this] { return sdltest::lastSeen(m_pApp, m_pInput.get()); });
    }

    // A real click in the window: the press and the release are pumped
    // until the release has been dispatched (the frames advance nothing).
    void clickAt(int nX, int nY, unsigned nButton = 1)
    {
        m_pInput->moveInWindow(nX, nY);
        step(0.0f);
        m_pInput->button(nButton, true);
        sdltest::pumpFor([this] { step(0.0f); }, 30);
        int nUps = m_nButtonUps;
        m_pInput->button(nButton, false);
        sdltest::pumpUntil([this] { step(0.0f); }, [&] { return m_nButtonUps > nUps; });
    }
    // A real key press and release, pumped until the release has been
    // dispatched (the frames advance nothing).
    void tapKey(KeySym nSym)
    {
        int nUps = m_nKeyUps;
        m_pInput->tap(nSym);
        sdltest::pumpUntil([this] { step(0.0f); }, [&] { return m_nKeyUps > nUps; });
    }

    // The sprites of a mode of one class.
    template <class T>
    static std::vector<T*> spritesOf(GameMode* pMode) { return modesprites::spritesOf<T>(pMode); }

    // How many separate runs of the last frame's row, between the two x,
    // pass the test: two eyes across a face, two shoes under a figure.
    int runsAcross(int nY, int nFrom, int nTo, std::function<bool(tilestest::RGB const&)> const& is) const
    {
        int nRuns = 0;
        bool bIn = false;
        for (int x = nFrom; x < nTo; ++x) {
            bool bNow = is(pixel(x, nY));
            nRuns += bNow && !bIn;
            bIn = bNow;
        }
        return nRuns;
    }
    static bool isDark(tilestest::RGB const& c) { return c.r + c.g + c.b < 180; }
    // An eye's white or its pupil.
    static bool isEye(tilestest::RGB const& c) { return isDark(c) || (c.r > 235 && c.g > 235 && c.b > 235); }

    // Counts the button and key releases dispatched by the application.
    class UpCounter : public IInputHandler {
    public:
        UpCounter(int& nButtons, int& nKeys) : m_nButtons(nButtons), m_nKeys(nKeys) {}
        bool onMouseButtonUp(int, int, int) override
        {
            ++m_nButtons;
            return false;
        }
        bool onKeyUp(int, int) override
        {
            ++m_nKeys;
            return false;
        }

    private:
        int& m_nButtons;
        int& m_nKeys;
    };
    void countButtonUps()
    {
        m_pUpCounter.reset(new UpCounter(m_nButtonUps, m_nKeyUps));
        m_pApp->addInputHandler(m_pUpCounter.get());
    }

    std::unique_ptr<sdltest::XInput> m_pInput;
    std::unique_ptr<UpCounter> m_pUpCounter;
    BaseMode* m_pBase = nullptr;
    int m_nButtonUps = 0;
    int m_nKeyUps = 0;
};

} // namespace storytest

#endif // TESTS_GAME_STORY_TEST_UTIL_H
