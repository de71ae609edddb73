// KEL::FileReplace's paths: where an ordinary user's folders and links
// lead root's process (and the process's own files in them), the rule for
// the folders an ordinary user's process keeps its files in where a group
// may write them, and the order of that rule and the making of the
// levels. The ordinary user's rows run in a child process (nobody, where
// root runs the test).
#include "kel/filereplace.h"
#include "kel/folders.h"

#include "file_test_util.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/skipped_rows.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using filetest::folderNames;
using filetest::TempDir;
using KEL::FileReplace;

namespace {

// The user a row runs as: nobody where the test runs as root, the test's
// own user otherwise; in the shared group too where asked.
struct User {
    uid_t nUid;
    gid_t nGid;
    bool bInShared = false; // a member of the shared group too
    gid_t nShared = 0;
};

User ordinaryUser()
{
    if (geteuid() != 0)
        return {geteuid(), getegid(), false, 0};
    struct passwd const* pNobody = getpwnam("nobody");
    return {pNobody ? pNobody->pw_uid : 65534, pNobody ? pNobody->pw_gid : 65534, false, 0};
}

// An ordinary user whose primary group is a private one: named as the
// user, listing no member, and no other user's primary group. The test's
// own user where it is one, else (for root) the first such user on the
// machine; false where there is none.
bool userWithAPrivateGroup(User& user)
{
    bool bFound = false;
    setpwent();
    std::vector<User> candidates;
    while (struct passwd const* pEntry = getpwent()) {
        struct group const* pGroup = getgrgid(pEntry->pw_gid);
        if (pEntry->pw_uid != 0 && pGroup && strcmp(pGroup->gr_name, pEntry->pw_name) == 0 && !pGroup->gr_mem[0] &&
            (geteuid() == 0 || pEntry->pw_uid == geteuid()))
            candidates.push_back({pEntry->pw_uid, pEntry->pw_gid, false, 0});
    }
    endpwent();
    for (User const& candidate : candidates) {
        int nSharing = 0;
        setpwent();
        while (struct passwd const* pEntry = getpwent())
            if (pEntry->pw_gid == candidate.nGid)
                ++nSharing;
        endpwent();
        if (nSharing == 1 && !bFound) {
            user = candidate;
            bFound = true;
        }
    }
    return bFound;
}

// Runs the work in a child process as the user (root becomes it; anybody
// else is it already) and gives the text the work gave; "no such user"
// where the child could not become it.
std::string reportAs(User const& user, std::function<std::string()> const& work)
{
    return testchild::reportOfChild([&] {
        bool const bUser = geteuid() == user.nUid ||
                           (setgroups(user.bInShared ? 1 : 0, &user.nShared) == 0 && setgid(user.nGid) == 0 &&
                            setuid(user.nUid) == 0);
        return bUser ? work() : std::string("no such user");
    });
}

class FileReplacePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.path().empty());
        // Every row's user may reach what the test makes.
        ASSERT_EQ(0, chmod(m_dir.path().c_str(), 0755));
    }
    TempDir m_dir;
};

// What a read by root finds through an ordinary user's folder: the user's
// links lead only to what the user holds (through root's top levels, for
// an absolute link), not into root's files (by climbing out with "..") or
// a third user's; a file of root's that stands by its one name in the
// user's folder is root's own, one with a second name may be root's file
// linked in from elsewhere and is not read.
TEST_F(FileReplacePathTest, RootReadsThroughAnOrdinaryUsersFolderOnlyWhatTheUserHoldsOrRootMadeThere)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "an ordinary user's folder and links are made by root";
    User const user = ordinaryUser();
    std::string const sUser = m_dir / "user";
    std::string const sRoots = m_dir / "rootonly";
    std::string const sSecret = sRoots + "/secret.dat";
    std::string const sWhose = " is user " + std::to_string(user.nUid) + "'s and leads to ";
    ASSERT_EQ(0, system(("mkdir -p '" + sUser + "/a' '" + sRoots + "'").c_str()));
    ASSERT_EQ(0, chmod(sRoots.c_str(), 0700));
    filetest::writeFile(sSecret, "root's own bytes");
    ASSERT_EQ(0, chmod(sSecret.c_str(), 0600));
    filetest::writeFile(sUser + "/own.dat", "the user's bytes");
    filetest::writeFile(m_dir / "third.dat", "a third user's bytes");
    ASSERT_EQ(0, chown((m_dir / "third.dat").c_str(), 1, 1));
    ASSERT_EQ(0, symlink("../../rootonly/secret.dat", (sUser + "/a/climbing.dat").c_str()));
    ASSERT_EQ(0, symlink((sUser + "/own.dat").c_str(), (sUser + "/a/own.dat").c_str()));
    ASSERT_EQ(0, symlink((m_dir / "third.dat").c_str(), (sUser + "/a/third.dat").c_str()));
    ASSERT_EQ(0, system(("chown -hR " + std::to_string(user.nUid) + " '" + sUser + "'").c_str()));
    // Root's own files in the user's folder, made after it became the
    // user's: one of one name, and root's secret under a second name.
    filetest::writeFile(sUser + "/a/made.dat", "made by root");
    ASSERT_EQ(0, link(sSecret.c_str(), (sUser + "/a/second.dat").c_str()));
    struct Case {
        char const* psName;
        std::string sPath;
        std::string sRead; // the bytes, or the read's failure
    } const aCases[] = {
        {"the user's absolute link to the user's own file", sUser + "/a/own.dat", "the user's bytes"},
        {"the user's link that climbs out into root's folder", sUser + "/a/climbing.dat",
         "could not read " + sUser + "/a/climbing.dat: the link " + sUser + "/a/climbing.dat" + sWhose + sUser +
             "/a/../../rootonly/secret.dat, which is root's, so it is not followed"},
        {"the user's link to a third user's file", sUser + "/a/third.dat",
         "could not read " + sUser + "/a/third.dat: the link " + sUser + "/a/third.dat" + sWhose +
             (m_dir / "third.dat") + ", which is user 1's, so it is not followed"},
        {"root's file of one name in the user's folder", sUser + "/a/made.dat", "made by root"},
        {"root's file with a second name in the user's folder", sUser + "/a/second.dat",
         "could not read " + sUser + "/a/second.dat: the folder " + sUser + sWhose + sUser +
             "/a/second.dat, which is root's, so it is not followed"},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        std::vector<char> bytes;
        KEL::String sTarget, sFailure;
        FileReplace::Found const found = FileReplace::read(c.sPath.c_str(), bytes, sTarget, sFailure);
        EXPECT_EQ(c.sRead, found == FileReplace::FOUND ? std::string(bytes.begin(), bytes.end())
                                                       : std::string((char const*)sFailure));
    });
}

// For an ordinary user's process a folder that a group may write is one
// that others may write, unless the group is the user's own private group
// (the user its one member): another member of a shared group could move
// what is kept below it away. Root's 0775 folder of a shared group is no
// base of the game's folder, and nothing is made in it; the sticky bit,
// or the user's own private group, keeps such a folder of use.
TEST_F(FileReplacePathTest, AFolderThatAGroupOfOtherUsersMayWriteIsNoBase)
{
    struct group const* pShared = getgrnam("users");
    gid_t const nShared = pShared ? pShared->gr_gid : 100;
    User privateUser = {0, 0, false, 0};
    bool const bPrivate = userWithAPrivateGroup(privateUser);
    std::string const sBase = m_dir / "base";
    struct Case {
        char const* psName;
        bool bRoots;   // root's folder of the shared group, else the private group user's own of that group
        mode_t nMode;
        bool bRefused;
    } const aCases[] = {
        {"root's 0775 folder of a shared group", true, 0775, true},
        {"root's 1775 folder of a shared group", true, 01775, false},
        {"the user's own 0770 folder of the user's own private group", false, 0770, false},
    };
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (c.bRoots && (geteuid() != 0 || !pShared)) {
            skipped.skip(c.psName, "root makes its folder of the shared group users");
            return;
        }
        if (!c.bRoots && !bPrivate) {
            skipped.skip(c.psName, "no ordinary user here has a private group");
            return;
        }
        User user = c.bRoots ? ordinaryUser() : privateUser;
        // Where the user is a member of the shared group, the rows hold
        // for the other members all the same.
        user.bInShared = c.bRoots;
        user.nShared = nShared;
        EXPECT_EQ(0, system(("rm -rf '" + sBase + "'").c_str()));
        ASSERT_EQ(0, mkdir(sBase.c_str(), 0700));
        if (c.bRoots) {
            ASSERT_EQ(0, chown(sBase.c_str(), 0, nShared));
        } else if (geteuid() == 0) {
            ASSERT_EQ(0, chown(sBase.c_str(), user.nUid, user.nGid));
        }
        ASSERT_EQ(0, chmod(sBase.c_str(), c.nMode));
        std::string const sReport = reportAs(user, [&] {
            KEL::String sFailure;
            KEL::String const sFolder = FileReplace::makeFolders(sBase.c_str(), "Quillmark/TavishChronicles", sFailure);
            return std::string(sFolder) + "\n" + (char const*)sFailure;
        });
        if (c.bRefused) {
            EXPECT_EQ("\nthe group users, which is not this user's own private group, may write the folder " + sBase +
                          " and it is not sticky, so nothing of this user's is kept below it",
                      sReport);
            EXPECT_EQ(std::vector<std::string>{}, folderNames(sBase));
        } else {
            EXPECT_EQ(sBase + "/Quillmark/TavishChronicles/\n", sReport);
            EXPECT_EQ(std::vector<std::string>{"Quillmark"}, folderNames(sBase));
        }
    });
    skipped.skipTestIfNoneRan();
}

// The configuration folder's missing levels are made only below folders
// the rule for other users' folders allows: a base it refuses (the user's
// own folder that others may write, another user's folder open to all)
// has had no level made inside it, as the home folder (whose .config is
// made) or above an XDG_CONFIG_HOME two levels of which are missing.
TEST_F(FileReplacePathTest, ABaseRefusedAsOthersFolderHasNoLevelMadeInIt)
{
    User const user = ordinaryUser();
    std::string const sBase = m_dir / "held";
    std::string const sOthers = "others may write the folder " + sBase +
                                " and it is not sticky, so nothing of this user's is kept below it";
    std::string const sAnother = "the folder " + sBase +
                                 " belongs to another user (user 1), so nothing of this user's is kept below it";
    struct Case {
        char const* psName;
        bool bAnotherUsers; // user 1's folder, else the user's own
        bool bHome;         // the home folder, else above XDG_CONFIG_HOME
        std::string sFailure;
    } const aCases[] = {
        {"the user's own folder others may write, as the home folder", false, true, sOthers},
        {"the user's own folder others may write, above the configuration folder", false, false, sOthers},
        {"another user's folder open to all, as the home folder", true, true, sAnother},
        {"another user's folder open to all, above the configuration folder", true, false, sAnother},
    };
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (c.bAnotherUsers && geteuid() != 0) {
            skipped.skip(c.psName, "another user's folder is made by root");
            return;
        }
        EXPECT_EQ(0, system(("rm -rf '" + sBase + "'").c_str()));
        ASSERT_EQ(0, mkdir(sBase.c_str(), 0777));
        ASSERT_EQ(0, chmod(sBase.c_str(), 0777));
        if (geteuid() == 0) {
            ASSERT_EQ(0, chown(sBase.c_str(), c.bAnotherUsers ? 1 : user.nUid, c.bAnotherUsers ? 1 : user.nGid));
        }
        std::string const sReport = reportAs(user, [&] {
            setenv("HOME", sBase.c_str(), 1);
            if (c.bHome)
                unsetenv("XDG_CONFIG_HOME");
            else
                setenv("XDG_CONFIG_HOME", (sBase + "/config/deeper").c_str(), 1);
            KEL::String sFailure;
            KEL::String const sFolder = KEL::getUserDataFolder("Quillmark\\TavishChronicles", &sFailure);
            return std::string(sFolder) + "\n" + (char const*)sFailure;
        });
        EXPECT_EQ("\n" + c.sFailure, sReport);
        EXPECT_EQ(std::vector<std::string>{}, folderNames(sBase));
    });
    skipped.skipTestIfNoneRan();
}

} // namespace
