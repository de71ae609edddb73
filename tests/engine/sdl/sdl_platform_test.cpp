// The SDL platform on the private X server: start-up, drivers, input-state
// queries, joysticks and the mutex; and the event pump, fed with real key,
// button, motion and focus events, as it hands them to a recording
// application: characters only for unconsumed keys, one merged mouse move
// per frame (before a button the pointer moved to, else after the frame's
// other events), button flags, activation, the pointer entering and
// leaving, the clamping of the pointer in full screen on a wide desktop,
// and clicks through the picture as it is placed, windowed and full screen.
#include "engine/testutil/sdl_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/sound/audiodriver.h"
#include "engine/sdl/sdl_image.h"
#include "engine/app/gamemode.h"
#include "engine/app/threads.h"
#include "engine/gfx/sprite.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <stdlib.h>

using namespace sdltest;

namespace {

// An audio driver that makes no sound.
class QuietAudioDriver : public IAudioDriver {
public:
    bool init() override { return true; }
    void shutdown() override {}
    void setDisabled(bool) override {}
    int playSample(KEL::SmartPtr<Sample>, bool, int) override { return -1; }
    void playMusic(KEL::SmartPtr<Music>, bool) override {}
    void setMusicPosition(float) override {}
    float getSoundVolume() override { return 1.0f; }
    void setSoundVolume(float) override {}
    float getMusicVolume() override { return 1.0f; }
    void setMusicVolume(float) override {}
    void setChannelPanning(int, unsigned char, unsigned char) override {}
    void setChannelPosition(int, float, float) override {}
    KEL::String getChannelSampleName(int) override { return KEL::String(); }
    bool isChannelPlaying(int) override { return false; }
    void stopChannel(int, float) override {}
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    bool isMusicPlaying() override { return false; }
    void stopMusic(float) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void pauseAll(bool) override {}
    IResourceLoader<Sample>* getSampleLoader() override { return nullptr; }
    IResourceLoader<Music>* getMusicLoader() override { return nullptr; }
};

template <class T>
void expectAssertion(T const& action, char const* psMessage)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << psMessage;
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ(psMessage, e.getMessage());
    }
}

} // namespace

class PlatformTest : public WindowFixture {
};

TEST_F(PlatformTest, StartsSDLWithoutSubsystemsButJoysticks)
{
    EXPECT_STREQ("SDL Platform v1.0", m_pPlatform->getName());
    EXPECT_STREQ("0", getenv("SDL_VIDEO_ALLOW_SCREENSAVER"));
    EXPECT_EQ((Uint32)SDL_INIT_JOYSTICK, SDL_WasInit(SDL_INIT_EVERYTHING));
    EXPECT_EQ(500, m_pPlatform->getDelayConstant());
    EXPECT_EQ(m_pApp, m_pPlatform->getApp());
    EXPECT_EQ(m_pDriver, m_pPlatform->getVideoDriver());
    EXPECT_NE(nullptr, dynamic_cast<SDLImageFactory*>(m_pPlatform->getImageFactory()));
    EXPECT_EQ(m_pPlatform, m_pDriver->getPlatform());
    EXPECT_EQ(nullptr, m_pPlatform->getAudioDriver());

    // Time runs in milliseconds and the delay sleeps.
    uint32_t nBefore = m_pPlatform->getTicks();
    m_pPlatform->delay(30);
    EXPECT_GE(m_pPlatform->getTicks() - nBefore, 30u);

    // The drivers and SDL stop; a second shutdown finds nothing to do.
    m_pPlatform->shutdown();
    EXPECT_EQ(nullptr, m_pPlatform->getVideoDriver());
    EXPECT_EQ(nullptr, m_pPlatform->getImageFactory());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_EVERYTHING));
    m_pPlatform->shutdown();
}

TEST_F(PlatformTest, EachDriverIsAttachedOnce)
{
    m_pPlatform->setVideoFactor(1.0f);
    OGLVideoDriver* pSecond = new OGLVideoDriver;
    expectAssertion([&] { m_pPlatform->setVideoDriver(pSecond); }, "Assertion failed : !m_pVideoDriver");
    delete pSecond;
    EXPECT_EQ(m_pDriver, m_pPlatform->getVideoDriver());

    QuietAudioDriver* pAudio = new QuietAudioDriver;
    m_pPlatform->setAudioDriver(pAudio);
    QuietAudioDriver second;
    expectAssertion([&] { m_pPlatform->setAudioDriver(&second); }, "Assertion failed : !m_pAudioDriver");
    EXPECT_EQ(pAudio, m_pPlatform->getAudioDriver());
}

TEST_F(PlatformTest, TheVideoFactorReachesTheDriver)
{
    m_pPlatform->setVideoFactor(1.5f);
    EXPECT_FLOAT_EQ(1.5f, m_pDriver->getVideoFactor());
    ASSERT_TRUE(openWindow(400, 300, 12 | 32));
    EXPECT_EQ(600, m_pDriver->getPhysWidth());
    EXPECT_EQ(450, m_pDriver->getPhysHeight());
    EXPECT_NE(std::string::npos, logText().find("V: Set 600x450 Wnd, 32 BPP [log 400x300]\n"));
}

TEST_F(PlatformTest, JoystickQueriesWithoutAJoystick)
{
    int nIndex = m_pPlatform->getJoystickCount();
    EXPECT_EQ(0, m_pPlatform->getJoystickAxisCount(nIndex));
    EXPECT_EQ(0, m_pPlatform->getJoystickButtonCount(nIndex));
    EXPECT_EQ(0.0f, m_pPlatform->getJoystickAxis(0, nIndex));
    EXPECT_FALSE(m_pPlatform->isJoystickButtonDown(0, nIndex));
    EXPECT_EQ(nullptr, m_pPlatform->openJoystick(nIndex));
}

TEST_F(PlatformTest, MutexTakesItsImplementationFromThePlatform)
{
    Mutex mutex;
    ASSERT_NE(nullptr, mutex.getImpl());
    mutex.lock();
    mutex.unlock();
    mutex.lock();
    mutex.unlock();
}

TEST(MutexTest, MadeBeforeTheApplicationIsCompletedAtTheFirstLock)
{
    Mutex early;
    EXPECT_EQ(nullptr, early.getImpl());
    expectAssertion([&] { early.lock(); }, "Assertion failed : m_pImpl");

    RecordingApp* pApp = new RecordingApp;
    SDLPlatform* pPlatform = new SDLPlatform;
    pApp->setPlatform(pPlatform);
    pPlatform->init();
    early.lock();
    EXPECT_NE(nullptr, early.getImpl());
    early.unlock();
    delete pApp;
}

// ---- Input-state queries

TEST_F(PlatformTest, KeyAndButtonState)
{
    ASSERT_TRUE(openWindow());
    m_pInput->moveInWindow(100, 100);
    m_pInput->key(XK_Shift_L, true);
    m_pInput->key(XK_a, true);
    m_pInput->button(3, true);
    EXPECT_TRUE(pumpUntil([this] { pump(); }, [this] { return m_pPlatform->isMouseButtonDown(3); }));
    EXPECT_TRUE(pumpUntil([this] { pump(); }, [this] { return m_pPlatform->isKeyDown(SDLK_a); }));
    EXPECT_FALSE(m_pPlatform->isMouseButtonDown(1));
    EXPECT_TRUE(m_pPlatform->isKeyDown(SDLK_LSHIFT));
    EXPECT_FALSE(m_pPlatform->isKeyDown(SDLK_b));
    EXPECT_EQ(KMOD_LSHIFT, m_pPlatform->getModState() & ~(KMOD_NUM | KMOD_CAPS));
    // Outside SDL's key table.
    EXPECT_FALSE(m_pPlatform->isKeyDown(-1));
    EXPECT_FALSE(m_pPlatform->isKeyDown(SDLK_LAST));
    EXPECT_FALSE(m_pPlatform->isKeyDown(100000));

    m_pInput->button(3, false);
    m_pInput->key(XK_a, false);
    m_pInput->key(XK_Shift_L, false);
    EXPECT_TRUE(pumpUntil([this] { pump(); }, [this] { return !m_pPlatform->isMouseButtonDown(3); }));
    EXPECT_TRUE(pumpUntil([this] { pump(); }, [this] { return !m_pPlatform->isKeyDown(SDLK_a); }));
}

// ---- The event pump

class PumpTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(openWindow());
        m_pInput->moveInWindow(10, 10);
        pumpFor([this] { pump(); }, 50);
        takeEvents();
    }

    // Sends the input, waits until the server delivered it, then runs one
    // frame's pump.
    std::vector<std::string> oneFrame(std::function<void()> const& input)
    {
        input();
        SDL_Delay(100);
        pump();
        return takeEvents();
    }
};

TEST_F(PumpTest, KeysAndCharacters)
{
    struct {
        char const* psName;
        std::function<void(XInput&)> input;
        std::vector<int> consumed;
        std::vector<std::string> expected;
    } aCases[] = {
        {"typed", [](XInput& in) { in.tap(XK_a); }, {}, {"key down 97 0", "char 97", "key up 97 0"}},
        {"shifted", [](XInput& in) { in.chord(XK_Shift_L, XK_a); }, {},
         {"key down 304 0", "key down 97 1", "char 65", "key up 97 1", "key up 304 0"}},
        // A consumed key types nothing.
        {"consumed", [](XInput& in) { in.tap(XK_a); }, {97}, {"key down 97 0", "key up 97 0"}},
        // A key without a character types nothing either.
        {"function key", [](XInput& in) { in.tap(XK_F1); }, {}, {"key down 282 0", "key up 282 0"}},
        {"return", [](XInput& in) { in.tap(XK_Return); }, {}, {"key down 13 0", "char 13", "key up 13 0"}},
    };
    for (auto const& c : aCases) {
        m_pRecorder->m_consumedKeys = c.consumed;
        EXPECT_EQ(c.expected, oneFrame([&] { c.input(*m_pInput); })) << c.psName;
    }
}

TEST_F(PumpTest, AHeldKeyRepeats)
{
    m_pInput->key(XK_a, true);
    pumpFor([this] { pump(); }, 700);
    m_pInput->key(XK_a, false);
    pumpFor([this] { pump(); }, 50);
    int nDowns = 0, nChars = 0;
    for (std::string const& sEvent : takeEvents()) {
        nDowns += sEvent == "key down 97 0";
        nChars += sEvent == "char 97";
    }
    // The first repeat after 500 ms, then one every 30 ms.
    EXPECT_GE(nDowns, 3);
    EXPECT_LE(nDowns, 12);
    EXPECT_EQ(nDowns, nChars);
}

TEST_F(PumpTest, MotionOfAFrameIsOneMoveAtTheEnd)
{
    EXPECT_EQ((std::vector<std::string>{"move 300,200"}), oneFrame([this] {
                  for (int i = 1; i <= 10; ++i)
                      m_pInput->moveInWindow(30 * i, 20 * i);
              }));
    // A button acts where the pointer was pressed: the move there comes
    // first, and none is left for the end of the frame.
    EXPECT_EQ((std::vector<std::string>{"move 400,300", "down 1 400,300", "up 1 400,300", "key down 97 0",
                                        "char 97", "key up 97 0"}),
              oneFrame([this] {
                  m_pInput->moveInWindow(350, 250);
                  m_pInput->moveInWindow(400, 300);
                  m_pInput->click(1);
                  m_pInput->tap(XK_a);
              }));
    // A frame without motion sends no move.
    EXPECT_EQ((std::vector<std::string>{"down 1 400,300", "up 1 400,300"}),
              oneFrame([this] { m_pInput->click(1); }));
}

// A move to where the X pointer already stands still reaches an
// application that last saw the pointer elsewhere. Here the pointer got
// there while another client held it grabbed on the SDL window: its
// motion went to that client, and the grab's end, over the same window,
// crosses no window.
TEST_F(PumpTest, AMoveToWhereThePointerAlreadyStandsReachesTheApplication)
{
    m_pInput->moveInWindow(200, 150);
    ASSERT_TRUE(pumpUntilEvent("move 200,150"));
    XInput other;
    ASSERT_EQ(GrabSuccess, XGrabPointer(other.display(), XInput::sdlWindow(), False, PointerMotionMask,
                                        GrabModeAsync, GrabModeAsync, None, None, CurrentTime));
    other.moveInWindow(300, 250);
    XUngrabPointer(other.display(), CurrentTime);
    XSync(other.display(), False);
    pumpFor([this] { pump(); }, 100);
    int nX = 0, nY = 0;
    ASSERT_TRUE(m_pInput->pointerInWindow(&nX, &nY));
    ASSERT_EQ(300, nX);
    ASSERT_EQ(250, nY);
    ASSERT_EQ(Point(200, 150), m_pApp->getMousePosition()) << "the application saw the move under the grab";
    takeEvents();

    m_pInput->moveInWindow(300, 250);
    EXPECT_TRUE(pumpUntilEvent("move 300,250"));
    EXPECT_EQ(Point(300, 250), m_pApp->getMousePosition());
}

TEST_F(PumpTest, ButtonFlags)
{
    m_pInput->moveInWindow(123, 45);
    pumpFor([this] { pump(); }, 50);
    takeEvents();
    const struct {
        unsigned nXButton;
        int nFlag;
    } aCases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}};
    for (auto const& c : aCases) {
        std::string sFlag = std::to_string(c.nFlag);
        EXPECT_EQ((std::vector<std::string>{"down " + sFlag + " 123,45", "up " + sFlag + " 123,45"}),
                  oneFrame([&] { m_pInput->click(c.nXButton); }))
            << "X button " << c.nXButton;
    }
    // Buttons beyond the wheel have no flag and reach nobody.
    EXPECT_EQ(std::vector<std::string>{}, oneFrame([this] {
                  m_pInput->click(6);
                  m_pInput->click(7);
              }));
}

TEST_F(PumpTest, FocusActivatesAndDeactivatesOnce)
{
    m_pInput->focusRoot();
    ASSERT_TRUE(pumpUntilEvent("deactivate"));
    m_pInput->focusRoot();
    pumpFor([this] { pump(); }, 100);
    m_pInput->focusSdlWindow();
    ASSERT_TRUE(pumpUntilEvent("activate"));
    pumpFor([this] { pump(); }, 100);
    int nDeactivations = 0, nActivations = 0;
    for (std::string const& sEvent : takeEvents()) {
        nDeactivations += sEvent == "deactivate";
        nActivations += sEvent == "activate";
    }
    EXPECT_EQ(1, nDeactivations);
    EXPECT_EQ(1, nActivations);
}

TEST_F(PumpTest, PointerLeavingAndEnteringSwitchesTheCursor)
{
    m_pInput->moveOnScreen(1200, 1000);
    ASSERT_TRUE(pumpUntilEvent("cursor off"));
    m_pInput->moveInWindow(200, 200);
    ASSERT_TRUE(pumpUntilEvent("cursor on"));
    pumpFor([this] { pump(); }, 50);
    for (std::string const& sEvent : takeEvents())
        EXPECT_TRUE(sEvent == "cursor off" || sEvent == "cursor on" || sEvent.rfind("move ", 0) == 0) << sEvent;
}

TEST_F(PumpTest, SetMousePositionWarpsThePointer)
{
    m_pPlatform->setMousePosition(321, 123);
    int nX = 0, nY = 0;
    m_pPlatform->getMousePosition(&nX, &nY);
    EXPECT_EQ(321, nX);
    EXPECT_EQ(123, nY);
    Window root, child;
    int nRootX, nRootY, nWinX, nWinY;
    unsigned nMask;
    XQueryPointer(m_pInput->display(), XInput::sdlWindow(), &root, &child, &nRootX, &nRootY, &nWinX, &nWinY, &nMask);
    EXPECT_EQ(321, nWinX);
    EXPECT_EQ(123, nWinY);
}

// Full screen on a 1440 x 900 desktop shows the 800 x 600 picture scaled
// by 1.5 from x = 120; the pointer is kept inside it.
class WidePumpTest : public WindowFixture {
protected:
    int screen() const override { return SCREEN_WIDE; }
};

TEST_F(WidePumpTest, PointerOutsideThePictureIsClampedAndWarpedBack)
{
    ASSERT_TRUE(openWindow(800, 600, 1 | 12 | 32));
    m_pDriver->setCustomCursor(false);
    m_pInput->moveInWindow(700, 450);
    ASSERT_TRUE(pumpUntilEvent("move 386,300"));
    takeEvents();

    // The mapping alone: outside the picture it clamps, warps and answers
    // false; then the pointer is inside again.
    m_pInput->moveInWindow(30, 600);
    SDL_Delay(100);
    SDL_PumpEvents();
    EXPECT_FALSE(m_pPlatform->updateMousePosition());
    SDL_Delay(100);
    SDL_PumpEvents(); // the warp's motion
    EXPECT_TRUE(m_pPlatform->updateMousePosition());
    int nMappedX = -1, nMappedY = -1;
    m_pPlatform->getMousePosition(&nMappedX, &nMappedY);
    EXPECT_EQ(0, nMappedX);
    EXPECT_EQ(400, nMappedY);
    pumpFor([this] { pump(); }, 50);
    takeEvents();

    // Through the pump: the pointer is put back at the left edge, and the
    // move that reaches the application (in this frame or the next, when
    // SDL has seen the warp) is the clamped one.
    m_pInput->moveInWindow(60, 450);
    EXPECT_TRUE(pumpUntilEvent("move 0,300"));
    pumpFor([this] { pump(); }, 50);
    EXPECT_EQ((std::vector<std::string>{"move 0,300"}), takeEvents());
    int nX = -1, nY = -1;
    m_pPlatform->getMousePosition(&nX, &nY);
    EXPECT_EQ(0, nX);
    EXPECT_EQ(300, nY);
    Window root, child;
    int nRootX, nRootY, nWinX, nWinY;
    unsigned nMask;
    XQueryPointer(m_pInput->display(), XInput::sdlWindow(), &root, &child, &nRootX, &nRootY, &nWinX, &nWinY, &nMask);
    EXPECT_EQ(120, nWinX);
    EXPECT_EQ(450, nWinY);

    // Inside the picture: mapped, not clamped.
    m_pInput->moveInWindow(1319, 0);
    EXPECT_TRUE(pumpUntilEvent("move 799,0"));
    m_pInput->click(1);
    EXPECT_TRUE(pumpUntilEvent("up 1 799,0"));
}

// ---- The pointer through the picture as it is placed

namespace {

// An input sprite that counts the presses that reach it.
class TargetSprite : public Sprite {
public:
    TargetSprite(ImagePtr pImage, int nX, int nY) : Sprite(pImage, nX, nY, 0) { setHitMode(HIT_IMAGE); }
    bool onMouseButtonDown(int) override
    {
        ++m_nPresses;
        return false;
    }
    int m_nPresses = 0;
};

// A top mode that records the presses that reach it.
class ClickMode : public GameMode {
public:
    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        m_presses.push_back(std::to_string(nButton) + " " + std::to_string(nX) + "," + std::to_string(nY));
        return true;
    }
    std::vector<std::string> m_presses;
};

struct PlacementCase {
    char const* psName;
    int nScreen;
    bool bFullscreen;
    // Where the picture lies on the screen (full screen), and its scale.
    int nLeft, nTop;
    float fScale;
};

void PrintTo(PlacementCase const& c, std::ostream* pStream)
{
    *pStream << c.psName;
}

const PlacementCase s_aPlacements[] = {
    // The mode cannot change: the picture lies unscaled in the middle.
    {"FullScreenUnscaledIn1280x1024", SCREEN_DESKTOP, true, 240, 212, 1.0f},
    // A wide desktop keeps its size: the picture scaled between bars.
    {"FullScreenScaledIn1920x1080", SCREEN_FULL_HD, true, 240, 0, 1.8f},
    {"WindowIn1280x1024", SCREEN_DESKTOP, false, 0, 0, 1.0f},
};

class PlacementTest : public WindowFixture, public ::testing::WithParamInterface<PlacementCase> {
protected:
    int screen() const override { return GetParam().nScreen; }

    // The screen pixel that shows the middle of picture pixel (x, y).
    void screenPoint(int nX, int nY, int* pX, int* pY)
    {
        PlacementCase const& c = GetParam();
        int nLeft = c.nLeft;
        int nTop = c.nTop;
        if (!c.bFullscreen)
            m_pInput->windowOrigin(&nLeft, &nTop);
        *pX = nLeft + (int)(((float)nX + 0.5f) * c.fScale);
        *pY = nTop + (int)(((float)nY + 0.5f) * c.fScale);
    }
};

TEST_P(PlacementTest, AClickReachesTheTopModeAtItsPicturePointWhereverThePointerWas)
{
    PlacementCase const& c = GetParam();
    // The game's default: the custom cursor, the system's hidden.
    ASSERT_TRUE(openWindow(800, 600, (c.bFullscreen ? 1 : 0) | 12 | 32));
    ASSERT_EQ(c.bFullscreen, m_pDriver->isFullscreen());
    ClickMode* pMode = new ClickMode;
    m_pApp->pushMode(pMode);

    const struct {
        int nX, nY;
    } aTargets[] = {{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}};
    std::vector<KEL::SmartPtr<TargetSprite>> targets;
    for (auto const& t : aTargets) {
        // A 3 x 3 target around the point, inside the picture.
        int nLeft = t.nX == 0 ? 0 : t.nX - (t.nX == 799 ? 2 : 1);
        int nTop = t.nY == 0 ? 0 : t.nY - (t.nY == 599 ? 2 : 1);
        KEL::SmartPtr<TargetSprite> pTarget = new TargetSprite(m_pApp->createImage(3, 3, true), nLeft, nTop);
        pMode->addInputSprite(pTarget.getObject());
        targets.push_back(pTarget);
    }
    // Places the pointer comes from: screen corners, outside the picture,
    // other picture points.
    int nScreenWidth = DisplayWidth(m_pInput->display(), DefaultScreen(m_pInput->display()));
    int nScreenHeight = DisplayHeight(m_pInput->display(), DefaultScreen(m_pInput->display()));
    std::vector<std::pair<int, int>> froms = {{0, 0}, {nScreenWidth - 1, nScreenHeight - 1}, {100, nScreenHeight / 2}};
    for (auto const& t : aTargets) {
        int nX = 0, nY = 0;
        screenPoint(t.nX, t.nY, &nX, &nY);
        froms.push_back({nX, nY});
    }

    for (size_t i = 0; i < sizeof(aTargets) / sizeof(aTargets[0]); ++i) {
        auto const& t = aTargets[i];
        std::string sExpected = "1 " + std::to_string(t.nX) + "," + std::to_string(t.nY);
        testrows::eachRow(froms, [&](auto const& from) {
            m_pInput->moveOnScreen(from.first, from.second);
            pumpFor([this] { pump(); }, 60);
            pMode->m_presses.clear();
            int nPresses = targets[i]->m_nPresses;
            // The move and the press in the same instant.
            int nX = 0, nY = 0;
            screenPoint(t.nX, t.nY, &nX, &nY);
            m_pInput->moveOnScreen(nX, nY);
            m_pInput->click(1);
            ASSERT_TRUE(pumpUntil([this] { pump(); }, [&] { return !pMode->m_presses.empty(); }))
                << sExpected << " from " << from.first << "," << from.second << " " << ::testing::PrintToString(takeEvents());
            EXPECT_EQ(std::vector<std::string>{sExpected}, pMode->m_presses)
                << "from " << from.first << "," << from.second;
            EXPECT_EQ(nPresses + 1, targets[i]->m_nPresses)
                << sExpected << " from " << from.first << "," << from.second;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::ValuesIn(s_aPlacements),
                         [](::testing::TestParamInfo<PlacementCase> const& info) { return info.param.psName; });

} // namespace
