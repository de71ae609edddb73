/*
 * Loads the profiles and builds the opening screen in onInit, then brings the current player and
 * the greeting up to date in onActivated each time the menu is on top again. The profile globals
 * are shared with the screens opened from here, so the record is looked up only once the player
 * question is settled. Buttons and Escape meet in onCallback, which opens what was asked for and
 * leaves this mode in place below. The bonus file has to be read before its button is made, and
 * the destructor takes the profile objects down in the reverse of the order in which onInit made
 * them.
 */
#include "game/menus/mainmenu.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/app/platform.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/sprite.h"
#include "game/app/profile.h"
#include "game/launch/puzzlemenu.h"
#include "game/menus/casemenu.h"
#include "game/menus/caseselection.h"
#include "game/menus/tavcredits.h"
#include "game/menus/tavgameoptions.h"
#include "game/menus/tavprofiledialogs.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <string.h>

namespace {

// The fixed buttons in the order they are made: id, base name, z.
struct FixedButton {
    int nId;
    char const* psBase;
    int nZ;
};
// onInit uses each id unchecked as an index into m_apButtons, so an id added here must lie within
// 0 to 5. The base name yields the pictures: "mm_play" becomes "mm_play_normal", "mm_play_pressed"
// and "mm_play_highlight".
FixedButton const FIXED_BUTTONS[] = {
    {MainMenu::ID_CHANGE_PLAYER, "mm_changeplayer", 14}, {MainMenu::ID_PLAY, "mm_play", 13},
    {MainMenu::ID_OPTIONS, "mm_options", 13},           {MainMenu::ID_CREDITS, "mm_credits", 13},
    {MainMenu::ID_QUIT, "mm_quit", 13},
};

bool isWebAddress(KEL::String const& sAddress)
{
    char const* p = sAddress;
    return strncmp(p, "http://", 7) == 0 || strncmp(p, "https://", 8) == 0;
}

} // namespace

char const* const MainMenu::DEV_SCENES_SWITCH = "--dev-scenes";
char const* const MainMenu::DEV_CUTSCENES_SWITCH = "--dev-cutscenes";

MainMenu::MainMenu() : m_pProfileMenu(nullptr), m_bDeveloperMenuShown(false) {}

MainMenu::~MainMenu()
{
    KEL_FUNC();
    // The profile menu was given g_pPM when it was made, so it goes before the manager does.
    delete m_pProfileMenu;
    m_pProfileMenu = nullptr;
    // The record goes with the manager: nothing may read it after this.
    g_pProfile = nullptr;
    // Saves the profiles (a failure is logged).
    delete g_pPM;
    g_pPM = nullptr;
}

KEL::String MainMenu::getPlayerName() const
{
    return g_pProfile ? g_pProfile->m_sName : KEL::String();
}

KEL::SmartPtr<CustomButton> MainMenu::getButton(int nId) const
{
    // The bound is the length of m_apButtons and has to grow with it. Id 5 is in range but gives
    // null while there is no bonus button.
    return nId >= 0 && nId < 6 ? m_apButtons[nId] : KEL::SmartPtr<CustomButton>();
}

void MainMenu::addCloudLayer(char const* psImage, float fCycle, int nZ)
{
    SpritePtr pA(new Sprite(psImage, 0, 0, nZ));
    SpritePtr pB(new Sprite(psImage, 0, 0, nZ));
    addSprite(pA);
    addSprite(pB);
    // For a picture 1000 wide, the first copy runs from x -200 to 800 and the second from -1200 to
    // -200. The second ends where the first began, so the restart of the loop does not show. The
    // picture must be at least 800 wide, or a gap opens at the left edge.
    float fW = (float)pA->getWidth();
    // Two copies side by side sliding one width to the right per cycle.
    pA->addController(new SCLoop(KEL::List<SpriteController*>(
        new SCLinearPath(Point(800.0f - fW, 0.0f), Point(800.0f, 0.0f), fCycle, 0))));
    pB->addController(new SCLoop(KEL::List<SpriteController*>(
        new SCLinearPath(Point(800.0f - 2.0f * fW, 0.0f), Point(800.0f - fW, 0.0f), fCycle, 0))));
    // Both copies start at the same random point of the cycle.
    float fPhase = (float)m_random.getDouble(0.0, 99.0);
    // The shared phase keeps the copies exactly one width apart; two separate draws would make
    // them overlap or part. At most 99, it stays inside the shortest cycle used, 120.
    pA->getController(0)->update(fPhase, pA);
    pB->getController(0)->update(fPhase, pB);
}

void MainMenu::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->log("Build 20090930\n");

    // A build that runs again starts from a fresh manager. The old record belonged to the old
    // manager, so g_pProfile stays null until onActivated looks it up anew.
    delete g_pPM;
    g_pPM = new TAVProfileManager();
    g_pProfile = nullptr;
    g_pPM->load();
    m_pProfileMenu = new TAVMainMenuProfileManager(g_pPM);

    // Depth runs from the background at 0 through clouds at 1 to 3 and birds at 11 to the overlay
    // at 12. Buttons and labels at 13 and 14 must stay above the overlay.
    addSprite(SpritePtr(new Sprite("mm_bg", 0, 0, 0)));
    addSprite(SpritePtr(new Sprite("mm_ovleray", 0, 0, 12)));

    // The two arrays run in parallel: the rearmost layer, at depth 1, takes the longest cycle,
    // 150, and the foremost the shortest, 120.
    char const* const apsClouds[3] = {"mm_clould_03", "mm_clould_02", "mm_clould_01"};
    float const afCycles[3] = {150.0f, 140.0f, 120.0f};
    for (int i = 0; i < 3; ++i)
        addCloudLayer(apsClouds[i], afCycles[i], i + 1);

    // The birds: a first pause of 1 to 3 s, then the flight and a pause of
    // 5 to 15 s, over and over.
    SpritePtr pBirds(new AnimSprite(pApp->getAnimation("mm_birds.anim"), 0, 0, 11));
    addSprite(pBirds);
    KEL::List<SpriteController*> lFlight(new SCPlayAnimation(false, true), new SCRandomDelay(5.0f, 15.0f));
    pBirds->addController(new SCQueue(KEL::List<SpriteController*>(new SCRandomDelay(1.0f, 3.0f), new SCLoop(lFlight))));

    m_pWelcomeLabel = KEL::SmartPtr<Label>(new Label(getString("MMWelcome"), 270, 510, 14, 300, true));
    m_pWelcomeLabel->setFont("TAV::MainMenu");
    m_pWelcomeLabel->setLineCount(2);
    addSprite(m_pWelcomeLabel);
    // The player's name under the greeting, in the same column: both are
    // centred on the name plate of the overlay.
    m_pNameLabel = KEL::SmartPtr<Label>(new Label("", 270, 536, 14, 300, true));
    m_pNameLabel->setFont("TAV::MainMenu");
    m_pNameLabel->setLineCount(2);
    addSprite(m_pNameLabel);
    showGreetingWithName();

    // The pictures put the fixed buttons in their places.
    for (FixedButton const& b : FIXED_BUTTONS) {
        KEL::String sBase(b.psBase);
        KEL::String sNormal = sBase + "_normal";
        KEL::SmartPtr<CustomButton> pButton(
            new CustomButton(b.nId, sNormal, sBase + "_pressed", sBase + "_highlight", sNormal));
        pButton->setZOrder(b.nZ);
        addInputSprite(pButton);
        m_apButtons[b.nId] = pButton;
    }

    loadBonusGamesFile();
    if (m_sBonusPrefix.getLength() > 0) {
        KEL::SmartPtr<CustomButton> pBonus(new CustomButton(ID_BONUS, m_sBonusPrefix));
        pBonus->setZOrder(13);
        pBonus->setPosition(655, 549);
        addInputSprite(pBonus);
        m_apButtons[ID_BONUS] = pBonus;
    }
}

void MainMenu::loadBonusGamesFile()
{
    KEL_FUNC();
    // Cleared before the file is looked for, so that a second call without the file does not keep
    // the earlier values.
    m_sBonusPrefix = "";
    m_sBonusUrl = "";
    GameApp* pApp = getApp();
    if (!pApp->hasResource("bonus_games.txt"))
        return;
    KEL::String sText = pApp->getResource("bonus_games.txt")->toString();
    KEL::TokenFileReader reader(sText);
    while (!reader.atEnd()) {
        reader.nextLine();
        KEL::List<KEL::String>& lTokens = reader.getTokens();
        // The keyword is lowered first, so the names it is compared with must be written in lower
        // case, with the double f the file uses.
        KEL::String sKeyword = lTokens.getAt(0).toLower();
        if (sKeyword == "buttonpreffix")
            m_sBonusPrefix = lTokens.getAt(1);
        else if (sKeyword == "buttonurl")
            m_sBonusUrl = lTokens.getAt(1);
        else
            KEL_THROW(BadStateException,
                      KEL::String::format("BonusGameFile::load : Unknown command %s", (char const*)sKeyword));
    }
}

void MainMenu::onActivated()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->purgeUnusedResources();
    pApp->setCursorVisible(true);
    // This has to come before the lookup below, since it may change which name
    // getCurrentPlayerName returns. When a player has to be asked for, the music and the
    // developers' menu wait for the next activation.
    int nResult = m_pProfileMenu->updateCurrentPlayer();
    if (nResult == MainMenuProfileManager::RESULT_ASKED) {
        // No player is left: nothing may go on reading a removed record.
        g_pProfile = nullptr;
        m_pNameLabel->setText("");
        showGreetingWithName();
        return;
    }
    // Looked up on each activation, as a record may have been removed meanwhile. The label is
    // refilled only on RESULT_CHANGED; otherwise it keeps the name it shows.
    g_pProfile = g_pPM->getProfile(m_pProfileMenu->getCurrentPlayerName());
    if (nResult == MainMenuProfileManager::RESULT_CHANGED && g_pProfile)
        m_pNameLabel->setText(g_pProfile->m_sName);
    showGreetingWithName();
    pApp->playSoundtrack("tavish_chronicles_theme", true);
    // Last, because it may push a mode over the menu.
    openDeveloperMenu();
}

void MainMenu::showGreetingWithName()
{
    m_pWelcomeLabel->setVisible(m_pNameLabel->getText().getLength() > 0);
}

void MainMenu::openDeveloperMenu()
{
    KEL_FUNC();
    // Once a run, and only when asked for on the command line.
    if (m_bDeveloperMenuShown || !g_pProfile)
        return;
    KEL::List<KEL::String> lArgs = getApp()->getArgs();
    GameMode* pMenu = nullptr;
    // With both switches given, the scene menu wins.
    if (lArgs.containsValue(KEL::String(DEV_SCENES_SWITCH)))
        pMenu = new CaseMenu();
    else if (lArgs.containsValue(KEL::String(DEV_CUTSCENES_SWITCH)))
        pMenu = new CutsceneMenu();
    if (!pMenu)
        return;
    // Set only once a menu is really opened, so an activation without a profile does not use up
    // the single showing. It is set before the push so that the next activation finds it.
    m_bDeveloperMenuShown = true;
    getApp()->pushMode(pMenu);
}

void MainMenu::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    switch (nId) {
    case ID_QUIT:
        pApp->pushMode(new TAVExitConfirmMode());
        break;
    case ID_PLAY:
        pApp->pushMode(new CaseSelectionMode());
        break;
    case ID_OPTIONS:
        pApp->pushMode(new TAVGameOptionsDialog());
        break;
    case ID_CHANGE_PLAYER:
        m_pProfileMenu->showSelectProfileDialog();
        break;
    case ID_CREDITS:
        pApp->pushMode(new TAVCredits());
        break;
    // The condition stops at an address of another kind or a missing platform, and the button then
    // does nothing. The message appears only when openURL itself returned false.
    case ID_BONUS:
        // Only a web address goes to the platform's opener. When no browser
        // starts, the game stays as it was and says so.
        if (isWebAddress(m_sBonusUrl) && pApp->getPlatform() && !pApp->getPlatform()->openURL(m_sBonusUrl))
            pApp->pushMode(new TAVGenericDialog(NO_BROWSER_KEY, nullptr, -1, nullptr));
        break;
    default:
        break;
    }
}

bool MainMenu::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    // Without the switch the key falls through to the test below and is reported as not handled.
    if (nKey == KEY_PUZZLE_MENU && getApp()->getArgs().containsValue(DEV_PUZZLES_SWITCH)) {
        openPuzzleMenu();
        return true;
    }
    if (nKey != 27)
        return false;
    onCallback(ID_QUIT, nullptr);
    return true;
}

void MainMenu::openPuzzleMenu()
{
    KEL_FUNC();
    // Its puzzles book into the current player's first case.
    if (!g_pProfile) {
        getApp()->pushMode(new TAVGenericDialog("PuzzleMenuNoProfile", nullptr, -1, nullptr));
        return;
    }
    getApp()->pushMode(new PuzzleMenu);
}
