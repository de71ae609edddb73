// The journal in the game's window, pushed over a test mode, with real X
// events: the text wrapped at 260 pixels, sixteen lines a page and the
// page counts that follow, page turns within and across chapters (back
// from a chapter's first spread opens the previous one at its first
// spread), the limits of the readable chapters, closing by button, Escape
// and a click outside the book, the in-game menu on a lost focus, and
// chapter indexes the journal refuses.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_window_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/menus/journalmode.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavingamemenu.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gamewindow::MainMenuScreen;

// The screen the journal opens over: black, taking nothing.
class UnderMode : public GameMode {
public:
    void onInit() override
    {
        ImagePtr pBlack = createImage(800, 600, false);
        pBlack->fill(Color(0, 0, 0, 255));
        addSprite(SpritePtr(new Sprite(pBlack, 0, 0, 0)));
    }
};

// A text of that many lines, each a hard line of its own.
std::string linesOf(int nLines, char const* psWord)
{
    std::string sText;
    for (int i = 0; i < nLines; ++i)
        sText += std::string(i ? "\n" : "") + psWord + " " + std::to_string(i + 1);
    return sText;
}

class Journal : public MainMenuScreen {
protected:
    void SetUp() override
    {
        MainMenuScreen::SetUp();
        m_pCase.reset(new Case);
    }
    void TearDown() override
    {
        MainMenuScreen::TearDown();
        m_pCase.reset();
    }
    void addChapter(char const* psLeft, char const* psRight, std::string const& sText)
    {
        JournalChapter* pChapter = new JournalChapter;
        pChapter->m_sLeftTitle = psLeft;
        pChapter->m_sRightTitle = psRight;
        pChapter->m_sText = sText.c_str();
        m_pCase->m_lChapters.addTail(pChapter);
    }
    // The journal of case 1 with chapters oldest to newest readable, over
    // the test mode, opened and its buttons in.
    JournalMode* open(int nOldest, int nNewest)
    {
        g_pProfile->m_nCurrentCase = 0;
        g_pProfile->getCurrentCase()->m_nJournalMark = nOldest;
        g_pProfile->getCurrentCase()->m_nJournalChapter = nNewest;
        if (!m_pUnder) {
            m_pUnder = new UnderMode;
            m_pApp->pushMode(m_pUnder);
        }
        JournalMode* pJournal = new JournalMode(m_pCase.get());
        m_pApp->pushMode(pJournal);
        EXPECT_TRUE(runUntil([&] { return pJournal->getCloseButton()->getAlpha() >= 1.0f; }));
        return pJournal;
    }
    // Frames that each also advance the game by 20 ms (a frame of the
    // test loop itself lasts next to nothing), until the condition holds.
    bool runUntil(std::function<bool()> const& condition)
    {
        return framesUntil([&] {
            m_pApp->update(0.02f);
            return condition();
        });
    }
    // A real click on the page button, then the frames of the turn.
    void turn(JournalMode* pJournal, bool bForward)
    {
        KEL::SmartPtr<Button> pButton = bForward ? pJournal->getNextButton() : pJournal->getBackButton();
        ASSERT_TRUE(pButton->isEnabled());
        int nPage = pJournal->getPage();
        JournalChapter* pChapter = pJournal->getChapter();
        clickOn(pButton.getObject());
        ASSERT_TRUE(framesUntil([&] { return pJournal->getPage() != nPage || pJournal->getChapter() != pChapter; }));
        EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
        EXPECT_FALSE(pJournal->getBackButton()->isEnabled());
        ASSERT_TRUE(runUntil([&] { return !pJournal->getPageTurnSprite()->getMode(); }));
        frame();
    }
    std::string text(JournalMode* pJournal, bool bLeft) { return std::string(pJournal->getText(bLeft)->getText()); }
    std::string title(JournalMode* pJournal, bool bLeft) { return std::string(pJournal->getTitle(bLeft)->getText()); }

    std::unique_ptr<Case> m_pCase;
    UnderMode* m_pUnder = nullptr;
};

TEST(JournalPages, APageForEachSixteenLinesBegunAndAtLeastOne)
{
    struct Case {
        int nLines;
        int nPages;
    } const cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}, {48, 3}};
    for (Case const& c : cases)
        EXPECT_EQ(c.nPages, JournalMode::pageCountFor(c.nLines)) << c.nLines;
}

TEST_F(Journal, TheTextWrapsAt260PixelsSixteenLinesAPage)
{
    startWithPlayer();
    std::string sLong;
    for (int i = 0; i < 120; ++i)
        sLong += "word" + std::to_string(i) + " ";
    addChapter("The letter", "A seal", sLong);
    JournalMode* pJournal = open(0, 0);
    EXPECT_EQ(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW, pJournal->getFlags());
    KEL::List<KEL::String> const& lLines = pJournal->getLines();
    ASSERT_GT(lLines.getLength(), 16);
    KEL::SmartPtr<Font> pFont = pJournal->getText(true)->getFont();
    for (int i = 0; i < lLines.getLength(); ++i)
        EXPECT_LE(pFont->getTextWidth(KEL::String(lLines.getAt(i)).trim()), 260) << i;
    std::string sLeft, sRight;
    for (int i = 0; i < 16; ++i)
        sLeft += std::string(lLines.getAt(i));
    for (int i = 16; i < lLines.getLength() && i < 32; ++i)
        sRight += std::string(lLines.getAt(i));
    EXPECT_EQ(sLeft, text(pJournal, true));
    EXPECT_EQ(sRight, text(pJournal, false));
    EXPECT_EQ("The letter", title(pJournal, true));
    EXPECT_EQ("A seal", title(pJournal, false));
    EXPECT_EQ(Point(470.0f, 300.0f), pJournal->getBook()->getPosition());
    // Each page 300 wide from the spine at x 470, its text 20 in from
    // both of its sides, its title centred on it.
    EXPECT_EQ(Point(190.0f, 80.0f), pJournal->getText(true)->getPosition());
    EXPECT_EQ(Point(490.0f, 80.0f), pJournal->getText(false)->getPosition());
    EXPECT_EQ(260, pJournal->getText(true)->getFixedWidth());
    EXPECT_EQ(Point(320.0f, 50.0f), pJournal->getTitle(true)->getPosition());
    EXPECT_EQ(Point(620.0f, 50.0f), pJournal->getTitle(false)->getPosition());
    EXPECT_EQ(16, pJournal->getText(true)->getLineCount());
}

TEST_F(Journal, PageCountsAndTurnsWithinAndAcrossChapters)
{
    startWithPlayer();
    addChapter("Sixteen", "lines", linesOf(16, "a"));
    addChapter("Seventeen", "lines", linesOf(17, "b"));
    addChapter("Thirty-two", "lines", linesOf(32, "c"));
    JournalMode* pJournal = open(0, 2);
    // The newest chapter, one spread of two full pages.
    EXPECT_EQ(2, pJournal->getChapterIndex());
    EXPECT_EQ(32, pJournal->getLines().getLength());
    EXPECT_EQ(2, pJournal->getPageCount());
    EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
    EXPECT_TRUE(pJournal->getBackButton()->isEnabled());
    EXPECT_EQ(m_pApp->getImage("btn_jn_next_gray"), pJournal->getNextButton()->getImage());

    // Back from a first spread: the previous chapter at its first spread.
    turn(pJournal, false);
    EXPECT_EQ(1, pJournal->getChapterIndex());
    EXPECT_EQ(0, pJournal->getPage());
    EXPECT_EQ(2, pJournal->getPageCount());
    EXPECT_EQ(linesOf(16, "b") + "\n", text(pJournal, true));
    EXPECT_EQ("b 17", text(pJournal, false));
    EXPECT_EQ("Seventeen", title(pJournal, true));
    EXPECT_TRUE(pJournal->getNextButton()->isEnabled());
    turn(pJournal, false);
    EXPECT_EQ(0, pJournal->getChapterIndex());
    EXPECT_EQ(1, pJournal->getPageCount());
    EXPECT_EQ("", text(pJournal, false));
    // The oldest readable chapter's first spread: nothing further back.
    EXPECT_FALSE(pJournal->getBackButton()->isEnabled());
    EXPECT_TRUE(pJournal->getNextButton()->isEnabled());
    turn(pJournal, true);
    EXPECT_EQ(1, pJournal->getChapterIndex());
    turn(pJournal, true);
    EXPECT_EQ(2, pJournal->getChapterIndex());
    EXPECT_EQ(0, pJournal->getPage());
    EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
}

TEST_F(Journal, TheReadableChaptersBoundTheTurnsAndBadIndexesAreRefused)
{
    startWithPlayer();
    addChapter("One", "1", linesOf(40, "x"));
    addChapter("Two", "2", linesOf(3, "y"));
    addChapter("Three", "3", linesOf(3, "z"));
    // Chapter two newest, chapter one retired: neither way out of it.
    JournalMode* pJournal = open(1, 1);
    EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
    EXPECT_FALSE(pJournal->getBackButton()->isEnabled());
    pJournal->endMode();
    frame();
    // A chapter of three pages has a second spread.
    pJournal = open(0, 0);
    EXPECT_EQ(3, pJournal->getPageCount());
    turn(pJournal, true);
    EXPECT_EQ(2, pJournal->getPage());
    EXPECT_EQ(0, pJournal->getChapterIndex());
    EXPECT_NE(std::string::npos, text(pJournal, true).find("x 33"));
    EXPECT_EQ("", text(pJournal, false));
    EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
    EXPECT_TRUE(pJournal->getBackButton()->isEnabled());
    pJournal->endMode();
    frame();

    struct Bad {
        int nOldest;
        int nNewest;
    } const bad[] = {{0, -1}, {0, 3}, {2, 1}, {-1, 0}};
    for (Bad const& b : bad) {
        g_pProfile->getCurrentCase()->m_nJournalMark = b.nOldest;
        g_pProfile->getCurrentCase()->m_nJournalChapter = b.nNewest;
        std::string sError;
        try {
            JournalMode journal(m_pCase.get());
        } catch (KEL::BadStateException& e) {
            sError = (char const*)e.getMessage();
        }
        EXPECT_EQ("JournalMode : the readable chapters " + std::to_string(b.nOldest) + " to " +
                      std::to_string(b.nNewest) + " are not among the case's 3",
                  sError);
    }
}

TEST_F(Journal, CloseEscapeAndAClickOutsideTheBookCloseItOnce)
{
    startWithPlayer();
    addChapter("One", "1", linesOf(3, "x"));
    testrows::eachIndex(3, [&](int nWay) {
        SCOPED_TRACE(nWay);
        JournalMode* pJournal = open(0, 0);
        if (nWay == 0) {
            // A release inside the book but on no button does nothing.
            m_pInput->moveInWindow(400, 300);
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point(400.0f, 300.0f); }));
            m_pInput->click(1);
            frame();
            frame();
            EXPECT_FALSE(pJournal->isClosing());
            clickOn(pJournal->getCloseButton().getObject());
        } else if (nWay == 1) {
            m_pInput->tap(XK_Escape);
        } else {
            m_pInput->moveInWindow(60, 300);
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point(60.0f, 300.0f); }));
            m_pInput->click(1);
        }
        ASSERT_TRUE(framesUntil([&] { return pJournal->isClosing(); }));
        // Escape while closing is not the journal's any more.
        EXPECT_FALSE(pJournal->onKeyDown(27, 0));
        EXPECT_FALSE(pJournal->getNextButton()->isEnabled());
        ASSERT_TRUE(runUntil([&] { return m_pApp->getTopMode() == m_pUnder; }));
    });
}

TEST_F(Journal, ALostFocusOpensTheInGameMenuWhoseButtonsTheJournalAnswers)
{
    startWithPlayer();
    addChapter("One", "1", linesOf(3, "x"));
    JournalMode* pJournal = open(0, 0);
    // The keyboard focus taken away from the window.
    m_pInput->focusRoot();
    TAVInGameMenu* pMenu = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMenu = dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode())); }));
    EXPECT_EQ(pJournal, pMenu->getOwner());
    m_pInput->focusSdlWindow();
    for (int i = 0; i < 10; ++i)
        frame();
    // Not a second menu over the first.
    m_pApp->onDeactivate();
    EXPECT_EQ(pMenu, m_pApp->getTopMode());
    m_pApp->onActivate();
    frame();
    clickOn(pMenu->getButton(InGameMenu::IGM_ID_OPTIONS));
    TAVGameOptionsDialog* pOptions = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pOptions = dynamic_cast<TAVGameOptionsDialog*>(m_pApp->getTopMode())); }));
    m_pApp->onDeactivate();
    EXPECT_EQ(pOptions, m_pApp->getTopMode());
    m_pApp->onActivate();
    clickOn(pOptions->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pMenu; }));
    frame();
    clickOn(pMenu->getButton(InGameMenu::IGM_ID_QUIT));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pUnder; }));
    EXPECT_TRUE(g_pProfile->m_bQuitToMenu);
    (void)pJournal;
}

} // namespace
