// The frame of the window tests of dragging and of puzzles: the engine in a
// real 800 x 600 OpenGL window with the sample content, real X input, and a
// clock that only moves when the test says so (the SDL platform's own
// events, button state and pointer stay live).
#ifndef TESTS_HO_DRAG_WINDOW_UTIL_H
#define TESTS_HO_DRAG_WINDOW_UTIL_H

#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_platform.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace dragtest {

// The SDL platform with the test's clock.
class ClockPlatform : public SDLPlatform {
public:
    uint32_t m_nNow = 100000;
    uint32_t getTicks() override { return m_nNow; }
    void delay(uint32_t nMilliseconds) override { m_nNow += nMilliseconds; }
};

class DragWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdltest::XServer::instance()->useScreen(sdltest::SCREEN_DESKTOP);
        m_pInput.reset(new sdltest::XInput);
        char acFolder[] = "/tmp/drag_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(acFolder));
        m_sFolder = acFolder;
        GameApp::openLog((m_sFolder + "/test.log").c_str());
        GameApp::setConfigFilePath((m_sFolder + "/config.dat").c_str());
        m_pApp = new GameApp;
        m_pPlatform = new ClockPlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pDriver = new tilestest::CapturingDriver;
        m_pPlatform->setVideoDriver(m_pDriver);
        m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
        m_pApp->initPlatform(800, 600, 12 | 32 | GameApp::IPF_NO_SOUND, ImagePtr());
        ASSERT_EQ(800, m_pDriver->getWidth());
        m_pDriver->setCustomCursor(false);
    }

    void TearDown() override
    {
        delete m_pApp;
        m_pApp = nullptr;
        GameApp::closeLog();
        m_pInput.reset();
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // Pushes the mode and lets the window settle with the pointer in it.
    void show(GameMode* pMode)
    {
        m_pApp->pushMode(pMode);
        m_pInput->focusSdlWindow();
        m_pInput->moveInWindow(5, 5);
        sdltest::pumpFor([this] { pump(); }, 100);
    }

    void pump() { m_pPlatform->pumpEvents(); }

    // Pumps until the condition holds (or two seconds pass); a failure
    // says what the application saw last.
    ::testing::AssertionResult until(std::function<bool()> const& condition)
    {
        return sdltest::pumpUntil([this] { pump(); }, condition, 2000, [this] { return seen(); });
    }
    std::string seen() { return sdltest::lastSeen(m_pApp, m_pInput.get()); }

    // The pointer to the window pixel, pumped until the application saw it.
    ::testing::AssertionResult moveTo(int nX, int nY)
    {
        m_pInput->moveInWindow(nX, nY);
        return until([&] {
            Point p = m_pApp->getMousePosition();
            return (int)p.x == nX && (int)p.y == nY;
        });
    }
    // A button by its X number (1 left, 2 middle, 3 right), pumped until
    // SDL's button state shows it.
    ::testing::AssertionResult press(unsigned nButton = 1)
    {
        m_pInput->button(nButton, true);
        return until([&] { return m_pApp->isMouseButtonDown((int)nButton); });
    }
    ::testing::AssertionResult release(unsigned nButton = 1)
    {
        m_pInput->button(nButton, false);
        return until([&] { return !m_pApp->isMouseButtonDown((int)nButton); });
    }
    ::testing::AssertionResult clickAt(int nX, int nY, unsigned nButton = 1)
    {
        ::testing::AssertionResult done = moveTo(nX, nY);
        if (done)
            done = press(nButton);
        if (done)
            done = release(nButton);
        return done;
    }

    // One frame of nMilliseconds on the test's clock: update, events, render.
    void frame(uint32_t nMilliseconds = 16)
    {
        uint32_t nLast = m_pPlatform->m_nNow;
        m_pPlatform->m_nNow += nMilliseconds;
        uint32_t nNext = nLast;
        m_pApp->frame(nLast, nNext, false);
    }
    // Frames until the condition holds; false after nMaxFrames.
    ::testing::AssertionResult framesUntil(std::function<bool()> const& condition, int nMaxFrames = 1000)
    {
        return sdltest::stepsUntil([this] { frame(); }, condition, nMaxFrames, [this] { return seen(); });
    }

    // A blank opaque picture of one colour (with an alpha channel).
    ImagePtr solid(int nWidth, int nHeight, Color const& color)
    {
        ImagePtr pImage = m_pApp->createImage(nWidth, nHeight, true);
        pImage->fill(color);
        return pImage;
    }

    // A pixel of the last frame drawn (window pixels, y down).
    tilestest::RGB pixel(int nX, int nY) const
    {
        size_t nAt = ((size_t)(tilestest::CapturingDriver::HEIGHT - 1 - nY) * tilestest::CapturingDriver::WIDTH +
                      (size_t)nX) * 4;
        unsigned char const* p = &m_pDriver->m_vFrame[nAt];
        return tilestest::RGB{p[0], p[1], p[2]};
    }

    // A folder in memory for the definition files the test writes, asked
    // before every other resource.
    void addScripts()
    {
        m_pScripts = new KEL::MemoryResourceProvider();
        m_pApp->addResourceProvider(m_pScripts, true);
    }
    // A definition file in that folder.
    void script(char const* psName, std::string const& sText)
    {
        m_texts[psName] = sText;
        std::string& s = m_texts[psName];
        m_pScripts->addResource(psName, new KEL::Resource((int)s.size(), &s[0], false));
    }

    // A puzzle of class T made with the type name from the definition file
    // (as the resources have it) and set up without being pushed, its
    // definition read: with a frame of the framework of its own that
    // reports to m_pPuzzleHost and lasts as long as the test.
    template <class T>
    std::unique_ptr<T> setUpFromFile(char const* psType, char const* psFile)
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        std::unique_ptr<T> pPuzzle(new T(psType, lFiles));
        m_setUpFrames.emplace_back(new PuzzleModeCustomizer(m_pPuzzleHost, pPuzzle.get()));
        pPuzzle->setCustomizer(m_setUpFrames.back().get());
        pPuzzle->onInit();
        return pPuzzle;
    }
    // The same for a definition the test writes (as psFile).
    template <class T>
    std::unique_ptr<T> setUpPuzzle(char const* psType, std::string const& sDefinition,
                                   char const* psFile = "quiet.pzl")
    {
        script(psFile, sDefinition);
        return setUpFromFile<T>(psType, psFile);
    }

    // The message of the error that setting a puzzle of class T up from the
    // definition file raises (made with the type name, with a frame of its
    // own reporting to m_pPuzzleHost), or "no error".
    template <class T>
    std::string fileError(char const* psType, char const* psFile)
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        std::unique_ptr<T> pPuzzle(new T(psType, lFiles));
        PuzzleModeCustomizer frame(m_pPuzzleHost, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        try {
            pPuzzle->onInit();
        } catch (KEL::Exception& e) {
            return e.getMessage();
        }
        return "no error";
    }
    // The same for a definition the test writes (as psFile).
    template <class T>
    std::string setUpError(char const* psType, std::string const& sDefinition, char const* psFile = "bad.pzl")
    {
        script(psFile, sDefinition);
        return fileError<T>(psType, psFile);
    }

    // What the application logged so far.
    std::string logText() const
    {
        std::string sText;
        FILE* pFile = fopen((m_sFolder + "/test.log").c_str(), "rb");
        if (!pFile)
            return sText;
        char acBuffer[4096];
        size_t nRead;
        while ((nRead = fread(acBuffer, 1, sizeof(acBuffer), pFile)) > 0)
            sText.append(acBuffer, nRead);
        fclose(pFile);
        return sText;
    }

    std::unique_ptr<sdltest::XInput> m_pInput;
    std::string m_sFolder;
    GameApp* m_pApp = nullptr;
    ClockPlatform* m_pPlatform = nullptr;
    tilestest::CapturingDriver* m_pDriver = nullptr;
    KEL::MemoryResourceProvider* m_pScripts = nullptr;
    std::map<std::string, std::string> m_texts;
    // Where the frames of the puzzles set up off the stack report.
    ICallbackTarget* m_pPuzzleHost = nullptr;
    std::vector<std::unique_ptr<PuzzleModeCustomizer> > m_setUpFrames;
};

} // namespace dragtest

#endif // TESTS_HO_DRAG_WINDOW_UTIL_H
