// The texts of every case puzzle as a player meets them, in English and in
// German: each puzzle started from its plate with a real click, its
// instruction typed out on the frame's panel, and its hint popup opened by
// a real click on the hint button, for each of the radar's layouts (the
// next one drawn when the time runs out): each shows its own table's text,
// drawn in the window, never a key. One test per case and language.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"
#include "game/testutil/puzzle_text_keys.h"
#include "game/testutil/screen_look_util.h"

#include "engine/ui/label.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-radar.h"
#include "game/story/puzzlehint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <ostream>
#include <string>

namespace {

struct CaseLanguage {
    char const* psCase; // "c01" to "c05"
    char const* psLanguage;
};

void PrintTo(CaseLanguage const& param, std::ostream* pOut)
{
    *pOut << param.psCase << " " << param.psLanguage;
}

class CasePuzzleTexts : public platesolve::PlateSolveFixture, public ::testing::WithParamInterface<CaseLanguage> {
protected:
    void SetUp() override
    {
        m_sLanguage = GetParam().psLanguage;
        PlateSolveFixture::SetUp();
    }

    // The text of the table under the key, or "" (with a failure) when the
    // key has none: the game would show the key itself.
    std::string tableText(std::string const& sKey)
    {
        EXPECT_TRUE(m_pApp->hasString(sKey.c_str())) << sKey << " is not in the table";
        return m_pApp->hasString(sKey.c_str()) ? std::string(m_pApp->getString(sKey.c_str())) : std::string();
    }

    // The hint button clicked: the popup shows the key's text in its label,
    // drawn with ink in the window; closed again by its OK button. The
    // number of popups read.
    int readHint(PuzzleMode* pPuzzle, std::string const& sKey, std::string const& sShotName)
    {
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        EXPECT_EQ(sKey, "tip_" + std::string(pFrame->getHintKey()));
        std::string const sText = tableText(sKey);
        GameMode* pMode = pPuzzle;
        if (!clickSprite(pFrame->getHintButton().getObject(),
                         [&] { return dynamic_cast<TAVPuzzleHint*>(m_pApp->getTopMode()) != nullptr; })) {
            ADD_FAILURE() << "no hint popup for " << sKey;
            return 0;
        }
        TAVPuzzleHint* pHint = dynamic_cast<TAVPuzzleHint*>(m_pApp->getTopMode());
        ticks(30);
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        Label* pShown = nullptr;
        for (Label* pLabel : modesprites::spritesOf<Label>(pHint))
            if (!std::string(pLabel->getText()).empty())
                pShown = pLabel;
        EXPECT_TRUE(pShown) << "no text in the hint popup of " << sKey;
        if (pShown) {
            std::string sShown(pShown->getText());
            EXPECT_EQ(sText, sShown);
            EXPECT_NE(sKey, sShown);
            EXPECT_EQ(std::string::npos, sShown.find("::")) << "a key shown: " << sShown;
            Rect box = pShown->getBoundingRect();
            EXPECT_TRUE(screenlook::textLook(shot, box).hasInk())
                << "the hint is not drawn in " << screenlook::describe(box) << ": " << shot.save(sShotName);
        }
        if (sShotName.find("radar") != std::string::npos)
            shot.save(sShotName);
        Point ok = drawnCentre(pHint->getButton().getObject());
        EXPECT_TRUE(clickAt((int)ok.x, (int)ok.y, [&] { return m_pApp->getTopMode() == pMode; }))
            << "the hint popup did not close";
        return 1;
    }
};

TEST_P(CasePuzzleTexts, EveryPuzzleShowsItsInstructionAndEachHintInWordsOfTheTable)
{
    std::string const sCase = GetParam().psCase;
    int nPuzzles = 0, nHints = 0;
    PlayMode* pScene = nullptr;
    std::string sSceneFile;
    std::map<std::string, std::string> definitions;
    for (platesolve::Plate const& plate : platesolve::firstPlates()) {
        if (std::string(plate.psScene).compare(0, 3, sCase) != 0)
            continue;
        SCOPED_TRACE(platesolve::testName(plate));
        if (sSceneFile != plate.psScene) {
            sSceneFile = plate.psScene;
            pScene = openScene(plate.psScene);
            ASSERT_TRUE(pScene);
            definitions = puzzletextkeys::scenePuzzles(m_pApp->getResource(plate.psScene)->toString());
        }
        PuzzleMode* pPuzzle = startFromItem(pScene, plate.psItem);
        ASSERT_TRUE(pPuzzle) << "no puzzle came from " << plate.psItem;
        ++nPuzzles;
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        ASSERT_TRUE(pFrame);
        std::string const sName(pFrame->getPuzzleName());
        std::string const sDefinition = definitions[sName];
        ASSERT_NE("", sDefinition) << sName << " is not started by " << plate.psScene;
        puzzletextkeys::PuzzleKeys keys =
            puzzletextkeys::keysOf(sName, (char const*)m_pApp->getResource(sDefinition.c_str())->toString());

        // The instruction, typed out whole (the magnifying glass counts its
        // things there instead).
        ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; });
        std::string sShown(pFrame->getLeftTipLabel()->getText());
        EXPECT_NE("", sShown) << "an empty instruction panel";
        if (std::string(pPuzzle->getEngineName()) != "magglass") {
            EXPECT_EQ(tableText(keys.sInstruction), sShown);
        }
        EXPECT_EQ(std::string::npos, sShown.find("_ui_text")) << sShown;

        // The hint of each layout: the radar draws another one when its
        // time runs out.
        std::string const sShot = "case_hint_" + std::string(GetParam().psLanguage) + "_" +
                                  sName.substr(0, sName.find("::")) + "_" + sName.substr(sName.find("::") + 2);
        std::set<std::string> read;
        for (size_t n = 0; n < keys.hints.size(); ++n) {
            if (n > 0) {
                PuzzleRadar* pRadar = dynamic_cast<PuzzleRadar*>(pPuzzle);
                ASSERT_TRUE(pRadar) << "only the radar changes its hint while it is played";
                ASSERT_TRUE(nextRadarLayout(pRadar));
            }
            std::string const sKey = "tip_" + std::string(pFrame->getHintKey());
            EXPECT_TRUE(std::find(keys.hints.begin(), keys.hints.end(), sKey) != keys.hints.end()) << sKey;
            read.insert(sKey);
            nHints += readHint(pPuzzle, sKey, sShot + "_" + std::to_string(n + 1));
        }
        EXPECT_EQ(keys.hints.size(), read.size()) << "a layout's hint not met";

        // Put aside through the frame's Solve later.
        ASSERT_TRUE(putAsideTo(pScene, pPuzzle)) << "the puzzle was not put aside";
    }
    EXPECT_GE(nPuzzles, 6);
    EXPECT_GE(nHints, nPuzzles - 2);
}

CaseLanguage const s_aCases[] = {
    {"c01", "lang_en"}, {"c02", "lang_en"}, {"c03", "lang_en"}, {"c04", "lang_en"}, {"c05", "lang_en"},
    {"c01", "lang_de"}, {"c02", "lang_de"}, {"c03", "lang_de"}, {"c04", "lang_de"}, {"c05", "lang_de"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CasePuzzleTexts, ::testing::ValuesIn(s_aCases),
                         [](::testing::TestParamInfo<CaseLanguage> const& info) {
                             return std::string(info.param.psCase) + "_" + info.param.psLanguage;
                         });

} // namespace
