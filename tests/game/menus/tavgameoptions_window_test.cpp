// The options popup in the game's window with real X events: where the
// sliders stand in each language, what a click on each radio button and a
// drag of each slider changes at once, the configuration file holding the
// play mode, the volumes and the display setting as soon as OK is pressed,
// the full-screen switch (under Xvfb at 1280 x 1024 and back) with the
// clicks still landing on the popup's own buttons, the refused switch
// through the video driver's test switch, and the in-game menu's options
// button opening the same popup.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_window_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/sdl/sdl_video_base.h"
#include "game/app/profile.h"
#include "game/menus/caseselection.h"
#include "game/menus/mainmenu.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "kel/hash_impl.h"
#include "kel/memstream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using gamewindow::MainMenuScreen;

class OptionsDialog : public MainMenuScreen {
protected:
    void TearDown() override
    {
        unsetenv(SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE);
        MainMenuScreen::TearDown();
    }
    TAVGameOptionsDialog* options() { return dynamic_cast<TAVGameOptionsDialog*>(m_pApp->getTopMode()); }
    TAVGameOptionsDialog* openFromMenu()
    {
        clickOn(menu()->getButton(MainMenu::ID_OPTIONS));
        EXPECT_TRUE(framesUntil([&] { return options() != nullptr; }));
        return options();
    }
    // A setting as the configuration file on disk holds it.
    std::string savedSetting(char const* psKey)
    {
        std::ifstream in(m_sFolder + "/tav.dat", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string sFile = bytes.str();
        KEL::MemStream stream(&sFile[0], (int)sFile.size());
        KEL::Hash<KEL::String, KEL::String> hTable(97);
        if (!GameApp::readConfigTable(&stream, hTable) || !hTable.hasKey(psKey))
            return "<none>";
        return std::string(hTable.getAt(psKey));
    }
    void clickRadio(TAVGameOptionsDialog* pDialog, int nId)
    {
        clickOn(pDialog->getRadio(nId)->getCheckButton());
        frame();
        frame();
    }
    // Press on the thumb, move by dx in steps, release.
    void dragThumb(KEL::SmartPtr<HSlider> pSlider, int nDx)
    {
        Point from = drawnCentre(pSlider->getThumb().getObject());
        m_pInput->moveInWindow((int)from.x, (int)from.y);
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == from; }));
        m_pInput->button(1, true);
        ASSERT_TRUE(framesUntil([&] { return pSlider->isDragging(); }));
        for (int i = 1; i <= 4; ++i) {
            int nX = (int)from.x + nDx * i / 4;
            m_pInput->moveInWindow(nX, (int)from.y);
            ASSERT_TRUE(framesUntil([&] { return (int)m_pApp->getMousePosition().x == nX; }));
        }
        m_pInput->button(1, false);
        ASSERT_TRUE(framesUntil([&] { return !pSlider->isDragging(); }));
    }
    std::vector<int> checkedRadios(TAVGameOptionsDialog* pDialog)
    {
        std::vector<int> ids;
        for (int nId : {3, 4, 5, 6, 9, 10})
            if (pDialog->getRadio(nId)->isChecked())
                ids.push_back(nId);
        return ids;
    }
};

TEST(OptionsSliders, StandWhereTheLanguagesCaptionsLeaveRoom)
{
    struct Case {
        char const* psLanguage;
        int nX;
    } const cases[] = {{"fr", 418}, {"de", 408}, {"en", 390}, {"it", 390}, {"", 390}, {"FR", 390}};
    for (Case const& c : cases)
        EXPECT_EQ(c.nX, TAVGameOptionsDialog::getSliderX(c.psLanguage)) << c.psLanguage;
}

TEST_F(OptionsDialog, TheBuildPlacesTheControlsForTheLanguageAndShowsTheCurrentState)
{
    testrows::eachRow({"en", "de"}, [&](char const* psLanguage) {
        SCOPED_TRACE(psLanguage);
        // A game a failed row left running ends before this row starts its own.
        if (m_pApp)
            stopGame();
        // The player made at the first start is current at the second.
        if (g_pPM == nullptr && std::string(psLanguage) == "en")
            startWithPlayer({"--lang", psLanguage});
        else
            startGame({"--lang", psLanguage});
        ASSERT_TRUE(menu());
        ASSERT_EQ(psLanguage, std::string(m_pApp->getLanguage()));
        TAVGameOptionsDialog* pDialog = openFromMenu();
        ASSERT_TRUE(pDialog);
        int nX = TAVGameOptionsDialog::getSliderX(psLanguage);
        EXPECT_EQ(Point((float)nX, 179.0f), pDialog->getMusicSlider()->getPosition());
        EXPECT_EQ(Point((float)nX, 225.0f), pDialog->getSoundSlider()->getPosition());
        for (KEL::SmartPtr<HSlider> pSlider : {pDialog->getMusicSlider(), pDialog->getSoundSlider()}) {
            EXPECT_EQ(8, pSlider->getThumbStart());
            EXPECT_EQ(121, pSlider->getThumbEnd());
            EXPECT_EQ(0, pSlider->getMin());
            EXPECT_EQ(255, pSlider->getMax());
        }
        EXPECT_EQ(m_pApp->getMusicVolume(), pDialog->getMusicSlider()->getValue());
        EXPECT_EQ(m_pApp->getSoundVolume(), pDialog->getSoundSlider()->getValue());
        EXPECT_EQ(Point(343.0f, 457.0f), pDialog->getOkButton()->getPosition());
        // Windowed, relaxed, the themed cursor.
        EXPECT_EQ((std::vector<int>{4, 5, 9}), checkedRadios(pDialog));
        // Drawn over the menu, which is neither updated nor given input.
        EXPECT_EQ(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW, pDialog->getFlags());
        // Keys do nothing; only OK closes it.
        m_pInput->tap(XK_Escape);
        m_pInput->tap(XK_Return);
        for (int i = 0; i < 5; ++i)
            frame();
        EXPECT_EQ(pDialog, options());
        clickOn(pDialog->getOkButton());
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
        stopGame();
    });
}

TEST_F(OptionsDialog, EveryChangeTakesEffectAtOnceAndOkPutsItInTheFile)
{
    startWithPlayer();
    TAVGameOptionsDialog* pDialog = openFromMenu();
    ASSERT_TRUE(pDialog);
    std::string sProfilesBefore = savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA");

    // Timed, and timed again: one radio of the pair stays checked.
    clickRadio(pDialog, TAVGameOptionsDialog::ID_TIMED);
    EXPECT_TRUE(g_pProfile->m_bTimed);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_TIMED);
    EXPECT_EQ((std::vector<int>{4, 6, 9}), checkedRadios(pDialog));

    // The cursor radios show what the driver took.
    clickRadio(pDialog, TAVGameOptionsDialog::ID_CURSOR_OFF);
    EXPECT_EQ("NO", std::string(m_pApp->getConfig("CustomCursor")));
    EXPECT_FALSE(m_pApp->getVideoDriver()->isCustomCursor());
    EXPECT_EQ((std::vector<int>{4, 6, 10}), checkedRadios(pDialog));

    // The music volume follows its slider; the sound slider plays the test
    // sound while it is held.
    int nMusic = m_pApp->getMusicVolume();
    dragThumb(pDialog->getMusicSlider(), -60);
    EXPECT_LT(pDialog->getMusicSlider()->getValue(), nMusic);
    EXPECT_EQ(pDialog->getMusicSlider()->getValue(), m_pApp->getMusicVolume());
    int nSound = m_pApp->getSoundVolume();
    dragThumb(pDialog->getSoundSlider(), -40);
    EXPECT_LT(pDialog->getSoundSlider()->getValue(), nSound);
    EXPECT_EQ(pDialog->getSoundSlider()->getValue(), m_pApp->getSoundVolume());
    ASSERT_TRUE(pDialog->getTestSound());
    EXPECT_EQ("button_click", std::string(pDialog->getTestSound()->getName()));

    // Nothing of it is in the file until OK; then all of it is.
    EXPECT_EQ(sProfilesBefore, savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA"));
    clickOn(pDialog->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_NE(sProfilesBefore, savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA"));
    EXPECT_EQ(std::string(g_pPM->encodeProfiles()), savedSetting("PLAYER_MANAGER_PLAYER_PROFILE_DATA"));
    EXPECT_EQ(std::to_string(m_pApp->getMusicVolume()), savedSetting("MusicVolume"));
    EXPECT_EQ(std::to_string(m_pApp->getSoundVolume()), savedSetting("SoundVolume"));
    EXPECT_EQ("FALSE", savedSetting("Fullscreen"));
    EXPECT_EQ("NO", savedSetting("CustomCursor"));

    // The next opening shows what was chosen.
    pDialog = openFromMenu();
    ASSERT_TRUE(pDialog);
    EXPECT_EQ((std::vector<int>{4, 6, 10}), checkedRadios(pDialog));
    EXPECT_EQ(m_pApp->getMusicVolume(), pDialog->getMusicSlider()->getValue());
}

TEST_F(OptionsDialog, FullScreenAndBackKeepsTheClicksOnThePopupsButtons)
{
    startWithPlayer();
    TAVGameOptionsDialog* pDialog = openFromMenu();
    ASSERT_TRUE(pDialog);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_FULLSCREEN);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->isFullscreen(); }));
    m_pInput->focusSdlWindow();
    EXPECT_EQ((std::vector<int>{3, 5, 9}), checkedRadios(pDialog));

    // In full screen on the 1280 x 1024 screen a click still hits the
    // radio it is aimed at.
    clickRadio(pDialog, TAVGameOptionsDialog::ID_TIMED);
    ASSERT_TRUE(framesUntil([&] { return g_pProfile->m_bTimed; }));
    clickRadio(pDialog, TAVGameOptionsDialog::ID_WINDOWED);
    ASSERT_TRUE(framesUntil([&] { return !m_pApp->isFullscreen(); }));
    m_pInput->focusSdlWindow();
    EXPECT_EQ((std::vector<int>{4, 6, 9}), checkedRadios(pDialog));
    clickRadio(pDialog, TAVGameOptionsDialog::ID_RELAXED);
    ASSERT_TRUE(framesUntil([&] { return !g_pProfile->m_bTimed; }));

    // Alt+Return: the display radios follow on the next frames.
    m_pInput->chord(XK_Alt_L, XK_Return);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->isFullscreen() && pDialog->getRadio(3)->isChecked(); }));
    m_pInput->focusSdlWindow();
    clickOn(pDialog->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("TRUE", savedSetting("Fullscreen"));
    m_pApp->setFullscreen(false);
}

TEST_F(OptionsDialog, ARefusedSwitchLeavesTheRadiosOnTheRealStateAndOnlyAStuckFullScreenSaysSo)
{
    startWithPlayer();
    TAVGameOptionsDialog* pDialog = openFromMenu();
    ASSERT_TRUE(pDialog);
    // Full screen refused: no message, windowed stays checked.
    setenv(SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE, "1", 1);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_FULLSCREEN);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(m_pApp->isFullscreen());
    EXPECT_EQ(pDialog, options());
    EXPECT_EQ((std::vector<int>{4, 5, 9}), checkedRadios(pDialog));
    EXPECT_NE(std::string::npos, log().find("V: Mode change refused (TAV_VIDEO_REFUSE_MODE_CHANGE)\n"));

    // Windowed refused: the message over the popup, full screen checked.
    unsetenv(SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_FULLSCREEN);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->isFullscreen(); }));
    m_pInput->focusSdlWindow();
    setenv(SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE, "1", 1);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_WINDOWED);
    TAVGenericDialog* pMessage = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMessage = dynamic_cast<TAVGenericDialog*>(m_pApp->getTopMode())); }));
    EXPECT_EQ(std::string(m_pApp->getString("GOD_CantToggle")), std::string(pMessage->getTextKey()));
    EXPECT_TRUE(m_pApp->isFullscreen());
    EXPECT_EQ((std::vector<int>{3, 5, 9}), checkedRadios(pDialog));
    EXPECT_EQ(pDialog, m_pApp->getModeAt(1));
    clickOn(pMessage->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return options() == pDialog; }));
    unsetenv(SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE);
    clickRadio(pDialog, TAVGameOptionsDialog::ID_WINDOWED);
    ASSERT_TRUE(framesUntil([&] { return !m_pApp->isFullscreen(); }));
}

TEST_F(OptionsDialog, TheInGameMenusOptionsButtonOpensItOverTheStillOpenMenu)
{
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    closeTip();
    CaseSelectionMode* pShelf = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pShelf = dynamic_cast<CaseSelectionMode*>(m_pApp->getTopMode())); }));
    pShelf->onCallback(CaseSelectionMode::ID_MENU, nullptr);
    TAVInGameMenu* pMenu = dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode());
    ASSERT_TRUE(pMenu);
    frame();
    clickOn(pMenu->getButton(InGameMenu::IGM_ID_OPTIONS));
    ASSERT_TRUE(framesUntil([&] { return options() != nullptr; }));
    EXPECT_EQ(pMenu, m_pApp->getModeAt(1));
    clickOn(options()->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pMenu; }));
}

} // namespace
