// The case score over a screen in a window with real X events: its lines
// where the layout puts them, the numbers counting up at 100 a second with
// the case's totals, the time in hours and minutes, and only OK closing it.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"

#include "engine/gfx/sprite.h"
#include "engine/sound/soundsample.h"
#include "game/app/profile.h"
#include "game/menus/tavcasescore.h"

#include <gtest/gtest.h>

#include <string>

using namespace controlstest;

namespace {

class ScoreWindow : public ControlsWindowFixture {
protected:
    void SetUp() override
    {
        // The sound through SDL's dummy audio driver.
        startEngine("/tmp/tavcasescore_test_XXXXXX", 0, nullptr);
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pBelow = new GameMode;
        showMode(m_pBelow);
        m_pProfile = new TAVProfile;
        g_pProfile = m_pProfile;
        g_pProfile->m_nCurrentCase = 1;
        m_case.m_nKeys = 4;
        m_case.m_nRibbons = 3;
        m_case.m_nPuzzles = 2;
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
        delete m_pProfile;
    }
    TAVCaseSaveData* record() { return g_pProfile->getCurrentCase().getObject(); }
    std::string text(TAVCaseScore* pScore, int nLine) { return std::string(pScore->getLabel(nLine)->getText()); }

    GameMode* m_pBelow = nullptr;
    TAVProfile* m_pProfile = nullptr;
    Case m_case;
};

TEST_F(ScoreWindow, TheNumbersCountUpToTheRecordWithTheCasesTotals)
{
    record()->m_fTimeSpent = 2 * 3600 + 5 * 60 + 30; // 125.5 minutes
    record()->m_nKeysFound = 3;
    record()->m_nRibbonsFound = 0;
    record()->m_nHintCount = 7;
    record()->m_nSkipCount = 1;
    TAVCaseScore* pScore = new TAVCaseScore(&m_case);
    m_pApp->pushMode(pScore);
    EXPECT_EQ(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW, pScore->getFlags());
    // Centred on (470, 300 + dy): the case's name, then the figures at an
    // even pitch; OK below at y 500.
    int const anDy[6] = {-160, -88, -24, 40, 104, 168};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Point(470.0f, (float)(300 + anDy[i])), pScore->getLabel(i)->getPosition());
        Rect r = pScore->getLabel(i)->getBoundingRect();
        EXPECT_NEAR(470, (r.left + r.right) / 2, 1);
    }
    EXPECT_EQ(Point((float)(470 - pScore->getOkButton()->getWidth() / 2), 500.0f), pScore->getOkButton()->getPosition());
    EXPECT_EQ(std::string(m_pApp->getString("case_2")), text(pScore, 0));
    // Everything starts at 0, the totals already in place.
    EXPECT_EQ("00:00", text(pScore, 1));
    EXPECT_EQ("0 of 4", text(pScore, 2));
    EXPECT_EQ("0 of 3", text(pScore, 3));
    EXPECT_EQ("0", text(pScore, 4));
    EXPECT_EQ("0 of 2", text(pScore, 5));

    // 100 a second: after 0.05 s the hints show 5, the time 5 minutes.
    m_pApp->update(0.05f);
    EXPECT_EQ("5", text(pScore, 4));
    EXPECT_EQ("00:05", text(pScore, 1));
    EXPECT_EQ("3 of 4", text(pScore, 2));
    EXPECT_EQ("0 of 3", text(pScore, 3)) << "nothing found: no count";
    // 2 h 5 min 30 s shows 02:05 once the count is done.
    for (int i = 0; i < 20; ++i)
        m_pApp->update(0.1f);
    EXPECT_EQ("02:05", text(pScore, 1));
    EXPECT_EQ("7", text(pScore, 4));
    EXPECT_EQ("1 of 2", text(pScore, 5));
    for (LabelCounter* pCounter : {pScore->getCounters().getAt(0), pScore->getCounters().getAt(4)})
        EXPECT_EQ(pCounter->getTarget(), pCounter->getValue());
    // A changed text stays centred on its place.
    Rect r = pScore->getLabel(1)->getBoundingRect();
    EXPECT_NEAR(470, (r.left + r.right) / 2, 1);
}

TEST_F(ScoreWindow, OnlyOkClosesIt)
{
    TAVCaseScore* pScore = new TAVCaseScore(&m_case);
    m_pApp->pushMode(pScore);
    // Keys do nothing.
    settleAfter([&] {
        m_pInput->tap(XK_Escape);
        m_pInput->tap(XK_Return);
    });
    EXPECT_EQ(pScore, m_pApp->getTopMode());
    // A real click on OK.
    Rect r = pScore->getOkButton()->getBoundingRect();
    ASSERT_TRUE(moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    m_pInput->click(1);
    EXPECT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return m_pApp->getTopMode() == m_pBelow; }));
}

} // namespace
