// Test doubles for the engine's application tests: a platform whose clock
// only moves when a frame sleeps or a test says so, a video driver that
// counts what it is asked to do, an audio driver that records its calls, a
// mode that records its hooks, and a fixture that builds the application
// over them with its log in a temporary folder. Nothing here touches SDL.
#ifndef TESTS_ENGINE_ENGINE_TEST_UTIL_H
#define TESTS_ENGINE_ENGINE_TEST_UTIL_H

#include "engine/sound/audiodriver.h"
#include "engine/gfx/color.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/app/platform.h"
#include "engine/app/videodriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <functional>
#include <vector>

namespace enginetest {

// One shared record of what happened, in order ("A.onInit", "render", ...).
inline std::vector<std::string>& events()
{
    // The list is a local static of an inline function, so all source files of a test program
    // share the one list, built at the first call. It outlives each test, which is why
    // AppFixture::SetUp empties it.
    static std::vector<std::string> s_events;
    return s_events;
}

inline void record(std::string const& sEvent)
{
    events().push_back(sEvent);
}

// Holds no window and no pixels: calls that matter to tests move a counter, a flag or the shared
// record, and the rest do nothing or give fixed answers such as the 800 x 600 size.
class FakeVideoDriver : public IVideoDriver {
public:
    bool m_bFullscreen = false;
    // Set to false to imitate a display that refuses to go fullscreen.
    bool m_bCanFullscreen = true;
    int m_nRenders = 0;
    int m_nPresents = 0;
    int m_nClears = 0;
    bool m_bCustomCursor = true;
    std::function<void()> m_onRender;

    void init(KEL::SmartPtr<Image>) override {}
    void shutdown() override {}
    char const* getName() override { return "fake video"; }
    bool isAccelerated() override { return false; }
    bool setVideoMode(int, int, int) override { return true; }
    bool isFullscreen() override { return m_bFullscreen; }
    void setFullscreen(bool bOn) override
    {
        // Only switching on can be refused. With m_bCanFullscreen false, setFullscreen(true)
        // leaves m_bFullscreen as it was, while setFullscreen(false) still clears it. The caller
        // gets no error and learns the outcome from isFullscreen.
        if (!bOn || m_bCanFullscreen)
            m_bFullscreen = bOn;
    }
    int getBPP() override { return 32; }
    void setBPP(int) override {}
    PixelFormatInfo getOpaqueFormat() override { return PixelFormatInfo{24, 0, 0xFF, 0xFF00, 0xFF0000}; }
    PixelFormatInfo getAlphaFormat() override { return PixelFormatInfo{32, 0, 0xFF, 0xFF00, 0xFF0000}; }
    void setCaption(char const*) override {}
    void iconify() override { record("iconify"); }
    void render() override
    {
        ++m_nRenders;
        record("render");
        // The action runs after the count and the event, so it already sees this render counted,
        // and events it causes follow "render".
        if (m_onRender)
            m_onRender();
    }
    void present() override
    {
        ++m_nPresents;
        record("present");
    }
    void clear(Color const& color) override
    {
        ++m_nClears;
        record("clear " + std::to_string(color.getR()) + "," + std::to_string(color.getG()) + "," +
               std::to_string(color.getB()) + "," + std::to_string(color.getA()));
    }
    // Raises both counters but records no event, so a test of this path has to look at the
    // counters and not at the event list.
    void clearAndPresent(Color const&) override { ++m_nClears; ++m_nPresents; }
    int getWidth() override { return 800; }
    int getHeight() override { return 600; }
    void getSize(int* pWidth, int* pHeight) override
    {
        *pWidth = 800;
        *pHeight = 600;
    }
    void setCursorImage(Image*) override {}
    // There is no sprite to hand out, so code that asks for one ends in an exception instead of
    // going on with an empty pointer.
    KEL::SmartPtr<Sprite> getCursorSprite() override { throw std::logic_error("no cursor sprite here"); }
    void setCursorVisible(bool) override {}
    bool isCursorVisible() override { return true; }
    void setCustomCursor(bool bCustom) override { m_bCustomCursor = bCustom; }
    bool isCustomCursor() override { return m_bCustomCursor; }
    void setOrigin(int, int) override {}
    void prepareImage(Image*) override {}
};

class FakePlatform : public IPlatform {
public:
    // Created with the platform and deleted by its destructor; pointers taken from here, such as
    // AppFixture::m_pVideo, are valid only as long as the platform.
    FakeVideoDriver* m_pVideo = new FakeVideoDriver;
    // The fake clock in milliseconds. It starts at the same value as AppFixture::m_nLast, so no
    // time has passed when a test runs its first frame, unless the test moved the clock before.
    uint32_t m_nNow = 1000;
    std::vector<uint32_t> m_delays;
    int m_nPumps = 0;
    int m_nShutdowns = 0;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    // Runs inside every pumpEvents, as the events of a frame would.
    std::function<void()> m_onPump;
    std::function<void()> m_onShutdown;

    ~FakePlatform() override { delete m_pVideo; }

    void createDefaultDrivers() override {}
    void init() override {}
    void shutdown() override
    {
        ++m_nShutdowns;
        if (m_onShutdown)
            m_onShutdown();
    }
    char const* getName() override { return "fake platform"; }
    void pumpEvents() override
    {
        ++m_nPumps;
        record("pump");
        if (m_onPump)
            m_onPump();
    }
    uint32_t getTicks() override { return m_nNow; }
    // Returns at once and moves the clock instead of waiting: at 1000, delay(16) adds 16 to
    // m_delays and getTicks then gives 1016. A loop that waits for a tick by sleeping therefore
    // ends without real time passing.
    void delay(uint32_t nMilliseconds) override
    {
        m_delays.push_back(nMilliseconds);
        m_nNow += nMilliseconds;
    }
    // Exactly one button, and below exactly one key, counts as held, so a test can tell whether
    // the number it asked about really reached the platform.
    bool isMouseButtonDown(int nButton) override { return nButton == 3; }
    bool isKeyDown(int nKey) override { return nKey == 97; }
    int getModState() override { return 0x0100; }
    int getDelayConstant() override { return 500; }
    void getMousePosition(int* pX, int* pY) override
    {
        *pX = m_nMouseX;
        *pY = m_nMouseY;
    }
    // Only stores the position for getMousePosition to return; no move event comes from it.
    void setMousePosition(int nX, int nY) override
    {
        m_nMouseX = nX;
        m_nMouseY = nY;
    }
    int getJoystickCount() override { return 0; }
    char const* getJoystickName(int) override { return ""; }
    int getJoystickAxisCount(int) override { return 0; }
    int getJoystickButtonCount(int) override { return 0; }
    float getJoystickAxis(int, int) override { return 0.0f; }
    bool isJoystickButtonDown(int, int) override { return false; }
    bool openURL(char const*) override { return false; }
    MutexImpl* createMutex() override { return nullptr; }
    IVideoSpriteImpl* createVideoStream() override { return nullptr; }
    IVideoDriver* getVideoDriver() override { return m_pVideo; }
    // The platform offers no audio driver. A test that wants one puts it into
    // TestApp::m_pAudioDriver itself.
    IAudioDriver* getAudioDriver() override { return nullptr; }
    ImageFactory* getImageFactory() override { return nullptr; }
};

// Keeps volumes and update times as numbers and the other recorded calls as text in m_calls. Only
// update also writes to the shared event record.
class FakeAudioDriver : public IAudioDriver {
public:
    std::vector<float> m_updates;
    std::vector<float> m_musicVolumes;
    std::vector<float> m_soundVolumes;
    std::vector<std::string> m_calls;
    // The answer of playSample whatever channel was asked for, so a test can tell the requested
    // channel from the one returned.
    int m_nChannelToPlay = 5;

    bool init() override { return true; }
    void shutdown() override {}
    void setDisabled(bool) override {}
    int playSample(KEL::SmartPtr<Sample>, bool bLoop, int nChannel) override
    {
        // For example, playSample(sample, true, 2) adds "play 2 loop" and still returns 5 by
        // default.
        m_calls.push_back("play " + std::to_string(nChannel) + (bLoop ? " loop" : ""));
        return m_nChannelToPlay;
    }
    void playMusic(KEL::SmartPtr<Music>, bool bLoop) override { m_calls.push_back(bLoop ? "music loop" : "music"); }
    void setMusicPosition(float) override {}
    // The getters stay at 1.0 after a set; what was set is found in m_soundVolumes and
    // m_musicVolumes.
    float getSoundVolume() override { return 1.0f; }
    void setSoundVolume(float fVolume) override { m_soundVolumes.push_back(fVolume); }
    float getMusicVolume() override { return 1.0f; }
    void setMusicVolume(float fVolume) override { m_musicVolumes.push_back(fVolume); }
    void setChannelPanning(int nChannel, unsigned char nLeft, unsigned char nRight) override
    {
        m_calls.push_back("pan " + std::to_string(nChannel) + " " + std::to_string(nLeft) + " " +
                          std::to_string(nRight));
    }
    void setChannelPosition(int, float, float) override {}
    KEL::String getChannelSampleName(int) override { return KEL::String(); }
    bool isChannelPlaying(int) override { return false; }
    void stopChannel(int nChannel, float fFade) override
    {
        // std::to_string writes a float with six decimals, so channel 5 with a fade of 0.5 gives
        // "stop 5 0.500000". Expected texts must have that form, for stopMusic too.
        m_calls.push_back("stop " + std::to_string(nChannel) + " " + std::to_string(fFade));
    }
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    bool isMusicPlaying() override { return false; }
    void stopMusic(float fFade) override { m_calls.push_back("stop music " + std::to_string(fFade)); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void pauseAll(bool) override {}
    IResourceLoader<Sample>* getSampleLoader() override { return nullptr; }
    IResourceLoader<Music>* getMusicLoader() override { return nullptr; }
    void update(float fSeconds) override
    {
        m_updates.push_back(fSeconds);
        // Goes into the shared record so that a test can check where audio comes in a frame
        // relative to "pump", "render" and "present".
        record("audio");
    }
};

// The application with its protected state in reach of the tests.
class TestApp : public GameApp {
public:
    using GameApp::m_bAudioEnabled;
    using GameApp::m_bStackChanged;
    using GameApp::m_lEndedModes;
    using GameApp::m_lResourceProviders;
    using GameApp::m_lWarningHistory;
    using GameApp::m_lWarningQueue;
    using GameApp::m_nWarningThreshold;
    using GameApp::m_pAudioDriver;
    using GameApp::m_pSoundtrackManager;

    std::function<void()> m_onInit;

    // Replaces the base class's init without calling it; the test's own start-up work goes into
    // m_onInit.
    void init() override
    {
        record("app.init");
        if (m_onInit)
            m_onInit();
    }
    void onExit() override
    {
        record("app.onExit");
        // Unlike init and onUpdate, this passes on to the base class, so the real exit work runs,
        // after the event has been recorded.
        GameApp::onExit();
    }
    void onUpdate(float) override { record("app.onUpdate"); }
};

// A mode that records its hooks as "<name>.<hook>"; each hook can also run
// an action of the test.
class RecordingMode : public GameMode {
public:
    // pDeleted is optional. When given, the destructor sets the flag to true, so the flag must
    // outlive the mode.
    explicit RecordingMode(std::string const& sName, bool* pDeleted = nullptr)
        : m_sName(sName), m_pDeleted(pDeleted)
    {
    }
    ~RecordingMode() override
    {
        record(m_sName + ".deleted");
        if (m_pDeleted)
            *m_pDeleted = true;
    }

    std::string m_sName;
    bool* m_pDeleted;
    int m_nUpdates = 0;
    // Empty by default, and then skipped. Each runs after its hook has recorded its event, so
    // whatever the action triggers appears later in the list.
    std::function<void()> m_onInit, m_onEnd, m_onActivated, m_onUpdate;

    void onInit() override
    {
        record(m_sName + ".onInit");
        if (m_onInit)
            m_onInit();
    }
    void onEnd() override
    {
        record(m_sName + ".onEnd");
        if (m_onEnd)
            m_onEnd();
    }
    void onEnded() override { record(m_sName + ".onEnded"); }
    void onSuspend() override { record(m_sName + ".onSuspend"); }
    void onActivated() override
    {
        record(m_sName + ".onActivated");
        if (m_onActivated)
            m_onActivated();
    }
    void onCovered(GameMode* pMode) override
    {
        // The cast gives null for a null pointer or a mode of another class, and the event then
        // shows "?". Between two recording modes A and B it reads "A.onCovered(B)".
        RecordingMode* pOther = dynamic_cast<RecordingMode*>(pMode);
        record(m_sName + ".onCovered(" + (pOther ? pOther->m_sName : std::string("?")) + ")");
    }
    void onUpdate(float) override
    {
        ++m_nUpdates;
        record(m_sName + ".onUpdate");
        if (m_onUpdate)
            m_onUpdate();
    }
};

// An input handler of the application that records every mouse move.
class MoveRecorder : public IInputHandler {
public:
    bool onMouseMove(int nX, int nY) override
    {
        record("move " + std::to_string(nX) + "," + std::to_string(nY));
        return false;
    }
};

// A temporary folder, removed with its content at the end.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. The returned pointer leads into the array, hence the copy into
        // m_sPath.
        char szTemplate[] = "/tmp/engine_test_XXXXXX";
        char* psPath = mkdtemp(szTemplate);
        if (!psPath)
            throw std::runtime_error("mkdtemp failed");
        m_sPath = psPath;
    }
    ~TempFolder()
    {
        std::string sCommand = "rm -rf '" + m_sPath + "'";
        // A failed removal is ignored; at worst the folder stays behind.
        if (system(sCommand.c_str()) != 0) {
        }
    }
    std::string const& path() const { return m_sPath; }
    // Only builds the path; it neither creates the file nor checks for it.
    std::string file(char const* psName) const { return m_sPath + "/" + psName; }

private:
    std::string m_sPath;
};

inline std::string readFile(std::string const& sPath)
{
    std::string sContent;
    FILE* pFile = fopen(sPath.c_str(), "rb");
    // A file that can't be opened reads as empty, so a caller can't tell a missing file from an
    // empty one.
    if (!pFile)
        return sContent;
    char buffer[4096];
    size_t nRead;
    // Appending by count keeps zero bytes and handles a short last block. The loop ends when fread
    // returns 0, at the end of the file or on an error.
    while ((nRead = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        sContent.append(buffer, nRead);
    fclose(pFile);
    return sContent;
}

// The application over the fake platform, its log in a temporary folder.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        events().clear();
        // The log is opened before the application is built, so that messages from its
        // construction already have a file to go to.
        GameApp::openLog(m_temp.file("test.log").c_str());
        // onExit saves the configuration: keep it out of the working folder.
        GameApp::setConfigFilePath(m_temp.file("config.dat").c_str());
        m_pApp = new TestApp;
        m_pPlatform = new FakePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
    }
    void TearDown() override
    {
        // The application goes first, while the log is still open and the modes in m_ownModes
        // still exist, in case it refers to them on its way out. m_pApp is not reset here, so a
        // derived TearDown must not use it afterwards.
        delete m_pApp;
        GameApp::closeLog();
        for (RecordingMode* pMode : m_ownModes)
            delete pMode;
    }

    // A mode that the test deletes itself (never pushed, or suspended).
    RecordingMode* ownMode(std::string const& sName)
    {
        RecordingMode* pMode = new RecordingMode(sName);
        // Listed here, the mode is deleted by TearDown. One that the application deletes as well
        // would be freed twice.
        m_ownModes.push_back(pMode);
        return pMode;
    }

    std::string logText() const { return readFile(m_temp.file("test.log")); }

    // Events recorded since the last call.
    std::vector<std::string> takeEvents()
    {
        // Copies the list and then empties it, so two calls in a row give the events and then an
        // empty list. This includes events from before the first call, back to SetUp.
        std::vector<std::string> result = events();
        events().clear();
        return result;
    }

    // One outer frame as run() drives them.
    void runFrame()
    {
        m_pApp->frame(m_nLast, m_nNext, false);
    }

    // As a member it is created before SetUp and removed after TearDown, so the log is already
    // closed when its folder disappears.
    TempFolder m_temp;
    TestApp* m_pApp = nullptr;
    FakePlatform* m_pPlatform = nullptr;
    FakeVideoDriver* m_pVideo = nullptr;
    std::vector<RecordingMode*> m_ownModes;
    uint32_t m_nLast = 1000;
    // 16 ms after m_nLast, and so 16 ms ahead of the fake clock's starting value.
    uint32_t m_nNext = 1016;
};

} // namespace enginetest

#endif // TESTS_ENGINE_ENGINE_TEST_UTIL_H
