// The process log: where it lives, what every write does, and the exact
// lines the application object writes over its life.
#include "engine/testutil/scoped_env.h"
#include "engine/testutil/engine_test_util.h"

#include "kel/resource.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace enginetest;

namespace {

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { GameApp::closeLog(); }
    TempFolder m_temp;
};

TEST_F(LogTest, NothingIsWrittenWithoutALog)
{
    GameApp::closeLog();
    GameApp::log("lost %d\n", 1);
    EXPECT_EQ("dummy.log", std::string(GameApp::getLogPath()));
}

TEST_F(LogTest, EveryCallAppendsItsFormattedTextAlone)
{
    std::string sPath = m_temp.file("x.log");
    GameApp::openLog(sPath.c_str());
    EXPECT_EQ(sPath, std::string(GameApp::getLogPath()));
    GameApp::log("A: %d %s\n", 1, "one");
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
    FILE* pFile = fopen(sSecond.c_str(), "w");
    fputs("old\n", pFile);
    fclose(pFile);

    GameApp::openLog(sFirst.c_str());
    GameApp::openLog(sSecond.c_str());
    GameApp::log("new\n");
    EXPECT_EQ("", readFile(sFirst));
    EXPECT_EQ("old\nnew\n", readFile(sSecond));

    GameApp::closeLog();
    GameApp::log("after close\n");
    EXPECT_EQ("old\nnew\n", readFile(sSecond));
}

TEST_F(LogTest, LogFileLivesInTheUserFolder)
{
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
    std::string sExpected = m_temp.file("config") + "/Quillmark/TavishChronicles/tav.log";
    EXPECT_EQ(sExpected, std::string(GameApp::getLogPath()));
    GameApp::log("M: == STARTUP ==\n");
    EXPECT_EQ("M: == STARTUP ==\n", readFile(sExpected));
}

TEST_F(LogTest, AFolderThatCannotBeMadeToItsFullDepthOpensNoLogAndIsNamed)
{
    ScopedEnv home("HOME", m_temp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", m_temp.file("config").c_str());
    mkdir(m_temp.file("config").c_str(), 0700);
    // A file where the second level should be stops the folder there.
    FILE* pFile = fopen((m_temp.file("config") + "/Quillmark").c_str(), "w");
    fclose(pFile);

    GameApp::setLogFile("tav", "Quillmark\\TavishChronicles");
    EXPECT_EQ("dummy.log", std::string(GameApp::getLogPath())) << "no log is open";
    EXPECT_EQ(m_temp.file("config") + "/Quillmark is not a folder", std::string(GameApp::getUserFolderFailure()));
    GameApp::log("a line\n");
    struct stat info;
    EXPECT_NE(0, lstat((m_temp.file("config") + "/tav.log").c_str(), &info)) << "the log went to the level above";
    GameApp::setLogFile("tav", "TavishChronicles");
    EXPECT_EQ("", std::string(GameApp::getUserFolderFailure()));
}

// --- The application's own lines

class LoggingPlatform : public FakePlatform {
public:
    ~LoggingPlatform() override { GameApp::log("X: platform deleted\n"); }
};

class LoggingProvider : public KEL::MemoryResourceProvider {
public:
    ~LoggingProvider() override { GameApp::log("X: provider deleted\n"); }
};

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
    delete pApp;
    EXPECT_EQ(nullptr, GameApp::getInstance());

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
    char szOld[4096];
    ASSERT_NE(nullptr, getcwd(szOld, sizeof(szOld)));
    ASSERT_EQ(0, chdir(m_temp.path().c_str()));
    GameApp::closeLog();
    TestApp* pApp = new TestApp;
    std::string sLogPath(GameApp::getLogPath());
    delete pApp;
    ASSERT_EQ(0, chdir(szOld));
    EXPECT_EQ("corvane.log", sLogPath);
    std::string sContent = readFile(m_temp.file("corvane.log"));
    EXPECT_EQ(0u, sContent.find("G: Init Brindlewood Works Corvane 1.5.0\n"));
}

TEST_F(LogTest, ErrorMessageGoesToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    GameApp::showErrorMessage("No video", "OpenGL could not start");
    EXPECT_EQ("No video\nOpenGL could not start\n", ::testing::internal::GetCapturedStdout());
}

} // namespace
