// Starting without a usable display: the OpenGL driver never lets SDL fall
// back to its text-mode video drivers (which draw over the terminal), says
// which display it could not open, honours the driver a user chose, logs a
// desktop of unknown size without a made-up aspect, and its mode search
// never asks SDL about modes while video is stopped (SDL crashes then).
// The demonstration program run on a display that does not exist ends with
// that message and status 1.
//
// The display named is one that does not exist, and what needs video
// running uses SDL's dummy driver; only the test of mode changes on a
// server that resets starts an X server (one of its own).
#include "engine/testutil/scoped_env.h"
#include "engine/testutil/xvfb.h"
#include "kel/testutil/child_process.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using enginetest::ScopedEnv;

namespace {

bool exists(std::string const& sPath)
{
    struct stat info;
    return stat(sPath.c_str(), &info) == 0;
}

// A display no X server serves: neither its socket nor its lock file
// exists.
std::string missingDisplay()
{
    for (int n = 917;; ++n) {
        std::string sNumber = std::to_string(n);
        if (!exists("/tmp/.X11-unix/X" + sNumber) && !exists("/tmp/.X" + sNumber + "-lock"))
            return ":" + sNumber;
    }
}

std::string readFile(std::string const& sPath)
{
    std::string sText;
    FILE* pFile = fopen(sPath.c_str(), "rb");
    if (!pFile)
        return sText;
    char acBuffer[4096];
    size_t nRead;
    while ((nRead = fread(acBuffer, 1, sizeof(acBuffer), pFile)) > 0)
        sText.append(acBuffer, nRead);
    fclose(pFile);
    return sText;
}

// The engine's start-up over SDL, its log in a temporary file: the
// application, the platform and the OpenGL driver, nothing started yet.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acFolder[] = "/tmp/display_test_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(acFolder));
        m_sFolder = acFolder;
        m_sLog = m_sFolder + "/test.log";
        GameApp::openLog(m_sLog.c_str());
        m_pApp = new GameApp;
        // Without the application's own first line.
        if (FILE* pFile = fopen(m_sLog.c_str(), "wb"))
            fclose(pFile);
        m_pPlatform = new SDLPlatform;
        m_pApp->setPlatform(m_pPlatform);
    }
    void TearDown() override
    {
        delete m_pApp; // shuts the platform and its drivers down
        GameApp::closeLog();
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // Attaches the driver and starts SDL.
    void start(OGLVideoDriver* pDriver)
    {
        m_pPlatform->setVideoDriver(pDriver);
        m_pPlatform->init();
    }

    std::string logText() const { return readFile(m_sLog); }

    std::string m_sFolder;
    std::string m_sLog;
    GameApp* m_pApp = nullptr;
    SDLPlatform* m_pPlatform = nullptr;
};

// The driver's message when video does not start names what could not be
// used; SDL's own reason follows it.
TEST_F(DisplayTest, VideoThatCannotStartNamesTheDisplay)
{
    std::string sDisplay = missingDisplay();
    struct Case {
        char const* psDisplay;   // null: not set
        char const* psDriver;    // SDL_VIDEODRIVER, null: not set
        std::string sExpected;   // the start of the message
    } const aCases[] = {
        {sDisplay.c_str(), nullptr, "OGLVideoDriver::startVideo : Could not open the display \"" + sDisplay + "\" : "},
        {sDisplay.c_str(), "", "OGLVideoDriver::startVideo : Could not open the display \"" + sDisplay + "\" : "},
        {nullptr, nullptr, "OGLVideoDriver::startVideo : Could not open a display : DISPLAY is not set"},
        {"", nullptr, "OGLVideoDriver::startVideo : Could not open a display : DISPLAY is not set"},
        {sDisplay.c_str(), "nosuchdriver",
         "OGLVideoDriver::startVideo : Could not start the SDL video driver \"nosuchdriver\" (SDL_VIDEODRIVER) : "},
    };
    OGLVideoDriver* pDriver = new OGLVideoDriver;
    start(pDriver);
    for (Case const& c : aCases) {
        SCOPED_TRACE(std::string("DISPLAY ") + (c.psDisplay ? c.psDisplay : "(unset)") + ", SDL_VIDEODRIVER " +
                     (c.psDriver ? c.psDriver : "(unset)"));
        ScopedEnv display("DISPLAY", c.psDisplay);
        ScopedEnv driver("SDL_VIDEODRIVER", c.psDriver);
        std::string sMessage;
        try {
            pDriver->init(ImagePtr());
        } catch (KEL::FatalErrorException& e) {
            sMessage = e.getMessage();
        }
        EXPECT_EQ(c.sExpected, sMessage.substr(0, c.sExpected.size())) << sMessage;
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    }
}

// A driver the user chose is used (here SDL's dummy one, which knows no
// desktop size): the log says the size is unknown, with no aspect made of
// 0 / 0.
TEST_F(DisplayTest, TheUsersDriverIsUsedAndAnUnknownDesktopLogsNoAspect)
{
    ScopedEnv display("DISPLAY", missingDisplay().c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    OGLVideoDriver* pDriver = new OGLVideoDriver;
    start(pDriver);
    pDriver->init(ImagePtr());
    std::string sLog = logText();
    EXPECT_EQ("O: Driver : dummy\nO: Desktop resolution is unknown\n", sLog);
    EXPECT_EQ(std::string::npos, sLog.find("nan"));
    EXPECT_FALSE(pDriver->isDesktopSizeKnown());
    EXPECT_FALSE(pDriver->isWideDesktop());
    EXPECT_EQ(0.0f, pDriver->getDesktopAspect());
}

// The driver with its tries recorded: whether SDL video ran when each try
// began. With bLoseVideo, video cannot start again once the search began
// (as when the display goes away), so the first try's restart fails.
class RecordingDriver : public OGLVideoDriver {
public:
    explicit RecordingDriver(bool bLoseVideo) : m_bLoseVideo(bLoseVideo) {}

    void onBeforeSetMode() override
    {
        if (m_bLoseVideo)
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
    }
    bool trySetMode(int nWidth, int nHeight, int nBPP, bool bFullscreen, int nFlags, int nWindowFlags) override
    {
        m_tries.push_back(std::string(bFullscreen ? "full " : "wnd ") + std::to_string(nBPP) +
                          (SDL_WasInit(SDL_INIT_VIDEO) ? "" : " without video"));
        return OGLVideoDriver::trySetMode(nWidth, nHeight, nBPP, bFullscreen, nFlags, nWindowFlags);
    }

    std::vector<std::string> m_tries;

private:
    bool m_bLoseVideo;
};

// The search over SDL's dummy driver, which has no OpenGL: every try fails.
// A desktop of unknown size sets no limit on the window, so the window is
// tried before full screen, each at every depth.
TEST_F(DisplayTest, AnUnknownDesktopSizeSetsNoLimitOnTheWindow)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    RecordingDriver* pDriver = new RecordingDriver(false);
    start(pDriver);
    pDriver->init(ImagePtr());
    // The base's search itself: the driver's own ends the program.
    EXPECT_FALSE(pDriver->SDLVideoDriverBase::setVideoMode(800, 600, 12 | 32));
    EXPECT_EQ((std::vector<std::string>{"wnd 32", "wnd 24", "wnd 16", "wnd 0", "full 32", "full 24", "full 16",
                                        "full 0"}),
              pDriver->m_tries);
}

// Video that does not start again during the search ends it at once: no
// try begins without video, and a try made without video fails without
// asking SDL (whose mode query would crash).
TEST_F(DisplayTest, TheModeSearchNeverQueriesSDLWithoutVideo)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    RecordingDriver* pDriver = new RecordingDriver(true);
    start(pDriver);
    pDriver->init(ImagePtr());
    EXPECT_FALSE(pDriver->SDLVideoDriverBase::setVideoMode(800, 600, 12 | 32));
    EXPECT_EQ((std::vector<std::string>{"wnd 32"}), pDriver->m_tries);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_NE(std::string::npos, logText().find("V: No video : ")) << logText();

    // A forked child, so that a crash in SDL fails this test alone.
    EXPECT_EXIT(exit(pDriver->trySetMode(800, 600, 32, true, 12 | 32, 0) ? 2 : 0), ::testing::ExitedWithCode(0), "");
}

// ---- A server that resets when its last client leaves

// SDL's video closes every connection to the X server at each mode change.
// On a server that resets when its last client leaves (Xvfb's default, and
// how xvfb-run starts it) that reset the server in the middle of the mode
// change, and the new connections or the mode failed at random. The
// driver's own connection keeps the program a client throughout: a mark
// left on the root window survives the mode changes, as it survives
// anything but a reset.
TEST_F(DisplayTest, ModeChangesDoNotResetTheServer)
{
    keepMesaLoaded();
    int nDisplay = -1;
    pid_t nServer = startXvfb({"1280x1024x24"}, &nDisplay, true);
    ASSERT_GT(nServer, 0) << "Xvfb did not start";
    std::string sDisplay = ":" + std::to_string(nDisplay);
    {
        ScopedEnv display("DISPLAY", sDisplay.c_str());
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        // Until the driver holds its own connection, a client of the test's
        // keeps the server from resetting under the start (a client that
        // came and went before may just have set a reset going: wait it out).
        Display* pKeeper = nullptr;
        for (int nTry = 0; nTry < 500 && !pKeeper; ++nTry) {
            pKeeper = XOpenDisplay(sDisplay.c_str());
            if (!pKeeper)
                usleep(10000);
        }
        ASSERT_NE(nullptr, pKeeper);
        OGLVideoDriver* pDriver = new OGLVideoDriver;
        start(pDriver);
        pDriver->init(ImagePtr());
        EXPECT_TRUE(pDriver->isHoldingDisplay());
        ASSERT_TRUE(pDriver->setVideoMode(800, 600, 12 | 32));
        XCloseDisplay(pKeeper);

        Display* pMarker = XOpenDisplay(sDisplay.c_str());
        ASSERT_NE(nullptr, pMarker);
        Atom nMark = XInternAtom(pMarker, "TAV_TEST_MARK", False);
        unsigned char acValue[] = "kept";
        XChangeProperty(pMarker, DefaultRootWindow(pMarker), nMark, XA_STRING, 8, PropModeReplace, acValue, 4);
        XCloseDisplay(pMarker);

        for (int nFlags : {1 | 12 | 32, 12 | 32, 1 | 12 | 32, 12 | 32})
            ASSERT_TRUE(pDriver->setVideoMode(800, 600, nFlags)) << nFlags;

        Display* pCheck = XOpenDisplay(sDisplay.c_str());
        ASSERT_NE(nullptr, pCheck);
        Atom nType = None;
        int nFormat = 0;
        unsigned long nItems = 0;
        unsigned long nAfter = 0;
        unsigned char* pValue = nullptr;
        XGetWindowProperty(pCheck, DefaultRootWindow(pCheck), XInternAtom(pCheck, "TAV_TEST_MARK", False), 0, 16,
                           False, XA_STRING, &nType, &nFormat, &nItems, &nAfter, &pValue);
        EXPECT_EQ(std::string("kept"), pValue ? std::string((char const*)pValue, nItems) : std::string("(none)"));
        if (pValue)
            XFree(pValue);
        XCloseDisplay(pCheck);
        m_pPlatform->shutdown();
    }
    kill(nServer, SIGTERM);
    waitpid(nServer, nullptr, 0);
}

// ---- The demonstration program

struct DemoRun {
    int nStatus = -1;   // the exit status, -1 when it did not exit
    std::string sOutput; // standard output and error together
};

// Runs tools/spritedemo from the sample content folder with the
// environment given (a null value removes the variable), its output on a
// pipe; TERM names a terminal, so that a text-mode driver would find one
// to draw on.
DemoRun runDemo(std::vector<std::pair<char const*, char const*>> const& env)
{
    DemoRun run;
    std::string sDemo = std::string(TAV_BINARY_DIR) + "/tools/spritedemo";
    int anPipe[2];
    if (pipe(anPipe) != 0)
        return run;
    pid_t nPid = fork();
    if (nPid == 0) {
        close(anPipe[0]);
        dup2(anPipe[1], 1);
        dup2(anPipe[1], 2);
        close(anPipe[1]);
        if (chdir(TAV_BINARY_DIR "/gamedata") != 0)
            _exit(90);
        setenv("TERM", "xterm", 1);
        unsetenv("SDL_VIDEODRIVER");
        for (auto const& var : env) {
            if (var.second)
                setenv(var.first, var.second, 1);
            else
                unsetenv(var.first);
        }
        execl(sDemo.c_str(), sDemo.c_str(), "--frames", "30", (char*)nullptr);
        _exit(91);
    }
    close(anPipe[1]);
    if (nPid < 0) {
        close(anPipe[0]);
        return run;
    }
    bool const bClosed = testchild::readUntilClosed(anPipe[0], &run.sOutput);
    close(anPipe[0]);
    int nStatus = 0;
    if (!testchild::waitForChild(nPid, &nStatus, bClosed ? testchild::WAIT_SECONDS : 0)) {
        ADD_FAILURE() << "the demonstration did not end and was killed";
        return run;
    }
    if (WIFEXITED(nStatus))
        run.nStatus = WEXITSTATUS(nStatus);
    return run;
}

// Without a display the program prints the message and nothing else (no
// text-mode drawing of SDL's on the terminal) and ends with status 1.
TEST(SpriteDemoDisplayTest, WithoutADisplayItSaysSoAndEndsWithStatus1)
{
    if (!exists(std::string(TAV_BINARY_DIR) + "/tools/spritedemo"))
        GTEST_SKIP() << "the demonstration program is not built";
    std::string sDisplay = missingDisplay();
    struct Case {
        char const* psDisplay;
        std::string sExpected;
    } const aCases[] = {
        {sDisplay.c_str(), "spritedemo: OGLVideoDriver::startVideo : Could not open the display \"" + sDisplay +
                               "\" : No available video device\n"},
        {nullptr, "spritedemo: OGLVideoDriver::startVideo : Could not open a display : DISPLAY is not set\n"},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psDisplay ? c.psDisplay : "DISPLAY unset");
        DemoRun run = runDemo({{"DISPLAY", c.psDisplay}});
        EXPECT_EQ(1, run.nStatus);
        EXPECT_EQ(c.sExpected, run.sOutput);
        EXPECT_EQ(std::string::npos, run.sOutput.find('\x1b'));
    }
}

} // namespace
