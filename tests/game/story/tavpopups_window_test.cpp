// The game's question and message popups in a window with real X events:
// each answer ends the popup before its creator hears it, the buttons sit
// where the layout puts them, the skip question's buttons fade in late, the
// message restores the cursor, keys do nothing, and the screen below is
// frozen while a popup is up.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/gfx/sprite.h"
#include "game/story/tavpopups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {

// The screen below a popup: counts its updates and mouse presses and
// records every callback with whether it was the top mode then.
class BelowMode : public GameMode {
public:
    struct Heard {
        int nId;
        void* pData;
        bool bTop;
    };
    void onCallback(int nId, void* pData) override
    {
        m_vHeard.push_back(Heard{nId, pData, getApp()->getTopMode() == this});
    }
    void onUpdate(float) override { ++m_nUpdates; }
    bool onMouseButtonDown(int, int, int) override
    {
        ++m_nPresses;
        return true;
    }
    std::vector<Heard> m_vHeard;
    int m_nUpdates = 0;
    int m_nPresses = 0;
};

class PopupWindow : public ControlsWindowFixture {
protected:
    void SetUp() override
    {
        startEngine("/tmp/tavpopups_test_XXXXXX", 0, nullptr);
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pBelow = new BelowMode;
        showMode(m_pBelow);
    }
    void TearDown() override { stopEngine(); }

    // A real click in the middle of the button, then events until the
    // popup has left the stack.
    bool answer(GameMode* pPopup, SpritePtr pButton)
    {
        Rect r = pButton->getBoundingRect();
        if (!moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2))
            return false;
        m_pInput->click(1);
        return sdltest::pumpUntil([this] { pump(); }, [&] { return m_pApp->getTopMode() != pPopup; });
    }
    // The popup's buttons shown at once.
    void showButtons(GameMode* pPopup)
    {
        for (int i = 0; i < 20; ++i)
            m_pApp->update(0.1f);
        (void)pPopup;
    }

    BelowMode* m_pBelow = nullptr;
};

TEST_F(PopupWindow, TheContinueQuestionSendsContinueOrRestartAndCancelOnlyCloses)
{
    struct Answer {
        int nButton;
        int nHeard; // -1: nothing
    } const answers[] = {{TAVPOPUP_YES, 5}, {TAVPOPUP_NO, 4}, {TAVPOPUP_CANCEL, -1}};
    testrows::eachRow(answers, [&](Answer const& a) {
        SCOPED_TRACE(a.nButton);
        m_pBelow->m_vHeard.clear();
        TAVContinueCase* pPopup = new TAVContinueCase(m_pBelow, 5, 4);
        m_pApp->pushMode(pPopup);
        // The three buttons at their places, shown at once.
        int const anX[] = {209, 346, 481};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Point((float)anX[i], 377.0f), pPopup->getButton(i)->getPosition());
            EXPECT_EQ(1, pPopup->getButton(i)->getZOrder());
            EXPECT_EQ(1.0f, pPopup->getButton(i)->getAlpha());
        }
        EXPECT_EQ(std::string(m_pApp->getString("SAD_MainText")), std::string(pPopup->getText()->getText()));
        ASSERT_TRUE(answer(pPopup, pPopup->getButton(a.nButton)));
        EXPECT_EQ(m_pBelow, m_pApp->getTopMode());
        if (a.nHeard < 0) {
            EXPECT_TRUE(m_pBelow->m_vHeard.empty());
        } else {
            ASSERT_EQ(1u, m_pBelow->m_vHeard.size());
            EXPECT_EQ(a.nHeard, m_pBelow->m_vHeard[0].nId);
            EXPECT_EQ(nullptr, m_pBelow->m_vHeard[0].pData);
            EXPECT_TRUE(m_pBelow->m_vHeard[0].bTop) << "the popup has ended before its creator hears it";
        }
    });
}

TEST_F(PopupWindow, TheSkipQuestionsButtonsWaitHalfASecondThenFadeFromAQuarter)
{
    TAVConfirmSkipPuzzle* pPopup = new TAVConfirmSkipPuzzle(m_pBelow, 0);
    m_pApp->pushMode(pPopup);
    SpritePtr pYes = pPopup->getButton(TAVPOPUP_YES);
    SpritePtr pNo = pPopup->getButton(TAVPOPUP_NO);
    int nW = pYes->getWidth();
    EXPECT_EQ(Point((float)(404 - nW / 2), 377.0f), pYes->getPosition());
    EXPECT_EQ(Point((float)(536 - pNo->getWidth() / 2), 377.0f), pNo->getPosition());
    // Invisible for half a second.
    EXPECT_EQ(0.0f, pYes->getAlpha());
    m_pApp->update(0.25f);
    m_pApp->update(0.2f);
    EXPECT_EQ(0.0f, pYes->getAlpha());
    EXPECT_EQ(0.0f, pNo->getAlpha());
    // Then from 0.25 to 1.0 over half a second.
    m_pApp->update(0.05f);
    m_pApp->update(0.25f);
    EXPECT_NEAR(0.625f, pYes->getAlpha(), 0.02f);
    m_pApp->update(0.25f);
    m_pApp->update(0.1f);
    EXPECT_NEAR(1.0f, pNo->getAlpha(), 0.001f);

    // No only closes it; yes sends the yes id.
    ASSERT_TRUE(answer(pPopup, pNo));
    EXPECT_TRUE(m_pBelow->m_vHeard.empty());
    pPopup = new TAVConfirmSkipPuzzle(m_pBelow, 0);
    m_pApp->pushMode(pPopup);
    showButtons(pPopup);
    ASSERT_TRUE(answer(pPopup, pPopup->getButton(TAVPOPUP_YES)));
    ASSERT_EQ(1u, m_pBelow->m_vHeard.size());
    EXPECT_EQ(0, m_pBelow->m_vHeard[0].nId);
    EXPECT_TRUE(m_pBelow->m_vHeard[0].bTop);
}

TEST_F(PopupWindow, TheMessageRestoresTheCursorAndSendsItsIdWithItsData)
{
    int nData = 0;
    testrows::eachRow({true, false}, [&](bool bTarget) {
        SCOPED_TRACE(bTarget);
        m_pBelow->m_vHeard.clear();
        m_pApp->setCursorVisible(false);
        TAVGenericDialog* pPopup =
            new TAVGenericDialog("GAMEOVER", bTarget ? m_pBelow : nullptr, 4, bTarget ? &nData : nullptr);
        EXPECT_TRUE(m_pApp->isCursorVisible()) << "shown while the message is up";
        m_pApp->pushMode(pPopup);
        EXPECT_EQ(std::string(m_pApp->getString("GAMEOVER")), std::string(pPopup->getText()->getText()));
        EXPECT_EQ(Point(343.0f, 378.0f), pPopup->getOkButton()->getPosition());
        EXPECT_EQ(0.0f, pPopup->getOkButton()->getAlpha());
        showButtons(pPopup);
        // The text's top-left corner, once the bounce has settled.
        Rect text = pPopup->getText()->getBoundingRect();
        EXPECT_NEAR(247, text.left, 1);
        EXPECT_NEAR(252, text.top, 1);
        EXPECT_NEAR(1.0f, pPopup->getOkButton()->getAlpha(), 0.001f);
        ASSERT_TRUE(answer(pPopup, pPopup->getOkButton()));
        EXPECT_FALSE(m_pApp->isCursorVisible()) << "hidden again, as it was";
        if (bTarget) {
            ASSERT_EQ(1u, m_pBelow->m_vHeard.size());
            EXPECT_EQ(4, m_pBelow->m_vHeard[0].nId);
            EXPECT_EQ(&nData, m_pBelow->m_vHeard[0].pData);
            EXPECT_TRUE(m_pBelow->m_vHeard[0].bTop);
        } else {
            EXPECT_TRUE(m_pBelow->m_vHeard.empty());
        }
    });
    // A text that is no key is shown as it is.
    TAVGenericDialog* pPopup = new TAVGenericDialog("Plain words", nullptr, -1, nullptr);
    m_pApp->pushMode(pPopup);
    EXPECT_EQ("Plain words", std::string(pPopup->getText()->getText()));
}

TEST_F(PopupWindow, KeysDoNothingAndTheScreenBelowIsFrozenAndDrawn)
{
    TAVGenericDialog* pPopup = new TAVGenericDialog("GAMEOVER", m_pBelow, 4, nullptr);
    m_pApp->pushMode(pPopup);
    showButtons(pPopup);
    int nUpdates = m_pBelow->m_nUpdates;
    settleAfter([&] {
        m_pInput->tap(XK_Return);
        m_pInput->tap(XK_Escape);
        m_pInput->tap(XK_space);
        m_pInput->tap(XK_KP_Enter);
    });
    EXPECT_EQ(pPopup, m_pApp->getTopMode());
    EXPECT_TRUE(m_pBelow->m_vHeard.empty());
    // A press beside the popup reaches nothing below.
    settleAfter([&] {
        m_pInput->moveInWindow(30, 30);
        m_pInput->click(1);
    });
    EXPECT_EQ(0, m_pBelow->m_nPresses);
    m_pApp->update(0.1f);
    EXPECT_EQ(nUpdates, m_pBelow->m_nUpdates);
    EXPECT_EQ(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW, pPopup->getFlags());

    // Drawn: the parchment in the middle, the screen beside it dimmed.
    frame();
    tilestest::RGB centre = pixel(400, 200);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 190);
}

} // namespace
