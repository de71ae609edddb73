// The process log: where it lives, what every write does, and the exact
// lines the application object writes over its life.
#include "engine/testutil/scoped_env.h"
#include "engine/testutil/engine_test_util.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/table_rows.h"

#include "kel/resource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace enginetest;

namespace {

// The log is static state of GameApp, so a log left open by one test would still take lines in the
// next. TearDown closes it while m_temp still exists, because a fixture's members are destroyed
// only after TearDown has run.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { GameApp::closeLog(); }
    TempFolder m_temp;
};

TEST_F(LogTest, NothingIsWrittenWithoutALog)
{
    GameApp::closeLog();
    GameApp::log("lost %d\n", 1);
    // With no log open the path is this placeholder, neither null nor empty. Later tests compare
    // with it to tell that no log was opened.
    EXPECT_EQ("dummy.log", std::string(GameApp::getLogPath()));
}

TEST_F(LogTest, EveryCallAppendsItsFormattedTextAlone)
{
    std::string sPath = m_temp.file("x.log");
    GameApp::openLog(sPath.c_str());
    EXPECT_EQ(sPath, std::string(GameApp::getLogPath()));
    GameApp::log("A: %d %s\n", 1, "one");
    // No line end is added to a text that lacks one, so the file ends right after this text.
    GameApp::log("no line end");
    EXPECT_EQ("A: 1 one\nno line end", readFile(sPath));

    // The file is opened for every write: a log deleted under the program
    // comes back with the next line.
    remove(sPath.c_str());
    GameApp::log("B: again\n");
    EXPECT_EQ("B: again\n", readFile(sPath));
}

TEST_F(LogTest, OpeningAppendsToAnExistingFileAndReplacesTheOpenLog)
{
    std::string sFirst = m_temp.file("first.log");
    std::string sSecond = m_temp.file("second.log");
    // The second file gets a line before it is opened as a log. An open that truncated would lose
    // "old".
    FILE* pFile = fopen(sSecond.c_str(), "w");
    fputs("old\n", pFile);
    fclose(pFile);

    GameApp::openLog(sFirst.c_str());
    GameApp::openLog(sSecond.c_str());
    GameApp::log("new\n");
    EXPECT_EQ("", readFile(sFirst));
    EXPECT_EQ("old\nnew\n", readFile(sSecond));

    // Closing drops later lines instead of sending them to the last path, so the file keeps its
    // two lines.
    GameApp::closeLog();
    GameApp::log("after close\n");
    EXPECT_EQ("old\nnew\n", readFile(sSecond));
}

TEST_F(LogTest, LogFileLivesInTheUserFolder)
{
    // HOME is redirected along with XDG_CONFIG_HOME, so neither variable can lead to the real
    // user's folder.
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
    // The backslash in the folder name becomes a level of its own and the log name gets ".log":
    // "tav" under "Quillmark\TavishChronicles" ends as Quillmark/TavishChronicles/tav.log below
    // the configuration folder.
    std::string sExpected = m_temp.file("config") + "/Quillmark/TavishChronicles/tav.log";
    EXPECT_EQ(sExpected, std::string(GameApp::getLogPath()));
    GameApp::log("M: == STARTUP ==\n");
    EXPECT_EQ("M: == STARTUP ==\n", readFile(sExpected));
}

TEST_F(LogTest, AFolderThatCannotBeMadeToItsFullDepthOpensNoLogAndIsNamed)
{
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    // The first level is made here, so the only obstacle is the file put at the second level.
    mkdir(m_temp.file("config").c_str(), 0700);
    // A file where the second level should be stops the folder there.
    FILE* pFile = fopen((m_temp.file("config") + "/Quillmark").c_str(), "w");
    fclose(pFile);

    GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
    EXPECT_EQ("dummy.log", std::string(GameApp::getLogPath())) << "no log is open";
    // The failure names the level that stopped the work, not the full folder that was asked for.
    EXPECT_EQ(m_temp.file("config") + "/Quillmark is not a folder", std::string(GameApp::getUserFolderFailure()));
    GameApp::log("a line\n");
    struct stat info;
    // A log opened in the deepest folder that could be reached would be config/tav.log, so lstat
    // has to fail here.
    EXPECT_NE(0, lstat((m_temp.file("config") + "/tav.log").c_str(), &info)) << "the log went to the level above";
    // This folder has one level and nothing in its way. The success also has to clear the text of
    // the earlier failure.
    GameApp::setLogFile("tav", "TavishChronicles");
    EXPECT_EQ("", std::string(GameApp::getUserFolderFailure()));
}

// A log's place that is no file a log is written to (a named pipe, with
// or without a process reading it, a socket, a folder) is left as it is:
// setting the log says so once on standard error, nothing waits on the
// place or goes into it, and every line after is dropped.
TEST_F(LogTest, APlaceThatTakesNoLogIsLeftAloneAndSaidOnce)
{
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    std::string const sFolder = m_temp.file("config") + "/Quillmark/TavishChronicles";
    std::string const sLog = sFolder + "/tav.log";
    std::string const sErr = m_temp.file("stderr.txt");
    enum { PIPE, READ_PIPE, SOCKET, FOLDER };
    struct Case {
        char const* psName;
        int nKind;
        char const* psWhy;
        mode_t nType;
    } const aCases[] = {
        {"a named pipe nobody reads", PIPE, "it is a named pipe", S_IFIFO},
        {"a named pipe a process reads", READ_PIPE, "it is a named pipe", S_IFIFO},
        {"a socket", SOCKET, "it is a socket", S_IFSOCK},
        {"a folder", FOLDER, "it is a folder", S_IFDIR},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        // Each row starts from an empty folder, since what the previous row left at the log's path
        // would make mkfifo, bind or mkdir fail.
        ASSERT_EQ(0, system(("rm -rf '" + m_temp.file("config") + "' && mkdir -p '" + sFolder + "'").c_str()));
        int nReader = -1, nSocket = -1;
        if (c.nKind == PIPE || c.nKind == READ_PIPE) {
            ASSERT_EQ(0, mkfifo(sLog.c_str(), 0666));
            if (c.nKind == READ_PIPE) {
                // O_NONBLOCK lets this open return although nobody writes yet. With a reader
                // present, even a non-blocking open for writing would succeed, so this row cannot
                // rely on the open failing as it does for a pipe without a reader.
                nReader = open(sLog.c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(nReader, 0);
            }
        } else if (c.nKind == SOCKET) {
            nSocket = socket(AF_UNIX, SOCK_STREAM, 0);
            struct sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // sun_path is a fixed array. The strict comparison leaves room for the terminating
            // zero that strcpy writes.
            ASSERT_LT(sLog.size(), sizeof address.sun_path);
            strcpy(address.sun_path, sLog.c_str());
            // Binding is what creates the socket's entry in the folder.
            ASSERT_EQ(0, bind(nSocket, (struct sockaddr*)&address, sizeof address));
        } else {
            ASSERT_EQ(0, mkdir(sLog.c_str(), 0755));
        }
        // Standard error into a file, for the one setting of the log.
        fflush(stderr);
        // Keeps the real standard error under another descriptor, so that it can be put back after
        // the calls.
        int nSaved = dup(2);
        int nErr = open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(nErr, 0);
        dup2(nErr, 2);
        close(nErr);
        GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
        // Two lines follow the setting of the log. If each dropped line complained as well, the
        // captured text would hold more than the single message expected below.
        GameApp::log("M: == STARTUP ==\n");
        GameApp::log("M: a second line\n");
        // Buffered text has to go out while descriptor 2 still leads to the file.
        fflush(stderr);
        dup2(nSaved, 2);
        close(nSaved);
        EXPECT_EQ(std::string(program_invocation_short_name) + ": no log is written to " + sLog + ": " + c.psWhy +
                      "\n",
                  readFile(sErr));
        struct stat info = {};
        ASSERT_EQ(0, lstat(sLog.c_str(), &info));
        // The entry must still have its type, which rules out that it was removed and replaced by
        // a regular file.
        EXPECT_EQ(c.nType, info.st_mode & S_IFMT);
        if (nReader >= 0) {
            char acByte[1];
            // An empty pipe gives 0 when no writer has it open and -1 when one does, as the
            // descriptor does not block. Only a byte that was written gives 1.
            EXPECT_GE(0, read(nReader, acByte, 1)) << "a line went into the pipe";
            close(nReader);
        }
        if (nSocket >= 0)
            close(nSocket);
        GameApp::closeLog();
    });
}

// A log's place that holds something the user may not write (a named
// pipe, a file) takes nothing, and setting the log says so once on
// standard error, whatever the system's reason: where root runs the test,
// an ordinary user sets the log over root's pipe of mode 0644 in a sticky
// shared folder, and over root's 0600 file; anybody else over a pipe and
// a file of their own that they may not write.
TEST_F(LogTest, APlaceTheUserMayNotWriteTakesNoLogAndIsSaidOnce)
{
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    // Permission bits do not hold root back, so under root the denial can only be seen by a
    // process that has become another user.
    bool const bRoot = geteuid() == 0;
    struct passwd const* pNobody = getpwnam("nobody");
    // The fixed numbers serve where the system has no account of that name.
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    std::string const sFolder = m_temp.file("config") + "/Quillmark/TavishChronicles";
    std::string const sLog = sFolder + "/tav.log";
    std::string const sErr = m_temp.file("stderr.txt");
    struct Case {
        char const* psName;
        bool bPipe;
        char const* psWhy;
    } const aCases[] = {
        {"a named pipe", true, "it is a named pipe"},
        {"a file", false, "this user may not write it (Permission denied)"},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_EQ(0, system(("rm -rf '" + m_temp.file("config") + "' && mkdir -p '" + sFolder + "'").c_str()));
        // The other user has to get through every folder above the log. Otherwise the test would
        // meet a closed folder and not the closed pipe or file.
        ASSERT_EQ(0, chmod(m_temp.path().c_str(), 0755));
        ASSERT_EQ(0, system(("chmod -R a+rX '" + m_temp.file("config") + "'").c_str()));
        if (c.bPipe) {
            // In a sticky folder open to all, Linux can refuse to open another user's pipe with
            // O_CREAT, giving a plain permission error. The message must still name the pipe as
            // the reason.
            ASSERT_EQ(0, chmod(sFolder.c_str(), 01777));
            ASSERT_EQ(0, mkfifo(sLog.c_str(), 0644));
            // The umask can cut the mode given to mkfifo, so it is set again exactly. Without root
            // the pipe belongs to the tester, and 0444 takes the owner's right to write.
            ASSERT_EQ(0, chmod(sLog.c_str(), bRoot ? 0644 : 0444));
        } else {
            int nFd = open(sLog.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(nFd, 0);
            close(nFd);
            ASSERT_EQ(0, chmod(sLog.c_str(), bRoot ? 0600 : 0400));
        }
        int nErr = open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(nErr, 0);
        fchmod(nErr, 0666);
        // Giving up root cannot be undone within a process, so a child does it and the test
        // process keeps its rights for the next row and the cleanup.
        int const nStatus = testchild::statusOfChild([&] {
            // Groups go first, because after setuid the process may no longer change them. If a
            // step fails the child stops with 2, since going on as root would test nothing.
            if (bRoot && (setgroups(0, nullptr) != 0 || setgid(nNoGroup) != 0 || setuid(nNobody) != 0))
                return 2;
            dup2(nErr, 2);
            GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
            GameApp::log("M: == STARTUP ==\n");
            GameApp::log("M: a second line\n");
            GameApp::closeLog();
            return 0;
        });
        close(nErr);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
        EXPECT_EQ(std::string(program_invocation_short_name) + ": no log is written to " + sLog + ": " + c.psWhy +
                      "\n",
                  readFile(sErr));
        struct stat info = {};
        ASSERT_EQ(0, lstat(sLog.c_str(), &info));
        EXPECT_EQ(c.bPipe ? (mode_t)S_IFIFO : (mode_t)S_IFREG, info.st_mode & S_IFMT);
        // The file was created empty, so a size of 0 shows that neither line got into it.
        EXPECT_EQ(0, info.st_size);
    });
}

// --- The application's own lines

class LoggingPlatform : public FakePlatform {
public:
    // This destructor and the next two write to the log themselves, which places each deletion
    // between the application's own shutdown lines.
    ~LoggingPlatform() override { GameApp::log("X: platform deleted\n"); }
};

class LoggingProvider : public KEL::MemoryResourceProvider {
public:
    ~LoggingProvider() override { GameApp::log("X: provider deleted\n"); }
};

// Also logs whether the application instance is still registered while the mode is being
// destroyed. The name is kept as a bare pointer, so it must outlive the mode; the test passes
// literals.
class LoggingMode : public GameMode {
public:
    explicit LoggingMode(char const* psName) : m_psName(psName) {}
    ~LoggingMode() override
    {
        GameApp::log("X: %s deleted, instance %s\n", m_psName, GameApp::getInstance() ? "set" : "null");
    }
    char const* m_psName;
};

class ProviderApp : public TestApp {
public:
    void addProvider(KEL::ResourceProvider* pProvider) { m_lResourceProviders.addTail(pProvider); }
};

TEST_F(LogTest, ApplicationLifeLines)
{
    std::string sPath = m_temp.file("app.log");
    GameApp::openLog(sPath.c_str());
    EXPECT_EQ(nullptr, GameApp::getInstance());
    ProviderApp* pApp = new ProviderApp;
    EXPECT_EQ(pApp, GameApp::getInstance());
    EXPECT_EQ(pApp, *GameApp::getInstanceSlot());
    pApp->setPlatform(new LoggingPlatform);
    pApp->addProvider(new LoggingProvider);
    pApp->pushMode(new LoggingMode("bottom"));
    pApp->pushMode(new LoggingMode("top"));
    // The application owns the platform, the provider and both modes, so this one delete has to
    // destroy them all.
    delete pApp;
    EXPECT_EQ(nullptr, GameApp::getInstance());

    // The whole file is compared, so the order is fixed: modes from the top of the stack down,
    // then resources, then the platform. The instance is still set while modes go and null once
    // the delete is over.
    EXPECT_EQ("G: Init Brindlewood Works Corvane 1.5.0\n"
              "\n"
              "G: Shutdown\n"
              "G: ...modes\n"
              "X: top deleted, instance set\n"
              "X: bottom deleted, instance set\n"
              "G: ...resources\n"
              "X: provider deleted\n"
              "G: ...platform\n"
              "X: platform deleted\n"
              "G: Quit\n",
              readFile(sPath));
}

TEST_F(LogTest, ApplicationOpensADefaultLogWhenNoneIsOpen)
{
    // The default log has a relative path, so the test moves into the temporary folder and must
    // return to the old one afterwards.
    char szOld[4096];
    ASSERT_NE(nullptr, getcwd(szOld, sizeof(szOld)));
    ASSERT_EQ(0, chdir(m_temp.path().c_str()));
    GameApp::closeLog();
    TestApp* pApp = new TestApp;
    std::string sLogPath(GameApp::getLogPath());
    // The application is deleted before the folder changes back. Every write opens the log by its
    // path, so shutdown lines written later would land in the old folder.
    delete pApp;
    ASSERT_EQ(0, chdir(szOld));
    EXPECT_EQ("corvane.log", sLogPath);
    std::string sContent = readFile(m_temp.file("corvane.log"));
    // Position 0 means that the file begins with this line; what follows is left open here.
    EXPECT_EQ(0u, sContent.find("G: Init Brindlewood Works Corvane 1.5.0\n"));
}

TEST_F(LogTest, ErrorMessageGoesToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    // Title and text come out as one line each, both with a line end.
    GameApp::showErrorMessage("No video", "OpenGL could not start");
    EXPECT_EQ("No video\nOpenGL could not start\n", ::testing::internal::GetCapturedStdout());
}

} // namespace
