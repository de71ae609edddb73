#include "ho/front/mmprofilemanager.h"

#include "engine/app/gameapp.h"
#include "ho/front/profilemanager.h"
#include "ho/front/selectprofile.h"
#include "kel/callstack.h"

namespace {

char const* const CURRENT_PLAYER_KEY = "CurrentPlayerName";
// The configuration file was found damaged and defaults are in use.
int const CONFIG_DAMAGED = 2;

// Set once a create dialog of this run carried the corrupted-data mark.
bool s_bCorruptedMarkGiven = false;

} // namespace

MainMenuProfileManager::MainMenuProfileManager(ProfileManager* pManager) : m_pManager(pManager)
{
}

MainMenuProfileManager::~MainMenuProfileManager()
{
}

void MainMenuProfileManager::resetCorruptedMarkForTests()
{
    s_bCorruptedMarkGiven = false;
}

CreateProfileDialog* MainMenuProfileManager::createCreateProfileDialog()
{
    return new CreateProfileDialog(m_pManager, nullptr);
}

SelectProfileDialog* MainMenuProfileManager::createSelectProfileDialog()
{
    return new SelectProfileDialog(m_pManager, 0);
}

void MainMenuProfileManager::showSelectProfileDialog()
{
    GameApp::getInstance()->pushMode(createSelectProfileDialog());
}

int MainMenuProfileManager::updateCurrentPlayer()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    // The second pass, after a setting that named nobody, always ends: it
    // asks for a player or takes an existing one.
    for (;;) {
        KEL::String sSetting = pApp->getConfig(CURRENT_PLAYER_KEY);
        if (sSetting.getLength() == 0) {
            KEL::List<KEL::String> lNames = m_pManager->getProfileNames();
            if (lNames.isEmpty()) {
                CreateProfileDialog* pDialog = createCreateProfileDialog();
                pDialog->disableCancel();
                if (!s_bCorruptedMarkGiven && pApp->getConfigStatus() == CONFIG_DAMAGED) {
                    pDialog->setCorruptedDataMark();
                    s_bCorruptedMarkGiven = true;
                }
                pApp->pushMode(pDialog);
                return RESULT_ASKED;
            }
            sSetting = lNames.getAt(0);
            pApp->setConfig(CURRENT_PLAYER_KEY, sSetting);
        }
        bool bChanged = sSetting != m_sCurrentPlayer;
        if (bChanged) {
            m_sCurrentPlayer = sSetting;
            if (!m_pManager->hasProfile(sSetting)) {
                pApp->setConfig(CURRENT_PLAYER_KEY, "");
                continue;
            }
        }
        m_pManager->save();
        pApp->saveConfig();
        return bChanged ? RESULT_CHANGED : RESULT_SAME;
    }
}
