// String tables in their text and spreadsheet-XML forms, lookups by key,
// and the choice of the language among those installed in the working
// folder, with and without "--lang".
#include "engine/testutil/surface_test_util.h"

#include "engine/app/gameapp.h"
#include "engine/ui/theme.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Keys are stored upper-cased by the loaders, so the tests that read such a table directly ask for
// upper-case keys.
typedef KEL::Hash<KEL::String, KEL::String> Table;

// Runs fn and returns the message of the E it throws, copied before the exception object is gone.
// An exception of another type is not caught here and fails the test. The marker text stands for
// "nothing was thrown", so a comparison against an expected message fails readably.
template <class E, class F>
std::string messageOf(F fn)
{
    try {
        fn();
    } catch (E& e) {
        return e.getMessage();
    }
    return "(no exception)";
}

// Tells a missing key from an empty value: LONELY must yield "", while an absent key yields a text
// naming it, which then shows up in the failed comparison.
std::string get(Table const& table, char const* psKey)
{
    if (!table.hasKey(psKey))
        return "(missing " + std::string(psKey) + ")";
    return (char const*)table.getAt(psKey);
}

TEST(StringTableText, ReadsKeysValuesCommentsAndEscapes)
{
    Table table(97);
    // The byte order mark stands in a literal of its own because a hex escape takes every hex
    // digit that follows: written together, the "f" of "first" would become part of the last
    // escape.
    loadStringTableText("\xEF\xBB\xBF"
                        "first  one\r\n"
                        "\n\n"
                        "  Hello   World  # a comment\n"
                        "  # only a comment\n"
                        "lonely\n"
                        "hash a\\#b\n"
                        "two \\#x\\# y # gone\n"
                        "esc a\\tb\\nc\\rd\\\\e\\q\n"
                        "slashn a \\\\n\n"
                        "slashhash a \\\\# gone\n"
                        "k\xc3\xa4y gr\xc3\xbc\xc3\x9f\n"
                        "Intro First part\n"
                        ". second part\n"
                        ".  and third\n",
                        &table);
    // The byte order mark does not become part of the first key, nor the carriage return part of
    // its value.
    EXPECT_EQ("one", get(table, "FIRST"));
    // Leading blanks go, trailing ones stay.
    EXPECT_EQ("World  ", get(table, "HELLO"));
    // A key alone on its line is stored with an empty value, not skipped.
    EXPECT_EQ("", get(table, "LONELY"));
    // An escaped "#" is a plain character and starts no comment.
    EXPECT_EQ("a#b", get(table, "HASH"));
    // Both escaped signs stay and the bare one cuts the line; the blank in front of it belongs to
    // the value.
    EXPECT_EQ("#x# y ", get(table, "TWO"));
    // Tab, line feed, carriage return and backslash are decoded. The unknown escape "\q" keeps its
    // backslash.
    EXPECT_EQ("a\tb\nc\rd\\e\\q", get(table, "ESC"));
    // One pass: an escaped backslash protects the letter after it.
    EXPECT_EQ("a \\n", get(table, "SLASHN"));
    // The file holds two backslashes and a "#". The pair becomes one backslash, which leaves the
    // "#" bare, so the comment starts there.
    EXPECT_EQ("a \\", get(table, "SLASHHASH"));
    // Upper-casing maps accented letters too; values are bytes.
    EXPECT_EQ("gr\xc3\xbc\xc3\x9f", get(table, "K\xc3\x84Y"));
    // Continuations are joined with nothing between them, and the blanks after the dot go. A text
    // that needs a space at the seam must carry it at the end of the line before.
    EXPECT_EQ("First partsecond partand third", get(table, "INTRO"));
    // Blank lines, the line with only a comment and the two continuations add no key.
    EXPECT_EQ(10, table.getKeys().getLength());
}

TEST(StringTableText, AContinuationBeforeAnyKeyNamesTheTable)
{
    Table table(97);
    try {
        loadStringTableText("a kept\n\n# x\n", &table, "t.txt");
        Table other(97);
        loadStringTableText("\n. orphan\nb lost\n", &other, "broken.txt");
        // FAIL returns from the test function, so the check after the handler is reached only when
        // the error was thrown.
        FAIL() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_EQ("loadStringTableText : 'broken.txt' line 2 continues no key", std::string(e.getMessage()));
    }
    EXPECT_EQ("kept", get(table, "A"));
}

// With printf, a "%s" or "%n" in data text would read or write through arguments that were not
// passed. The cases show such sequences copied unchanged, the first of %d, %i or %u replaced, and
// "%%" reduced to one sign.
TEST(StringTableText, ANumberFillsTheOnePlaceholderOfDataTextWhichIsNeverAFormat)
{
    struct Case {
        char const* psText;
        char const* psExpected;
    } const aCases[] = {
        {"Items: %d", "Items: 7"},
        {"%i left", "7 left"},
        {"%d of %d", "7 of %d"},        // one number only
        {"100%% %u", "100% 7"},
        {"%s %n %x %d", "%s %n %x 7"},  // nothing else is expanded
        {"no number", "no number"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (Case const& c : aCases)
        EXPECT_STREQ(c.psExpected, (char const*)GameApp::fillNumber(c.psText, 7)) << c.psText;
    // A null text gives an empty string, so a caller may pass on a text it does not have.
    EXPECT_STREQ("", (char const*)GameApp::fillNumber(nullptr, 7));
    EXPECT_STREQ("-3 x", (char const*)GameApp::fillNumber("%d x", -3));
}

TEST(StringTableXml, PairsTheDataOfRowCells)
{
    Table table(97);
    // This table declares no column count, so the cells form one running sequence of key, text,
    // key, text across the row ends. That is how k2, third in its row, gets v2 from the next row.
    // Tag names match in either case.
    loadStringTableXml("<?xml version=\"1.0\"?>\n"
                       "<Workbook><Worksheet><Table>\n"
                       " <Row><Cell><Data ss:Type=\"String\">greet</Data></Cell>"
                       "<Cell><Data>  Hi &amp; bye\\n</Data></Cell></Row>\n"
                       " <Row><Cell><Data> Spaced </Data></Cell><Cell><Data>v</Data></Cell></Row>\n"
                       // Data outside a row's cell does not count: a cell
                       // holding only a comment is an empty cell.
                       " <Row><Cell><Comment><Data>ignored</Data></Comment></Cell><Cell/></Row>\n"
                       " <Data>ignored too</Data>\n"
                       // Three cells: the third is the key of the next row's first.
                       " <row><cell><data>k1</data></cell><cell><data>v1</data></cell>"
                       "<cell><data>k2</data></cell></row>\n"
                       " <Row><Cell><Data>v2</Data></Cell></Row>\n"
                       "</Table></Worksheet></Workbook>\n",
                       &table);
    // Two decodings follow each other: the entity becomes "&" and the backslash with "n" becomes a
    // line break. Leading blanks of a text go, as in the text form.
    EXPECT_EQ("Hi & bye\n", get(table, "GREET"));
    // The key is not trimmed.
    EXPECT_EQ("v", get(table, " SPACED "));
    EXPECT_EQ("v1", get(table, "K1"));
    EXPECT_EQ("v2", get(table, "K2"));
    // GREET, SPACED with its blanks, K1 and K2. The row whose two cells are both empty adds no
    // entry under an empty key.
    EXPECT_EQ(4, table.getKeys().getLength());

    // Malformed XML stops the reading; what came before stays.
    Table broken(97);
    // The wrong closing tag comes inside the second row's key, so "c" is not stored. The call
    // returns normally; a caller gets no exception to tell it that the table is cut short.
    loadStringTableXml("<Row><Cell><Data>a</Data></Cell><Cell><Data>b</Data></Cell></Row>"
                       "<Row><Cell><Data>c</Oops></Cell></Row>",
                       &broken);
    EXPECT_EQ("b", get(broken, "A"));
    EXPECT_EQ(1, broken.getKeys().getLength());
}

// The working folder belongs to the whole process, not to one test, so the fixture notes it before
// a test moves away and goes back afterwards. Otherwise relative paths in later tests would start
// from the wrong place.
class StringsApp : public surfacetest::SurfaceFixture {
protected:
    void SetUp() override
    {
        surfacetest::SurfaceFixture::SetUp();
        char acCwd[4096];
        ASSERT_TRUE(getcwd(acCwd, sizeof(acCwd)));
        // getcwd gives an absolute path, which leads back from wherever a test has moved to.
        m_sCwd = acCwd;
    }
    void TearDown() override
    {
        // A failed return is passed over, so that the base class still gets its TearDown.
        if (chdir(m_sCwd.c_str()) != 0) {
        }
        surfacetest::SurfaceFixture::TearDown();
    }

    // A working folder holding these entries ("name/" makes a folder).
    void workIn(std::vector<std::string> const& entries)
    {
        std::string sDir = m_temp.file("work");
        // A test may call workIn several times, and from the second call on the process stands in
        // the very folder that is about to be deleted, so it steps out first. A failing ASSERT
        // leaves only this helper: the test goes on, already marked as failed.
        ASSERT_EQ(0, chdir(m_sCwd.c_str()));
        // Each call starts from an empty folder. Otherwise the lang_en.dat of the first language
        // case would still be there in the second, which needs it missing.
        ASSERT_EQ(0, system(("rm -rf '" + sDir + "'").c_str()));
        mkdir(sDir.c_str(), 0755);
        // Entries are made in the order given and mkdir creates one level, so a folder must be
        // listed before anything inside it.
        for (std::string const& s : entries) {
            std::string sPath = sDir + "/" + s;
            if (!s.empty() && s.back() == '/') {
                mkdir(sPath.c_str(), 0755);
            } else {
                // The files stay empty: the language choice is tested on names alone.
                FILE* pFile = fopen(sPath.c_str(), "wb");
                ASSERT_TRUE(pFile);
                fclose(pFile);
            }
        }
        ASSERT_EQ(0, chdir(sDir.c_str()));
    }

    // Passes exactly these arguments, with no program name in front.
    void setArgs(std::vector<std::string> const& args)
    {
        KEL::List<KEL::String> lArgs;
        for (std::string const& s : args)
            lArgs.addTail(s.c_str());
        m_pApp->setArgs(lArgs);
    }

    // Lets a test write a KEL list as a brace list; the order is kept, which matters for the name
    // prefixes.
    static KEL::List<KEL::String> list(std::vector<std::string> const& items)
    {
        KEL::List<KEL::String> l;
        for (std::string const& s : items)
            l.addTail(s.c_str());
        return l;
    }

    std::vector<std::string> choose()
    {
        std::vector<std::string> result;
        // Besides returning the names, one for each prefix and in the order of the prefixes, the
        // call stores the chosen language in the app. The tests rely on that afterwards, through
        // getLanguage() or a new Theme.
        KEL::List<KEL::String> lNames = m_pApp->chooseLanguage(list({"lang", "cutscenes"}), list({}), "");
        for (int i = 0; i < lNames.getLength(); ++i)
            result.push_back((char const*)lNames.getAt(i));
        return result;
    }

    // The folder the process stood in before the test; both workIn and TearDown return to it.
    std::string m_sCwd;
};

TEST_F(StringsApp, LooksStringsUpInBothFormsByUpperCasedKey)
{
    addFiles({{"a.txt", "caption From text\nSHARED text\n"},
              {"b.XML", "<Row><Cell><Data>shared</Data></Cell><Cell><Data>xml</Data></Cell></Row>"}});
    // The order of the two loads matters: SHARED is in both tables, and the expected "xml" comes
    // from the second.
    m_pApp->loadStringTable("a.txt");
    m_pApp->loadStringTable("b.XML");
    EXPECT_STREQ("From text", m_pApp->getString("Caption"));
    EXPECT_STREQ("From text", m_pApp->getString("CAPTION"));
    // A later table replaces a key.
    EXPECT_STREQ("xml", m_pApp->getString("shared"));
    EXPECT_TRUE(m_pApp->hasString("caption"));
    EXPECT_FALSE(m_pApp->hasString("Missing_Key"));
    char const* psKey = "Missing_Key";
    // EXPECT_EQ on two char pointers compares addresses, not letters: for an unknown key getString
    // hands back the caller's own pointer. Such a result lives only as long as the key that was
    // passed in.
    EXPECT_EQ(psKey, m_pApp->getString(psKey));
    // CAPTION and SHARED: the replaced key counts once, and asking for Missing_Key did not add it.
    EXPECT_EQ(2, m_pApp->getStringKeys().getLength());
    // Only the exception's type is checked; its message just has to differ from the marker.
    EXPECT_NE("(no exception)", messageOf<KEL::ResourceException>([&] { m_pApp->loadStringTable("none.txt"); }));
}

// A string table as an office suite exports it: the XML declaration, the
// workbook's name spaces, one line per tag, typed Data, entities, UTF-8
// letters, a text over two lines, cells left out (ss:Index, and at a row's
// end, which the table's column count still counts) and cells without Data.
TEST_F(StringsApp, SpreadsheetTablesKeepKeysAndTextsPairedAcrossEmptyCells)
{
    // Were ss:Index ignored, "a text without a key" would land in the key column, take
    // "indexed_key" as its text and shift the pairs after it. With the column respected, its key
    // is empty and the row is dropped.
    std::string const sTable =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        " <Worksheet ss:Name=\"Strings\">\n"
        "  <Table ss:ExpandedColumnCount=\"2\" x:FullColumns=\"1\">\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">Key</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">Text</Data></Cell>\n"
        "   </Row>\n"
        "   <Row ss:AutoFitHeight=\"0\">\n"
        "    <Cell><Data ss:Type=\"String\">first</Data></Cell>\n"
        "    <Cell ss:StyleID=\"s21\"><Data ss:Type=\"String\">Tom &amp; Jerry &lt;3 &quot;x&quot;</Data></Cell>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">empty_styled</Data></Cell>\n"
        "    <Cell ss:StyleID=\"s21\"/>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">umlauts</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">Grüße, café, Straße, Привет</Data></Cell>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">empty_indexed</Data></Cell>\n"
        "    <Cell ss:Index=\"2\"/>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell ss:Index=\"2\"><Data ss:Type=\"String\">a text without a key</Data></Cell>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell ss:Index=\"1\"><Data ss:Type=\"String\">indexed_key</Data></Cell>\n"
        "    <Cell ss:Index=\"2\"><Data ss:Type=\"String\">both indexed</Data></Cell>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">no_text_cell</Data></Cell>\n"
        "   </Row>\n"
        "   <Row ss:Index=\"12\">\n"
        "    <Cell ss:StyleID=\"s21\"/>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">two_lines</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">Line one\nLine two</Data></Cell>\n"
        "   </Row>\n"
        "   <Row>\n"
        "    <Cell><Data ss:Type=\"String\">last</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">  The last text</Data></Cell>\n"
        "   </Row>\n"
        "  </Table>\n"
        " </Worksheet>\n"
        "</Workbook>\n";
    addFiles({{"exported.xml", sTable}});
    m_pApp->loadStringTable("exported.xml");
    // The heading row is loaded like any other, hence KEY. Comparing whole maps also catches
    // surplus entries, and the map's sorting makes the order of getStringKeys irrelevant.
    std::map<std::string, std::string> const expected = {
        {"KEY", "Text"},
        {"FIRST", "Tom & Jerry <3 \"x\""},
        {"EMPTY_STYLED", ""},
        {"UMLAUTS", "Grüße, café, Straße, Привет"},
        {"EMPTY_INDEXED", ""},
        {"INDEXED_KEY", "both indexed"},
        {"NO_TEXT_CELL", ""},
        {"TWO_LINES", "Line one\nLine two"},
        {"LAST", "The last text"},
    };
    std::map<std::string, std::string> read;
    KEL::List<KEL::String> lKeys = m_pApp->getStringKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        read[(char const*)lKeys.getAt(i)] = m_pApp->getString(lKeys.getAt(i));
    EXPECT_EQ(expected, read);
}

// A language counts as installed only if every prefix has an entry for it. The wanted one is the
// argument after "--lang"; if it is not installed, another is used and the log names the missing
// entries, in prefix order and without a file ending.
TEST_F(StringsApp, ChoosesAmongCompleteInstalledLanguages)
{
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> args;
        std::string sLanguage;
        // Spelled as in the folder: Lang_DE.dat comes back unchanged although its code is read as
        // "de". The argument is not lowered in the same way, so "--lang DE" does not find it.
        std::vector<std::string> names;
        // The log's line when the wanted language is not the one used.
        std::string sWarning;
    } const aCases[] = {
        // fr has no cutscene folder: only en is installed, and "--lang fr" falls back.
        {{"lang_en.dat", "cutscenes_en/", "lang_fr.dat", "other.txt"}, {"--lang", "fr"}, "en",
         {"lang_en.dat", "cutscenes_en"},
         "G: WARNING: Language 'fr' is not installed (missing cutscenes_fr), using 'en'\n"},
        // The pack of the preferred language is missing.
        {{"cutscenes_en/", "lang_de.dat", "cutscenes_de/"}, {}, "de", {"lang_de.dat", "cutscenes_de"},
         "G: WARNING: Language 'en' is not installed (missing lang_en), using 'de'\n"},
        {{"lang_de.dat", "cutscenes_de/"}, {"--lang", "it"}, "de", {"lang_de.dat", "cutscenes_de"},
         "G: WARNING: Language 'it' is not installed (missing lang_it, cutscenes_it), using 'de'\n"},
        {{"lang_en.dat", "cutscenes_en/", "Lang_DE.dat", "cutscenes_de/"}, {"-x", "--lang", "de"}, "de",
         {"Lang_DE.dat", "cutscenes_de"}, ""},
        // Without "--lang" the preference is en.
        {{"lang_en.dat", "cutscenes_en/", "lang_de.dat", "cutscenes_de/"}, {}, "en", {"lang_en.dat", "cutscenes_en"},
         ""},
        // "--lang" as the last argument means en.
        {{"lang_en.dat", "cutscenes_en/", "lang_de.dat", "cutscenes_de/"}, {"--lang"}, "en",
         {"lang_en.dat", "cutscenes_en"}, ""},
        // No en: the table's first code; codes compare exactly.
        {{"lang_de.dat", "cutscenes_de/"}, {"--lang", "DE"}, "de", {"lang_de.dat", "cutscenes_de"},
         "G: WARNING: Language 'DE' is not installed (missing lang_DE, cutscenes_DE), using 'de'\n"},
    };
    int nCase = 0;
    for (Case const& c : aCases) {
        SCOPED_TRACE(nCase++);
        workIn(c.entries);
        setArgs(c.args);
        GameApp::openLog(m_temp.file("languages.log").c_str());
        // Removed after openLog, so the file read below holds only what choose() logs. This relies
        // on the log opening its file by name for a later line; a handle kept open would write
        // into the removed file.
        remove(m_temp.file("languages.log").c_str());
        // Has to run before the checks below: it sets the language and writes the warning they
        // read.
        EXPECT_EQ(c.names, choose());
        EXPECT_EQ(c.sLanguage, std::string(m_pApp->getLanguage()));
        std::ifstream in(m_temp.file("languages.log"));
        // The extra parentheses keep this a variable; without them the line would declare a
        // function. When nothing was logged there is no file, the stream fails to open and the
        // text is empty, as the cases without a warning expect.
        std::string sLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.sWarning, sLog);
    }
}

TEST_F(StringsApp, KeepsIncompleteLanguagesOnlyWhenAsked)
{
    workIn({"lang_en.dat", "cutscenes_en/", "lang_fr.dat", "cutscenesX_fr/"});
    KEL::Hash<KEL::String, KEL::List<KEL::String>> hAll =
        m_pApp->getInstalledLanguages(list({"lang", "cutscenes"}), "", true);
    ASSERT_TRUE(hAll.hasKey("fr"));
    // The names under a code stand in the order of the prefixes asked for: 0 is the "lang" entry,
    // 1 the "cutscenes" entry.
    EXPECT_EQ("lang_fr.dat", std::string(hAll.getAt("fr").getAt(0)));
    // "cutscenesx_fr" begins with "cutscenes" too: its code is "fr".
    EXPECT_EQ("cutscenesX_fr", std::string(hAll.getAt("fr").getAt(1)));
    // No "_": the default code, here the empty one, which no choice takes.
    workIn({"lang.dat", "cutscenes/"});
    EXPECT_TRUE(m_pApp->getInstalledLanguages(list({"lang", "cutscenes"}), "", false).hasKey(""));
    EXPECT_EQ("No installed languages found", messageOf<KEL::FatalErrorException>([&] { choose(); }));
    // With no cutscenes entry "fr" is incomplete, and passing false leaves it out, so the table is
    // empty.
    workIn({"lang_fr.dat"});
    EXPECT_EQ(0, m_pApp->getInstalledLanguages(list({"lang", "cutscenes"}), "", false).getKeys().getLength());
    // pickLanguage answers an empty table with an empty code and does not throw, while
    // chooseLanguage and getPreferredLanguage report the same situation as a fatal error.
    EXPECT_EQ("", std::string(m_pApp->pickLanguage(KEL::Hash<KEL::String, KEL::List<KEL::String>>(97), list({"en"}))));
    EXPECT_EQ("No installed languages found", messageOf<KEL::FatalErrorException>([&] { choose(); }));
    EXPECT_EQ("No installed languages found", messageOf<KEL::FatalErrorException>([&] {
                  m_pApp->getPreferredLanguage(list({"lang", "cutscenes"}), list({}), "");
              }));
}

TEST_F(StringsApp, ANewThemeTakesTheLanguageAsFontSuffix)
{
    workIn({"lang_de.dat", "cutscenes_de/"});
    // Must come before the Theme is made, which takes its suffix from the language the app has by
    // then.
    choose();
    m_pApp->initSystemImages();
    KEL::SmartPtr<Theme> pTheme(new Theme());
    EXPECT_EQ("_de", std::string(pTheme->getFontSuffix()));
    pTheme = KEL::SmartPtr<Theme>();
    // Set directly, since choose() does not yield an empty language. The suffix must then be empty
    // too, not a lone "_".
    m_pApp->m_sLanguage = "";
    KEL::SmartPtr<Theme> pPlain(new Theme());
    EXPECT_EQ("", std::string(pPlain->getFontSuffix()));
}

} // namespace
