// PlayMode: the screen build. The left panel, the scene script read through
// the play mode's commands, a saved scene restored or the scene started
// afresh, then the case clock, the first tip, the timers and the sounds.
#include "game/play/playmode.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/ui/custombutton.h"
#include "game/app/profile.h"
#include "game/app/tavtipmanager.h"
#include "game/story/cutscenemode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavtipmode.h"
#include "ho/front/ingamemenu.h"
#include "game/launch/tavsmm.h"
#include "kel/callstack.h"
#include "kel/error.h"

SpritePtr PlayMode::addPanelSprite(char const* psImage, int nX, int nY, int nZ)
{
    SpritePtr pSprite = new Sprite(psImage, nX, nY, nZ);
    addSprite(pSprite);
    return pSprite;
}

GameMode* PlayMode::createInGameMenu()
{
    return new TAVInGameMenu(this, nullptr, MENU_FLAGS);
}

// The order of the steps carries the build: the script load fills the task labels and found
// dialogs, the restore or the fresh build works on those, and the letters, the hint recharge and
// the clock come after, when the values they start from are settled.
void PlayMode::onInit()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    pApp->purgeUnusedResources();
    // The scene, its panel, task line and clock are looked up as one.
    GameApp::LookupRun run(pApp);
    pApp->addGlobalEventListener(this);
    setClickToleranceEnabled(true);
    GameApp::log("Change stage done 6\n");
    if (g_pProfile)
        g_pProfile->m_bSceneEnded = false;
    // The mini-game host: the game's puzzle launcher.
    setMiniGameHost(new TAVSMM(this));

    ImagePtr pBlank = pApp->createImage(80, 60, false);
    pBlank->fill(Color(0, 0, 0, 255));
    // The small black picture is scaled up to cover the whole screen: 80 x 12.8 = 1024 wide and 60
    // x 12.8 = 768 high. At z 0 it lies below a scene background, which defaults to z 1.
    SpritePtr pBackdrop = new Sprite(pBlank, 0, 0, 0);
    pBackdrop->setScale(12.8f);
    addSprite(pBackdrop);
    addPanelSprite("gui_left_bg", 0, 0, 1111);
    m_pMusicTimer = new Timer(0.0f, Timer::TF_CLAMP);
    KEL::SmartPtr<CustomButton> pMenu =
        new CustomButton(CB_MENU, "btn_menu_normal", "btn_menu_pressed", "btn_menu_highlight", "btn_menu_normal");
    pMenu->setPosition(22, 562);
    pMenu->setZOrder(1112);
    addInputSprite(pMenu);
    m_pTypewriter = new AnimSprite("typing.anim", Point(0.0f, 0.0f), 1117);
    m_pTypewriter->setFrame(0, -1.0f);
    m_pTypewriter->stop();
    addSprite(m_pTypewriter);
    m_pItemCountLabel = new Label("", 70, ITEM_COUNT_Y, 1132);
    m_pItemCountLabel->setFont("TAV::ItemCount");
    addSprite(m_pItemCountLabel);
    addPanelSprite("carage", 0, 435, 1112);
    addPanelSprite("front_paper", 0, 435, 1113);
    addPanelSprite("back_paper", 0, 435, 1114);
    m_pHintSprite = new AnimSprite("hint_reload.anim", Point(0.0f, 435.0f), 1115);
    m_pHintSprite->setFrame(0, -1.0f);
    addSprite(m_pHintSprite);
    // Cleared ahead of the restore below, which puts the saved number in its place.
    m_nHintsUsed = 0;
    addPanelSprite("ui_typewriter", 0, 0, 1116);

    HiddenObjectCore::onInit();
    // Runs the script through processCommand, so from here on the "Taskline" labels and the
    // "OnFound" dialogs exist.
    loadScene(m_sSceneFile);

    bool bRestored = false;
    if (g_pProfile && g_pProfile->m_pSceneData && g_pProfile->m_pSceneData->bValid) {
        // The scene engine checks a saved state whole before it touches the
        // scene; what the play mode restores first is undone here, so a
        // failed restore leaves the scene as the script made it, its own
        // task labels included.
        KEL::List<TAVUILabelPtr> lScripted = m_lTaskLabels;
        try {
            // The saved labels replace the scripted ones. Left in the list, the scripted ones
            // would stand in the line beside them.
            m_lTaskLabels.removeAll();
            restoreSceneData(g_pProfile->m_pSceneData);
            bRestored = true;
        } catch (KEL::Exception&) {
            GameApp::log("Recovering old saved stage.\n");
            // Dropped so that the broken state is not tried again from this profile object.
            g_pProfile->m_pSceneData = nullptr;
            // A restore that got as far as buildTaskLine has put label sprites into the mode. They
            // have to go before the list is replaced, since the labels hold the pointers needed to
            // remove them.
            for (int i = 0; i < m_lTaskLabels.getLength(); ++i) {
                TAVUILabelPtr pLabel = m_lTaskLabels.getAt(i);
                removeSprite(pLabel->m_pLabel);
                removeSprite(pLabel->m_pBullet);
                removeSprite(pLabel->m_pStrike1);
                removeSprite(pLabel->m_pStrike2);
            }
            m_lTaskLabels = lScripted;
            m_lShownLabels.removeAll();
            m_lTaskGroups.removeAll();
            m_lLetters.removeAll();
            m_bRibbonFound = false;
            m_bLastItem = false;
            m_nHintsUsed = 0;
            if (m_pHintSprite)
                m_pHintSprite->setFrame(0, -1.0f);
        }
    }
    // On a fresh start the groups come before the labels made from them, and buildTaskLine's own
    // layout fills the list of shown labels that shuffleTaskLine works on. The last layout then
    // moves the labels to their shuffled rows.
    if (!bRestored) {
        buildFindList();
        applyFoundDialogs();
        rebuildOpenGroups();
        buildTaskLabels();
        buildTaskLine();
        shuffleTaskLine();
        layoutTaskLine(true);
    }
    updateItemCountLabel();
    // Start actions belong to a fresh scene only. A restored one that comes back under a cutscene
    // keeps its task line hidden instead.
    if (!bRestored)
        runStartActions();
    else if (dynamic_cast<CutsceneMode*>(pApp->getTopMode()))
        setTaskLineVisible(false);

    static char const* const s_apVowels[] = {"ui_a", "ui_e", "ui_i", "ui_o", "ui_u", "ui_y"};
    for (char const* psVowel : s_apVowels)
        pApp->getImage(psVowel);
    // The picture's name comes from the letter in lower case: "A" gives "ui_a".
    for (int i = 0; i < m_lLetters.getLength(); ++i)
        addPanelSprite(KEL::String("ui_") + m_lLetters.getAt(i)->m_sLetter.toLower(), 0, 0, 1118);
    if (m_bRibbonFound)
        addPanelSprite("ui_ribbon", 0, 0, 1118);
    restoreLetters();
    startHintRecharge();

    pApp->stopSoundtrack();
    if (g_pProfile) {
        m_pClock = new ClockManager(this, true);
        KEL::SmartPtr<TAVTipData> pTip = new TAVTipData;
        pTip->m_ptPosition = Point(476.0f, 300.0f);
        g_pProfile->getTipManager()->showTipOnce(true, "TipFirstHO", pTip.getObject());
    }
    m_pInactivityTimer = new Timer(30.0f, 0);
    m_pVowelTipTimer = new Timer(15.0f, 0);
    // Zero seconds: sets the sounds going without counting any time.
    updateAmbientSound(0.0f);
    // The flag was cleared at the top, so a scene restored after its end actions has to raise it
    // again.
    if (m_bEndActionsDone && g_pProfile)
        g_pProfile->m_bSceneEnded = true;
}

// Copies the play mode's own part of the save first and leaves the engine's part to the end. The
// labels get their data only; their sprites are made later by buildTaskLine. An exception from
// here is caught in onInit, which resets the fields set below.
void PlayMode::restoreSceneData(KEL::SmartPtr<TAVSceneData> pData)
{
    KEL_FUNC();
    for (int i = 0; i < pData->m_lLabels.getLength(); ++i) {
        KEL::SmartPtr<TAVUILabelData> pSaved = pData->m_lLabels.getAt(i);
        TAVUILabelPtr pLabel = new TAVUILabel;
        pLabel->m_sName = pSaved->m_sName;
        pLabel->m_sText = pSaved->m_sText;
        pLabel->m_cColor = pSaved->m_cColor;
        pLabel->m_nGrow = pSaved->m_nGrow;
        pLabel->m_sShownLetters = pSaved->m_sShownLetters;
        pLabel->m_nKind = pSaved->m_nKind;
        m_lTaskLabels.addTail(pLabel);
    }
    m_lLetters = pData->m_lLetters;
    m_bRibbonFound = pData->m_bRibbonFound;
    m_nHintsUsed = pData->m_nHintsUsed;
    if (m_pHintSprite) {
        int nFrames = m_pHintSprite->getFrameCount(m_pHintSprite->getSequence());
        int nRecharge = pData->m_nHintRecharge < 0 ? 0 : pData->m_nHintRecharge > 100 ? 100 : pData->m_nHintRecharge;
        // The saved percentage picks the frame: with 21 frames, 50 gives 50 x 20 / 100 = 10 and
        // 100 gives the last frame, 20. A sequence of one frame or none stays at 0.
        m_pHintSprite->setFrame(nFrames > 1 ? nRecharge * (nFrames - 1) / 100 : 0, -1.0f);
    }
    m_bLastItem = pData->m_bLastItemDone;
    // Checks the whole image before it touches the scene; then the task
    // line is rebuilt (processNextItem).
    loadState(pData.getObject());
}
