// The puzzles the game's cases start, read from the shipped case list and
// its scenes: every text such a puzzle can show (its instruction on the
// frame's panel, its hint popup) is in the string table of each language,
// and each lies on a background drawn for it, not on the test picture; no
// case puzzle draws with the pictures of the puzzle gallery's sample
// definitions; every key the game can look up for a case puzzle (each
// layout's and each headline's hint, its talks, tab tips, counters, its
// kind's first-time tip and the skip question) has its text; the
// pictures with words in are drawn in each language; and every hint the
// cases and the developers' puzzle menu can show has its picture.
#include "engine/testutil/surface_test_util.h"
#include "game/testutil/case_scenes_util.h"
#include "game/testutil/puzzle_text_keys.h"
#include "kel/testutil/table_rows.h"

#include "game/launch/puzzlemenu.h"
#include "game/story/puzzlehint.h"

#include "kel/resource.h"
#include "kel/resourcefile.h"
#include "kel/tokenfilereader.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

using namespace surfacetest;

namespace {

class ShippedPuzzleTexts : public SurfaceFixture, public ::testing::WithParamInterface<char const*> {
public:
    // The lines of a resource as token lists, each handed to the step.
    template <class Step>
    void eachLine(char const* psResource, Step const& step)
    {
        KEL::String sText = m_pApp->getResource(psResource)->toString();
        KEL::TokenFileReader reader((char const*)sText);
        while (!reader.atEnd()) {
            reader.nextLine();
            step(reader.getTokens());
        }
    }
    // Each puzzle a scene of the shipped cases starts: (the puzzle's name,
    // type name "::" instance, and its definition file).
    std::set<std::pair<std::string, std::string> > shippedPuzzles()
    {
        std::set<std::pair<std::string, std::string> > puzzles;
        for (std::string const& sScene : casescenes::visitedScenes())
            for (auto const& puzzle :
                 puzzletextkeys::scenePuzzles(m_pApp->getResource(sScene.c_str())->toString()))
                puzzles.insert(puzzle);
        return puzzles;
    }

    // The puzzles of the developers' puzzle menu: (the name it gives its
    // puzzle, its definition file), each entry's.
    static std::set<std::pair<std::string, std::string> > menuPuzzles()
    {
        std::set<std::pair<std::string, std::string> > puzzles;
        KEL::List<SelectPuzzle> const& lEntries = PuzzleMenu::getEntries();
        for (int i = 0; i < lEntries.getLength(); ++i)
            puzzles.insert({(char const*)lEntries.getAt(i).m_sPuzzleName,
                            (char const*)lEntries.getAt(i).m_sDefinitionFile});
        return puzzles;
    }
    // The language's pack first, with the texts of every language, as the
    // game loads them.
    void loadLanguage()
    {
        m_pApp->addResourceFile((gamedata() + "/" + GetParam() + ".dat").c_str(), true);
        m_pApp->loadStringTable("nontranslated.txt");
        m_pApp->loadStringTable("messages.txt");
    }

protected:
    using SurfaceFixture::m_pApp;
};

// Each picture with words in (file name) with the language packs that hold
// a version of it, as the generators list them (data/worded_*.txt in the
// build folder, one list per family of pictures).
std::map<std::string, std::set<std::string> > wordedPictures()
{
    std::map<std::string, std::set<std::string> > worded;
    std::string const sFolder = std::string(TAV_BINARY_DIR) + "/data";
    DIR* pDir = opendir(sFolder.c_str());
    if (!pDir)
        return worded;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sList = pEntry->d_name;
        if (sList.rfind("worded_", 0) != 0 || sList.size() < 11 || sList.substr(sList.size() - 4) != ".txt")
            continue;
        std::ifstream list(sFolder + "/" + sList);
        std::string sLine, sName, sPack;
        while (std::getline(list, sLine)) {
            std::istringstream words(sLine);
            if (!(words >> sName))
                continue;
            worded[sName];
            while (words >> sPack)
                worded[sName].insert(sPack);
        }
    }
    closedir(pDir);
    return worded;
}

TEST_P(ShippedPuzzleTexts, EveryTextAShippedPuzzleShowsIsInTheLanguagesTableAndItHasItsOwnBackground)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The language's pack alone, asked first, with the texts of every
    // language, as the game loads them.
    m_pApp->addResourceFile((gamedata() + "/" + GetParam() + ".dat").c_str(), true);
    m_pApp->loadStringTable("nontranslated.txt");
    m_pApp->loadStringTable("messages.txt");
    std::set<std::pair<std::string, std::string> > puzzles = shippedPuzzles();
    ASSERT_FALSE(puzzles.empty());
    for (auto const& puzzle : puzzles) {
        SCOPED_TRACE(puzzle.first);
        // The frame's panel instruction and the hint popup's text.
        for (std::string const& sKey : {puzzle.first + "_ui_text", "tip_" + puzzle.first})
            EXPECT_TRUE(m_pApp->hasString(sKey.c_str())) << sKey;
        // The pictures its background lines name: Background for most
        // kinds, the centred and offset backgrounds of the hidden-object
        // kinds (the magnifying glass), and each step's backgrounds of the
        // pairs removal, which has no Background line of its own.
        std::set<std::string> backgrounds;
        eachLine(puzzle.second.c_str(), [&](KEL::List<KEL::String>& lTokens) {
            if (lTokens.size() < 2)
                return;
            KEL::String sKeyword = lTokens.getAt(0).toLower();
            if (sKeyword == "background" || sKeyword == "centeredbackground" || sKeyword == "offsettedbackground")
                backgrounds.insert((char const*)lTokens.getAt(1));
            else if (sKeyword == "stepbackgrounds")
                for (int i = 1; i < lTokens.size(); ++i)
                    backgrounds.insert((char const*)lTokens.getAt(i));
        });
        EXPECT_FALSE(backgrounds.empty()) << puzzle.second << " has no background";
        for (std::string const& sBackground : backgrounds) {
            EXPECT_NE("background", sBackground) << puzzle.second << ": the grid test picture";
            EXPECT_TRUE(m_pApp->hasImage(sBackground.c_str())) << sBackground;
        }
    }
}

// Every key the frame, its puzzle's kind and its definition make the game
// look up for a case puzzle, by the frame's own rule for the hint's key,
// resolves in the language's table: a missing key would be shown as it is.
TEST_P(ShippedPuzzleTexts, EveryKeyTheGameLooksUpForACasePuzzleIsInTheLanguagesTable)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    m_pApp->addResourceFile((gamedata() + "/" + GetParam() + ".dat").c_str(), true);
    m_pApp->loadStringTable("nontranslated.txt");
    m_pApp->loadStringTable("messages.txt");
    std::set<std::pair<std::string, std::string> > puzzles = shippedPuzzles();
    EXPECT_EQ(34u, puzzles.size());
    std::set<std::string> hints;
    size_t nKeys = 0;
    // A kind's first-time tip, where either language has one.
    std::set<std::string> tipped = puzzletextkeys::tableKeys("lang_en");
    for (std::string const& sKey : puzzletextkeys::tableKeys("lang_de"))
        tipped.insert(sKey);
    for (auto const& puzzle : puzzles) {
        SCOPED_TRACE(puzzle.first + " (" + puzzle.second + ")");
        puzzletextkeys::PuzzleKeys keys = puzzletextkeys::keysOf(
            puzzle.first, (char const*)m_pApp->getResource(puzzle.second.c_str())->toString());
        std::vector<std::string> all = keys.hints;
        all.push_back(keys.sInstruction);
        all.insert(all.end(), keys.others.begin(), keys.others.end());
        std::string const sTip = puzzle.first.substr(0, puzzle.first.find_first_of("%:")) + "_tip";
        if (tipped.count(sTip))
            all.push_back(sTip);
        for (std::string const& sKey : all) {
            EXPECT_TRUE(m_pApp->hasString(sKey.c_str())) << sKey << " would be shown as it is";
            EXPECT_NE("", std::string(m_pApp->getString(sKey.c_str()))) << sKey;
        }
        nKeys += all.size();
        hints.insert(keys.hints.begin(), keys.hints.end());
    }
    // The radar's two layouts and the newspaper's headline have hints of
    // their own; every other puzzle but the three whose hint is their own
    // (the hidden things, the magnifying glass, the differences) has one.
    for (char const* psKey : {"tip_radar::c02s01radar_bay", "tip_radar::c02s01radar_harbour",
                              "tip_headline::c04s01paper_1"})
        EXPECT_TRUE(hints.count(psKey)) << psKey;
    EXPECT_EQ(32u, hints.size());
    EXPECT_GT(nKeys, 110u);
}

// The pictures a definition names: the words after each line's keyword
// that are pictures of the content; a name pattern with "%d" in it (the
// reels of a lock, the tabs of a folder) by its first picture.
std::set<std::string> namedPictures(ShippedPuzzleTexts& fixture, ImageApp* pApp, std::string const& sDefinition)
{
    std::set<std::string> pictures;
    fixture.eachLine(sDefinition.c_str(), [&](KEL::List<KEL::String>& lTokens) {
        for (int i = 1; i < lTokens.size(); ++i) {
            std::string sWord = (char const*)lTokens.getAt(i);
            std::string sFirst = sWord;
            for (size_t at; (at = sFirst.find("%d")) != std::string::npos;)
                sFirst.replace(at, 2, "1");
            if (pApp->hasImage(sFirst.c_str()))
                pictures.insert(sWord);
        }
    });
    return pictures;
}

TEST_P(ShippedPuzzleTexts, NoCasePuzzleDrawsWithTheGallerysSamplePictures)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    m_pApp->addResourceFile((gamedata() + "/" + GetParam() + ".dat").c_str(), true);
    m_pApp->loadStringTable("nontranslated.txt");
    m_pApp->loadStringTable("messages.txt");
    std::set<std::string> caseDefinitions;
    for (auto const& puzzle : shippedPuzzles())
        caseDefinitions.insert(puzzle.second);
    // The gallery's sample definitions: those of its plates no case starts.
    std::set<std::string> samplePictures;
    eachLine("puzzle_gallery.hos", [&](KEL::List<KEL::String>& lTokens) {
        if (lTokens.size() >= 5 && lTokens.getAt(0).toLower() == "do" &&
            lTokens.getAt(1).toLower() == "startminigame" && !caseDefinitions.count((char const*)lTokens.getAt(4)))
            for (std::string const& s : namedPictures(*this, m_pApp, (char const*)lTokens.getAt(4)))
                samplePictures.insert(s);
    });
    ASSERT_GT(samplePictures.size(), 100u);
    for (std::string const& sDefinition : caseDefinitions) {
        SCOPED_TRACE(sDefinition);
        std::set<std::string> pictures = namedPictures(*this, m_pApp, sDefinition);
        EXPECT_FALSE(pictures.empty());
        std::string sShared;
        for (std::string const& s : pictures)
            if (samplePictures.count(s))
                sShared += " " + s;
        EXPECT_EQ("", sShared) << "the case definition names sample pictures";
    }
}

// Every picture with words in that a case puzzle names is drawn in each
// language: the language's pack holds its own version of it (English, the
// working folder's), as the generators' lists of worded pictures say.
TEST_P(ShippedPuzzleTexts, EveryWordedPictureOfACasePuzzleIsDrawnInTheLanguage)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    std::string const sLanguage = GetParam();
    m_pApp->addResourceFile((gamedata() + "/" + sLanguage + ".dat").c_str(), true);
    // Each worded picture with the language packs that hold a version.
    std::map<std::string, std::set<std::string> > worded = wordedPictures();
    for (char const* psList : {"worded_pictures.txt", "worded_case_rooms.txt", "worded_case_puzzles.txt"})
        EXPECT_EQ(0, access((std::string(TAV_BINARY_DIR) + "/data/" + psList).c_str(), R_OK)) << psList;
    KEL::ResourceFile pack((gamedata() + "/" + sLanguage + ".dat").c_str());
    std::set<std::string> caseDefinitions;
    for (auto const& puzzle : shippedPuzzles())
        caseDefinitions.insert(puzzle.second);
    int nWorded = 0;
    for (std::string const& sDefinition : caseDefinitions)
        for (std::string const& sPicture : namedPictures(*this, m_pApp, sDefinition)) {
            std::string sFile = sPicture + ".png";
            if (!worded.count(sFile))
                continue;
            SCOPED_TRACE(sDefinition + ": " + sFile);
            ++nWorded;
            if (sLanguage == "lang_en") {
                EXPECT_EQ(0, access((gamedata() + "/" + sFile).c_str(), R_OK));
            } else {
                EXPECT_TRUE(worded[sFile].count(sLanguage)) << "its words were not drawn per language";
                EXPECT_TRUE(pack.exists(sFile.c_str())) << "no version in the language's pack";
            }
        }
    // The market's newspaper: its page, four half words, two words and the
    // article.
    EXPECT_GE(nWorded, 8);
}

// Every hint popup the game can show for a puzzle of the cases or of the
// developers' menu (each layout's of the radar, each headline's, by the
// frame's own rule for the key) finds its picture under the name the popup
// looks for, in the language's game: a picture of the working folder, the
// packs or an alias, with a version in the language's pack where it has
// words; and each fits the popup's picture place (120 x 150, a little more
// at most) with enough drawn on it to be seen.
TEST_P(ShippedPuzzleTexts, EveryHintTheCasesAndThePuzzleMenuShowHasItsPicture)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    std::string const sLanguage = GetParam();
    loadLanguage();
    std::set<std::pair<std::string, std::string> > puzzles = shippedPuzzles(), menu = menuPuzzles();
    EXPECT_EQ(42u, menu.size());
    puzzles.insert(menu.begin(), menu.end());
    // hint key (without "tip_") -> the definition that shows it
    std::map<std::string, std::string> hints;
    for (auto const& puzzle : puzzles)
        for (std::string const& sKey :
             puzzletextkeys::keysOf(puzzle.first,
                                    (char const*)m_pApp->getResource(puzzle.second.c_str())->toString())
                 .hints)
            hints[sKey.substr(4)] = puzzle.second;
    for (char const* psKey : {"radar::c02s01radar_bay", "radar::c02s01radar_harbour", "radar::ships_bay",
                              "radar::ships_harbour", "headline::c04s01paper_1", "headline::library_1",
                              "rosememory::c01s01", "gridrotate::c01s02tiles", "jigsaw%lobster::lobster"})
        EXPECT_TRUE(hints.count(psKey)) << psKey;
    // The radars' hints are their layouts': the puzzle's own name is no key.
    EXPECT_FALSE(hints.count("radar::c02s01radar"));
    EXPECT_GE(hints.size(), 65u);
    std::map<std::string, std::set<std::string> > const worded = wordedPictures();
    KEL::ResourceFile pack((gamedata() + "/" + sLanguage + ".dat").c_str());
    std::string sMissing;
    for (auto const& hint : hints) {
        std::string const sPicture = (char const*)TAVPuzzleHint(hint.first.c_str(), 470, 300).getImageName();
        SCOPED_TRACE(hint.first + " (" + hint.second + "): " + sPicture);
        if (!m_pApp->hasImage(sPicture.c_str())) {
            sMissing += " " + sPicture;
            continue;
        }
        auto const words = worded.find(sPicture + ".png");
        if (words != worded.end() && sLanguage != "lang_en") {
            EXPECT_TRUE(words->second.count(sLanguage)) << "its words were not drawn in the language";
            EXPECT_TRUE(pack.exists((sPicture + ".png").c_str())) << "no version in the language's pack";
        }
        ImagePtr pPicture = m_pApp->getImage(sPicture.c_str());
        EXPECT_LE(pPicture->getWidth(), 130);
        EXPECT_LE(pPicture->getHeight(), 160);
        int nDrawn = 0;
        for (int y = 0; y < pPicture->getHeight(); ++y)
            for (int x = 0; x < pPicture->getWidth(); ++x)
                nDrawn += !pPicture->isTransparent(x, y, 0);
        EXPECT_GE(nDrawn * 10, pPicture->getWidth() * pPicture->getHeight()) << "hardly anything drawn";
        EXPECT_GE(pPicture->getWidth(), 60);
        EXPECT_GE(pPicture->getHeight(), 60);
    }
    EXPECT_EQ("", sMissing) << "hints without their picture";
}

// The strip puzzles of the cases each show their own paper: every text a
// player meets in one (the first strip puzzle's tip, which all of them
// share, its instruction and its hint) names no other puzzle's paper, and
// its instruction names its own.
TEST_P(ShippedPuzzleTexts, EachStripPuzzlesTextsNameThePaperItShows)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    m_pApp->addResourceFile((gamedata() + "/" + GetParam() + ".dat").c_str(), true);
    m_pApp->loadStringTable("nontranslated.txt");
    m_pApp->loadStringTable("messages.txt");
    bool const bGerman = std::string(GetParam()) == "lang_de";
    // The paper of each strip puzzle in the words of the language.
    std::map<std::string, std::string> const papers = {
        {"stripsort::c01s01recipe", bGerman ? "Rezept" : "recipe"},
        {"stripsort::c03s01ledger", bGerman ? "Kassenbuch" : "ledger"},
        {"stripsort::receipt", bGerman ? "Beleg" : "receipt"},
    };
    std::set<std::string> shipped;
    for (auto const& puzzle : shippedPuzzles())
        if (puzzle.first.rfind("stripsort", 0) == 0)
            shipped.insert(puzzle.first);
    EXPECT_EQ((std::set<std::string>{"stripsort::c01s01recipe", "stripsort::c03s01ledger"}), shipped);
    testrows::eachRow(shipped, [&](std::string const& sPuzzle) {
        SCOPED_TRACE(sPuzzle);
        ASSERT_TRUE(papers.count(sPuzzle));
        std::string sInstruction = m_pApp->getString((sPuzzle + "_ui_text").c_str());
        EXPECT_NE(std::string::npos, sInstruction.find(papers.at(sPuzzle))) << sInstruction;
        testrows::eachRow({std::string("stripsort_tip"), sPuzzle + "_ui_text", "tip_" + sPuzzle}, [&](std::string const& sKey) {
            ASSERT_TRUE(m_pApp->hasString(sKey.c_str())) << sKey;
            std::string sText = m_pApp->getString(sKey.c_str());
            for (auto const& other : papers)
                EXPECT_TRUE(other.first == sPuzzle || sText.find(other.second) == std::string::npos)
                    << sKey << " names " << other.second << ": " << sText;
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedPuzzleTexts, ::testing::Values("lang_en", "lang_de"));

} // namespace
