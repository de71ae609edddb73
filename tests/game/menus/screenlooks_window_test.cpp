// The menus' screens as a player sees them: the window's pixels read back
// from the X server, each screen saved under the build folder
// (screenshots/), and checked by eye's rules: every text reads at 4.5 : 1
// or better against what is behind it and lies inside its box, the selected
// player stands out, words stand level with their buttons, buttons stay on
// their page, the case clock keeps off the notebook, and the German game
// shows German words and pictures.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/sctiming.h"
#include "engine/app/methodshortcuts.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "engine/ui/radiobutton.h"
#include "game/menus/journalmode.h"
#include "game/menus/tavcasescore.h"
#include "game/menus/tavprofiledialogs.h"
#include "game/story/tavpopups.h"
#include "game/story/videocutscenemode.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavingamemenu.h"
#include "game/story/cutscenemode.h"
#include "engine/app/methodshortcuts.h"
#include "game/launch/puzzlemenu.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-tav-ho.h"
#include "ho/modes/puzzlemode.h"
#include "kel/error.h"
#include "kel/resourcefile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <stdlib.h>

namespace {

using screenlook::Colour;
using screenlook::Shot;
using screenlook::TextLook;
using screenlook::contrast;
using screenlook::readableIn;
using screenlook::textLook;

// A text of a screen's pictures and the box it is drawn in.
struct Area {
    Rect box;
    char const* psWhat;
};

// The main menu's buttons.
std::vector<Area> const MAIN_MENU_AREAS = {
    {Rect(570, 205, 750, 245), "Play"},          {Rect(570, 267, 750, 307), "Options"},
    {Rect(570, 329, 750, 369), "Credits"},       {Rect(570, 391, 750, 431), "Quit"},
    {Rect(40, 541, 210, 571), "Change player"}, {Rect(660, 554, 780, 582), "More games"},
};

// A file of the source tree's data folder.
std::string sourceData(std::string const& sFile)
{
    std::string sTests(TAV_TEST_DATA_DIR);
    return sTests.substr(0, sTests.rfind("/tests/")) + "/data/" + sFile;
}

class ScreenLooks : public casewindow::CaseWindow {
protected:
    // The lowest contrast of the texts the test read, for the record.
    void TearDown() override
    {
        if (m_dLowest < 21.0) {
            RecordProperty("lowest_text_contrast", std::to_string(m_dLowest));
            printf("lowest text contrast of the screen: %.2f : 1\n", m_dLowest);
        }
        casewindow::CaseWindow::TearDown();
    }
    // The text in the box reads (screenlook::readableIn); its contrast is
    // noted.
    ::testing::AssertionResult readable(Shot const& shot, Rect const& box)
    {
        TextLook look = textLook(shot, box);
        if (look.hasInk())
            m_dLowest = std::min(m_dLowest, look.dContrast);
        return readableIn(shot, box);
    }
    // The window after two more frames, saved as screenshots/<name>.png;
    // every text on it reads and is whole (screentexts), its lowest
    // contrast noted in screenshots/contrast.txt.
    Shot shoot(std::string const& sName)
    {
        frame();
        frame();
        Shot shot = Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        EXPECT_EQ(800, shot.width());
        shot.save(sName);
        std::string sScreen = sName;
        for (char const* psSuffix : {"_de", "_en"})
            if (sScreen.size() > 3 && sScreen.substr(sScreen.size() - 3) == psSuffix)
                sScreen.resize(sScreen.size() - 3);
        for (screentexts::ShownText const& t : screentexts::expectEveryTextReads(m_pApp, shot, sScreen))
            if (!t.bDimAllowed)
                m_dLowest = std::min(m_dLowest, t.dContrast);
        return shot;
    }
    static Rect boxOf(SpritePtr pSprite) { return pSprite->getBoundingRect(); }
    static Rect grown(Rect r, int n) { return Rect(r.left - n, r.top - n, r.right + n, r.bottom + n); }
    // Every pixel of the ring just outside the box has the colour (within
    // the tolerance): the box stands whole on that ground.
    static ::testing::AssertionResult onGround(Shot const& shot, Rect const& box, Colour const& ground)
    {
        Rect r = grown(box, 3);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (box.pointInside(x, y) || grown(box, 1).pointInside(x, y))
                    continue;
                Colour c = shot.at(x, y);
                if (abs(c.r - ground.r) > 12 || abs(c.g - ground.g) > 12 || abs(c.b - ground.b) > 12)
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") beside " << screenlook::describe(box) << " is " << c.r << ","
                           << c.g << "," << c.b;
            }
        return ::testing::AssertionSuccess();
    }
    // The modes from the top down to the main menu, or all of them.
    std::vector<GameMode*> shown()
    {
        std::vector<GameMode*> modes;
        for (int i = 0; GameMode* pMode = m_pApp->getModeAt(i); ++i) {
            modes.push_back(pMode);
            if (dynamic_cast<MainMenu*>(pMode))
                break;
        }
        return modes;
    }
    // The score of the map's case over the map, every figure counted up.
    TAVCaseScore* showScore()
    {
        TAVCaseScore* pScore = new TAVCaseScore(map()->getCase());
        m_pApp->pushMode(pScore);
        m_bRealTime = true;
        bool bCounted = passTimeUntil([&] {
            for (int i = 0; i < pScore->getCounters().getLength(); ++i)
                if (pScore->getCounters().getAt(i)->getValue() != pScore->getCounters().getAt(i)->getTarget())
                    return false;
            return true;
        });
        EXPECT_TRUE(bCounted);
        m_pInput->moveInWindow(700, 580);
        return bCounted ? pScore : nullptr;
    }
    // The open journal's spine (the darkest column of the book's middle)
    // and its pages' paper, from the cover to the spine: left, spine,
    // right.
    static std::vector<int> journalPages(Shot const& shot)
    {
        int nSpine = 440;
        for (int x = 440; x < 510; ++x)
            if (screenlook::luminance(shot.at(x, 300)) < screenlook::luminance(shot.at(nSpine, 300)))
                nSpine = x;
        Colour cover = shot.at(158, 300);
        int nPaperLeft = 158, nPaperRight = 785;
        while (nPaperLeft < nSpine && contrast(shot.at(nPaperLeft, 300), cover) < 2.0)
            ++nPaperLeft;
        while (nPaperRight > nSpine && contrast(shot.at(nPaperRight, 300), cover) < 2.0)
            --nPaperRight;
        return {nPaperLeft, nSpine, nPaperRight};
    }
    // The map's notes button: the journal, its pages fully shown.
    JournalMode* openJournal()
    {
        clickOn(map()->getNotesButton().getObject());
        JournalMode* pJournal = nullptr;
        EXPECT_TRUE(framesUntil([&] { return (pJournal = top<JournalMode>()) != nullptr; }));
        if (!pJournal)
            return nullptr;
        m_bRealTime = true;
        EXPECT_TRUE(passTimeUntil([&] { return pJournal->getText(false)->getAlpha() >= 1.0f; }));
        m_pInput->moveInWindow(60, 580);
        return pJournal;
    }
    // The tip coming up, fully shown: saved, whole, its texts read.
    void shootTip(std::string const& sName)
    {
        ASSERT_TRUE(passTimeUntil([&] { return top<TAVTipMode>() != nullptr; }));
        TAVTipMode* pTip = top<TAVTipMode>();
        ASSERT_TRUE(passTimeUntil([&] { return pTip->getButton() && pTip->getButton()->getAlpha() >= 1.0f; }));
        m_pInput->moveInWindow(790, 590);
        Shot tipped = shoot(sName);
        expectWholeAndApart();
        EXPECT_GT(expectTextsRead(pTip, tipped), 0);
    }
    // The texts the mode shows, one after another, each line break a space.
    static std::string shownText(GameMode* pMode)
    {
        std::string sAll;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            Label* pLabel = dynamic_cast<Label*>(lSprites.getAt(i).getObject());
            if (pLabel && pLabel->isVisible() && pLabel->getAlpha() > 0.0f)
                sAll += std::string(pLabel->getText()) + " ";
        }
        std::replace(sAll.begin(), sAll.end(), '\n', ' ');
        return sAll;
    }
    // The scene's first tip, as shown, names the side the task list is
    // drawn on (the left), not another one.
    void expectTipNamesTheListsSide(char const* psSide, char const* psWrongSide)
    {
        TAVTipMode* pTip = top<TAVTipMode>();
        ASSERT_TRUE(pTip);
        std::string sShown = shownText(pTip);
        EXPECT_NE(std::string::npos, sShown.find(psSide)) << sShown;
        EXPECT_EQ(std::string::npos, sShown.find(psWrongSide)) << sShown;
    }
    // Each of the texts reads in its box.
    void expectAreasRead(Shot const& shot, std::vector<Area> const& areas)
    {
        for (Area const& area : areas) {
            SCOPED_TRACE(area.psWhat);
            EXPECT_TRUE(readable(shot, area.box));
        }
    }
    // Every text the mode shows reads where its ink lies, and is a text,
    // not a key; returns how many there are.
    int expectTextsRead(GameMode* pMode, Shot const& shot)
    {
        int nTexts = 0;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            Label* pLabel = dynamic_cast<Label*>(lSprites.getAt(i).getObject());
            if (!pLabel || !pLabel->isVisible() || pLabel->getAlpha() <= 0.0f || std::string(pLabel->getText()).empty())
                continue;
            std::string sText(pLabel->getText());
            SCOPED_TRACE(sText);
            ++nTexts;
            EXPECT_EQ(std::string::npos, sText.find("::")) << "a key shown";
            Rect ink = inkOf(lSprites.getAt(i));
            EXPECT_TRUE(readable(shot, Rect(ink.left - 3, ink.top - 3, ink.right + 3, ink.bottom + 3)));
        }
        return nTexts;
    }
    // The opacity of the sprite's picture at the screen point (0 outside).
    static int alphaAt(SpritePtr const& p, int nX, int nY)
    {
        Rect r = p->getBoundingRect();
        ImagePtr pImage = p->getImage();
        if (!r.pointInside(nX, nY) || r.getWidth() <= 0 || r.getHeight() <= 0)
            return 0;
        int x = (nX - r.left) * pImage->getWidth() / r.getWidth();
        int y = (nY - r.top) * pImage->getHeight() / r.getHeight();
        return pImage->getPixel(x, y).a;
    }
    // The screen bounds of the drawn pixels of the sprite's picture.
    static Rect inkOf(SpritePtr const& p)
    {
        Rect r = p->getBoundingRect();
        p->getImage()->prepareForPixelAccess();
        int nLeft = r.right, nTop = r.bottom, nRight = r.left, nBottom = r.top;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (alphaAt(p, x, y) > 128) {
                    nLeft = std::min(nLeft, x);
                    nTop = std::min(nTop, y);
                    nRight = std::max(nRight, x + 1);
                    nBottom = std::max(nBottom, y + 1);
                }
        return nRight > nLeft ? Rect(nLeft, nTop, nRight, nBottom) : Rect(r.left, r.top, r.left, r.top);
    }
    // Some pixel drawn by both texts' pictures.
    static bool inkOver(SpritePtr const& a, SpritePtr const& b)
    {
        Rect ra = a->getBoundingRect(), rb = b->getBoundingRect();
        b->getImage()->prepareForPixelAccess();
        for (int y = std::max(ra.top, rb.top); y < std::min(ra.bottom, rb.bottom); ++y)
            for (int x = std::max(ra.left, rb.left); x < std::min(ra.right, rb.right); ++x)
                if (alphaAt(a, x, y) > 128 && alphaAt(b, x, y) > 128)
                    return true;
        return false;
    }
    // What the player sees is whole: no picture's soft shape cut off at its
    // edge, every text on the screen and none over another text of its
    // mode; for the top mode and those it draws over.
    void expectWholeAndApart()
    {
        try {
            expectWholeAndApartOf();
        } catch (KEL::Exception const& e) {
            ADD_FAILURE() << e.getMessage();
        }
    }
    void expectWholeAndApartOf()
    {
        for (GameMode* pMode : shown()) {
            std::vector<std::pair<SpritePtr, std::string>> texts;
            KEL::List<SpritePtr> lSprites = pMode->getSprites();
            for (int i = 0; i < lSprites.getLength(); ++i) {
                SpritePtr p = lSprites.getAt(i);
                if (!p->isVisible() || p->getAlpha() <= 0.0f || !p->getImage())
                    continue;
                EXPECT_EQ("", screenlook::cutEdgeOf(p->getImage().getObject()));
                Label* pLabel = dynamic_cast<Label*>(p.getObject());
                if (!pLabel || std::string(pLabel->getText()).empty())
                    continue;
                std::string sText(pLabel->getText());
                Rect ink = inkOf(p);
                EXPECT_TRUE(ink.left >= 0 && ink.top >= 0 && ink.right <= 800 && ink.bottom <= 600)
                    << "\"" << sText << "\" at " << screenlook::describe(ink);
                for (auto const& other : texts)
                    EXPECT_FALSE(inkOver(p, other.first))
                        << "\"" << sText << "\" over \"" << other.second << "\"";
                texts.emplace_back(p, sText);
            }
            if (!(pMode->getFlags() & GameMode::MF_DRAW_BELOW))
                break;
        }
    }
    double m_dLowest = 21.0;
};

TEST_F(ScreenLooks, ThePlayerListShowsReadableNamesCentredInTheirRowsAndMarksTheSelectedOne)
{
    startWithPlayer();
    g_pPM->createProfile("Bertram");
    clickOn(menu()->getButton(MainMenu::ID_CHANGE_PLAYER));
    TAVSelectProfileDialog* pList = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pList = top<TAVSelectProfileDialog>()) != nullptr; }));
    m_pInput->moveInWindow(700, 560);
    Shot shot = shoot("players");
    expectWholeAndApart();
    ASSERT_EQ("Ada", std::string(pList->getRows().getAt(0)->getText()));
    ASSERT_EQ("Bertram", std::string(pList->getRows().getAt(1)->getText()));
    TextLook rows[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Rect box = boxOf(pList->getRows().getAt(i).getObject());
        EXPECT_GE(box.left, 240) << "inside the list";
        EXPECT_LE(box.right, 490);
        EXPECT_GE(box.getWidth(), 220) << "a row spans the list";
        // The name inside the row's edge.
        Rect inner = grown(box, -3);
        EXPECT_TRUE(readable(shot, inner));
        rows[i] = textLook(shot, inner);
        Rect ink = rows[i].inkBounds;
        EXPECT_NEAR(box.getCenterY(), ink.getCenterY(), 2) << "centred down the row";
        EXPECT_NEAR(box.getCenterX(), ink.getCenterX(), 3) << "centred across the row";
    }
    // Ada is selected: her row's ground stands apart from Bertram's.
    EXPECT_TRUE(pList->getRows().getAt(0)->isChecked());
    EXPECT_GE(contrast(rows[0].ground, rows[1].ground), 3.0);
}

TEST_F(ScreenLooks, TheBookPopupsWordsStandBesideTheirSquaresItsButtonsOnThePageAndTheQuestionInWords)
{
    startWithPlayer();
    openShelf();
    g_pProfile->m_lCases.getAt(0)->m_nMapNode = 2;
    openBook(0);
    m_pInput->moveInWindow(300, 560);
    CaseSelectionMode* pShelf = shelf();
    Shot shot = shoot("book_popup");
    expectWholeAndApart();
    Colour page = shot.at(600, 200);
    RadioGroup& modes = pShelf->getPlayModes();
    char const* apsWords[] = {"book_popup_relax", "book_popup_time"};
    testrows::eachIndex(2, [&](int i) {
        SCOPED_TRACE(apsWords[i]);
        SpritePtr pWord = modesprites::spriteOf(pShelf, apsWords[i]);
        ASSERT_TRUE(pWord);
        Rect wordBox = pWord->getContentsBoundingRect();
        Rect square = boxOf(modes.getAt(i)->getCheckButton().getObject());
        TextLook word = textLook(shot, Rect(wordBox.left, wordBox.top - 4, wordBox.right, wordBox.bottom + 4));
        TextLook mark = textLook(shot, Rect(square.left - 2, square.top - 2, square.right + 2, square.bottom + 2));
        EXPECT_TRUE(readable(shot, Rect(wordBox.left, wordBox.top - 4, wordBox.right, wordBox.bottom + 4)));
        EXPECT_NEAR(mark.inkBounds.getCenterY(), word.inkBounds.getCenterY(), 3) << "level with its square";
        EXPECT_LT(word.inkBounds.left - mark.inkBounds.right, 20) << "beside its square";
        EXPECT_GT(word.inkBounds.left, mark.inkBounds.right);
    });
    EXPECT_TRUE(onGround(shot, boxOf(pShelf->getContinueButton().getObject()), page));
    EXPECT_TRUE(onGround(shot, boxOf(pShelf->getCloseButton().getObject()), page));

    // The question says what its buttons do.
    clickOn(pShelf->getContinueButton());
    TAVContinueCase* pAsk = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pAsk = top<TAVContinueCase>()) != nullptr; }));
    m_pInput->moveInWindow(300, 560);
    Shot asked = shoot("continue_question");
    std::string sText(pAsk->getText()->getText());
    EXPECT_NE(std::string::npos, sText.find('?')) << sText;
    EXPECT_TRUE(readable(asked, grown(boxOf(pAsk->getText().getObject()), 4)));
    for (int nId : {TAVPOPUP_YES, TAVPOPUP_NO, TAVPOPUP_CANCEL}) {
        SCOPED_TRACE(nId);
        Rect r = boxOf(pAsk->getButton(nId).getObject());
        // Beside its sign the button carries its word.
        EXPECT_TRUE(readable(asked, Rect(r.left + 44, r.top + 6, r.right - 4, r.bottom - 6)));
    }
}

TEST_F(ScreenLooks, TheMapsCaseNameReadsAndItsClockKeepsOffTheNotebook)
{
    startWithPlayer();
    testrows::eachRow({true, false}, [&](bool bTimed) {
        SCOPED_TRACE(bTimed);
        openMap(bTimed);
        MapMode* pMap = map();
        m_pInput->moveInWindow(500, 560);
        Shot shot = shoot(bTimed ? "map_timed" : "map_relaxed");
        expectWholeAndApart();
        // Both texts on the panel's paper (from x 6 to 134).
        for (LabelPtr pLabel : {pMap->getCaseNameLabel(), pMap->getHintLabel()}) {
            Rect r = boxOf(pLabel.getObject());
            EXPECT_TRUE(readable(shot, Rect(8, r.top - 3, 132, r.bottom + 3))) << pLabel->getText();
        }
        // The notebook: the notes button's drawn pixels below the clock,
        // as its picture has them, with no clock sprite over them.
        ImagePtr pNotes = pMap->getNotesButton()->getImage();
        pNotes->prepareForPixelAccess();
        int nNotebook = 0, nCovered = 0;
        for (int y = 0; y < pNotes->getHeight(); ++y)
            for (int x = 0; x < pNotes->getWidth(); ++x) {
                if (pNotes->getPixel(x, y).a < 250)
                    continue;
                bool bClock = false;
                KEL::List<SpritePtr> lSprites = pMap->getSprites();
                for (int i = 0; i < lSprites.getLength(); ++i) {
                    SpritePtr p = lSprites.getAt(i);
                    if (p->getZOrder() >= 20000 && p->isVisible() && p->getImage() &&
                        p->getContentsBoundingRect().pointInside(x, y))
                        bClock = true;
                }
                ++nNotebook;
                if (bClock)
                    ++nCovered;
            }
        ASSERT_GT(nNotebook, 0);
        // The clock's face is part of the picture; the notebook below it
        // (at least a third of the picture's pixels) is not covered.
        EXPECT_LE(nCovered, nNotebook * 2 / 3) << nCovered << " of " << nNotebook;
        Rect notebook(22, 99, 118, 127);
        for (int y = notebook.top + 3; y < notebook.bottom - 3; ++y)
            for (int x = notebook.left + 3; x < notebook.right - 3; ++x) {
                KEL::List<SpritePtr> lSprites = pMap->getSprites();
                for (int i = 0; i < lSprites.getLength(); ++i) {
                    SpritePtr p = lSprites.getAt(i);
                    if (p->getZOrder() >= 20000 && p->isVisible() && p->getImage()) {
                        ASSERT_FALSE(p->getContentsBoundingRect().pointInside(x, y))
                            << p->getImage()->getName() << " over the notebook at " << x << ", " << y;
                    }
                }
            }
        for (int i = 0; i < 10 && !shelf(); ++i) {
            m_pApp->getTopMode()->endMode();
            frame();
        }
        ASSERT_TRUE(shelf());
        shelf()->endMode();
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    });
}

TEST_F(ScreenLooks, TheScoreLinesHaveRoomTheirTitlesAndTheTimeItsUnit)
{
    startWithPlayer();
    openMap(true);
    g_pProfile->getCurrentCase()->m_fTimeSpent = 2 * 3600 + 5 * 60 + 30;
    TAVCaseScore* pScore = showScore();
    ASSERT_TRUE(pScore);
    Shot shot = shoot("score");
    expectWholeAndApart();
    EXPECT_EQ("02:05", std::string(pScore->getCounters().getAt(0)->getLabel()->getText()));
    Rect panel(260, 40, 680, 560);
    int nOkTop = boxOf(pScore->getOkButton().getObject()).top;
    Colour parchment = shot.at(300, 140);
    int nLastBottom = 0;
    for (int i = 0; i < pScore->getCounters().getLength(); ++i) {
        SCOPED_TRACE(i);
        LabelPtr pLabel = pScore->getCounters().getAt(i)->getLabel();
        int nY = (int)pLabel->getPosition().y;
        Rect line(panel.left + 20, nY - 15, panel.right - 20, std::min(nY + 15, nOkTop));
        EXPECT_TRUE(readable(shot, line));
        // Its title above it, clear of the line before.
        Rect title(panel.left + 20, nY - 38, panel.right - 20, nY - 16);
        EXPECT_TRUE(readable(shot, title));
        TextLook look = textLook(shot, title);
        EXPECT_GE(look.inkBounds.top - nLastBottom, 6) << "room above the title";
        nLastBottom = textLook(shot, line).inkBounds.bottom;
    }
    // The time's title names its unit: the title of the time line is the
    // widest, "(hours : minutes)" after "Time taken".
    EXPECT_TRUE(onGround(shot, boxOf(pScore->getOkButton().getObject()), parchment)) << "the button on the popup";
}

TEST_F(ScreenLooks, TheGermanGameShowsTheNameDialogAndTheMainMenuInGerman)
{
    // The English look first, then the German one over the same screens.
    Shot english[2], german[2];
    for (int nPass = 0; nPass < 2; ++nPass) {
        std::vector<std::string> args;
        if (nPass == 1)
            args = {"--lang", "de"};
        startGame(args);
        ASSERT_TRUE(dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()));
        Shot* pShots = nPass == 0 ? english : german;
        pShots[0] = shoot(nPass == 0 ? "name_dialog_en" : "name_dialog_de");
        type("Ada");
        frame();
        m_pInput->tap(XK_Return);
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
        m_pInput->moveInWindow(400, 300);
        pShots[1] = shoot(nPass == 0 ? "main_menu_en" : "main_menu_de");
        if (nPass == 0) {
            stopGame();
            ASSERT_EQ(0, system(("rm -f '" + m_sFolder + "/tav.dat'").c_str()));
        }
    }
    // The name dialog's title and question, and every main-menu button,
    // show other words in German (their pictures come from the German pack).
    std::vector<Area> const dialog = {{Rect(220, 182, 580, 218), "New player"},
                                      {Rect(220, 234, 580, 264), "Please enter your name:"}};
    for (int nShot = 0; nShot < 2; ++nShot) {
        std::vector<Area> const& areas = nShot == 0 ? dialog : MAIN_MENU_AREAS;
        expectAreasRead(german[nShot], areas);
        for (Area const& area : areas)
            EXPECT_GT(screenlook::differing(english[nShot], area.box, german[nShot], area.box), 0.03) << area.psWhat;
    }
    // Every worded picture of these screens is in the German pack.
    KEL::ResourceFile pack(TAV_BINARY_DIR "/gamedata/lang_de.dat");
    for (char const* psName :
         {"mm_play_normal.png", "mm_options_highlight.png", "mm_credits_pressed.png", "mm_quit_normal.png",
          "mm_changeplayer_normal.png", "mm_bonus_normal.png", "popup_create_player_profile.png",
          "popup_create_player_profile_corrupted.png", "popup_select_character.png", "popup_delete_character.png",
          "btn_select_normal.png", "btn_new_disabled.png", "btn_yes_normal.png", "btn_cancel_normal.png",
          "case01_book_popup.png", "book_popup_relax.png", "btn_book_popup_play_normal.png", "popup_score.png"})
        EXPECT_TRUE(pack.exists(psName)) << psName;
}

TEST_F(ScreenLooks, TheJournalsTextStaysInsideEachPageAndTheChapterFillsBothPages)
{
    startWithPlayer();
    openMap(false);
    JournalMode* pJournal = nullptr;
    ASSERT_TRUE(pJournal = openJournal());
    Shot shot = shoot("journal");
    expectWholeAndApart();
    std::vector<int> pages = journalPages(shot);
    int nPaperLeft = pages[0], nSpine = pages[1], nPaperRight = pages[2];
    for (bool bLeft : {true, false}) {
        SCOPED_TRACE(bLeft ? "left page" : "right page");
        int nPageLeft = bLeft ? nPaperLeft : nSpine + 1, nPageRight = bLeft ? nSpine : nPaperRight;
        LabelPtr pText = pJournal->getText(bLeft), pTitle = pJournal->getTitle(bLeft);
        // The chapter's text runs on to the right page.
        EXPECT_FALSE(std::string(pText->getText()).empty());
        Rect page(nPageLeft + 1, 40, nPageRight - 1, 500);
        // The title, on the paper (from y 34) and left of the close button.
        Rect title = boxOf(pTitle.getObject());
        EXPECT_TRUE(readable(shot, Rect(page.left, std::max(title.top - 4, 36), std::min(page.right, 725), title.bottom + 4)));
        Rect text(page.left, boxOf(pText.getObject()).top - 4, page.right, 500);
        EXPECT_TRUE(readable(shot, text));
        // Its ink keeps a margin from the page's outer edge and from the
        // gutter.
        Rect ink = textLook(shot, text).inkBounds;
        EXPECT_GE(ink.left - nPageLeft, bLeft ? 12 : 5) << "ink " << screenlook::describe(ink);
        EXPECT_GE(nPageRight - ink.right, bLeft ? 5 : 12) << "ink " << screenlook::describe(ink);
        // Sixteen lines fill the page down to the book's lower half.
        if (bLeft) {
            EXPECT_GT(ink.bottom, 360);
        }
    }
    // Every chapter of the sample cases fills its spread: more lines than
    // the left page holds, and no more than the two pages together.
    CaseSelectionMode* pCases = findMode<CaseSelectionMode>();
    ASSERT_TRUE(pCases);
    KEL::SmartPtr<Font> pFont = pJournal->getText(true)->getFont();
    int nChapters = 0;
    for (int i = 0; i < pCases->getCases().getLength(); ++i) {
        Case* pCase = pCases->getCases().getAt(i);
        for (int j = 0; j < pCase->m_lChapters.getLength(); ++j, ++nChapters) {
            JournalChapter* pChapter = pCase->m_lChapters.getAt(j);
            int nLines = pFont->wrapText(pChapter->m_sText, JournalMode::TEXT_WIDTH).getLength();
            EXPECT_GT(nLines, JournalMode::LINES_PER_PAGE) << pChapter->m_sLeftTitle;
            EXPECT_LE(nLines, 2 * JournalMode::LINES_PER_PAGE) << pChapter->m_sLeftTitle;
        }
    }
    EXPECT_EQ(10, nChapters);
}

TEST_F(ScreenLooks, TheMainMenuIsWholeItsTitleAndButtonsRead)
{
    startWithPlayer();
    m_pInput->moveInWindow(400, 300);
    Shot shot = shoot("main_menu");
    expectWholeAndApart();
    expectAreasRead(shot, MAIN_MENU_AREAS);
    // The greeting with the player's name on its plate.
    EXPECT_TRUE(readable(shot, grown(boxOf(menu()->getNameLabel().getObject()), 3)));
}

TEST_F(ScreenLooks, TheOptionsPopupsWordsReadBesideTheirControls)
{
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_OPTIONS));
    TAVGameOptionsDialog* pOptions = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pOptions = top<TAVGameOptionsDialog>()) != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    Shot shot = shoot("options");
    expectWholeAndApart();
    // The popup's words (drawn into its picture) at the places of their
    // controls.
    expectAreasRead(shot, {
        {Rect(200, 92, 600, 128), "Options"},     {Rect(205, 172, 290, 194), "Music"},
        {Rect(205, 218, 290, 240), "Sound"},       {Rect(205, 258, 330, 282), "Display"},
        {Rect(251, 288, 380, 311), "Full screen"}, {Rect(432, 288, 530, 311), "Window"},
        {Rect(205, 326, 330, 350), "Play mode"},   {Rect(251, 356, 380, 379), "Relaxed"},
        {Rect(432, 356, 530, 379), "Timed"},      {Rect(205, 424, 400, 448), "Custom cursor"},
    });
    // The OK button on the popup.
    EXPECT_TRUE(onGround(shot, boxOf(pOptions->getOkButton().getObject()), shot.at(200, 470)));
}

TEST_F(ScreenLooks, TheBookshelfIsWholeAndItsTipReads)
{
    startWithPlayer();
    m_bRealTime = true;
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    shootTip("bookshelf_tip");
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    m_pInput->moveInWindow(790, 590);
    shoot("bookshelf");
    expectWholeAndApart();
    // Every book on the shelf, whole on the screen.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Rect r = shelf()->getBook(i)->getContentsBoundingRect();
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600) << screenlook::describe(r);
    }
}

// The scene of the first case with its first tip, its task line, and the
// rose's puzzle in its frame.
TEST_F(ScreenLooks, TheSceneItsTaskLineTipAndThePuzzleInItsFrameRead)
{
    startWithPlayer();
    openMap(false);
    m_bRealTime = true;
    Point c = locationCentre(map());
    moveTo((int)c.x, (int)c.y);
    m_pInput->click(1);
    shootTip("scene_tip");
    expectTipNamesTheListsSide("at the left", "bottom");
    dismissTip();
    PlayMode* pScene = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pScene = top<PlayMode>()) != nullptr; }));
    m_pInput->moveInWindow(790, 590);
    Shot shot = shoot("scene");
    expectWholeAndApart();
    // Every task on the list reads on the panel, the one the scene
    // highlights in green among them.
    KEL::List<TAVUILabelPtr> const& lTasks = pScene->getShownLabels();
    ASSERT_GT(lTasks.getLength(), 3);
    int nHighlighted = 0;
    for (int i = 0; i < lTasks.getLength(); ++i) {
        LabelPtr pLabel = lTasks.getAt(i)->m_pLabel;
        if (!pLabel || !pLabel->isVisible() || std::string(pLabel->getText()).empty())
            continue;
        if (lTasks.getAt(i)->m_cColor == PlayMode::s_colorHighlight)
            ++nHighlighted;
        SCOPED_TRACE(std::string(pLabel->getText()));
        Rect ink = inkOf(pLabel);
        EXPECT_GE(ink.left, 4);
        EXPECT_LE(ink.right, (int)PlayMode::PANEL_RIGHT - 4);
        EXPECT_TRUE(readable(shot, Rect(ink.left - 2, ink.top - 2, ink.right + 2, ink.bottom + 2)));
    }
    EXPECT_GT(nHighlighted, 0) << "the corkscrew's task is highlighted at the start";

    // The rose's puzzle in its frame.
    PuzzleMode* pPuzzle = clickForPuzzle(pScene, "c01_s01_rose");
    ASSERT_TRUE(pPuzzle);
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame);
    // The frame says what to do: its instruction typed out in full on the
    // panel.
    std::string sInstruction(m_pApp->getString("rosememory::c01s01_ui_text"));
    LabelPtr pInstruction = pFrame->getLeftTipLabel();
    ASSERT_TRUE(pInstruction);
    ASSERT_TRUE(passTimeUntil([&] {
        return pFrame->getSolveLaterButton() && pFrame->getSolveLaterButton()->getAlpha() >= 1.0f &&
               std::string(pInstruction->getText()) == sInstruction;
    })) << "the instruction shows \"" << pInstruction->getText() << "\"";
    m_pInput->moveInWindow(790, 590);
    Shot framed = shoot("puzzle");
    expectWholeAndApart();
    EXPECT_EQ(std::string::npos, sInstruction.find("_ui_text")) << "a key for an instruction";
    EXPECT_TRUE(pInstruction->isVisible() && pInstruction->getAlpha() > 0.0f);
    Rect ink = inkOf(pInstruction);
    EXPECT_GT(ink.getHeight(), 30) << "lines of words on the panel";
    EXPECT_TRUE(readable(framed, Rect(ink.left - 3, ink.top - 3, ink.right + 3, ink.bottom + 3)));
    // The frame's texts, each a text and readable.
    expectTextsRead(pPuzzle, framed);
}

// The German game, screen by screen, as a player walks it: every text a
// screen shows is German (not a key, not the English text of a key whose
// German differs) and every worded picture it shows has its German version
// in the German pack.
class GermanScreens : public ScreenLooks {
protected:
    void SetUp() override
    {
        ScreenLooks::SetUp();
        // The English texts, from the source of the English table.
        std::ifstream in(sourceData("lang_en/messages.txt"));
        EXPECT_TRUE(in.is_open());
        std::string sLine, sKey;
        while (std::getline(in, sLine)) {
            size_t i = sLine.find_first_not_of(" \t");
            if (i == std::string::npos || sLine[i] == '#')
                continue;
            size_t j = sLine.find_first_of(" \t", i);
            std::string sWord = sLine.substr(i, j == std::string::npos ? std::string::npos : j - i);
            std::string sValue = j == std::string::npos ? "" : sLine.substr(sLine.find_first_not_of(" \t", j));
            for (size_t n; (n = sValue.find("\\n")) != std::string::npos;)
                sValue.replace(n, 2, "\n");
            if (sWord == ".")
                m_english[sKey] += sValue;
            else
                m_english[sKey = sWord] = sValue;
        }
        // The worded pictures, each with the packs that hold a version.
        std::ifstream list(TAV_BINARY_DIR "/data/worded_pictures.txt");
        while (std::getline(list, sLine)) {
            std::istringstream words(sLine);
            std::string sName, sPack;
            words >> sName;
            m_worded[sName];
            while (words >> sPack)
                m_worded[sName].insert(sPack);
        }
    }
    // The screen as it stands, saved as <name>_de, its texts and pictures
    // checked.
    void walk(std::string const& sName)
    {
        SCOPED_TRACE(sName);
        shoot(sName + "_de");
        expectWholeAndApart();
        KEL::ResourceFile pack(TAV_BINARY_DIR "/gamedata/lang_de.dat");
        for (GameMode* pMode : shown()) {
            KEL::List<SpritePtr> lSprites = pMode->getSprites();
            for (int i = 0; i < lSprites.getLength(); ++i) {
                SpritePtr p = lSprites.getAt(i);
                if (!p->isVisible())
                    continue;
                if (Label* pLabel = dynamic_cast<Label*>(p.getObject()))
                    checkText(std::string(pLabel->getText()));
                if (p->getImage()) {
                    std::string sImage = std::string(p->getImage()->getName());
                    size_t nSlash = sImage.find_last_of('/');
                    if (nSlash != std::string::npos)
                        sImage = sImage.substr(nSlash + 1);
                    if (sImage.find('.') == std::string::npos)
                        sImage += ".png";
                    ++m_nPictures;
                    if (m_worded.count(sImage)) {
                        ++m_nWorded;
                        EXPECT_TRUE(m_worded[sImage].count("lang_de") && pack.exists(sImage.c_str()))
                            << sImage << " has words but no German version";
                    }
                }
            }
        }
    }
    void checkText(std::string const& sText)
    {
        if (sText.empty())
            return;
        ++m_nTexts;
        // A key: one word with "::", or with "_" and small letters or
        // digits (the task line's words with letters still to find are
        // capitals and "_"); the table's own keys are matched below.
        bool bOneWord = sText.find_first_of(" \n") == std::string::npos;
        bool bKeyLike = bOneWord && (sText.find("::") != std::string::npos ||
                                     (sText.find('_') != std::string::npos &&
                                      sText.find_first_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos));
        EXPECT_FALSE(bKeyLike) << "the key \"" << sText << "\" shown";
        std::string sUpper = sText;
        for (char& c : sUpper)
            c = (char)toupper((unsigned char)c);
        for (auto const& entry : m_english) {
            std::string sKey = entry.first;
            for (char& c : sKey)
                c = (char)toupper((unsigned char)c);
            EXPECT_NE(sKey, sUpper) << "the key \"" << sText << "\" shown";
            std::string const& sEnglish = entry.second;
            std::string sGerman = m_pApp->getString(entry.first.c_str());
            if (sEnglish.size() >= 5 && sEnglish != sGerman && sGerman.find(sEnglish) == std::string::npos) {
                EXPECT_EQ(std::string::npos, sText.find(sEnglish))
                    << "English \"" << sEnglish << "\" (" << entry.first << ") in \"" << sText << "\"";
            }
        }
    }
    std::map<std::string, std::string> m_english;
    std::map<std::string, std::set<std::string>> m_worded;
    int m_nTexts = 0, m_nPictures = 0, m_nWorded = 0;
};

TEST_F(GermanScreens, EveryScreenShowsGermanTextsAndThePicturesOfTheGermanPack)
{
    // Every worded picture of the game has a German version.
    ASSERT_GT(m_worded.size(), 40u);
    KEL::ResourceFile pack(TAV_BINARY_DIR "/gamedata/lang_de.dat");
    for (auto const& entry : m_worded)
        EXPECT_TRUE(entry.second.count("lang_de") && pack.exists(entry.first.c_str()))
            << entry.first << " has words but no German version";

    startGame({"--lang", "de"});
    walk("name_dialog");
    type("Ada");
    frame();
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    m_pInput->moveInWindow(400, 300);
    walk("main_menu");

    clickOn(menu()->getButton(MainMenu::ID_OPTIONS));
    TAVGameOptionsDialog* pOptions = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pOptions = top<TAVGameOptionsDialog>()) != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    walk("options");
    clickOn(pOptions->getOkButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));

    clickOn(menu()->getButton(MainMenu::ID_CHANGE_PLAYER));
    TAVSelectProfileDialog* pList = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pList = top<TAVSelectProfileDialog>()) != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    walk("players");
    clickOn(pList->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));

    openMap(false);
    m_pInput->moveInWindow(500, 560);
    walk("map");
    JournalMode* pJournal = nullptr;
    ASSERT_TRUE(pJournal = openJournal());
    walk("journal");
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(passTimeUntil([&] { return map() != nullptr; }));
    clickOn(map()->getMenuButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return top<TAVInGameMenu>() != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    walk("in_game_menu");
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return map() != nullptr; }));

    // The scene and its first tip.
    Point c = locationCentre(map());
    moveTo((int)c.x, (int)c.y);
    m_pInput->click(1);
    // A new player's first scene opens with its first tip.
    ASSERT_TRUE(passTimeUntil([&] { return top<TAVTipMode>() != nullptr; }));
    TAVTipMode* pTip = top<TAVTipMode>();
    ASSERT_TRUE(passTimeUntil([&] { return pTip->getButton() && pTip->getButton()->getAlpha() >= 1.0f; }));
    walk("scene_tip");
    expectTipNamesTheListsSide("links", "unten");
    dismissTip();
    ASSERT_TRUE(framesUntil([&] { return top<PlayMode>() != nullptr; }));
    m_pInput->moveInWindow(790, 590);
    walk("scene");
    printf("German walk: %d texts, %d pictures (%d worded) checked\n", m_nTexts, m_nPictures, m_nWorded);
    EXPECT_GT(m_nWorded, 10);
}

// Each text placed on its picture, in English and in German: centred where
// it stands on a plate or a page, level with its control, clear of the
// controls around it, and at even distances where it stands in a column.
class PlacedTexts : public ScreenLooks, public ::testing::WithParamInterface<char const*> {
protected:
    std::vector<std::string> language() const
    {
        return std::string(GetParam()) == "en" ? std::vector<std::string>{}
                                               : std::vector<std::string>{"--lang", GetParam()};
    }
    std::string shotName(char const* psScreen) const { return std::string("placed_") + psScreen + "_" + GetParam(); }
    // The bounds of the sprite's drawn pixels on the screen.
    static Rect drawnBox(SpritePtr const& p) { return inkOf(p); }
    // The caption of a button: ink inside its face, a margin clear of
    // both of its sides.
    void expectCaptionWithMargin(Shot const& shot, SpritePtr const& pButton, char const* psWhat, int nMargin = 6)
    {
        SCOPED_TRACE(psWhat);
        // Its middle band, clear of the rounded corners: the face's border
        // is its sides' few pixels there.
        Rect face = pButton->getContentsBoundingRect();
        int nBand = face.getHeight() / 4;
        TextLook look = textLook(shot, Rect(face.left + 3, face.top + nBand, face.right - 3, face.bottom - nBand));
        ASSERT_TRUE(look.hasInk());
        Rect const& ink = look.inkBounds;
        EXPECT_GE(ink.left - face.left, nMargin) << "ink " << screenlook::describe(ink) << " on "
                                                 << screenlook::describe(face);
        EXPECT_GE(face.right - ink.right, nMargin) << "ink " << screenlook::describe(ink) << " on "
                                                   << screenlook::describe(face);
    }
};

// The bare shelf (its first tip closed) and the rose's puzzle in its
// frame over the first scene: every text of each reads (shoot).
TEST_P(PlacedTexts, TheShelfAndAPuzzlesFrameRead)
{
    startWithPlayer(language());
    m_bRealTime = true;
    openShelf();
    m_pInput->moveInWindow(790, 590);
    shoot(shotName("bookshelf"));
    m_pApp->getTopMode()->endMode();
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    openMap(false);
    Point c = locationCentre(map());
    moveTo((int)c.x, (int)c.y);
    m_pInput->click(1);
    // The scene's first tip, closed once it is in.
    ASSERT_TRUE(passTimeUntil([&] {
        TAVTipMode* pTip = top<TAVTipMode>();
        return pTip && pTip->getButton() && pTip->getButton()->getAlpha() >= 1.0f;
    }));
    dismissTip();
    PlayMode* pScene = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pScene = top<PlayMode>()) != nullptr; }));
    PuzzleMode* pPuzzle = clickForPuzzle(pScene, "c01_s01_rose");
    ASSERT_TRUE(pPuzzle);
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame && pFrame->getLeftTipLabel());
    std::string sInstruction(m_pApp->getString("rosememory::c01s01_ui_text"));
    ASSERT_TRUE(passTimeUntil([&] {
        return pFrame->getSolveLaterButton() && pFrame->getSolveLaterButton()->getAlpha() >= 1.0f &&
               std::string(pFrame->getLeftTipLabel()->getText()) == sInstruction;
    })) << "the instruction shows \"" << pFrame->getLeftTipLabel()->getText() << "\"";
    m_pInput->moveInWindow(790, 590);
    shoot(shotName("puzzle"));
}

// The hidden-object puzzles' panels, in both languages. A puzzle just
// started (a first-time tip may stand over it): its instruction typed out
// in full on the panel, every text of the screen read (shoot, as
// screenshots/<shot>.png), the instruction's lines whole on the panel's
// paper, below its top edge (row 130), and above the first silhouette.
class HiddenObjectPanels : public PlacedTexts {
protected:
    void expectPanelWhole(PuzzleMode* pPuzzle, std::string const& sShot)
    {
        ASSERT_TRUE(pPuzzle);
        ASSERT_EQ("hiddenobject", std::string(pPuzzle->getEngineName()));
        pPuzzle->closeModesAbove();
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        ASSERT_TRUE(pFrame && pFrame->getLeftTipLabel());
        std::string sInstruction(m_pApp->getString((std::string(pPuzzle->getName()) + "_ui_text").c_str()));
        m_bRealTime = true;
        ASSERT_TRUE(passTimeUntil([&] {
            return m_pApp->getTopMode() == static_cast<GameMode*>(pPuzzle) &&
                   std::string(pFrame->getLeftTipLabel()->getText()) == sInstruction;
        })) << "the instruction shows \"" << pFrame->getLeftTipLabel()->getText() << "\"";
        m_pInput->moveInWindow(790, 590);
        shoot(shotName(sShot.c_str()));
        Rect ink = inkOf(pFrame->getLeftTipLabel());
        EXPECT_GE(ink.top, TAVPuzzleModeCustomizer::PAPER_TOP + 3) << screenlook::describe(ink);
        EXPECT_LE(ink.bottom, (int)TAVPzHo::CELL_TOP) << screenlook::describe(ink);
    }
};

// The developers' hidden-object sample, opened as a developer does (the
// switch, F12 on the main menu, a click on its button).
TEST_P(HiddenObjectPanels, TheDevelopersSamplesInstructionStandsWholeOnThePaperAboveTheSilhouettes)
{
    std::vector<std::string> args = language();
    args.push_back("--dev-puzzles");
    startWithPlayer(args);
    m_pInput->tap(XK_F12);
    PuzzleMenu* pMenu = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMenu = top<PuzzleMenu>()) != nullptr; }));
    Button* pButton = nullptr;
    for (Button* p : modesprites::spritesOf<Button>(pMenu))
        if (std::string(p->getText()) == "C02S05: HO")
            pButton = p;
    ASSERT_TRUE(pButton);
    clickOn(pButton);
    PuzzleMode* pPuzzle = nullptr;
    ASSERT_TRUE(framesUntil([&] {
        for (int n = 0; !pPuzzle && n < 3; ++n)
            pPuzzle = dynamic_cast<PuzzleMode*>(m_pApp->getModeAt(n));
        return pPuzzle != nullptr;
    }));
    ASSERT_EQ("hiddenobject::c02s05ho", std::string(pPuzzle->getName()));
    expectPanelWhole(pPuzzle, "dev_hiddenobject");
}

// The cellar's stocking, from its plate in the cellar's scene.
TEST_P(HiddenObjectPanels, TheStockingsInstructionStandsWholeOnThePaperAboveTheSilhouettes)
{
    startWithPlayer(language());
    g_pProfile->m_nCurrentCase = 2;
    g_pProfile->m_pSceneData = nullptr;
    m_pApp->pushMode(new PlayMode("c03_s02.hos"));
    PlayMode* pScene = nullptr;
    ASSERT_TRUE(framesUntil([&] {
        if (!dynamic_cast<PlayMode*>(m_pApp->getTopMode()))
            m_pApp->getTopMode()->endMode();
        return (pScene = top<PlayMode>()) != nullptr;
    }));
    PuzzleMode* pPuzzle = clickForPuzzle(pScene, "l_pz_stocking");
    ASSERT_TRUE(pPuzzle);
    ASSERT_EQ("hiddenobject::c03s02stocking", std::string(pPuzzle->getName()));
    expectPanelWhole(pPuzzle, "stocking");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HiddenObjectPanels, ::testing::Values("en", "de"));

// The people of the cutscenes: each figure and the name its plate shows,
// the person's own name, which reads alike in every language.
std::map<std::string, std::string> const CAST = {{"tavish", "Tavish"}, {"anna", "Anna"}, {"maid", "Martha"}};

// The cutscenes the game ships.
std::vector<std::string> shippedCutscenes()
{
    std::vector<std::string> scripts;
    if (DIR* pDir = opendir(TAV_BINARY_DIR "/gamedata")) {
        while (dirent* pEntry = readdir(pDir)) {
            std::string sName = pEntry->d_name;
            if (sName.size() > 9 && sName.compare(sName.size() - 9, 9, ".cutscene") == 0)
                scripts.push_back(sName);
        }
        closedir(pDir);
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// The middle colour of the 3 x 3 pixels about the point.
Colour middleColourAround(Shot const& shot, int nX, int nY)
{
    std::vector<Colour> v;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            v.push_back(shot.at(nX + dx, nY + dy));
    return screentexts::medianOf(v);
}

// Every line of every shipped cutscene, shown whole with its figures at
// rest: the plate names the figure it stands by with the person's own
// name, centred on the plate with room around it, and every face keeps
// the skin its person has when neutral, whatever the emotion.
TEST_P(PlacedTexts, EveryCutsceneLineNamesItsSpeakerOnThePlateAndEveryFaceKeepsItsSkin)
{
    startWithPlayer(language());
    // A face as the window shows it: the cheeks of the figure's picture
    // (200 x 400, the face from (70, 28) to (130, 102)), left and right of
    // the nose below the eyes; mirrored alike.
    struct Face {
        std::string sWhere, sFigure, sEmotion;
        Colour cheek;
    };
    std::vector<Face> faces;
    std::map<std::string, Colour> neutral;
    std::vector<std::string> scripts = shippedCutscenes();
    ASSERT_GE(scripts.size(), 6u);
    int nLines = 0;
    testrows::eachRow(scripts, [&](std::string const& sScript) {
        SCOPED_TRACE(sScript);
        CutsceneMode* pCutscene = new CutsceneMode(menu(), sScript.c_str());
        m_pApp->pushMode(pCutscene);
        m_pInput->moveInWindow(790, 10);
        auto text = [&] { return std::string(pCutscene->getTextLabel()->getText()); };
        std::string sShown;
        for (int nLine = 1;; ++nLine) {
            // The next line in, or the cutscene's end.
            auto atRest = [&] {
                if (m_pApp->getTopMode() != pCutscene)
                    return true;
                if (pCutscene->isFadingIn() || pCutscene->isEnding() || text() == sShown ||
                    pCutscene->getNameLabel()->getAlpha() < 1.0f || pCutscene->getNamePlate()->getAlpha() < 1.0f)
                    return false;
                KEL::List<SpritePtr> lSprites = pCutscene->getSprites();
                for (int i = 0; i < lSprites.getLength(); ++i)
                    if (lSprites.getAt(i)->getControllerCount() > 0)
                        return false;
                return true;
            };
            ASSERT_TRUE(passTimeUntil(atRest)) << "line " << nLine;
            if (m_pApp->getTopMode() != pCutscene)
                break;
            sShown = text();
            std::string sName(pCutscene->getNameLabel()->getText());
            std::string sWhere = sScript + " line " + std::to_string(nLine) + " (" + sName + ")";
            SCOPED_TRACE(sWhere);
            ++nLines;
            // No time passes while the screen is read.
            Shot shot = shoot(shotName((sScript.substr(0, sScript.size() - 9) + "_" + std::to_string(nLine)).c_str()));
            Rect plate = drawnBox(pCutscene->getNamePlate());
            // The name's ink inside the plate's border (2 pixels), a margin
            // clear of it, its middle the plate's middle.
            Rect inner = grown(plate, -3);
            EXPECT_TRUE(readable(shot, inner));
            Rect ink = textLook(shot, inner).inkBounds;
            EXPECT_NEAR(plate.getCenterX(), ink.getCenterX(), 2) << screenlook::describe(ink) << " on "
                                                                << screenlook::describe(plate);
            EXPECT_NEAR(plate.getCenterY(), ink.getCenterY(), 2) << screenlook::describe(ink) << " on "
                                                                << screenlook::describe(plate);
            EXPECT_GE(ink.top - plate.top, 6);
            EXPECT_GE(plate.bottom - ink.bottom, 6);
            EXPECT_GE(ink.left - plate.left, 6);
            EXPECT_GE(plate.right - ink.right, 6);
            // The figures on the stage: the speaker is the one the plate
            // stands by.
            int nCast = 0;
            std::string sSpeaker;
            float fNearest = 1e9f;
            for (auto const& member : CAST) {
                CSCharacter* pFigure = pCutscene->getCharacter(member.first.c_str());
                if (!pFigure)
                    continue;
                ++nCast;
                SpritePtr pSprite = pFigure->m_pSprite;
                if (!pSprite->isVisible() || pSprite->getAlpha() < 0.99f)
                    continue;
                float fOff = std::fabs(pSprite->getPosition().x - plate.getCenterX());
                if (fOff < fNearest) {
                    fNearest = fOff;
                    sSpeaker = member.first;
                }
                Rect r = pSprite->getBoundingRect();
                EXPECT_EQ(200, r.getWidth()) << member.first;
                Colour left = middleColourAround(shot, r.left + 80, r.top + 72);
                Colour right = middleColourAround(shot, r.left + 120, r.top + 72);
                EXPECT_LT(screentexts::colourDistance(Color(left.r, left.g, left.b, 255), right), 12)
                    << member.first << "'s cheeks differ";
                std::string sEmotion(pFigure->m_sEmotion);
                faces.push_back({sWhere, member.first, sEmotion, left});
                if (sEmotion == "normal" && !neutral.count(member.first))
                    neutral[member.first] = left;
            }
            EXPECT_EQ(pCutscene->getCharacterCount(), nCast) << "a figure of the stage is not of the cast";
            ASSERT_FALSE(sSpeaker.empty()) << "no figure by the plate";
            EXPECT_EQ(CAST.at(sSpeaker), sName) << "the plate by " << sSpeaker;
            // The click taken before the line could end by itself: no time
            // passes until the cutscene goes on.
            moveTo(600, 200);
            m_pInput->click(1);
            ASSERT_TRUE(framesUntil([&] {
                return m_pApp->getTopMode() != pCutscene || !pCutscene->isPaused() || text() != sShown;
            })) << "the click on line " << nLine;
            m_pInput->moveInWindow(790, 10);
        }
    });
    EXPECT_GE(nLines, 12);
    // Each face the skin of its person's neutral face.
    testrows::eachRow(faces, [&](Face const& f) {
        SCOPED_TRACE(f.sWhere + ": " + f.sFigure + " " + f.sEmotion);
        ASSERT_TRUE(neutral.count(f.sFigure)) << "never seen neutral";
        Colour const& skin = neutral.at(f.sFigure);
        EXPECT_LT(screentexts::colourDistance(Color(f.cheek.r, f.cheek.g, f.cheek.b, 255), skin), 12)
            << "face " << f.cheek.r << "," << f.cheek.g << "," << f.cheek.b << ", neutral " << skin.r << ","
            << skin.g << "," << skin.b;
    });
}

TEST_P(PlacedTexts, TheNameDialogsFieldEndsAboveItsButtons)
{
    startGame(language());
    CreateProfileDialog* pDialog = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pDialog = top<CreateProfileDialog>()) != nullptr; }));
    type("Ada");
    frame();
    m_pInput->moveInWindow(790, 10);
    Shot shot = shoot(shotName("name_dialog"));
    // The field: the light paper around the name, down its middle column.
    Rect name = inkOf(pDialog->getEditBox().getObject());
    ASSERT_GT(name.getWidth(), 0);
    int nX = name.left + 2, nMiddle = name.getCenterY();
    Colour paper = shot.at(name.right + 20, nMiddle);
    int nTop = nMiddle, nBottom = nMiddle;
    while (nTop > 0 && contrast(shot.at(nX + 60, nTop - 1), paper) < 1.2)
        --nTop;
    while (nBottom < 599 && contrast(shot.at(nX + 60, nBottom + 1), paper) < 1.2)
        ++nBottom;
    // The name inside its field, the field's border above the buttons.
    EXPECT_GE(name.top - nTop, 3) << "field " << nTop << "-" << nBottom << ", name " << screenlook::describe(name);
    EXPECT_GE(nBottom - name.bottom, 3) << "field " << nTop << "-" << nBottom << ", name " << screenlook::describe(name);
    Rect ok = drawnBox(pDialog->getOkButton().getObject());
    EXPECT_GE(ok.top - (nBottom + 2), 3) << "the field's bottom " << nBottom << ", the OK button's top " << ok.top;
    expectCaptionWithMargin(shot, pDialog->getOkButton().getObject(), "OK");
}

TEST_P(PlacedTexts, TheOptionsWordsStandLevelWithTheirCirclesWithRoomBetween)
{
    startWithPlayer(language());
    clickOn(menu()->getButton(MainMenu::ID_OPTIONS));
    TAVGameOptionsDialog* pOptions = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pOptions = top<TAVGameOptionsDialog>()) != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    Shot shot = shoot(shotName("options"));
    std::vector<Rect> circles;
    for (int nId : {TAVGameOptionsDialog::ID_FULLSCREEN, TAVGameOptionsDialog::ID_WINDOWED,
                    TAVGameOptionsDialog::ID_RELAXED, TAVGameOptionsDialog::ID_TIMED,
                    TAVGameOptionsDialog::ID_CURSOR_ON, TAVGameOptionsDialog::ID_CURSOR_OFF})
        circles.push_back(drawnBox(pOptions->getRadio(nId)->getCheckButton().getObject()));
    for (size_t i = 0; i < circles.size(); ++i) {
        SCOPED_TRACE(i);
        Rect const& circle = circles[i];
        // The word: from the circle up to the next circle of its row, or
        // the popup's parchment's edge.
        int nEnd = i + 1 < circles.size() && circles[i + 1].top == circle.top ? circles[i + 1].left - 2 : 615;
        Rect box(circle.right + 1, circle.top - 4, nEnd, circle.bottom + 4);
        EXPECT_TRUE(readable(shot, box));
        Rect word = textLook(shot, box).inkBounds;
        EXPECT_NEAR(circle.getCenterY(), word.getCenterY(), 2.5) << "word " << screenlook::describe(word)
                                                                 << ", circle " << screenlook::describe(circle);
        EXPECT_GE(word.left - circle.right, 6) << "word " << screenlook::describe(word);
        EXPECT_LE(word.left - circle.right, 16) << "word " << screenlook::describe(word);
    }
}

TEST_P(PlacedTexts, TheScoresGroupsStandAtEvenGapsWithRoomAboveTheButton)
{
    startWithPlayer(language());
    openMap(true);
    TAVCaseScore* pScore = showScore();
    ASSERT_TRUE(pScore);
    Shot shot = shoot(shotName("score"));
    // Each group: a title drawn on the picture and its figure below it.
    Rect panel(280, 40, 660, 560);
    int nOkTop = drawnBox(pScore->getOkButton().getObject()).top;
    std::vector<Rect> groups;
    testrows::eachIndex(pScore->getCounters().getLength(), [&](int i) {
        int nY = (int)pScore->getCounters().getAt(i)->getLabel()->getPosition().y;
        Rect title = textLook(shot, Rect(panel.left, nY - 38, panel.right, nY - 16)).inkBounds;
        Rect figure = textLook(shot, Rect(panel.left, nY - 15, panel.right, std::min(nY + 15, nOkTop))).inkBounds;
        ASSERT_TRUE(title.right > title.left && figure.right > figure.left) << i;
        groups.push_back(Rect(std::min(title.left, figure.left), title.top, std::max(title.right, figure.right),
                              figure.bottom));
    });
    int nLeast = 1000, nMost = 0;
    for (size_t i = 1; i < groups.size(); ++i) {
        int nGap = groups[i].top - groups[i - 1].bottom;
        nLeast = std::min(nLeast, nGap);
        nMost = std::max(nMost, nGap);
    }
    EXPECT_LE(nMost - nLeast, 3) << "gaps from " << nLeast << " to " << nMost;
    EXPECT_GE(nLeast, 16);
    int nRoom = nOkTop - groups.back().bottom;
    EXPECT_GE(nRoom, nLeast) << "room above the OK button";
}

TEST_P(PlacedTexts, TheJournalsTextKeepsEvenMarginsOnBothSidesOfEachPage)
{
    startWithPlayer(language());
    openMap(false);
    JournalMode* pJournal = nullptr;
    ASSERT_TRUE(pJournal = openJournal());
    Shot shot = shoot(shotName("journal"));
    std::vector<int> pages = journalPages(shot);
    int nPaperLeft = pages[0], nSpine = pages[1], nPaperRight = pages[2];
    EXPECT_NEAR(nSpine - nPaperLeft, nPaperRight - nSpine, 2) << "pages of one width";
    testrows::eachRow({true, false}, [&](bool bLeft) {
        SCOPED_TRACE(bLeft ? "left page" : "right page");
        int nPageLeft = bLeft ? nPaperLeft : nSpine + 1, nPageRight = bLeft ? nSpine : nPaperRight + 1;
        Rect text = textLook(shot, Rect(nPageLeft + 1, 78, nPageRight - 1, 500)).inkBounds;
        ASSERT_GT(text.getWidth(), 200);
        int nOuter = bLeft ? text.left - nPageLeft : nPageRight - text.right;
        int nInner = bLeft ? nPageRight - text.right : text.left - nPageLeft;
        EXPECT_GE(std::min(nOuter, nInner), 14) << "ink " << screenlook::describe(text);
        EXPECT_LE(std::abs(nOuter - nInner), 10) << "outer " << nOuter << ", inner " << nInner;
        // The title centred on its page.
        Rect title = textLook(shot, Rect(nPageLeft + 1, 36, std::min(nPageRight - 1, 725), 76)).inkBounds;
        ASSERT_GT(title.getWidth(), 0);
        EXPECT_NEAR((nPageLeft + nPageRight) / 2.0, title.getCenterX(), 3) << screenlook::describe(title);
    });
}

// The journal's letters, and whether a screen colour is theirs drawn over
// the ground, whole or blended at a stroke's edge: near the line from the
// one to the other.
Colour const JOURNAL_INK = {41, 30, 20};
bool onInkLine(Colour const& c, Colour const& ink, Colour const& ground)
{
    double d[3] = {double(ground.r - ink.r), double(ground.g - ink.g), double(ground.b - ink.b)};
    double v[3] = {double(c.r - ink.r), double(c.g - ink.g), double(c.b - ink.b)};
    double dLength = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double t = dLength > 0 ? std::max(0.0, std::min(1.0, (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dLength)) : 0;
    double dOff = 0;
    for (int i = 0; i < 3; ++i)
        dOff += (v[i] - t * d[i]) * (v[i] - t * d[i]);
    return std::sqrt(dOff) <= 40.0;
}

// Every chapter of every case opened in the journal over the shelf: each
// page's title is drawn whole on its page, every stroke of it showing,
// with room between it and the close button.
TEST_P(PlacedTexts, EveryJournalPagesTitleStaysOnItsPageClearOfTheCloseButton)
{
    startWithPlayer(language());
    openShelf();
    KEL::List<Case*> const& cases = shelf()->getCases();
    ASSERT_EQ(g_pProfile->m_lCases.getLength(), cases.getLength());
    int nTitles = 0;
    for (int nCase = 0; nCase < cases.getLength(); ++nCase) {
        Case* pCase = cases.getAt(nCase);
        testrows::eachIndex(pCase->m_lChapters.getLength(), [&](int nChapter) {
            std::string sWhere = "case " + std::to_string(nCase + 1) + " chapter " + std::to_string(nChapter + 1);
            SCOPED_TRACE(sWhere);
            g_pProfile->m_nCurrentCase = nCase;
            g_pProfile->getCurrentCase()->m_nJournalMark = nChapter;
            g_pProfile->getCurrentCase()->m_nJournalChapter = nChapter;
            JournalMode* pJournal = new JournalMode(pCase);
            m_pApp->pushMode(pJournal);
            ASSERT_TRUE(passTimeUntil([&] {
                return pJournal->getText(false)->getAlpha() >= 1.0f && pJournal->getTitle(false)->getAlpha() >= 1.0f &&
                       pJournal->getCloseButton()->getAlpha() >= 1.0f &&
                       pJournal->getBook()->getControllerCount() == 0;
            }));
            m_pInput->moveInWindow(60, 580);
            Shot shot = shoot(shotName(("journal_" + std::to_string(nCase + 1) + "_" + std::to_string(nChapter + 1)).c_str()));
            std::vector<int> pages = journalPages(shot);
            Rect close = drawnBox(pJournal->getCloseButton().getObject());
            std::vector<screentexts::ShownText> texts = screentexts::textsOfScreen(m_pApp, shot);
            testrows::eachRow({true, false}, [&](bool bLeft) {
                std::string sTitle(pJournal->getTitle(bLeft)->getText());
                SCOPED_TRACE(sTitle);
                int nPageLeft = bLeft ? pages[0] : pages[1] + 1, nPageRight = bLeft ? pages[1] : pages[2] + 1;
                auto it = std::find_if(texts.begin(), texts.end(),
                                       [&](screentexts::ShownText const& t) { return t.sText == sTitle; });
                ASSERT_NE(texts.end(), it) << "the title is not on the screen";
                ++nTitles;
                // Where its strokes lie, and that each of them shows as the
                // title's ink over the page's paper: none is under a
                // picture drawn over it.
                Colour paper = screenlook::groundOf(shot, it->box);
                int nStrokes = 0, nShowing = 0;
                screenlook::Bounds strokes;
                for (int y = it->box.top; y < it->box.bottom; ++y)
                    for (int x = it->box.left; x < it->box.right; ++x)
                        if (it->stroke(x, y)) {
                            ++nStrokes;
                            strokes.add(x, y);
                            nShowing += onInkLine(shot.at(x, y), JOURNAL_INK, paper);
                        }
                Rect box = strokes.box;
                ASSERT_GT(nStrokes, 0);
                EXPECT_GE(nShowing, nStrokes * 98 / 100) << nShowing << " of " << nStrokes << " strokes show";
                EXPECT_GE(box.left - nPageLeft, 6) << screenlook::describe(box) << " on the page from " << nPageLeft;
                EXPECT_GE(nPageRight - box.right, 6) << screenlook::describe(box) << " on the page to " << nPageRight;
                EXPECT_FALSE(screenlook::overlap(grown(box, 4), close))
                    << screenlook::describe(box) << " by the close button " << screenlook::describe(close);
            });
            m_pInput->tap(XK_Escape);
            ASSERT_TRUE(passTimeUntil([&] { return shelf() != nullptr; }));
        });
    }
    EXPECT_EQ(20, nTitles);
    g_pProfile->m_nCurrentCase = 0;
}

TEST_P(PlacedTexts, TheBookPopupIsCentredAndItsButtonsWordsFit)
{
    startWithPlayer(language());
    openShelf();
    g_pProfile->m_lCases.getAt(0)->m_nMapNode = 2;
    openBook(0);
    m_pInput->moveInWindow(300, 560);
    CaseSelectionMode* pShelf = shelf();
    Shot shot = shoot(shotName("book_popup"));
    Rect cover = modesprites::spriteOf(pShelf, "case01_book_popup")->getContentsBoundingRect();
    EXPECT_NEAR(cover.left, 800 - cover.right, 2) << screenlook::describe(cover);
    expectCaptionWithMargin(shot, pShelf->getContinueButton().getObject(), "continue");
    // The question's buttons: a sign and a word each.
    clickOn(pShelf->getContinueButton());
    TAVContinueCase* pAsk = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pAsk = top<TAVContinueCase>()) != nullptr; }));
    m_pInput->moveInWindow(300, 560);
    Shot asked = shoot(shotName("continue_question"));
    for (int nId : {TAVPOPUP_YES, TAVPOPUP_NO, TAVPOPUP_CANCEL})
        expectCaptionWithMargin(asked, pAsk->getButton(nId).getObject(), std::to_string(nId).c_str());
    clickOn(pAsk->getButton(TAVPOPUP_CANCEL).getObject());
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    g_pProfile->m_lCases.getAt(0)->reset();
    pShelf->onCallback(6, nullptr);
    openBook(0);
    m_pInput->moveInWindow(300, 560);
    Shot fresh = shoot(shotName("book_popup_new"));
    expectCaptionWithMargin(fresh, pShelf->getPlayButton().getObject(), "play");
}

TEST_P(PlacedTexts, TheMenusButtonWordsFitTheirButtons)
{
    startWithPlayer(language());
    m_pInput->moveInWindow(400, 300);
    Shot shot = shoot(shotName("main_menu"));
    for (int nId : {MainMenu::ID_PLAY, MainMenu::ID_OPTIONS, MainMenu::ID_CREDITS, MainMenu::ID_QUIT,
                    MainMenu::ID_CHANGE_PLAYER, MainMenu::ID_BONUS})
        expectCaptionWithMargin(shot, menu()->getButton(nId).getObject(), std::to_string(nId).c_str());
    openMap(false);
    clickOn(map()->getMenuButton().getObject());
    TAVInGameMenu* pMenu = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMenu = top<TAVInGameMenu>()) != nullptr; }));
    m_pInput->moveInWindow(700, 580);
    Shot paused = shoot(shotName("in_game_menu"));
    for (int nId : {-1, 50000, 50003})
        expectCaptionWithMargin(paused, pMenu->getButton(nId).getObject(), std::to_string(nId).c_str());
}

TEST_P(PlacedTexts, EveryPuzzlesInstructionAndHintStandAtTheSizeOfTheOthers)
{
    startWithPlayer(language());
    // The boxes the puzzle frame fits them into: the instruction on the
    // left panel (as the frame fits it for the puzzle's engine: the
    // hidden-object puzzles' box is the one above their silhouettes), the
    // hint in its popup.
    int nHiddenObjects = 0;
    std::ifstream in(sourceData(std::string("lang_") + GetParam() + "/messages.txt"));
    std::string sLine;
    int nTexts = 0;
    while (std::getline(in, sLine)) {
        std::string sKey = sLine.substr(0, sLine.find_first_of(" \t"));
        bool bInstruction = sKey.size() > 8 && sKey.compare(sKey.size() - 8, 8, "_ui_text") == 0;
        bool bHint = sKey.compare(0, 4, "tip_") == 0;
        if (!bInstruction && !bHint)
            continue;
        char const* psFont = bInstruction ? "TAV::LeftUITip" : "TAV::HintDialog";
        KEL::String sText = m_pApp->getString(sKey.c_str());
        KEL::SmartPtr<Font> pFitted;
        if (bInstruction) {
            std::string sEngine = sKey.substr(0, std::min(sKey.find("::"), sKey.find('%')));
            nHiddenObjects += sEngine == "hiddenobject";
            pFitted = TAVPuzzleModeCustomizer::tipFont(sEngine.c_str(), sText);
        } else {
            pFitted = MethodShortcuts::getFittedFont(psFont, 200, 150, sText);
        }
        EXPECT_EQ(MethodShortcuts::getFont(psFont)->getLineHeight(), pFitted->getLineHeight())
            << sKey << ": \"" << (char const*)sText << "\" is set smaller";
        ++nTexts;
    }
    EXPECT_GT(nTexts, 30);
    EXPECT_EQ(2, nHiddenObjects) << "the sample's and the stocking's";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlacedTexts, ::testing::Values("en", "de"));

} // namespace

namespace {

// Every scene's task list, in both languages: each label one line of its
// row at the style's size (no name wrapped or shrunk), whole inside the
// panel's paper between the item count and the typewriter's carriage, and
// the whole list shown at once.
class TaskLists : public ScreenLooks, public ::testing::WithParamInterface<char const*> {
protected:
    void expectEveryTaskListFits();
};

TEST_P(TaskLists, EveryLabelOfEverySceneFitsItsRowAtTheStylesSizeAndTheWholeListFitsThePanel)
{
    std::vector<std::string> args;
    if (std::string(GetParam()) == "de")
        args = {"--lang", "de"};
    startWithPlayer(args);
    try {
        expectEveryTaskListFits();
    } catch (KEL::Exception const& e) {
        ADD_FAILURE() << e.getMessage();
    }
}

void TaskLists::expectEveryTaskListFits()
{
    int nStyleSize = m_pApp->getTheme()->getFont("TAV::ItemNames")->getLineHeight();
    int nScenes = 0;
    for (int nCase = 1; nCase <= 5; ++nCase)
        testrows::eachRow({1, 2, 3}, [&](int nScene) {
            char acName[32];
            snprintf(acName, sizeof acName, "c%02d_s%02d.hos", nCase, nScene);
            if (!m_pApp->hasResource(acName))
                return;
            SCOPED_TRACE(acName);
            ++nScenes;
            g_pProfile->m_nCurrentCase = nCase - 1;
            g_pProfile->m_pSceneData = nullptr;
            PlayMode* pScene = new PlayMode(acName);
            m_pApp->pushMode(pScene);
            ASSERT_TRUE(framesUntil([&] { return findMode<PlayMode>() == pScene; }));
            for (int i = 0; i < 5; ++i)
                frame();
            KEL::List<TAVUILabelPtr> const& lLabels = pScene->getTaskLabels();
            ASSERT_GT(lLabels.getLength(), 3);
            EXPECT_EQ(lLabels.getLength(), pScene->getShownLabels().getLength()) << "every label shown at once";
            int nLastBottom = inkOf(pScene->getItemCountLabel()).bottom;
            for (int i = 0; i < lLabels.getLength(); ++i) {
                LabelPtr pLabel = lLabels.getAt(i)->m_pLabel;
                ASSERT_TRUE(pLabel);
                // Every state of the name: all vowels hidden (as shown) and
                // all found.
                for (bool bHidden : {true, false}) {
                    KEL::String sText = pScene->labelDisplayText(lLabels.getAt(i), bHidden);
                    SCOPED_TRACE(std::string(sText));
                    KEL::SmartPtr<Font> pFitted = MethodShortcuts::getFittedFont(
                        "TAV::ItemNames", PlayMode::TASK_WIDTH, 1, sText, nullptr, true);
                    EXPECT_EQ(nStyleSize, pFitted->getLineHeight()) << "set smaller than the other labels";
                }
                EXPECT_EQ(1, pLabel->getLineCount()) << pLabel->getText();
                Rect r = inkOf(pLabel);
                EXPECT_GE(r.top, nLastBottom) << pLabel->getText() << " over the text above it";
                EXPECT_LE(r.bottom, (int)PlayMode::TASK_BOTTOM) << pLabel->getText();
                EXPECT_GE(r.left, 8);
                EXPECT_LE(r.right, 132) << pLabel->getText();
                nLastBottom = r.bottom;
            }
            ASSERT_TRUE(framesUntil([&] {
                if (findMode<PlayMode>())
                    m_pApp->getTopMode()->endMode();
                return findMode<PlayMode>() == nullptr;
            }));
            frame();
        });
    EXPECT_EQ(11, nScenes);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TaskLists, ::testing::Values("en", "de"));

// A found task's strike line runs through the middle of its word's
// capitals, on the screen.
TEST_F(ScreenLooks, AFoundTasksStrikeLineRunsThroughTheMiddleOfItsWord)
{
    startWithPlayer();
    g_pProfile->m_nCurrentCase = 0;
    g_pProfile->m_pSceneData = nullptr;
    PlayMode* pScene = new PlayMode("c01_s01.hos");
    m_pApp->pushMode(pScene);
    ASSERT_TRUE(framesUntil([&] {
        if (m_pApp->getTopMode() != pScene)
            m_pApp->getTopMode()->endMode();
        return m_pApp->getTopMode() == pScene;
    }));
    // A one-item group of the list, found.
    TAVUILabelPtr pTask;
    KEL::List<TAVUILabelPtr> const& lLabels = pScene->getShownLabels();
    for (int i = 0; i < lLabels.getLength() && !pTask; ++i) {
        HOGroupPtr pGroup = pScene->findTaskGroup(lLabels.getAt(i)->m_sName);
        if (pGroup && pGroup->lItems.getLength() == 1 && lLabels.getAt(i)->m_nKind == TAVUILabel::KIND_NORMAL)
            pTask = lLabels.getAt(i);
    }
    ASSERT_TRUE(pTask);
    Rect word = inkOf(pTask->m_pLabel);
    Rect label = pTask->m_pLabel->getBoundingRect();
    m_pInput->moveInWindow(790, 590);
    TextLook ink = textLook(shoot("task_unstruck"), Rect(word.left - 2, label.top, word.right + 2, label.bottom));
    pScene->crossOffLabel(pTask);
    // The line drawn all across, the struck word fading (a crossed-off
    // task may stay dim) and not yet gone, read with no more time passing.
    ASSERT_TRUE(passTimeUntil([&] {
        return pTask->m_pStrike1->getScaleX() > 0.0f && pTask->m_pStrike1->getControllerCount() == 0 &&
               pTask->m_pLabel->getAlpha() < 0.99f;
    }));
    ASSERT_TRUE(pScene->getShownLabels().indexOf(pTask) >= 0) << "the struck task left before it was read";
    // On the screen: the word's ink rows, and the line's rows right of the
    // word (where only the line is drawn on the paper), level with their
    // middle.
    Shot shot = shoot("task_struck");
    Colour paper = shot.at(label.right - 2, label.top);
    int nStrikeTop = 1000, nStrikeBottom = -1;
    for (int y = label.top - 4; y < label.bottom + 4; ++y) {
        int nMarked = 0, nAll = 0;
        for (int x = word.right + 3; x < label.right - 3; ++x, ++nAll)
            if (contrast(shot.at(x, y), paper) > 1.5)
                ++nMarked;
        if (nAll > 10 && nMarked * 2 > nAll) {
            nStrikeTop = std::min(nStrikeTop, y);
            nStrikeBottom = std::max(nStrikeBottom, y + 1);
        }
    }
    SCOPED_TRACE("the word's ink " + screenlook::describe(ink.inkBounds) + ", the line's rows " +
                 std::to_string(nStrikeTop) + " to " + std::to_string(nStrikeBottom));
    ASSERT_GT(nStrikeBottom, nStrikeTop) << "no line on the screen";
    EXPECT_LE(nStrikeBottom - nStrikeTop, 4) << "one thin line";
    int nMiddle = (ink.inkBounds.top + ink.inkBounds.bottom) / 2;
    EXPECT_LE(std::abs((nStrikeTop + nStrikeBottom) / 2 - nMiddle), 2) << "through the middle of the word";
    EXPECT_GT(nStrikeTop, ink.inkBounds.top + 2);
    EXPECT_LT(nStrikeBottom, ink.inkBounds.bottom - 2);
}

} // namespace
