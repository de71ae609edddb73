// PlayMode: found items. Letters count as keys and reveal their vowel in the
// task-line names one name at a time; ribbons count and make the hint ready;
// inventory items leave the scene quietly; every other find flies to the
// panel, shows its whole name on the task line and may open its found
// dialog or popup when it lands. Also the hint button and its recharge.
#include "game/play/playmode.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "game/app/profile.h"
#include "game/app/tavtipmanager.h"
#include "game/story/talkdialog.h"
#include "game/story/tavtipmode.h"
#include "kel/callstack.h"
#include "kel/error.h"

// Where the flight of a found item ends, in screen pixels; animateFoundItem also takes its lowest
// starting height for a normal arc from this y.
Point const PlayMode::s_ptFoundTarget(66.0f, 540.0f);

namespace {

void playSound(char const* psName)
{
    GameApp* pApp = GameApp::getInstance();
    KEL::SmartPtr<Sample> pSample = pApp->getSample(psName);
    if (notNULL(pSample))
        pApp->playSample(pSample, false, -1);
}

KEL::SmartPtr<TAVCaseSaveData> currentCase()
{
    // Null without a profile or without any case, so callers test the result before counting
    // anything in it.
    if (!g_pProfile || g_pProfile->m_lCases.isEmpty())
        return nullptr;
    return g_pProfile->getCurrentCase();
}

bool tipShown(char const* psTip)
{
    // Without a profile a tip counts as shown. The callers rely on this: they use g_pProfile
    // without a test of their own once this returns false.
    return !g_pProfile || g_pProfile->getTipManager()->wasShown(psTip);
}

void showTipAt(char const* psTip, TAVTipData* pTip)
{
    if (g_pProfile)
        g_pProfile->getTipManager()->showTipOnce(true, psTip, pTip);
}

KEL::SmartPtr<TAVTipData> tipAt(float fX, float fY)
{
    KEL::SmartPtr<TAVTipData> pTip = new TAVTipData;
    pTip->m_ptPosition = Point(fX, fY);
    return pTip;
}

// The wait after a hint, by the number of hints used: 15 seconds more each time, up to 120 for six
// or more.
float const HINT_SECONDS[] = {30.0f, 45.0f, 60.0f, 75.0f, 90.0f, 105.0f, 120.0f};

} // namespace

HOItemPtr PlayMode::getItem(char const* psId) const
{
    KEL::String sId(psId);
    return m_hAllItems.hasKey(sId) ? m_hAllItems.getAt(sId) : HOItemPtr();
}

// ---- Found items

void PlayMode::onItemFound(HOItemPtr pItem)
{
    KEL_FUNC();
    // Any click on an item that gets here restarts the timer, even one that turns out to be a
    // misclick below.
    if (m_pInactivityTimer)
        m_pInactivityTimer->restart();
    KEL::SmartPtr<TAVCaseSaveData> pCase = currentCase();
    if (pItem->hTags.hasKey("letter")) {
        playSound("get_key");
        HiddenObjectCore::onItemFound(pItem);
        if (pCase)
            pCase->m_nKeysFound += 1;
        // The letter has to be in the list before the animation starts, because an item without a
        // sprite lands at once, inside animateFoundItem.
        m_lLetters.addTail(new TAVLetter(pItem->hTags.getAt("letter").toUpper()));
        animateFoundItem(pItem, true);
        if (!tipShown("TipVowel")) {
            showTipAt("TipVowelFound", tipAt(476.0f, 300.0f).getObject());
            // Marking "TipVowel" as shown makes this branch run once only and lets the "found" tip
            // stand in for it.
            g_pProfile->getTipManager()->setTipShown("TipVowel", true);
        }
        return;
    }
    if (pItem->hTags.hasKey("ribbon")) {
        if (pCase)
            pCase->m_nRibbonsFound += 1;
        onHintReady();
        m_bRibbonFound = true;
        SpritePtr pRibbon = new Sprite("ui_ribbon", 0, 0, 1118);
        pRibbon->setAlpha(0.0f);
        // The ribbon stays invisible for 1.3 seconds, the length of the flight in animateFoundItem
        // (0.15 + 0.15 + 1.0), and appears on the panel as the found one arrives.
        pRibbon->addController(new SCDelayController(1.3f, new SCLinearFade(0.25f, 1.0f, 1.0f, true)));
        addSprite(pRibbon);
        HiddenObjectCore::onItemFound(pItem);
        animateFoundItem(pItem, false);
        if (!tipShown("TipRibbon")) {
            showTipAt("TipRibbonFound", tipAt(476.0f, 300.0f).getObject());
            g_pProfile->getTipManager()->setTipShown("TipRibbon", true);
        }
        return;
    }
    bool bUnlisted = pItem->hTags.hasKey("unlisted");
    // A listed item that is not active yet counts as a wrong click and stays unfound. Unlisted
    // items need no activation.
    if (!bUnlisted && !pItem->bActivated) {
        onMisclick();
        return;
    }
    if (!pItem->hTags.hasKey("inventory")) {
        playSound("get_object");
        HiddenObjectCore::onItemFound(pItem);
        animateFoundItem(pItem, false);
    } else {
        // An inventory item makes no sound and no flight, and it leaves m_nPendingFound alone,
        // since animateFoundItem is not called.
        removeSprite(pItem->pSprite);
        markItemFound(pItem);
    }
    if (bUnlisted)
        return;
    TAVUILabelPtr pLabel = pItem->pGroup ? findLabelByName(pItem->pGroup->sName) : TAVUILabelPtr();
    // A listed item needs a group whose name has a label on the task line. By now the item has
    // already been marked as found.
    if (!pLabel)
        KEL_THROW(AssertFailException, "Assertion failed : pUILabel != TAVUILabelPtr(NULL)");
    // Adding the whole name to the shown letters uncovers every letter in it, whichever vowels
    // have been found so far.
    pLabel->m_sShownLetters += pLabel->m_sText;
    updateLabel(pLabel);
    layoutTaskLine(false);
}

bool PlayMode::allUnlistedItemsFound()
{
    HOItemList lUnlisted = getUnlistedItems();
    // One item in any other state is enough for false; an empty list gives true.
    for (int i = 0; i < lUnlisted.getLength(); ++i)
        if (lUnlisted.getAt(i)->nState != HOItem::STATE_FOUND)
            return false;
    return true;
}

void PlayMode::revealLetters(float fSeconds)
{
    bool bAppeared = false;
    for (int i = 0; i < m_lLetters.getLength(); ++i) {
        KEL::SmartPtr<TAVLetter> pLetter = m_lLetters.getAt(i);
        // A letter without a timer has not landed yet, and a placed one has been through all the
        // names.
        if (!pLetter->m_pTimer || pLetter->m_bPlaced)
            continue;
        // Each time the timer runs out, the letter is shown in one more name. With three names
        // that contain it, they change 0.2 seconds apart, and 0.2 seconds after the third the
        // letter is placed.
        if (!pLetter->m_pTimer->update(fSeconds))
            continue;
        bool bShown = false;
        KEL::String sVowels = MethodShortcuts::getString(KEL::String("Vowel_") + pLetter->m_sLetter);
        for (int j = 0; j < m_lTaskLabels.getLength(); ++j) {
            TAVUILabelPtr pLabel = m_lTaskLabels.getAt(j);
            // The letter itself marks a name as done, so the "Vowel_" string has to contain it.
            // Without it the same name would be picked again every time and the letter would never
            // be placed.
            if (pLabel->m_sShownLetters.find(pLetter->m_sLetter) != -1)
                continue;
            // Added before the test, so a name without this vowel is marked too and the loop goes
            // on to the next name in the same step.
            pLabel->m_sShownLetters += sVowels;
            if (labelHasVowel(pLabel, pLetter->m_sLetter)) {
                bShown = true;
                pLetter->m_pTimer->setElapsed(0.0f);
                break;
            }
        }
        if (bShown) {
            bAppeared = true;
            continue;
        }
        // No name was left, so the letter is finished: its picture fades in on the panel and the
        // typewriter goes back to frame 0.
        pLetter->m_bPlaced = true;
        SpritePtr pVowel = new Sprite(KEL::String("ui_") + pLetter->m_sLetter.toLower(), 0, 0, 1118);
        pVowel->setAlpha(0.25f);
        pVowel->addController(new SCLinearFade(0.25f, 1.0f, 0.5f, true));
        addSprite(pVowel);
        playSound("key_added");
        if (m_pTypewriter)
            m_pTypewriter->setFrame(0, -1.0f);
    }
    // The key sound and the new layout come once per update, however many letters appeared in it.
    if (!bAppeared)
        return;
    playSound(KEL::String::format("key%d", m_Random.getInt(1, 4)));
    if (m_pTypewriter) {
        int nFrames = m_pTypewriter->getFrameCount(m_pTypewriter->getSequence());
        // Frame 0 is the typewriter at rest, so a key stroke picks from frame 1 up and needs at
        // least two frames.
        if (nFrames > 1)
            m_pTypewriter->setFrame(m_Random.getInt(1, nFrames - 1), -1.0f);
    }
    refreshTaskLine();
}

void PlayMode::restoreLetters()
{
    KEL_FUNC();
    for (int i = 0; i < m_lLetters.getLength(); ++i) {
        KEL::SmartPtr<TAVLetter> pLetter = m_lLetters.getAt(i);
        // Brings letters found earlier straight to their final state: every name gets the vowel at
        // once, without sounds or waiting. Being placed keeps revealLetters from running them
        // again, even if onLettersLanded later gives them a timer.
        pLetter->m_bPlaced = true;
        pLetter->m_pTimer = nullptr;
        KEL::String sVowels = MethodShortcuts::getString(KEL::String("Vowel_") + pLetter->m_sLetter);
        for (int j = 0; j < m_lTaskLabels.getLength(); ++j) {
            TAVUILabelPtr pLabel = m_lTaskLabels.getAt(j);
            if (pLabel->m_sShownLetters.find(pLetter->m_sLetter) == -1)
                pLabel->m_sShownLetters += sVowels;
        }
    }
    refreshTaskLine();
}

// ---- The flight to the panel and the found popups

void PlayMode::applyFoundDialogs()
{
    KEL_FUNC();
    KEL::List<KEL::String> lNames = m_hFoundDialogs.getKeys();
    for (int i = 0; i < lNames.getLength(); ++i) {
        TAVHOSDialog* pDialog = m_hFoundDialogs.getAt(lNames.getAt(i));
        // Other types of dialog are not opened by a find, so they leave no tag on an item.
        if (pDialog->m_nType != TAVHOSDialog::TYPE_DIALOG && pDialog->m_nType != TAVHOSDialog::TYPE_POPUP)
            continue;
        HOItemPtr pItem = m_hAllItems.getAt(pDialog->m_sItemId);
        char const* psTag = pDialog->m_nType == TAVHOSDialog::TYPE_DIALOG ? "founddialog" : "foundpopup";
        if (!pItem->pGroup) {
            pItem->hTags.setAt(psTag, pDialog->m_sName);
            continue;
        }
        // Any item of the group may be the one that is found at the right moment, so all of them
        // get the tag. showFoundPopup later takes it off those whose turn does not match.
        HOItemList const& lItems = pItem->pGroup->lItems;
        for (int j = 0; j < lItems.getLength(); ++j)
            lItems.getAt(j)->hTags.setAt(psTag, pDialog->m_sName);
    }
}

void PlayMode::animateFoundItem(HOItemPtr pItem, bool bWithLetters)
{
    KEL_FUNC();
    // onFoundLanded takes this back, so each call must lead to exactly one CB_FOUND_LANDED.
    m_nPendingFound += 1;
    // Asked at the start of the flight, so the popup counts as pending until the item lands.
    if (showFoundPopup(pItem)) {
        m_bPopupPending = true;
        updateSceneCursor(false);
    }
    SpritePtr pSprite = pItem->pSprite;
    if (!pSprite) {
        // Nothing to fly: it lands at once.
        if (bWithLetters)
            onCallback(CB_LETTERS_LANDED, pItem.getObject());
        onCallback(CB_FOUND_LANDED, pItem.getObject());
        return;
    }
    pSprite->setZOrder(1112);
    Point from = pSprite->getPosition();
    // The arc peaks 100 pixels above the start, in whole pixels: y 300.7 gives 200. An item that
    // starts below the target's y of 540 peaks at 440 instead, 100 above the target.
    float fPeak = from.y > 540.0f ? 440.0f : (float)(int)(from.y - 100.0f);
    SCQueue* pQueue = new SCQueue;
    pQueue->add(new SCScale(1.0f, 1.8f, 0.15f));
    pQueue->add(new SCScale(1.8f, 1.0f, 0.15f));
    pQueue->add(new SCVerticalParabola(from, s_ptFoundTarget, fPeak, 1.0f));
    if (bWithLetters)
        pQueue->add(new SCCallback(this, CB_LETTERS_LANDED, pItem.getObject()));
    pQueue->add(new SCCallback(this, CB_FOUND_LANDED, pItem.getObject()));
    pQueue->add(new SCRemove);
    // The item's own scene animation has to go first, or it would go on changing the sprite during
    // the flight.
    pSprite->deleteAllControllers();
    pSprite->addController(pQueue);
    // Runs beside the queue: 0.95 seconds of waiting and 0.35 of fading end at 1.3 seconds, when
    // the flight is over and the sprite is removed.
    pSprite->addController(new SCDelayController(0.95f, new SCLinearFade(1.0f, 0.0f, 0.35f, true)));
}

// Decides whether this find opens its dialog, and takes the tag off the item if not. onFoundLanded
// relies on that: a tag still there at landing means the dialog opens. The item has to be marked
// as found before the call, because the place is worked out from the items that remain.
bool PlayMode::showFoundPopup(HOItemPtr pItem)
{
    KEL_FUNC();
    if (pItem->hTags.hasKey("forcefoundpopup"))
        return true;
    // With both tags the dialog comes before the popup, as it does in onFoundLanded.
    char const* psTag = pItem->hTags.hasKey("founddialog") ? "founddialog"
                        : pItem->hTags.hasKey("foundpopup") ? "foundpopup"
                                                             : nullptr;
    if (!psTag)
        return false;
    KEL::String sName = pItem->hTags.getAt(psTag);
    if (!m_hFoundDialogs.hasKey(sName) || !m_hFoundDialogs.getAt(sName)) {
        // Without the tag the landing will not look up a dialog that does not exist.
        pItem->hTags.removeKey(psTag);
        return false;
    }
    TAVHOSDialog* pDialog = m_hFoundDialogs.getAt(sName);
    int nTotal = pItem->pGroup ? pItem->pGroup->lItems.getLength() : 1;
    int nRemaining = pItem->pGroup ? countRemainingItems(pItem->pGroup) : 0;
    // In a group of 4 the first find leaves 3, so nPos is 4, equal to nTotal: first. The next two
    // give 3 and 2: middle. The final one leaves 0 and gives 1: last. A lone item is none of these
    // and is accepted only with PLACE_ANY.
    int nPos = nRemaining + 1;
    bool bOnly = nTotal == 1;
    bool bFirst = !bOnly && nPos == nTotal;
    bool bLast = !bOnly && !bFirst && nPos == 1;
    bool bMiddle = !bOnly && !bFirst && !bLast;
    int nPlace = pDialog->m_nPlacement;
    bool bAccepted = false;
    if (nPlace == TAVHOSDialog::PLACE_FIRST)
        bAccepted = bFirst;
    else if (nPlace == TAVHOSDialog::PLACE_LAST)
        bAccepted = bLast;
    else if (nPlace == TAVHOSDialog::PLACE_ANY)
        bAccepted = bOnly;
    else if (nPlace == TAVHOSDialog::PLACE_MID)
        bAccepted = bMiddle;
    else if (nPlace >= TAVHOSDialog::PLACE_NTH)
        bAccepted = bMiddle && nPlace - TAVHOSDialog::PLACE_NTH == nTotal - nRemaining;
    if (!bAccepted)
        pItem->hTags.removeKey(psTag);
    return bAccepted;
}

void PlayMode::onFoundLanded(HOItemPtr pItem)
{
    KEL_FUNC();
    // Never falls below 0, even if a landing is reported without a matching start.
    m_nPendingFound = m_nPendingFound > 0 ? m_nPendingFound - 1 : 0;
    if (pItem->hTags.hasKey("founddialog")) {
        m_bPopupPending = false;
        updateSceneCursor(false);
        TAVHOSDialog* pDialog = m_hFoundDialogs.getAt(pItem->hTags.getAt("founddialog"));
        GameApp::getInstance()->pushMode(new TalkDialog(pDialog->m_sText, nullptr, Point(0.0f, 0.0f)));
        return;
    }
    bool bForced = pItem->hTags.hasKey("forcefoundpopup");
    if (!bForced && !pItem->hTags.hasKey("foundpopup"))
        return;
    m_bPopupPending = false;
    updateSceneCursor(false);
    TAVHOSDialog* pDialog = m_hFoundDialogs.getAt(pItem->hTags.getAt(bForced ? "forcefoundpopup" : "foundpopup"));
    KEL::String sText = pDialog->m_sText;
    // The text of a popup begins with the name of its picture: "pic_a Look here" shows "pic_a" and
    // says "Look here". Without a blank the whole text is the picture's name and nothing is said.
    int nBlank = sText.find(" ");
    KEL::String sImage = nBlank < 0 ? sText : sText.left(nBlank);
    KEL::String sDialogue = nBlank < 0 ? KEL::String() : sText.substring(nBlank + 1);
    GameApp::getInstance()->pushMode(new TalkDialog(sDialogue, sImage, Point(0.0f, 0.0f)));
}

void PlayMode::onLettersLanded()
{
    for (int i = 0; i < m_lLetters.getLength(); ++i) {
        KEL::SmartPtr<TAVLetter> pLetter = m_lLetters.getAt(i);
        // Every letter without a timer gets one, so if two are in flight, the first landing starts
        // both.
        if (pLetter->m_pTimer)
            continue;
        pLetter->m_pTimer = new Timer(0.2f, Timer::TF_CLAMP);
        // The timer starts already full, so the first name changes at the next revealLetters and
        // only the later ones wait 0.2 seconds.
        pLetter->m_pTimer->setElapsed(0.2f);
    }
}

// ---- Hints

float PlayMode::hintRechargeSeconds(int nHintsUsed)
{
    // Keeps the index within the seven entries: -1 gives 30 seconds, 3 gives 75 and 9 gives 120.
    int nIndex = nHintsUsed < 0 ? 0 : nHintsUsed > 6 ? 6 : nHintsUsed;
    return HINT_SECONDS[nIndex];
}

bool PlayMode::pickHintItem()
{
    KEL_FUNC();
    HOItemList lHintable;
    for (int i = 0; i < m_lSceneItems.getLength(); ++i)
        if (isHintable(m_lSceneItems.getAt(i)))
            lHintable.addTail(m_lSceneItems.getAt(i));
    // False means that no hint was given.
    if (lHintable.isEmpty())
        return false;
    showHint(KEL::Random::pick(lHintable));
    return true;
}

void PlayMode::showHint(HOItemPtr pItem)
{
    KEL_FUNC();
    playSound("use_hint");
    // The stroke lies at 111 unless the item is higher; an item at 150 gets its stroke at 160, so
    // it is not hidden behind what it points to.
    int nZ = 111;
    if (pItem->pSprite && pItem->pSprite->getZOrder() > 111)
        nZ = pItem->pSprite->getZOrder() + 10;
    Point centre = getItemCenter(pItem);
    KEL::SmartPtr<AnimSprite> pStroke =
        new AnimSprite(GameApp::getInstance()->getAnimation("pz_brushstroke.anim"), (int)centre.x, (int)centre.y, nZ);
    addSprite(pStroke);
    SCQueue* pQueue = new SCQueue;
    pQueue->add(new SCPlayAnimation(false, false));
    // The queue runs in order: the stroke is painted once, fades, and then removes its own sprite.
    pQueue->add(new SCLinearFade(1.0f, 0.0f, 1.5f, true));
    pQueue->add(new SCRemove);
    pStroke->addController(pQueue);
}

void PlayMode::onHintReady()
{
    KEL_FUNC();
    playSound("hint_ready");
    if (!m_pHintSprite)
        return;
    int nFrames = m_pHintSprite->getFrameCount(m_pHintSprite->getSequence());
    // The last frame is what isHintReady looks for, so setting it makes the hint usable at once.
    m_pHintSprite->setFrame(nFrames > 0 ? nFrames - 1 : 0, -1.0f);
    // Ends a recharge that is still running; otherwise its animation would go on from here and its
    // callback would still come.
    m_pHintSprite->deleteAllControllers();
}

void PlayMode::startHintRecharge()
{
    KEL_FUNC();
    if (!m_pHintSprite)
        return;
    m_pHintSprite->deleteAllControllers();
    m_pHintSprite->play();
    float fSeconds = hintRechargeSeconds(m_nHintsUsed);
    int nFrames = m_pHintSprite->getFrameCount(m_pHintSprite->getSequence());
    SCPlayAnimation* pPlay = new SCPlayAnimation(false, false);
    // The speed spreads all the frames over the wait: 60 frames in 30 seconds make 2 frames a
    // second.
    pPlay->setSpeed((float)nFrames / fSeconds);
    SCQueue* pQueue = new SCQueue;
    pQueue->add(pPlay);
    pQueue->add(new SCCallback(this, CB_HINT_RECHARGED, nullptr));
    m_pHintSprite->addController(pQueue);
}

bool PlayMode::isHintReady()
{
    if (!m_pHintSprite)
        return false;
    int nFrames = m_pHintSprite->getFrameCount(m_pHintSprite->getSequence());
    // The picture is the only record of the charge; there is no separate flag. A single frame is
    // always ready.
    return m_pHintSprite->getFrame() == nFrames - 1;
}

bool PlayMode::onHintButton()
{
    KEL_FUNC();
    if (!isHintReady()) {
        showTipAt("TipHintRecharging", tipAt(476.0f, 300.0f).getObject());
        return false;
    }
    bool bShown = false;
    // The handler reports through bShown whether a hint was really given. If not, the charge is
    // kept and nothing is counted.
    onCallback(CB_HINT, &bShown);
    if (bShown) {
        m_pHintSprite->setFrame(0, -1.0f);
        // Counted before the recharge starts, which reads the number: going from 0 to 1 means a
        // wait of 45 seconds.
        m_nHintsUsed += 1;
        startHintRecharge();
    }
    // True means that the button was ready, not that a hint was shown.
    return true;
}

int PlayMode::hintRechargePercent()
{
    if (!m_pHintSprite)
        return 0;
    int nFrames = m_pHintSprite->getFrameCount(m_pHintSprite->getSequence());
    // One frame counts as charged (and shows that frame).
    if (nFrames <= 1)
        return 100;
    // Frame 15 of 31 gives 1500 / 30, so 50; the last frame gives 100. Fractions are cut off.
    return (int)((float)(m_pHintSprite->getFrame() * 100) / (float)(nFrames - 1));
}
