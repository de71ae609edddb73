// KEL::FileReplace where the configuration's tests do not reach it: a
// copy kept aside that cannot be given the rights of its file, names a
// copy never takes, the copy of a save written in place put back where
// its file is gone, the bounded name of a long path's copy in the user's
// copy folder, and what a file swapped or failing at a given moment
// (made certain through the layer's test seams) hands over. (Saving, keeping rights and putting back a cut
// file are shown through the configuration, tests/engine/app.)
#include "kel/filereplace.h"

#include "file_test_util.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/permissions.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <grp.h>
#include <string.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using filetest::readFile;
using filetest::folderNames;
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
    int const nStatus = testchild::statusOfChild([&] {
        bool bUser = setgroups(0, nullptr) == 0 && setgid(nNoGroup) == 0 && setuid(nNobody) == 0;
        return !bUser ? 2 : FileReplace::copyAside(sFile.c_str(), sCopy.c_str()) ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(nStatus)) << nStatus;
    ASSERT_EQ(0, WEXITSTATUS(nStatus)) << "1: no copy, 2: no ordinary user, 120: it threw";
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
    KEL::List<KEL::String> lEvents, lSay;
    KEL::String sFailure;
    EXPECT_TRUE(FileReplace::recover(
        sFile.c_str(), [](void const*, int nSize) { return nSize == 5; }, [](char const*) {
            ++s_nKeptAside;
            return true;
        },
        lEvents, sFailure, lSay));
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

// ---- Moments the system cannot be steered to but through the seams.

// A copy kept in the user's copy folder is named after the file's whole
// path, which for a long path is bounded and hashed: the copy of a save
// written in place (the file has a second name; its folder, of mode 0555,
// takes no copy; as root, the save runs without the power to write
// anywhere), cut off by the file-size limit, has a name of the file's
// name, a dot, sixteen hex digits, a dot and the path's end, no longer
// than the bound allows; the start finds it there and puts it back.
TEST_F(FileReplaceTest, ACopyOfAFileWithALongPathIsNamedWithinTheBoundAndFoundAgain)
{
    std::string sFolder = m_dir.path();
    for (int i = 0; i < 3; ++i) {
        sFolder += "/" + std::string(60, (char)('a' + i));
        ASSERT_EQ(0, mkdir(sFolder.c_str(), 0700));
    }
    std::string const sFile = sFolder + "/f.dat";
    std::string const sOld(100, 'o');
    writeFile(sFile, sOld);
    ASSERT_EQ(0, link(sFile.c_str(), path("second.dat").c_str()));
    std::string const sCopies = m_dir / "state";
    FileReplace::setCopyFolder(sCopies.c_str(), "sub");
    ASSERT_EQ(0, chmod(sFolder.c_str(), 0555));
    int const nStatus = testchild::statusOfChild([&] {
        if (!testperm::obeyPermissions())
            return 2;
        struct rlimit limit = {150, 150};
        signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string const sNew(300, 'n');
        KEL::String sFailure, sNote;
        FileReplace::replace(sFile.c_str(), sNew.data(), (int)sNew.size(), sFailure, sNote);
        return 0;
    });
    chmod(sFolder.c_str(), 0755);
    FileReplace::setCopyFolder("", "");
    ASSERT_FALSE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << "the power to write anywhere stays";
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    ASSERT_EQ(150u, readFile(sFile).size());
    std::vector<std::string> const copies = folderNames(sCopies + "/sub");
    ASSERT_EQ(1u, copies.size());
    std::string const& sName = copies[0];
    EXPECT_EQ(6u + 128 + 12, sName.size()) << sName;
    EXPECT_EQ(0u, sName.find("f.dat.")) << sName;
    ASSERT_GT(sName.size(), 23u);
    EXPECT_EQ(std::string::npos, sName.substr(6, 16).find_first_not_of("0123456789abcdef")) << sName;
    EXPECT_EQ('.', sName[22]) << sName;
    std::string const sEnd = std::string(60, 'c') + "%2Ff.dat.kept.";
    EXPECT_EQ(sEnd, sName.substr(sName.size() - 6 - sEnd.size(), sEnd.size())) << sName;

    FileReplace::setCopyFolder(sCopies.c_str(), "sub");
    KEL::List<KEL::String> lEvents, lSay;
    KEL::String sFailure;
    EXPECT_TRUE(FileReplace::recover(
        sFile.c_str(), [](void const*, int nSize) { return nSize == 100; }, [](char const*) { return true; },
        lEvents, sFailure, lSay));
    FileReplace::setCopyFolder("", "");
    EXPECT_EQ(sOld, readFile(sFile));
    EXPECT_EQ(std::vector<std::string>{}, folderNames(sCopies + "/sub"));
}

// The seams' state: the opening at which the hook acts (counted from 1),
// what it does then, and the error a read of the file meets.
struct SeamState {
    int nOpenings = 0;
    int nActAt = 0;
    std::function<void()> act;
    std::string sFailingFile;
    int nReadError = 0;
};
SeamState s_seams;

void afterOpen(char const*)
{
    if (++s_seams.nOpenings == s_seams.nActAt && s_seams.act)
        s_seams.act();
}

int readError(char const* psFile)
{
    return s_seams.sFailingFile == psFile ? s_seams.nReadError : 0;
}

FileReplace::Seams const SEAMS = {afterOpen, readError, nullptr, nullptr};

class FileReplaceSeamTest : public FileReplaceTest {
protected:
    void SetUp() override
    {
        FileReplaceTest::SetUp();
        s_seams = SeamState();
        FileReplace::setSeams(&SEAMS);
    }
    void TearDown() override
    {
        FileReplace::setSeams(nullptr);
        s_seams = SeamState();
    }
};

// A file swapped for another (a 0600 secret) just after it is opened hands
// over nothing of the other: its kind, rights and bytes are read through
// the opening, for a copy kept aside and for the temporary file of a save
// by rename (its second opening, the first only asks whether it may be
// written).
TEST_F(FileReplaceSeamTest, WhatIsReadOfAFileComesThroughItsOneOpening)
{
    struct Case {
        char const* psName;
        int nActAt;
        bool bCopy; // copyAside, else a save
    } const aCases[] = {
        {"a copy kept aside", 1, true},
        {"a save by rename", 2, false},
    };
    std::string const sFile = path("save.dat");
    std::string const sSecret = path("secret.dat");
    std::string const sCopy = path("copy.dat");
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        unlink(sCopy.c_str());
        writeFile(sFile, "the file's bytes");
        ASSERT_EQ(0, chmod(sFile.c_str(), 0644));
        writeFile(sSecret, "a secret");
        ASSERT_EQ(0, chmod(sSecret.c_str(), 0600));
        s_seams = SeamState();
        s_seams.nActAt = c.nActAt;
        s_seams.act = [&] { ASSERT_EQ(0, rename(sSecret.c_str(), sFile.c_str())); };
        std::string sSaved = "the file's bytes";
        if (c.bCopy) {
            ASSERT_TRUE(FileReplace::copyAside(sFile.c_str(), sCopy.c_str())) << strerror(errno);
        } else {
            KEL::String sFailure, sNote;
            sSaved = "new bytes";
            ASSERT_TRUE(FileReplace::replace(sFile.c_str(), sSaved.data(), (int)sSaved.size(), sFailure, sNote))
                << (char const*)sFailure;
        }
        EXPECT_LE(c.nActAt, s_seams.nOpenings) << "the file was not swapped";
        std::string const sMade = c.bCopy ? sCopy : sFile;
        EXPECT_EQ(sSaved, readFile(sMade));
        struct stat info = {};
        ASSERT_EQ(0, lstat(sMade.c_str(), &info));
        EXPECT_EQ(0644, (int)(info.st_mode & 07777)) << "the secret's rights were read by name";
    });
}

// At a save written in place (the file has a second name): a link put in
// place of the file after it was looked at is named as such and followed
// nowhere; old bytes that cannot be read (an input/output error) leave the
// file untouched, for nothing could be put back. Neither leaves a copy.
TEST_F(FileReplaceSeamTest, ASaveInPlaceWritesNothingItCouldNotPutBack)
{
    std::string const sFile = path("save.dat");
    std::string const sElsewhere = path("elsewhere.dat");
    struct Case {
        char const* psName;
        bool bLink;
        std::string sFailure;
    } const aCases[] = {
        {"a link put in place of the file", true,
         "could not save " + sFile + ": " + sFile + " is a symbolic link put in place of the file, opening " + sFile +
             "; the file saved before stays"},
        {"old bytes that cannot be read", false,
         "could not save " + sFile + ": Input/output error, reading " + sFile +
             "; it is not written without its old bytes to put back, and the file saved before stays"},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_EQ(0, system(("rm -f '" + m_dir.path() + "'/*").c_str()));
        writeFile(sFile, "the file's bytes");
        ASSERT_EQ(0, link(sFile.c_str(), path("second.dat").c_str()));
        writeFile(sElsewhere, "another file");
        s_seams = SeamState();
        if (c.bLink) {
            s_seams.nActAt = 1;
            s_seams.act = [&] {
                ASSERT_EQ(0, unlink(sFile.c_str()));
                ASSERT_EQ(0, symlink(sElsewhere.c_str(), sFile.c_str()));
            };
        } else {
            s_seams.sFailingFile = sFile;
            s_seams.nReadError = EIO;
        }
        KEL::String sFailure, sNote;
        std::string const sNew = "new bytes";
        EXPECT_FALSE(FileReplace::replace(sFile.c_str(), sNew.data(), (int)sNew.size(), sFailure, sNote));
        EXPECT_EQ(c.sFailure, std::string(sFailure));
        EXPECT_EQ("the file's bytes", readFile(path("second.dat")));
        EXPECT_EQ("another file", readFile(sElsewhere));
        std::vector<std::string> names;
        for (char const* psName : {"elsewhere.dat", "save.dat", "second.dat"})
            names.push_back(psName);
        EXPECT_EQ(names, folderNames(m_dir.path())) << "a copy was left";
    });
}

} // namespace
