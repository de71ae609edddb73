// The game program as a player starts it: the process tav on a private X
// server with SDL's dummy sound and a fresh per-user folder. Its log is
// read line by line, the splash is read back from the screen and skipped
// with real clicks and keys, and the quit button, a missing pack, the log
// size rule, the language argument and a fatal signal are checked by the
// exit status and the log.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/small_disk.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/permissions.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "kel/filereplace.h"
#include "kel/testutil/skipped_rows.h"

#include <gtest/gtest.h>

#define Font X11Font
#include <X11/Xutil.h>
#undef Font

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace sdltest;

namespace {

// The game and its content: this build's, or the folder TAV_GAMEDATA names
// (the player's build, moved away from where it was built, as ./test.sh
// starts it).
std::string gameDataFolder()
{
    char const* psFolder = getenv("TAV_GAMEDATA");
    return psFolder && *psFolder ? std::string(psFolder) : std::string(TAV_BINARY_DIR) + "/gamedata";
}

std::string const kGameData = gameDataFolder();

std::string readFile(std::string const& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(std::string const& sText)
{
    std::vector<std::string> lines;
    std::string sLine;
    std::istringstream in(sText);
    while (std::getline(in, sLine))
        lines.push_back(sLine);
    return lines;
}

// Every entry below the folder, its path from the folder on, in order.
std::vector<std::string> folderTree(std::string const& sFolder, std::string const& sBelow = std::string())
{
    std::vector<std::string> entries;
    DIR* pDir = opendir((sFolder + sBelow).c_str());
    if (!pDir)
        return entries;
    while (dirent* pEntry = readdir(pDir)) {
        std::string const sName = pEntry->d_name;
        if (sName == "." || sName == "..")
            continue;
        std::string const sEntry = sBelow.empty() ? sName : sBelow.substr(1) + "/" + sName;
        entries.push_back(sEntry);
        struct stat info;
        if (lstat((sFolder + "/" + sEntry).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            for (std::string const& sDeeper : folderTree(sFolder, "/" + sEntry))
                entries.push_back(sDeeper);
    }
    closedir(pDir);
    std::sort(entries.begin(), entries.end());
    return entries;
}

long nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// A colour read back from the screen.
struct Rgb {
    int r, g, b;
};

bool near(Rgb const& c, int r, int g, int b, int nTolerance = 12)
{
    return abs(c.r - r) <= nTolerance && abs(c.g - g) <= nTolerance && abs(c.b - b) <= nTolerance;
}

// Colours of the sample logos and of the stand-in menu, bare and under a
// dialog's dim overlay.
int const kSplash1[3] = {200, 160, 40};
int const kSplash2[3] = {60, 160, 200};
// The main menu's sky low at its left edge, below the clouds and the birds
// (which stand still under a dialog), bright and dimmed under a dialog.
int const kSkyX = 5, kSkyY = 380;
int const kMenu[3] = {221, 141, 80};
int const kMenuDimmed[3] = {110, 70, 40};

// One run of the game: its own per-user folder and, when asked, a folder
// of its own holding links to the sample content.
class TavProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acFolder[] = "/tmp/tav_process_XXXXXX";
        ASSERT_TRUE(mkdtemp(acFolder));
        m_sTemp = acFolder;
        m_sConfig = m_sTemp + "/config";
        mkdir(m_sConfig.c_str(), 0700);
        m_sLogFolder = m_sConfig + "/Quillmark/TavishChronicles";
        m_sExe = kGameData + "/tav";
        m_pX.reset(new XInput);
    }

    void TearDown() override
    {
        if (m_nPid > 0) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        m_pX.reset();
        std::string sCommand = "rm -rf '" + m_sTemp + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // A game folder of links to every entry of the sample content but one.
    void useGameFolderWithout(std::string const& sMissing)
    {
        std::string sFolder = m_sTemp + "/game";
        mkdir(sFolder.c_str(), 0700);
        DIR* pDir = opendir(kGameData.c_str());
        ASSERT_TRUE(pDir);
        while (dirent* pEntry = readdir(pDir)) {
            std::string sName = pEntry->d_name;
            if (sName == "." || sName == ".." || sName == sMissing)
                continue;
            ASSERT_EQ(0, symlink((kGameData + "/" + sName).c_str(), (sFolder + "/" + sName).c_str()));
        }
        closedir(pDir);
        m_sExe = sFolder + "/tav";
    }

    // A folder under the test's own whose path is a little shorter than
    // the system allows (4096 bytes with the terminator): nothing fits
    // below it.
    std::string longFolder() const
    {
        std::string sFolder = m_sTemp;
        while (sFolder.size() + 201 < 4090)
            sFolder += "/" + std::string(200, 'd');
        return sFolder + "/" + std::string(4090 - sFolder.size() - 1, 'e');
    }
    // Makes it level by level (too long for one call) and gives its path.
    std::string makeLongFolder()
    {
        std::string const sFolder = longFolder();
        int nAt = open(m_sTemp.c_str(), O_RDONLY | O_DIRECTORY);
        for (size_t nStart = m_sTemp.size() + 1; nAt >= 0 && nStart < sFolder.size();) {
            size_t nEnd = sFolder.find('/', nStart);
            if (nEnd == std::string::npos)
                nEnd = sFolder.size();
            std::string sPart = sFolder.substr(nStart, nEnd - nStart);
            EXPECT_EQ(0, mkdirat(nAt, sPart.c_str(), 0700)) << strerror(errno);
            int nNext = openat(nAt, sPart.c_str(), O_RDONLY | O_DIRECTORY);
            close(nAt);
            nAt = nNext;
            nStart = nEnd + 1;
        }
        EXPECT_GE(nAt, 0);
        if (nAt >= 0)
            close(nAt);
        return sFolder;
    }

    // A configuration that opens the game in a window. With a player, the
    // menu comes up without asking for one.
    // An empty configuration folder, then the configuration as
    // configureWindowed writes it: each row of a table starts from it.
    void configureAfresh()
    {
        ASSERT_EQ(0, system(("rm -rf '" + m_sConfig + "' && mkdir '" + m_sConfig + "'").c_str()));
        configureWindowed();
    }

    void configureWindowed(bool bWithPlayer = true)
    {
        std::string sCommand = "mkdir -p '" + m_sLogFolder + "'";
        ASSERT_EQ(0, system(sCommand.c_str()));
        GameApp::openLog((m_sTemp + "/writer.log").c_str());
        GameApp::setConfigFilePath((m_sLogFolder + "/tav.dat").c_str());
        {
            GameApp app;
            app.clearConfig();
            app.setConfig("Fullscreen", "FALSE");
            if (bWithPlayer) {
                TAVProfileManager manager;
                manager.createProfile("Tester");
                app.setConfig("CurrentPlayerName", "tester");
            }
            app.writeConfigFile((m_sLogFolder + "/tav.dat").c_str());
        }
        GameApp::closeLog();
        remove((m_sTemp + "/writer.log").c_str());
    }

    // The configuration the game left behind.
    std::string savedSetting(char const* psKey)
    {
        GameApp::openLog((m_sTemp + "/reader.log").c_str());
        std::string sValue;
        {
            GameApp app;
            app.clearConfig();
            app.readConfigFile((m_sLogFolder + "/tav.dat").c_str());
            sValue = std::string(app.getConfig(psKey));
        }
        GameApp::closeLog();
        remove((m_sTemp + "/reader.log").c_str());
        return sValue;
    }

    // Skips the two logos and the movie.
    void skipSplash()
    {
        ASSERT_TRUE(waitForPixel(400, 300, kSplash1[0], kSplash1[1], kSplash1[2]));
        clickAt(400, 300);
        ASSERT_TRUE(waitForPixel(400, 300, kSplash2[0], kSplash2[1], kSplash2[2]));
        tapKey(XK_Escape);
        long nEnd = nowMs() + 8000;
        while (nowMs() < nEnd && near(pixel(400, 300), kSplash2[0], kSplash2[1], kSplash2[2], 40))
            usleep(20000);
        tapKey(XK_Return);
    }

    std::string logPath() const { return m_sLogFolder + "/tav.log"; }
    std::string log() const { return readFile(logPath()); }

    // Starts the game; with bFromPath it is started by its bare name
    // through PATH. Its standard error goes to stderrPath().
    void start(std::vector<std::string> const& args = {}, bool bFromPath = false)
    {
        ++m_nStarts;
        std::string sStderr = stderrPath();
        m_nPid = fork();
        ASSERT_GE(m_nPid, 0);
        if (m_nPid == 0) {
            setenv("XDG_CONFIG_HOME", m_sConfig.c_str(), 1);
            // The copies of saves written in place stay in the test's
            // folder too.
            setenv("XDG_STATE_HOME", (m_sTemp + "/state").c_str(), 1);
            for (auto const& change : m_environment) {
                if (change.second.empty())
                    unsetenv(change.first.c_str());
                else
                    setenv(change.first.c_str(), change.second.c_str(), 1);
            }
            // A full disk under the per-user folder: the whole of a small
            // file system of the child's own is taken (status 77 where no
            // such mount can be made).
            if (m_nSmallDiskKiB > 0) {
                if (!smalldisk::mountAt(m_sConfig, m_nSmallDiskKiB))
                    _exit(77);
                if (m_bFillSmallDisk)
                    smalldisk::fill(m_sConfig + "/filler");
            }
            // Root writes into folders that are not writable: the game runs
            // without that power, as a player's program would.
            if (m_bWithoutOverride && geteuid() == 0) {
                prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            }
            // The program ends through paths that leave its application
            // alive on purpose (the exception report), and a signal test
            // needs the game's own handler.
            setenv("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0", 1);
            int nNull = open("/dev/null", O_RDWR);
            dup2(nNull, 1);
            int nErr = open(sStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(nErr >= 0 ? nErr : nNull, 2);
            std::vector<std::string> argvStrings;
            std::string sFolder = m_sExe.substr(0, m_sExe.rfind('/'));
            if (bFromPath) {
                setenv("PATH", sFolder.c_str(), 1);
                argvStrings.push_back("tav");
            } else {
                argvStrings.push_back(m_sExe);
            }
            for (std::string const& s : args)
                argvStrings.push_back(s);
            std::vector<char*> argv;
            for (std::string& s : argvStrings)
                argv.push_back(&s[0]);
            argv.push_back(nullptr);
            if (bFromPath) {
                // Started from elsewhere, so the working directory must come
                // from the program's own location.
                if (chdir("/") != 0)
                    _exit(126);
                execvp("tav", argv.data());
            } else {
                execv(m_sExe.c_str(), argv.data());
            }
            _exit(127);
        }
    }

    // The one line on standard error of a save that found the disk full,
    // from after the temporary file's name on.
    std::string fullDiskLineTail()
    {
        std::vector<std::string> lines = stderrLines();
        EXPECT_EQ(1u, lines.size()) << readFile(stderrPath());
        std::string const sLine = lines.empty() ? std::string() : lines[0];
        std::string const sStart = "tav: GameApp::writeConfigFile : could not save " + m_sLogFolder +
                                   "/tav.dat: the disk is full (No space left on device), writing " + m_sLogFolder +
                                   "/tav.dat.tmp.";
        EXPECT_EQ(sStart, sLine.substr(0, sStart.size())) << sLine;
        return sLine.size() >= sStart.size() + 6 ? sLine.substr(sStart.size() + 6) : sLine;
    }

    // Where the standard error of the latest start goes.
    std::string stderrPath() const { return m_sTemp + "/stderr." + std::to_string(m_nStarts); }
    std::vector<std::string> stderrLines() const { return splitLines(readFile(stderrPath())); }

    // The exit status, however long the program takes to end short of
    // the wait's generous limit (a program still running then is killed
    // and the test fails, saying so); -1 when a signal ended it.
    int waitEnd()
    {
        int nStatus = 0;
        bool const bEnded = testchild::waitForChild(m_nPid, &nStatus);
        m_nPid = -1;
        if (!bEnded) {
            ADD_FAILURE() << "the game did not end within " << testchild::WAIT_SECONDS << " s and was killed";
            return -1;
        }
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    // The exit status, or -1 when the program is still running after the
    // time (or ended by a signal).
    int waitExit(int nMilliseconds = 20000)
    {
        long nEnd = nowMs() + nMilliseconds;
        while (nowMs() < nEnd) {
            int nStatus = 0;
            pid_t n = waitpid(m_nPid, &nStatus, WNOHANG);
            if (n == m_nPid) {
                m_nPid = -1;
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
            }
            usleep(20000);
        }
        return -1;
    }

    bool waitForLog(std::string const& sText, int nMilliseconds = 20000)
    {
        long nEnd = nowMs() + nMilliseconds;
        while (nowMs() < nEnd) {
            if (log().find(sText) != std::string::npos)
                return true;
            usleep(20000);
        }
        return false;
    }

    // The game's 800 x 600 window, searched through the window tree: the
    // topmost one, and of a window and its child of that size (the window
    // SDL draws into inside its top-level window) the child.
    bool findGameWindow(Window parent, Window* pFound)
    {
        Display* pDisplay = m_pX->display();
        Window root, up;
        Window* pChildren = nullptr;
        unsigned nCount = 0;
        if (!XQueryTree(pDisplay, parent, &root, &up, &pChildren, &nCount))
            return false;
        bool bFound = false;
        for (unsigned i = nCount; i-- > 0 && !bFound;) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(pDisplay, pChildren[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            bFound = findGameWindow(pChildren[i], pFound);
            if (!bFound && attributes.width == 800 && attributes.height == 600) {
                *pFound = pChildren[i];
                bFound = true;
            }
        }
        if (pChildren)
            XFree(pChildren);
        return bFound;
    }

    bool waitForWindow()
    {
        long nEnd = nowMs() + 20000;
        while (nowMs() < nEnd) {
            if (findGameWindow(DefaultRootWindow(m_pX->display()), &m_window) && updateOrigin())
                return true;
            usleep(50000);
        }
        return false;
    }

    // Where the game's window lies now. While the game sets its mode its
    // windows come and go, and in full screen the window it draws into is
    // moved into a new top-level window in the middle of the screen after
    // it first appears: the window is looked up anew every time.
    bool updateOrigin()
    {
        Display* pDisplay = m_pX->display();
        Window child;
        Window found = 0;
        if (!findGameWindow(DefaultRootWindow(pDisplay), &found) ||
            !XTranslateCoordinates(pDisplay, found, DefaultRootWindow(pDisplay), 0, 0, &m_nOriginX, &m_nOriginY,
                                   &child))
            return false;
        m_window = found;
        return true;
    }

    // The title of the game's window or of the first of its ancestors
    // that has one.
    std::string windowTitle()
    {
        Display* pDisplay = m_pX->display();
        Window window = m_window;
        while (window) {
            char* psName = nullptr;
            if (XFetchName(pDisplay, window, &psName) && psName) {
                std::string sName = psName;
                XFree(psName);
                return sName;
            }
            Window root, parent;
            Window* pChildren = nullptr;
            unsigned nCount = 0;
            if (!XQueryTree(pDisplay, window, &root, &parent, &pChildren, &nCount))
                break;
            if (pChildren)
                XFree(pChildren);
            window = parent == root ? 0 : parent;
        }
        return std::string();
    }

    Rgb pixel(int nX, int nY)
    {
        updateOrigin();
        Display* pDisplay = m_pX->display();
        XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), m_nOriginX + nX, m_nOriginY + nY, 1, 1,
                                   AllPlanes, ZPixmap);
        if (!pImage)
            return Rgb{-1, -1, -1};
        unsigned long n = XGetPixel(pImage, 0, 0);
        XDestroyImage(pImage);
        return Rgb{(int)((n >> 16) & 255), (int)((n >> 8) & 255), (int)(n & 255)};
    }

    // The time is only the limit of a failing wait: the game's start-up
    // before its first picture takes several times longer on a loaded
    // machine.
    bool waitForPixel(int nX, int nY, int r, int g, int b, int nMilliseconds = 30000)
    {
        long nEnd = nowMs() + nMilliseconds;
        Rgb last{-1, -1, -1};
        while (nowMs() < nEnd) {
            last = pixel(nX, nY);
            if (near(last, r, g, b))
                return true;
            usleep(20000);
        }
        std::cerr << "pixel (" << nX << ", " << nY << ") is " << last.r << " " << last.g << " " << last.b
                  << ", not " << r << " " << g << " " << b << "\n";
        return false;
    }

    void clickAt(int nX, int nY)
    {
        updateOrigin();
        m_pX->moveOnScreen(m_nOriginX + nX, m_nOriginY + nY);
        usleep(50000);
        m_pX->click(1);
    }

    // The top-level window that holds the window (the one that takes the
    // keyboard focus).
    Window topLevel(Window window)
    {
        Display* pDisplay = m_pX->display();
        for (;;) {
            Window root, parent;
            Window* pChildren = nullptr;
            unsigned nCount = 0;
            if (!XQueryTree(pDisplay, window, &root, &parent, &pChildren, &nCount))
                return window;
            if (pChildren)
                XFree(pChildren);
            if (parent == root || parent == 0)
                return window;
            window = parent;
        }
    }

    void tapKey(KeySym nSym)
    {
        updateOrigin();
        XSetInputFocus(m_pX->display(), topLevel(m_window), RevertToParent, CurrentTime);
        XSync(m_pX->display(), False);
        usleep(50000);
        m_pX->tap(nSym);
    }

    // The window manager's close request on the game's top-level window
    // (its close box).
    void closeBox()
    {
        updateOrigin();
        Display* pDisplay = m_pX->display();
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = topLevel(m_window);
        event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(pDisplay, event.xclient.window, False, NoEventMask, &event);
        XSync(pDisplay, False);
    }

    // What the configuration file keeps of the first case of the player
    // "tester" and of the scene left in it.
    struct SavedScene {
        int nNode = -2;
        bool bValid = false;
        std::vector<std::string> labels;
        int nLetters = -1;
        float fClock = -1.0f;
    };
    SavedScene savedScene()
    {
        SavedScene result;
        GameApp::openLog((m_sTemp + "/reader.log").c_str());
        {
            GameApp app;
            app.clearConfig();
            app.readConfigFile((m_sLogFolder + "/tav.dat").c_str());
            TAVProfileManager manager;
            manager.load();
            if (manager.hasProfile("tester")) {
                TAVProfile* pProfile = static_cast<TAVProfile*>(manager.getProfile("tester"));
                TAVCaseSaveData* pCase = pProfile->m_lCases.getAt(0).getObject();
                result.nNode = pCase->m_nMapNode;
                result.fClock = pCase->m_fClock;
                if (TAVSceneData* pScene = pCase->m_pSceneData.getObject()) {
                    result.bValid = pScene->bValid;
                    for (int i = 0; i < pScene->m_lLabels.getLength(); ++i)
                        result.labels.push_back((char const*)pScene->m_lLabels.getAt(i)->m_sName);
                    result.nLetters = pScene->m_lLetters.getLength();
                }
            }
            // (The manager writes its records back into this reader's
            // configuration only, which is not saved to the file.)
            GameApp::setConfigFilePath((m_sTemp + "/unused.dat").c_str());
        }
        GameApp::closeLog();
        remove((m_sTemp + "/reader.log").c_str());
        remove((m_sTemp + "/unused.dat").c_str());
        return result;
    }

    // How often the text stands in the log (which every start appends to).
    int countInLog(std::string const& sText) const
    {
        std::string sLog = log();
        int n = 0;
        for (size_t at = sLog.find(sText); at != std::string::npos; at = sLog.find(sText, at + 1))
            ++n;
        return n;
    }
    // Waits until the play mode has built one more scene.
    bool waitForScene(int nBefore)
    {
        long nEnd = nowMs() + 30000;
        while (nowMs() < nEnd) {
            if (countInLog("Change stage done 6") > nBefore)
                return true;
            usleep(50000);
        }
        return false;
    }

    // From the main menu through the shelf into case 1's first scene:
    // Play, the shelf's tip the first time, the book, timed play and Play
    // (or Continue and yes for a case in progress), the movie skipped, the
    // first location; the scene's first tip the first time.
    void playIntoTheFirstScene(bool bFirstTime)
    {
        int nScenes = countInLog("Change stage done 6");
        clickAt(660, 225);
        if (bFirstTime) {
            usleep(1500000);
            clickAt(400, 444);
        }
        usleep(1000000);
        clickAt(192, 260);
        usleep(800000);
        if (bFirstTime) {
            clickAt(508, 342);
            usleep(300000);
        }
        clickAt(745, 429);
        if (!bFirstTime) {
            // The continue question: yes, once its buttons have faded in.
            usleep(1500000);
            clickAt(264, 399);
            ASSERT_TRUE(waitForScene(nScenes)) << log();
            return;
        }
        // The case's movie over black, skipped when it is seen (it may
        // have played to its end); then the map's land (case 1's ground at
        // (300, 540) of the map), and the first place's button (its top-left
        // corner at (80, 150) of the map, drawn at (140, 0)).
        bool bSkipped = false;
        long nEnd = nowMs() + 30000;
        while (nowMs() < nEnd && !near(pixel(440, 540), 206, 192, 150)) {
            if (!bSkipped && near(pixel(5, 5), 0, 0, 0) && near(pixel(440, 540), 0, 0, 0)) {
                usleep(200000);
                tapKey(XK_Escape);
                bSkipped = true;
            }
            usleep(20000);
        }
        ASSERT_TRUE(waitForPixel(440, 540, 206, 192, 150, 1000));
        usleep(300000);
        clickAt(275, 195);
        ASSERT_TRUE(waitForScene(nScenes)) << log();
        usleep(1500000);
        clickAt(476, 444);
    }

    // Environment changes for the game (an empty value unsets).
    std::vector<std::pair<std::string, std::string>> m_environment;
    bool m_bWithoutOverride = false;
    int m_nSmallDiskKiB = 0; // a disk of this size at the per-user folder
    bool m_bFillSmallDisk = true; // full from the start
    int m_nStarts = 0;
    std::string m_sTemp;
    std::string m_sConfig;
    std::string m_sLogFolder;
    std::string m_sExe;
    std::unique_ptr<XInput> m_pX;
    pid_t m_nPid = -1;
    Window m_window = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
};


TEST_F(TavProcess, StartsWithItsLogLinesPlaysTheSplashSkipsOnClickEscapeAndReturnAndQuits)
{
    configureWindowed();
    start();
    ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();
    std::vector<std::string> lines = splitLines(log());

    // The start-up lines in their order; between them the application
    // core's own lines may come.
    std::vector<std::string> expected = {"", "M: == STARTUP ==", "M: chdir(" + kGameData + ")",
                                         "M: CWD " + kGameData, "M: initSignals", "P: >oIA",
                                         "P: Tavish Chronicles 1.0 (1)", "P: CFG OK"};
    size_t nAt = 0;
    for (std::string const& sLine : expected) {
        while (nAt < lines.size() && lines[nAt] != sLine)
            ++nAt;
        ASSERT_LT(nAt, lines.size()) << "missing or out of order: " << sLine;
        ++nAt;
    }
    // The providers: ".", the 16 packs in order, the language pack and its
    // cutscene folder, one after another.
    std::vector<std::string> providers = {
        "G: +.", "G: +common.dat", "G: +scripts.dat", "G: +case1.dat", "G: +case2.dat", "G: +case3.dat",
        "G: +case4.dat", "G: +case5.dat", "G: +casemenu.dat", "G: +puzzles.dat", "G: +map.dat",
        "G: +audio.dat", "G: +vo_case1.dat", "G: +vo_case2.dat", "G: +vo_case3.dat", "G: +vo_case4.dat",
        "G: +vo_case5.dat", "G: +lang_en.dat", "G: +cutscenes_en", "P: Installed language 'en'"};
    ASSERT_LE(nAt + providers.size(), lines.size());
    for (size_t i = 0; i < providers.size(); ++i)
        EXPECT_EQ(providers[i], lines[nAt + i]);
    nAt += providers.size();
    // The platform's lines, then the end of the start-up.
    std::vector<std::string> rest(lines.begin() + nAt, lines.end());
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ("G: Init platform : SDL Platform v1.0", rest.front());
    EXPECT_EQ("P: <oIA", rest.back());
    EXPECT_EQ(std::string::npos, log().find("M: Have args"));

    // The first logo fades in over black; a click takes it away and the
    // second follows; Escape ends that one and the movie plays; Return
    // ends the movie, and the main menu is on top.
    ASSERT_TRUE(waitForWindow());
    // The caption from the English string table.
    EXPECT_EQ("A Case in Corvane", windowTitle());
    EXPECT_TRUE(near(pixel(5, 5), 0, 0, 0)) << "black around the logo";
    ASSERT_TRUE(waitForPixel(400, 300, kSplash1[0], kSplash1[1], kSplash1[2]));
    clickAt(400, 300);
    ASSERT_TRUE(waitForPixel(400, 300, kSplash2[0], kSplash2[1], kSplash2[2]));
    EXPECT_TRUE(near(pixel(5, 5), 0, 0, 0));
    // The movie starts once the game has taken the key, after this.
    long const nEscapeSent = nowMs();
    tapKey(XK_Escape);
    // The logo movie, 600 x 450 in the middle: black outside it, not the
    // second logo inside.
    long nEnd = nowMs() + 8000;
    while (nowMs() < nEnd && near(pixel(400, 300), kSplash2[0], kSplash2[1], kSplash2[2], 40))
        usleep(20000);
    EXPECT_FALSE(near(pixel(400, 300), kSplash2[0], kSplash2[1], kSplash2[2], 40));
    EXPECT_TRUE(near(pixel(5, 5), 0, 0, 0));
    tapKey(XK_Return);
    // The movie's clock never runs ahead of real time, so a movie that
    // plays to its end (4 seconds) ends no sooner than 4 seconds after the
    // key that started it was sent: a menu before then means the movie
    // was skipped, however slowly the machine drew what came before.
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenu[0], kMenu[1], kMenu[2], 8000));
    EXPECT_LT(nowMs() - nEscapeSent, 4000) << "the movie was not skipped";

    // The quit button of the menu asks first: Escape is no answer, Return
    // answers yes and the game ends normally.
    clickAt(400, 424);
    usleep(500000);
    tapKey(XK_Escape);
    EXPECT_EQ(-1, waitExit(500)) << "Escape does not answer the question";
    tapKey(XK_Return);
    EXPECT_EQ(0, waitExit()) << log();
    std::string sLog = log();
    EXPECT_NE(std::string::npos, sLog.find("G: Shutdown\n"));
    std::string const sTail = "M: == END ==\n\n";
    ASSERT_GE(sLog.size(), sTail.size());
    EXPECT_EQ(sTail, sLog.substr(sLog.size() - sTail.size()));
}

TEST_F(TavProcess, SpaceSkipsALogoAndTheSplashEndsOnItsOwn)
{
    start();
    ASSERT_TRUE(waitForWindow());
    ASSERT_TRUE(waitForPixel(400, 300, kSplash1[0], kSplash1[1], kSplash1[2]));
    tapKey(XK_space);
    ASSERT_TRUE(waitForPixel(400, 300, kSplash2[0], kSplash2[1], kSplash2[2]));
    // Left alone, the second logo fades out after its 3 seconds and the
    // movie plays to its end (4 seconds): then the menu, dimmed under the
    // dialog that asks for the first player.
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenuDimmed[0], kMenuDimmed[1], kMenuDimmed[2], 30000));
    // A quit request (SDL turns the termination signal into one) quits at
    // once, without asking, with the status of a normal run.
    kill(m_nPid, SIGTERM);
    EXPECT_EQ(0, waitExit());
}

TEST_F(TavProcess, APlayerCreatedAtTheFirstStartIsCurrentAgainAfterARestart)
{
    configureWindowed(false);
    start();
    ASSERT_TRUE(waitForWindow());
    skipSplash();
    // The first start asks for a player over the dimmed menu.
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenuDimmed[0], kMenuDimmed[1], kMenuDimmed[2]));
    usleep(200000);
    for (KeySym nSym : {XK_m, XK_a, XK_r, XK_y})
        tapKey(nSym);
    tapKey(XK_Return);
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenu[0], kMenu[1], kMenu[2]));
    kill(m_nPid, SIGTERM);
    ASSERT_EQ(0, waitExit()) << log();
    EXPECT_EQ("mary", savedSetting("CurrentPlayerName"));
    std::string sProfiles = savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA");
    EXPECT_NE(std::string::npos, sProfiles.find("\x12\x04mary"));

    // The next start goes straight to the menu: nobody is asked for.
    start();
    ASSERT_TRUE(waitForWindow());
    skipSplash();
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenu[0], kMenu[1], kMenu[2]));
    usleep(500000);
    EXPECT_TRUE(near(pixel(kSkyX, kSkyY), kMenu[0], kMenu[1], kMenu[2]));
    kill(m_nPid, SIGTERM);
    ASSERT_EQ(0, waitExit());
    EXPECT_EQ("mary", savedSetting("CurrentPlayerName"));
}

TEST_F(TavProcess, ADamagedProfilesEntryIsKeptAsideAndTheOtherSettingsStay)
{
    configureWindowed(false);
    GameApp::openLog((m_sTemp + "/writer.log").c_str());
    {
        GameApp app;
        app.clearConfig();
        app.readConfigFile((m_sLogFolder + "/tav.dat").c_str());
        app.setConfig("SoundVolume", "77");
        app.setConfig("PLAYER_MANAGER_PLAYER_PROFILE_DATA", "\x05\x02\x02\x02\x02\x12");
        app.writeConfigFile((m_sLogFolder + "/tav.dat").c_str());
    }
    GameApp::closeLog();
    std::string const sWritten = readFile(m_sLogFolder + "/tav.dat");
    start();
    ASSERT_TRUE(waitForLog("G: WARNING: The stored profiles could not be read"));
    // The file as it was is kept beside before the start's first save.
    EXPECT_EQ(sWritten, readFile(m_sLogFolder + "/tav.dat.bad"));
    ASSERT_TRUE(waitForWindow());
    kill(m_nPid, SIGTERM);
    ASSERT_EQ(0, waitExit());
    EXPECT_EQ("\x05\x02\x02\x02\x02\x12", savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA.bak"));
    EXPECT_EQ("77", savedSetting("SoundVolume"));
    EXPECT_EQ("Fullscreen FALSE", "Fullscreen " + savedSetting("Fullscreen"));
}

TEST_F(TavProcess, AMissingPackStopsStartUpWithTheExceptionReport)
{
    useGameFolderWithout("map.dat");
    start({"--lang", "en"});
    EXPECT_EQ(1, waitExit());
    std::vector<std::string> lines = splitLines(log());
    auto it = std::find(lines.begin(), lines.end(), "M: ******************** EXCEPTION ********************");
    ASSERT_NE(lines.end(), it) << log();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "M: Have args"));
    // Registration stops at the missing pack.
    EXPECT_NE(it, std::find(lines.begin(), it, "G: +puzzles.dat"));
    EXPECT_EQ(it, std::find(lines.begin(), it, "G: +audio.dat"));
    ASSERT_LT(it + 5, lines.end());
    EXPECT_EQ("M:", *(it + 1));
    EXPECT_EQ(0u, (it + 2)->find("M: Error : Resource file map.dat not found [2] [")) << *(it + 2);
    EXPECT_EQ("M:", *(it + 3));
    EXPECT_EQ("M: ----- Stack trace -----", *(it + 4));
    // The frames: numbered down to 00, each with its file and line.
    auto itFrame = it + 5;
    int nFrames = 0;
    while (itFrame != lines.end() && itFrame->compare(0, 4, "M: [") == 0) {
        ++nFrames;
        ++itFrame;
    }
    ASSERT_GE(nFrames, 3);
    EXPECT_EQ(0u, (itFrame - 1)->find("M: [00] "));
    EXPECT_NE(std::string::npos, (it + 5)->find("main"));
    ASSERT_LT(itFrame + 3, lines.end());
    EXPECT_EQ("M:", *itFrame);
    EXPECT_EQ("M: " + std::string(51, '*'), *(itFrame + 1));
    EXPECT_EQ("M: == END ==", *(itFrame + 2));
}

TEST_F(TavProcess, ALogAboveTheLimitIsDeletedAndOneAtTheLimitIsAppendedTo)
{
    useGameFolderWithout("common.dat");
    struct Case {
        size_t nSize;
        bool bKept;
    } const cases[] = {{32769, false}, {32768, true}};
    testrows::eachRow(cases, [&](Case const& c) {
        std::string sCommand = "mkdir -p '" + m_sLogFolder + "'";
        ASSERT_EQ(0, system(sCommand.c_str()));
        {
            std::ofstream out(logPath(), std::ios::binary | std::ios::trunc);
            out << std::string(c.nSize, 'x');
        }
        start();
        EXPECT_EQ(1, waitExit());
        std::string sLog = log();
        std::string sStart = "\nM: == STARTUP ==\n";
        if (c.bKept) {
            EXPECT_EQ(std::string(c.nSize, 'x') + sStart, sLog.substr(0, c.nSize + sStart.size()));
        } else {
            EXPECT_EQ(sStart, sLog.substr(0, sStart.size())) << c.nSize;
        }
    });
}

TEST_F(TavProcess, TheLanguageArgumentAndAStartThroughPath)
{
    struct Case {
        std::vector<std::string> args;
        std::string sLanguage;
    } const cases[] = {{{"--lang", "de"}, "de"}, {{"--lang", "xx"}, ""}, {{}, "en"}};
    testrows::eachRow(cases, [&](Case const& c) {
        remove(logPath().c_str());
        start(c.args, true);
        ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();
        std::string sLog = log();
        EXPECT_NE(std::string::npos, sLog.find("M: chdir(" + kGameData + ")\n")) << sLog;
        EXPECT_NE(std::string::npos, sLog.find("M: CWD " + kGameData + "\n"));
        if (c.sLanguage.empty()) {
            // Not installed: one of the installed languages instead.
            EXPECT_TRUE(sLog.find("P: Installed language 'en'") != std::string::npos ||
                        sLog.find("P: Installed language 'de'") != std::string::npos);
        } else {
            EXPECT_NE(std::string::npos, sLog.find("P: Installed language '" + c.sLanguage + "'\n"));
            EXPECT_NE(std::string::npos, sLog.find("G: +lang_" + c.sLanguage + ".dat\n"));
        }
        kill(m_nPid, SIGTERM);
        EXPECT_EQ(0, waitExit());
    });
}

TEST_F(TavProcess, AFatalSignalWritesItsLineAndTheStackAndExitsWithOne)
{
    start();
    ASSERT_TRUE(waitForLog("P: <oIA\n"));
    usleep(300000);
    kill(m_nPid, SIGSEGV);
    EXPECT_EQ(1, waitExit());
    std::string sLog = log();
    size_t nAt = sLog.find("M: ** SIG 11 [B]M: ----- Stack trace -----\n");
    ASSERT_NE(std::string::npos, nAt) << sLog;
    std::vector<std::string> lines = splitLines(sLog.substr(nAt));
    ASSERT_GE(lines.size(), 4u);
    size_t i = 1;
    while (i < lines.size() && lines[i].compare(0, 4, "M: [") == 0)
        ++i;
    ASSERT_GE(i, 2u) << "no frame";
    EXPECT_NE(std::string::npos, lines[1].find("main"));
    EXPECT_EQ(0u, lines[i - 1].find("M: [00] "));
    std::string const sTail = "**\nM: == END ==\n\n";
    ASSERT_GE(sLog.size(), sTail.size());
    EXPECT_EQ(sTail, sLog.substr(sLog.size() - sTail.size()));
    EXPECT_EQ(std::vector<std::string>{"tav: ended by signal 11; see the log " + logPath()}, stderrLines());
}

// ---- Failures the player sees on the terminal

// Whatever ends the game with status 1 says what failed in one line on
// standard error, and where the log is or why none could be written.
TEST_F(TavProcess, AFailureThatEndsTheGamePrintsOneLineOnStandardError)
{
    std::string const sNoHome = m_sTemp + "/no-such-home";
    int nPipeReader = -1;
    struct Case {
        char const* psName;
        std::function<void()> prepare;
        std::string sWhat;   // a part of the line
        std::string sWhere;  // how the line ends
        // Where given, all that the configuration folder holds after.
        std::vector<std::string> configLeft = {};
    } const aCases[] = {
        {"no display", [&] { m_environment = {{"DISPLAY", ""}}; }, "Could not open a display",
         "; see the log " + logPath()},
        {"missing pack", [&] { useGameFolderWithout("map.dat"); }, "Resource file map.dat not found",
         "; see the log " + logPath()},
        {"damaged pack",
         [&] {
             useGameFolderWithout("map.dat");
             std::string sBytes = readFile(kGameData + "/map.dat");
             std::ofstream out(m_sTemp + "/game/map.dat", std::ios::binary | std::ios::trunc);
             out << sBytes.substr(0, sBytes.size() / 2);
         },
         "Pack map.dat : ", "; see the log " + logPath()},
        {"read-only user folder",
         [&] {
             ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
             ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), 0555));
             m_bWithoutOverride = true;
         },
         "could not save " + m_sLogFolder + "/tav.dat: Permission denied, opening " + m_sLogFolder + "/tav.dat.tmp",
         "; no log could be written to " + logPath() + ": Permission denied"},
        {"a save the player made read-only",
         [&] {
             configureWindowed(false);
             ASSERT_EQ(0, chmod((m_sLogFolder + "/tav.dat").c_str(), 0444));
             m_bWithoutOverride = true;
         },
         "could not save " + m_sLogFolder + "/tav.dat: Permission denied, opening " + m_sLogFolder +
             "/tav.dat; the file saved before stays",
         "; see the log " + logPath()},
        {"configuration linked into a read-only folder",
         [&] {
             std::string const sSynced = m_sConfig + "/synced";
             ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "' '" + sSynced + "'").c_str()));
             ASSERT_EQ(0, symlink((sSynced + "/tav.dat").c_str(), (m_sLogFolder + "/tav.dat").c_str()));
             ASSERT_EQ(0, chmod(sSynced.c_str(), 0555));
             m_bWithoutOverride = true;
         },
         "could not save " + m_sLogFolder + "/tav.dat (a link to " + m_sConfig + "/synced/tav.dat): Permission " +
             "denied, opening " + m_sConfig + "/synced/tav.dat.tmp",
         "; see the log " + logPath()},
        // The copy a save written in place kept may hold the only whole
        // save: nothing is kept aside or written.
        {"a kept copy the start cannot read beside a configuration cut to nothing",
         [&] {
             configureWindowed(false);
             std::string const sConfig = m_sLogFolder + "/tav.dat";
             ASSERT_EQ(0, system(("cp '" + sConfig + "' '" + sConfig + ".kept.AbCd12' && chmod 0200 '" + sConfig +
                                  ".kept.AbCd12' && : > '" + sConfig + "'")
                                     .c_str()));
             m_bWithoutOverride = true;
         },
         "could not read " + m_sLogFolder + "/tav.dat.kept.AbCd12, the copy of " + m_sLogFolder +
             "/tav.dat kept by a save written in place: Permission denied; " + m_sLogFolder + "/tav.dat is not whole",
         "; see the log " + logPath()},
        {"a named pipe in the configuration's place, held open by a reader",
         [&] {
             ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
             ASSERT_EQ(0, mkfifo((m_sLogFolder + "/tav.dat").c_str(), 0666));
             nPipeReader = open((m_sLogFolder + "/tav.dat").c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(nPipeReader, 0);
         },
         "could not save " + m_sLogFolder + "/tav.dat: it is a named pipe; a save writes only to a regular " +
             "file or a character device",
         "; see the log " + logPath()},
        // No folder of the game's own: nothing goes to the level above.
        {"missing HOME", [&] { m_environment = {{"XDG_CONFIG_HOME", ""}, {"HOME", sNoHome}}; },
         "tav: the game's folder cannot be used: could not open the folder " + sNoHome +
             "/.config/: No such file or directory",
         "; no log is kept"},
        {"home path longer than the system allows",
         [&] { m_environment = {{"XDG_CONFIG_HOME", ""}, {"HOME", makeLongFolder()}}; },
         "tav: the game's folder cannot be used: could not open the folder " + longFolder() + "/.config/: ",
         "; no log is kept"},
        {"a file in the place of the game's folder",
         [&] { std::ofstream(m_sConfig + "/Quillmark") << "notes"; },
         "tav: the game's folder cannot be used: " + m_sConfig + "/Quillmark is not a folder", "; no log is kept",
         {"Quillmark"}},
        {"a file in the place of the game's folder's second level",
         [&] {
             ASSERT_EQ(0, mkdir((m_sConfig + "/Quillmark").c_str(), 0700));
             std::ofstream(m_sConfig + "/Quillmark/TavishChronicles") << "notes";
         },
         "tav: the game's folder cannot be used: " + m_sConfig + "/Quillmark/TavishChronicles is not a folder",
         "; no log is kept", {"Quillmark", "Quillmark/TavishChronicles"}},
        {"missing picture", [&] { useGameFolderWithout("mm_bg.png"); },
         "tav: the picture mm_bg is missing from the game's data", "; see the log " + logPath()},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        m_environment.clear();
        m_bWithoutOverride = false;
        m_sExe = kGameData + "/tav";
        ASSERT_EQ(0, system(("chmod -R u+w '" + m_sTemp + "' && rm -rf '" + m_sConfig + "' '" + m_sTemp +
                             "/game' && mkdir '" + m_sConfig + "'")
                                .c_str()));
        c.prepare();
        start();
        EXPECT_EQ(1, waitExit());
        if (!c.configLeft.empty()) {
            EXPECT_EQ(c.configLeft, folderTree(m_sConfig));
        }
        std::vector<std::string> lines = stderrLines();
        ASSERT_EQ(1u, lines.size()) << readFile(stderrPath());
        std::string const& sLine = lines[0];
        EXPECT_EQ(0u, sLine.find("tav: ")) << sLine;
        EXPECT_NE(std::string::npos, sLine.find(c.sWhat)) << sLine;
        ASSERT_GE(sLine.size(), c.sWhere.size()) << sLine;
        EXPECT_EQ(c.sWhere, sLine.substr(sLine.size() - c.sWhere.size())) << sLine;
        if (nPipeReader >= 0) {
            // Nothing went into the pipe, which stays one.
            char acByte[1];
            EXPECT_GE(0, read(nPipeReader, acByte, 1));
            close(nPipeReader);
            nPipeReader = -1;
            struct stat info;
            EXPECT_TRUE(lstat((m_sLogFolder + "/tav.dat").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
        }
    });
    chmod(m_sLogFolder.c_str(), 0755);
}

// A log in the place of something that is no file holds up no start and
// takes nothing: a named pipe nobody reads, one that a reader holds open,
// a folder. The start, which a missing pack ends, ends as it would; its
// failure line says why no log could be written there, and the place
// stays as it was, with nothing in it.
TEST_F(TavProcess, ALogInThePlaceOfAPipeOrAFolderTakesNothingAndHoldsUpNoStart)
{
    useGameFolderWithout("map.dat");
    enum Kind { PIPE, PIPE_WITH_READER, FOLDER };
    struct Case {
        char const* psName;
        Kind nKind;
        std::string sWhy; // the words for the place on standard error
    } const aCases[] = {
        {"a named pipe nobody reads", PIPE, "it is a named pipe"},
        {"a named pipe a reader holds open", PIPE_WITH_READER, "it is a named pipe"},
        {"a folder", FOLDER, "it is a folder"},
    };
    std::string const sFailure = "tav: Resource file map.dat not found";
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_EQ(0, system(("rm -rf '" + m_sConfig + "' && mkdir -p '" + m_sLogFolder + "'").c_str()));
        int nReader = -1;
        if (c.nKind == FOLDER) {
            ASSERT_EQ(0, mkdir(logPath().c_str(), 0700));
        } else {
            ASSERT_EQ(0, mkfifo(logPath().c_str(), 0666));
            if (c.nKind == PIPE_WITH_READER) {
                nReader = open(logPath().c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(nReader, 0);
            }
        }
        start();
        EXPECT_EQ(1, waitEnd());
        std::vector<std::string> lines = stderrLines();
        ASSERT_FALSE(lines.empty());
        std::string const sTail = "; no log could be written to " + logPath() + ": " + c.sWhy;
        std::string const& sLast = lines.back();
        EXPECT_EQ(0u, sLast.find(sFailure)) << sLast;
        size_t const nAt = sLast.find(sTail);
        ASSERT_NE(std::string::npos, nAt) << sLast;
        EXPECT_EQ(sLast.size(), nAt + sTail.size()) << sLast;
        // Said once, before the failure.
        EXPECT_EQ((std::vector<std::string>{"tav: no log is written to " + logPath() + ": " + c.sWhy, sLast}), lines);
        struct stat info;
        ASSERT_EQ(0, lstat(logPath().c_str(), &info));
        if (c.nKind == FOLDER) {
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(std::vector<std::string>{}, folderTree(logPath()));
        } else {
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }
        if (nReader >= 0) {
            // What a writer leaves in the pipe stays there for its reader.
            char acBytes[64];
            EXPECT_EQ(0, read(nReader, acBytes, sizeof acBytes));
            close(nReader);
        }
        // The start went on past the log to the configuration.
        EXPECT_FALSE(readFile(m_sLogFolder + "/tav.dat").empty());
    });
}

// In a shared sticky folder (the game's folder made so), the log that
// another user put there is neither followed, nor written, nor removed,
// however large: a link to a file only root may read, larger than the
// limit of the start's check, and a regular file as large. Each start
// says once that no log is written and why, and goes on.
TEST_F(TavProcess, AnotherUsersLogInASharedStickyFolderIsNeitherFollowedNorWrittenNorRemoved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    useGameFolderWithout("map.dat");
    struct Case {
        char const* psName;
        bool bLink;
        std::string sWhy;
    } const aCases[] = {
        {"a link to root's private file", true,
         "the link " + logPath() +
             " stands in a sticky folder that others may write, and neither this user nor the folder's owner made "
             "it, so it is not followed"},
        {"a regular file", false,
         "it stands in a sticky folder that others may write, and neither this user nor the folder's owner made "
         "it, so it is not written"},
    };
    std::string const sTarget = m_sTemp + "/private.log";
    std::string const sBytes = std::string(40000, 'p') + "\n";
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_EQ(0,
                  system(("rm -rf '" + m_sConfig + "' '" + sTarget + "' && mkdir -p '" + m_sLogFolder + "'").c_str()));
        ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), 01777));
        std::string const sPlanted = c.bLink ? sTarget : logPath();
        std::ofstream(sPlanted, std::ios::binary) << sBytes;
        if (c.bLink) {
            ASSERT_EQ(0, chmod(sTarget.c_str(), 0600));
            ASSERT_EQ(0, symlink(sTarget.c_str(), logPath().c_str()));
        }
        ASSERT_EQ(0, lchown(logPath().c_str(), nNobody, nNoGroup));
        start();
        EXPECT_EQ(1, waitEnd());
        std::string const sTail = "; no log could be written to " + logPath() + ": " + c.sWhy;
        std::vector<std::string> lines = stderrLines();
        EXPECT_EQ(2u, lines.size()) << readFile(stderrPath());
        if (lines.size() == 2) {
            EXPECT_EQ("tav: no log is written to " + logPath() + ": " + c.sWhy, lines[0]);
            EXPECT_EQ(0u, lines[1].find("tav: Resource file map.dat not found")) << lines[1];
            EXPECT_GE(lines[1].size(), sTail.size());
            EXPECT_EQ(sTail, lines[1].substr(lines[1].size() - std::min(sTail.size(), lines[1].size())))
                << lines[1];
        }
        // The planted file holds its bytes, the link stays, both nobody's.
        EXPECT_EQ(sBytes, readFile(sPlanted));
        struct stat info;
        ASSERT_EQ(0, lstat(logPath().c_str(), &info));
        EXPECT_EQ(c.bLink, S_ISLNK(info.st_mode));
        EXPECT_EQ(nNobody, info.st_uid);
        if (c.bLink) {
            char acLink[4096];
            ssize_t const nLength = readlink(logPath().c_str(), acLink, sizeof acLink);
            EXPECT_EQ(sTarget, std::string(acLink, nLength > 0 ? nLength : 0));
            ASSERT_EQ(0, lstat(sTarget.c_str(), &info));
            EXPECT_EQ(0u, info.st_uid);
            EXPECT_EQ(0600u, info.st_mode & 07777);
        }
        // The start went on: the game's own configuration is there.
        EXPECT_FALSE(readFile(m_sLogFolder + "/tav.dat").empty());
    });
}

// A full disk at start: the first save says the disk is full, with the
// system's reason, and which file could not be saved; the log, which took
// no line either, is not named as a place to look. (Skipped where the
// system allows the test no mount of its own.)
TEST_F(TavProcess, AFullDiskAtStartSaysSoAndNamesTheFile)
{
    m_nSmallDiskKiB = 64;
    start();
    int nStatus = waitExit();
    if (nStatus == 77)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(1, nStatus);
    EXPECT_EQ("; no log could be written to " + logPath() + ": No space left on device", fullDiskLineTail());
}

// A disk that fills up while the game runs: the save on quit says the
// disk is full, with the system's reason, names the file and says the
// one saved before stays. The disk is reached through the game's own view
// of the system's folders.
TEST_F(TavProcess, ADiskThatFillsUpWhileTheGameRunsIsNamedAtTheSaveOnQuit)
{
    m_nSmallDiskKiB = 256;
    m_bFillSmallDisk = false;
    start();
    std::string const sRoot = "/proc/" + std::to_string(m_nPid) + "/root";
    long nEnd = nowMs() + 20000;
    bool bStarted = false;
    while (!bStarted && nowMs() < nEnd) {
        int nStatus = 0;
        if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) {
            m_nPid = -1;
            if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 77)
                GTEST_SKIP() << "no small file system can be mounted here";
            FAIL() << "the game ended at start: " << readFile(stderrPath());
        }
        bStarted = readFile(sRoot + logPath()).find("P: <oIA\n") != std::string::npos;
        if (!bStarted)
            usleep(20000);
    }
    ASSERT_TRUE(bStarted);
    EXPECT_FALSE(readFile(sRoot + m_sLogFolder + "/tav.dat").empty());
    smalldisk::fill(sRoot + m_sConfig + "/filler");
    kill(m_nPid, SIGTERM);
    EXPECT_EQ(1, waitExit());
    std::string sTail = fullDiskLineTail();
    EXPECT_EQ(0u, sTail.find("; the file saved before stays; ")) << sTail;
}

// One copy of the game per user folder: a second one says so and leaves
// without touching the configuration; the lock goes with the first copy,
// however that ends.
TEST_F(TavProcess, ASecondCopyForTheSameUserFolderExitsWithItsLine)
{
    configureWindowed();
    // Two copies started together: one runs, the other leaves.
    start();
    pid_t nFirst = m_nPid;
    std::string sFirstErr = stderrPath();
    start();
    pid_t nSecond = m_nPid;
    std::string sSecondErr = stderrPath();
    pid_t nEnded = -1;
    int nStatus = 0;
    long nEnd = nowMs() + 20000;
    while (nEnded <= 0 && nowMs() < nEnd) {
        nEnded = waitpid(-1, &nStatus, WNOHANG);
        if (nEnded == 0)
            usleep(20000);
    }
    ASSERT_TRUE(nEnded == nFirst || nEnded == nSecond);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 1);
    std::string const sLineStart = "tav: another copy of the game is running for this user folder (" +
                                   m_sLogFolder + "/); ";
    std::vector<std::string> lines = splitLines(readFile(nEnded == nFirst ? sFirstErr : sSecondErr));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(sLineStart + "see the log " + logPath(), lines[0]);
    m_nPid = nEnded == nFirst ? nSecond : nFirst;
    ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();

    // Another copy while the first runs: the configuration stays as the
    // running copy left it, the same file.
    struct stat before;
    ASSERT_EQ(0, stat((m_sLogFolder + "/tav.dat").c_str(), &before));
    std::string const sConfig = readFile(m_sLogFolder + "/tav.dat");
    pid_t nRunning = m_nPid;
    start();
    EXPECT_EQ(1, waitExit());
    EXPECT_EQ(std::vector<std::string>{sLineStart + "see the log " + logPath()}, stderrLines());
    struct stat after;
    ASSERT_EQ(0, stat((m_sLogFolder + "/tav.dat").c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(sConfig, readFile(m_sLogFolder + "/tav.dat"));
    std::string sLog = log();
    size_t nLines = 0;
    for (size_t nAt = sLog.find("M: Another copy of the game is running for this user folder"); nAt != std::string::npos;
         nAt = sLog.find("M: Another copy of the game is running for this user folder", nAt + 1))
        ++nLines;
    EXPECT_EQ(2u, nLines) << sLog;

    // The first copy is still running; killed outright, it leaves the
    // folder free for the next copy.
    m_nPid = nRunning;
    EXPECT_EQ(-1, waitExit(100));
    kill(m_nPid, SIGKILL);
    EXPECT_EQ(-1, waitExit());
    remove(logPath().c_str());
    start();
    ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();
    kill(m_nPid, SIGTERM);
    EXPECT_EQ(0, waitExit());
}

// Damaged configurations in a row are each kept beside the others.
TEST_F(TavProcess, ThreeDamagedConfigurationsLeaveThreeKeptCopies)
{
    // Without the first pack the game ends right after the configuration.
    useGameFolderWithout("common.dat");
    ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
    std::string const sConfig = m_sLogFolder + "/tav.dat";
    std::string const aKept[] = {".bad", ".bad.1", ".bad.2"};
    for (int i = 0; i < 3; ++i) {
        {
            std::ofstream out(sConfig, std::ios::binary | std::ios::trunc);
            out << "damaged configuration " << i;
        }
        start();
        EXPECT_EQ(1, waitExit());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("damaged configuration " + std::to_string(i), readFile(sConfig + aKept[i])) << aKept[i];
    EXPECT_FALSE(readFile(sConfig).empty());
}

// A save cut off before its rename left its temporary file beside the
// configuration: the next start, holding the folder's lock, removes it.
TEST_F(TavProcess, AStartRemovesTheTemporaryFileOfACutOffSave)
{
    // Without the first pack the game ends right after the configuration.
    useGameFolderWithout("common.dat");
    ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
    std::string const sLeftover = m_sLogFolder + "/tav.dat.tmp.Xy12Z9";
    {
        std::ofstream out(sLeftover, std::ios::binary | std::ios::trunc);
        out << "half a save";
    }
    start();
    EXPECT_EQ(1, waitExit());
    struct stat info;
    EXPECT_NE(0, stat(sLeftover.c_str(), &info)) << "the leftover stayed";
    EXPECT_NE(std::string::npos, log().find("G: Removed " + sLeftover + ", left by a save that was cut off\n"))
        << log();
}

// A configuration that links to a character device (made with the
// numbers of /dev/null in the test's own folder, where root runs the
// test; /dev/null itself for anybody else) takes the game's saves, at
// start and at the end that the termination signal asks for: the game
// runs and ends normally, and the device and its folder stay as they were.
TEST_F(TavProcess, AConfigurationLinkedToADeviceTakesTheSavesAndTheGameGoesOn)
{
    bool const bRoot = geteuid() == 0;
    std::string const sDevices = bRoot ? m_sTemp + "/devices" : std::string("/dev");
    std::string const sDevice = sDevices + "/null";
    ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "' '" + sDevices + "'").c_str()));
    if (bRoot) {
        ASSERT_EQ(0, mknod(sDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)));
    }
    ASSERT_EQ(0, symlink(sDevice.c_str(), (m_sLogFolder + "/tav.dat").c_str()));
    // The names in the device's folder that start as its own does.
    auto const namesLikeTheDevice = [&] {
        std::vector<std::string> names;
        if (DIR* pDir = opendir(sDevices.c_str())) {
            while (dirent* pEntry = readdir(pDir))
                if (strncmp(pEntry->d_name, "null", 4) == 0)
                    names.push_back(pEntry->d_name);
            closedir(pDir);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> const before = namesLikeTheDevice();
    start();
    ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();
    kill(m_nPid, SIGTERM);
    EXPECT_EQ(0, waitExit()) << log();
    EXPECT_EQ(std::string::npos, log().find("WARNING")) << log();
    struct stat info;
    ASSERT_EQ(0, lstat(sDevice.c_str(), &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(makedev(1, 3), info.st_rdev);
    if (bRoot) {
        EXPECT_EQ(std::vector<std::string>{"null"}, before);
    }
    EXPECT_EQ(before, namesLikeTheDevice()) << "a file was made beside the device";
}

// A save of the configuration by a process of its own (after become()
// there: exit status 2 where it cannot be done; its log sLog), with
// another player and noise that does not compress, so large that the
// file-size limit cuts it off part-way, as a power cut would: the saver's
// status. The limit is to let the copy of the old file be written whole
// and cut the new one.
int cutSave(std::string const& sConfig, std::string const& sLog, rlim_t nLimit, uint32_t nSeed,
            std::function<bool()> const& become)
{
    std::string sNoise;
    uint32_t nState = nSeed;
    for (int i = 0; i < 60000; ++i) {
        nState = nState * 1103515245u + 12345u;
        sNoise += (char)('!' + (nState >> 16) % 90);
    }
    return testchild::statusOfChild([&] {
        if (!become())
            return 2;
        GameApp::openLog(sLog.c_str());
        GameApp app;
        app.clearConfig();
        app.readConfigFile(sConfig.c_str());
        app.setConfig("CurrentPlayerName", "somebody else");
        app.setConfig("Noise", sNoise.c_str());
        struct rlimit limit = {nLimit, nLimit};
        signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            app.writeConfigFile(sConfig.c_str());
        } catch (KEL::FileAccessException&) {
        }
        return 0;
    });
}

// A save written in place (the configuration has a second name) that
// was cut off part-way, here by the file-size limit killing the process
// that saved: the next start of the game puts back the configuration
// saved before from the copy beside it, keeps the cut one aside, and
// goes on with the player it had.
TEST_F(TavProcess, AStartPutsBackTheConfigurationASaveInPlaceWasCutOffWriting)
{
    configureWindowed();
    std::string const sConfig = m_sLogFolder + "/tav.dat";
    ASSERT_EQ(0, link(sConfig.c_str(), (m_sTemp + "/second.dat").c_str()));
    rlim_t const nLimit = readFile(sConfig).size() + 64;
    int const nStatus = cutSave(sConfig, m_sTemp + "/writer.log", nLimit, 12345, [] { return true; });
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    std::string const sCut = readFile(sConfig);
    ASSERT_EQ(nLimit, sCut.size());

    // Without the first pack the game ends right after the configuration.
    useGameFolderWithout("common.dat");
    start();
    EXPECT_EQ(1, waitExit());
    std::string const sLog = log();
    EXPECT_NE(std::string::npos, sLog.find("G: Put the save kept in " + sConfig + ".kept.")) << sLog;
    EXPECT_NE(std::string::npos, sLog.find(" back into " + sConfig + ", which a save cut off had left part-written\n"))
        << sLog;
    EXPECT_EQ(sCut, readFile(sConfig + ".bad"));
    EXPECT_EQ("tester", savedSetting("CurrentPlayerName"));
    EXPECT_EQ(readFile(sConfig), readFile(m_sTemp + "/second.dat"));
    DIR* pDir = opendir(m_sLogFolder.c_str());
    ASSERT_TRUE(pDir);
    while (dirent* pEntry = readdir(pDir))
        EXPECT_NE(0, strncmp(pEntry->d_name, "tav.dat.kept.", 13)) << "the copy stayed";
    closedir(pDir);
}

// The user's own configuration in the user's own folder that the user may
// not write (0555): a save writes it in place and keeps the copy of its
// old bytes in the user's state folder. A save cut off after its truncate
// (the file-size limit kills the process that saved) is put back from
// there by the next start, which leaves no copy behind.
TEST_F(TavProcess, AStartPutsBackACutSaveFromTheCopyInTheUsersStateFolder)
{
    configureWindowed();
    std::string const sConfig = m_sLogFolder + "/tav.dat";
    std::string const sState = m_sTemp + "/state";
    std::string const sCopies = sState + "/Quillmark/TavishChronicles";
    m_environment = {{"XDG_STATE_HOME", sState}};
    // The log and the lock are made before the folder takes no new file.
    std::ofstream(logPath()).close();
    std::ofstream(m_sLogFolder + "/tav.lock").close();
    ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), 0555));
    rlim_t const nLimit = readFile(sConfig).size() + 64;
    int const nStatus = cutSave(sConfig, m_sTemp + "/writer.log", nLimit, 54321, [&] {
        if (!testperm::obeyPermissions())
            return false;
        KEL::FileReplace::setCopyFolder(sState.c_str(), "Quillmark/TavishChronicles");
        return true;
    });
    ASSERT_FALSE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << "the power to write anywhere stays";
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    ASSERT_EQ(nLimit, readFile(sConfig).size());
    std::vector<std::string> const copies = folderTree(sCopies);
    ASSERT_EQ(1u, copies.size());
    std::string const sCopy = sCopies + "/" + copies[0];
    EXPECT_EQ(0u, copies[0].find("tav.dat.")) << copies[0];

    // Without the first pack the game ends right after the configuration.
    useGameFolderWithout("common.dat");
    m_bWithoutOverride = true;
    start();
    EXPECT_EQ(1, waitEnd());
    std::vector<std::string> const lines = stderrLines();
    ASSERT_EQ(1u, lines.size()) << readFile(stderrPath());
    EXPECT_NE(std::string::npos, lines[0].find("; see the log " + logPath())) << lines[0];
    std::string const sLog = log();
    EXPECT_NE(std::string::npos, sLog.find("G: Put the save kept in " + sCopy + " back into " + sConfig +
                                           ", which a save cut off had left part-written\n"))
        << sLog;
    EXPECT_EQ("tester", savedSetting("CurrentPlayerName"));
    EXPECT_EQ(std::vector<std::string>{}, folderTree(sCopies));
    EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.lock", "tav.log"}), folderTree(m_sLogFolder));
    chmod(m_sLogFolder.c_str(), 0755);
}

TEST_F(TavProcess, AMissingLanguagePackIsLoggedWithTheLanguageUsed)
{
    configureWindowed();
    useGameFolderWithout("lang_en.dat");
    start();
    ASSERT_TRUE(waitForLog("P: <oIA\n")) << log();
    std::string sLog = log();
    EXPECT_NE(std::string::npos,
              sLog.find("G: WARNING: Language 'en' is not installed (missing lang_en), using 'de'\n"))
        << sLog;
    EXPECT_NE(std::string::npos, sLog.find("P: Installed language 'de'\n"));
    kill(m_nPid, SIGTERM);
    EXPECT_EQ(0, waitExit());
}

} // namespace

TEST_F(TavProcess, ACaseLeftInTheMiddleOfASceneByTheCloseBoxResumesThatSceneAfterARestart)
{
    configureWindowed();
    start();
    ASSERT_TRUE(waitForWindow());
    skipSplash();
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenu[0], kMenu[1], kMenu[2]));
    usleep(500000);
    playIntoTheFirstScene(true);
    // A few seconds on the timed clock, then the close box.
    usleep(3000000);
    closeBox();
    ASSERT_EQ(0, waitExit()) << log();
    SavedScene first = savedScene();
    EXPECT_EQ(3, first.nNode) << "the scene's step of case 1";
    EXPECT_TRUE(first.bValid) << "the scene is kept to resume";
    EXPECT_FALSE(first.labels.empty());
    EXPECT_EQ(0, first.nLetters);
    EXPECT_LT(first.fClock, TAVCaseSaveData::CLOCK_START) << "the timed clock ran";
    EXPECT_GT(first.fClock, TAVCaseSaveData::CLOCK_START - 120.0f);

    // Started again and continued: the same scene with its task line and
    // its clock, which runs on from where it stood.
    start();
    ASSERT_TRUE(waitForWindow());
    skipSplash();
    ASSERT_TRUE(waitForPixel(kSkyX, kSkyY, kMenu[0], kMenu[1], kMenu[2]));
    usleep(500000);
    playIntoTheFirstScene(false);
    usleep(2500000);
    closeBox();
    ASSERT_EQ(0, waitExit()) << log();
    SavedScene second = savedScene();
    EXPECT_EQ(3, second.nNode);
    EXPECT_TRUE(second.bValid);
    EXPECT_EQ(first.labels, second.labels) << "the task line as it was left";
    EXPECT_EQ(first.nLetters, second.nLetters);
    EXPECT_LT(second.fClock, first.fClock) << "the clock went on from where it stood";
    EXPECT_GT(second.fClock, first.fClock - 120.0f);
}

// ---- One copy of the game, and what main opens by its own.

// Whatever stands at the lock file's name (a named pipe, a folder, the
// user's own file that nobody may open, another user's private file, or,
// in the game's folder made sticky and shared, another user's link), a
// second copy started beside the first finds the folder locked and leaves
// with its line; the first goes on, the place stays as it was and
// nothing is made where the link leads. Root runs the game without its
// power over permissions, as a player's program would.
TEST_F(TavProcess, ASecondCopyIsKeptOutWhateverStandsAtTheLockFilesName)
{
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    enum { PIPE, FOLDER, OWN_0000, ANOTHER_USERS, ANOTHER_USERS_LINK };
    struct Case {
        char const* psName;
        int nKind;
        mode_t nType;
    } const aCases[] = {
        {"a named pipe", PIPE, S_IFIFO},
        {"a folder", FOLDER, S_IFDIR},
        {"the user's own file of mode 0000", OWN_0000, S_IFREG},
        {"another user's 0600 file", ANOTHER_USERS, S_IFREG},
        // Not followed: nothing is made where it leads.
        {"another user's link in the game's folder made sticky and shared", ANOTHER_USERS_LINK, S_IFLNK},
    };
    std::string const sLinked = m_sTemp + "/made-through-the-link";
    std::string const sLock = m_sLogFolder + "/tav.lock";
    std::string const sLineStart =
        "tav: another copy of the game is running for this user folder (" + m_sLogFolder + "/); ";
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    m_bWithoutOverride = true;
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if ((c.nKind == ANOTHER_USERS || c.nKind == ANOTHER_USERS_LINK) && geteuid() != 0) {
            skipped.skip(c.psName, "only root gives a file to another user");
            return;
        }
        [&] {
            ASSERT_NO_FATAL_FAILURE(configureAfresh());
            if (c.nKind == PIPE) {
                ASSERT_EQ(0, mkfifo(sLock.c_str(), 0644));
            } else if (c.nKind == FOLDER) {
                ASSERT_EQ(0, mkdir(sLock.c_str(), 0700));
            } else if (c.nKind == ANOTHER_USERS_LINK) {
                ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), 01777));
                ASSERT_EQ(0, symlink(sLinked.c_str(), sLock.c_str()));
                ASSERT_EQ(0, lchown(sLock.c_str(), nNobody, nNobody));
            } else {
                std::ofstream(sLock) << "a lock";
                ASSERT_EQ(0, chmod(sLock.c_str(), c.nKind == OWN_0000 ? 0000 : 0600));
                if (c.nKind == ANOTHER_USERS) {
                    ASSERT_EQ(0, chown(sLock.c_str(), nNobody, nNobody));
                }
            }
            start();
            pid_t const nFirst = m_nPid;
            ASSERT_TRUE(waitForLog("P: <oIA\n")) << log() << readFile(stderrPath());
            start();
            EXPECT_EQ(1, waitExit());
            EXPECT_EQ(std::vector<std::string>{sLineStart + "see the log " + logPath()}, stderrLines());
            m_nPid = nFirst;
            kill(m_nPid, SIGTERM);
            EXPECT_EQ(0, waitExit());
            struct stat info;
            ASSERT_EQ(0, lstat(sLock.c_str(), &info));
            EXPECT_EQ(c.nType, info.st_mode & S_IFMT);
            if (c.nKind == ANOTHER_USERS || c.nKind == ANOTHER_USERS_LINK) {
                EXPECT_EQ(nNobody, info.st_uid);
            }
            EXPECT_NE(0, lstat(sLinked.c_str(), &info)) << "a file was made where the link leads";
        }();
        chmod(sLock.c_str(), 0600);
    });
    skipped.skipTestIfNoneRan();
}

// Where no lock at all can be held (a folder the user may write but not
// read, with no lock file of the user's own at its name), the game goes
// on and says once, on standard error and in the log, that a second copy
// is not kept out, and why the lock file takes none: a named pipe, the
// user's own link to a device, another user's file.
TEST_F(TavProcess, WhereNoLockCanBeHeldTheStartSaysSoOnce)
{
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    enum { PIPE, DEVICE_LINK, ANOTHER_USERS };
    struct Case {
        char const* psName;
        int nKind;
        std::string sWhy;
    } const aCases[] = {
        {"a named pipe", PIPE, "it is a named pipe"},
        {"the user's own link to a device", DEVICE_LINK, "it is a character device"},
        {"another user's 0644 file", ANOTHER_USERS, "it is another user's (user " + std::to_string(nNobody) + ")"},
    };
    std::string const sLock = m_sLogFolder + "/tav.lock";
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    m_bWithoutOverride = true;
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (c.nKind == ANOTHER_USERS && geteuid() != 0) {
            skipped.skip(c.psName, "only root gives a file to another user");
            return;
        }
        [&] {
            ASSERT_NO_FATAL_FAILURE(configureAfresh());
            if (c.nKind == PIPE) {
                ASSERT_EQ(0, mkfifo(sLock.c_str(), 0644));
            } else if (c.nKind == DEVICE_LINK) {
                ASSERT_EQ(0, symlink("/dev/null", sLock.c_str()));
            } else {
                std::ofstream(sLock) << "a lock";
                ASSERT_EQ(0, chmod(sLock.c_str(), 0644));
                ASSERT_EQ(0, chown(sLock.c_str(), nNobody, nNobody));
            }
            ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), 0300));
            start();
            bool const bStarted = waitForLog("P: <oIA\n");
            kill(m_nPid, SIGTERM);
            EXPECT_EQ(0, waitExit());
            chmod(m_sLogFolder.c_str(), 0700);
            ASSERT_TRUE(bStarted) << log() << readFile(stderrPath());
            std::string const sLine = "no lock can be held on " + m_sLogFolder +
                                      "/: the folder cannot be opened (Permission denied), nor the lock file as "
                                      "this user's own (" +
                                      c.sWhy + "); a second copy of the game for this user folder is not kept out";
            EXPECT_EQ(std::vector<std::string>{"tav: warning: " + sLine}, stderrLines());
            EXPECT_EQ(1, countInLog("M: WARNING: " + sLine + "\n")) << log();
        }();
        chmod(m_sLogFolder.c_str(), 0700);
    });
    skipped.skipTestIfNoneRan();
}

namespace {

// A process of the user nobody that holds a lock (flock) on a file or a
// folder it opened itself, for reading, until the test ends it. Root
// only: no other user can be taken on.
class NobodysLock {
public:
    explicit NobodysLock(std::string const& sPath)
    {
        int anPipe[2];
        if (pipe(anPipe) != 0)
            return;
        struct passwd const* pNobody = getpwnam("nobody");
        uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
        gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
        m_nPid = testchild::forkChild([&] {
            close(anPipe[0]);
            char cDone = '0';
            if (setgroups(0, nullptr) == 0 && setgid(nNoGroup) == 0 && setuid(nNobody) == 0) {
                int const nFd = open(sPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
                if (nFd >= 0 && flock(nFd, LOCK_EX | LOCK_NB) == 0)
                    cDone = '1';
            }
            if (write(anPipe[1], &cDone, 1) != 1)
                return 1;
            close(anPipe[1]);
            for (;;)
                pause();
        });
        close(anPipe[1]);
        char cDone = 0;
        m_bHeld = m_nPid > 0 && read(anPipe[0], &cDone, 1) == 1 && cDone == '1';
        close(anPipe[0]);
    }
    ~NobodysLock()
    {
        if (m_nPid > 0) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
    }
    bool isHeld() const { return m_bHeld; }
    pid_t pid() const { return m_nPid; }

private:
    pid_t m_nPid = -1;
    bool m_bHeld = false;
};

// The processes that hold a lock (flock) on the file (its inode), as the
// system's table of locks names them.
std::vector<pid_t> lockHolders(std::string const& sPath)
{
    std::vector<pid_t> holders;
    struct stat info;
    if (stat(sPath.c_str(), &info) != 0)
        return holders;
    std::istringstream locks(readFile("/proc/locks"));
    std::string sLine;
    while (std::getline(locks, sLine)) {
        std::istringstream words(sLine);
        std::string sNumber, sKind, sAdvisory, sMode, sFile;
        long nPid = 0;
        if (!(words >> sNumber >> sKind >> sAdvisory >> sMode >> nPid >> sFile) || sKind != "FLOCK")
            continue;
        char acFile[64];
        snprintf(acFile, sizeof acFile, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                 (unsigned long)info.st_ino);
        if (sFile == acFile)
            holders.push_back((pid_t)nPid);
    }
    return holders;
}

// The access mode (O_RDONLY, O_RDWR ...) of the process's opening of the
// file, as its table of descriptors shows it; -1 where it has none.
int openedMode(pid_t nPid, std::string const& sPath)
{
    struct stat info;
    if (stat(sPath.c_str(), &info) != 0)
        return -1;
    std::string const sFolder = "/proc/" + std::to_string(nPid) + "/fd";
    DIR* pDir = opendir(sFolder.c_str());
    if (!pDir)
        return -1;
    int nMode = -1;
    while (dirent* pEntry = readdir(pDir)) {
        struct stat opened;
        std::string const sName = pEntry->d_name;
        if (sName[0] == '.' || stat((sFolder + "/" + sName).c_str(), &opened) != 0 || opened.st_dev != info.st_dev ||
            opened.st_ino != info.st_ino)
            continue;
        std::string const sInfo = readFile("/proc/" + std::to_string(nPid) + "/fdinfo/" + sName);
        size_t const nAt = sInfo.find("flags:");
        if (nAt != std::string::npos)
            nMode = (int)(strtol(sInfo.c_str() + nAt + 6, nullptr, 8) & O_ACCMODE);
    }
    closedir(pDir);
    return nMode;
}

} // namespace

// No other user holds the player's lock: another user's process that
// holds a lock on the game's folder (the user's own 0755 folder, a 1777
// shared one), on the user's own 0644 lock file of old in a 0711 folder
// (opened before its place is taken) or on another user's lock file keeps
// the player's game from nothing and is not said to be a copy of the
// game; the game holds its lock on a lock file of the user's alone
// (another user's is left as it was), and a second copy of the player's
// is still kept out. Root runs the game without its power over
// permissions, as a player's program would.
TEST_F(TavProcess, AnotherUsersLockOnTheGamesFolderOrItsLockFileKeepsThePlayerFromNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may run a process as another user";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    enum { FOLDER, LOCK_FILE, ANOTHER_USERS_FILE };
    struct Case {
        char const* psName;
        mode_t nFolderMode;
        int nHeld;
    } const aCases[] = {
        {"the user's own 0755 game folder", 0755, FOLDER},
        {"a 1777 shared game folder", 01777, FOLDER},
        {"the user's own 0644 lock file in a 0711 folder", 0711, LOCK_FILE},
        {"another user's 0644 lock file in a 0711 folder", 0711, ANOTHER_USERS_FILE},
    };
    std::string const sLock = m_sLogFolder + "/tav.lock";
    std::string const sLineStart =
        "tav: another copy of the game is running for this user folder (" + m_sLogFolder + "/); ";
    m_bWithoutOverride = true;
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_NO_FATAL_FAILURE(configureAfresh());
        // Nobody may reach the game's folder.
        for (std::string const& sLevel : {m_sTemp, m_sConfig, m_sConfig + "/Quillmark"})
            ASSERT_EQ(0, chmod(sLevel.c_str(), 0711));
        ASSERT_EQ(0, chmod(m_sLogFolder.c_str(), c.nFolderMode));
        if (c.nHeld != FOLDER) {
            std::ofstream(sLock) << "a lock";
            ASSERT_EQ(0, chmod(sLock.c_str(), 0644));
            if (c.nHeld == ANOTHER_USERS_FILE) {
                ASSERT_EQ(0, chown(sLock.c_str(), nNobody, nNobody));
            }
        }
        struct stat old = {};
        if (c.nHeld != FOLDER) {
            ASSERT_EQ(0, stat(sLock.c_str(), &old));
        }
        NobodysLock const held(c.nHeld == FOLDER ? m_sLogFolder : sLock);
        ASSERT_TRUE(held.isHeld());

        start();
        pid_t const nFirst = m_nPid;
        ASSERT_TRUE(waitForLog("P: <oIA\n")) << log() << readFile(stderrPath());
        EXPECT_EQ(std::vector<std::string>{}, stderrLines());
        // The player's lock file is the user's alone, and the game holds
        // its lock; another user's is left as it was, and not locked.
        struct stat info;
        ASSERT_EQ(0, lstat(sLock.c_str(), &info));
        EXPECT_TRUE(S_ISREG(info.st_mode));
        if (c.nHeld == ANOTHER_USERS_FILE) {
            EXPECT_EQ(nNobody, info.st_uid);
            EXPECT_EQ(old.st_ino, info.st_ino);
            EXPECT_EQ(0644u, info.st_mode & 07777);
            EXPECT_EQ(std::vector<pid_t>{held.pid()}, lockHolders(sLock));
        } else {
            EXPECT_EQ(0u, info.st_uid);
            EXPECT_EQ(0600u, info.st_mode & 07777);
            if (c.nHeld == LOCK_FILE) {
                EXPECT_NE(old.st_ino, info.st_ino) << "the lock file others may open was kept";
            }
            EXPECT_EQ(std::vector<pid_t>{nFirst}, lockHolders(sLock));
        }

        // A second copy of the player's game is kept out all the same.
        start();
        pid_t const nSecond = m_nPid;
        EXPECT_EQ(1, waitExit());
        if (m_nPid == nSecond) {
            kill(nSecond, SIGKILL); // it ran beside the first
            waitExit();
        }
        EXPECT_EQ(std::vector<std::string>{sLineStart + "see the log " + logPath()}, stderrLines());
        m_nPid = nFirst;
        kill(m_nPid, SIGTERM);
        EXPECT_EQ(0, waitExit());
        chmod(m_sLogFolder.c_str(), 0700);
    });
}

// The lock file the game makes, or finds as the user's own, is opened for
// writing where the user may write it (a lock over a network takes only
// such a file), else for reading; one others may open is replaced by one
// of the user's alone.
TEST_F(TavProcess, TheLockFileIsOpenedForWritingWhereItMayBeAndIsTheUsersAlone)
{
    struct Case {
        char const* psName;
        int nMode; // -1: none there
        int nOpened;
        mode_t nModeAfter;
        bool bSameFile;
    } const aCases[] = {
        {"none there", -1, O_RDWR, 0600, false},
        {"the user's own 0644 file", 0644, O_RDWR, 0600, false},
        {"the user's own 0400 file", 0400, O_RDONLY, 0400, true},
    };
    std::string const sLock = m_sLogFolder + "/tav.lock";
    m_bWithoutOverride = true;
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_NO_FATAL_FAILURE(configureAfresh());
        struct stat old = {};
        if (c.nMode >= 0) {
            std::ofstream(sLock) << "a lock";
            ASSERT_EQ(0, chmod(sLock.c_str(), (mode_t)c.nMode));
            ASSERT_EQ(0, stat(sLock.c_str(), &old));
        }
        start();
        ASSERT_TRUE(waitForLog("P: <oIA\n")) << log() << readFile(stderrPath());
        EXPECT_EQ(c.nOpened, openedMode(m_nPid, sLock));
        EXPECT_EQ(std::vector<pid_t>{m_nPid}, lockHolders(sLock));
        struct stat info;
        ASSERT_EQ(0, lstat(sLock.c_str(), &info));
        EXPECT_EQ(c.nModeAfter, info.st_mode & 07777);
        if (c.nMode >= 0) {
            EXPECT_EQ(c.bSameFile, old.st_ino == info.st_ino);
        }
        kill(m_nPid, SIGTERM);
        EXPECT_EQ(0, waitExit());
        EXPECT_EQ(std::vector<std::string>{}, stderrLines());
    });
}

// A copy of the game of old holds its lock on the lock file that others
// may open (which older copies made 0644), or on the folder's opening
// alone: the game is kept out with the words for a second copy, and the
// lock file is left as it is. (The test's own process holds the lock, as
// a copy of old would.)
TEST_F(TavProcess, ACopyOfOldHoldingTheLockFileOrTheFolderKeepsTheGameOut)
{
    struct Case {
        char const* psName;
        bool bFolder;
    } const aCases[] = {
        {"the lock file of old", false},
        {"the folder's opening", true},
    };
    std::string const sLock = m_sLogFolder + "/tav.lock";
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_NO_FATAL_FAILURE(configureAfresh());
        std::ofstream(sLock) << "a lock";
        ASSERT_EQ(0, chmod(sLock.c_str(), 0644));
        struct stat old;
        ASSERT_EQ(0, stat(sLock.c_str(), &old));
        int const nHeld = open(c.bFolder ? m_sLogFolder.c_str() : sLock.c_str(), c.bFolder ? O_RDONLY : O_RDWR);
        ASSERT_GE(nHeld, 0);
        EXPECT_EQ(0, flock(nHeld, LOCK_EX | LOCK_NB));
        start();
        pid_t const nStarted = m_nPid;
        EXPECT_EQ(1, waitExit());
        if (m_nPid == nStarted) {
            kill(nStarted, SIGKILL); // it ran beside the copy of old
            waitExit();
        }
        close(nHeld);
        EXPECT_EQ(std::vector<std::string>{"tav: another copy of the game is running for this user folder (" +
                                           m_sLogFolder + "/); see the log " + logPath()},
                  stderrLines());
        if (!c.bFolder) {
            struct stat info;
            ASSERT_EQ(0, stat(sLock.c_str(), &info));
            EXPECT_EQ(old.st_ino, info.st_ino);
            EXPECT_EQ(0644u, info.st_mode & 07777);
        }
    });
}

// One copy of the game per save file: with two configuration bases, the
// first one's configuration a link to the second one's, a copy on either
// base keeps a copy on the other out with the words for a second copy,
// whichever starts first.
TEST_F(TavProcess, TwoBasesLinkedToOneConfigurationRunOneCopy)
{
    configureWindowed();
    std::string const sLinkedBase = m_sTemp + "/linked";
    std::string const sLinkedFolder = sLinkedBase + "/Quillmark/TavishChronicles";
    ASSERT_EQ(0, system(("mkdir -p '" + sLinkedFolder + "'").c_str()));
    ASSERT_EQ(0, symlink((m_sLogFolder + "/tav.dat").c_str(), (sLinkedFolder + "/tav.dat").c_str()));
    struct Case {
        char const* psName;
        bool bLinkedFirst;
    } const aCases[] = {
        {"the base with the link first", true},
        {"the base the link leads to first", false},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        auto useBase = [&](bool bLinked) {
            m_environment.clear();
            if (bLinked)
                m_environment = {{"XDG_CONFIG_HOME", sLinkedBase}};
        };
        useBase(c.bLinkedFirst);
        start();
        pid_t const nFirst = m_nPid;
        long nEnd = nowMs() + 20000;
        std::string const sFirstLog = (c.bLinkedFirst ? sLinkedFolder : m_sLogFolder) + "/tav.log";
        while (readFile(sFirstLog).find("P: <oIA\n") == std::string::npos && nowMs() < nEnd)
            usleep(20000);
        ASSERT_NE(std::string::npos, readFile(sFirstLog).find("P: <oIA\n")) << readFile(stderrPath());

        useBase(!c.bLinkedFirst);
        std::string const sSecondFolder = c.bLinkedFirst ? m_sLogFolder : sLinkedFolder;
        start();
        pid_t const nSecond = m_nPid;
        EXPECT_EQ(1, waitExit());
        if (m_nPid == nSecond) {
            kill(nSecond, SIGKILL); // it ran beside the first
            waitExit();
        }
        EXPECT_EQ(std::vector<std::string>{"tav: another copy of the game is running for this user folder (" +
                                           sSecondFolder + "/); see the log " + sSecondFolder + "/tav.log"},
                  stderrLines());
        m_nPid = nFirst;
        kill(m_nPid, SIGTERM);
        EXPECT_EQ(0, waitExit());
    });
    // The link stays.
    struct stat info;
    ASSERT_EQ(0, lstat((sLinkedFolder + "/tav.dat").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// The crash handler's log is opened as the log is: a named pipe (here one
// a reader holds open) takes nothing of a fatal signal's report, and the
// line on standard error says why no log could be written.
TEST_F(TavProcess, AFatalSignalWritesNothingIntoANamedPipeAtTheLogsName)
{
    ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
    ASSERT_EQ(0, mkfifo(logPath().c_str(), 0666));
    int const nReader = open(logPath().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(nReader, 0);
    start();
    bool const bWindow = waitForWindow();
    kill(m_nPid, SIGSEGV);
    EXPECT_EQ(1, waitExit());
    EXPECT_TRUE(bWindow);
    std::vector<std::string> const lines = stderrLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("tav: ended by signal 11; no log could be written to " + logPath() + ": it is a named pipe",
              lines.back());
    char acBytes[64];
    EXPECT_GE(0, read(nReader, acBytes, sizeof acBytes)) << "the report went into the pipe";
    close(nReader);
}

// The log's size check at start, where the log is the user's own link to
// a file elsewhere that is over the limit: the file it leads to starts
// anew, and the link stays.
TEST_F(TavProcess, ALinkedLogOverTheLimitStartsAnewAndItsLinkStays)
{
    useGameFolderWithout("common.dat");
    ASSERT_EQ(0, system(("mkdir -p '" + m_sLogFolder + "'").c_str()));
    std::string const sTarget = m_sTemp + "/kept.log";
    std::ofstream(sTarget, std::ios::binary) << std::string(40000, 'x');
    ASSERT_EQ(0, symlink(sTarget.c_str(), logPath().c_str()));
    start();
    EXPECT_EQ(1, waitExit());
    struct stat info;
    ASSERT_EQ(0, lstat(logPath().c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link went";
    std::string const sLog = readFile(sTarget);
    EXPECT_EQ(0u, sLog.find("\nM: == STARTUP ==\n")) << sLog.substr(0, 80);
}

// A level of the game's folder that cannot be made (an ordinary user's
// configuration folder of mode 0555, with no Quillmark in it) ends the
// start naming it; nothing goes to the level above.
TEST_F(TavProcess, ALevelOfTheGamesFolderThatCannotBeMadeEndsTheStart)
{
    ASSERT_EQ(0, chmod(m_sConfig.c_str(), 0555));
    m_bWithoutOverride = true;
    start();
    EXPECT_EQ(1, waitExit());
    chmod(m_sConfig.c_str(), 0700);
    EXPECT_EQ(std::vector<std::string>{"tav: the game's folder cannot be used: could not make the folder " +
                                       m_sConfig + "/Quillmark: Permission denied; no log is kept"},
              stderrLines());
    EXPECT_EQ(std::vector<std::string>{}, folderTree(m_sConfig));
}
