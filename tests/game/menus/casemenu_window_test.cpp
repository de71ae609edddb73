// The developers' scene menus in the game's window with real X events:
// only our command-line switches open them, over the main menu once the
// player is settled; 85 buttons on a grid of 160 x 35, every scene the
// case list visits among them; a pick starts the scene's script (or the
// cutscene test script with the scene's templates) with the profile
// prepared; a name without a script stays disabled, and the game goes on
// past a click on it; Escape ends a menu.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_scenes_util.h"
#include "game/testutil/game_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/menus/casemenu.h"
#include "game/menus/mainmenu.h"
#include "game/play/playmode.h"
#include "game/story/tavpopups.h"
#include "ho/front/selectprofile.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamewindow::MainMenuWindow;

class SceneMenus : public MainMenuWindow {
protected:
    // The game started with the switch; the first player typed in.
    template <class M>
    M* startWith(char const* psSwitch)
    {
        startGame({psSwitch});
        EXPECT_TRUE(dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()));
        type("Ada");
        frame();
        m_pInput->tap(XK_Return);
        M* pMenu = nullptr;
        EXPECT_TRUE(framesUntil([&] { return (pMenu = dynamic_cast<M*>(m_pApp->getTopMode())) != nullptr; }));
        frame();
        return pMenu;
    }
    // A resource under the name with the bytes of a file of the sample
    // content.
    void copyAs(char const* psFile, char const* psName)
    {
        std::ifstream in(psFile, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string sText = bytes.str();
        ASSERT_FALSE(sText.empty()) << psFile;
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        unsigned char* pBytes = new unsigned char[sText.size() + 1];
        memcpy(pBytes, sText.data(), sText.size());
        pBytes[sText.size()] = 0;
        pFiles->addResource(psName, new KEL::Resource((int)sText.size(), pBytes, true));
        m_pApp->addResourceProvider(pFiles, true);
    }
    KEL::SmartPtr<Button> button(SceneMenuBase* pMenu, char const* psName)
    {
        for (int i = 0; i < pMenu->getButtons().getLength(); ++i)
            if (pMenu->getButtons().getAt(i)->getText() == psName)
                return pMenu->getButtons().getAt(i);
        return KEL::SmartPtr<Button>();
    }
    PlayMode* pick(SceneMenuBase* pMenu, char const* psName)
    {
        KEL::SmartPtr<Button> pButton = button(pMenu, psName);
        EXPECT_TRUE(pButton) << psName;
        if (!pButton)
            return nullptr;
        clickOn(pButton.getObject());
        PlayMode* pPlay = nullptr;
        EXPECT_TRUE(framesUntil([&] { return (pPlay = playMode()) != nullptr; }));
        return pPlay;
    }
    // The play mode above the menu (under the tip or cutscene it opened
    // with, say).
    PlayMode* playMode()
    {
        for (int i = 0; !dynamic_cast<SceneMenuBase*>(m_pApp->getModeAt(i)); ++i)
            if (PlayMode* pPlay = dynamic_cast<PlayMode*>(m_pApp->getModeAt(i)))
                return pPlay;
        return nullptr;
    }
    // Ends the modes above the menu.
    void backTo(SceneMenuBase* pMenu)
    {
        pMenu->closeModesAbove();
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pMenu; }));
    }
    std::vector<std::string> lines(PlayMode* pPlay, char const* psTemplate)
    {
        std::vector<std::string> out;
        KEL::List<ScriptReaderTemplatePtr> const& lTemplates = pPlay->getTemplates();
        for (int i = 0; i < lTemplates.getLength(); ++i)
            if (lTemplates.getAt(i)->m_sName == psTemplate)
                for (int j = 0; j < lTemplates.getAt(i)->m_lLines.getLength(); ++j)
                    out.push_back(std::string(lTemplates.getAt(i)->m_lLines.getAt(j)));
        return out;
    }
};

TEST(SceneTable, EightyFiveScenesInCaseOrder)
{
    KEL::List<SelectScene> const& lTable = getSceneTable();
    ASSERT_EQ(85, lTable.getLength());
    int anCounts[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < lTable.getLength(); ++i) {
        SelectScene const& entry = lTable.getAtRef(i);
        ++anCounts[entry.m_nId / 100];
        EXPECT_EQ(KEL::String::format("c%d_s%02d", entry.m_nId / 100, entry.m_nId % 100), entry.m_sName);
        if (i > 0) {
            EXPECT_LT(lTable.getAtRef(i - 1).m_nId, entry.m_nId);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 17, 15, 17, 19, 17}), std::vector<int>(anCounts, anCounts + 6));
    EXPECT_EQ(101, lTable.getAtRef(0).m_nId);
    EXPECT_EQ(201, lTable.getAtRef(17).m_nId);
    EXPECT_EQ(517, lTable.getTail().m_nId);
    EXPECT_EQ("c04_s19.hos", std::string(sceneFileOf(419)));
}

TEST_F(SceneMenus, WithoutOurSwitchNoDeveloperMenuOpens)
{
    startGame();
    type("Ada");
    frame();
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<MainMenu*>(m_pApp->getTopMode()) != nullptr; }));
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(dynamic_cast<MainMenu*>(m_pApp->getTopMode()));
    EXPECT_TRUE(dynamic_cast<MainMenu*>(m_pApp->getModeAt(0)));
}

// The scenes the shipped case list visits, as the menu names them
// ("c1_s01").
std::set<std::string> visitedScenes()
{
    std::set<std::string> names;
    for (std::string const& sFile : casescenes::visitedScenes()) {
        int nCase = 0, nScene = 0;
        EXPECT_EQ(2, sscanf(sFile.c_str(), "c%d_s%d.hos", &nCase, &nScene)) << sFile;
        names.insert((char const*)KEL::String::format("c%d_s%02d", nCase, nScene));
    }
    return names;
}

TEST_F(SceneMenus, TheCaseMenuStartsTheScenesOwnScriptWithTheProfilePrepared)
{
    CaseMenu* pMenu = startWith<CaseMenu>(MainMenu::DEV_SCENES_SWITCH);
    ASSERT_TRUE(pMenu);
    EXPECT_TRUE(dynamic_cast<MainMenu*>(m_pApp->getModeAt(1)));
    ASSERT_EQ(85, pMenu->getButtons().getLength());
    // Every scene the cases visit has its button, enabled; every other
    // name has no script in the sample content and is disabled.
    std::set<std::string> visited = visitedScenes();
    EXPECT_EQ(11u, visited.size());
    int nEnabled = 0;
    for (int i = 0; i < 85; ++i) {
        SCOPED_TRACE(i);
        KEL::SmartPtr<Button> pButton = pMenu->getButtons().getAt(i);
        EXPECT_EQ(Point((float)(160 * (i % 5)), (float)(35 * (i / 5))), pButton->getPosition());
        bool bVisited = visited.count(std::string(pButton->getText())) > 0;
        EXPECT_EQ(bVisited, pButton->isEnabled()) << pButton->getText();
        EXPECT_EQ(bVisited, m_pApp->hasResource(sceneFileOf(getSceneTable().getAtRef(i).m_nId)));
        nEnabled += pButton->isEnabled() ? 1 : 0;
        // Inside the screen.
        Rect box = pButton->getBoundingRect();
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, 800);
        EXPECT_LE(box.bottom, 600);
    }
    EXPECT_EQ(11, nEnabled);
    frame();
    screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow()).save("dev_scenes");
    EXPECT_EQ(Point(0.0f, 560.0f), button(pMenu, "c5_s13")->getPosition());
    EXPECT_EQ(Point(640.0f, 560.0f), button(pMenu, "c5_s17")->getPosition());
    EXPECT_TRUE(m_pApp->isCursorVisible());

    // A click on a name without a scene: nothing starts, the menu stays.
    KEL::SmartPtr<Button> pMissing = button(pMenu, "c3_s12");
    ASSERT_TRUE(pMissing);
    EXPECT_FALSE(pMissing->isEnabled());
    clickOn(pMissing.getObject());
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(pMenu, m_pApp->getTopMode());
    // Asked for through the callback, it says so in a message, and OK
    // (a real click) gives the menu back.
    pMenu->onCallback(312, nullptr);
    TAVGenericDialog* pMessage = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pMessage = dynamic_cast<TAVGenericDialog*>(m_pApp->getTopMode())) != nullptr; }));
    std::string sMessage(pMessage->getText()->getText());
    EXPECT_NE(std::string::npos, sMessage.find("c03_s12.hos")) << sMessage;
    EXPECT_NE(std::string::npos, sMessage.find(m_pApp->getString(CaseMenu::NO_SCENE_KEY))) << sMessage;
    m_bRealTime = true;
    ASSERT_TRUE(framesUntil([&] { return pMessage->getOkButton()->getAlpha() >= 1.0f; }));
    frame();
    screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow()).save("dev_scenes_missing");
    clickOn(pMessage->getOkButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pMenu; }));
    m_bRealTime = false;
    EXPECT_EQ(-1, pMenu->getLastPicked());

    // The scenes that had no button start as their cases start them.
    struct Pick {
        char const* psName;
        char const* psFile;
        int nCase;
    };
    Pick const picks[] = {{"c2_s01", "c02_s01.hos", 1}, {"c4_s01", "c04_s01.hos", 3}, {"c5_s01", "c05_s01.hos", 4}};
    testrows::eachRow(picks, [&](Pick const& p) {
        SCOPED_TRACE(p.psName);
        g_pProfile->m_fClock = 3.0f;
        PlayMode* pPlay = pick(pMenu, p.psName);
        ASSERT_TRUE(pPlay);
        EXPECT_EQ(p.psFile, std::string(pPlay->getSceneFile()));
        EXPECT_EQ(p.nCase, g_pProfile->m_nCurrentCase);
        EXPECT_EQ(1200.0f, g_pProfile->m_fClock);
        backTo(pMenu);
    });
    EXPECT_EQ(501, pMenu->getLastPicked());

    // The same pick again keeps the saved scene; another one drops it.
    KEL::SmartPtr<TAVSceneData> pSaved(new TAVSceneData());
    g_pProfile->m_pSceneData = pSaved;
    pMenu->onCallback(501, nullptr);
    EXPECT_EQ(pSaved.getObject(), g_pProfile->m_pSceneData.getObject());
    backTo(pMenu);
    pMenu->onCallback(101, nullptr);
    EXPECT_FALSE(g_pProfile->m_pSceneData);
    EXPECT_EQ(0, g_pProfile->m_nCurrentCase);
    backTo(pMenu);

    // Keys other than Escape do nothing; Escape ends the menu.
    m_pInput->tap(XK_Return);
    frame();
    frame();
    EXPECT_EQ(pMenu, m_pApp->getTopMode());
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<MainMenu*>(m_pApp->getTopMode()) != nullptr; }));
}

TEST_F(SceneMenus, TheCutsceneMenuHandsTheTestScriptTheScenesTemplates)
{
    CutsceneMenu* pMenu = startWith<CutsceneMenu>(MainMenu::DEV_CUTSCENES_SWITCH);
    ASSERT_TRUE(pMenu);
    EXPECT_EQ(85, pMenu->getButtons().getLength());
    // The cutscene menu keeps every name enabled: it plays the test script.
    for (int i = 0; i < 85; ++i)
        EXPECT_TRUE(pMenu->getButtons().getAt(i)->isEnabled()) << i;
    // Only the last of the four background names has a picture, and the
    // scene has no cutscene files.
    copyAs("ui_radio_on.png", "c03_s05_background_blurry.png");
    g_pProfile->m_nCurrentCase = 4;
    PlayMode* pPlay = pick(pMenu, "c3_s05");
    ASSERT_TRUE(pPlay);
    EXPECT_EQ("cs_test.hos", std::string(pPlay->getSceneFile()));
    EXPECT_EQ(0, g_pProfile->m_nCurrentCase);
    EXPECT_EQ(1200.0f, g_pProfile->m_fClock);
    ASSERT_EQ(3, pPlay->getTemplates().getLength());
    EXPECT_EQ("init", std::string(pPlay->getTemplates().getAt(0)->m_sName));
    EXPECT_EQ("csstart", std::string(pPlay->getTemplates().getAt(1)->m_sName));
    EXPECT_EQ("csend", std::string(pPlay->getTemplates().getAt(2)->m_sName));
    EXPECT_EQ((std::vector<std::string>{"Background c03_s05_background_blurry"}), lines(pPlay, "init"));
    EXPECT_EQ(std::vector<std::string>{}, lines(pPlay, "csstart"));
    EXPECT_EQ(std::vector<std::string>{}, lines(pPlay, "csend"));
}

TEST_F(SceneMenus, TheCutsceneMenusTemplatesNameTheScenesCutscenesWhereTheyExist)
{
    CutsceneMenu* pMenu = startWith<CutsceneMenu>(MainMenu::DEV_CUTSCENES_SWITCH);
    ASSERT_TRUE(pMenu);
    copyAs("ui_radio_on.png", "c02_s07_bg.png");
    copyAs("ui_radio_on.png", "c02_s07_background.png");
    copyAs("harbour.cutscene", "c02_s07_end.txt");
    // Picked through its callback: the cutscene would start at once.
    PlayMode* pPlay = nullptr;
    pMenu->onCallback(207, nullptr);
    pPlay = playMode();
    ASSERT_TRUE(pPlay);
    EXPECT_EQ((std::vector<std::string>{"Background c02_s07_bg"}), lines(pPlay, "init"));
    EXPECT_EQ(std::vector<std::string>{}, lines(pPlay, "csstart"));
    EXPECT_EQ((std::vector<std::string>{"do cutscene c02_s07_end.txt"}), lines(pPlay, "csend"));
}

} // namespace
