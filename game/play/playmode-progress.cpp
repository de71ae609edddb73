// PlayMode: the scene's progress. The per-frame update (case time and
// clock, letters, penalty, sounds, the last task, the scene-complete popup,
// running out of time, the timed tips), the callbacks, the held item and
// the game's item effects and action commands, and leaving the scene with
// or without its state.
#include "game/play/playmode.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/dialogmode.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/custombutton.h"
#include "game/app/profile.h"
#include "game/app/tavtipmanager.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavpopups.h"
#include "game/story/tavtipmode.h"
#include "game/story/trnfadeout.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// Returns the channel, or -1 when there is no such sample, so that the caller can wait for the
// sound or stop it.
int playSound(char const* psName)
{
    GameApp* pApp = GameApp::getInstance();
    KEL::SmartPtr<Sample> pSample = pApp->getSample(psName);
    if (notNULL(pSample))
        return pApp->playSample(pSample, false, -1);
    return -1;
}

// Gives null without a profile or with an empty case list, which is tested before the current case
// is asked for; callers must check the result.
KEL::SmartPtr<TAVCaseSaveData> currentCase()
{
    if (!g_pProfile || g_pProfile->m_lCases.isEmpty())
        return nullptr;
    return g_pProfile->getCurrentCase();
}

// A tip layout at the place, pointing at the item and letting its
// rectangle through.
KEL::SmartPtr<TAVTipData> tipAt(float fX, float fY, HOItemPtr pTarget, Point const& offset)
{
    // Without a target the tip has only its position: no arrow and no rectangle to click through.
    KEL::SmartPtr<TAVTipData> pTip = new TAVTipData;
    pTip->m_ptPosition = Point(fX, fY);
    if (pTarget) {
        KEL::SmartPtr<Arrow> pArrow = new Arrow;
        Point centre = pTarget->getCenter();
        // The offset is subtracted, so the arrow's point lies left of and above the centre: centre
        // (300, 200) with offset (10, 40) gives (290, 160).
        pArrow->m_ptTarget = Point(centre.x - offset.x, centre.y - offset.y);
        pArrow->m_fAngle = 0.0f;
        // Above an item near the top edge the arrow would leave the screen:
        // turned, it points up at the item from below instead, its tip as
        // far under the centre as it would have stood above it (the tip
        // stands 25 pixels above the arrow's point: twice that further down).
        if (!TAVTipMode::isArrowOnScreen(*pArrow)) {
            // For a centre at y = 20 and an offset of 40 the first try lies at -20; turned, the
            // point lands at 20 + 40 + 50 = 110.
            pArrow->m_ptTarget = Point(centre.x - offset.x, centre.y + offset.y + 50.0f);
            pArrow->m_fAngle = 180.0f;
        }
        pTip->m_lArrows.addTail(pArrow);
        // The block of the target's own pixels: an item's picture may stand
        // on a canvas as large as the scene.
        if (pTarget->pSprite)
            pTip->m_lPassRects.addTail(pTarget->pSprite->getContentsBoundingRect());
    }
    return pTip;
}

// Callers pass the raw pointer of a temporary smart pointer, which C++ keeps alive until the end
// of the calling statement, so the tip data exists throughout this call.
void showTipOnce(char const* psTip, TAVTipData* pTip)
{
    if (g_pProfile)
        g_pProfile->getTipManager()->showTipOnce(true, psTip, pTip);
}

bool topIsTalkDialog()
{
    GameMode* pTop = GameApp::getInstance()->getTopMode();
    return pTop && dynamic_cast<TalkDialog*>(pTop);
}

// The last item of the list with the tag (and, when given, the group id).
HOItemPtr lastTagged(HOItemList const& lItems, char const* psTag, char const* psGroup)
{
    HOItemPtr pFound;
    for (int i = 0; i < lItems.getLength(); ++i) {
        HOItemPtr pItem = lItems.getAt(i);
        if (!pItem->hTags.hasKey(psTag))
            continue;
        // When a group is asked for, an item without one is skipped.
        if (psGroup && (!pItem->pGroup || pItem->pGroup->sName != psGroup))
            continue;
        // The search does not stop here: a later match replaces an earlier one, and the result
        // stays null if nothing matches.
        pFound = pItem;
    }
    return pFound;
}

} // namespace

// ---- The frame

void PlayMode::onUpdate(float fSeconds)
{
    KEL_FUNC();
    // Once writeOutcome has set this flag the outcome is recorded, and further frames must not
    // alter the scene.
    if (m_bLeaving)
        return;
    KEL::SmartPtr<TAVCaseSaveData> pCase = currentCase();
    // Neither the case time nor the clock runs while the mode is covered; the steps below are not
    // held back by this flag.
    if (!m_bCovered) {
        if (pCase)
            pCase->m_fTimeSpent += fSeconds;
        if (m_pClock)
            m_pClock->update(fSeconds);
    }
    revealLetters(fSeconds);
    HiddenObjectCore::onUpdate(fSeconds);
    // Tested again in case the core's update ended in leaveScene; the rest of the frame would then
    // work on a scene already left.
    if (m_bLeaving)
        return;
    if (m_bPenalty)
        updatePenalty(fSeconds);
    updateAmbientSound(fSeconds);
    // With one task left and no item in process, the LastItem actions run once, guarded by
    // m_bLastItem. In other frames the completion check runs, and its false result ends the frame
    // before the time limit and the tips.
    if (m_lTaskLabels.getLength() == 1 && !m_bLastItem && !m_pProcessingItem) {
        runLastItemActions();
    } else if (!updateSceneComplete()) {
        return;
    }
    // Time is up only below zero, and only for a timed profile; a clock at exactly 0 still lets
    // the game go on.
    if (g_pProfile && g_pProfile->m_bTimed && g_pProfile->m_fClock < 0.0f) {
        playSound("out_of_time");
        GameApp::getInstance()->pushMode(createGameOverDialog());
    }
    updateTips(fSeconds);
}

// Steps through the end of the scene: state 0 shows the popup, 1 waits for the sound or the OK
// button, 2 clears up and starts the end actions. True lets onUpdate carry on with the time limit
// and the tips; false stops the frame.
bool PlayMode::updateSceneComplete()
{
    // While the end actions keep an item in process or a talk dialog open, this test returns
    // early, so the scene is not left in the middle of them.
    if (!m_lTaskLabels.isEmpty() || !allUnlistedItemsFound() || m_pProcessingItem || topIsTalkDialog())
        return true;
    // Found items are still on their way; the popup waits for them, and the time limit and the
    // tips are held back too.
    if (m_nPendingFound > 0)
        return false;
    // The flag was set in an earlier pass, together with the start of the end actions. Reaching
    // this point means that no item is in process any more, so the scene can be left as finished.
    if (g_pProfile && g_pProfile->m_bSceneEnded) {
        leaveScene(false);
        return false;
    }
    GameApp* pApp = GameApp::getInstance();
    if (m_nCompleteState == 0) {
        m_pCompletePopup = new Sprite("popup_complete", 400, 300, 1119);
        if (m_pCompletePopup->getImage()) {
            // The insertion point is set on a copy, so the picture the sprite was created with
            // keeps its own.
            ImagePtr pCopy = m_pCompletePopup->getImage()->clone(false);
            pCopy->setInsPoint(36);
            m_pCompletePopup->setImage(pCopy);
        }
        m_pCompletePopup->addController(new SCGrowBounce(0.0f, 1.1f, 1.0f, 0.5f));
        addSprite(m_pCompletePopup);
        m_pCompleteButton = new CustomButton(CB_COMPLETE_OK, "btn_ok_");
        m_pCompleteButton->setZOrder(1120);
        // Starts invisible; the delayed fade below brings the button in after the popup has begun
        // to grow.
        m_pCompleteButton->setAlpha(0.0f);
        // Half the width is taken off to centre the button on x = 400: a width of 90 puts its left
        // edge at 355.
        m_pCompleteButton->setPosition(400 + (-m_pCompleteButton->getWidth()) / 2, 350, false);
        addInputSprite(m_pCompleteButton);
        m_pCompleteButton->addController(new SCDelayController(0.5f, new SCLinearFade(0.0f, 1.0f, 0.25f, true)));
        // The channel is kept for state 1, which polls it, and for the OK callback, which stops
        // it. With -1 the next pass goes straight on to state 2.
        m_nCompleteChannel = playSound("scene_complete");
        m_nCompleteState = 1;
    } else if (m_nCompleteState == 1) {
        IAudioDriver* pAudio = pApp->getAudioDriver();
        // A missing driver, a sound that never started and a sound that has ended all count as
        // finished, so the popup cannot wait forever on a silent machine.
        if (!pAudio || m_nCompleteChannel < 0 || !pAudio->isChannelPlaying(m_nCompleteChannel))
            m_nCompleteState = 2;
    } else {
        removeSprite(m_pCompletePopup);
        removeSprite(m_pCompleteButton);
        // Set before the end actions start, so that the pass after their completion finds it and
        // leaves the scene.
        if (g_pProfile)
            g_pProfile->m_bSceneEnded = true;
        runEndActions();
    }
    return true;
}

// Offers up to three timed tips, each only when this mode is on top, no item is in process and no
// found item is pending.
void PlayMode::updateTips(float fSeconds)
{
    bool bTop = GameApp::getInstance()->getTopMode() == this;
    // Asking wasShown here avoids searching for the ribbon and building a tip in every later
    // frame.
    if (!m_bRibbonFound && m_nPendingFound == 0 && !m_pProcessingItem && m_lShownLabels.getLength() <= 4 &&
        g_pProfile && !g_pProfile->getTipManager()->wasShown("TipRibbon") && bTop) {
        HOItemPtr pRibbon = lastTagged(m_lSceneItems, "ribbon", nullptr);
        if (pRibbon)
            showTipOnce("TipRibbon", tipAt(476.0f, 300.0f, pRibbon, Point(0.0f, 0.0f)).getObject());
    }
    // Read afresh before each tip, because a tip just shown may have put another mode on top; a
    // second one must not be stacked on it.
    bTop = GameApp::getInstance()->getTopMode() == this;
    // The timer is updated ahead of the other conditions, so it keeps running while an item is in
    // process or another mode is on top. Moving it behind them would pause it.
    if (m_pInactivityTimer && m_pInactivityTimer->update(fSeconds) && !m_pProcessingItem && bTop &&
        m_nPendingFound == 0)
        showTipOnce("TipInactivity", tipAt(476.0f, 300.0f, nullptr, Point()).getObject());
    bTop = GameApp::getInstance()->getTopMode() == this;
    if (m_pVowelTipTimer && m_pVowelTipTimer->update(fSeconds) && !m_pProcessingItem && bTop &&
        m_nPendingFound == 0) {
        // The tip points at a letter item whose group is named "a"; if the scene has none, no tip
        // is shown.
        HOItemPtr pLetter = lastTagged(m_lSceneItems, "letter", "a");
        if (pLetter)
            showTipOnce("TipVowel", tipAt(476.0f, 300.0f, pLetter, Point(0.0f, 0.0f)).getObject());
    }
}

// The dialog reports back to this mode with CB_GAMEOVER, and onCallback then leaves the scene.
GameMode* PlayMode::createGameOverDialog()
{
    return new TAVGenericDialog("GAMEOVER", this, CB_GAMEOVER, nullptr);
}

void PlayMode::runLastItemActions()
{
    KEL_FUNC();
    // Set before the early return, so that a scene without a global item does not come back here
    // every frame.
    m_bLastItem = true;
    if (!m_pGlobalItem)
        return;
    // onUpdate calls this only with no item in process; starting an action over a running one is
    // treated as a programming error.
    if (m_pProcessingItem)
        KEL_THROW(AssertFailException, "Assertion failed : isNULL(m_pProcessingItem)");
    // Clears an outcome left from an earlier action before the global item runs its LastItem
    // action.
    m_pGlobalItem->nOutcome = HOItem::OUTCOME_NONE;
    triggerAction(m_pGlobalItem, "LastItem", HOItemPtr());
    completeCommand();
}

// ---- Callbacks

void PlayMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_MENU:
        GameApp::getInstance()->pushMode(createInGameMenu());
        break;
    case CB_HINT: {
        // The sender may pass a bool to learn whether a hint was given. The case's hint count
        // rises only for a hint actually shown.
        bool bShown = pickHintItem();
        if (pData)
            *static_cast<bool*>(pData) = bShown;
        KEL::SmartPtr<TAVCaseSaveData> pCase = currentCase();
        if (bShown && pCase)
            pCase->m_nHintCount += 1;
        break;
    }
    case CB_GAMEOVER:
        // leaveScene(false) marks the scene data finished both for a completed scene and for a
        // lost one; this cleared flag is what tells the loss apart.
        if (g_pProfile)
            g_pProfile->m_bSceneEnded = false;
        leaveScene(false);
        break;
    case CB_PUZZLE_MENU:
        onCallback(CB_SAVE_AND_EXIT, nullptr);
        break;
    case CB_LABEL_REMOVED:
        // The data pointer is cast without a check here and in the landing callback below, so the
        // sender must pass exactly the type expected for its id.
        removeLabel(static_cast<TAVUILabel*>(pData));
        break;
    case CB_LETTERS_LANDED:
        onLettersLanded();
        break;
    case CB_FOUND_LANDED:
        onFoundLanded(static_cast<HOItem*>(pData));
        break;
    case CB_CUTSCENE_DONE:
        // runCommand hid the task line when it started the cutscene; it returns before the waiting
        // command is reported done with the same item.
        setTaskLineVisible(true);
        onCallback(CB_COMMAND_DONE, pData);
        break;
    case CB_HINT_RECHARGED:
        playSound("hint_ready");
        break;
    case CB_COMPLETE_OK:
        // Counts only while the popup waits. It cuts the sound short and moves to state 2, and the
        // next completion check takes the popup down.
        if (m_nCompleteState == 1) {
            IAudioDriver* pAudio = GameApp::getInstance()->getAudioDriver();
            if (pAudio && m_nCompleteChannel >= 0 && pAudio->isChannelPlaying(m_nCompleteChannel))
                pAudio->stopChannel(m_nCompleteChannel, 0.0f);
            m_nCompleteState = 2;
        }
        break;
    case CB_OPTIONS:
        GameApp::getInstance()->pushMode(new TAVGameOptionsDialog());
        break;
    case CB_SAVE_AND_EXIT:
        leaveScene(true);
        break;
    default:
        HiddenObjectCore::onCallback(nId, pData);
        break;
    }
}

// ---- Saving and leaving

void PlayMode::saveSceneData(KEL::SmartPtr<TAVSceneData> pData, bool bFinished)
{
    // Fills the scene data for the profile. An unfinished scene stores its full state through
    // saveState; a finished one is marked as having no valid state, though labels, letters and
    // hint figures are written in both cases.
    KEL_FUNC();
    if (!bFinished)
        saveState(pData.getObject());
    else
        pData->bValid = false;
    pData->m_bFinished = bFinished;
    // Emptied first, so that data already holding labels does not end up with them twice; the
    // letters below are treated alike.
    pData->m_lLabels.removeAll();
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i) {
        TAVUILabelPtr pLabel = m_lTaskLabels.getAt(i);
        // A crossed-off label is a task already done and is left out of the saved line.
        if (pLabel->m_bCrossedOff)
            continue;
        KEL::SmartPtr<TAVUILabelData> pSaved = new TAVUILabelData;
        pSaved->m_sShownLetters = pLabel->m_sShownLetters;
        pSaved->m_sText = pLabel->m_sText;
        pSaved->m_cColor = pLabel->m_cColor;
        pSaved->m_nKind = pLabel->m_nKind;
        pSaved->m_nGrow = pLabel->m_nGrow;
        pSaved->m_sName = pLabel->m_sName;
        pData->m_lLabels.addTail(pSaved);
    }
    pData->m_lLetters.removeAll();
    for (int i = 0; i < m_lLetters.getLength(); ++i)
        pData->m_lLetters.addTail(m_lLetters.getAt(i));
    pData->m_bRibbonFound = m_bRibbonFound;
    pData->m_nHintRecharge = hintRechargePercent();
    pData->m_nHintsUsed = m_nHintsUsed;
    // Records that the LastItem actions have already been started.
    pData->m_bLastItemDone = m_bLastItem;
}

void PlayMode::writeOutcome(bool bKeepState)
{
    // Raised first: from here on onUpdate does nothing more, and onExit will not write a second
    // outcome.
    m_bLeaving = true;
    // The held item is released before saveSceneData runs, so the selection is already empty when
    // the state is stored.
    selectItem(HOItemPtr());
    if (!g_pProfile)
        return;
    g_pProfile->m_bQuitToMenu = bKeepState;
    g_pProfile->m_pSceneData = new TAVSceneData;
    KEL::SmartPtr<TAVCaseSaveData> pCase = currentCase();
    if (pCase) {
        // On a quit the case takes over the running clock; after a finished or lost scene its
        // clock is reset.
        if (bKeepState)
            pCase->m_fClock = g_pProfile->m_fClock;
        else
            pCase->resetClock();
    }
    // Keeping the state and being finished are opposites here, hence the negation.
    saveSceneData(g_pProfile->m_pSceneData, !bKeepState);
}

void PlayMode::leaveScene(bool bKeepState)
{
    KEL_FUNC();
    // The outcome is written while the scene is still whole; then the modes lying above are
    // closed, and only after that does this mode end, at once for a quit or with a fade otherwise.
    writeOutcome(bKeepState);
    closeModesAbove();
    if (bKeepState)
        endMode();
    else
        endModeWithTransition(new TrnFadeOut(0.5f));
}

void PlayMode::onExit()
{
    // The application is going: the scene is kept as a quit keeps it; the
    // mode stack is taken down by the application itself.
    if (m_bLeaving)
        return;
    // An error while saving is logged and goes no further, so it cannot interrupt the shutdown.
    // Only KEL exceptions are caught.
    try {
        writeOutcome(true);
    } catch (KEL::Exception& e) {
        GameApp::log("The scene could not be kept at exit.\n");
    }
}

// ---- The held item

void PlayMode::selectItem(HOItemPtr pItem)
{
    KEL_FUNC();
    HiddenObjectCore::selectItem(pItem);
    // Done for a cleared selection as well, so the pointer is visible whether an item is taken up
    // or put back.
    GameApp::getInstance()->setCursorVisible(true);
    if (!pItem)
        return;
    KEL::String sGroup = pItem->pGroup ? pItem->pGroup->sName : KEL::String();
    GameApp::log("setCurrentItem:%s\n", (char const*)sGroup);
    // Lowered for the comparisons below, whose names are in lower case; the target group names
    // further down are compared exactly as written.
    sGroup = sGroup.toLower();
    char const* psTarget = nullptr;
    char const* psTip = nullptr;
    if (sGroup == "c01_s01_corkscrew_inv") {
        psTarget = "BottleUnopened1";
        psTip = "TipCorkscrew";
    } else if (sGroup == "c01_s01_tweezers_inv" && g_pProfile &&
               g_pProfile->getTipManager()->wasShown("TipCorkscrew")) {
        psTarget = "BottleUnopened2";
        psTip = "TipTweezers";
    }
    if (!psTarget)
        return;
    HOItemPtr pTarget;
    // Runs through the whole list, so the last item of the target group is the one the arrow
    // points at.
    for (int i = 0; i < m_lSceneItems.getLength(); ++i) {
        HOItemPtr pCandidate = m_lSceneItems.getAt(i);
        if (pCandidate->pGroup && pCandidate->pGroup->sName == psTarget)
            pTarget = pCandidate;
    }
    if (!pTarget)
        return;
    showTipOnce(psTip, tipAt(576.0f, 233.0f, pTarget, Point(10.0f, 40.0f)).getObject());
}

// Handles a held item used on another item. True means that the target's UsedWith action was
// started; with false the held item was either used on itself or refused.
bool PlayMode::onItemUsedWith(HOItemPtr pItem)
{
    KEL_FUNC();
    HOItemPtr pHeld = getSelectedItem();
    // A click of the held item on itself changes nothing, and the item stays in hand.
    if (pItem == pHeld) {
        pItem->nOutcome = pItem->nState;
        return false;
    }
    // An item that is postponed or merely shown cannot be used yet: it keeps its state and the
    // held item is put back. Otherwise the attempt counts as a proper move and wipes the misclicks
    // gathered so far.
    if (pItem->nState != HOItem::STATE_POSTPONED && pItem->nState != HOItem::STATE_SHOWN) {
        clearMisclicks();
        triggerAction(pItem, "UsedWith", pHeld);
        // Read after the action, so the outcome matches whatever state the action has left.
        pItem->nOutcome = pItem->nState;
        return true;
    }
    pItem->nOutcome = pItem->nState;
    selectItem(HOItemPtr());
    return false;
}

// Clearing the selection is the whole effect: the held item is put back after a miss.
bool PlayMode::onHeldItemMiss()
{
    KEL_FUNC();
    selectItem(HOItemPtr());
    return false;
}

// ---- Item effects

void PlayMode::showItemEffect(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    KEL::String sEffect = KEL::String(psEffect).toLower();
    if (sEffect != "fly_from_cursor" || !pItem->pSprite || !m_pBackground) {
        HiddenObjectCore::showItemEffect(pItem, psEffect);
        return;
    }
    SpritePtr pSprite = pItem->pSprite;
    // A second flight keeps the first flight's final picture.
    ImagePtr pFinal = pSprite->getImage();
    // In mid-flight the sprite shows the flying picture, and the final one is found only in the
    // queue's closing set. Taking the sprite's current picture would make the flying one
    // permanent.
    if (pSprite->getControllerCount() > 0) {
        if (SCQueue* pQueue = pSprite->findController<SCQueue>(0)) {
            for (int i = 0; i < pQueue->getCount(); ++i) {
                SCSet* pSet = dynamic_cast<SCSet*>(pQueue->getAt(i));
                if (!pSet)
                    continue;
                for (int j = 0; j < pSet->getCount(); ++j)
                    if (SCReplaceImage* pReplace = dynamic_cast<SCReplaceImage*>(pSet->getAt(j)))
                        if (pReplace->getImage())
                            pFinal = pReplace->getImage();
                break;
            }
        }
    }
    // The middle of the room's own pixels: edges at 200 and 800 give x = 500.
    Rect bg = m_pBackground->getContentsBoundingRect();
    Point centre((float)(bg.left + bg.right) / 2.0f, (float)(bg.top + bg.bottom) / 2.0f);
    // The picture's canvas centred on the room's, then the anchor moved to
    // the middle of the object's own pixels with the picture kept in
    // place: the object itself flies out of the pointer.
    auto anchor = [&](ImagePtr pImage) {
        pSprite->setImage(pImage);
        pSprite->setPosition(Point(0.0f, 0.0f), false);
        if (pImage)
            pImage->setInsPoint(36);
        pSprite->setPosition(centre, false);
        pSprite->setPosition(pSprite->getContentsBoundingRect().getCenter(), true);
        return pSprite->getPosition();
    };
    // Each picture is measured by itself, as their pixel blocks may differ. The flying picture
    // comes second because the sprite keeps whichever was set last, and it must show that one
    // during the flight.
    Point final = anchor(pFinal);
    Point landing = anchor(pItem->pImage ? pItem->pImage : pFinal);
    pSprite->setZOrder(1312);
    // Only now may the old controllers go, since the search above read the final picture out of
    // them.
    pSprite->deleteAllControllers();
    SCQueue* pQueue = new SCQueue;
    pQueue->add(new SCLinearPath(GameApp::getInstance()->getMousePosition(), landing, 0.5f, 0));
    // Position, picture and depth change together once the path is done, so the swap from flying
    // to final picture shows no shift. An item on layer 5 ends at depth 16.
    SCSet* pSet = new SCSet;
    pSet->add(new SCSetPosition(final));
    pSet->add(new SCReplaceImage(pFinal));
    pSet->add(new SCSetZOrder(pItem->nLayer + 11));
    pQueue->add(pSet);
    pSprite->addController(pQueue);
}

void PlayMode::hideItemEffect(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    KEL::String sEffect = KEL::String(psEffect).toLower();
    if (sEffect == "flyout")
        KEL_THROW(FatalErrorException, "Flyout effect deprecated don't use. Use a Fixed item and \"do find\".\n");
    if (sEffect != "longfadeout" || !pItem->pSprite) {
        HiddenObjectCore::hideItemEffect(pItem, psEffect);
        return;
    }
    SCQueue* pQueue = new SCQueue;
    // The queue plays in order: the item fades out first, and only then does the callback ask for
    // its removal. The callback holds a raw pointer, so the item must still exist when the fade
    // ends.
    pQueue->add(new SCLinearFade(1.0f, 0.0f, 3.0f, true));
    pQueue->add(new SCCallback(this, CB_REMOVE_ITEM, pItem.getObject()));
    pItem->pSprite->addController(pQueue);
}

// ---- The game's action commands

bool PlayMode::isCommandWord(KEL::String const& sWord)
{
    // The words are compared exactly, so the caller passes them in lower case. Each one has a
    // branch in runCommand; a new command needs both.
    static char const* const s_apWords[] = {"dialog",         "dialogpopup",  "cutscene",   "showfulltext",
                                            "markgrouplabel", "setgrowlabel", "scratchtask"};
    for (char const* psWord : s_apWords)
        if (sWord == psWord)
            return true;
    return HiddenObjectCore::isCommandWord(sWord);
}

void PlayMode::runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    if (lTokens.isEmpty()) {
        HiddenObjectCore::runCommand(pItem, lTokens);
        return;
    }
    KEL::String sWord = lTokens.getAt(0).toLower();
    // The arguments are taken from a copy, because the core receives the untouched token list for
    // words not handled here.
    KEL::List<KEL::String> lArgs = lTokens;
    lArgs.remove(0);
    GameApp* pApp = GameApp::getInstance();
    if (sWord == "dialog" || sWord == "dialogpopup") {
        KEL::String sImage;
        // The first argument is the picture and the rest is the text: "dialogpopup pic Hello
        // there" shows "Hello there" with the picture "pic".
        if (sWord == "dialogpopup" && !lArgs.isEmpty()) {
            sImage = lArgs.getAt(0);
            lArgs.remove(0);
        }
        TalkDialog* pDialog =
            new TalkDialog(lArgs.join(" "), sWord == "dialogpopup" ? (char const*)sImage : nullptr, Point(0.0f, 0.0f));
        // The command stays open until the dialog reports back; finishing it here would let the
        // following commands run behind the dialog.
        pDialog->setCallback(this, CB_COMMAND_DONE, pItem.getObject());
        pApp->pushMode(pDialog);
        return;
    }
    if (sWord == "cutscene") {
        if (lArgs.isEmpty())
            KEL_THROW(FatalErrorException, "cutscene : the script name is missing");
        CutsceneMode* pCutscene = new CutsceneMode(this, lArgs.getAt(0));
        pCutscene->setCallback(this, CB_CUTSCENE_DONE, pItem.getObject());
        pApp->pushMode(pCutscene);
        // The task line stays hidden during the cutscene; CB_CUTSCENE_DONE brings it back.
        setTaskLineVisible(false);
        return;
    }
    if (sWord == "showfulltext") {
        if (lArgs.isEmpty())
            KEL_THROW(FatalErrorException, "showfulltext : the item id is missing");
        HOItemPtr pTarget = m_hAllItems.getAt(lArgs.getAt(0).toLower());
        TAVUILabelPtr pLabel = pTarget->pGroup ? findLabelByName(pTarget->pGroup->sName) : TAVUILabelPtr();
        if (!pLabel)
            KEL_THROW(AssertFailException, "Assertion failed : pUILabel != TAVUILabelPtr(NULL)");
        // With the whole alphabet and the extra vowels listed as shown, no letter of the label
        // remains hidden, whatever its text.
        pLabel->m_sShownLetters = KEL::String("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + MethodShortcuts::getString("AllVowels");
        refreshTaskLine();
        onCallback(CB_COMMAND_DONE, pItem.getObject());
        return;
    }
    if (sWord == "markgrouplabel") {
        if (lArgs.getLength() < 2)
            KEL_THROW(FatalErrorException, "markgrouplabel : an id and a type are needed");
        KEL::List<TAVUILabelPtr> lChosen;
        // A label's own name comes first; only if none matches is the argument taken as an item
        // selection, whose items lead to labels through their groups. Items without a group or
        // label are passed over.
        TAVUILabelPtr pNamed = findLabelByName(lArgs.getAt(0));
        if (pNamed) {
            lChosen.addTail(pNamed);
        } else {
            HOItemList lItems = selectItems(lArgs.getAt(0));
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pChosen = lItems.getAt(i);
                TAVUILabelPtr pLabel = pChosen->pGroup ? findLabelByName(pChosen->pGroup->sName) : TAVUILabelPtr();
                if (pLabel)
                    lChosen.addTail(pLabel);
            }
        }
        KEL::String sType = lArgs.getAt(1).toLower();
        for (int i = 0; i < lChosen.getLength(); ++i) {
            Color color = s_colorNormal;
            if (sType == "puzzle")
                color = s_colorPuzzle;
            else if (sType == "highlight")
                color = s_colorHighlight;
            else if (sType != "normal")
                KEL_THROW(FatalErrorException, KEL::String("MarkGroupLabel : Unknown type ") + lArgs.getAt(1));
            setLabelColor(lChosen.getAt(i), color, pItem == m_pGlobalItem);
        }
        onCallback(CB_COMMAND_DONE, pItem.getObject());
        return;
    }
    if (sWord == "setgrowlabel") {
        if (lArgs.getLength() < 2)
            KEL_THROW(FatalErrorException, "setgrowlabel : an id and a type are needed");
        KEL::String sId = lArgs.getAt(0).toLower();
        KEL::String sType = lArgs.getAt(1).toLower();
        TAVUILabelPtr pLabel;
        // Here an item id takes precedence over a label name, the reverse of markgrouplabel.
        if (m_hAllItems.hasKey(sId) && m_hAllItems.getAt(sId)->pGroup)
            pLabel = findLabelByName(m_hAllItems.getAt(sId)->pGroup->sName);
        else
            pLabel = findLabelByName(sId);
        if (sType != "nogrow" && sType != "grow")
            KEL_THROW(FatalErrorException, KEL::String("ToggleGrowLabel : Unknown type ") + sType);
        if (!pLabel)
            KEL_THROW(AssertFailException, "Assertion failed : pUILabel != TAVUILabelPtr(NULL)");
        setLabelGrow(pLabel, sType == "grow" ? 1 : 0);
        onCallback(CB_COMMAND_DONE, pItem.getObject());
        return;
    }
    if (sWord == "scratchtask") {
        // Only reports completion; the label itself is crossed off in applyCommand.
        onCallback(CB_COMMAND_DONE, pItem.getObject());
        return;
    }
    HiddenObjectCore::runCommand(pItem, lTokens);
}

void PlayMode::applyCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::String sWord = lTokens.isEmpty() ? KEL::String() : lTokens.getAt(0).toLower();
    if (sWord == "scratchtask" && lTokens.getLength() > 1) {
        TAVUILabelPtr pLabel = findLabelByName(lTokens.getAt(1).toLower());
        if (!pLabel)
            KEL_THROW(AssertFailException, "Assertion failed : pUILabel != TAVUILabelPtr(NULL)");
        // Adding the label's own text to its shown letters reveals the whole word before it is
        // crossed off: for "KEY" the letters K, E and Y are appended.
        pLabel->m_sShownLetters += pLabel->m_sText;
        updateLabel(pLabel);
        // updateLabel may already have crossed the label off, so the flag is checked to avoid
        // doing it twice.
        if (!pLabel->m_bCrossedOff)
            crossOffLabel(pLabel);
    } else if (sWord == "settag" && lTokens.getLength() > 2 && lTokens.getAt(2).toLower() == "blocker" &&
               findBlocker()) {
        // Thrown before the core sees the command, so the second blocker is never tagged.
        KEL_THROW(FatalErrorException, "Only one blocker can be active at a time.");
    } else if (sWord == "removeitem" && lTokens.getLength() > 1 && lTokens.getAt(1) == "c01_s01_bottle_unopened_02") {
        // Built by hand with a position only, so this tip has no arrow and lets no rectangle
        // through.
        KEL::SmartPtr<TAVTipData> pTip = new TAVTipData;
        pTip->m_ptPosition = Point(576.0f, 233.0f);
        showTipOnce("TipTweezersOnBottle", pTip.getObject());
    }
    // The core still receives every command that has not thrown, including those treated above:
    // these branches add to its work and do not replace it.
    HiddenObjectCore::applyCommand(pItem, lTokens);
}
