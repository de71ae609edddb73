// The frame of the controls' window tests: the engine started in a real
// OpenGL window as the game starts it, with the sample theme and real X
// input, and what each frame drew read back.
#ifndef TESTS_ENGINE_CONTROLS_WINDOW_UTIL_H
#define TESTS_ENGINE_CONTROLS_WINDOW_UTIL_H

#include "engine/testutil/block_font_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/sdl/sdl_audio.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace controlstest {

// The mixer driver that also notes the name of every sample it plays.
class NotingAudio : public SDLAudioDriver {
public:
    std::vector<std::string> m_played;
    int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) override
    {
        m_played.push_back((char const*)pSample->getName());
        return SDLAudioDriver::playSample(pSample, bLoop, nChannel);
    }
    // How often the sample of the name has played.
    int count(char const* psName) const
    {
        return (int)std::count_if(m_played.begin(), m_played.end(),
                                  [&](std::string const& s) { return s == psName; });
    }
};

class ControlsWindowFixture : public ::testing::Test {
protected:
    // Opens the window with the start-up flags; the audio driver (the
    // platform's from here) or null for the one the flags give.
    void startEngine(char const* psFolderPattern, int nFlags, IAudioDriver* pAudio)
    {
        sdltest::XServer::instance()->useScreen(sdltest::SCREEN_DESKTOP);
        m_pInput.reset(new sdltest::XInput);
        std::string sFolder = psFolderPattern;
        ASSERT_TRUE(mkdtemp(&sFolder[0]));
        m_sFolder = sFolder;
        GameApp::openLog((m_sFolder + "/test.log").c_str());
        m_pApp = new GameApp;
        m_pPlatform = newPlatform();
        m_pApp->setPlatform(m_pPlatform);
        m_pDriver = new tilestest::CapturingDriver;
        m_pPlatform->setVideoDriver(m_pDriver);
        if (pAudio)
            m_pPlatform->setAudioDriver(pAudio);
        m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
        m_pApp->initPlatform(800, 600, nFlags, ImagePtr());
        ASSERT_EQ(800, m_pDriver->getWidth());
        m_pDriver->setCustomCursor(false);
        m_pApp->reloadTheme("tav.theme");
    }

    // The platform the engine starts on (a test may give one whose clock
    // it sets).
    virtual SDLPlatform* newPlatform() { return new SDLPlatform; }

    // Pushes the mode and lets the window settle with the pointer in it.
    void showMode(GameMode* pMode)
    {
        m_pApp->pushMode(pMode);
        m_pInput->focusSdlWindow();
        m_pInput->moveInWindow(10, 10);
        sdltest::pumpFor([this] { pump(); }, 100);
    }

    void stopEngine()
    {
        // The platform takes its drivers and the TrueType factory with it.
        delete m_pApp;
        m_pApp = nullptr;
        Theme::unregisterFontFactory("BitmapFont");
        Theme::unregisterFontFactory("SimpleFont");
        GameApp::closeLog();
        m_pInput.reset();
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    void pump() { m_pPlatform->pumpEvents(); }

    // The pointer moved to the window point, its events pumped until the
    // application has it there.
    ::testing::AssertionResult moveTo(int nX, int nY)
    {
        m_pInput->moveInWindow(nX, nY);
        return after([] {}, [&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); });
    }

    // The input, then events pumped until the condition holds; a failure
    // says what the application saw last.
    ::testing::AssertionResult after(std::function<void()> const& input, std::function<bool()> const& condition)
    {
        input();
        return sdltest::pumpUntil([this] { pump(); }, condition, 2000, [this] { return seen(); });
    }
    // What the application saw last: its top mode and where it has the
    // pointer.
    std::string seen() { return sdltest::lastSeen(m_pApp, m_pInput.get()); }
    // The input, then events pumped for a while (for what must not happen).
    void settleAfter(std::function<void()> const& input)
    {
        input();
        sdltest::pumpFor([this] { pump(); }, 150);
    }

    void frame()
    {
        m_pDriver->clear(Color(0, 0, 0, 255));
        uint32_t nLast = m_pApp->getTicks();
        uint32_t nNext = nLast;
        m_pApp->frame(nLast, nNext, false);
    }

    tilestest::RGB pixel(int nX, int nY) const
    {
        size_t nAt = ((size_t)(tilestest::CapturingDriver::HEIGHT - 1 - nY) * tilestest::CapturingDriver::WIDTH +
                      (size_t)nX) * 4;
        unsigned char const* p = &m_pDriver->m_vFrame[nAt];
        return tilestest::RGB{p[0], p[1], p[2]};
    }

    // The box of the frame's pixels near a colour within a screen area;
    // left > right when there are none.
    Rect inkBox(Rect const& area, tilestest::RGB const& colour, int nTolerance = 12) const
    {
        Rect box(10000, 10000, -1, -1);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (tilestest::near(colour, pixel(x, y), nTolerance)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

    std::unique_ptr<sdltest::XInput> m_pInput;
    std::string m_sFolder;
    GameApp* m_pApp = nullptr;
    SDLPlatform* m_pPlatform = nullptr;
    tilestest::CapturingDriver* m_pDriver = nullptr;
};

} // namespace controlstest

#endif // TESTS_ENGINE_CONTROLS_WINDOW_UTIL_H
