/*
 * Exercises byte resources and the two providers that hand them out by name, one from a table in
 * memory and one from a folder on disk. The folder tests start from a temporary folder holding a
 * single Logo.png and then add, remove or rename around it. Lookups there try the exact name first
 * and then an index that ignores case, which is tied to the folder's modification time; tests set
 * that time by hand to decide whether an index is kept or made again. Lookup runs freeze the
 * answers between a begin and an end call, and a path that find returned can be read directly with
 * getFoundResource.
 */
#include "kel/resource.h"

#include "kel/memstream.h"

#include "file_test_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

using filetest::TempDir;
using filetest::writeFile;
using KEL::FilesystemResourceProvider;
using KEL::MemoryResourceProvider;
using KEL::Resource;
using KEL::SmartPtr;

namespace {

// Takes the length from getSize, so zero bytes inside the data are kept, unlike with toString,
// which stops at the first one.
std::string bytesOf(Resource const& resource)
{
    return std::string(static_cast<char const*>(resource.getData()), (size_t)resource.getSize());
}

// Copies the names in list order into a vector that EXPECT_EQ can compare as a whole.
std::vector<std::string> namesOf(KEL::List<KEL::String> const& lNames)
{
    std::vector<std::string> result;
    for (int i = 0; i < lNames.getLength(); ++i)
        result.push_back(std::string(lNames[i]));
    return result;
}

// A resource that reports its destruction.
class TrackedResource : public Resource {
public:
    // The text is passed as not owned, so a string literal will do; the size is its strlen,
    // without the closing zero. The flag must outlive the resource, as the destructor writes to
    // it.
    TrackedResource(bool* pDestroyed, char const* psText)
        : Resource((int)strlen(psText), const_cast<char*>(psText), false), m_pDestroyed(pDestroyed)
    {
    }
    ~TrackedResource() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

// ---- Resource ----

TEST(ResourceTest, ToStringStopsAtZeroByteOrSize)
{
    // Size 4, but the zero at index 2 ends the text: "ab". The next case has no zero at all, and
    // there the size of 2 cuts "xyz" to "xy".
    static char s_aBytes[] = {'a', 'b', 0, 'c'};
    SmartPtr<Resource> pResource(new Resource(4, s_aBytes, false));
    EXPECT_EQ("ab", std::string(pResource->toString()));
    static char s_aNoZero[] = {'x', 'y', 'z'};
    SmartPtr<Resource> pCut(new Resource(2, s_aNoZero, false));
    EXPECT_EQ("xy", std::string(pCut->toString()));
    SmartPtr<Resource> pEmpty(new Resource(0, nullptr, true));
    EXPECT_EQ("", std::string(pEmpty->toString()));
    // Even when built from a null pointer with size 0, a resource gives a pointer that is not
    // null.
    EXPECT_NE(nullptr, pEmpty->getData());
}

TEST(ResourceTest, NotOwnedBytesAreLeftAlone)
{
    static char s_aBytes[] = "static";
    { SmartPtr<Resource> pResource(new Resource(6, s_aBytes, false)); }
    EXPECT_STREQ("static", s_aBytes);
    // Owned bytes are freed with the resource (the leak checker sees it).
    unsigned char* pOwned = new unsigned char[3];
    // From here the bytes belong to the resource, so the test must not delete them itself.
    SmartPtr<Resource> pOwner(new Resource(3, pOwned, true));
    EXPECT_EQ(pOwned, pOwner->getData());
    EXPECT_KEL_THROW(Resource(-1, nullptr, true), "AssertFailException", "Assertion failed : nSize >= 0");
}

TEST(ResourceTest, CreateStreamIsAReadOnlyView)
{
    static char s_aBytes[] = "hello";
    SmartPtr<Resource> pResource(new Resource(5, s_aBytes, false));
    // The caller owns the stream, hence the unique_ptr. It is declared after the resource and so
    // is destroyed before the bytes it looks at are let go.
    std::unique_ptr<KEL::MemStream> pStream(pResource->createStream());
    EXPECT_TRUE(pStream->supports(1));
    EXPECT_FALSE(pStream->supports(2));
    EXPECT_EQ(5, pStream->getSize());
    // Zero-filled and larger than the text, so the five bytes read end up as a closed string for
    // the comparison below.
    char aBuffer[8] = {};
    // Asking for more than is left gives a short count, here 5 of 8, and no error.
    EXPECT_EQ(5, pStream->read(8, aBuffer));
    EXPECT_STREQ("hello", aBuffer);
}

// ---- Memory provider ----

TEST(MemoryResourceProviderTest, NamesAreCaseBlind)
{
    MemoryResourceProvider provider;
    static char s_aBytes[] = "png";
    Resource* pResource = new Resource(3, s_aBytes, false);
    provider.addResource("Logo.PNG", pResource);
    for (char const* psName : {"logo.png", "LOGO.png", "Logo.PNG"}) {
        EXPECT_TRUE(provider.exists(psName)) << psName;
        EXPECT_EQ(pResource, provider.getResource(psName)) << psName;
    }
    // Names are folded to lower case for the table, so the list shows "logo.png", while getPath
    // below keeps the capitals. The error for a missing name quotes the folded form too.
    EXPECT_EQ(std::vector<std::string>{"logo.png"}, namesOf(provider.getResourceNames()));
    EXPECT_EQ("Logo.PNG", std::string(provider.getPath("Logo.PNG")));
    EXPECT_FALSE(provider.exists("other.png"));
    EXPECT_KEL_THROW(provider.getResource("Other.PNG"), "FatalErrorException",
                     "Hash key not found : \"other.png\"");
}

TEST(MemoryResourceProviderTest, ReplacementReleasesTheOldResource)
{
    // Declared outside the block, because the resources write to these flags when the provider
    // goes away at its end.
    bool bFirstGone = false, bSecondGone = false;
    {
        MemoryResourceProvider provider;
        provider.addResource("a.txt", new TrackedResource(&bFirstGone, "one"));
        // The first resource now has two references, the provider's and this one, so replacing it
        // cannot destroy it yet.
        SmartPtr<Resource> pKept(provider.getResource("a.txt"));
        // The same entry as "a.txt" once case is ignored: the provider lets go of the first
        // resource and takes the second.
        provider.addResource("A.TXT", new TrackedResource(&bSecondGone, "two"));
        EXPECT_FALSE(bFirstGone); // still held here
        EXPECT_EQ("two", std::string(provider.getResource("a.txt")->toString()));
        pKept = SmartPtr<Resource>();
        EXPECT_TRUE(bFirstGone);
        EXPECT_EQ(1, provider.getResourceNames().getLength());
    }
    EXPECT_TRUE(bSecondGone);
}

// ---- Folder provider ----

class FilesystemResourceProviderTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a folder that
    // could not be set up. The mixed case of Logo.png matters: the tests ask for it in other
    // spellings.
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.path().empty());
        m_sRoot = m_dir / "data";
        ASSERT_EQ(0, mkdir(m_sRoot.c_str(), 0777));
        writeFile(m_sRoot + "/Logo.png", "LOGO");
    }
    TempDir m_dir;
    std::string m_sRoot; // without trailing '/'
};

TEST_F(FilesystemResourceProviderTest, ServesTheBaseNameFromTheRoot)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    // The root was given without a separator and gets one, so that a base name can simply be
    // appended.
    EXPECT_EQ(m_sRoot + "/", std::string(provider.getRoot()));
    // Everything up to the last separator of either kind is dropped: "a/b\\c/Logo.png" is looked
    // up as "Logo.png" right in the root.
    for (char const* psName : {"images/Logo.png", "Logo.png", "images\\Logo.png", "a/b\\c/Logo.png"}) {
        EXPECT_TRUE(provider.exists(psName)) << psName;
        EXPECT_EQ(m_sRoot + "/Logo.png", std::string(provider.getPath(psName))) << psName;
        SmartPtr<Resource> pResource(provider.getResource(psName));
        EXPECT_EQ("LOGO", bytesOf(*pResource)) << psName;
    }
    // The folder provider lists no names, even though it serves files.
    EXPECT_EQ(0, provider.getResourceNames().getLength());
}

TEST_F(FilesystemResourceProviderTest, RootKeepsItsSeparator)
{
    // A root that already ends in a separator of either kind is kept as it is, without a second
    // one.
    for (char const* psEnd : {"/", "\\"}) {
        std::string sRoot = m_sRoot + psEnd;
        FilesystemResourceProvider provider(sRoot.c_str());
        EXPECT_EQ(sRoot, std::string(provider.getRoot()));
    }
    // An empty root gets no separator: a lone "/" would mean the top of the file system instead of
    // the working folder. Null is treated like the empty string.
    FilesystemResourceProvider empty("");
    EXPECT_EQ("", std::string(empty.getRoot()));
    FilesystemResourceProvider none(nullptr);
    EXPECT_EQ("", std::string(none.getRoot()));
}

TEST_F(FilesystemResourceProviderTest, BaseName)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    struct Case {
        char const* psName;
        char const* psBase;
    } const aCases[] = {
        {"a/b.png", "b.png"}, {"a\\b.png", "b.png"}, {"a/b\\c.png", "c.png"}, {"a\\b/c.png", "c.png"},
        {"plain.png", "plain.png"}, {"dir/", ""}, {"dir\\", ""}, {"", ""},
    };
    // The cut is at whichever separator comes last: "a/b\\c.png" gives "c.png", not "b\\c.png",
    // and a name ending in a separator gives an empty base name.
    for (Case const& c : aCases)
        EXPECT_EQ(c.psBase, std::string(provider.getBaseName(c.psName))) << c.psName;
}

TEST_F(FilesystemResourceProviderTest, EmptyDotAndFolderNamesAreMissing)
{
    ASSERT_EQ(0, mkdir((m_sRoot + "/sub").c_str(), 0777));
    FilesystemResourceProvider provider(m_sRoot.c_str());
    // Names are judged by what remains after the cut: "images/" becomes an empty name and "x/.."
    // becomes "..". Both would lead to folders, which exist on disk but cannot be served.
    for (char const* psName : {"images/", "images\\", "", ".", "..", "x/..", "sub", "SUB"})
        EXPECT_FALSE(provider.exists(psName)) << psName;
    // getPath gives a path even when nothing can be served under it, so a path alone does not
    // prove that the resource exists.
    EXPECT_EQ(m_sRoot + "/", std::string(provider.getPath("images/")));
    EXPECT_KEL_THROW(provider.getResource("images/"), "FileAccessException",
                     "File::File : '" + m_sRoot + "/' does not exist");
}

TEST_F(FilesystemResourceProviderTest, MissingFileThrowsWithTheFullPath)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    EXPECT_FALSE(provider.exists("images/nothing.png"));
    // The message shows the path that was really tried, with the "images/" part already gone.
    EXPECT_KEL_THROW(provider.getResource("images/nothing.png"), "FileAccessException",
                     "File::File : '" + m_sRoot + "/nothing.png' does not exist");
}

TEST_F(FilesystemResourceProviderTest, NameDifferingInCaseFindsTheFile)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    // For "images/LOGO.PNG" the folder is cut off, the exact name LOGO.PNG is not there, and the
    // search without case finds Logo.png. The path has the spelling on disk, since the file could
    // not be opened by the one asked for.
    for (char const* psName : {"logo.png", "images/LOGO.PNG", "Logo.PNG"}) {
        EXPECT_TRUE(provider.exists(psName)) << psName;
        EXPECT_EQ(m_sRoot + "/Logo.png", std::string(provider.getPath(psName))) << psName;
        SmartPtr<Resource> pResource(provider.getResource(psName));
        EXPECT_EQ("LOGO", bytesOf(*pResource)) << psName;
    }
}

TEST_F(FilesystemResourceProviderTest, ExactNameWinsThenByteOrder)
{
    writeFile(m_sRoot + "/logo.png", "lower");
    writeFile(m_sRoot + "/LOGO.png", "upper");
    FilesystemResourceProvider provider(m_sRoot.c_str());
    // The temporary SmartPtr holds the resource until the end of the statement, long enough for
    // bytesOf to copy the bytes, and then releases it.
    EXPECT_EQ("lower", bytesOf(*SmartPtr<Resource>(provider.getResource("logo.png"))));
    EXPECT_EQ("LOGO", bytesOf(*SmartPtr<Resource>(provider.getResource("Logo.png"))));
    // No exact match: "LOGO.png" is first in byte order.
    EXPECT_EQ(m_sRoot + "/LOGO.png", std::string(provider.getPath("logo.PNG")));
}

TEST_F(FilesystemResourceProviderTest, CaseBlindMatchSkipsFolders)
{
    // A folder and a file whose names differ only in case: the answer has to be the one that can
    // be read.
    ASSERT_EQ(0, mkdir((m_sRoot + "/Music").c_str(), 0777));
    writeFile(m_sRoot + "/MUSIC", "file");
    FilesystemResourceProvider provider(m_sRoot.c_str());
    EXPECT_EQ(m_sRoot + "/MUSIC", std::string(provider.getPath("music")));
    EXPECT_EQ("file", bytesOf(*SmartPtr<Resource>(provider.getResource("music"))));
}

// Sets the folder's modification time to a fixed point long past.
void setFolderTime(std::string const& sFolder, time_t nSeconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    struct timespec times[2];
    times[0].tv_sec = nSeconds;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(0, utimensat(AT_FDCWD, sFolder.c_str(), times, 0));
}

// The case-blind index is kept while the folder's time stays, and made
// again when it changes; a file gone under an unchanged time is not served.
TEST_F(FilesystemResourceProviderTest, CaseBlindIndexFollowsTheFolderTime)
{
    // A time long past lets the provider keep its index; a folder changed a moment ago would have
    // it made anew for each lookup.
    setFolderTime(m_sRoot, 1000000);
    FilesystemResourceProvider provider(m_sRoot.c_str());
    EXPECT_EQ(m_sRoot + "/Logo.png", std::string(provider.getPath("LOGO.PNG")));
    // Answered while the index stands, so the file written next is missing from it.
    EXPECT_FALSE(provider.exists("new.png"));

    writeFile(m_sRoot + "/New.png", "NEW");
    writeFile(m_sRoot + "/LOGO.png", "upper");
    // Writing the files moved the folder's time to now; this sets another old value. It differs
    // from 1000000, so the first index no longer holds, and the one made in its place can be kept.
    setFolderTime(m_sRoot, 2000000);
    EXPECT_EQ("NEW", bytesOf(*SmartPtr<Resource>(provider.getResource("new.png"))));
    // The new name comes first in byte order.
    EXPECT_EQ(m_sRoot + "/LOGO.png", std::string(provider.getPath("logo.PNG")));

    ASSERT_EQ(0, unlink((m_sRoot + "/New.png").c_str()));
    ASSERT_EQ(0, unlink((m_sRoot + "/LOGO.png").c_str()));
    // Puts back the time the index was made under, so it still lists the two files just removed.
    setFolderTime(m_sRoot, 2000000);
    // The index still has this name, so the answer can only be right if the file itself is checked
    // as well.
    EXPECT_FALSE(provider.exists("new.png"));
    // The index has LOGO.png first for this name; with that file gone, the lookup must still get
    // to Logo.png.
    EXPECT_EQ(m_sRoot + "/Logo.png", std::string(provider.getPath("logo.PNG")));
}

// find gives what exists and getPath give together, from a folder just
// changed (no index kept) and from one whose index stands (where a name the
// index lacks is answered without looking for the file).
TEST_F(FilesystemResourceProviderTest, FindIsExistsThenGetPath)
{
    ASSERT_EQ(0, mkdir((m_sRoot + "/sub").c_str(), 0777));
    FilesystemResourceProvider provider(m_sRoot.c_str());
    MemoryResourceProvider memory;
    memory.addResource("Logo.png", new Resource(4, const_cast<char*>("LOGO"), false));
    // In the first round the folder was changed a moment ago by the setup and the mkdir above; the
    // second gives it an old time, so that an index can stand.
    for (bool bOld : {false, true}) {
        if (bOld)
            setFolderTime(m_sRoot, 1000000);
        for (KEL::ResourceProvider* pProvider : {(KEL::ResourceProvider*)&provider, (KEL::ResourceProvider*)&memory})
            for (char const* psName : {"Logo.png", "x/LOGO.PNG", "logo.jpg", "nothing", "sub", "SUB", "", "."}) {
                // The expected value is worked out for each provider by itself, with the empty
                // string for what does not exist.
                std::string sExpected = pProvider->exists(psName) ? std::string(pProvider->getPath(psName)) : "";
                EXPECT_EQ(sExpected, std::string(pProvider->find(psName))) << psName << (bOld ? " old" : " new");
                // Twice: the second lookup meets the index the first made.
                EXPECT_EQ(sExpected, std::string(pProvider->find(psName))) << psName << (bOld ? " old" : " new");
            }
    }
    EXPECT_EQ(m_sRoot + "/Logo.png", std::string(provider.find("logo.PNG")));
}

// Files made just now (within the tick of the folder's time) are found at
// once: an index of a folder that changed a moment ago is not kept.
TEST_F(FilesystemResourceProviderTest, FilesMadeJustNowAreFound)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    for (int i = 0; i < 20; ++i) {
        std::string sName = "Made" + std::to_string(i) + ".png";
        // Asks in small letters for a file that will be written with a capital M, so the lookup
        // has to go through the listing. If that listing were kept, the file made within the same
        // tick would leave the folder's time equal and stay unseen. Twenty rounds make such a tie
        // likely.
        EXPECT_FALSE(provider.exists(("made" + std::to_string(i) + ".png").c_str()));
        writeFile(m_sRoot + "/" + sName, "x");
        EXPECT_TRUE(provider.exists(("made" + std::to_string(i) + ".png").c_str())) << sName;
    }
}

// A run of lookups answers as the folder stood at its first look, a name
// the run has answered the same way again; the next lookup after the run
// looks at the folder anew. A run begun again goes on; one end ends it.
TEST_F(FilesystemResourceProviderTest, ARunAnswersAsTheFolderStoodAtItsFirstLook)
{
    testrows::eachRow({true, false}, [&](bool bOld) {
        SCOPED_TRACE(bOld ? "index kept" : "folder changed a moment ago");
        // Each row gets a folder of its own, because the first one leaves its files and its folder
        // time changed.
        std::string sRoot = m_sRoot + (bOld ? "/old" : "/new");
        ASSERT_EQ(0, mkdir(sRoot.c_str(), 0777));
        writeFile(sRoot + "/Logo.png", "LOGO");
        if (bOld)
            setFolderTime(sRoot, 1000000);
        FilesystemResourceProvider provider(sRoot.c_str());
        // Outside a run, so this lookup must not count as the first look of the run below.
        EXPECT_FALSE(provider.exists("early.png")) << "an index made before the run";

        provider.beginLookupRun();
        EXPECT_EQ(sRoot + "/Logo.png", std::string(provider.find("logo.PNG")));
        provider.beginLookupRun(); // continues the run
        // A miss is remembered like a hit: Logo.jpg is written right after this, and the run still
        // answers that there is none.
        EXPECT_EQ("", std::string(provider.find("logo.jpg")));
        writeFile(sRoot + "/Logo.jpg", "JPG");
        writeFile(sRoot + "/Other.png", "OTHER");
        ASSERT_EQ(0, unlink((sRoot + "/Logo.png").c_str()));
        // Outside a run this new time would have the index made again; inside one it must change
        // nothing.
        setFolderTime(sRoot, 2000000);
        // The names answered, a name the run's listing lacks in any case,
        // and a name it lacks looked for exactly.
        EXPECT_EQ(sRoot + "/Logo.png", std::string(provider.find("logo.PNG")));
        EXPECT_EQ("", std::string(provider.find("logo.jpg")));
        EXPECT_FALSE(provider.exists("other.png"));
        EXPECT_FALSE(provider.exists("Other.png"));
        // Begin calls are not counted: two were made, and this single end closes the run.
        provider.endLookupRun();

        // Logo.png was removed during the run, and only now does the answer show it.
        EXPECT_EQ("", std::string(provider.find("logo.PNG")));
        EXPECT_EQ(sRoot + "/Logo.jpg", std::string(provider.find("logo.jpg")));
        EXPECT_EQ("OTHER", bytesOf(*SmartPtr<Resource>(provider.getResource("other.png"))));
        // An end without an open run is allowed, and the lookups after it work as usual.
        provider.endLookupRun();
        EXPECT_TRUE(provider.exists("Other.png"));
    });
}

// What find gives is read without a second lookup, the name on disk
// included; what is no regular file fails as before, without waiting on a
// pipe.
TEST_F(FilesystemResourceProviderTest, FoundResourcesAreReadFromThePathFound)
{
    FilesystemResourceProvider provider(m_sRoot.c_str());
    KEL::String sFound = provider.find("images/LOGO.PNG");
    ASSERT_EQ(m_sRoot + "/Logo.png", std::string(sFound));
    // Takes the path just as find gave it, with the root and the spelling on disk, and not a
    // resource name.
    EXPECT_EQ("LOGO", bytesOf(*SmartPtr<Resource>(provider.getFoundResource(sFound))));
    writeFile(m_sRoot + "/Empty.txt", "");
    // An empty file is a resource of size 0, not a failed read.
    EXPECT_EQ("", bytesOf(*SmartPtr<Resource>(provider.getFoundResource(provider.find("empty.txt")))));

    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here: a provider that opened it that way would hang the test.
    ASSERT_EQ(0, mkfifo((m_sRoot + "/pipe").c_str(), 0666));
    ASSERT_EQ(0, mkdir((m_sRoot + "/sub").c_str(), 0777));
    for (char const* psName : {"pipe", "sub"}) {
        EXPECT_FALSE(provider.exists(psName)) << psName;
        EXPECT_KEL_THROW(provider.getResource(psName), "FileAccessException",
                         "File::File : '" + m_sRoot + "/" + psName + "' does not exist");
        // These paths are built by hand, since find would not return them: getFoundResource has to
        // check for a regular file by itself.
        EXPECT_KEL_THROW(provider.getFoundResource((m_sRoot + "/" + psName).c_str()), "FileAccessException",
                         "File::File : '" + m_sRoot + "/" + psName + "' does not exist");
    }
}

TEST_F(FilesystemResourceProviderTest, EmptyRootMeansTheWorkingFolder)
{
    // The working folder belongs to the whole process, so it is saved here and put back at the
    // end. The checks in between are EXPECT, which carry on after a failure and still reach the
    // chdir back.
    char aSaved[4096];
    ASSERT_NE(nullptr, getcwd(aSaved, sizeof(aSaved)));
    ASSERT_EQ(0, chdir(m_sRoot.c_str()));
    FilesystemResourceProvider provider("");
    EXPECT_TRUE(provider.exists("x/Logo.png"));
    EXPECT_TRUE(provider.exists("LOGO.PNG"));
    // With an empty root the path is the bare file name, which the system resolves against the
    // working folder.
    EXPECT_EQ("Logo.png", std::string(provider.getPath("logo.png")));
    ASSERT_EQ(0, chdir(aSaved));
}

TEST_F(FilesystemResourceProviderTest, ProvidersAreDeletedThroughTheBase)
{
    // Deleting through the base pointer needs a virtual destructor in ResourceProvider, or the
    // members of the derived providers would not be released properly.
    KEL::ResourceProvider* apProviders[] = {new MemoryResourceProvider(),
                                            new FilesystemResourceProvider(m_sRoot.c_str())};
    EXPECT_FALSE(apProviders[0]->exists("Logo.png"));
    EXPECT_TRUE(apProviders[1]->exists("Logo.png"));
    for (KEL::ResourceProvider* pProvider : apProviders)
        delete pProvider;
}

} // namespace
