// The bookshelf in the game's window with real X events: a new player has
// only the first book open; a book's popup offers play or, for a case in
// progress, continue after the continue-or-restart question; the relaxed
// or timed choice is the player's; the best time of a solved case; the
// screen's way back through Escape, the in-game menu and the player's
// quit-to-menu flag.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_window_util.h"

#include "game/menus/caseselection.h"
#include "game/menus/mapmode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "game/story/tavtipmode.h"

#include <typeinfo>

namespace {

class CaseShelf : public gamewindow::MainMenuScreen {
protected:
    // The player Ada on the shelf, its first-visit tip closed.
    void openShelf()
    {
        startWithPlayer();
        clickOn(menu()->getButton(MainMenu::ID_PLAY));
        closeTip();
        ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    }
    CaseSelectionMode* shelf() { return dynamic_cast<CaseSelectionMode*>(m_pApp->getTopMode()); }
    TAVCaseSaveData* record(int nCase) { return g_pProfile->m_lCases.getAt(nCase).getObject(); }
    // The case's map is on the stack, above the shelf.
    bool mapOpen()
    {
        for (int i = 0;; ++i) {
            GameMode* pMode = m_pApp->getModeAt(i);
            if (dynamic_cast<MapMode*>(pMode))
                return true;
            if (dynamic_cast<CaseSelectionMode*>(pMode))
                return false;
        }
    }
    // Ends what the map started, then the map: the shelf is on top again.
    void leaveMap()
    {
        for (int i = 0; i < 10 && !shelf(); ++i) {
            m_pApp->getTopMode()->endMode();
            frame();
        }
        ASSERT_TRUE(shelf());
    }
    // A real click, then frames until the condition holds.
    bool clickUntil(SpritePtr pSprite, std::function<bool()> const& condition)
    {
        clickOn(pSprite);
        return framesUntil(condition);
    }
};

TEST_F(CaseShelf, ANewPlayerHasOnlyTheFirstBookAndItsPopupPlaysTheCaseAfresh)
{
    openShelf();
    CaseSelectionMode* pShelf = shelf();
    EXPECT_FALSE(g_pProfile->m_bQuitToMenu);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i == 0, pShelf->getBook(i)->isEnabled());
        EXPECT_FALSE(pShelf->getSolvedMark(i)->isVisible());
    }
    // A grey book does nothing.
    clickOn(pShelf->getBook(1));
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_FALSE(pShelf->isPopupOpen());

    // The first book: its popup with play (the case never started).
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->isPopupOpen(); }));
    EXPECT_EQ(0, pShelf->getSelectedCase());
    EXPECT_FALSE(pShelf->getBook(0)->isVisible());
    EXPECT_TRUE(pShelf->hasSprite(pShelf->getPlayButton()));
    EXPECT_FALSE(pShelf->hasSprite(pShelf->getContinueButton()));
    EXPECT_FALSE(pShelf->hasSprite(pShelf->getBestTimeLabel())) << "not solved";
    RadioGroup& modes = pShelf->getPlayModes();
    EXPECT_TRUE(modes.getAt(0)->isChecked()) << "relaxed for a new player";
    // Timed: the player's choice for every case.
    ASSERT_TRUE(clickUntil(modes.getAt(1)->getCheckButton(), [&] { return g_pProfile->m_bTimed; }));
    EXPECT_TRUE(modes.getAt(1)->isChecked());
    EXPECT_FALSE(modes.getAt(0)->isChecked());
    // Close puts the book back.
    ASSERT_TRUE(clickUntil(pShelf->getCloseButton(), [&] { return !pShelf->isPopupOpen(); }));
    EXPECT_TRUE(pShelf->getBook(0)->isVisible());
    EXPECT_FALSE(modes.getAt(0)->isVisible());

    // Play: the case starts afresh on its map.
    record(0)->m_nKeysFound = 2;
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->isPopupOpen(); }));
    EXPECT_TRUE(modes.getAt(1)->isChecked()) << "the choice stays";
    ASSERT_TRUE(
        clickUntil(pShelf->getPlayButton(), [&] { return mapOpen(); }));
    EXPECT_EQ(0, g_pProfile->m_nCurrentCase);
    EXPECT_EQ(0, record(0)->m_nKeysFound) << "reset";
    EXPECT_TRUE(record(0)->m_bOpen);
    // Back on the shelf the popup is closed.
    leaveMap();
    EXPECT_FALSE(pShelf->isPopupOpen());
    EXPECT_TRUE(pShelf->getBook(0)->isVisible());
}

TEST_F(CaseShelf, ACaseInProgressAsksFirstAndASolvedCaseShowsItsBestTime)
{
    openShelf();
    CaseSelectionMode* pShelf = shelf();
    // Case 1 under way; case 2 open and solved once in 75 min 40 s.
    // (At its first location: a stored scene would start again whenever it
    // ends without being completed.)
    record(0)->m_nMapNode = 2;
    record(0)->m_nKeysFound = 2;
    record(1)->m_bOpen = true;
    record(1)->m_bSolved = true;
    record(1)->m_fTimeSpent = 75 * 60 + 40;
    record(1)->updateBestTime();
    pShelf->updateShelf();
    EXPECT_TRUE(pShelf->getBook(1)->isEnabled());
    EXPECT_TRUE(pShelf->getSolvedMark(1)->isVisible());

    ASSERT_TRUE(clickUntil(pShelf->getBook(1), [&] { return pShelf->isPopupOpen(); }));
    ASSERT_TRUE(pShelf->hasSprite(pShelf->getBestTimeLabel()));
    EXPECT_EQ(std::string(m_pApp->getString("CaseBestTime")) + " 01:15",
              std::string(pShelf->getBestTimeLabel()->getText()));
    EXPECT_FALSE(pShelf->getSolvedMark(1)->isVisible()) << "the book is off the shelf";

    // Another book closes this popup first.
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->getSelectedCase() == 0; }));
    EXPECT_TRUE(pShelf->getSolvedMark(1)->isVisible());
    EXPECT_TRUE(pShelf->getBook(1)->isVisible());
    EXPECT_TRUE(pShelf->hasSprite(pShelf->getContinueButton()));
    EXPECT_FALSE(pShelf->hasSprite(pShelf->getPlayButton()));
    EXPECT_FALSE(pShelf->hasSprite(pShelf->getBestTimeLabel()));

    // Continue asks; cancel closes the question and the popup.
    ASSERT_TRUE(clickUntil(pShelf->getContinueButton(),
                           [&] { return dynamic_cast<TAVContinueCase*>(m_pApp->getTopMode()) != nullptr; }));
    TAVContinueCase* pAsk = static_cast<TAVContinueCase*>(m_pApp->getTopMode());
    ASSERT_TRUE(clickUntil(pAsk->getButton(TAVPOPUP_CANCEL), [&] { return shelf() != nullptr; }));
    EXPECT_FALSE(pShelf->isPopupOpen());
    // Yes keeps the progress.
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->isPopupOpen(); }));
    ASSERT_TRUE(clickUntil(pShelf->getContinueButton(),
                           [&] { return dynamic_cast<TAVContinueCase*>(m_pApp->getTopMode()) != nullptr; }));
    pAsk = static_cast<TAVContinueCase*>(m_pApp->getTopMode());
    ASSERT_TRUE(clickUntil(pAsk->getButton(TAVPOPUP_YES),
                           [&] { return mapOpen(); }));
    EXPECT_EQ(2, record(0)->m_nMapNode);
    EXPECT_EQ(2, record(0)->m_nKeysFound);
    leaveMap();

    // Restart of a solved case keeps it open and solved, and its best time.
    record(1)->m_nMapNode = 1;
    ASSERT_TRUE(clickUntil(pShelf->getBook(1), [&] { return pShelf->isPopupOpen(); }));
    ASSERT_TRUE(clickUntil(pShelf->getContinueButton(),
                           [&] { return dynamic_cast<TAVContinueCase*>(m_pApp->getTopMode()) != nullptr; }));
    pAsk = static_cast<TAVContinueCase*>(m_pApp->getTopMode());
    ASSERT_TRUE(clickUntil(pAsk->getButton(TAVPOPUP_NO),
                           [&] { return mapOpen(); }));
    EXPECT_EQ(1, g_pProfile->m_nCurrentCase);
    EXPECT_EQ(1, record(1)->m_nMapNode) << "reset, then past its first step, a chapter";
    EXPECT_TRUE(record(1)->m_bOpen);
    EXPECT_TRUE(record(1)->m_bSolved);
    EXPECT_EQ(1, record(1)->m_nBestHours);
    EXPECT_EQ(15, record(1)->m_nBestMinutes);
}

TEST_F(CaseShelf, TheMenusSaveAndExitAndTheQuitFlagLeadBackToTheMainMenu)
{
    openShelf();
    CaseSelectionMode* pShelf = shelf();
    // The in-game menu is the game's own; save and exit ends the shelf.
    ASSERT_TRUE(clickUntil(pShelf->getMenuButton(),
                           [&] { return dynamic_cast<InGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
    GameMode* pTop = m_pApp->getTopMode();
    EXPECT_EQ(typeid(TAVInGameMenu), typeid(*pTop));
    TAVInGameMenu* pMenu = static_cast<TAVInGameMenu*>(pTop);
    ASSERT_TRUE(clickUntil(pMenu->getButton(InGameMenu::IGM_ID_QUIT), [&] { return menu() != nullptr; }));

    // A return with the quit flag set passes straight through.
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    pShelf = shelf();
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->isPopupOpen(); }));
    ASSERT_TRUE(
        clickUntil(pShelf->getPlayButton(), [&] { return mapOpen(); }));
    // (The case's first step, its movie, ends with the flag set.)
    g_pProfile->m_bQuitToMenu = true;
    m_pApp->getTopMode()->endMode();
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));

    // Escape, even with the popup open.
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    EXPECT_FALSE(g_pProfile->m_bQuitToMenu) << "cleared by the new shelf";
    pShelf = shelf();
    ASSERT_TRUE(clickUntil(pShelf->getBook(0), [&] { return pShelf->isPopupOpen(); }));
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
}

} // namespace
