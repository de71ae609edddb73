// The game's player dialogs in the game's window with real X events: the
// first start asks for a name without Cancel (the damaged-configuration
// picture once), the list of seven rows with its draggable scroll handle,
// the fifteen-player limit on New, and the delete confirmation with the
// player's name as typed.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/zlib_damage.h"
#include "game/testutil/game_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/menus/mainmenu.h"
#include "game/menus/tavprofiledialogs.h"
#include "kel/memstream.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using gamewindow::MainMenuScreen;
using gamewindow::MainMenuWindow;

std::string readFileBytes(std::string const& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlayerDialogs : public MainMenuScreen {
protected:
    template <class T>
    T* top()
    {
        return dynamic_cast<T*>(m_pApp->getTopMode());
    }
    // The list opened with the change-player button.
    TAVSelectProfileDialog* openList()
    {
        clickOn(menu()->getButton(MainMenu::ID_CHANGE_PLAYER));
        EXPECT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() != nullptr; }));
        frame();
        return top<TAVSelectProfileDialog>();
    }
    // Players "P01" to "Pnn" after Ada.
    void addPlayers(int nCount)
    {
        for (int i = 1; i <= nCount; ++i) {
            char acName[16];
            snprintf(acName, sizeof acName, "P%02d", i);
            g_pPM->createProfile(acName);
        }
    }
    std::vector<std::string> shownRows(TAVSelectProfileDialog* pList)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < pList->getRows().getLength(); ++i)
            if (pList->getRows().getAt(i)->isVisible())
                rows.push_back(std::string(pList->getRows().getAt(i)->getText()));
        return rows;
    }
    void moveTo(int nX, int nY)
    {
        m_pInput->moveInWindow(nX, nY);
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); }));
    }
};

TEST_F(MainMenuWindow, TheFirstStartAsksForANameWithoutCancelAndADamagedFileShowsItsPictureOnce)
{
    {
        std::ofstream out(m_sFolder + "/tav.dat", std::ios::binary | std::ios::trunc);
        out << "not a configuration";
    }
    startGame();
    ASSERT_EQ(2, m_pApp->getConfigStatus());
    TAVCreateProfileDialog* pCreate = dynamic_cast<TAVCreateProfileDialog*>(m_pApp->getTopMode());
    ASSERT_TRUE(pCreate);
    EXPECT_TRUE(pCreate->hasCorruptedDataMark());
    EXPECT_EQ(m_pApp->getImage("popup_create_player_profile_corrupted"), pCreate->getBackground()->getImage());
    EXPECT_FALSE(pCreate->getCancelButton());
    EXPECT_EQ(Point(344.0f, 368.0f), pCreate->getOkButton()->getPosition());
    EXPECT_EQ(Point(262.0f, 333.0f), pCreate->getEditBox()->getPosition());
    EXPECT_EQ(20, pCreate->getEditBox()->getMaxLength());
    EXPECT_EQ(0, pCreate->getKeySoundCount());
    EXPECT_EQ("tavish_chronicles_theme", std::string(m_pApp->getSoundtrack()));
    // Escape does not close it; OK waits for a name. Without a list above
    // it, any name that is not blank will do.
    frame();
    m_pInput->tap(XK_Escape);
    frame();
    EXPECT_EQ(pCreate, m_pApp->getTopMode());
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    EXPECT_EQ(m_pApp->getImage("btn_ok_disabled"), pCreate->getOkButton()->getImage());
    m_pInput->chord(XK_Shift_L, XK_1);
    m_pInput->chord(XK_Shift_L, XK_1);
    ASSERT_TRUE(framesUntil([&] { return pCreate->getOkButton()->isEnabled(); }));
    clickOn(pCreate->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("!!", std::string(g_pProfile->m_sName));
    EXPECT_FALSE(g_pProfile->m_bTimed);

    // Deleting the only player asks again, with the usual picture now.
    clickOn(menu()->getButton(MainMenu::ID_CHANGE_PLAYER));
    TAVSelectProfileDialog* pList = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pList = dynamic_cast<TAVSelectProfileDialog*>(m_pApp->getTopMode())); }));
    frame();
    clickOn(pList->getButton(1));
    TAVDeleteProfileDialog* pDelete = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pDelete = dynamic_cast<TAVDeleteProfileDialog*>(m_pApp->getTopMode())); }));
    frame();
    clickOn(pDelete->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return (pCreate = dynamic_cast<TAVCreateProfileDialog*>(m_pApp->getTopMode())); }));
    EXPECT_FALSE(pCreate->hasCorruptedDataMark());
    EXPECT_EQ(m_pApp->getImage("popup_create_player_profile"), pCreate->getBackground()->getImage());
    EXPECT_FALSE(pCreate->getCancelButton());
    EXPECT_EQ(Point(344.0f, 338.0f), pCreate->getOkButton()->getPosition());
    EXPECT_EQ(Point(262.0f, 303.0f), pCreate->getEditBox()->getPosition());
    EXPECT_EQ(0, g_pPM->getProfileCount());
}

// The name dialog's warning that the saved games could not be read, in
// its red ink, between the title and the question: how many of its pixels
// the shot shows.
int warningInkOn(screenlook::Shot const& shot)
{
    int nInk = 0;
    for (int y = 190; y < 300; ++y)
        for (int x = 200; x < 600; ++x) {
            screenlook::Colour const c = shot.at(x, y);
            nInk += c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
        }
    return nInk;
}

// What the damaged-file picture of the name dialog says in each language:
// its title, the warning (in as many lines as it takes) and the question
// over the name's field.
struct DamagedWords {
    char const* psLang;
    char const* psTitle;
    char const* psWarning;
    char const* psQuestion;
};

DamagedWords const s_aDamagedWords[] = {
    {"en", "New player",
     "The saved games could not be read. A copy of them was kept beside the game's settings, and the game "
     "starts anew.",
     "Please enter your name again:"},
    {"de", "Neuer Spieler",
     "Die Spielstände waren nicht lesbar. Eine Kopie davon liegt bei den Einstellungen des Spiels, und das "
     "Spiel beginnt von vorn.",
     "Gib deinen Namen noch einmal ein:"},
};

// The damaged-file dialog as the shot shows it, in the language: every
// text of the screen reads and is whole; the picture's texts, top down,
// are the title, the warning's lines and the question, each inside the
// parchment; and from the title down to the name's field no band of more
// than 30 pixels stands empty.
void expectDamagedWordsRead(GameApp* pApp, TAVCreateProfileDialog* pCreate, screenlook::Shot const& shot,
                            std::string const& sLang)
{
    DamagedWords const* pWords = nullptr;
    for (DamagedWords const& w : s_aDamagedWords)
        if (sLang == w.psLang)
            pWords = &w;
    ASSERT_TRUE(pWords) << sLang;
    std::vector<screentexts::ShownText> texts =
        screentexts::expectEveryTextReads(pApp, shot, "name_dialog_damaged_save");
    std::vector<screentexts::ShownText> lines;
    for (screentexts::ShownText const& t : texts)
        if (t.pOwner == pCreate->getBackground().getObject())
            lines.push_back(t);
    std::sort(lines.begin(), lines.end(), [](screentexts::ShownText const& a, screentexts::ShownText const& b) {
        return a.box.top < b.box.top;
    });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(pWords->psTitle, lines.front().sWords);
    EXPECT_EQ(pWords->psQuestion, lines.back().sWords);
    std::string sWarning;
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        sWarning += (i > 1 ? " " : "") + lines[i].sWords;
    EXPECT_EQ(pWords->psWarning, sWarning);
    Rect const popup = pCreate->getBackground()->getBoundingRect();
    Rect const parchment(popup.left + 10, popup.top + 10, popup.right - 10, popup.bottom - 10);
    int nAbove = lines.front().box.top;
    for (screentexts::ShownText const& t : lines) {
        SCOPED_TRACE(t.sWords);
        EXPECT_TRUE(parchment.left <= t.box.left && t.box.right <= parchment.right && parchment.top <= t.box.top)
            << screenlook::describe(t.box) << " outside the parchment " << screenlook::describe(parchment);
        EXPECT_LE(t.box.top - nAbove, 30) << "an empty band above it";
        nAbove = t.box.bottom;
    }
    int const nField = (int)pCreate->getEditBox()->getY();
    EXPECT_LT(nAbove, nField) << "the question stands above the name's field";
    EXPECT_LE(nField - nAbove, 30) << "an empty band above the name's field";
}

// Damage that zlib's inflate alone does not notice, a byte changed inside
// the data or in the check of a configuration holding a player in the
// middle of case 1, and a configuration whose table reads but whose
// players do not decode, read as none where more than an empty list is
// stored, or are fewer than the players stored: each file is kept as
// tav.dat.bad (beside the configuration) as it was before anything is
// written, and the player is told, in the language of the game, with the
// damaged-file picture of the name dialog: the saves could not be read, a
// copy was kept beside the settings, the game starts anew. The empty list
// itself is no damage: nothing is kept and the usual question is asked.
TEST_F(MainMenuWindow, ADamagedSaveIsKeptAsTavDatBadAndThePlayerIsTold)
{
    std::string const sPath = m_sFolder + "/tav.dat";
    auto withPlayers = [&](char const* psName, std::string const& sPayload) {
        GameApp writer;
        writer.clearConfig();
        writer.setConfig("Fullscreen", "FALSE");
        writer.setConfig("PLAYER_MANAGER_PLAYER_PROFILE_DATA",
                         KEL::binaryToString(sPayload.data(), (int)sPayload.size()));
        writer.writeConfigFile((m_sFolder + "/" + psName).c_str());
        return readFileBytes(m_sFolder + "/" + psName);
    };
    {
        GameApp writer;
        writer.clearConfig();
        writer.setConfig("Fullscreen", "FALSE");
        {
            TAVProfileManager manager;
            TAVProfile* pAda = manager.createProfile("Ada");
            pAda->m_lCases.getAt(0)->m_nMapNode = 3;
            pAda->m_lCases.getAt(0)->m_nJournalChapter = 0;
        }
        writer.setConfig("CurrentPlayerName", "ada");
        writer.writeConfigFile(sPath.c_str());
        writer.setConfig("PLAYER_MANAGER_PLAYER_PROFILE_DATA", "\x05\x02\x02\x02\x02\x12");
        writer.writeConfigFile((m_sFolder + "/undecodable.dat").c_str());
    }
    std::string const sValid = readFileBytes(sPath);
    // Two whole players under a count of one.
    std::string sOneOfTwo;
    {
        TAVProfileManager manager;
        manager.createProfile("Ada");
        manager.createProfile("Bob");
        std::unique_ptr<KEL::MemStream> pData(KEL::stringToBinary(manager.encodeProfiles()));
        sOneOfTwo.assign((char const*)pData->getBuffer(), (size_t)pData->getSize());
        ASSERT_EQ(std::string("\x05\x02\0\0\0", 5), sOneOfTwo.substr(0, 5));
        sOneOfTwo[1] = '\x01';
    }
    struct Case {
        char const* psName;
        std::string sBytes;
        bool bDamaged;
        char const* psLang; // the game's language
    } const cases[] = {
        {"a byte changed inside the data", zlibdamage::changedInsideTheData(sValid), true, "en"},
        {"a byte changed in the check", zlibdamage::changedCheck(sValid), true, "de"},
        {"players that do not decode", readFileBytes(m_sFolder + "/undecodable.dat"), true, "en"},
        {"a count of -1 players", withPlayers("minus.dat", std::string("\x05\xff\xff\xff\xff\x12\x01" "a", 8)), true,
         "de"},
        {"no players before a player's bytes",
         withPlayers("zero.dat", std::string("\x05\0\0\0\0\x12\x01" "a\0\x12\x01" "a", 12)), true, "en"},
        {"one player counted, two stored", withPlayers("more.dat", sOneOfTwo), true, "de"},
        {"no players", withPlayers("none.dat", std::string("\x05\0\0\0\0", 5)), false, "de"},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(std::string(c.psName) + " (" + c.psLang + ")");
        // A game a failed row left running ends before this row starts its own.
        if (m_pApp)
            stopGame();
        ASSERT_FALSE(c.sBytes.empty());
        remove((sPath + ".bad").c_str());
        {
            std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
            out << c.sBytes;
        }
        MainMenuProfileManager::resetCorruptedMarkForTests();
        startGame({"--lang", c.psLang});
        EXPECT_EQ(c.bDamaged ? 2 : 1, m_pApp->getConfigStatus());
        TAVCreateProfileDialog* pCreate = nullptr;
        ASSERT_TRUE(framesUntil([&] { return (pCreate = dynamic_cast<TAVCreateProfileDialog*>(m_pApp->getTopMode())); }));
        EXPECT_EQ(c.bDamaged, pCreate->hasCorruptedDataMark());
        EXPECT_EQ(m_pApp->getImage(c.bDamaged ? "popup_create_player_profile_corrupted" : "popup_create_player_profile"),
                  pCreate->getBackground()->getImage());
        // What the player reads on the screen, the pointer out of the way.
        m_pInput->moveInWindow(790, 10);
        frame();
        frame();
        screenlook::Shot const shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        if (c.bDamaged) {
            shot.save(std::string("damaged_save_") + c.psLang);
            EXPECT_GT(warningInkOn(shot), 100);
            expectDamagedWordsRead(m_pApp, pCreate, shot, c.psLang);
        } else {
            EXPECT_EQ(0, warningInkOn(shot));
        }
        EXPECT_EQ(c.bDamaged ? c.sBytes : std::string(), readFileBytes(sPath + ".bad"));
        stopGame();
    });
}

TEST_F(PlayerDialogs, TheHandleDragsTheRowsAndAMoveOffTheBarEndsTheDrag)
{
    startWithPlayer();
    addPlayers(11);
    TAVSelectProfileDialog* pList = openList();
    ASSERT_TRUE(pList);
    ASSERT_EQ(7, pList->getRows().getLength());
    EXPECT_EQ(5, pList->getLastFirstRow());
    EXPECT_EQ((std::vector<std::string>{"Ada", "P01", "P02", "P03", "P04", "P05", "P06"}), shownRows(pList));
    EXPECT_EQ(186, pList->getHandle()->getY());
    EXPECT_FALSE(pList->getUpButton()->isEnabled());
    EXPECT_TRUE(pList->getDownButton()->isEnabled());

    // Press on the handle and drag it half way down the bar.
    moveTo(546, 196);
    m_pInput->button(1, true);
    ASSERT_TRUE(framesUntil([&] { return pList->isDragging(); }));
    moveTo(546, 256);
    EXPECT_EQ(3, pList->getFirstRow());
    EXPECT_EQ((std::vector<std::string>{"P03", "P04", "P05", "P06", "P07", "P08", "P09"}), shownRows(pList));
    EXPECT_EQ(270, pList->getHandle()->getY());
    EXPECT_TRUE(pList->getUpButton()->isEnabled());
    // Below the bar: the move applies (the last row) and ends the drag.
    moveTo(546, 400);
    EXPECT_FALSE(pList->isDragging());
    EXPECT_EQ(5, pList->getFirstRow());
    EXPECT_EQ(326, pList->getHandle()->getY());
    EXPECT_FALSE(pList->getDownButton()->isEnabled());
    moveTo(546, 200);
    EXPECT_EQ(5, pList->getFirstRow());
    m_pInput->button(1, false);
    frame();
    // The wheel does not scroll this list; the arrows do.
    m_pInput->click(4);
    frame();
    frame();
    EXPECT_EQ(5, pList->getFirstRow());
    clickOn(pList->getUpButton());
    ASSERT_TRUE(framesUntil([&] { return pList->getFirstRow() == 4; }));
    EXPECT_EQ(298, pList->getHandle()->getY());

    // Play chooses the row clicked and closes, as Select does.
    clickOn(pList->getRows().getAt(2));
    ASSERT_TRUE(framesUntil([&] { return std::string(pList->getSelectedProfile()) == "p06"; }));
    clickOn(pList->getButton(2));
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("P06", std::string(g_pProfile->m_sName));
}

TEST_F(PlayerDialogs, WithFewRowsTheHandleStaysAtTheTop)
{
    startWithPlayer();
    addPlayers(6);
    TAVSelectProfileDialog* pList = openList();
    ASSERT_TRUE(pList);
    EXPECT_EQ(0, pList->getLastFirstRow());
    EXPECT_FALSE(pList->getUpButton()->isEnabled());
    EXPECT_FALSE(pList->getDownButton()->isEnabled());
    moveTo(546, 196);
    m_pInput->button(1, true);
    ASSERT_TRUE(framesUntil([&] { return pList->isDragging(); }));
    moveTo(546, 300);
    m_pInput->button(1, false);
    ASSERT_TRUE(framesUntil([&] { return !pList->isDragging(); }));
    EXPECT_EQ(0, pList->getFirstRow());
    EXPECT_EQ(186, pList->getHandle()->getY());
}

TEST_F(PlayerDialogs, FifteenPlayersDisableNewAndADeletionShowsTheNameAsTyped)
{
    startWithPlayer();
    addPlayers(13);
    g_pPM->createProfile("Zoe Q");
    ASSERT_EQ(15, g_pPM->getProfileCount());
    TAVSelectProfileDialog* pList = openList();
    ASSERT_TRUE(pList);
    EXPECT_FALSE(pList->getNewButton()->isEnabled());
    EXPECT_EQ(m_pApp->getImage("btn_new_disabled"), pList->getNewButton()->getImage());
    clickOn(pList->getNewButton());
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(pList, top<TAVSelectProfileDialog>());

    // Zoe Q, the last row, then Delete: the question shows her name as
    // typed, centred, and confirming removes her.
    clickOn(pList->getDownButton());
    ASSERT_TRUE(framesUntil([&] { return pList->getFirstRow() == 1; }));
    for (int i = 0; i < 7; ++i)
        pList->onCallback(SelectProfileDialog::ID_DOWN, nullptr);
    clickOn(pList->getRows().getAt(6));
    ASSERT_TRUE(framesUntil([&] { return std::string(pList->getSelectedProfile()) == "zoe q"; }));
    clickOn(pList->getButton(1));
    TAVDeleteProfileDialog* pDelete = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pDelete = top<TAVDeleteProfileDialog>()); }));
    EXPECT_EQ("Zoe Q", std::string(pDelete->getNameLabel()->getText()));
    EXPECT_EQ(290, pDelete->getNameLabel()->getY());
    EXPECT_EQ(400 - pDelete->getNameLabel()->getWidth() / 2, pDelete->getNameLabel()->getX());
    frame();
    clickOn(pDelete->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() == pList; }));
    EXPECT_EQ(14, g_pPM->getProfileCount());
    EXPECT_FALSE(g_pPM->hasProfile("zoe q"));
    EXPECT_TRUE(pList->getNewButton()->isEnabled());

    // New now opens the name entry with Cancel; a name that differs from
    // a player's only in case and blanks is refused; a new player plays
    // relaxed and is saved at once.
    clickOn(pList->getNewButton());
    TAVCreateProfileDialog* pCreate = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pCreate = top<TAVCreateProfileDialog>()); }));
    ASSERT_TRUE(pCreate->getCancelButton());
    EXPECT_EQ(Point(266.0f, 338.0f), pCreate->getOkButton()->getPosition());
    EXPECT_EQ(Point(414.0f, 338.0f), pCreate->getCancelButton()->getPosition());
    frame();
    type("ADA");
    frame();
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    type("m");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getOkButton()->isEnabled(); }));
    std::string sBefore(m_pApp->getConfig(ProfileManager::PROFILES_KEY));
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() == pList; }));
    ASSERT_TRUE(g_pPM->getProfile("adam"));
    EXPECT_FALSE(g_pPM->getProfile("adam")->m_bTimed);
    EXPECT_NE(sBefore, std::string(m_pApp->getConfig(ProfileManager::PROFILES_KEY)));
    EXPECT_EQ("adam", std::string(pList->getSelectedProfile()));
    EXPECT_FALSE(pList->getNewButton()->isEnabled());
}

TEST_F(MainMenuWindow, AClickBesideTheNameBoxLeavesItTheKeyboard)
{
    startGame();
    TAVCreateProfileDialog* pCreate = dynamic_cast<TAVCreateProfileDialog*>(m_pApp->getTopMode());
    ASSERT_TRUE(pCreate);
    KEL::SmartPtr<EditBox> pEdit = pCreate->getEditBox();
    frame();
    type("Ad");
    m_pInput->tap(XK_Left);
    ASSERT_TRUE(framesUntil([&] { return pEdit->getText() == "Ad" && pEdit->getCaretPos() == 1; }));
    // A click on the popup's picture above the box, where no control is,
    // then the rest of the name: it goes in where the caret stood.
    Rect rcPopup = pCreate->getBackground()->getBoundingRect();
    int nX = (rcPopup.left + rcPopup.right) / 2;
    int nY = (int)pEdit->getY() - 30;
    ASSERT_GT(nY, rcPopup.top);
    m_pInput->moveInWindow(nX, nY);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); }));
    ASSERT_FALSE(pCreate->getHoverSprite());
    m_pInput->click(1);
    frame();
    frame();
    EXPECT_TRUE(pEdit->hasFocus());
    type("n");
    ASSERT_TRUE(framesUntil([&] { return pEdit->getText().getLength() == 3; }));
    EXPECT_EQ("And", std::string(pEdit->getText()));
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("And", std::string(g_pProfile->m_sName));
}

TEST_F(PlayerDialogs, DeletingTheCurrentPlayerClearsTheCurrentRecordAtOnce)
{
    startWithPlayer();
    addPlayers(2);
    ASSERT_TRUE(g_pProfile);
    TAVSelectProfileDialog* pList = openList();
    ASSERT_TRUE(pList);
    // Another player's deletion leaves the current one.
    clickOn(pList->getRows().getAt(1));
    ASSERT_TRUE(framesUntil([&] { return std::string(pList->getSelectedProfile()) == "p01"; }));
    clickOn(pList->getButton(1));
    TAVDeleteProfileDialog* pDelete = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pDelete = top<TAVDeleteProfileDialog>()); }));
    frame();
    clickOn(pDelete->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() == pList; }));
    EXPECT_FALSE(g_pPM->hasProfile("p01"));
    ASSERT_EQ(g_pPM->getProfile("ada"), g_pProfile);

    // Ada, the current player: once her record is gone, nothing points
    // at it while the list is still open.
    clickOn(pList->getRows().getAt(0));
    ASSERT_TRUE(framesUntil([&] { return std::string(pList->getSelectedProfile()) == "ada"; }));
    clickOn(pList->getButton(1));
    ASSERT_TRUE(framesUntil([&] { return (pDelete = top<TAVDeleteProfileDialog>()); }));
    frame();
    clickOn(pDelete->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() == pList; }));
    EXPECT_FALSE(g_pPM->hasProfile("ada"));
    EXPECT_EQ(nullptr, g_pProfile);
    // The player left, chosen, becomes the current one when the list closes.
    clickOn(pList->getButton(0));
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("P02", std::string(g_pProfile->m_sName));
    EXPECT_EQ("P02", greeting(menu()));
}

TEST_F(PlayerDialogs, TheNameRulesComeFromTheStringTables)
{
    startWithPlayer();
    // Without the keys: 20 characters, every character.
    TAVSelectProfileDialog* pList = openList();
    ASSERT_TRUE(pList);
    pList->onCallback(SelectProfileDialog::ID_CREATE_NEW, nullptr);
    TAVCreateProfileDialog* pCreate = top<TAVCreateProfileDialog>();
    ASSERT_TRUE(pCreate);
    EXPECT_EQ(20, pCreate->getEditBox()->getMaxLength());
    EXPECT_EQ("", std::string(pCreate->getEditBox()->getForbiddenChars()));
    // Only blanks and punctuation keep OK off under a list.
    frame();
    m_pInput->chord(XK_Shift_L, XK_1);
    m_pInput->tap(XK_space);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    clickOn(pCreate->getCancelButton());
    ASSERT_TRUE(framesUntil([&] { return top<TAVSelectProfileDialog>() == pList; }));

    KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
    std::string sText = "CPD_MaxNameLength 12\nSPD_ForbiddenChars xyz\nSPD_AllowedChars abcxyz\n";
    unsigned char* pBytes = new unsigned char[sText.size() + 1];
    memcpy(pBytes, sText.data(), sText.size());
    pBytes[sText.size()] = 0;
    pFiles->addResource("name_rules.txt", new KEL::Resource((int)sText.size(), pBytes, true));
    m_pApp->addResourceProvider(pFiles, true);
    m_pApp->loadStringTable("name_rules.txt");
    pList->onCallback(SelectProfileDialog::ID_CREATE_NEW, nullptr);
    pCreate = top<TAVCreateProfileDialog>();
    ASSERT_TRUE(pCreate);
    EXPECT_EQ(12, pCreate->getEditBox()->getMaxLength());
    EXPECT_EQ("xyz", std::string(pCreate->getEditBox()->getForbiddenChars()));
    EXPECT_EQ("abcxyz", std::string(pCreate->getEditBox()->getAllowedChars()));
    frame();
    type("abxcdabcabcabcabc");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getEditBox()->getText().getLength() == 12; }));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ("abcabcabcabc", std::string(pCreate->getEditBox()->getText()));
}

} // namespace
