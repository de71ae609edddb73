#include "kel/file.h"

#include "file_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;
using KEL::Directory;
using KEL::DirEntry;
using KEL::File;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.path().empty()); }
    std::string path(char const* psName) const { return m_dir / psName; }
    TempDir m_dir;
};

// ---- Opening ----

TEST_F(FileTest, ReadModeOnMissingPathFailsWithItsText)
{
    std::string sPath = path("missing.bin");
    EXPECT_KEL_THROW(File(sPath.c_str(), File::MODE_READ), "FileAccessException",
                     "File::File : '" + sPath + "' does not exist");
    EXPECT_KEL_THROW(File("", File::MODE_READ), "FileAccessException", "File::File : '' does not exist");
    EXPECT_KEL_THROW(File(nullptr, File::MODE_READ), "FileAccessException", "File::File : '' does not exist");
    // A folder is not a file to read.
    EXPECT_KEL_THROW(File(m_dir.path().c_str(), File::MODE_READ), "FileAccessException",
                     "File::File : '" + m_dir.path() + "' does not exist");
}

TEST_F(FileTest, UnknownModesFail)
{
    for (int nMode : {0, 4, -1}) {
        EXPECT_KEL_THROW(File(path("x").c_str(), nMode), "FileAccessException",
                         "File::File : unknown mode '" + std::to_string(nMode) + "'");
    }
    EXPECT_FALSE(filetest::pathExists(path("x")));
}

TEST_F(FileTest, OpenFailureReportsPathModeAndErrno)
{
    std::string sPath = path("no/such/folder.bin");
    EXPECT_KEL_THROW(File(sPath.c_str(), File::MODE_WRITE), "FileAccessException",
                     "File::File : can't open file " + sPath + " (wb) [2]");
    EXPECT_KEL_THROW(File(sPath.c_str(), File::MODE_READWRITE), "FileAccessException",
                     "File::File : can't open file " + sPath + " (r+b) [2]");
}

TEST_F(FileTest, WriteModeCreatesAndTruncates)
{
    std::string sPath = path("w.bin");
    { File file(sPath.c_str(), File::MODE_WRITE); }
    EXPECT_EQ("", readFile(sPath));
    writeFile(sPath, "old contents");
    {
        File file(sPath.c_str(), File::MODE_WRITE);
        EXPECT_EQ(0, file.getSize());
        EXPECT_EQ(3, file.write(3, "new"));
    }
    EXPECT_EQ("new", readFile(sPath));
}

TEST_F(FileTest, ReadWriteModeCreatesMissingFileAndKeepsExistingOne)
{
    std::string sPath = path("rw.bin");
    {
        File file(sPath.c_str(), File::MODE_READWRITE);
        EXPECT_EQ(0, file.getSize());
        EXPECT_EQ(0, file.tell());
        EXPECT_EQ(2, file.write(2, "hi"));
        file.seek(0);
        char aBuffer[4] = {};
        EXPECT_EQ(2, file.read(4, aBuffer));
        EXPECT_STREQ("hi", aBuffer);
    }
    writeFile(sPath, "0123456789");
    File file(sPath.c_str(), File::MODE_READWRITE);
    EXPECT_EQ(0, file.tell());
    EXPECT_EQ(10, file.getSize());
    EXPECT_EQ("0123456789", std::string(file.readAll()));
}

TEST_F(FileTest, SupportsAnswersTheOpenMode)
{
    std::string sPath = path("s.bin");
    writeFile(sPath, "x");
    struct Case {
        int nMode;
        bool bRead, bWrite, bBoth;
    } const aCases[] = {
        {File::MODE_READ, true, false, false},
        {File::MODE_WRITE, false, true, false},
        {File::MODE_READWRITE, true, true, true},
    };
    for (Case const& c : aCases) {
        File file(sPath.c_str(), c.nMode);
        EXPECT_EQ(c.bRead, file.supports(1)) << c.nMode;
        EXPECT_EQ(c.bWrite, file.supports(2)) << c.nMode;
        EXPECT_EQ(c.bBoth, file.supports(3)) << c.nMode;
    }
}

TEST_F(FileTest, NewFileWritesLittleEndianIntegers)
{
    std::string sPath = path("int.bin");
    {
        File file(sPath.c_str(), File::MODE_WRITE);
        EXPECT_TRUE(file.isLittleEndian());
        file.writeInt(1);
    }
    EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), readFile(sPath));
}

// ---- Reading and writing ----

TEST_F(FileTest, GetSizeKeepsThePosition)
{
    std::string sPath = path("size.bin");
    writeFile(sPath, "0123456789");
    File file(sPath.c_str(), File::MODE_READ);
    file.seek(4);
    EXPECT_EQ(10, file.getSize());
    EXPECT_EQ(4, file.tell());
    EXPECT_EQ(6, file.getReadableBytes());
    char c = 0;
    EXPECT_EQ(1, file.read(1, &c));
    EXPECT_EQ('4', c);
}

TEST_F(FileTest, ReadPastTheEndSetsEndOfFile)
{
    std::string sPath = path("eof.bin");
    writeFile(sPath, "abc");
    File file(sPath.c_str(), File::MODE_READ);
    char aBuffer[8];
    EXPECT_EQ(3, file.read(3, aBuffer));
    EXPECT_FALSE(file.isEOF());
    EXPECT_EQ(0, file.read(8, aBuffer));
    EXPECT_TRUE(file.isEOF());
    EXPECT_EQ(0, file.getReadableBytes());
}

TEST_F(FileTest, ReadLineKeepsNewlinesAndSplitsLongLines)
{
    std::string sPath = path("lines.txt");
    writeFile(sPath, "ab\nc");
    {
        File file(sPath.c_str(), File::MODE_READ);
        EXPECT_EQ("ab\n", std::string(file.readLine()));
        EXPECT_EQ("c", std::string(file.readLine()));
        EXPECT_EQ("", std::string(file.readLine()));
        EXPECT_EQ("", std::string(file.readLine()));
    }
    writeFile(sPath, std::string(5000, 'x') + "\n");
    File file(sPath.c_str(), File::MODE_READ);
    EXPECT_EQ(std::string(4095, 'x'), std::string(file.readLine()));
    EXPECT_EQ(std::string(905, 'x') + "\n", std::string(file.readLine()));
    EXPECT_EQ("", std::string(file.readLine()));
}

TEST_F(FileTest, ReadAllReadsFromThePositionToTheEnd)
{
    std::string sPath = path("all.bin");
    writeFile(sPath, "");
    {
        File file(sPath.c_str(), File::MODE_READ);
        EXPECT_EQ("", std::string(file.readAll()));
    }
    writeFile(sPath, "0123456789");
    File file(sPath.c_str(), File::MODE_READ);
    file.seek(4);
    KEL::String sText("something longer than the rest of the file");
    file.readAll(sText);
    EXPECT_EQ("456789", std::string(sText));
    EXPECT_EQ(6, sText.getLength());
}

TEST_F(FileTest, PrintfWritesTheTextWithoutTerminator)
{
    std::string sPath = path("printf.txt");
    {
        File file(sPath.c_str(), File::MODE_WRITE);
        file.printf("%d:%s", 7, "x");
    }
    EXPECT_EQ("7:x", readFile(sPath));
    {
        File file(sPath.c_str(), File::MODE_WRITE);
        file.printf("%s", std::string(5000, 'y').c_str());
    }
    EXPECT_EQ(std::string(4094, 'y'), readFile(sPath));
}

// ---- Static helpers ----

TEST_F(FileTest, ExistsOnlyForReadableFiles)
{
    std::string sPath = path("e.bin");
    writeFile(sPath, "x");
    EXPECT_TRUE(File::exists(sPath.c_str()));
    EXPECT_FALSE(File::exists(path("missing").c_str()));
    EXPECT_FALSE(File::exists(m_dir.path().c_str()));
    EXPECT_FALSE(File::exists(""));
    EXPECT_FALSE(File::exists(nullptr));
    ASSERT_EQ(0, symlink(sPath.c_str(), path("link").c_str()));
    EXPECT_TRUE(File::exists(path("link").c_str()));
    ASSERT_EQ(0, symlink(m_dir.path().c_str(), path("folderlink").c_str()));
    EXPECT_FALSE(File::exists(path("folderlink").c_str()));
}

TEST_F(FileTest, FolderHelpers)
{
    std::string sFolder = path("sub");
    EXPECT_FALSE(File::isDirectory(sFolder.c_str()));
    EXPECT_TRUE(File::mkdir(sFolder.c_str()));
    EXPECT_TRUE(File::isDirectory(sFolder.c_str()));
    EXPECT_FALSE(File::mkdir(sFolder.c_str()));
    EXPECT_FALSE(File::mkdir(path("no/such").c_str()));
    EXPECT_FALSE(File::isDirectory(nullptr));

    std::string sFile = path("f.bin");
    writeFile(sFile, "x");
    EXPECT_FALSE(File::isDirectory(sFile.c_str()));
}

TEST_F(FileTest, RemoveDeletesFilesOnly)
{
    std::string sFile = path("r.bin");
    writeFile(sFile, "x");
    File::remove(sFile.c_str());
    EXPECT_FALSE(filetest::pathExists(sFile));
    File::remove(sFile.c_str());
    File::remove("");
    File::remove(nullptr);
    std::string sFolder = path("keep");
    ASSERT_TRUE(File::mkdir(sFolder.c_str()));
    File::remove(sFolder.c_str());
    EXPECT_TRUE(File::isDirectory(sFolder.c_str()));
}

// ---- Folder listings ----

std::vector<std::pair<std::string, int> > listing(Directory& dir)
{
    KEL::List<KEL::SmartPtr<DirEntry> > lEntries = dir.getEntries();
    std::vector<std::pair<std::string, int> > result;
    for (int i = 0; i < lEntries.getLength(); ++i)
        result.emplace_back(std::string(lEntries[i]->m_sName), (int)lEntries[i]->m_nType);
    std::sort(result.begin(), result.end());
    return result;
}

TEST_F(FileTest, DirectoryListsEntriesWithTheirTypes)
{
    writeFile(path("a.txt"), "a");
    ASSERT_TRUE(File::mkdir(path("sub").c_str()));
    ASSERT_EQ(0, symlink("a.txt", path("link").c_str()));
    Directory dir(m_dir.path().c_str());
    std::vector<std::pair<std::string, int> > const expected = {
        {".", DirEntry::TYPE_FOLDER}, {"..", DirEntry::TYPE_FOLDER}, {"a.txt", DirEntry::TYPE_FILE},
        {"link", DirEntry::TYPE_LINK}, {"sub", DirEntry::TYPE_FOLDER}};
    EXPECT_EQ(expected, listing(dir));
}

TEST_F(FileTest, DirectoryReadsOnceWhileItHasEntries)
{
    writeFile(path("a.txt"), "a");
    Directory dir(m_dir.path().c_str());
    KEL::List<KEL::SmartPtr<DirEntry> > lFirst = dir.getEntries();
    writeFile(path("b.txt"), "b");
    KEL::List<KEL::SmartPtr<DirEntry> > lSecond = dir.getEntries();
    ASSERT_EQ(lFirst.getLength(), lSecond.getLength());
    // The same entry objects, shared.
    EXPECT_EQ(lFirst[0].getObject(), lSecond[0].getObject());
    dir.readEntries();
    EXPECT_EQ(lFirst.getLength() + 1, dir.getEntries().getLength());
}

TEST_F(FileTest, DirectoryPathLosesTrailingBackslashesOnly)
{
    writeFile(path("a.txt"), "a");
    Directory withBackslashes((m_dir.path() + "\\\\").c_str());
    EXPECT_EQ(m_dir.path(), std::string(withBackslashes.getPath()));
    EXPECT_EQ(3, withBackslashes.getEntries().getLength());
    Directory withSlash((m_dir.path() + "/").c_str());
    EXPECT_EQ(m_dir.path() + "/", std::string(withSlash.getPath()));
    EXPECT_EQ(3, withSlash.getEntries().getLength());
}

TEST_F(FileTest, UnreadableFolderGivesNoEntriesAndIsAskedAgain)
{
    std::string sFolder = path("later");
    Directory dir(sFolder.c_str());
    EXPECT_EQ(0, dir.getEntries().getLength());
    ASSERT_TRUE(File::mkdir(sFolder.c_str()));
    EXPECT_EQ(2, dir.getEntries().getLength());
    Directory empty("");
    EXPECT_EQ(0, empty.getEntries().getLength());
    Directory onlyBackslashes("\\\\");
    EXPECT_EQ(0, onlyBackslashes.getEntries().getLength());
}

} // namespace
