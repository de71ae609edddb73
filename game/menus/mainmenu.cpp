#include "game/menus/mainmenu.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/app/profile.h"
#include "ho/front/framedialogs.h"
#include "kel/callstack.h"

namespace {

// The menu's dark blue ground.
Color const BACKGROUND_COLOR(40, 60, 90, 255);

int const NAME_WIDTH = 400;
int const BUTTON_WIDTH = 160;

} // namespace

MainMenu::MainMenu() : m_pProfiles(nullptr)
{
    KEL_FUNC();
    delete g_pPM;
    g_pPM = new TAVProfileManager();
    g_pProfile = nullptr;
    g_pPM->load();
    m_pProfiles = new MainMenuProfileManager(g_pPM);
}

MainMenu::~MainMenu()
{
    KEL_FUNC();
    delete m_pProfiles;
    g_pProfile = nullptr;
    // Saves the profiles (a failure is logged).
    delete g_pPM;
    g_pPM = nullptr;
}

KEL::String MainMenu::getPlayerName()
{
    KEL_FUNC();
    if (g_pProfile)
        return g_pProfile->m_sName;
    return getString("MM_NoPlayer");
}

void MainMenu::showGreeting()
{
    if (m_pName)
        m_pName->setText(KEL::String(getString("MM_Player")) + " " + getPlayerName());
}

void MainMenu::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    int nWidth = pApp->getScreenWidth();
    int nHeight = pApp->getScreenHeight();

    KEL::SmartPtr<Image> pGround = createImage(nWidth, nHeight, false);
    pGround->fill(BACKGROUND_COLOR);
    addSprite(KEL::SmartPtr<Sprite>(new Sprite(pGround, 0, 0, 0)));

    KEL::String sGreeting = KEL::String(getString("MM_Player")) + " " + getPlayerName();
    m_pName = KEL::SmartPtr<Label>(new Label(sGreeting, (nWidth - NAME_WIDTH) / 2, nHeight / 2 - 120, 1, NAME_WIDTH, true));
    m_pName->setTextAlign(36);
    addSprite(m_pName);

    // The change-player button, centred on (width / 2, height / 2 + 60).
    m_pChangePlayer =
        KEL::SmartPtr<Button>(new Button(getString("MM_ChangePlayer"), ID_CHANGE_PLAYER, 0, 0, 1, BUTTON_WIDTH));
    addInputSprite(m_pChangePlayer);
    m_pChangePlayer->setPosition((nWidth - m_pChangePlayer->getWidth()) / 2,
                                 nHeight / 2 + 60 - m_pChangePlayer->getHeight() / 2);

    // The quit button, centred on (width / 2, height / 2 + 124).
    m_pQuit = KEL::SmartPtr<Button>(new Button(getString("MENU_QUIT"), ID_QUIT, 0, 0, 1, BUTTON_WIDTH));
    addInputSprite(m_pQuit);
    m_pQuit->setPosition((nWidth - m_pQuit->getWidth()) / 2, nHeight / 2 + 124 - m_pQuit->getHeight() / 2);
}

void MainMenu::onActivated()
{
    KEL_FUNC();
    getApp()->setCursorVisible(true);
    int nResult = m_pProfiles->updateCurrentPlayer();
    if (nResult == MainMenuProfileManager::RESULT_ASKED) {
        g_pProfile = nullptr;
        showGreeting();
    } else {
        g_pProfile = g_pPM->getProfile(m_pProfiles->getCurrentPlayerName());
        if (nResult == MainMenuProfileManager::RESULT_CHANGED)
            showGreeting();
    }
}

void MainMenu::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    // The quit button asks first.
    if (nId == ID_QUIT)
        getApp()->pushMode(new ExitConfirmMode(EXIT_QUESTIONS));
    else if (nId == ID_CHANGE_PLAYER)
        m_pProfiles->showSelectProfileDialog();
}
