// Start-up as the game does it, in a real window on the private X server:
// the log lines, the window from the configuration, the sound through SDL's
// disk writer or the silent driver, the caches' loaders, the pinned system
// images, the built-in font drawing text, the volumes, the C library's seed
// and the frame timing. And a fade to black between two modes, read back
// frame by frame.
#include "engine/testutil/scoped_env.h"
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/app/modetransition.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace tilestest;

using enginetest::ScopedEnv;

namespace {

class StartupWindow : public DrawFixture {
protected:
    // Only the application and its platform; each test starts it.
    void SetUp() override { create(); }

    // The platform gets the game's audio driver too.
    void addSound() { m_pPlatform->setAudioDriver(new SDLAudioDriver); }

    std::string logText() const
    {
        std::ifstream in(m_sFolder + "/test.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The start-up's own lines of the log, in order.
    std::vector<std::string> startupLines() const
    {
        std::vector<std::string> lines;
        std::stringstream ss(logText());
        std::string sLine;
        while (std::getline(ss, sLine))
            if (sLine.rfind("G: Init ", 0) == 0 || sLine.rfind("G: Using ", 0) == 0)
                if (sLine.rfind("G: Init Brindlewood", 0) != 0)
                    lines.push_back(sLine);
        return lines;
    }

    static long fileSize(std::string const& sPath)
    {
        struct stat info;
        return stat(sPath.c_str(), &info) == 0 ? (long)info.st_size : -1;
    }

    // Runs frames as the loop does, at most the milliseconds, until the
    // condition holds.
    bool framesUntil(std::function<bool()> const& condition, int nMilliseconds = 3000)
    {
        uint32_t nLast = m_pApp->getTicks();
        uint32_t nNext = nLast;
        uint32_t nEnd = nLast + (uint32_t)nMilliseconds;
        while (!condition()) {
            if ((int32_t)(m_pApp->getTicks() - nEnd) > 0)
                return false;
            m_pApp->frame(nLast, nNext, false);
        }
        return true;
    }
};

// Flags 0xF0000000 take full screen and depth from the configuration:
// "Fullscreen" FALSE and "BPP" 32 open a 32-bit window. With SDL's disk
// writer as the sound output the platform's driver starts, and what the
// mixer writes reaches the file.
TEST_F(StartupWindow, StartsTheEngineAsTheGameDoes)
{
    std::string sAudioFile = m_sFolder + "/audio.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", sAudioFile.c_str());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    addSound();
    m_pApp->setConfig("Fullscreen", "FALSE");
    m_pApp->setConfig("BPP", "32");
    m_pApp->setConfig("MusicVolume", "51");
    m_pApp->setConfig("SoundVolume", "204");
    KEL::Random::setFixedSeed(4242);
    start(GameApp::IPF_FROM_CONFIG);
    KEL::Random::clearFixedSeed();
    int nAfterStartUp = rand();
    srand(4242);
    EXPECT_EQ(rand(), nAfterStartUp) << "the C library's generator is seeded at start-up";

    std::vector<std::string> expected = {
        "G: Init platform : SDL Platform v1.0",
        "G: Init video : OpenGL Video Driver v1.0",
        "G: Init audio : OK",
        "G: Init done",
    };
    EXPECT_EQ(expected, startupLines()) << logText();

    // A window, not full screen, 32 bits deep.
    SDL_Surface* pScreen = SDL_GetVideoSurface();
    ASSERT_NE(nullptr, pScreen);
    EXPECT_EQ(0u, pScreen->flags & SDL_FULLSCREEN);
    EXPECT_FALSE(m_pApp->isFullscreen());
    EXPECT_EQ(32, m_pDriver->getBPP());

    // The platform's sound driver, the caches' loaders, the soundtrack
    // manager, the volumes, the frame timing.
    EXPECT_TRUE(m_pApp->isAudioEnabled());
    EXPECT_EQ(m_pPlatform->getAudioDriver(), m_pApp->getAudioDriver());
    EXPECT_EQ(m_pPlatform->getImageFactory(), m_pApp->getImageCache().getLoader());
    EXPECT_EQ(m_pApp->getAudioDriver()->getSampleLoader(), m_pApp->getSampleCache().getLoader());
    EXPECT_EQ(m_pApp->getAudioDriver()->getMusicLoader(), m_pApp->getMusicCache().getLoader());
    EXPECT_NE(nullptr, m_pApp->getSoundtrackManager());
    EXPECT_EQ(51, m_pApp->getMusicVolume());
    EXPECT_EQ(204, m_pApp->getSoundVolume());
    EXPECT_NEAR(0.2f, m_pApp->getAudioDriver()->getMusicVolume(), 0.01f);
    EXPECT_NEAR(0.8f, m_pApp->getAudioDriver()->getSoundVolume(), 0.01f);
    EXPECT_EQ(60, m_pApp->getFrameRate());
    EXPECT_TRUE(m_pApp->getTheme());

    // The mixer's thread writes the (silent) output into the file.
    EXPECT_TRUE(framesUntil([&] { return fileSize(sAudioFile) > 0; })) << "no sound written to " << sAudioFile;
}

// The system images are in the image cache pinned and survive a purge;
// the built-in font (the theme's default) draws text into the window.
TEST_F(StartupWindow, SystemImagesArePinnedAndTheBuiltInFontDraws)
{
    start(12 | 32 | GameApp::IPF_NO_SOUND);
    m_pApp->purgeUnusedResources();
    ASSERT_TRUE(m_pApp->isImageCached("greyoverlaypatch"));
    ASSERT_TRUE(m_pApp->isImageCached("empty"));
    ImagePtr pGrey = m_pApp->getImage("greyoverlaypatch");
    EXPECT_EQ(80, pGrey->getWidth());
    EXPECT_EQ(60, pGrey->getHeight());
    EXPECT_FALSE(pGrey->hasAlphaChannel());
    EXPECT_EQ(128, pGrey->getSurfaceAlpha());
    ImagePtr pEmpty = m_pApp->getImage("empty");
    EXPECT_EQ(2, pEmpty->getWidth());
    EXPECT_EQ(2, pEmpty->getHeight());
    EXPECT_TRUE(pEmpty->hasAlphaChannel());
    pGrey = ImagePtr();
    pEmpty = ImagePtr();
    m_pApp->purgeUnusedResources();
    EXPECT_TRUE(m_pApp->isImageCached("greyoverlaypatch"));
    EXPECT_TRUE(m_pApp->isImageCached("empty"));

    KEL::SmartPtr<Font> pFont = m_pApp->getTheme()->getFont("System::DefaultFont");
    ASSERT_TRUE(pFont);
    pFont->setDrawShadow(false);
    pFont->setTextColor(Color(255, 255, 0, 255));
    ImagePtr pText = m_pApp->createImage(300, 40, true);
    pFont->drawText(pText, Rect(0, 0, 300, 40), "START UP");
    add(pText, 100, 100);
    frame();
    int nYellow = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 400; ++x) {
            RGB c = pixel(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 60)
                ++nYellow;
        }
    EXPECT_GT(nYellow, 50) << "the built-in font drew no text";
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(500, 300)));
}

// Flag 2 starts without sound even when the driver would work; a driver
// that cannot open its output gives "FAIL". Either way the silent driver
// takes over and the engine runs frames.
TEST_F(StartupWindow, WithoutSoundTheSilentDriverTakesOver)
{
    struct Case {
        char const* psAudioDriver;
        int nFlags;
        char const* psLine;
    } const aCases[] = {
        {"disk", 12 | GameApp::IPF_NO_SOUND, "G: Init audio : DISABLED"},
        {"nosuchaudiodriver", 12, "G: Init audio : FAIL"},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psLine);
        if (!m_pApp)
            create();
        std::string sAudioFile = m_sFolder + "/audio.raw";
        ScopedEnv driver("SDL_AUDIODRIVER", c.psAudioDriver);
        ScopedEnv file("SDL_DISKAUDIOFILE", sAudioFile.c_str());
        addSound();
        start(c.nFlags);
        std::vector<std::string> expected = {
            "G: Init platform : SDL Platform v1.0", "G: Init video : OpenGL Video Driver v1.0", c.psLine,
            "G: Using dummy audio driver",          "G: Init done",
        };
        EXPECT_EQ(expected, startupLines()) << logText();
        EXPECT_FALSE(m_pApp->isAudioEnabled());
        EXPECT_NE(nullptr, dynamic_cast<DummyAudioDriver*>(m_pApp->getAudioDriver()));
        EXPECT_EQ(m_pApp->getAudioDriver()->getSampleLoader(), m_pApp->getSampleCache().getLoader());
        EXPECT_NE(nullptr, m_pApp->getSoundtrackManager());
        frame();
        frame();
        EXPECT_EQ(-1, fileSize(sAudioFile)) << "the disk writer was not opened";
        TearDown();
        m_pApp = nullptr;
    }
}

// A fade to black from a red screen to a green one: the frames darken to
// black, then brighten to green; the green screen is on top at the end.
TEST_F(StartupWindow, AFadeToBlackDarkensThenBrightens)
{
    start(12 | 32 | GameApp::IPF_NO_SOUND);
    GameMode* pGreen = m_pMode;
    add(solid(800, 600, Color(0, 255, 0, 255), false), 0, 0);
    GameMode* pRed = new GameMode;
    m_pApp->pushMode(pRed);
    pRed->addSprite(new Sprite(solid(800, 600, Color(255, 0, 0, 255), false), 0, 0, 0));
    frame();
    EXPECT_TRUE(near(RGB{255, 0, 0}, pixel(400, 300)));

    pRed->endModeWithTransition(new TrnFadeToBlack);
    std::vector<RGB> frames;
    uint32_t nLast = m_pApp->getTicks();
    uint32_t nNext = nLast;
    for (int i = 0; i < 400 && (frames.empty() || m_pApp->getTopMode() != pGreen); ++i) {
        m_pApp->frame(nLast, nNext, false);
        frames.push_back(pixel(400, 300));
    }
    ASSERT_EQ(pGreen, m_pApp->getTopMode());
    frame();
    frames.push_back(pixel(400, 300));
    EXPECT_TRUE(near(RGB{0, 255, 0}, frames.back()));

    // Red only falls, then green only rises; a black frame in between, and
    // several shades on each side.
    size_t nBlack = 0;
    while (nBlack < frames.size() && (frames[nBlack].r > 3 || frames[nBlack].g > 3))
        ++nBlack;
    ASSERT_LT(nBlack, frames.size()) << "no black frame";
    int nDarker = 0, nBrighter = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (i <= nBlack) {
            EXPECT_LE(frames[i].r, frames[i - 1].r + 2) << i;
            EXPECT_LE(frames[i].g, 2) << i;
            nDarker += frames[i].r < frames[i - 1].r - 2;
        } else {
            EXPECT_GE(frames[i].g + 2, frames[i - 1].g) << i;
            EXPECT_LE(frames[i].r, 2) << i;
            nBrighter += frames[i].g > frames[i - 1].g + 2;
        }
    }
    EXPECT_GE(nDarker, 5);
    EXPECT_GE(nBrighter, 5);
}

} // namespace
