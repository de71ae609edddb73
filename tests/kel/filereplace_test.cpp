// KEL::FileReplace where the configuration's tests do not reach it: a
// copy kept aside that cannot be given the rights of its file, names a
// copy never takes, and the copy of a save written in place put back
// where its file is gone. (Saving, keeping rights and putting back a cut
// file are shown through the configuration, tests/engine/app.)
#include "kel/filereplace.h"

#include "file_test_util.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <pwd.h>
#include <grp.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;
using KEL::FileReplace;

namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.path().empty()); }
    std::string path(char const* psName) const { return m_dir / psName; }
    TempDir m_dir;
};

// A copy that cannot take its file's owner (an ordinary user's copy of
// another owner's file, which the user may read as one of its group) is
// the user's own and private: 0600 and no access list, though the file
// lets its group read it.
TEST_F(FileReplaceTest, ACopyThatCannotTakeItsFilesRightsIsPrivate)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another owner's file is made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    std::string const sFile = path("shared.dat");
    std::string const sCopy = path("copy.dat");
    writeFile(sFile, "the file's bytes");
    ASSERT_EQ(0, chown(sFile.c_str(), 1000, nNoGroup));
    ASSERT_EQ(0, chmod(sFile.c_str(), 0640));
    ASSERT_EQ(0, chmod(m_dir.path().c_str(), 0777));
    pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
        bool bUser = setgroups(0, nullptr) == 0 && setgid(nNoGroup) == 0 && setuid(nNobody) == 0;
        _exit(!bUser ? 2 : FileReplace::copyAside(sFile.c_str(), sCopy.c_str()) ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(nChild, waitpid(nChild, &nStatus, 0));
    ASSERT_TRUE(WIFEXITED(nStatus));
    ASSERT_EQ(0, WEXITSTATUS(nStatus)) << "1: no copy, 2: no ordinary user";
    EXPECT_EQ("the file's bytes", readFile(sCopy));
    struct stat info = {};
    ASSERT_EQ(0, lstat(sCopy.c_str(), &info));
    EXPECT_EQ(nNobody, info.st_uid);
    EXPECT_EQ(0600, (int)(info.st_mode & 07777));
    EXPECT_GT(0, getxattr(sCopy.c_str(), "system.posix_acl_access", nullptr, 0));
}

// A name that is taken, by a file or by a link that leads nowhere, is not
// written over, nor followed.
TEST_F(FileReplaceTest, ACopyTakesNoNameThatIsTaken)
{
    std::string const sFile = path("file.dat");
    writeFile(sFile, "the file's bytes");
    writeFile(path("taken.dat"), "an earlier copy");
    ASSERT_EQ(0, symlink("nowhere.dat", path("dangling.dat").c_str()));
    for (char const* psTaken : {"taken.dat", "dangling.dat"}) {
        SCOPED_TRACE(psTaken);
        errno = 0;
        EXPECT_FALSE(FileReplace::copyAside(sFile.c_str(), path(psTaken).c_str()));
        EXPECT_EQ(EEXIST, errno);
    }
    EXPECT_EQ("an earlier copy", readFile(path("taken.dat")));
    EXPECT_EQ(-1, access(path("nowhere.dat").c_str(), F_OK)) << "the link was followed";
}

// The copy a save written in place kept, beside a file that is gone since
// (the player removed the cut one, say): the copy is put back as the
// file, which a save makes anew, nothing is kept aside, and the copy goes.
TEST_F(FileReplaceTest, ACopyWhoseFileIsGoneIsPutBackAsTheFile)
{
    std::string const sFile = path("save.dat");
    std::string const sCopy = path("save.dat.kept.Ab12Cd");
    writeFile(sCopy, "whole");
    static int s_nKeptAside = 0;
    KEL::List<KEL::String> lEvents;
    FileReplace::recover(
        sFile.c_str(), [](void const*, int nSize) { return nSize == 5; }, [](char const*) {
            ++s_nKeptAside;
            return true;
        },
        lEvents);
    EXPECT_EQ("whole", readFile(sFile));
    EXPECT_EQ(-1, access(sCopy.c_str(), F_OK));
    EXPECT_EQ(0, s_nKeptAside);
    std::vector<std::string> events;
    for (int i = 0; i < lEvents.getLength(); ++i)
        events.push_back((char const*)lEvents.getAtRef(i));
    EXPECT_EQ((std::vector<std::string>{"Put the save kept in " + sCopy + " back into " + sFile +
                                            ", which was gone",
                                        "Removed " + sCopy + ", left by a save that was cut off"}),
              events);
}

} // namespace
