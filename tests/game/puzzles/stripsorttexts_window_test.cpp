// The words on the strips of the cases' strip puzzles as a player reads
// them, in English and in German: each puzzle started from its plate with
// a real click, and every text of the screen read on the window's pixels
// by the every-text check (contrast at least 4.5 : 1, whole), once with
// the strips shuffled and once they are sorted by real clicks, in their
// solved look. The words the strips bear in the game's language are among
// the texts read; the other language's are not, nor do they show on the
// pixels where the other language's strips bear them. The strips are cut
// from one page after its words are written: the texts are read on the
// strips they end up on.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/surface_pixel.h"
#include "game/testutil/plate_solve_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"

#include "game/puzzles/pz-stripsort.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct StripPuzzle {
    char const* psName;     // the test's name
    char const* psScene;
    char const* psPlate;    // the item that starts the puzzle
    char const* psStrips;   // the strips' pictures' names start so
    char const* psLanguage; // "en" or "de"
    std::vector<std::string> words;  // the strips' words in the language
    std::vector<std::string> others; // words of the other language's strips
};

void PrintTo(StripPuzzle const& param, std::ostream* pOut)
{
    *pOut << param.psName;
}

// A picture file's pixels as SDL_image reads them.
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface surfaceOf(std::string const& sBytes)
{
    return Surface(sBytes.empty() ? nullptr : IMG_Load_RW(SDL_RWFromConstMem(sBytes.data(), (int)sBytes.size()), 1),
                   SDL_FreeSurface);
}

Color pixelOf(SDL_Surface* pSurface, int nX, int nY)
{
    surfacepixel::RGBA c = surfacepixel::at(pSurface, nX, nY);
    return Color(c.r, c.g, c.b, c.a);
}

class StripSortTexts : public platesolve::PlateSolveFixture, public ::testing::WithParamInterface<StripPuzzle> {
protected:
    void SetUp() override
    {
        m_sLanguage = std::string("lang_") + GetParam().psLanguage;
        ASSERT_NO_FATAL_FAILURE(PlateSolveFixture::SetUp());
        // The game's language, as the game picks it from the packs
        // installed in its folder: the texts are read in it.
        char acWas[4096];
        ASSERT_TRUE(getcwd(acWas, sizeof acWas));
        ASSERT_EQ(0, chdir(TAV_BINARY_DIR "/gamedata"));
        m_pApp->chooseLanguage(KEL::List<KEL::String>(KEL::String("lang")),
                               KEL::List<KEL::String>(KEL::String(GetParam().psLanguage)), "");
        ASSERT_EQ(0, chdir(acWas));
        ASSERT_EQ(std::string(GetParam().psLanguage), std::string(m_pApp->getLanguage()));
    }

    // The picture as the other language's game shows it: the working
    // folder's English one, or the German pack's.
    Surface otherPicture(std::string const& sFile)
    {
        std::string sBytes;
        if (std::string(GetParam().psLanguage) == "de") {
            std::ifstream in(std::string(TAV_BINARY_DIR) + "/gamedata/" + sFile, std::ios::binary);
            sBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            KEL::ResourceFile pack(TAV_BINARY_DIR "/gamedata/lang_de.dat");
            if (pack.exists(sFile.c_str())) {
                std::unique_ptr<KEL::Resource> pResource(pack.getResource(sFile.c_str()));
                sBytes.assign((char const*)pResource->getData(), (size_t)pResource->getSize());
            }
        }
        return surfaceOf(sBytes);
    }

    // How much of the other language's word shows on the strip: of the
    // stroke pixels the word has on the other language's picture, the
    // share whose place on the screen holds a pixel of the word's colour.
    double otherWordShown(screenlook::Shot const& shot, SpritePtr const& pStrip, screentexts::PictureText const& word,
                          std::string const& sFile)
    {
        Surface pOther = otherPicture(sFile);
        EXPECT_TRUE(pOther) << "no other language's picture " << sFile;
        Rect r = pStrip->getBoundingRect();
        Image* pImage = pStrip->getImage().getObject();
        if (!pOther || pOther->w != pImage->getWidth() || pOther->h != pImage->getHeight())
            return 0.0;
        int nStrokes = 0, nShown = 0;
        SDL_LockSurface(pOther.get());
        for (int y = std::max(0, word.box.top); y < std::min(pOther->h, word.box.bottom); ++y)
            for (int x = std::max(0, word.box.left); x < std::min(pOther->w, word.box.right); ++x) {
                Color c = pixelOf(pOther.get(), x, y);
                if (c.a < 200 || screentexts::colourDistance(c, word.colour) > 90)
                    continue;
                ++nStrokes;
                int sx = r.left + x * r.getWidth() / pImage->getWidth();
                int sy = r.top + y * r.getHeight() / pImage->getHeight();
                if (sx < 0 || sy < 0 || sx >= shot.width() || sy >= shot.height())
                    continue;
                screenlook::Colour s = shot.at(sx, sy);
                if (std::abs(s.r - word.colour.r) + std::abs(s.g - word.colour.g) + std::abs(s.b - word.colour.b) <= 90)
                    ++nShown;
            }
        SDL_UnlockSurface(pOther.get());
        return nStrokes ? (double)nShown / nStrokes : 0.0;
    }

    // Every text of the window read; the strips' words among them, the
    // other language's neither read nor showing. The number of strips'
    // texts read.
    int readStrips(PuzzleStripSort* pStrips, std::string const& sWhen)
    {
        StripPuzzle const& param = GetParam();
        std::string const sShot = std::string("strip_texts_") + param.psName + "_" + sWhen;
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        std::string sSaved = shot.save(sShot);
        std::vector<screentexts::ShownText> texts = screentexts::expectEveryTextReads(m_pApp, shot, sShot);
        std::vector<screentexts::ShownText> onStrips;
        for (screentexts::ShownText const& t : texts)
            if (t.sText.find(std::string("(") + param.psStrips) != std::string::npos)
                onStrips.push_back(t);
        for (std::string const& sWord : param.words) {
            bool bRead = false;
            for (screentexts::ShownText const& t : onStrips)
                bRead = bRead || (t.sWords == sWord && t.sFault.empty() && t.dContrast >= 4.5);
            EXPECT_TRUE(bRead) << sWhen << ": \"" << sWord << "\" is not read whole on the strips (" << sSaved << ")";
        }
        for (screentexts::ShownText const& t : onStrips)
            for (std::string const& sOther : param.others)
                EXPECT_EQ(std::string::npos, t.sWords.find(sOther))
                    << sWhen << ": the other language's \"" << sOther << "\" is read: " << t.sText << " (" << sSaved
                    << ")";
        // The other language's words where its strips bear them.
        std::string const sOtherWhere = std::string(param.psLanguage) == "de" ? "loose" : "lang_de";
        int nOthers = 0;
        for (int i = 0; i < pStrips->getStrips().getLength(); ++i) {
            SpritePtr pStrip = pStrips->getStrips().getAt(i)->m_pSprite;
            std::string sFile = screentexts::fileNameOf(pStrip->getImage().getObject());
            auto range = screentexts::pictureTexts().equal_range(sFile);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second.sWhere != sOtherWhere || it->second.bAlike)
                    continue;
                ++nOthers;
                double dShown = otherWordShown(shot, pStrip, it->second, sFile);
                EXPECT_LT(dShown, 0.75) << sWhen << ": the other language's \"" << it->second.sText << "\" shows on "
                                        << sFile << " (" << sSaved << ")";
            }
        }
        if (!param.others.empty()) {
            EXPECT_GE(nOthers, (int)param.words.size()) << "the other language's words are looked for";
        }
        return (int)onStrips.size();
    }
};

TEST_P(StripSortTexts, TheStripsWordsReadInTheGamesLanguageShuffledAndSolved)
{
    StripPuzzle const& param = GetParam();
    PlayMode* pScene = openScene(param.psScene);
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startFromItem(pScene, param.psPlate);
    PuzzleStripSort* pStrips = dynamic_cast<PuzzleStripSort*>(pPuzzle);
    ASSERT_TRUE(pStrips) << "no strip puzzle came from " << param.psPlate;
    // A player reads the instruction first: it is typed out whole.
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame);
    ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; });
    tick();
    EXPECT_GE(readStrips(pStrips, "shuffled"), (int)param.words.size());

    // Sorted by real clicks, the strips show their solved look.
    puzzlehands::Hands hands = this->hands();
    for (int nStep = 0; nStep < 40 && pStrips->getState() != PuzzleStripSort::STATE_SOLVED; ++nStep)
        ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
    ASSERT_EQ(PuzzleStripSort::STATE_SOLVED, pStrips->getState()) << "the strips were not sorted";
    ASSERT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode());
    tick();
    for (int i = 0; i < pStrips->getStrips().getLength(); ++i)
        EXPECT_NE(std::string::npos,
                  screentexts::fileNameOf(pStrips->getStrips().getAt(i)->m_pSprite->getImage().getObject()).find("_done"));
    EXPECT_GE(readStrips(pStrips, "solved"), (int)param.words.size());
}

StripPuzzle const s_aPuzzles[] = {
    {"ledger_en", "c03_s01.hos", "l_pz_ledger", "c03_ledger", "en",
     {"Ships and", "payments", "3 May", "9 May", "14 May", "20 May", "27 May", "2 June"},
     {"Schiffe", "Zahlungen", "Mai", "Juni"}},
    {"ledger_de", "c03_s01.hos", "l_pz_ledger", "c03_ledger", "de",
     {"Schiffe und", "Zahlungen", "3. Mai", "9. Mai", "14. Mai", "20. Mai", "27. Mai", "2. Juni"},
     {"Ships", "payments", "May", "June"}},
    // The recipe's counts, alike in both languages.
    {"recipe_en", "c01_s01.hos", "c01_s01_pz_recipe", "c01_recipe", "en", {"4", "1", "12", "20", "8", "2"}, {}},
    {"recipe_de", "c01_s01.hos", "c01_s01_pz_recipe", "c01_recipe", "de", {"4", "1", "12", "20", "8", "2"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Puzzles, StripSortTexts, ::testing::ValuesIn(s_aPuzzles),
                         [](::testing::TestParamInfo<StripPuzzle> const& info) { return std::string(info.param.psName); });

} // namespace
