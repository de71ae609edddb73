// Runs the built krfpack program on folders and archives made here.
#include "kel/file.h"
#include "kel/memstream.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include "file_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using filetest::isFolder;
using filetest::pathExists;
using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;

namespace {

std::string const s_sTool = TAV_BINARY_DIR "/tools/krfpack";

// What one run left behind: the exit status, or -1 if there was none, and the full text of both
// output streams.
struct Result {
    int nStatus;
    std::string sOut;
    std::string sErr;
};

class KrfpackTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so a tool that was not built gives
    // one clear message instead of many odd ones.
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.path().empty());
        ASSERT_EQ(0, access(s_sTool.c_str(), X_OK)) << s_sTool << " is missing: build the krfpack target";
    }

    // Wraps a word in single quotes for the shell. A quote inside closes the quoted part, adds an
    // escaped quote and opens a new part: it's becomes 'it'\''s'. Spaces, backslashes and dollar
    // signs need nothing more, since the shell leaves them alone between single quotes.
    static std::string quote(std::string const& s)
    {
        std::string sQuoted = "'";
        for (char c : s)
            sQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return sQuoted + "'";
    }

    // Runs the tool through the shell and waits for it. Both output files are overwritten by the
    // next run, so their text is read into the Result at once, and a test can hold several Results
    // side by side.
    Result run(std::vector<std::string> const& args)
    {
        std::string sCommand = quote(s_sTool);
        for (std::string const& sArg : args)
            sCommand += " " + quote(sArg);
        // The output files lie directly in m_dir, beside the source folders the tests make, so
        // they do not end up in a packed archive.
        std::string sOut = m_dir / "stdout.txt";
        std::string sErr = m_dir / "stderr.txt";
        sCommand += " >" + quote(sOut) + " 2>" + quote(sErr) + " </dev/null";
        int nRaw = system(sCommand.c_str());
        Result result;
        // -1 lies outside the 0 to 255 of a real exit status, so it cannot be mistaken for one the
        // tests expect.
        result.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
        result.sOut = readFile(sOut);
        result.sErr = readFile(sErr);
        return result;
    }

    // A source folder with nested files, an empty file and a link.
    std::string makeSource(char const* psName)
    {
        // The sizes matter to the round trip test: 3 + 2 + 70003 + 0 = 70008 bytes in four files.
        std::string sRoot = m_dir / psName;
        EXPECT_EQ(0, mkdir(sRoot.c_str(), 0777));
        EXPECT_EQ(0, mkdir((sRoot + "/Sub").c_str(), 0777));
        EXPECT_EQ(0, mkdir((sRoot + "/Sub/deep").c_str(), 0777));
        // Archives hold files only, so this folder must leave no trace in them.
        EXPECT_EQ(0, mkdir((sRoot + "/empty folder").c_str(), 0777));
        writeFile(sRoot + "/b.txt", "bee");
        writeFile(sRoot + "/a.txt", "ay");
        writeFile(sRoot + "/Sub/deep/Data.bin", std::string(70000, 'z') + "end");
        writeFile(sRoot + "/Sub/nothing", "");
        EXPECT_EQ(0, symlink("a.txt", (sRoot + "/link").c_str()));
        return sRoot;
    }

    TempDir m_dir;
};

TEST_F(KrfpackTest, HelpAndUsage)
{
    Result help = run({"--help"});
    EXPECT_EQ(0, help.nStatus);
    for (char const* psText : {"pack FOLDER ARCHIVE", "list ARCHIVE", "extract ARCHIVE FOLDER", "'..'"})
        EXPECT_NE(std::string::npos, help.sOut.find(psText)) << psText;
    // The help option wins even after a command with its argument, and prints the same text.
    EXPECT_EQ(help.sOut, run({"list", "x", "-h"}).sOut);

    // No command, an unknown command, and each command with too few arguments. A bad command line
    // gives status 2, while a well-formed command that fails gives 1.
    for (std::vector<std::string> const& args :
         {std::vector<std::string>{}, {"unpack", "x"}, {"pack", "only-one"}, {"list"}, {"extract", "a"}}) {
        Result usage = run(args);
        EXPECT_EQ(2, usage.nStatus);
        EXPECT_EQ("", usage.sOut);
        // A result of 0 from find means the text starts with this line; more may follow.
        EXPECT_EQ(0u, usage.sErr.find("usage: krfpack pack FOLDER ARCHIVE\n"));
    }
}

TEST_F(KrfpackTest, PackListAndExtractRoundTrip)
{
    std::string sSource = makeSource("src");
    std::string sArchive = m_dir / "pack.dat";
    Result packed = run({"pack", sSource, sArchive});
    ASSERT_EQ(0, packed.nStatus) << packed.sErr;
    EXPECT_EQ("", packed.sErr);

    // Sorted by name in byte order; the link is left out.
    KEL::ResourceFile archive(sArchive.c_str());
    // The caller owns the returned list, so the unique_ptr deletes it.
    std::unique_ptr<KEL::List<KEL::ResourceFileEntry*> > pEntries(archive.getEntries());
    // Sorting pairs by offset recovers the order in which the entries were written, whatever order
    // getEntries gives. Pairs compare by offset first and by name only for equal offsets.
    std::vector<std::pair<int, std::string> > byOffset;
    for (int i = 0; i < pEntries->getLength(); ++i)
        byOffset.emplace_back(pEntries->getAt(i)->m_nOffset, std::string(pEntries->getAt(i)->m_sName));
    std::sort(byOffset.begin(), byOffset.end());
    std::vector<std::string> names;
    for (auto const& entry : byOffset)
        names.push_back(entry.second);
    // In byte order upper-case letters come before lower-case ones, so "Sub" stands ahead of
    // "a.txt".
    EXPECT_EQ((std::vector<std::string>{"Sub/deep/Data.bin", "Sub/nothing", "a.txt", "b.txt"}), names);
    // The name is asked for in lower case on purpose: lookup ignores case, though the archive
    // keeps the name as it was.
    KEL::SmartPtr<KEL::Resource> pData(archive.getResource("sub/deep/data.bin"));
    EXPECT_EQ(70003, pData->getSize());

    std::string sOut = packed.sOut;
    EXPECT_EQ(0u, sOut.find("skipped link (not a regular file)\nadded Sub/deep/Data.bin (70003 bytes, "));
    // An empty file still takes 8 bytes, because its compressed form is not empty.
    EXPECT_NE(std::string::npos, sOut.find("added Sub/nothing (0 bytes, 8 compressed)\n"));
    EXPECT_NE(std::string::npos, sOut.find("packed 4 files from " + sSource + " into " + sArchive + " (70008 bytes, "));

    Result listed = run({"list", sArchive});
    ASSERT_EQ(0, listed.nStatus) << listed.sErr;
    // Compressed sizes add up to the space between the header and the index.
    std::string sBytes = readFile(sArchive);
    // The index offset is stored in header bytes 8 to 11, lowest byte first, so the loop starts at
    // byte 11. The bytes 0C 00 00 00 would give 12. The cast to unsigned char keeps bytes from
    // 0x80 up from being widened as negative numbers.
    uint32_t nIndexOffset = 0;
    for (int i = 3; i >= 0; --i)
        nIndexOffset = (nIndexOffset << 8) | (unsigned char)sBytes[8 + i];
    std::vector<std::string> lines;
    size_t nTotalCompressed = 0;
    // Each round cuts one line at its '\n' and goes on behind it. The final '\n' leaves nStart at
    // the end of the text, so no empty line is added.
    for (size_t nStart = 0; nStart < listed.sOut.size();) {
        size_t nEnd = listed.sOut.find('\n', nStart);
        lines.push_back(listed.sOut.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    // Has to be an ASSERT: the checks below index into lines and would read past its end if there
    // were fewer.
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(0u, lines[0].find("Sub/deep/Data.bin\t70003\t"));
    EXPECT_EQ("Sub/nothing\t0\t8", lines[1]);
    EXPECT_EQ(0u, lines[2].find("a.txt\t2\t"));
    EXPECT_EQ(0u, lines[3].find("b.txt\t3\t"));
    EXPECT_EQ("4 entries, 70008 bytes", lines[4]);
    // The compressed size is the last column, so it is what follows the last tab:
    // "Sub/nothing\t0\t8" adds 8.
    for (int i = 0; i < 4; ++i)
        nTotalCompressed += std::stoul(lines[i].substr(lines[i].rfind('\t') + 1));
    // The header takes 12 bytes and the entries follow it without gaps, so the index begins at 12
    // plus all compressed sizes.
    EXPECT_EQ(nIndexOffset - 12, nTotalCompressed);

    std::string sTarget = m_dir / "out/nested";
    Result extracted = run({"extract", sArchive, sTarget});
    // Extraction creates the target folder itself but not the folders above it. Once "out" exists,
    // the same command succeeds.
    ASSERT_EQ(1, extracted.nStatus); // the parent folder does not exist
    EXPECT_EQ("krfpack: cannot create the folder '" + sTarget + "'\n", extracted.sErr);
    ASSERT_EQ(0, mkdir((m_dir / "out").c_str(), 0777));
    extracted = run({"extract", sArchive, sTarget});
    ASSERT_EQ(0, extracted.nStatus) << extracted.sErr;
    EXPECT_EQ(0u, extracted.sOut.find("extracted Sub/deep/Data.bin (70003 bytes)\n"));
    EXPECT_NE(std::string::npos, extracted.sOut.find("extracted 4 files from " + sArchive));
    for (char const* psName : {"a.txt", "b.txt", "Sub/nothing", "Sub/deep/Data.bin"})
        EXPECT_EQ(readFile(sSource + "/" + psName), readFile(sTarget + "/" + psName)) << psName;
    EXPECT_FALSE(pathExists(sTarget + "/link"));
    EXPECT_FALSE(pathExists(sTarget + "/empty folder"));
}

// The bytes of an archive depend on the names and contents of the packed files only, not on the
// order of creation, the name of the source folder or a slash at its end.
TEST_F(KrfpackTest, PackingIsReproducible)
{
    std::string sFirst = makeSource("one");
    // The same files, created in another order.
    std::string sSecond = m_dir / "two";
    ASSERT_EQ(0, mkdir(sSecond.c_str(), 0777));
    writeFile(sSecond + "/a.txt", "ay");
    ASSERT_EQ(0, mkdir((sSecond + "/Sub").c_str(), 0777));
    writeFile(sSecond + "/Sub/nothing", "");
    writeFile(sSecond + "/b.txt", "bee");
    ASSERT_EQ(0, mkdir((sSecond + "/Sub/deep").c_str(), 0777));
    writeFile(sSecond + "/Sub/deep/Data.bin", std::string(70000, 'z') + "end");

    ASSERT_EQ(0, run({"pack", sFirst, m_dir / "1.dat"}).nStatus);
    ASSERT_EQ(0, run({"pack", sFirst + "/", m_dir / "2.dat"}).nStatus);
    ASSERT_EQ(0, run({"pack", sSecond, m_dir / "3.dat"}).nStatus);
    std::string sBytes = readFile(m_dir / "1.dat");
    EXPECT_EQ(sBytes, readFile(m_dir / "2.dat"));
    EXPECT_EQ(sBytes, readFile(m_dir / "3.dat"));
}

TEST_F(KrfpackTest, ArchiveInsideThePackedFolderIsLeftOut)
{
    std::string sSource = makeSource("src");
    std::string sArchive = sSource + "/Sub/self.dat";
    // The first run only puts the archive in place. The second one then finds it among the files
    // to pack, which is the case under test.
    ASSERT_EQ(0, run({"pack", sSource, sArchive}).nStatus);
    Result again = run({"pack", sSource, sArchive});
    ASSERT_EQ(0, again.nStatus) << again.sErr;
    EXPECT_NE(std::string::npos, again.sOut.find("skipped Sub/self.dat (the archive itself)\n"));
    KEL::ResourceFile archive(sArchive.c_str());
    EXPECT_FALSE(archive.exists("Sub/self.dat"));
    // The four regular files of makeSource, with neither the link nor the archive.
    EXPECT_EQ(4, archive.getResourceNames().getLength());
}

// Nothing to pack is no error: the result is a valid archive that list can read.
TEST_F(KrfpackTest, EmptyFolderGivesEmptyArchive)
{
    std::string sSource = m_dir / "empty";
    ASSERT_EQ(0, mkdir(sSource.c_str(), 0777));
    ASSERT_EQ(0, run({"pack", sSource, m_dir / "empty.dat"}).nStatus);
    Result listed = run({"list", m_dir / "empty.dat"});
    EXPECT_EQ(0, listed.nStatus);
    EXPECT_EQ("0 entries, 0 bytes\n", listed.sOut);
}

TEST_F(KrfpackTest, PackFailures)
{
    std::string sMissing = m_dir / "missing";
    Result missing = run({"pack", sMissing, m_dir / "x.dat"});
    EXPECT_EQ(1, missing.nStatus);
    EXPECT_EQ("krfpack: '" + sMissing + "' is not a folder\n", missing.sErr);
    // The source folder is checked before the archive is opened for writing, so a mistyped folder
    // leaves no file behind.
    EXPECT_FALSE(pathExists(m_dir / "x.dat"));

    std::string sSource = makeSource("src");
    std::string sBadArchive = m_dir / "no/such/folder.dat";
    Result unwritable = run({"pack", sSource, sBadArchive});
    EXPECT_EQ(1, unwritable.nStatus);
    // The text comes from KEL::File, and the tool only puts its own name in front.
    EXPECT_EQ("krfpack: File::File : can't open file " + sBadArchive + " (wb) [2]\n", unwritable.sErr);
}

TEST_F(KrfpackTest, BadArchivesGiveTheReadersText)
{
    std::string sGarbage = m_dir / "garbage.dat";
    // With 14 bytes this is longer than the 12-byte header, so the file does not fail for being
    // too short.
    writeFile(sGarbage, "not an archive");
    std::string sVersion2 = m_dir / "v2.dat";
    // The length is given because the text holds zero bytes; without it the string would stop at
    // the first one.
    writeFile(sVersion2, std::string("KRF\x05KRF\x02\x0C\x00\x00\x00", 12));
    std::string sMissing = m_dir / "missing.dat";
    struct Case {
        std::string sPath;
        std::string sError;
    } const aCases[] = {
        {sGarbage, "krfpack: Pack " + sGarbage + " : ResourceFile::ResourceFile : bad header\n"},
        {sVersion2, "krfpack: Pack " + sVersion2 + " : ResourceFile::ResourceFile : unknown format version 2\n"},
        {sMissing, "krfpack: File::File : '" + sMissing + "' does not exist\n"},
    };
    for (Case const& c : aCases) {
        for (char const* psCommand : {"list", "extract"}) {
            std::vector<std::string> args = {psCommand, c.sPath};
            // Only extract takes a folder as its second argument.
            if (std::string(psCommand) == "extract")
                args.push_back(m_dir / "target");
            Result result = run(args);
            EXPECT_EQ(1, result.nStatus) << psCommand;
            EXPECT_EQ("", result.sOut) << psCommand;
            EXPECT_EQ(c.sError, result.sErr) << psCommand;
        }
    }
    // The archive is opened before the target folder is made, so a bad one leaves no empty folder.
    EXPECT_FALSE(pathExists(m_dir / "target"));
}

TEST_F(KrfpackTest, DamagedEntryStopsExtraction)
{
    std::string sSource = m_dir / "src";
    ASSERT_EQ(0, mkdir(sSource.c_str(), 0777));
    writeFile(sSource + "/a.txt", std::string(5000, 'a'));
    std::string sArchive = m_dir / "pack.dat";
    ASSERT_EQ(0, run({"pack", sSource, sArchive}).nStatus);
    std::string sBytes = readFile(sArchive);
    // Offset 12 is where the data of the first entry starts, right after the header. Six bytes are
    // replaced by six zeros, so the file keeps its length and the index stays where the header
    // says it is.
    sBytes.replace(12, 6, 6, '\0');
    writeFile(sArchive, sBytes);
    // Listing reads the index only; extracting inflates the entry.
    EXPECT_EQ(0, run({"list", sArchive}).nStatus);
    Result result = run({"extract", sArchive, m_dir / "out"});
    EXPECT_EQ(1, result.nStatus);
    // The message gives both sizes, so a damaged entry is told from one that is empty: here none
    // of the 5000 bytes came out.
    EXPECT_EQ("krfpack: ResourceFile::getResource : entry 'a.txt' of pack " + sArchive +
                  " is damaged (0 of 5000 bytes could be unpacked)\n",
              result.sErr);
}

// Writes an archive whose entries have the given names.
void writeArchive(std::string const& sPath, std::vector<std::string> const& names)
{
    // Uses the compiler class directly, because packing a real folder could not produce names such
    // as "../evil" or "". The stream is declared before the compiler, so it is destroyed after it.
    KEL::SmartPtr<KEL::Stream> pOutput(new KEL::File(sPath.c_str(), KEL::File::MODE_WRITE));
    KEL::ResourceFileCompiler compiler(pOutput);
    // begin comes before the first entry and finish after the last one, when the place and size of
    // each entry are known and the index can be written.
    compiler.begin();
    for (std::string const& sName : names) {
        char aBytes[] = "payload";
        // The length 7 leaves out the ending zero of the array. The stream and its bytes live for
        // one round of the loop only, so addFile has to be done with them when it returns.
        KEL::MemStream source(aBytes, 7);
        compiler.addFile(&source, sName.c_str());
    }
    compiler.finish();
}

TEST_F(KrfpackTest, ExtractRefusesNamesLeavingTheFolder)
{
    // The reason expected is that of the first rule to match: "//" has no file name either, but is
    // reported as absolute. The name "a/.." is refused although it would not leave the folder,
    // since any '..' part is enough.
    struct Case {
        char const* psName;
        char const* psReason;
    } const aCases[] = {
        {"/etc/evil", "absolute name"},
        {"\\evil", "absolute name"},
        {"../evil", "'..' part"},
        {"a/../../evil", "'..' part"},
        {"a\\..\\..\\evil", "'..' part"},
        {"a/..", "'..' part"},
        {"", "empty name"},
        {"//", "absolute name"},
        {"a//", "no file name"},
    };
    std::string sTarget = m_dir / "target";
    for (Case const& c : aCases) {
        std::string sArchive = m_dir / "evil.dat";
        // A harmless entry first: nothing at all may be written.
        writeArchive(sArchive, {"aaa.txt", c.psName});
        Result result = run({"extract", sArchive, sTarget});
        EXPECT_EQ(1, result.nStatus) << c.psName;
        EXPECT_EQ(std::string("krfpack: refusing to extract '") + c.psName + "': " + c.psReason + "\n", result.sErr);
        EXPECT_FALSE(pathExists(sTarget)) << c.psName;
        // The place where "../evil" and "a/../../evil" would land if they were followed from the
        // target folder.
        EXPECT_FALSE(pathExists(m_dir / "evil"));
    }
    // Backslashes inside a name become folders.
    std::string sArchive = m_dir / "ok.dat";
    // The "." part is dropped, so the second file arrives as x/y.txt.
    writeArchive(sArchive, {"dir\\file.txt", "./x/y.txt"});
    ASSERT_EQ(0, run({"extract", sArchive, sTarget}).nStatus);
    EXPECT_EQ("payload", readFile(sTarget + "/dir/file.txt"));
    EXPECT_EQ("payload", readFile(sTarget + "/x/y.txt"));
}

} // namespace
