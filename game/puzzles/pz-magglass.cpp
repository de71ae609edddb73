/*
 * Keeps the count of a search puzzle on top of the hidden-object core. The count is set while the
 * puzzle starts, from a FindTotal line or from the items standing in the scene; each find lowers
 * it and rewrites the panel's text. onUpdate polls it and sends CB_SOLVED through onCallback to
 * the core once it is down to 0. The glass follows the mode's life: on at activation, off at
 * suspension and at the end.
 */
#include "game/puzzles/pz-magglass.h"
#include "game/puzzles/pzlines.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/soundsample.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/story/talkdialog.h"
#include "kel/callstack.h"
#include "kel/error.h"

PuzzleMagGlass::PuzzleMagGlass(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PzHoCore(psName, lDefinitionFiles), m_nRemaining(0)
{
}

PuzzleMagGlass::~PuzzleMagGlass()
{
}

bool PuzzleMagGlass::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                    KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PzHoCore::processCommand(pContext, lTokens, pReader);
    if (lTokens.getAt(0).toLower() == "findtotal") {
        if (lTokens.getLength() < 2)
            KEL_THROW(AssertFailException, "Assertion failed : lTokens.size() >= 2");
        int nTotal = KEL::String::toInt(lTokens.getAt(1));
        // Both ends are allowed: 0 and 10000 pass, -1 and 10001 throw. A total of 0 works like no
        // line at all, since onInit then counts the items itself.
        if (nTotal < 0 || nTotal > MAX_FIND_TOTAL)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleMagGlass : FindTotal must be 0 to %d, not %d%s", (int)MAX_FIND_TOTAL,
                                          nTotal, (char const*)describeLocation(pReader)));
        m_nRemaining = nTotal;
        return true;
    }
    bool bHandled = PzHoCore::processCommand(pContext, lTokens, pReader);
    pzlines::requireDialogueCommand("PuzzleMagGlass", lTokens, pReader);
    return bHandled;
}

void PuzzleMagGlass::onInit()
{
    KEL_FUNC();
    // Cleared before the core starts, because a FindTotal line read during its onInit writes this
    // same field; clearing it afterwards would lose the total.
    m_nRemaining = 0;
    PzHoCore::onInit();
    // Has to follow the core's onInit, which fills the scene. Ten hidden objects in the scene and
    // two in another state give 10; with none the count stays 0 and the puzzle already counts as
    // solved.
    if (m_nRemaining == 0)
        for (int i = 0; i < m_lSceneItems.getLength(); ++i) {
            HOItemPtr pItem = m_lSceneItems.getAt(i);
            if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && pItem->nState == HOItem::STATE_INSCENE)
                ++m_nRemaining;
        }
    updateCounterText();
}

void PuzzleMagGlass::updateCounterText()
{
    KEL_FUNC();
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(getCustomizer());
    if (!pFrame)
        return;
    // The text is data: its number goes in without printf.
    KEL::String sFormat = GameApp::getInstance()->getString("magglass::diamonds_ui_text");
    KEL::String sText = GameApp::fillNumber(sFormat, m_nRemaining);
    pFrame->setLeftTipText(sText);
}

bool PuzzleMagGlass::isSolved()
{
    return m_nRemaining < 1;
}

void PuzzleMagGlass::switchGlass(bool bOn)
{
    m_bScopeEffectsEnabled = bOn;
    refreshScopeEffects();
}

void PuzzleMagGlass::onActivated()
{
    KEL_FUNC();
    switchGlass(true);
}

void PuzzleMagGlass::onEnd()
{
    KEL_FUNC();
    switchGlass(false);
    // Goes straight to GameMode, so an onEnd of PzHoCore or of a class between them does not run.
    GameMode::onEnd();
}

void PuzzleMagGlass::onSuspend()
{
    KEL_FUNC();
    switchGlass(false);
    SuspendableMode::onSuspend();
}

void PuzzleMagGlass::onUpdate(float fSeconds)
{
    KEL_FUNC();
    PzHoCore::onUpdate(fSeconds);
    if (!isEnding() && isSolved())
        onCallback(CB_SOLVED, nullptr);
}

bool PuzzleMagGlass::onKeyDown(int nKey, int nModifiers)
{
    if (isEnding())
        return true;
    return PzHoCore::onKeyDown(nKey, nModifiers);
}

void PuzzleMagGlass::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId >= 0 && nId <= 4)
        return;
    PzHoCore::onCallback(nId, pData);
}

bool PuzzleMagGlass::isCommandWord(KEL::String const& sWord)
{
    // The same three words that runCommand handles itself, so a new one has to go into both. The
    // comparison is exact and expects lower case.
    if (sWord == "dialog" || sWord == "dialogpopup" || sWord == "dialogpopupoffset")
        return true;
    return PzHoCore::isCommandWord(sWord);
}

void PuzzleMagGlass::runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::String sWord = lTokens.isEmpty() ? KEL::String() : lTokens.getAt(0).toLower();
    if (sWord != "dialog" && sWord != "dialogpopup" && sWord != "dialogpopupoffset") {
        PzHoCore::runCommand(pItem, lTokens);
        return;
    }
    KEL::List<KEL::String> lArgs = lTokens;
    lArgs.remove(0);
    // Words needed before the text: none, the picture, or the picture with x and y. For
    // "dialogpopupoffset pic 40 20 key" lArgs holds four words: sPopup takes pic, at becomes (40,
    // 20) and key is left as the text.
    int nNeeded = sWord == "dialog" ? 0 : sWord == "dialogpopup" ? 1 : 3;
    if (lArgs.getLength() < nNeeded)
        KEL_THROW(FatalErrorException, KEL::String::format("PuzzleMagGlass : %s needs %d more words before its text",
                                                           (char const*)sWord, nNeeded));
    KEL::String sPopup;
    Point at(0.0f, 0.0f);
    if (nNeeded > 0)
        sPopup = lArgs.remove(0);
    if (nNeeded > 2) {
        float fX = (float)KEL::String::toInt(lArgs.remove(0));
        float fY = (float)KEL::String::toInt(lArgs.remove(0));
        at = Point(fX, fY);
    }
    TalkDialog* pDialog = new TalkDialog(lArgs.join(" "), nNeeded > 0 ? (char const*)sPopup : nullptr, at);
    pDialog->setCallback(static_cast<GameMode*>(this), CB_COMMAND_DONE, pItem.getObject());
    GameApp::getInstance()->pushMode(pDialog);
}

void PuzzleMagGlass::onItemClicked(HOItemPtr pItem)
{
    KEL_FUNC();
    if (isEnding())
        return;
    PzHoCore::onItemClicked(pItem);
}

void PuzzleMagGlass::onItemFound(HOItemPtr pItem)
{
    KEL_FUNC();
    // The scene's found effect, without the find list's own bookkeeping.
    HiddenObjectCore::onItemFound(pItem);
    m_nRemaining -= 1;
    // FindTotal may be smaller than the number of items, and another find can come before onUpdate
    // sees the 0. The count then goes from 0 to -1 and back to 0, so the panel shows no negative
    // number.
    if (m_nRemaining < 0)
        m_nRemaining = 0;
    updateCounterText();
    SoundSample::playByName("puzzle_found_item", false, -1);
}

void PuzzleMagGlass::playItemCopyEffect(HOItemPtr pItem)
{
    KEL_FUNC();
    SpritePtr pItemSprite = pItem->pSprite;
    // The stroke has to lie over the item: a sprite at z 50 leaves it at 111, one at z 120 lifts
    // it to 130.
    int nZ = STROKE_Z;
    if (notNULL(pItemSprite) && pItemSprite->getZOrder() > STROKE_Z)
        nZ = pItemSprite->getZOrder() + 10;
    Point at = notNULL(pItemSprite) ? pItemSprite->getContentsBoundingRect().getCenter() : pItem->getCenter();
    KEL::SmartPtr<AnimSprite> pStroke =
        new AnimSprite(getApp()->getAnimation("pz_brushstroke.anim"), Point((float)(int)at.x, (float)(int)at.y), nZ);
    addSprite(pStroke.getObject());
    // Two controllers share the sprite: the animation plays while the queue waits a second, fades
    // the stroke over another and then has it removed.
    pStroke->addController(new SCPlayAnimation(false, false));
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCDelayController(1.0f, new SCLinearFade(1.0f, 0.0f, 1.0f, true)));
    pQueue->add(new SCRemoveWhenDone());
    pStroke->addController(pQueue);
}
