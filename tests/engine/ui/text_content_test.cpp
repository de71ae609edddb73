// The sample content's text: each shipped language is chosen as the game
// chooses it (with and without "--lang"), every string table of the packs
// and cutscene folders loads, and the theme file loads into a theme with
// its styles and fonts of every class.
#include "engine/testutil/text_test_util.h"

#include "engine/app/gameapp.h"
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace texttest;

namespace {

// One start-up and its outcome: the command-line arguments, the language code that must result,
// and that language's value of the "Caption" string.
struct LanguageCase {
    std::vector<std::string> args;
    std::string sCode;
    std::string sCaption;
};

// Each case gets a fresh fixture, so startUp() runs once per LanguageCase on an app of its own
// test. The fixture also restores the working directory, which startUp() changes for the whole
// process.
class TextContent : public TextFixture, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        char acCwd[4096];
        ASSERT_TRUE(getcwd(acCwd, sizeof(acCwd)));
        m_sCwd = acCwd;
    }
    void TearDown() override
    {
        // The result is looked at but a failure is ignored, so the base teardown still runs.
        if (chdir(m_sCwd.c_str()) != 0) {
        }
        TextFixture::TearDown();
    }

    // What the game's start-up does: the folder and the common pack, the
    // chosen language's pack and cutscene folder first, the string tables.
    KEL::List<KEL::String> startUp(std::vector<std::string> const& args)
    {
        KEL::List<KEL::String> lArgs;
        for (std::string const& s : args)
            lArgs.addTail(s.c_str());
        // The arguments must be set before chooseLanguage(), which is not handed them: "--lang"
        // can reach it only through the app.
        m_pApp->setArgs(lArgs);
        // Every name below is relative and resolves in this folder, also for the test body after
        // the return. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_EQ(0, chdir(gamedata().c_str()));
        m_pApp->addResourceFolder(".", false);
        m_pApp->addResourceFile("common.dat", false);
        KEL::List<KEL::String> lPatterns;
        lPatterns.addTail("lang");
        lPatterns.addTail("cutscenes");
        // The names come back in the order of the patterns, so index 0 is the pack and index 1 the
        // cutscene folder: "de" gives "lang_de.dat" and "cutscenes_de".
        KEL::List<KEL::String> lNames = m_pApp->chooseLanguage(lPatterns, KEL::List<KEL::String>(), "");
        m_pApp->addResourceFile(lNames.getAt(0), true);
        m_pApp->addResourceFolder(lNames.getAt(1), true);
        m_pApp->loadStringTable("nontranslated.txt");
        m_pApp->loadStringTable("messages.txt");
        return lNames;
    }

    std::string m_sCwd;
};

TEST_P(TextContent, LoadsEveryTableAndTheTheme)
{
    // One pack stands for the whole sample content; without it the test is skipped before
    // startUp() touches any file.
    if (access((gamedata() + "/lang_en.dat").c_str(), R_OK) != 0)
        GTEST_SKIP() << "the sample content is not built (target sample_content)";
    enableSound();
    LanguageCase const& c = GetParam();
    KEL::List<KEL::String> lNames = startUp(c.args);
    EXPECT_EQ(c.sCode, std::string(m_pApp->getLanguage()));
    EXPECT_EQ("lang_" + c.sCode + ".dat", std::string(lNames.getAt(0)));
    EXPECT_EQ("cutscenes_" + c.sCode, std::string(lNames.getAt(1)));

    // Every table of the language's pack and cutscene folder.
    KEL::ResourceFile pack(lNames.getAt(0));
    KEL::List<KEL::String> lTables = pack.getResourceNames();
    KEL::SmartPtr<KEL::Directory> pFolder(new KEL::Directory(lNames.getAt(1)));
    KEL::List<KEL::SmartPtr<KEL::DirEntry>> lEntries = pFolder->getEntries();
    // Only plain files are tables to load; subfolders are passed over. They join the pack's names
    // in one list.
    for (int i = 0; i < lEntries.getLength(); ++i)
        if (lEntries.getAt(i)->m_nType == KEL::DirEntry::TYPE_FILE)
            lTables.addTail(lEntries.getAt(i)->m_sName);
    // Without a lower bound an empty list would let the loop below pass without loading a table.
    EXPECT_GE(lTables.getLength(), 3);
    for (int i = 0; i < lTables.getLength(); ++i)
        EXPECT_NO_THROW(m_pApp->loadStringTable(lTables.getAt(i))) << lTables.getAt(i);

    EXPECT_EQ(c.sCaption, m_pApp->getString("Caption"));
    EXPECT_STREQ("A Case in Corvane", m_pApp->getString("game_title"));
    // The loaded strings must hold the real characters: a line feed here, then a tab right after
    // "#1", and a colon followed by a single backslash.
    EXPECT_NE(nullptr, strchr(m_pApp->getString("WELCOME"), '\n'));
    EXPECT_NE(nullptr, strstr(m_pApp->getString("SCORE_LINE"), "#1\t"));
    EXPECT_NE(nullptr, strstr(m_pApp->getString("PATH_NOTE"), ":\\"));
    EXPECT_GT(strlen(m_pApp->getString("INTRO")), 50u); // both lines of the continued key
    EXPECT_NE(nullptr, strstr(m_pApp->getString("Tip_Magnifier"), "& "));
    EXPECT_NE(nullptr, strchr(m_pApp->getString("JOURNAL_TITLE"), '"'));
    EXPECT_TRUE(m_pApp->hasString("TAVISH_1"));

    // The theme file, into a theme that knows the language.
    KEL::SmartPtr<Theme> pTheme = makeTheme();
    EXPECT_EQ("_" + c.sCode, std::string(pTheme->getFontSuffix()));
    pTheme->load("tav.theme");
    EXPECT_EQ("TAV::", std::string(pTheme->getTextPrefix()));
    for (char const* psStyle : {"", "TAV::MainMenu", "Tooltip"})
        EXPECT_TRUE(pTheme->hasButtonStyle(psStyle)) << psStyle;
    for (char const* psStyle : {"TAV::Panel", "TAV::Journal", "System::DefaultFrame"})
        EXPECT_TRUE(pTheme->hasFrameStyle(psStyle)) << psStyle;
    EXPECT_EQ(Rect(12, 14, 12, 14), pTheme->getFrameBorder("TAV::Journal"));
    EXPECT_TRUE(pTheme->hasCursor("hand"));
    EXPECT_TRUE(pTheme->getDefaultCursor());
    EXPECT_TRUE(m_pApp->getSoundtrackManager()->hasContext("menu"));

    KEL::SmartPtr<Font> pDefault = pTheme->getFont("Theme::Default");
    EXPECT_TRUE(KEL::dynamicCast<KEL::SmartPtr<SDLTrueTypeFont>>(pDefault));
    // The spacing depends on the language that was chosen, not on the one asked for: the "xx" case
    // ends as "en" and expects 0.
    EXPECT_EQ(c.sCode == "de" ? 1 : 0, pDefault->getExtraLineSpacing());
    KEL::SmartPtr<SimpleFont> pButton =
        KEL::dynamicCast<KEL::SmartPtr<SimpleFont>>(pTheme->getFont("Theme::Button"));
    KEL::SmartPtr<BitmapFont> pGold = KEL::dynamicCast<KEL::SmartPtr<BitmapFont>>(pTheme->getFont("TAV::Gold"));
    // Both are null if the font has another class, and they are dereferenced from here on, so the
    // test must stop.
    ASSERT_TRUE(pButton);
    ASSERT_TRUE(pGold);
    EXPECT_EQ(36, pButton->getTextAlign());
    EXPECT_EQ(7, pGold->getTextAlign());
    // The glyph-font pictures hold every character of the lists.
    for (int l = 0; l < FONT_IMAGE_LINE_COUNT; ++l) {
        // Read as unsigned char, a character above 127 gives a positive code instead of a negative
        // one; the zero at the end of the line stops the walk.
        for (unsigned char const* p = (unsigned char const*)FONT_IMAGE_LINES[l]; *p; ++p) {
            EXPECT_TRUE(pButton->hasGlyph(*p)) << (int)*p;
            EXPECT_TRUE(pGold->hasGlyph(*p)) << (int)*p;
        }
    }
    KEL::SmartPtr<Font> pTitle = pTheme->getFont("TAV::Title");
    EXPECT_EQ(24, pTitle->getSize());
    EXPECT_EQ(pButton->getShadowOffset(), pTitle->getShadowOffset()); // copysettings
    EXPECT_EQ(Color(255, 220, 120, 255), pTitle->getTextColor());
    // Localised text measures and wraps in every font.
    for (char const* psFont : {"Theme::Default", "Theme::Button", "TAV::Gold", "TAV::Note", "System::DefaultFont"})
        EXPECT_GE(pTheme->getFont(psFont)->wrapText(m_pApp->getString("INTRO"), 200).getLength(), 2) << psFont;
}

// No argument, a shipped language, and an unknown code, which must fall back to the same result as
// no argument.
INSTANTIATE_TEST_SUITE_P(Languages, TextContent,
                         ::testing::Values(LanguageCase{{}, "en", "A Case in Corvane"},
                                           LanguageCase{{"--lang", "de"}, "de", "Ein Fall in Corvane"},
                                           LanguageCase{{"--lang", "xx"}, "en", "A Case in Corvane"}));

} // namespace
