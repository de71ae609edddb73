// The main menu of the game in a window, started as the game starts it,
// with real X events: the first start asks for a player without Cancel,
// the name typed becomes the current player and is shown, the change of
// player goes through the select dialog, and after the application is made
// anew (a restart) the same player is current and shown. The menu's build
// line, its layers and music, the greeting on its plate (words for a new
// player as for one coming back, centred; none before the first player),
// the bonus-games file, and what its buttons, Escape and the developers'
// F12 open.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/scoped_env.h"
#include "game/testutil/game_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/app/tavapp.h"
#include "game/menus/mainmenu.h"
#include "ho/front/selectprofile.h"
#include "ho/front/splashscreen.h"
#include "engine/gfx/animsprite.h"
#include "game/launch/puzzlemenu.h"
#include "game/menus/caseselection.h"
#include "game/menus/tavcredits.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavpopups.h"
#include "game/story/tavtipmode.h"
#include "game/story/tavingamemenu.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <typeinfo>
#include <string.h>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using gamewindow::MainMenuWindow;
using gamewindow::MainMenuScreen;

TEST_F(MainMenuWindow, TheFirstPlayerIsAskedForGreetedAndCurrentAgainAfterARestart)
{
    startGame();
    CreateProfileDialog* pCreate = dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode());
    ASSERT_TRUE(pCreate);
    EXPECT_FALSE(pCreate->canCancel());
    EXPECT_EQ(nullptr, g_pProfile);
    ASSERT_TRUE(g_pPM);
    EXPECT_EQ(0, g_pPM->getProfileCount());
    type("Ada");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getOkButton()->isEnabled(); }));
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("Ada", std::string(g_pProfile->m_sName));
    EXPECT_EQ("ada", std::string(m_pApp->getConfig("CurrentPlayerName")));
    EXPECT_EQ("Ada", greeting(menu()));

    // A second player through the change-player button, then back to Ada.
    clickOn(menu()->getButton(MainMenu::ID_CHANGE_PLAYER));
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<SelectProfileDialog*>(m_pApp->getTopMode()) != nullptr; }));
    SelectProfileDialog* pSelect = static_cast<SelectProfileDialog*>(m_pApp->getTopMode());
    frame();
    pSelect->onCallback(SelectProfileDialog::ID_CREATE_NEW, nullptr);
    ASSERT_TRUE(dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()));
    frame();
    type("Bo");
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pSelect; }));
    EXPECT_EQ("bo", std::string(pSelect->getSelectedProfile()));
    pSelect->onCallback(SelectProfileDialog::ID_SELECT, nullptr);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("Bo", greeting(menu()));
    EXPECT_EQ("Bo", std::string(g_pProfile->m_sName));
    menu()->getProfileManager()->showSelectProfileDialog();
    pSelect = static_cast<SelectProfileDialog*>(m_pApp->getTopMode());
    frame();
    pSelect->onCallback(SelectProfileDialog::ID_ROW, nullptr);
    pSelect->onCallback(SelectProfileDialog::ID_SELECT, nullptr);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("Ada", greeting(menu()));

    // The application made anew reads the players back.
    stopGame();
    EXPECT_EQ(nullptr, g_pPM);
    EXPECT_EQ(nullptr, g_pProfile);
    startGame();
    ASSERT_TRUE(menu());
    EXPECT_EQ("Ada", greeting(menu()));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("Ada", std::string(g_pProfile->m_sName));
    EXPECT_EQ(2, g_pPM->getProfileCount());
}

TEST_F(MainMenuScreen, TheMenuLogsItsBuildDrawsItsLayersAndPlaysTheTheme)
{
    startWithPlayer();
    EXPECT_NE(std::string::npos, log().find("Build 20090930\n"));
    MainMenu* pMenu = menu();
    EXPECT_EQ("Ada", std::string(pMenu->getNameLabel()->getText()));
    EXPECT_EQ(Point(270.0f, 536.0f), pMenu->getNameLabel()->getPosition());
    EXPECT_EQ("tavish_chronicles_theme", std::string(m_pApp->getSoundtrack()));

    // Three cloud layers of two copies side by side under the birds (z 11)
    // and the overlay (z 12), each layer at its own point of its cycle.
    std::vector<SpritePtr> layers[4];
    bool bBirds = false;
    KEL::List<SpritePtr> lSprites = pMenu->getSprites();
    for (int i = 0; i < lSprites.size(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (pSprite->getZOrder() >= 1 && pSprite->getZOrder() <= 3)
            layers[pSprite->getZOrder()].push_back(pSprite);
        if (pSprite->getZOrder() == 11)
            bBirds = dynamic_cast<AnimSprite*>(pSprite.getObject()) != nullptr;
    }
    EXPECT_TRUE(bBirds);
    testrows::eachRow({1, 2, 3}, [&](int z) {
        SCOPED_TRACE(z);
        ASSERT_EQ(2u, layers[z].size());
        float fA = layers[z][0]->getPosition().x, fB = layers[z][1]->getPosition().x;
        EXPECT_EQ(800.0f, std::fabs(fA - fB)) << "adjacent copies of a screen-wide picture";
    });
    for (int n = 0; n < 5; ++n)
        m_pApp->update(0.5f);
    for (int z = 1; z <= 3; ++z)
        EXPECT_NEAR(800.0f, std::fabs(layers[z][0]->getPosition().x - layers[z][1]->getPosition().x), 0.01f);

    // Five fixed buttons and the bonus link of the shipped file at its place.
    for (int nId = 0; nId < 5; ++nId)
        EXPECT_TRUE(pMenu->getButton(nId)) << nId;
    ASSERT_TRUE(pMenu->getButton(MainMenu::ID_BONUS));
    EXPECT_EQ(Point(655.0f, 549.0f), pMenu->getButton(MainMenu::ID_BONUS)->getPosition());
    EXPECT_EQ("mm_bonus", std::string(pMenu->getBonusPrefix()));
}

// The inside of the menu's name plate, found on the screen by its light
// border (of that colour) across its middle row and down its middle; empty
// when there is none.
Rect insideOfThePlate(screenlook::Shot const& shot, screenlook::Colour const& border = {190, 150, 90})
{
    auto isBorder = [&](int x, int y) {
        screenlook::Colour c = shot.at(x, y);
        return std::abs(c.r - border.r) < 30 && std::abs(c.g - border.g) < 30 && std::abs(c.b - border.b) < 30;
    };
    Rect plate(800, 600, 0, 0);
    int const nRow = 545, nColumn = 420;
    for (int x = 150; x < 750; ++x)
        if (isBorder(x, nRow)) {
            plate.left = std::min(plate.left, x);
            plate.right = std::max(plate.right, x);
        }
    for (int y = 450; y < 600; ++y)
        if (isBorder(nColumn, y)) {
            plate.top = std::min(plate.top, y);
            plate.bottom = std::max(plate.bottom, y);
        }
    EXPECT_GT(plate.getWidth(), 300) << screenlook::describe(plate);
    EXPECT_GT(plate.getHeight(), 60) << screenlook::describe(plate);
    if (plate.getWidth() <= 300 || plate.getHeight() <= 60)
        return Rect();
    return Rect(plate.left + 6, plate.top + 6, plate.right - 5, plate.bottom - 5);
}

// At the first start the name dialog stands over the menu before there is
// a player: the plate greets nobody, so no greeting breaks off at its comma
// there; the name typed is greeted as it comes. In each language.
TEST_F(MainMenuScreen, BeforeTheFirstPlayerThePlateShowsNoGreetingThatWaitsForAName)
{
    testrows::eachRow({"en", "de"}, [&](char const* psLang) {
        SCOPED_TRACE(psLang);
        // A game a failed row left running ends, and its player with it,
        // before this row starts its own.
        if (m_pApp) {
            stopGame();
            ASSERT_EQ(0, system(("rm -f '" + m_sFolder + "/tav.dat'").c_str()));
        }
        startGame({"--lang", psLang});
        ASSERT_TRUE(framesUntil([&] { return dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()) != nullptr; }));
        m_pInput->moveInWindow(790, 10);
        frame();
        frame();
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        shot.save(std::string("first_start_") + psLang);
        screentexts::expectEveryTextReads(m_pApp, shot, "name_dialog_first_start");
        // The dialog dims the menu under it to half its light.
        Rect inside = insideOfThePlate(shot, {95, 75, 45});
        ASSERT_GT(inside.getWidth(), 0);
        screenlook::TextLook look = screenlook::textLook(shot, inside);
        EXPECT_FALSE(look.hasInk()) << "words on the plate at " << screenlook::describe(look.inkBounds);
        // The player named: the greeting and the name under it.
        type("Ada");
        frame();
        m_pInput->tap(XK_Return);
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
        m_pInput->moveInWindow(400, 300);
        frame();
        frame();
        screenlook::Shot greeted = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        Rect name = menu()->getNameLabel()->getBoundingRect();
        screenlook::TextLook both = screenlook::textLook(greeted, inside);
        ASSERT_TRUE(both.hasInk());
        EXPECT_LT(both.inkBounds.top, name.top - 8) << "the greeting above the name";
        EXPECT_TRUE(screenlook::readableIn(greeted, Rect(inside.left, name.top, inside.right, inside.bottom)));
        stopGame();
        ASSERT_EQ(0, system(("rm -f '" + m_sFolder + "/tav.dat'").c_str()));
    });
}

// The greeting and the player's name stand in the middle of the menu's name
// plate, found on the screen by its light border, in each language; the
// greeting's words fit a player who has not played yet as well as one who
// has.
TEST_F(MainMenuScreen, TheGreetingFitsEveryPlayerAndStandsInTheMiddleOfItsPlate)
{
    struct Language {
        char const* psLang;
        char const* psGreeting;
    } const languages[] = {{"en", "Welcome to Corvane,"}, {"de", "Willkommen in Corvane,"}};
    testrows::eachRow(languages, [&](Language const& l) {
        SCOPED_TRACE(l.psLang);
        // A game a failed row left running ends, and its player with it,
        // before this row starts its own.
        if (m_pApp) {
            stopGame();
            ASSERT_EQ(0, system(("rm -f '" + m_sFolder + "/tav.dat'").c_str()));
        }
        startWithPlayer({"--lang", l.psLang});
        m_pInput->moveInWindow(400, 300);
        frame();
        frame();
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        shot.save(std::string("greeting_") + l.psLang);
        screentexts::expectEveryTextReads(m_pApp, shot, "main_menu_greeting");
        // The greeting: the other label of the menu's font beside the name.
        std::string sGreeting;
        Rect greetingBox;
        KEL::List<SpritePtr> lSprites = menu()->getSprites();
        for (int i = 0; i < lSprites.size(); ++i) {
            Label* pLabel = dynamic_cast<Label*>(lSprites.getAt(i).getObject());
            if (pLabel && pLabel != menu()->getNameLabel().getObject() && pLabel->getZOrder() == 14) {
                sGreeting = (char const*)pLabel->getText();
                greetingBox = pLabel->getBoundingRect();
            }
        }
        EXPECT_EQ(l.psGreeting, sGreeting);
        Rect inside = insideOfThePlate(shot);
        ASSERT_GT(inside.getWidth(), 0);
        EXPECT_TRUE(screenlook::readableIn(shot, inside));
        // Both lines together, and the greeting's line alone.
        screenlook::TextLook both = screenlook::textLook(shot, inside);
        ASSERT_TRUE(both.hasInk());
        EXPECT_NEAR(inside.getCenterX(), both.inkBounds.getCenterX(), 3) << screenlook::describe(both.inkBounds);
        EXPECT_NEAR(inside.top - both.inkBounds.top, both.inkBounds.bottom - inside.bottom, 6)
            << "as much room above as below " << screenlook::describe(both.inkBounds);
        Rect greetingLine(inside.left, inside.top, inside.right, std::min(inside.bottom, greetingBox.top + 24));
        screenlook::TextLook greeting = screenlook::textLook(shot, greetingLine);
        ASSERT_TRUE(greeting.hasInk());
        EXPECT_NEAR(inside.getCenterX(), greeting.inkBounds.getCenterX(), 3)
            << screenlook::describe(greeting.inkBounds);
        EXPECT_LT(greeting.inkBounds.bottom, both.inkBounds.bottom - 10) << "the name below it";
        stopGame();
        ASSERT_EQ(0, system(("rm -f '" + m_sFolder + "/tav.dat'").c_str()));
    });
}

TEST_F(MainMenuScreen, TheBonusFileNamesTheLinksPictureAndAddress)
{
    startWithPlayer();
    MainMenu* pMenu = menu();
    struct Bonus {
        char const* psText;
        char const* psPrefix;
        char const* psUrl;
    } const files[] = {
        {"", "", ""},
        {"# nothing here\n\n   \n", "", ""},
        {"buttonurl http://a.example\n", "", "http://a.example"},
        {"ButtonPreffix mm_bonus extra words\nButtonURL https://b.example/x?y=1\\#top # a comment\n", "mm_bonus",
         "https://b.example/x?y=1#top"},
        {"BUTTONURL http://first.example\nbuttonurl http://second.example\n", "", "http://second.example"},
    };
    for (Bonus const& f : files) {
        SCOPED_TRACE(f.psText);
        bonusFile(f.psText);
        pMenu->loadBonusGamesFile();
        EXPECT_EQ(f.psPrefix, std::string(pMenu->getBonusPrefix()));
        EXPECT_EQ(f.psUrl, std::string(pMenu->getBonusUrl()));
    }
    struct Broken {
        char const* psText;
        char const* psError;
    } const broken[] = {
        {"Link x\n", "BonusGameFile::load : Unknown command link"},
        {"buttonurl\n", "List index out of range : 1 (have 1)"},
    };
    for (Broken const& b : broken) {
        SCOPED_TRACE(b.psText);
        bonusFile(b.psText);
        std::string sError;
        try {
            pMenu->loadBonusGamesFile();
        } catch (KEL::Exception& e) {
            sError = (char const*)e.getMessage();
        }
        EXPECT_NE(std::string::npos, sError.find(b.psError)) << sError;
    }
}

TEST_F(MainMenuScreen, QuitAndEscapeAskTheGamesQuestionAndTheOtherButtonsOpenTheirScreens)
{
    startWithPlayer();
    // Escape and the quit button: the game's quit question, never the
    // framework's.
    testrows::eachRow({true, false}, [&](bool bKey) {
        SCOPED_TRACE(bKey);
        if (bKey)
            m_pInput->tap(XK_Escape);
        else
            clickOn(menu()->getButton(MainMenu::ID_QUIT));
        ASSERT_TRUE(framesUntil([&] { return menu() == nullptr; }));
        GameMode* pTop = m_pApp->getTopMode();
        EXPECT_EQ(typeid(TAVExitConfirmMode), typeid(*pTop));
        pTop->onCallback(ExitConfirmMode::ECD_NO, nullptr);
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    });
    // Play opens the bookshelf (with its tip on the first visit); Escape
    // goes back.
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<CaseSelectionMode*>(m_pApp->getTopMode()) != nullptr; }));
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    // Options and credits open their popups, whose OK buttons end them.
    clickOn(menu()->getButton(MainMenu::ID_OPTIONS));
    TAVGameOptionsDialog* pOptions = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pOptions = dynamic_cast<TAVGameOptionsDialog*>(m_pApp->getTopMode())); })) << typeid(*m_pApp->getTopMode()).name();
    clickOn(pOptions->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    clickOn(menu()->getButton(MainMenu::ID_CREDITS));
    TAVCredits* pCredits = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pCredits = dynamic_cast<TAVCredits*>(m_pApp->getTopMode())); }));
    clickOn(pCredits->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("Ada", std::string(menu()->getNameLabel()->getText()));
}

TEST_F(MainMenuScreen, F12OpensThePuzzleMenuOnlyWithTheDevelopersSwitchAndAPlayer)
{
    startWithPlayer();
    // Without the switch: nothing.
    m_pInput->tap(XK_F12);
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_TRUE(menu());

    KEL::List<KEL::String> lArgs;
    lArgs.addTail("--dev-puzzles");
    m_pApp->setArgs(lArgs);
    // No current player: a message, closed by a click.
    TAVProfile* pPlayer = g_pProfile;
    g_pProfile = nullptr;
    m_pInput->tap(XK_F12);
    TAVGenericDialog* pMessage = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMessage = dynamic_cast<TAVGenericDialog*>(m_pApp->getTopMode())); }));
    g_pProfile = pPlayer;
    frame();
    clickOn(pMessage->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));

    m_pInput->tap(XK_F12);
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<PuzzleMenu*>(m_pApp->getTopMode()) != nullptr; }));
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
}

// The menu's screen as the last frame drew it (red, green, blue, y down):
// Mesa's software driver under Xvfb keeps the back buffer's pixels after
// the frame is presented.
std::vector<unsigned char> screenPixels()
{
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> vRows((size_t)800 * 600 * 3);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, vRows.data());
    std::vector<unsigned char> vScreen(vRows.size());
    for (int y = 0; y < 600; ++y)
        memcpy(&vScreen[(size_t)y * 800 * 3], &vRows[(size_t)(599 - y) * 800 * 3], 800 * 3);
    return vScreen;
}

// Every cloud lies whole inside its picture: the edge columns and rows of
// each cloud layer are transparent, so no straight cut shows where the two
// copies meet or a copy leaves the screen.
TEST_F(MainMenuScreen, TheCloudsLieWholeInTheirPictures)
{
    startWithPlayer();
    int nLayers = 0;
    KEL::List<SpritePtr> lSprites = menu()->getSprites();
    for (int i = 0; i < lSprites.size(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (pSprite->getZOrder() < 1 || pSprite->getZOrder() > 3)
            continue;
        ++nLayers;
        ImagePtr pImage = pSprite->getImage();
        pImage->prepareForPixelAccess();
        // A picture stored as its visible block has no pixels around it:
        // there the canvas is transparent.
        int nBlockX = 0, nBlockY = 0;
        pImage->getPhysOffset(&nBlockX, &nBlockY);
        auto alphaAt = [&](int x, int y) {
            bool bStored = x >= nBlockX && x < nBlockX + pImage->getPhysWidth() && y >= nBlockY &&
                           y < nBlockY + pImage->getPhysHeight();
            return bStored ? (int)pImage->getPixel(x, y).a : 0;
        };
        int w = pImage->getWidth(), h = pImage->getHeight(), nVisible = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2)
                nVisible += alphaAt(x, y) > 0 ? 1 : 0;
        EXPECT_GT(nVisible, 1000) << "z " << pSprite->getZOrder() << ": the layer shows clouds";
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(0, alphaAt(0, y)) << "z " << pSprite->getZOrder() << " left edge, y " << y;
            EXPECT_EQ(0, alphaAt(w - 1, y)) << "z " << pSprite->getZOrder() << " right edge, y " << y;
        }
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(0, alphaAt(x, 0)) << "z " << pSprite->getZOrder() << " top edge, x " << x;
    }
    EXPECT_EQ(6, nLayers);
}

// Before their first flight and between two flights the birds are out of
// sight: the screen with the birds drawn is the screen without them.
TEST_F(MainMenuScreen, TheBirdsAreOutOfSightBetweenTheirFlights)
{
    startWithPlayer();
    SpritePtr pBirds;
    KEL::List<SpritePtr> lSprites = menu()->getSprites();
    for (int i = 0; i < lSprites.size(); ++i)
        if (lSprites.getAt(i)->getZOrder() == 11)
            pBirds = lSprites.getAt(i);
    ASSERT_TRUE(pBirds);
    // The two pictures compared are drawn with no update between them, so
    // the clouds (which drift with any time a frame covers) stand still and
    // only the birds can differ.
    auto birdsShow = [&] {
        m_pApp->setSkipUpdate(true);
        frame();
        std::vector<unsigned char> vWith = screenPixels();
        pBirds->setVisible(false);
        m_pApp->setSkipUpdate(true);
        frame();
        std::vector<unsigned char> vWithout = screenPixels();
        pBirds->setVisible(true);
        int nDiffer = 0;
        for (size_t i = 0; i < vWith.size(); ++i)
            nDiffer += vWith[i] != vWithout[i] ? 1 : 0;
        return nDiffer;
    };
    // Waiting for the first flight (1 to 3 s).
    EXPECT_EQ(0, birdsShow()) << "before the first flight";
    // In steps of a tenth of a second: the first pause (at most 3 s), the
    // flight (16 frames at 8 a second; a frame's overshoot of its step is
    // dropped, so at these steps a frame lasts 0.2 s and the flight ends
    // by 6.2 s) and into the next pause (at least 5 s, so the next flight
    // starts at 8 s at the earliest): the birds show in the flight and
    // then hold its last frame.
    bool bFlew = false;
    for (int n = 0; n < 75; ++n) {
        m_pApp->update(0.1f);
        if (n % 4 == 0 && birdsShow() > 0)
            bFlew = true;
    }
    EXPECT_TRUE(bFlew) << "the flock crosses the sky";
    EXPECT_EQ(0, birdsShow()) << "between two flights";
}

// "More games" with no browser to start: the game stays as it was (full
// screen here, and so in its configuration) and a message in the player's
// language says so; the OK button closes it.
TEST_F(MainMenuScreen, MoreGamesWithoutABrowserKeepsTheScreenAndSaysSo)
{
    struct Case {
        char const* psLang;
        char const* psText;
    } const cases[] = {{"en", "No web browser could be started. The game goes on as it was."},
                       {"de", "Es konnte kein Webbrowser gestartet werden. Das Spiel l\xc3\xa4uft weiter wie bisher."}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psLang);
        // A game a failed row left running ends before this row starts its own.
        if (m_pApp)
            stopGame();
        {
            GameApp writer;
            writer.clearConfig();
            writer.setConfig("Fullscreen", "TRUE");
            writer.writeConfigFile((m_sFolder + "/tav.dat").c_str());
        }
        enginetest::ScopedEnv opener("TAV_URL_OPENER", "/nonexistent/browser");
        startWithPlayer({"--lang", c.psLang});
        ASSERT_TRUE(m_pApp->isFullscreen());
        frame();
        menu()->onCallback(MainMenu::ID_BONUS, nullptr);
        ASSERT_TRUE(framesUntil([&] { return dynamic_cast<TAVGenericDialog*>(m_pApp->getTopMode()) != nullptr; }));
        TAVGenericDialog* pMessage = static_cast<TAVGenericDialog*>(m_pApp->getTopMode());
        frame();
        ASSERT_TRUE(pMessage->getText());
        EXPECT_EQ(std::string(c.psText), std::string(pMessage->getText()->getText()));
        EXPECT_TRUE(m_pApp->isFullscreen()) << "the game stays full screen";
        EXPECT_EQ("TRUE", std::string(m_pApp->getConfig("Fullscreen")));
        pMessage->onCallback(TAVPOPUP_OK, nullptr);
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
        EXPECT_TRUE(m_pApp->isFullscreen());
        stopGame();
        // What was saved at the end: still full screen.
        GameApp reader;
        reader.readConfigFile((m_sFolder + "/tav.dat").c_str());
        EXPECT_EQ("TRUE", std::string(reader.getConfig("Fullscreen")));
    });
}

} // namespace
