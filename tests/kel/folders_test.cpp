/*
 * These tests check how the KEL folder functions turn environment variables, the password database
 * and the real file system into paths. The fixture gives each test a fresh home folder inside a
 * temporary one and points HOME at it, so folders made below the default home stay out of the real
 * one. A test then changes variables or puts files in the way, calls a function, and compares both
 * the returned text and what now exists on disk. The environment belongs to the whole process, so
 * the fixture saves the variables first and restores them afterwards.
 */
#include "kel/folders.h"

#include "file_test_util.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

using filetest::isFolder;
using filetest::pathExists;
using filetest::TempDir;
using filetest::writeFile;

namespace {

// Saves the variables the folder functions read and puts them back.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.path().empty());
        for (char const* psName : s_apNames) {
            char const* psValue = getenv(psName);
            // A null entry records "was unset", which differs from an empty string. The text is
            // copied because a later setenv may overwrite what getenv returned.
            m_aSaved.push_back(psValue ? new std::string(psValue) : nullptr);
        }
        m_sHome = m_dir / "home";
        ASSERT_EQ(0, mkdir(m_sHome.c_str(), 0777));
        setenv("HOME", m_sHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override
    {
        // The bound is the number of values saved, not the number of names: TearDown also runs
        // when the first assertion of SetUp fails, and then no variable may be touched.
        for (size_t i = 0; i < m_aSaved.size(); ++i) {
            if (m_aSaved[i])
                setenv(s_apNames[i], m_aSaved[i]->c_str(), 1);
            else
                unsetenv(s_apNames[i]);
            delete m_aSaved[i];
        }
    }

    static std::string dataFolder(char const* psSubPath)
    {
        return std::string(KEL::getUserDataFolder(psSubPath));
    }

    // Entry i of m_aSaved belongs to name i here, so both loops rely on this order.
    static constexpr char const* s_apNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "USER", "LOGNAME"};
    TempDir m_dir;
    std::string m_sHome;
    std::vector<std::string*> m_aSaved;
};

TEST_F(FoldersTest, HomeFolderComesFromHomeOrThePasswordDatabase)
{
    EXPECT_EQ(m_sHome, std::string(KEL::getHomeFolder()));
    // An empty HOME counts as an answer; only an unset one leads to the password database.
    setenv("HOME", "", 1);
    EXPECT_EQ("", std::string(KEL::getHomeFolder()));
    unsetenv("HOME");
    struct passwd* pEntry = getpwuid(getuid());
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(std::string(pEntry->pw_dir), std::string(KEL::getHomeFolder()));
}

TEST_F(FoldersTest, DataFolderCreatesEachLevel)
{
    std::string const sConfig = m_sHome + "/.config/";
    EXPECT_EQ(sConfig + "A/B/", dataFolder("A\\B"));
    // Only the home folder existed before the call, so .config, A and B were all made by it.
    EXPECT_TRUE(isFolder(sConfig + "A/B"));
    // A second call finds everything in place.
    EXPECT_EQ(sConfig + "A/B/", dataFolder("A\\B"));
    // The game's own folder.
    EXPECT_EQ(sConfig + "Quillmark/TavishChronicles/", dataFolder("Quillmark\\TavishChronicles"));
}

TEST_F(FoldersTest, SeparatorsAreNormalised)
{
    std::string const sExpected = m_sHome + "/.config/A/B/";
    for (char const* psSubPath : {"A\\B", "A/B", "A\\\\B", "\\A\\B\\", "/A//B/", "A\\/B", "//A/\\B\\\\"})
        EXPECT_EQ(sExpected, dataFolder(psSubPath)) << psSubPath;
    EXPECT_EQ(m_sHome + "/.config/", dataFolder(""));
    EXPECT_EQ(m_sHome + "/.config/", dataFolder("\\/"));
}

TEST_F(FoldersTest, HomeWithTrailingSlashGivesNoDoubledSlash)
{
    setenv("HOME", (m_sHome + "/").c_str(), 1);
    EXPECT_EQ(m_sHome + "/.config/A/", dataFolder("A"));
}

TEST_F(FoldersTest, EmptyHomeGivesEmptyTextAndCreatesNothing)
{
    // The empty home decides the result even though XDG_CONFIG_HOME holds a usable absolute path.
    setenv("HOME", "", 1);
    std::string sConfig = m_dir / "config";
    setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1);
    EXPECT_EQ("", dataFolder("A\\B"));
    EXPECT_FALSE(pathExists(sConfig));
}

TEST_F(FoldersTest, AbsoluteConfigHomeIsUsedAndCreated)
{
    // The test makes neither x nor y, so the levels of the configured path itself must be created
    // too.
    std::string sConfig = m_dir / "x/y/config";
    setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1);
    EXPECT_EQ(sConfig + "/A/", dataFolder("A"));
    EXPECT_TRUE(isFolder(sConfig + "/A"));
    EXPECT_FALSE(pathExists(m_sHome + "/.config"));

    setenv("XDG_CONFIG_HOME", (sConfig + "/").c_str(), 1);
    EXPECT_EQ(sConfig + "/A/", dataFolder("A"));
}

// The state folder: an absolute XDG_STATE_HOME, else the home folder's
// .local/state; none without a home folder. Nothing is made.
TEST_F(FoldersTest, TheStateFolderComesFromItsVariableOrTheHomeFolder)
{
    struct Case {
        char const* psState; // null: unset
        // Null stands for the fixture's home folder, an empty string for no home.
        char const* psHome;
        std::string sExpected;
    } const aCases[] = {
        {"/var/x/state", nullptr, "/var/x/state"},
        {"relative/state", nullptr, m_sHome + "/.local/state"},
        {nullptr, nullptr, m_sHome + "/.local/state"},
        {nullptr, "", ""},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.sExpected);
        if (c.psState)
            setenv("XDG_STATE_HOME", c.psState, 1);
        else
            unsetenv("XDG_STATE_HOME");
        // HOME is set for every row, so the empty value of one row can't carry over to another.
        setenv("HOME", c.psHome ? c.psHome : m_sHome.c_str(), 1);
        EXPECT_EQ(c.sExpected, std::string(KEL::getUserStateFolder()));
    }
    EXPECT_FALSE(pathExists(m_sHome + "/.local"));
}

TEST_F(FoldersTest, RelativeOrEmptyConfigHomeIsIgnored)
{
    for (char const* psValue : {"relative/config", ""}) {
        setenv("XDG_CONFIG_HOME", psValue, 1);
        EXPECT_EQ(m_sHome + "/.config/A/", dataFolder("A")) << psValue;
    }
}

// A level that is no folder, or cannot be made, gives no folder at all and
// names the level: nothing may go to the level above it.
TEST_F(FoldersTest, ALevelThatIsNoFolderOrCannotBeMadeGivesNoneAndNamesIt)
{
    std::string const sConfig = m_sHome + "/.config/";
    ASSERT_EQ(0, mkdir(sConfig.c_str(), 0777));
    writeFile(sConfig + "A", "a file, not a folder");
    ASSERT_EQ(0, mkdir((sConfig + "D").c_str(), 0777));
    writeFile(sConfig + "D/E", "");
    std::string const sGone = m_dir / "gone";
    // A home folder whose path alone is longer than the system takes,
    // each of its names one the system takes.
    std::string sLong = m_dir.path();
    // Each step adds 201 characters. With a limit of 4096 and a start of 20, 21 steps give 4241.
    while (sLong.size() < PATH_MAX)
        sLong += "/" + std::string(200, 'h');
    struct Case {
        char const* psName;
        char const* psHome;
        char const* psSubPath;
        std::string sFailure;
    } const aCases[] = {
        {"a file at the first level", nullptr, "A\\B", sConfig + "A is not a folder"},
        {"a file at a deeper level", nullptr, "D/E/F", sConfig + "D/E is not a folder"},
        {"a home folder that is gone", sGone.c_str(), "A\\B",
         "could not open the folder " + sGone + "/.config/: No such file or directory"},
        {"a home folder longer than the system's path limit", sLong.c_str(), "A\\B",
         "could not open the folder " + sLong + "/.config/: the path is too long (File name too long)"},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psName);
        // Rows without a home keep the current HOME, so they must stand before the rows that
        // replace it.
        if (c.psHome)
            setenv("HOME", c.psHome, 1);
        KEL::String sFailure;
        EXPECT_EQ("", std::string(KEL::getUserDataFolder(c.psSubPath, &sFailure)));
        EXPECT_EQ(c.sFailure, std::string(sFailure));
    }
    // Skipping the blocked level A would have put B directly into .config.
    EXPECT_FALSE(pathExists(sConfig + "B"));
    EXPECT_FALSE(pathExists(sGone));
}

TEST_F(FoldersTest, UserNameFromUserThenLogname)
{
    struct Case {
        char const* psUser;    // null: unset
        char const* psLogname; // null: unset
        char const* psExpected;
    } const aCases[] = {
        {"alice", "bob", "alice"},
        {"", "bob", "bob"},
        {nullptr, "bob", "bob"},
        {"alice", nullptr, "alice"},
        {"", "", ""},
        {nullptr, nullptr, ""},
    };
    // An empty USER is treated like an unset one, and LOGNAME is then asked; with neither, the
    // name is empty.
    for (Case const& c : aCases) {
        if (c.psUser)
            setenv("USER", c.psUser, 1);
        else
            unsetenv("USER");
        if (c.psLogname)
            setenv("LOGNAME", c.psLogname, 1);
        else
            unsetenv("LOGNAME");
        EXPECT_EQ(c.psExpected, std::string(KEL::getUserName()));
    }
}

TEST_F(FoldersTest, CurrentFolderEndsInSlash)
{
    // The fixture doesn't restore the current folder, so the test keeps it and changes back at the
    // end.
    char aSaved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(aSaved, sizeof(aSaved)));
    ASSERT_EQ(0, chdir("/"));
    // The root already ends in a slash and gets no second one.
    EXPECT_EQ("/", std::string(KEL::getCurrentFolder()));
    ASSERT_EQ(0, chdir(m_sHome.c_str()));
    // The system reports the current folder with links resolved, so the expected path is resolved
    // too, in case the temporary folder lies behind a link.
    std::string sReal = std::string(KEL::getRealPath(m_sHome.c_str()));
    EXPECT_EQ(sReal + "/", std::string(KEL::getCurrentFolder()));
    ASSERT_EQ(0, chdir(aSaved));
}

TEST_F(FoldersTest, RealPathResolvesOrIsEmpty)
{
    std::string sReal = std::string(KEL::getRealPath(m_sHome.c_str()));
    // Stops here on an empty result, since the comparisons below would otherwise match one empty
    // text with another.
    ASSERT_FALSE(sReal.empty());
    EXPECT_EQ('/', sReal[0]);
    EXPECT_EQ(sReal, std::string(KEL::getRealPath((m_sHome + "/../home/.").c_str())));
    ASSERT_EQ(0, symlink(m_sHome.c_str(), (m_dir / "link").c_str()));
    EXPECT_EQ(sReal, std::string(KEL::getRealPath((m_dir / "link").c_str())));
    EXPECT_EQ("", std::string(KEL::getRealPath((m_dir / "missing").c_str())));
    EXPECT_EQ("", std::string(KEL::getRealPath(nullptr)));
}

} // namespace
