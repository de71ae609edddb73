// The entry of the game's process: the per-user folder and the log, one
// copy of the game per per-user folder, the working directory, the crash
// handler, then the application's whole life, and a report in the log
// when an exception ends it. Whatever ends the program with status 1 also
// says so in one line on standard error.
#include "engine/app/gameapp.h"
#include "engine/app/platform.h"
#include "engine/app/sighandler.h"
#include "engine/gfx/videodriver.h"
#include "game/app/tavapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/filereplace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char const* const BASE_NAME = "tav";
char const* const USER_FOLDER = "Quillmark\\TavishChronicles";
int const LOG_SIZE_LIMIT = 32768;

// The log as a plain descriptor, opened before the crash handler is
// installed: the handler writes through it with write(2) alone.
int s_nCrashLog = -1;
// The crash handler's line on standard error, made before it is installed:
// "<program>: ended by signal " and, after the number, the log's part.
char s_acCrashHead[64];
char s_acCrashTail[4200];

// What the lock on the per-user folder found.
enum Lock {
    LOCKED,    // this copy holds it
    HELD,      // another copy of the game for this user holds it
    NO_LOCK    // none could be held: sWhy tells why
};

// The lock that keeps a second copy of the game off the same per-user
// folder, held on open descriptors until the process ends, however it
// ends: on the folder's own opening (which earlier versions of the game
// lock too), and on "<base>.lock" there (which the oldest lock alone), a
// lock file of the user's alone (made so where it is missing or others
// may open it; see KEL::FileReplace::lockPrivately). Another user may open
// the folder, or a lock file of old, and lock it without any right to
// write: only a lock that a process of this user holds counts as another
// copy's. With bMake false (another folder that the configuration's link
// leads into) nothing is made or changed there. HELD as soon as either is
// held by another copy.
Lock lockUserFolder(KEL::String const& sFolder, bool bMake, KEL::String& sWhy)
{
    KEL_FUNC();
    bool bLocked = false;
    KEL::String sFolderWhy;
    int nFolder = KEL::FileReplace::openFolder(sFolder, &sFolderWhy);
    if (nFolder < 0) {
        sWhy = KEL::String("the folder cannot be opened (") + sFolderWhy + ")";
    } else {
        KEL::FileReplace::Lock const lock = KEL::FileReplace::lockOpened(nFolder, false, &sFolderWhy);
        if (lock == KEL::FileReplace::LOCK_THIS_USERS) {
            close(nFolder);
            return HELD;
        }
        // Kept open (and locked) for the life of the process.
        bLocked = lock == KEL::FileReplace::LOCK_TAKEN;
        if (!bLocked) {
            sWhy = KEL::String("the folder cannot be locked (") + sFolderWhy + ")";
            close(nFolder);
        }
    }
    KEL::String sFileWhy;
    KEL::FileReplace::Lock const lock =
        KEL::FileReplace::lockPrivately(sFolder + BASE_NAME + ".lock", bMake, &sFileWhy);
    if (lock == KEL::FileReplace::LOCK_THIS_USERS)
        return HELD;
    if (lock == KEL::FileReplace::LOCK_TAKEN)
        return LOCKED;
    if (!bLocked)
        sWhy += KEL::String(", nor the lock file as this user's own (") + sFileWhy + ")";
    return bLocked ? LOCKED : NO_LOCK;
}

// A risk the player should hear of, in the log and on standard error.
void warnPlayer(KEL::String const& sLine)
{
    GameApp::log("M: WARNING: %s\n", (char const*)sLine);
    fprintf(stderr, "%s: warning: %s\n", program_invocation_short_name, (char const*)sLine);
    fflush(stderr);
}

// The folder where the configuration's chain of links ends, ending in '/',
// where that is another folder than the per-user one (by what the two
// open as) and the end a file that saves go into (a regular file, or none
// yet: a device takes them and keeps nothing); empty otherwise.
KEL::String linkedFolder(KEL::String const& sUserFolder)
{
    KEL_FUNC();
    bool bFileOrNone = false;
    KEL::String const sEnd = KEL::FileReplace::linkEnd(sUserFolder + BASE_NAME + ".dat", &bFileOrNone);
    int const nSlash = sEnd.findLast('/');
    KEL::String const sFolder = nSlash >= 0 ? sEnd.left(nSlash + 1) : KEL::String("./");
    if (!bFileOrNone || sFolder == sUserFolder)
        return KEL::String();
    int const nOwn = KEL::FileReplace::openFolder(sUserFolder);
    int const nLinked = KEL::FileReplace::openFolder(sFolder);
    struct stat own, linked;
    bool const bOther = nOwn >= 0 && nLinked >= 0 && fstat(nOwn, &own) == 0 && fstat(nLinked, &linked) == 0 &&
                        (own.st_dev != linked.st_dev || own.st_ino != linked.st_ino);
    if (nOwn >= 0)
        close(nOwn);
    if (nLinked >= 0)
        close(nLinked);
    return bOther ? sFolder : KEL::String();
}

// A log grown past its limit starts anew: the size is read through the
// one opening of the file, and only the user's own regular file is
// removed, where the name still holds the file opened.
void trimLog(KEL::String const& sPath)
{
    KEL_FUNC();
    int nFile = KEL::FileReplace::openFollowing(sPath, O_RDONLY, 0);
    if (nFile < 0)
        return;
    struct stat info;
    if (fstat(nFile, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        info.st_size > LOG_SIZE_LIMIT)
        KEL::FileReplace::removeOpened(sPath, nFile);
    close(nFile);
}

// ---- Output of the crash handler: async-signal-safe pieces only.

// At most nMax bytes of the text, stopping at its terminator.
void crashWrite(char const* psText, size_t nMax = (size_t)-1)
{
    if (s_nCrashLog < 0 || !psText)
        return;
    size_t nLength = strnlen(psText, nMax);
    while (nLength > 0) {
        ssize_t nWritten = write(s_nCrashLog, psText, nLength);
        if (nWritten <= 0)
            return;
        psText += nWritten;
        nLength -= (size_t)nWritten;
    }
}

// The number in the base (10 or 16, upper case), at least nMinDigits long.
void crashWriteNumber(long nValue, int nBase, int nMinDigits)
{
    char acDigits[32];
    int nCount = 0;
    bool bNegative = nValue < 0;
    unsigned long nRest = bNegative ? (unsigned long)(-(nValue + 1)) + 1 : (unsigned long)nValue;
    do {
        acDigits[nCount++] = "0123456789ABCDEF"[nRest % (unsigned long)nBase];
        nRest /= (unsigned long)nBase;
    } while (nRest > 0 && nCount < 30);
    while (nCount < nMinDigits && nCount < 30)
        acDigits[nCount++] = '0';
    char acText[34];
    int nLength = 0;
    if (bNegative)
        acText[nLength++] = '-';
    while (nCount > 0)
        acText[nLength++] = acDigits[--nCount];
    acText[nLength] = 0;
    crashWrite(acText);
}

// The recorder's table as it stands, read in place.
void crashWriteCallStack()
{
    crashWrite("M: ----- Stack trace -----\n");
    int nDepth = KEL::g_nCallStackDepth;
    if (nDepth > KEL::CALLSTACK_LEVELS)
        nDepth = KEL::CALLSTACK_LEVELS;
    if (nDepth < 0)
        nDepth = 0;
    for (int i = 0; i < nDepth; ++i) {
        KEL::CallStackLevel const& level = KEL::g_aCallStack[i];
        crashWrite("M: [");
        crashWriteNumber(nDepth - 1 - i, 10, 2);
        crashWrite("] ");
        if (level.m_bEncoded)
            crashWrite("$");
        crashWrite(level.m_szFunction ? level.m_szFunction : "");
        crashWrite(" [");
        crashWrite(level.m_szFile ? level.m_szFile : "");
        crashWrite(" ");
        crashWriteNumber(level.m_nLine, 10, 1);
        crashWrite("]");
        // The note is a fixed buffer: never read past its end.
        if (level.m_szNote[0]) {
            crashWrite(" - ");
            crashWrite(level.m_szNote, sizeof level.m_szNote);
        }
        crashWrite("\n");
    }
}

} // namespace

// The call stack of a snapshot, innermost frame numbered 00.
void logCallStack(KEL::CallStackSnapshot const* pStack)
{
    KEL_FUNC();
    if (!pStack) {
        GameApp::log("M: ----- Stack trace not available -----\n");
        return;
    }
    GameApp::log("M: ----- Stack trace -----\n");
    int nDepth = pStack->m_nDepth;
    for (int i = 0; i < nDepth; ++i) {
        GameApp::log("M: ");
        GameApp::log("[%02d] ", nDepth - 1 - i);
        GameApp::log("%s ", pStack->getFunctionName(i));
        GameApp::log("[%s ", pStack->m_pSourceFiles[i] ? pStack->m_pSourceFiles[i] : "");
        GameApp::log("%d]", pStack->m_pLines[i]);
        if (pStack->m_pNotes[i] && pStack->m_pNotes[i][0]) {
            GameApp::log(" - ");
            GameApp::log("%s", pStack->m_pNotes[i]);
        }
        GameApp::log("\n");
    }
}

// A fatal signal: its number and the call stack go to the log, and the
// process ends with status 1. Runs on the alternate signal stack and uses
// nothing but write(2) and _exit(2).
void onFatalSignal(int nSignal)
{
    int nLog = s_nCrashLog;
    s_nCrashLog = 2;
    crashWrite(s_acCrashHead);
    crashWriteNumber(nSignal, 10, 1);
    crashWrite(s_acCrashTail);
    s_nCrashLog = nLog;
    crashWrite("M: ** SIG ");
    crashWriteNumber(nSignal, 10, 1);
    crashWrite(" [");
    crashWriteNumber(nSignal, 16, 1);
    crashWrite("]");
    crashWriteCallStack();
    crashWrite("**\n");
    crashWrite("M: == END ==\n");
    crashWrite("\n");
    _exit(1);
}

int main(int argc, char** argv)
{
    KEL_FUNC();
    GameApp::setConfigFile(BASE_NAME, USER_FOLDER);
    GameApp::setLogFile(BASE_NAME, USER_FOLDER);
    // A per-user folder that cannot be made ends the start: no file of the
    // game goes to the level above it.
    if (GameApp::getUserFolderFailure().getLength() > 0) {
        GameApp::reportFailure(KEL::String("the game's folder cannot be used: ") + GameApp::getUserFolderFailure());
        return 1;
    }

    KEL::String sLogPath = GameApp::getLogPath();
    // A second copy for the same player touches neither the log's size
    // nor the configuration: it says why and leaves.
    int nFolderEnd = sLogPath.findLast('/');
    KEL::String sUserFolder = nFolderEnd >= 0 ? sLogPath.left(nFolderEnd + 1) : KEL::String();
    KEL::String sNoLock;
    Lock lock = lockUserFolder(sUserFolder, true, sNoLock);
    // A configuration that is a link into another folder saves there: a
    // copy of the game whose own folder that is (another configuration
    // base) holds the lock there.
    KEL::String const sLinkedFolder = lock == HELD ? KEL::String() : linkedFolder(sUserFolder);
    KEL::String sNoLinkedLock;
    Lock const linkedLock =
        sLinkedFolder.getLength() > 0 ? lockUserFolder(sLinkedFolder, false, sNoLinkedLock) : LOCKED;
    if (linkedLock == HELD)
        lock = HELD;
    if (lock == HELD) {
        GameApp::log("\n");
        GameApp::log("M: == STARTUP ==\n");
        GameApp::log("M: Another copy of the game is running for this user folder (process %d exits)\n",
                     (int)getpid());
        GameApp::log("M: == END ==\n");
        GameApp::log("\n");
        GameApp::reportFailure(KEL::String::format("another copy of the game is running for this user folder (%s)",
                                                   (char const*)sUserFolder));
        GameApp::closeLog();
        return 1;
    }
    if (lock == NO_LOCK) {
        // The game runs all the same; the player hears of the risk once.
        KEL::String const sLine = KEL::String("no lock can be held on ") + sUserFolder + ": " + sNoLock +
                                  "; a second copy of the game for this user folder is not kept out";
        warnPlayer(sLine);
    }
    if (linkedLock == NO_LOCK) {
        KEL::String const sLine = KEL::String("no lock can be held on ") + sLinkedFolder + ", where " +
                                  sUserFolder + BASE_NAME + ".dat leads: " + sNoLinkedLock +
                                  "; a second copy of the game saving there is not kept out";
        warnPlayer(sLine);
    }
    trimLog(sLogPath);
    // The lock is ours: no other copy is saving into the folder.
    GameApp::removeConfigLeftovers();

    // The folder of the executable becomes the working directory; started
    // through PATH the name has no folder, and the system tells where the
    // program lies.
    KEL::String sFolder(argc > 0 && argv[0] ? argv[0] : "");
    int nSlash = sFolder.findLast('/');
    if (nSlash < 0) {
        char acExe[4096];
        ssize_t nLength = readlink("/proc/self/exe", acExe, sizeof acExe - 1);
        if (nLength > 0) {
            acExe[nLength] = 0;
            KEL::String sExe(acExe);
            int nExeSlash = sExe.findLast('/');
            if (nExeSlash >= 0) {
                sFolder = sExe.left(nExeSlash);
                nSlash = nExeSlash;
            }
        }
    } else {
        sFolder = sFolder.left(nSlash);
    }
    if (nSlash >= 0)
        (void)chdir(sFolder);

    GameApp::log("\n");
    GameApp::log("M: == STARTUP ==\n");
    GameApp::log("M: Process %d\n", (int)getpid());
    GameApp::log("M: chdir(%s)\n", (char const*)sFolder);
    char acCwd[4096];
    if (!getcwd(acCwd, sizeof acCwd))
        acCwd[0] = 0;
    GameApp::log("M: CWD %s\n", acCwd);

    KEL::String sNoLog;
    s_nCrashLog =
        KEL::FileReplace::openFollowing(GameApp::getLogPath(), O_WRONLY | O_APPEND | O_CREAT, 0644, &sNoLog);
    snprintf(s_acCrashHead, sizeof s_acCrashHead, "%s: ended by signal ", program_invocation_short_name);
    if (s_nCrashLog >= 0)
        snprintf(s_acCrashTail, sizeof s_acCrashTail, "; see the log %s\n", (char const*)GameApp::getLogPath());
    else
        snprintf(s_acCrashTail, sizeof s_acCrashTail, "; no log could be written to %s: %s\n",
                 (char const*)GameApp::getLogPath(), (char const*)sNoLog);
    initSignals();
    GameApp::log("M: initSignals\n");
    if (argc > 1)
        GameApp::log("M: Have args\n");

    KEL::String sError;
    KEL::String sFailure = "An unknown error has occured.";
    bool bError = false;
    KEL::CallStackSnapshot* pStack = nullptr;
    try {
        TAVApp* pApp = new TAVApp;
        KEL::List<KEL::String> lArgs;
        for (int i = 1; i < argc; ++i)
            lArgs.addTail(KEL::String(argv[i]));
        pApp->setArgs(lArgs);
        pApp->run();
        delete pApp;
    } catch (KEL::Exception& e) {
        sError = KEL::String::format("Error : %s [%s:%d]\n", e.getMessage(), e.getFile(), e.getLine());
        sFailure = e.getMessage();
        bError = true;
        pStack = new KEL::CallStackSnapshot(e.m_callStack);
    } catch (...) {
        sError = "An unknown error has occured.\n";
        bError = true;
    }

    if (bError) {
        GameApp::log("\n");
        GameApp::log("M: ******************** EXCEPTION ********************\n");
        GameApp::log("M:\n");
        GameApp::log("M: ");
        GameApp::log("%s", (char const*)sError);
        GameApp::log("M:\n");
        logCallStack(pStack);
        GameApp::log("M:\n");
        GameApp::log("M: ***************************************************\n");
        GameApp* pApp = GameApp::getInstance();
        if (pApp && pApp->getPlatform())
            pApp->getPlatform()->shutdown();
        // The log report stays here: the game sends it nowhere.
        GameApp::reportFailure(sFailure);
    }
    delete pStack;

    GameApp::log("M: == END ==\n");
    GameApp::log("\n");
    GameApp::closeLog();
    if (s_nCrashLog >= 0)
        close(s_nCrashLog);
    return bError ? 1 : 0;
}
