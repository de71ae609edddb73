// The framework's dialogs in a real window under the sample theme and
// English texts: the in-game menu's buttons by its flags and its answers
// to the owner, the exit confirmation's question and keys, the start-again
// dialog's order and report, and the paused notice's closing rules.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/front/framedialogs.h"
#include "ho/front/ingamemenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tilestest;

namespace {

// Notes each id with whether its sender was still on top.
class Owner : public GameMode {
public:
    std::vector<int> m_ids;
    std::vector<bool> m_senderOnTop;
    // Only compared with the top mode, never dereferenced, so it may outlive the dialog it points
    // to.
    GameMode* m_pSender = nullptr;
    void onCallback(int nId, void*) override
    {
        m_ids.push_back(nId);
        // Sampled during the callback itself: true means the dialog reported while still open,
        // false that it had already left the top of the stack.
        m_senderOnTop.push_back(GameApp::getInstance()->getTopMode() == m_pSender);
    }
};

// The same record for a receiver that is not a mode: it lives in the test's own scope and never
// stands on the stack.
class Target : public ICallbackTarget {
public:
    std::vector<int> m_ids;
    std::vector<bool> m_senderOnTop;
    GameMode* m_pSender = nullptr;
    void onCallback(int nId, void*) override
    {
        m_ids.push_back(nId);
        m_senderOnTop.push_back(GameApp::getInstance()->getTopMode() == m_pSender);
    }
};

class FrameDialogs : public DrawFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below already use m_pApp.
        DrawFixture::SetUp();
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
    }

    // The captions of the dialog's buttons from the top down.
    static std::vector<std::string> buttonTexts(GameMode* pMode)
    {
        // Each caption is paired with a sort key of y * 1000 + x, so rows come first and x decides
        // within a row: buttons at (100, 50) and (300, 50) get 50100 and 50300. This holds while x
        // stays under 1000 and rows are at least a pixel apart.
        std::vector<std::pair<float, std::string> > found;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            if (Button* pButton = dynamic_cast<Button*>(lSprites.getAt(i).getObject()))
                found.push_back({pButton->getPosition().y * 1000.0f + pButton->getPosition().x,
                                 std::string(pButton->getText())});
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> result;
        for (auto const& f : found)
            result.push_back(f.second);
        return result;
    }

    // The texts of the labels from the top down. The key is y alone, so labels at the same height
    // come out in alphabetical order.
    static std::vector<std::string> labelTexts(GameMode* pMode)
    {
        std::vector<std::pair<float, std::string> > found;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            if (Label* pLabel = dynamic_cast<Label*>(lSprites.getAt(i).getObject()))
                found.push_back({pLabel->getPosition().y, std::string(pLabel->getText())});
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> result;
        for (auto const& f : found)
            result.push_back(f.second);
        return result;
    }
};

TEST_F(FrameDialogs, TheInGameMenuShowsTheButtonsOfItsFlags)
{
    // Flags 7 bring in the restart button and drop options and instructions; flag 2 alone drops
    // only the instructions.
    struct {
        int nFlags;
        std::vector<std::string> buttons;
    } const cases[] = {
        {0, {"IGM_Options", "IGM_Instructions", "IGM_Quit", "IGM_Continue"}},
        {7, {"IGM_Restart", "IGM_Quit", "IGM_Continue"}},
        {2, {"IGM_Options", "IGM_Quit", "IGM_Continue"}},
    };
    testrows::eachRow(cases, [&](auto const& c) {
        InGameMenu* pMenu = new InGameMenu(m_pMode, c.nFlags == 7 ? "A line of text" : nullptr, c.nFlags);
        m_pApp->pushMode(pMenu);
        EXPECT_EQ(c.buttons, buttonTexts(pMenu)) << c.nFlags;
        // The title row always, the text row only with a text.
        std::vector<std::string> labels = labelTexts(pMenu);
        // Guards labels[0] below; a failure leaves only this row's lambda, not the whole test.
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ("Paused", labels[0]);
        EXPECT_EQ(c.nFlags == 7 ? 2u : 1u, labels.size());
        // Centred on the screen over the frozen modes below.
        int nWidth = 0, nHeight = 0;
        pMenu->getTable()->getSize(&nWidth, &nHeight);
        // The halved width is an integer, so an odd one loses half a pixel (301 / 2 is 150); the
        // tolerance of 1 absorbs that.
        EXPECT_NEAR(400, pMenu->getTable()->getPosition().x + nWidth / 2, 1);
        // Masking with both flags checks two things at once: the modes below are drawn, and they
        // are not updated.
        EXPECT_EQ(GameMode::MF_DRAW_BELOW, pMenu->getFlags() & (GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW));
        frame();
        // Escape closes the menu, which leaves m_pMode on top for the next row.
        pMenu->onKeyUp(27, 0);
        EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    });
}

TEST_F(FrameDialogs, TheInGameMenuTellsItsOwnerAfterEndingForRestartAndQuitOnly)
{
    Owner* pOwner = new Owner;
    m_pApp->pushMode(pOwner);
    // Three outcomes: 50000, 50001 and 50004 are passed on with the menu left open, 50002 and
    // 50003 are passed on once it has closed, and -1 closes it without a word. An unknown id such
    // as 777 is ignored.
    struct {
        int nButton;
        std::vector<int> heard;
        bool bStaysOpen;
    } const cases[] = {
        {50000, {50000}, true}, {50001, {50001}, true}, {50004, {50004}, true},
        {50002, {50002}, false}, {50003, {50003}, false}, {-1, {}, false}, {777, {}, true},
    };
    for (auto const& c : cases) {
        InGameMenu* pMenu = new InGameMenu(pOwner, nullptr, 0);
        pOwner->m_pSender = pMenu;
        // Cleared for each row, so that the comparison sees only what this menu reports.
        pOwner->m_ids.clear();
        pOwner->m_senderOnTop.clear();
        m_pApp->pushMode(pMenu);
        pMenu->onCallback(c.nButton, nullptr);
        EXPECT_EQ(c.heard, pOwner->m_ids) << c.nButton;
        EXPECT_EQ(c.bStaysOpen, m_pApp->getTopMode() == pMenu) << c.nButton;
        // An open menu hears of it while it is still on top; a closed one
        // has ended first.
        for (bool bOnTop : pOwner->m_senderOnTop)
            EXPECT_EQ(c.bStaysOpen, bOnTop) << c.nButton;
        if (m_pApp->getTopMode() == pMenu) {
            // Key 13 is left unhandled and the menu stays, whereas Escape is consumed and closes
            // it.
            EXPECT_FALSE(pMenu->onKeyUp(13, 0));
            EXPECT_TRUE(pMenu->onKeyUp(27, 0));
            EXPECT_EQ(pOwner, m_pApp->getTopMode());
        }
        // The ended menu is deleted in this frame; until here pMenu may still be used.
        frame();
    }
    // The last row, 777, reports nothing and its menu is closed by Escape, so an empty list also
    // shows that Escape tells the owner nothing.
    EXPECT_TRUE(pOwner->m_ids.empty());
}

TEST_F(FrameDialogs, TheExitConfirmationAsksOneOfItsQuestionsAndNoClosesIt)
{
    std::vector<std::string> questions;
    for (int n = 0; n < 5; ++n)
        questions.push_back(m_pApp->getString(KEL::String::format("ECD_QueryExit%d", n)));
    // Which question comes up is left to the dialog, so several rounds are run and each is checked
    // against the key it names.
    for (int i = 0; i < 12; ++i) {
        ExitConfirmMode* pDialog = new ExitConfirmMode(5);
        m_pApp->pushMode(pDialog);
        std::string sKey(pDialog->getQuestionKey());
        ASSERT_EQ(0u, sKey.find("ECD_QueryExit"));
        // The prefix "ECD_QueryExit" has 13 characters, so the number starts at offset 13:
        // "ECD_QueryExit3" gives 3.
        int n = atoi(sKey.c_str() + 13);
        EXPECT_TRUE(n >= 0 && n < 5) << sKey;
        // Comparing with a one-element list also proves that the question is the dialog's only
        // label.
        EXPECT_EQ(std::vector<std::string>{questions[n]}, labelTexts(pDialog));
        // "yes" and "no" side by side.
        EXPECT_EQ((std::vector<std::string>{"yes", "no"}), buttonTexts(pDialog));
        // Escape and other keys do nothing.
        EXPECT_FALSE(pDialog->onKeyDown(27, 0));
        EXPECT_FALSE(pDialog->onKeyDown(97, 0));
        EXPECT_EQ(pDialog, m_pApp->getTopMode());
        pDialog->onCallback(ExitConfirmMode::ECD_NO, nullptr);
        EXPECT_EQ(m_pMode, m_pApp->getTopMode());
        frame();
    }
}

TEST_F(FrameDialogs, TheStartAgainDialogReportsTheCallersIdsAfterEnding)
{
    // Buttons 0, 1 and 2 answer with the first, second and third id given to the constructor (90,
    // 80, 70). In the last row the key is used and the -1 is never sent: Escape counts as cancel
    // and reports 90.
    struct {
        int nButton;
        int nKey;
        int nHeard;
    } const cases[] = {{2, 0, 70}, {1, 0, 80}, {0, 0, 90}, {-1, 27, 90}};
    testrows::eachRow(cases, [&](auto const& c) {
        // Declared before the dialog and alive past the frame() at the end of the row, so the
        // dialog never holds a dead target.
        Target target;
        char const* psNote = "Saved two days ago";
        StartAgainDlg* pDialog = new StartAgainDlg(&target, 90, 80, 70, psNote);
        target.m_pSender = pDialog;
        m_pApp->pushMode(pDialog);
        EXPECT_EQ((std::vector<std::string>{"Continue", "Start new", "Cancel"}), buttonTexts(pDialog));
        std::vector<std::string> labels = labelTexts(pDialog);
        ASSERT_EQ(3u, labels.size());
        EXPECT_EQ("Start again?", labels[0]);
        EXPECT_EQ(psNote, labels[2]);
        if (c.nKey) {
            // The key is returned as unhandled even though it closes the dialog and sends the
            // report.
            EXPECT_FALSE(pDialog->onKeyDown(c.nKey, 0));
        } else {
            pDialog->onCallback(c.nButton, nullptr);
        }
        EXPECT_EQ(std::vector<int>{c.nHeard}, target.m_ids);
        // One element of value false, not an empty list: exactly one report came, and the dialog
        // was off the top by then.
        EXPECT_EQ(std::vector<bool>{false}, target.m_senderOnTop);
        EXPECT_EQ(m_pMode, m_pApp->getTopMode());
        frame();
    });
}

TEST_F(FrameDialogs, ThePausedNoticeClosesOnlyAsItsCallerAllows)
{
    // A text of blanks counts as none, like a null one, and leaves two labels; a real text adds a
    // third between them.
    struct {
        char const* psText;
        bool bKey;
        bool bClick;
        size_t nLabels;
    } const cases[] = {{"   ", false, false, 2}, {nullptr, true, false, 2}, {" Lunch break ", false, true, 3}};
    for (auto const& c : cases) {
        GamePausedDlg* pDialog = new GamePausedDlg(c.psText, c.bKey, c.bClick);
        m_pApp->pushMode(pDialog);
        std::vector<std::string> labels = labelTexts(pDialog);
        EXPECT_EQ(c.nLabels, labels.size());
        EXPECT_EQ("Game paused", labels.front());
        EXPECT_EQ("Click or press a key to go on.", labels.back());
        EXPECT_TRUE(buttonTexts(pDialog).empty());
        EXPECT_EQ(c.bKey, pDialog->onKeyDown(32, 0));
        // Where keys are allowed the key above has already ended the notice, so the click is tried
        // only on one that is still open.
        if (!c.bKey) {
            EXPECT_EQ(c.bClick, pDialog->onMouseButtonDown(1, 10, 10));
        }
        EXPECT_EQ(c.bKey || c.bClick, m_pApp->getTopMode() != pDialog);
        // Reached only by the first row, where neither key nor click may close the notice.
        if (m_pApp->getTopMode() == pDialog) {
            // Its creator ends it.
            pDialog->endMode();
        }
        // The notice stays drawn until it is deleted at the end of the frame.
        EXPECT_TRUE(pDialog->getTable()->isVisible());
        frame();
    }
}

} // namespace
