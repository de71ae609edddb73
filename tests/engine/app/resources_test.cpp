// Resource providers of the application: registration at the head or the
// tail, the provider-major lookup with extension lists, opening resources,
// the alias files, packs and folders, and the sample content's lookup order.
#include "engine/testutil/engine_test_util.h"

#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Registers small folders, packs and in-memory providers with a fresh application and checks which
// one answers a name, and under what name. The helpers turn a map of names and bytes into one of
// the three kinds of provider. Each test builds its own provider list, so the order of the add
// calls and their head-or-tail flag decide the lookup order. Alias files are read while a provider
// is being registered, so those tests look at the alias tables right after the add call. The bytes
// in a file usually name its provider, which lets a content check tell two files of the same name
// apart.
typedef std::map<std::string, std::string> Files;

// The application with its alias tables in reach.
class ResourceApp : public TestApp {
public:
    using GameApp::m_hImageAliases;
    using GameApp::m_hResourceAliases;
};

// Pairs keys and values by index, which relies on getKeys() and getValues() walking the table in
// the same order. The sorted result lets a test compare whole tables whatever the hash order is.
std::map<std::string, std::string> asMap(KEL::Hash<KEL::String, KEL::String> const& hTable)
{
    std::map<std::string, std::string> result;
    KEL::List<KEL::String> lKeys = hTable.getKeys();
    KEL::List<KEL::String> lValues = hTable.getValues();
    for (int i = 0; i < lKeys.getLength(); ++i)
        result[(char const*)lKeys.getAt(i)] = (char const*)lValues.getAt(i);
    return result;
}

// Keeps the list's order, because the tests check the order of names as well as their presence.
std::vector<std::string> asVector(KEL::List<KEL::String> const& lNames)
{
    std::vector<std::string> result;
    for (int i = 0; i < lNames.getLength(); ++i)
        result.push_back((char const*)lNames.getAt(i));
    return result;
}

// ASSERT_NE returns from this helper only: when the file can't be opened the failure is recorded,
// but the calling test runs on. An existing file is replaced.
void writeFile(std::string const& sPath, std::string const& sBytes)
{
    FILE* pFile = fopen(sPath.c_str(), "wb");
    ASSERT_NE(nullptr, pFile) << sPath;
    fwrite(sBytes.data(), 1, sBytes.size(), pFile);
    fclose(pFile);
}

// A KRF pack of the files at the path.
void writePack(std::string const& sPath, Files const& files)
{
    KEL::MemStream* pOutput = new KEL::MemStream();
    // The holder keeps the stream alive to the end of the function, so the raw pOutput can still
    // be read after the compiler is gone.
    KEL::SmartPtr<KEL::Stream> pHolder(pOutput);
    {
        // The inner block ends the compiler's life before the buffer is read, so nothing it does
        // on destruction can come after the copy.
        KEL::ResourceFileCompiler compiler(pHolder);
        compiler.begin();
        for (auto const& file : files) {
            // The const_cast only satisfies the stream's constructor; the stream serves as the
            // source here. It lives for one turn of the loop, so it is gone before finish() runs.
            KEL::MemStream source(const_cast<char*>(file.second.data()), (int)file.second.size());
            compiler.addFile(&source, file.first.c_str());
        }
        compiler.finish();
    }
    // The size is passed explicitly, so zero bytes inside the archive don't cut the copy short.
    writeFile(sPath, std::string((char const*)pOutput->getBuffer(), (size_t)pOutput->getSize()));
}

// A memory provider with copies of the files (each resource owns its bytes).
KEL::MemoryResourceProvider* memoryProvider(Files const& files)
{
    KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
    for (auto const& file : files) {
        // One byte more than the content is allocated for a closing zero, which the reported size
        // leaves out: "brand" takes 6 bytes and has size 5. Code that reads the data as a C string
        // then stops at the right place.
        unsigned char* pBytes = new unsigned char[file.second.size() + 1];
        memcpy(pBytes, file.second.data(), file.second.size());
        pBytes[file.second.size()] = 0;
        pProvider->addResource(file.first.c_str(), new KEL::Resource((int)file.second.size(), pBytes, true));
    }
    return pProvider;
}

// Swaps the base fixture's application for a ResourceApp on a new fake platform, so that the alias
// tables can be read. The inherited pointers are set again, because the base fixture's helpers and
// the tests go on using them.
class ResourcesTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        delete m_pApp;
        m_pApp = m_pResApp = new ResourceApp;
        m_pPlatform = new FakePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
    }

    // A folder under the temporary folder holding the files.
    std::string folder(char const* psName, Files const& files)
    {
        // The path comes back without a closing slash, so tests form the expected name of a file
        // in it as path, "/" and file name.
        std::string sPath = m_temp.file(psName);
        mkdir(sPath.c_str(), 0700);
        for (auto const& file : files)
            writeFile(sPath + "/" + file.first, file.second);
        return sPath;
    }

    std::string pack(char const* psName, Files const& files)
    {
        std::string sPath = m_temp.file(psName);
        writePack(sPath, files);
        return sPath;
    }

    // Goes through getResource(), so aliases apply here too, and a missing name raises
    // ResourceException instead of giving an empty string. The bytes are copied before the smart
    // pointer lets go of the resource.
    std::string content(char const* psName)
    {
        KEL::SmartPtr<KEL::Resource> pResource = m_pApp->getResource(psName);
        return std::string((char const*)pResource->getData(), (size_t)pResource->getSize());
    }

    // The same object as m_pApp, under the type that exposes the alias tables; it is not a second
    // application to delete.
    ResourceApp* m_pResApp = nullptr;
};

TEST_F(ResourcesTest, ProvidersAreAskedInListOrder)
{
    // The game's order of registration: the folder and the packs appended,
    // the language pack and cutscene folder at the head, built-ins first.
    m_pApp->addResourceFolder(folder("root", {{"shared.txt", "root"}, {"rootonly.txt", "r"}}).c_str(), false);
    m_pApp->addResourceFile(pack("common.dat", {{"shared.txt", "common"}, {"common.txt", "c"}, {"lang.txt", "common"}})
                                .c_str(),
                            false);
    m_pApp->addResourceFile(pack("lang.dat", {{"lang.txt", "lang"}, {"cut.txt", "lang"}}).c_str(), true);
    m_pApp->addResourceFolder(folder("cutscenes", {{"cut.txt", "cutscenes"}}).c_str(), true);
    m_pApp->addResourceProvider(memoryProvider({{"builtin.txt", "memory"}, {"Shared.txt", "memory"}}), true);
    // Each insertion at the head goes before the earlier ones, so the list now reads: memory,
    // cutscenes, lang.dat, root, common.dat.
    ASSERT_EQ(5, m_pApp->m_lResourceProviders.getLength());

    // Three providers hold this name. The memory provider registered it as "Shared.txt" and still
    // answers, so the case of a registered name doesn't matter there.
    EXPECT_EQ("memory", content("shared.txt")) << "a built-in resource hides every file";
    EXPECT_EQ("memory", content("builtin.txt"));
    // Both the folder and the language pack hold cut.txt. The folder wins because it was put at
    // the head after the pack.
    EXPECT_EQ("cutscenes", content("cut.txt"));
    EXPECT_EQ("lang", content("lang.txt")) << "the language pack before common.dat";
    EXPECT_EQ("c", content("common.txt"));
    EXPECT_EQ("r", content("rootonly.txt"));

    // The log names every folder and pack as it is added.
    std::string sLog = logText();
    // The closing newline in the searched text makes sure that the whole path was logged and not
    // just the start of a longer one.
    for (char const* psName : {"root", "common.dat", "lang.dat", "cutscenes"})
        EXPECT_NE(std::string::npos, sLog.find("G: +" + m_temp.file(psName) + "\n")) << psName;
}

TEST_F(ResourcesTest, ExtensionsAreTriedOnEachProviderBeforeTheNext)
{
    m_pApp->addResourceFolder(folder("first", {{"x.png", "1png"}, {"both.jpg", "1jpg"}, {"both.png", "1png"}}).c_str(),
                              false);
    m_pApp->addResourceFolder(folder("second", {{"x", "2"}, {"x.jpg", "2jpg"}, {"plain", "2"}}).c_str(), false);
    std::string sFirst = m_temp.file("first") + "/";
    std::string sSecond = m_temp.file("second") + "/";
    // An extension list ends with a null pointer; without it the lookup would run past the array.
    char const* aImage[] = {".jpg", ".png", nullptr};
    char const* aNone[] = {nullptr};
    char const* aWithPlain[] = {".png", "", nullptr};

    struct Case {
        char const* psName;
        char const* const* ppExtensions;
        std::string sExpected;
    };
    // For "x" with aImage the first folder is asked for x.jpg, then x.png, and answers before the
    // second folder is asked at all. Trying one extension on all providers first would give
    // second/x.jpg instead.
    Case const cases[] = {
        {"x", aImage, sFirst + "x.png"},       // the first provider's x.png beats the second's x.jpg
        {"both", aImage, sFirst + "both.jpg"}, // in one provider, the list's order
        {"x", nullptr, sSecond + "x"},         // no list: the name alone
        {"x", aNone, sSecond + "x"},           // an empty list: the same
        {"x", aWithPlain, sFirst + "x.png"},
        {"plain", aImage, ""},
        {"plain", aWithPlain, sSecond + "plain"},
        {"absent", aImage, ""},
        {"folder/x.png", nullptr, sFirst + "x.png"}, // a folder looks at the file name only
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        EXPECT_EQ(c.sExpected, std::string((char const*)m_pApp->findResource(c.psName, c.ppExtensions)));
    }
    // hasResource() is given no extensions here, so only a file of exactly that name counts: the
    // second folder has a plain "x", while "both" exists only as .jpg and .png.
    EXPECT_TRUE(m_pApp->hasResource("x"));
    EXPECT_FALSE(m_pApp->hasResource("both"));

    // The name found opens the same file again.
    EXPECT_EQ("1jpg", content(m_pApp->findResource("both", aImage)));
}

TEST_F(ResourcesTest, LocateNamesTheAnsweringProvider)
{
    // A bogus non-null start value shows that the lookup itself clears the pointer when the list
    // is empty. It is only compared, never followed.
    KEL::ResourceProvider* pProvider = reinterpret_cast<KEL::ResourceProvider*>(1);
    EXPECT_EQ(KEL::String(), m_pApp->locateResource("x", &pProvider, nullptr));
    EXPECT_EQ(nullptr, pProvider) << "no providers at all";

    KEL::ResourceProvider* pMemory = memoryProvider({{"m", "1"}});
    m_pApp->addResourceProvider(pMemory, false);
    m_pApp->addResourceFolder(folder("f", {{"f", "2"}}).c_str(), false);
    // addResourceFolder() creates the provider itself, so the test fetches it from the list; it
    // was appended second and so sits at index 1.
    KEL::ResourceProvider* pFolder = m_pApp->m_lResourceProviders.getAt(1);

    EXPECT_EQ(KEL::String("m"), m_pApp->locateResource("m", &pProvider, nullptr));
    EXPECT_EQ(pMemory, pProvider);
    // A folder answers with the full path of the file, while the memory provider above answers
    // with the bare name.
    EXPECT_EQ(KEL::String((m_temp.file("f") + "/f").c_str()), m_pApp->locateResource("f", &pProvider, nullptr));
    EXPECT_EQ(pFolder, pProvider);
    EXPECT_EQ(KEL::String(), m_pApp->locateResource("none", &pProvider, nullptr));
    // A non-null provider is therefore no sign of success; only a non-empty returned name is.
    EXPECT_EQ(pFolder, pProvider) << "the last provider tried";

    try {
        // The provider argument is required, unlike the extension list, which may be null.
        m_pApp->locateResource("m", nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : pResFile", e.getMessage());
    }
}

TEST_F(ResourcesTest, TheWorkingFolderFindsFilesByTheirLastPart)
{
    std::string sRoot = folder("work", {{"foo.txt", "foo"}});
    char szOld[4096];
    // The working folder belongs to the whole process, so it is saved here and restored before the
    // results are compared.
    ASSERT_NE(nullptr, getcwd(szOld, sizeof(szOld)));
    ASSERT_EQ(0, chdir(sRoot.c_str()));
    m_pApp->addResourceFolder(".", false);
    // There is no "scripts" folder: the provider drops everything up to the last separator and
    // finds ./foo.txt. The next line does the same with a backslash.
    std::string sFound = (char const*)m_pApp->findResource("scripts/foo.txt");
    std::string sContent = content("scripts\\foo.txt");
    ASSERT_EQ(0, chdir(szOld));
    EXPECT_EQ("./foo.txt", sFound);
    EXPECT_EQ("foo", sContent);
}

TEST_F(ResourcesTest, MissingResourcesRaiseWithTheRequestedName)
{
    // The key "Logo" is stored as "logo", so a request for "logo" becomes "target", which no
    // provider has. The provider's own "logo" is not used as a fallback.
    m_pApp->addResourceProvider(memoryProvider({{"resource-alias.txt", "Logo target\n"}, {"logo", "l"}}), false);
    for (char const* psName : {"nothing", "logo"}) {
        SCOPED_TRACE(psName);
        try {
            m_pApp->getResource(psName);
            ADD_FAILURE() << "no exception";
        } catch (KEL::ResourceException& e) {
            // "logo" was searched as its alias "target", but the message
            // names what the caller asked for.
            EXPECT_EQ("GameApp::getResource() : Resource '" + std::string(psName) + "' not found",
                      std::string(e.getMessage()));
        }
    }
    // Only getResource() raises for a missing name; these two report it through their return
    // value, so callers can probe without a handler.
    EXPECT_FALSE(m_pApp->hasResource("nothing"));
    EXPECT_EQ(KEL::String(), m_pApp->findResource("nothing"));
}

TEST_F(ResourcesTest, ResourceAliasesApplyOnceToTheExactName)
{
    // The file covers the line format: blanks and tabs in any number separate tokens, tokens after
    // the second are ignored, # starts a comment even in mid-line, \# is a plain #, and empty
    // lines are skipped.
    m_pApp->addResourceProvider(
        memoryProvider({{"resource-alias.txt", "# aliases\nLogo   Brand.PNG extra tokens\nmusic\ttrack1 # c\n"
                                               "chain logo\nfirst second\nfirst third\n\n  \\#hash  hashed\n"},
                        {"brand.png", "brand"},
                        {"logo", "logo itself"},
                        {"track1.ogg", "track"},
                        {"third", "3"}}),
        false);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"logo", "brand.png"}, {"music", "track1"}, {"chain", "logo"}, {"first", "third"}, {"#hash", "hashed"}}),
              asMap(m_pResApp->m_hResourceAliases));

    EXPECT_EQ("brand", content("logo")) << "keys are stored lower-cased";
    // The alias key is "logo", so "Logo" matches no alias and goes to the provider unchanged,
    // which finds its "logo" whatever the case.
    EXPECT_EQ("logo itself", content("Logo")) << "and the name is looked up as asked";
    // "chain" becomes "logo" and the search stops there; a second step would lead to brand.png and
    // give "brand".
    EXPECT_EQ("logo itself", content("chain")) << "aliases are not followed further";
    EXPECT_EQ("3", content("first")) << "a later line replaces an earlier one";
    char const* aSound[] = {".ogg", ".wav", nullptr};
    // The alias is applied first and the extensions are added to its target: "music" becomes
    // "track1", then track1.ogg is found.
    EXPECT_EQ(KEL::String("track1.ogg"), m_pApp->findResource("music", aSound));
    // An alias to something missing fails; the original name is not tried.
    EXPECT_EQ(KEL::String(), m_pApp->findResource("music"));
}

TEST_F(ResourcesTest, AliasesComeFromEachProviderAsItIsRegistered)
{
    m_pApp->addResourceFolder(folder("a", {{"image-alias.txt", "hero star\nboth fromA\n"}}).c_str(), false);
    // Registered later but asked first: its pairs still win, because it
    // was read last.
    m_pApp->addResourceFile(pack("b.dat", {{"image-alias.txt", "BOTH fromB\nsky background\n"}}).c_str(), true);
    // "both" first stood for "froma". The pack's "BOTH" is lower-cased to the same key and
    // replaces it, while "hero" and "sky" have one source each and stay.
    EXPECT_EQ((std::map<std::string, std::string>{{"hero", "star"}, {"both", "fromb"}, {"sky", "background"}}),
              asMap(m_pResApp->m_hImageAliases));
    EXPECT_TRUE(asMap(m_pResApp->m_hResourceAliases).empty()) << "image aliases are not resource aliases";
    // Providers without alias files add nothing.
    m_pApp->addResourceProvider(memoryProvider({{"x", "1"}}), false);
    EXPECT_EQ(3u, asMap(m_pResApp->m_hImageAliases).size());
}

TEST_F(ResourcesTest, AnAliasLineWithOneTokenFailsTheRegistration)
{
    try {
        // The first line is valid and the second has one token, so asking for the token at index 1
        // of a list of 1 gives the message below.
        m_pApp->addResourceProvider(memoryProvider({{"image-alias.txt", "good pair\nlonely\n"}}), false);
        ADD_FAILURE() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 1 (have 1)", e.getMessage());
    }
    // The provider enters the list before its alias files are read, and pairs are merged only once
    // a whole file has been read. A caller that catches this exception still has the provider in
    // its lookups, but without "good".
    EXPECT_EQ(1, m_pApp->m_lResourceProviders.getLength()) << "the provider stays in the list";
    EXPECT_TRUE(asMap(m_pResApp->m_hImageAliases).empty()) << "nothing of that file is merged";
}

TEST_F(ResourcesTest, PacksThatAreMissingOrBroken)
{
    std::string sMissing = m_temp.file("nothere.dat");
    try {
        m_pApp->addResourceFile(sMissing.c_str(), false);
        ADD_FAILURE() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_EQ("Resource file " + sMissing + " not found [2]", std::string(e.getMessage()));
    }
    // The log line is written before the pack is opened, so after a failure the log still names
    // the pack that was tried.
    EXPECT_NE(std::string::npos, logText().find("G: +" + sMissing + "\n"));

    std::string sBroken = m_temp.file("broken.dat");
    writeFile(sBroken, "this is not an archive");
    EXPECT_THROW(m_pApp->addResourceFile(sBroken.c_str(), false), KEL::Exception);
    // Neither failed pack gets into the list, unlike a provider whose alias file is bad.
    EXPECT_EQ(0, m_pApp->m_lResourceProviders.getLength());
}

TEST_F(ResourcesTest, NamesOfAllProvidersAndTheirDump)
{
    m_pApp->addResourceProvider(memoryProvider({{"Mem.txt", "1"}}), false);
    m_pApp->addResourceFolder(folder("f", {{"file.txt", "2"}}).c_str(), false);
    m_pApp->addResourceFile(pack("p.dat", {{"Packed.PNG", "3"}, {"other", "4"}}).c_str(), false);
    std::vector<std::string> names = asVector(m_pApp->getResourceNames());
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("mem.txt", names[0]);
    // The names come lower-cased and not in the order they were added: the map hands "Packed.PNG"
    // to the compiler first, because capitals sort before small letters, yet "other" is listed
    // first.
    EXPECT_EQ((std::vector<std::string>{"other", "packed.png"}), std::vector<std::string>(names.begin() + 1, names.end()))
        << "a folder lists nothing; the pack's names follow";

    // A fresh log leaves out the lines written while registering, so the dump can be compared as
    // the whole text. The file is closed before it is removed and opened again.
    GameApp::closeLog();
    remove(m_temp.file("test.log").c_str());
    GameApp::openLog(m_temp.file("test.log").c_str());
    m_pApp->dumpResourceNames();
    EXPECT_EQ("U: ----- Resource names -----\nU: " + names[0] + "\nU: " + names[1] + "\nU: " + names[2] +
                  "\nU: --------------------------\n",
              logText());
}

// Inside a run of lookups the providers answer in their order as outside
// it (a pack before a folder or after it as registered), each folder as it
// stood at its first look in the run; the outermost end ends the run, and
// a provider added during a run joins it.
TEST_F(ResourcesTest, ARunKeepsTheOrderAndEachFolderAsItFirstStood)
{
    // The registrations below give the order memory, cutscenes, lang.dat, root, common.dat. The
    // files overlap so that folders and packs each win against the other kind.
    std::string sRoot = folder("root", {{"rootonly.txt", "r"}, {"packed.txt", "root"}, {"lang.txt", "root"}});
    std::string sCut = folder("cutscenes", {{"cut.txt", "cutscenes"}});
    m_pApp->addResourceFolder(sRoot.c_str(), false);
    m_pApp->addResourceFile(pack("common.dat", {{"packed.txt", "common"}, {"common.txt", "c"}}).c_str(), false);
    m_pApp->addResourceFile(pack("lang.dat", {{"lang.txt", "lang"}, {"cut.txt", "lang"}}).c_str(), true);
    m_pApp->addResourceFolder(sCut.c_str(), true);
    m_pApp->addResourceProvider(memoryProvider({{"builtin.txt", "memory"}, {"rootonly.txt", "memory"}}), true);
    char const* aText[] = {".png", ".txt", nullptr};

    for (bool bInRun : {false, true}) {
        SCOPED_TRACE(bInRun ? "in a run" : "outside a run");
        // The run begun in the second pass is left open on purpose: it goes on after the loop and
        // ends only at the endLookupRun() that follows the extra2.txt check.
        if (bInRun)
            m_pApp->beginLookupRun();
        EXPECT_EQ("memory", content("rootonly.txt"));
        EXPECT_EQ("cutscenes", content("cut.txt")) << "the folder at the head before the pack";
        EXPECT_EQ("lang", content("lang.txt")) << "the pack at the head before the folder";
        EXPECT_EQ("root", content("packed.txt")) << "the folder before the pack at the tail";
        EXPECT_EQ("c", content("common.txt"));
        EXPECT_EQ(sCut + "/cut.txt", std::string((char const*)m_pApp->findResource("cut", aText)));
        EXPECT_EQ("common.txt", std::string((char const*)m_pApp->findResource("common", aText)));
        // This miss asks every provider, so both folders have had their first look in the run
        // before new files are written to them.
        EXPECT_FALSE(m_pApp->hasResource("late.txt"));
    }
    // Files added in the run are not seen in it, nor one that now comes
    // first; a run begun inside it ends without ending it.
    writeFile(sRoot + "/late.txt", "late");
    // cutscenes stands before lang.dat, so outside a run this file would now answer for lang.txt.
    writeFile(sCut + "/lang.txt", "cutscenes");
    // Begin and end calls nest: this pair closes only itself, and the checks after it still see
    // the folders as they first stood.
    m_pApp->beginLookupRun();
    m_pApp->endLookupRun();
    EXPECT_FALSE(m_pApp->hasResource("late.txt"));
    EXPECT_EQ("lang", content("lang.txt"));
    // A folder added in the run joins it from its first look.
    std::string sExtra = folder("extra", {{"extra.txt", "extra"}});
    m_pApp->addResourceFolder(sExtra.c_str(), true);
    // This lookup is the new folder's first look and fixes what the run sees of it, so extra2.txt,
    // written afterwards, stays unseen.
    EXPECT_EQ("extra", content("extra.txt"));
    writeFile(sExtra + "/extra2.txt", "extra2");
    EXPECT_FALSE(m_pApp->hasResource("extra2.txt"));
    m_pApp->endLookupRun();

    // With the run over the folders are read as they are now, and the three files that were hidden
    // from it are found.
    EXPECT_EQ("late", content("late.txt"));
    EXPECT_EQ("cutscenes", content("lang.txt"));
    EXPECT_EQ("extra2", content("extra2.txt"));
    m_pApp->endLookupRun(); // an end without a run changes nothing

    // LookupRun holds a run for its lifetime.
    {
        GameApp::LookupRun run(m_pApp);
        // The miss before the write matters: it makes the folder take its first look. Without it,
        // that look would come after the write and later.txt would be seen.
        EXPECT_FALSE(m_pApp->hasResource("later.txt"));
        writeFile(sRoot + "/later.txt", "later");
        EXPECT_FALSE(m_pApp->hasResource("later.txt"));
    }
    EXPECT_TRUE(m_pApp->hasResource("later.txt"));
}

TEST_F(ResourcesTest, NamesThatLookLikeFormatsStayText)
{
    // The name is full of printf directives. It has to reach the log as data and not as a format
    // string for the line to come out unchanged.
    m_pApp->addResourceProvider(memoryProvider({{"%s%n%d.txt", "1"}}), false);
    m_pApp->dumpResourceNames();
    EXPECT_NE(std::string::npos, logText().find("U: %s%n%d.txt\n"));
}

// The sample content's folder and pack, as the game registers them.
TEST_F(ResourcesTest, SampleContentLookupOrder)
{
    std::string sData = std::string(TAV_BINARY_DIR) + "/gamedata";
    if (access((sData + "/common.dat").c_str(), R_OK) != 0)
        GTEST_SKIP() << "the sample content is not built (target sample_content)";

    m_pApp->addResourceFolder(sData.c_str(), false);
    m_pApp->addResourceFile((sData + "/common.dat").c_str(), false);
    char const* aImage[] = {".jpg", ".png", ".subimage", nullptr};
    // The form of the answer tells the source: a full path comes from the folder, a bare name from
    // the pack.
    EXPECT_EQ(sData + "/shadowed.png", std::string((char const*)m_pApp->findResource("shadowed", aImage)))
        << "the folder's copy before the pack's";
    EXPECT_EQ("packonly.png", std::string((char const*)m_pApp->findResource("packonly", aImage)));
    EXPECT_EQ(sData + "/folderonly.png", std::string((char const*)m_pApp->findResource("folderonly", aImage)));
    EXPECT_EQ(sData + "/frame2.subimage", std::string((char const*)m_pApp->findResource("frame2", aImage)));
    EXPECT_GT(m_pApp->getResource("packonly.png")->getSize(), 0);

    // The folder's aliases: the samples' five, and hint pictures shared
    // between puzzles, each standing for a picture the folder holds.
    std::map<std::string, std::string> aliases = asMap(m_pResApp->m_hImageAliases);
    // Each expected alias is checked and then erased, so the loop below sees only the rest.
    // Indexing a missing key gives an empty value, which fails the comparison.
    for (auto const& alias : std::map<std::string, std::string>{{"hero", "star"},
                                                                {"sky", "background"},
                                                                {"button_icon", "icon40"},
                                                                {"cell_blue", "frame2"},
                                                                {"separator", "ui_separator"}}) {
        EXPECT_EQ(alias.second, aliases[alias.first]) << alias.first;
        aliases.erase(alias.first);
    }
    for (auto const& alias : aliases) {
        std::string const sHint = "_hint";
        // The size test comes first because the subtraction after it would wrap around for a
        // shorter name. It also asks for something before the suffix: "a_hint" passes with 6
        // against 5, "_hint" alone does not.
        EXPECT_TRUE(alias.first.size() > sHint.size() &&
                    alias.first.compare(alias.first.size() - sHint.size(), sHint.size(), sHint) == 0)
            << alias.first;
        // The lookup uses the alias's target, so it checks that the picture itself is in the
        // folder, as a .png with no .jpg of the same name before it.
        EXPECT_EQ(sData + "/" + alias.second + ".png",
                  std::string((char const*)m_pApp->findResource(alias.second.c_str(), aImage)))
            << alias.first;
    }
    char const* aMusic[] = {".ogg", ".wav", ".xm", nullptr};
    // The file found has another name than the one asked for, so this also shows that the
    // content's resource aliases were read.
    EXPECT_EQ(sData + "/track1.ogg", std::string((char const*)m_pApp->findResource("menu_music", aMusic)));
}

} // namespace
