// Window tests: every test program that includes this header runs on an X
// server of its own. Before the first test a private Xvfb starts on a free
// display (Xvfb -displayfd picks it), with four screens of different
// shapes; DISPLAY points at it, SDL's sound goes to its dummy driver, and
// HOME, XDG_CONFIG_HOME and XDG_STATE_HOME point at a temporary folder. The server stops
// after the last test. Programs run by ctest in parallel therefore never
// share a server, and running a test program by hand needs no X server
// either.
//
// Input reaches the window as real X events, sent through the XTest
// extension on a connection of the test's own, exactly as a person's mouse
// and keyboard would arrive.
//
// Include this header from one source file per test program: it defines
// the program's leak-checker suppressions.
#ifndef TESTS_ENGINE_SDL_TEST_UTIL_H
#define TESTS_ENGINE_SDL_TEST_UTIL_H

#include "engine/core/callbacktarget.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <SDL.h>
// X11 calls its font handle Font, the name of the engine's font class.
#define Font X11Font
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Font

#include <cxxabi.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/testutil/xvfb.h"

namespace sdltest {

// The screens of the private server: a 5:4 desktop larger than the
// window, a wide one, a 4:3 one and a wide one of the common full-HD size.
enum {
    SCREEN_DESKTOP = 0, // 1280 x 1024
    SCREEN_WIDE = 1,    // 1440 x 900
    SCREEN_4_3 = 2,     // 1024 x 768
    SCREEN_FULL_HD = 3  // 1920 x 1080
};

class XServer : public ::testing::Environment {
public:
    static XServer*& instance()
    {
        static XServer* s_pInstance = nullptr;
        return s_pInstance;
    }

    void SetUp() override
    {
        instance() = this;
        char acHome[] = "/tmp/sdl_test_home_XXXXXX";
        if (!mkdtemp(acHome))
            throw std::runtime_error("mkdtemp failed");
        m_sHome = acHome;
        setenv("HOME", m_sHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_sHome + "/.config").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_sHome + "/.local/state").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEO_CENTERED");
        unsetenv("SDL_VIDEO_WINDOW_POS");
        keepMesaLoaded();
        start();
        useScreen(SCREEN_DESKTOP);
    }

    void TearDown() override
    {
        stop();
        if (!m_sHome.empty()) {
            std::string sCommand = "rm -rf '" + m_sHome + "'";
            if (system(sCommand.c_str()) != 0) {
            }
        }
        instance() = nullptr;
    }

    // DISPLAY for one of the screens; SDL reads it when its video starts.
    void useScreen(int nScreen)
    {
        std::string sDisplay = ":" + std::to_string(m_nDisplay) + "." + std::to_string(nScreen);
        setenv("DISPLAY", sDisplay.c_str(), 1);
    }

    int display() const { return m_nDisplay; }

private:
    // Only the process that started the server stops it (a forked death
    // test shares the parent's server).
    void stop()
    {
        if (m_nPid > 0 && m_nOwner == getpid()) {
            kill(m_nPid, SIGTERM);
            int nStatus = 0;
            waitpid(m_nPid, &nStatus, 0);
        }
        m_nPid = -1;
    }
    // A process that ends through exit() without the tear-down (an
    // emergency exit in a death test, say) still stops its server.
    static void stopAtExit()
    {
        if (instance())
            instance()->stop();
    }

    void start()
    {
        m_nOwner = getpid();
        atexit(&XServer::stopAtExit);
        m_nPid = startXvfb({"1280x1024x24", "1440x900x24", "1024x768x24", "1920x1080x24"}, &m_nDisplay);
        if (m_nPid < 0)
            throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }

    pid_t m_nPid = -1;
    pid_t m_nOwner = -1;
    int m_nDisplay = -1;
    std::string m_sHome;
};

inline ::testing::Environment* const g_pXServer = ::testing::AddGlobalTestEnvironment(new XServer);

// Real input for the SDL window, sent through XTest on the test's own
// connection to the screen that DISPLAY names.
class XInput {
public:
    XInput()
    {
        m_pDisplay = XOpenDisplay(nullptr);
        if (!m_pDisplay)
            throw std::runtime_error("cannot open the X display");
        watchErrors(m_pDisplay, true);
        int nEvent, nError, nMajor, nMinor;
        if (!XTestQueryExtension(m_pDisplay, &nEvent, &nError, &nMajor, &nMinor))
            throw std::runtime_error("no XTest extension");
        mapMetaKeys();
    }
    ~XInput()
    {
        if (m_pDisplay) {
            XCloseDisplay(m_pDisplay);
            watchErrors(m_pDisplay, false);
        }
    }

    // How many X errors the test's own connections met (a window that went
    // away while it was queried, say): each failed call reports its failure
    // as its result instead of ending the program.
    static int& errorCount()
    {
        static int s_nErrors = 0;
        return s_nErrors;
    }

    Display* display() const { return m_pDisplay; }

    // The window SDL draws into and its top-level window (the one that
    // gets focus and close requests).
    static Window sdlWindow()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWMInfo(&info) <= 0)
            throw std::runtime_error("no SDL window");
        return info.info.x11.window;
    }
    static Window sdlTopWindow()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWMInfo(&info) <= 0)
            throw std::runtime_error("no SDL window");
        return info.info.x11.wmwindow;
    }

    // Where the SDL window's left-top pixel lies on the screen.
    void windowOrigin(int* pX, int* pY)
    {
        Window child;
        XTranslateCoordinates(m_pDisplay, sdlWindow(), DefaultRootWindow(m_pDisplay), 0, 0, pX, pY, &child);
    }

    // Moves the pointer to window pixel (x, y) of the SDL window.
    void moveInWindow(int nX, int nY)
    {
        int nOriginX = 0, nOriginY = 0;
        windowOrigin(&nOriginX, &nOriginY);
        moveOnScreen(nOriginX + nX, nOriginY + nY);
    }
    // The move reaches the window under the target as motion wherever the
    // pointer stood: an X server may make no event of a motion to where
    // the pointer already stands, and a window that last saw the pointer
    // elsewhere would never learn of it. So there the pointer first steps
    // one pixel aside, then back.
    void moveOnScreen(int nX, int nY)
    {
        int nAtX = 0, nAtY = 0;
        bool bHere = pointerOnScreen(&nAtX, &nAtY);
        if (!bHere || (nAtX == nX && nAtY == nY)) {
            int nAsideX = nX, nAsideY = nY;
            besideOnScreen(nX, nY, &nAsideX, &nAsideY);
            // The pointer may lie on another screen of the server (an
            // earlier test's): fake motion does not leave that screen, a
            // warp does.
            if (bHere)
                XTestFakeMotionEvent(m_pDisplay, DefaultScreen(m_pDisplay), nAsideX, nAsideY, CurrentTime);
            else
                XWarpPointer(m_pDisplay, None, DefaultRootWindow(m_pDisplay), 0, 0, 0, 0, nAsideX, nAsideY);
        }
        XTestFakeMotionEvent(m_pDisplay, DefaultScreen(m_pDisplay), nX, nY, CurrentTime);
        XSync(m_pDisplay, False);
    }
    // Where the pointer stands on the screen that DISPLAY names; false
    // while it is on another screen of the server.
    bool pointerOnScreen(int* pX, int* pY)
    {
        Window root, child;
        int nWinX, nWinY;
        unsigned nMask;
        return XQueryPointer(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &child, pX, pY, &nWinX, &nWinY,
                             &nMask) != False;
    }
    // Where the pointer stands in the SDL window's pixels (for a failed
    // wait's message); false while it is on another screen or no SDL
    // window is open.
    bool pointerInWindow(int* pX, int* pY)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        int nOriginX = 0, nOriginY = 0;
        if (SDL_GetWMInfo(&info) <= 0 || !pointerOnScreen(pX, pY))
            return false;
        windowOrigin(&nOriginX, &nOriginY);
        *pX -= nOriginX;
        *pY -= nOriginY;
        return true;
    }
    // X button numbers: 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down.
    void button(unsigned nButton, bool bPress)
    {
        XTestFakeButtonEvent(m_pDisplay, nButton, bPress ? True : False, CurrentTime);
        XSync(m_pDisplay, False);
    }
    void click(unsigned nButton)
    {
        button(nButton, true);
        button(nButton, false);
    }
    void key(KeySym nSym, bool bPress)
    {
        KeyCode nCode = nSym == XK_Meta_L ? m_nMetaL : nSym == XK_Meta_R ? m_nMetaR : XKeysymToKeycode(m_pDisplay, nSym);
        if (nCode == 0)
            throw std::runtime_error("no key code for a key symbol");
        XTestFakeKeyEvent(m_pDisplay, nCode, bPress ? True : False, CurrentTime);
        XSync(m_pDisplay, False);
    }
    void tap(KeySym nSym)
    {
        key(nSym, true);
        key(nSym, false);
    }
    // Holds the modifier while tapping the key.
    void chord(KeySym nModifier, KeySym nSym)
    {
        key(nModifier, true);
        tap(nSym);
        key(nModifier, false);
    }

    // Keyboard focus to the SDL window, or away from it (to the root).
    void focusSdlWindow()
    {
        XSetInputFocus(m_pDisplay, sdlTopWindow(), RevertToParent, CurrentTime);
        XSync(m_pDisplay, False);
    }
    void focusRoot()
    {
        XSetInputFocus(m_pDisplay, DefaultRootWindow(m_pDisplay), RevertToParent, CurrentTime);
        XSync(m_pDisplay, False);
    }

    // What a window manager sends when the window's close box is clicked.
    void sendCloseRequest()
    {
        Window window = sdlTopWindow();
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_pDisplay, window, False, NoEventMask, &event);
        XSync(m_pDisplay, False);
    }

private:
    // The connections whose errors are counted and passed over. While SDL
    // runs its own handler comes first (and hands on what is not its own);
    // an error of another connection is printed, and the test goes on to
    // fail or pass by what it checks.
    static std::vector<Display*>& watched()
    {
        static std::vector<Display*> s_displays;
        return s_displays;
    }
    static int onError(Display* pDisplay, XErrorEvent* pEvent)
    {
        for (Display* pWatched : watched())
            if (pWatched == pDisplay) {
                ++errorCount();
                return 0;
            }
        char acText[256];
        XGetErrorText(pDisplay, pEvent->error_code, acText, sizeof acText);
        fprintf(stderr, "X error on another connection: %s (request %d)\n", acText, (int)pEvent->request_code);
        return 0;
    }
    static void watchErrors(Display* pDisplay, bool bWatch)
    {
        std::vector<Display*>& displays = watched();
        if (bWatch) {
            displays.push_back(pDisplay);
            XSetErrorHandler(&XInput::onError);
        } else {
            for (size_t i = 0; i < displays.size(); ++i)
                if (displays[i] == pDisplay) {
                    displays.erase(displays.begin() + (long)i);
                    break;
                }
        }
    }

    // The server's keyboard has no Meta keys: two spare key codes get them
    // (before SDL connects, so that it reads the map with them).
    void mapMetaKeys()
    {
        m_nMetaL = XKeysymToKeycode(m_pDisplay, XK_Meta_L);
        if (!isPlainMeta(m_nMetaL, XK_Meta_L))
            m_nMetaL = assignFreeCode(XK_Meta_L);
        m_nMetaR = XKeysymToKeycode(m_pDisplay, XK_Meta_R);
        if (!isPlainMeta(m_nMetaR, XK_Meta_R))
            m_nMetaR = assignFreeCode(XK_Meta_R);
    }
    // Gives the highest key code without any symbol the key symbol.
    KeyCode assignFreeCode(KeySym nSym)
    {
        int nMin = 0, nMax = 0;
        XDisplayKeycodes(m_pDisplay, &nMin, &nMax);
        int nPerCode = 0;
        KeySym* pSyms = XGetKeyboardMapping(m_pDisplay, (KeyCode)nMin, nMax - nMin + 1, &nPerCode);
        int nFree = 0;
        for (int nCode = nMax; nCode >= nMin && nFree == 0; --nCode) {
            bool bFree = true;
            for (int i = 0; i < nPerCode; ++i)
                if (pSyms[(nCode - nMin) * nPerCode + i] != NoSymbol)
                    bFree = false;
            if (bFree)
                nFree = nCode;
        }
        XFree(pSyms);
        if (nFree == 0)
            throw std::runtime_error("no spare key code");
        XChangeKeyboardMapping(m_pDisplay, nFree, 1, &nSym, 1);
        XSync(m_pDisplay, False);
        return (KeyCode)nFree;
    }
    // A key code whose first symbol is the Meta key (what SDL reads).
    bool isPlainMeta(KeyCode nCode, KeySym nSym)
    {
        if (nCode == 0)
            return false;
        int nPerCode = 0;
        KeySym* pSyms = XGetKeyboardMapping(m_pDisplay, nCode, 1, &nPerCode);
        bool bPlain = pSyms && pSyms[0] == nSym;
        if (pSyms)
            XFree(pSyms);
        return bPlain;
    }

    // The innermost window at the screen point.
    Window windowAt(int nX, int nY)
    {
        Window root = DefaultRootWindow(m_pDisplay);
        Window found = root;
        Window child = None;
        int nInX = 0, nInY = 0;
        while (XTranslateCoordinates(m_pDisplay, root, found, nX, nY, &nInX, &nInY, &child) && child != None)
            found = child;
        return found;
    }
    // A pixel next to the screen point, in the same window where one is
    // (so that the step aside leaves no window and enters none).
    void besideOnScreen(int nX, int nY, int* pX, int* pY)
    {
        int const nWidth = DisplayWidth(m_pDisplay, DefaultScreen(m_pDisplay));
        int const nHeight = DisplayHeight(m_pDisplay, DefaultScreen(m_pDisplay));
        int const anSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        Window target = windowAt(nX, nY);
        bool bOnScreen = false;
        for (auto const& step : anSteps) {
            int nBesideX = nX + step[0], nBesideY = nY + step[1];
            if (nBesideX < 0 || nBesideY < 0 || nBesideX >= nWidth || nBesideY >= nHeight)
                continue;
            // (The first on the screen, when none is in the window.)
            if (!bOnScreen) {
                *pX = nBesideX;
                *pY = nBesideY;
                bOnScreen = true;
            }
            if (windowAt(nBesideX, nBesideY) == target) {
                *pX = nBesideX;
                *pY = nBesideY;
                return;
            }
        }
    }

    Display* m_pDisplay = nullptr;
    KeyCode m_nMetaL = 0;
    KeyCode m_nMetaR = 0;
};

// A type's name as the source writes it.
inline std::string typeName(std::type_info const& type)
{
    int nStatus = 0;
    char* psName = abi::__cxa_demangle(type.name(), nullptr, nullptr, &nStatus);
    std::string sName = nStatus == 0 && psName ? psName : type.name();
    free(psName);
    return sName;
}

// What the application saw last, for the message of a wait that ran out:
// its top mode and where it has the pointer, and where the X server has
// the pointer (the input's connection, when given).
inline std::string lastSeen(GameApp* pApp, XInput* pInput = nullptr)
{
    if (!pApp)
        return "no application";
    GameMode* pTop = pApp->getTopMode();
    Point at = pApp->getMousePosition();
    std::string s = "the application has " + (pTop ? typeName(typeid(*pTop)) : std::string("no mode")) +
                    " on top and the pointer at " + std::to_string((int)at.x) + "," + std::to_string((int)at.y);
    int nX = 0, nY = 0;
    if (pInput && pInput->pointerInWindow(&nX, &nY))
        s += "; the X server has it at " + std::to_string(nX) + "," + std::to_string(nY) + " of the window";
    else if (pInput)
        s += "; the X server has it on another screen, or no SDL window is open";
    return s;
}

// The answer of a wait whose condition never held: how long it waited,
// and what describe tells (what the application saw last, say).
inline ::testing::AssertionResult stillFalse(std::string const& sWaited,
                                             std::function<std::string()> const& describe)
{
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "still false after " << sWaited;
    if (describe)
        failure << "; " << describe();
    return failure;
}

// Runs the step (a frame's pumping, say) every 5 ms until the condition
// holds, as often as 5 ms go into the milliseconds (two seconds): a busy
// machine takes longer for them but never runs fewer steps. The
// condition's last answer, a failure with what describe tells.
inline ::testing::AssertionResult pumpUntil(std::function<void()> const& step, std::function<bool()> const& condition,
                                            int nMilliseconds = 2000,
                                            std::function<std::string()> const& describe = nullptr)
{
    int nSteps = 0;
    for (int nWaited = 0; nWaited <= nMilliseconds; nWaited += 5) {
        step();
        ++nSteps;
        if (condition())
            return ::testing::AssertionSuccess();
        SDL_Delay(5);
    }
    if (condition())
        return ::testing::AssertionSuccess();
    return stillFalse(std::to_string(nSteps) + " steps 5 ms apart", describe);
}

// Runs the step (a frame on a clock the test moves, say) until the
// condition holds, at most nMost times; the condition's last answer, a
// failure with what describe tells.
inline ::testing::AssertionResult stepsUntil(std::function<void()> const& step, std::function<bool()> const& condition,
                                             int nMost, std::function<std::string()> const& describe = nullptr)
{
    for (int i = 0; i < nMost; ++i) {
        if (condition())
            return ::testing::AssertionSuccess();
        step();
    }
    if (condition())
        return ::testing::AssertionSuccess();
    return stillFalse(std::to_string(nMost) + " steps", describe);
}

// Runs the step for a while, for events that must not arrive.
inline void pumpFor(std::function<void()> const& step, int nMilliseconds)
{
    // Real time, not a count of steps: on a busy machine a step and its
    // delay take longer, and a held key must not repeat more for it.
    Uint32 nStart = SDL_GetTicks();
    do {
        step();
        SDL_Delay(5);
    } while ((int)(SDL_GetTicks() - nStart) < nMilliseconds);
}

// The application of the window tests: it records the activation and
// cursor hooks that the event pump calls.
class RecordingApp : public GameApp {
public:
    std::vector<std::string> m_events;

    void onActivate() override
    {
        m_events.push_back("activate");
        GameApp::onActivate();
    }
    void onDeactivate() override
    {
        m_events.push_back("deactivate");
        GameApp::onDeactivate();
    }
    void applyCustomCursorSetting() override { m_events.push_back("cursor on"); }
    void disableCustomCursor() override { m_events.push_back("cursor off"); }
};

// A global input handler and event listener of the application that
// records what reaches it; it consumes quit requests and the keys it is
// told to.
class Recorder : public IInputHandler, public IGlobalEventListener {
public:
    explicit Recorder(std::vector<std::string>& events) : m_events(events) {}

    std::vector<int> m_consumedKeys;

    bool onKeyDown(int nKey, int nModifiers) override
    {
        add("key down " + std::to_string(nKey) + " " + std::to_string(nModifiers));
        for (int nConsumed : m_consumedKeys)
            if (nConsumed == nKey)
                return true;
        return false;
    }
    bool onKeyUp(int nKey, int nModifiers) override
    {
        add("key up " + std::to_string(nKey) + " " + std::to_string(nModifiers));
        return false;
    }
    bool onChar(int nChar) override
    {
        add("char " + std::to_string(nChar));
        return false;
    }
    bool onMouseMove(int nX, int nY) override
    {
        add("move " + std::to_string(nX) + "," + std::to_string(nY));
        return false;
    }
    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        add("down " + std::to_string(nButton) + " " + std::to_string(nX) + "," + std::to_string(nY));
        return false;
    }
    bool onMouseButtonUp(int nButton, int nX, int nY) override
    {
        add("up " + std::to_string(nButton) + " " + std::to_string(nX) + "," + std::to_string(nY));
        return false;
    }
    bool onQuitRequest() override
    {
        add("quit");
        return true;
    }

private:
    void add(std::string const& sEvent) { m_events.push_back(sEvent); }

    std::vector<std::string>& m_events;
};

// The application over the SDL platform and the OpenGL driver, the log in
// a temporary folder, input at hand. The window opens on the screen that
// screen() names.
class WindowFixture : public ::testing::Test {
protected:
    virtual int screen() const { return SCREEN_DESKTOP; }

    void SetUp() override
    {
        XServer::instance()->useScreen(screen());
        // Before SDL connects: the input connection adds the Meta keys.
        m_pInput.reset(new XInput);
        char acFolder[] = "/tmp/sdl_test_XXXXXX";
        if (!mkdtemp(acFolder))
            throw std::runtime_error("mkdtemp failed");
        m_sFolder = acFolder;
        m_sLog = m_sFolder + "/test.log";
        GameApp::openLog(m_sLog.c_str());
        m_pApp = new RecordingApp;
        clearLog(); // the application's own first line
        m_pPlatform = new SDLPlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pDriver = new OGLVideoDriver;
        m_pPlatform->setVideoDriver(m_pDriver);
        m_pPlatform->init();
        m_pRecorder.reset(new Recorder(m_pApp->m_events));
        m_pApp->addInputHandler(m_pRecorder.get());
        m_pApp->addGlobalEventListener(m_pRecorder.get());
    }

    void TearDown() override
    {
        delete m_pApp; // shuts the platform down
        m_pApp = nullptr;
        GameApp::closeLog();
        m_pInput.reset();
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // Starts the driver and sets the mode; with bSettle the window gets the
    // keyboard focus and the events of its opening are pumped away.
    bool openWindow(int nWidth = 800, int nHeight = 600, int nFlags = 12 | 32, bool bSettle = true)
    {
        m_pDriver->init(ImagePtr());
        bool bResult = m_pDriver->setVideoMode(nWidth, nHeight, nFlags);
        if (bResult && bSettle)
            settle();
        return bResult;
    }

    // Focus to the window, then pump until nothing more arrives.
    void settle()
    {
        m_pInput->focusSdlWindow();
        pumpFor([this] { m_pPlatform->pumpEvents(); }, 100);
        m_pApp->m_events.clear();
    }

    void pump() { m_pPlatform->pumpEvents(); }

    // Pumps frames until an event is recorded that equals sEvent.
    ::testing::AssertionResult pumpUntilEvent(std::string const& sEvent, int nMilliseconds = 2000)
    {
        return pumpUntil([this] { pump(); }, [&] { return hasEvent(sEvent); }, nMilliseconds, [this] {
            std::string s = "events:";
            for (std::string const& sGot : m_pApp->m_events)
                s += " [" + sGot + "]";
            return s + "; " + lastSeen(m_pApp, m_pInput.get());
        });
    }
    bool hasEvent(std::string const& sEvent) const
    {
        for (std::string const& sGot : m_pApp->m_events)
            if (sGot == sEvent)
                return true;
        return false;
    }
    std::vector<std::string> takeEvents()
    {
        std::vector<std::string> result = m_pApp->m_events;
        m_pApp->m_events.clear();
        return result;
    }

    std::string logText() const
    {
        std::string sText;
        FILE* pFile = fopen(m_sLog.c_str(), "rb");
        if (!pFile)
            return sText;
        char acBuffer[4096];
        size_t nRead;
        while ((nRead = fread(acBuffer, 1, sizeof(acBuffer), pFile)) > 0)
            sText.append(acBuffer, nRead);
        fclose(pFile);
        return sText;
    }
    void clearLog()
    {
        FILE* pFile = fopen(m_sLog.c_str(), "wb");
        if (pFile)
            fclose(pFile);
    }

    std::unique_ptr<XInput> m_pInput;
    std::string m_sFolder;
    std::string m_sLog;
    RecordingApp* m_pApp = nullptr;
    SDLPlatform* m_pPlatform = nullptr;
    OGLVideoDriver* m_pDriver = nullptr;
    std::unique_ptr<Recorder> m_pRecorder;
};

} // namespace sdltest

#endif // TESTS_ENGINE_SDL_TEST_UTIL_H
