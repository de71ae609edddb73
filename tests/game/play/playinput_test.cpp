// Play-mode input without a window: the panel's edge, wrong clicks on
// objects whose label is not shown yet, and the misclick penalty counted on
// the platform's injected clock.
#include "game/testutil/play_test_util.h"

#include "ho/front/ingamemenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using playtest::PlayFixture;
using playtest::TestPlayMode;
using playtest::groupsScript;

namespace {

class PlayInputTest : public PlayFixture {
protected:
    int wrongClicks()
    {
        return (int)std::count_if(m_pAudio->m_plays.begin(), m_pAudio->m_plays.end(),
                                  [](std::string const& s) { return s.rfind("wrong_click ", 0) == 0; });
    }
    // Frees every channel, so that each sound gets one.
    void freeChannels() { std::fill(std::begin(m_pAudio->m_abBusy), std::end(m_pAudio->m_abBusy), false); }
};

TEST_F(PlayInputTest, ReleasesOnThePanelNeverReachTheScene)
{
    // The background starts at x 140 and nothing lies at (136, 5): a release
    // there is a misclick of the scene's; one on the panel is nothing.
    started(groupsScript(2, "Background bg\n"));
    EXPECT_FALSE(m_pPlay->onMouseButtonUp(1, 135, 5));
    EXPECT_EQ(0, wrongClicks());
    EXPECT_FALSE(m_pPlay->onMouseButtonUp(1, 136, 5));
    EXPECT_EQ(1, wrongClicks());
    // A press is never consumed.
    EXPECT_FALSE(m_pPlay->onMouseButtonDown(1, 136, 5));
    EXPECT_FALSE(m_pPlay->onMouseButtonDown(1, 20, 5));
}

TEST_F(PlayInputTest, AnObjectWhoseLabelIsNotShownYetIsAWrongClick)
{
    // Twenty labels: the last ones wait below the limit, their items inactive.
    std::string sScript = groupsScript(20, "Background bg\n");
    sScript += "Action Click\nDo setcondition clicked\n";
    scenetest::addObjectPictures({"letter1"});
    sScript += "Group letters\nItem letter1\nTag letter\nAction Click\nDo setcondition letter\n";
    started(sScript);
    HOItemPtr pLast = m_pPlay->item("o19");
    ASSERT_FALSE(pLast->bActivated);
    m_pPlay->onItemClicked(pLast);
    EXPECT_EQ(1, wrongClicks());
    // Its "Click" action did not run.
    EXPECT_EQ(HOItem::STATE_INSCENE, pLast->nState);
    EXPECT_TRUE(pLast->lActionCommands.isEmpty());
    EXPECT_EQ(0, m_pPlay->m_bBusy);

    // A letter is never a wrong click, active or not.
    m_pPlay->onItemClicked(m_pPlay->item("letter1"));
    EXPECT_EQ(1, wrongClicks());
    EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("clicked"));
    // Once its label has been shown, the same click runs the action.
    m_pPlay->activateItem(pLast);
    m_pPlay->onItemClicked(pLast);
    EXPECT_EQ(1, wrongClicks());
    EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("clicked"));
}

TEST_F(PlayInputTest, FiveMisclicksWithin4999MillisecondsStartTwoSecondsOfPenalty)
{
    struct Case {
        unsigned nFifth;
        bool bPenalty;
    } const aCases[] = {{4999, true}, {5000, false}};
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.nFifth);
        started(groupsScript(1, "Background bg\n"));
        for (unsigned nAt : {0u, 1000u, 2000u, 3000u, c.nFifth}) {
            freeChannels();
            m_pPlatform->m_nNow = 100000 + nAt;
            EXPECT_FALSE(m_pPlay->onMouseButtonUp(1, 300, 5));
        }
        EXPECT_EQ(c.bPenalty, m_pPlay->isPenaltyRunning());
        if (!c.bPenalty)
            continue;
        EXPECT_NE(m_pAudio->m_plays.end(),
                  std::find(m_pAudio->m_plays.begin(), m_pAudio->m_plays.end(), "click_penalty 1"));
        // Clicks are ignored while it runs.
        int nBefore = wrongClicks();
        freeChannels();
        EXPECT_FALSE(m_pPlay->onMouseButtonUp(1, 300, 5));
        EXPECT_EQ(nBefore, wrongClicks());
        frames(39, 0.05f);
        EXPECT_TRUE(m_pPlay->isPenaltyRunning());
        frames(2, 0.05f);
        EXPECT_FALSE(m_pPlay->isPenaltyRunning());
        freeChannels();
        m_pPlay->onMouseButtonUp(1, 300, 5);
        EXPECT_EQ(nBefore + 1, wrongClicks());
    }
}

TEST_F(PlayInputTest, TheMenuOfThePlayMode)
{
    started(groupsScript(1, "Background bg\n"));
    std::unique_ptr<GameMode> pMode(m_pPlay->createInGameMenu());
    InGameMenu* pMenu = dynamic_cast<InGameMenu*>(pMode.get());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(4098, pMenu->getOptionFlags());
    EXPECT_EQ(static_cast<GameMode*>(m_pPlay), pMenu->getOwner());
    EXPECT_FALSE(m_pPlay->onKeyUp(13, 0));
}

} // namespace
