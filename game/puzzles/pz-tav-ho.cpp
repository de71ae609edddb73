/*
 * Runs a hidden-object puzzle that opens a limited number of item groups at a time, each shown by
 * a blackened icon. onInit() opens the first groups and makes their icons. A found item flies to
 * its group's icon in onItemFound(); when none remain, startGroupDoneEffect() plays the icon's
 * ending and queues CB_GROUP_DONE. That callback reaches onGroupDone(), which drops the group,
 * opens the next one and places its icon where the old one stood. onUpdate() watches for the end,
 * when no group is open and no item is being processed.
 */
#include "game/puzzles/pz-tav-ho.h"
#include "game/puzzles/pzlines.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/sound/soundsample.h"
#include "game/story/talkdialog.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

namespace {

// Gives a null pointer when the group is null or of another type, so callers test the result
// before using it.
KEL::SmartPtr<TAVPzHoGroup> ownGroup(HOGroupPtr const& pGroup)
{
    return KEL::SmartPtr<TAVPzHoGroup>(dynamic_cast<TAVPzHoGroup*>(pGroup.getObject()));
}

} // namespace

TAVPzHoItem::TAVPzHoItem() : m_bActive(false)
{
}

TAVPzHoItem::~TAVPzHoItem()
{
}

TAVPzHoGroup::TAVPzHoGroup()
{
}

TAVPzHoGroup::~TAVPzHoGroup()
{
}

TAVPzHo::TAVPzHo(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PzHoCore(psName, lDefinitionFiles), m_bIconFreed(false), m_bDescendingLayers(false),
      m_nNextLayer(0)
{
}

TAVPzHo::~TAVPzHo()
{
}

HOItemPtr TAVPzHo::createItem()
{
    return new TAVPzHoItem();
}

HOGroupPtr TAVPzHo::createGroup()
{
    return new TAVPzHoGroup();
}

bool TAVPzHo::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                             KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "background") {
        requireTokens(lTokens, 2);
        SpritePtr pSprite;
        // The short form stands at the puzzle's offset on the standard layer. The long form takes
        // x, y and z as written, without adding the offset.
        if (lTokens.getLength() == 2) {
            pSprite = new Sprite(MethodShortcuts::getImage(lTokens.getAt(1)), m_ptOffset, BACKGROUND_Z);
        } else {
            if (lTokens.getLength() != 5)
                KEL_THROW(AssertFailException, KEL::String("Assertion failed : lTokens.size() == 5"));
            int nX = getInt(lTokens, 2);
            int nY = getInt(lTokens, 3);
            int nZ = getInt(lTokens, 4);
            pSprite = new Sprite(MethodShortcuts::getImage(lTokens.getAt(1)), nX, nY, nZ);
        }
        addSprite(pSprite);
        m_pBackground = pSprite;
        return true;
    }
    if (sKeyword == "startdescendinglayer") {
        requireTokens(lTokens, 2);
        m_bDescendingLayers = true;
        m_nNextLayer = getInt(lTokens, 1);
        return true;
    }
    if (sKeyword == "item") {
        requireTokens(lTokens, 2);
        int nItems = m_lAllItems.getLength();
        bool bHandled = PzHoCore::processCommand(pContext, lTokens, pReader);
        // The length is compared because the base class may handle the line without adding an
        // item. After "StartDescendingLayer 50", the next three items get layers 50, 49 and 48, so
        // earlier lines have the higher numbers.
        if (m_bDescendingLayers && m_lAllItems.getLength() > nItems) {
            m_lAllItems.getTail()->nLayer = m_nNextLayer;
            --m_nNextLayer;
        }
        return bHandled;
    }
    bool bHandled = PzHoCore::processCommand(pContext, lTokens, pReader);
    pzlines::requireDialogueCommand("TAVPzHo", lTokens, pReader);
    return bHandled;
}

void TAVPzHo::onInit()
{
    KEL_FUNC();
    PzHoCore::onInit();
    refillActiveGroups();
    createGroupIcons();
}

// Tells whether a group has been opened before: refillActiveGroups() activates the items on
// opening, and nothing here clears the flag again. A group without items also counts as active.
bool TAVPzHo::areAllItemsActive(KEL::SmartPtr<TAVPzHoGroup> pGroup)
{
    for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
        TAVPzHoItem* pItem = dynamic_cast<TAVPzHoItem*>(pGroup->lItems.getAt(i).getObject());
        if (pItem && !pItem->m_bActive)
            return false;
    }
    return true;
}

bool TAVPzHo::isGroupFound(HOGroupPtr pGroup)
{
    // Items of other classes do not hold the group back, and a group without hidden objects counts
    // as found.
    for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
        HOItemPtr pItem = pGroup->lItems.getAt(i);
        if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && pItem->nState != HOItem::STATE_FOUND &&
            pItem->nState != HOItem::STATE_SHOWN)
            return false;
    }
    return true;
}

bool TAVPzHo::isSolved()
{
    // onGroupDone() refills the list right after removing a group, so an empty list means that no
    // further group could be opened.
    return m_lActiveGroups.isEmpty() && isNULL(m_pProcessingItem);
}

void TAVPzHo::refillActiveGroups()
{
    KEL_FUNC();
    int nFree = OPEN_GROUPS - m_lActiveGroups.getLength();
    if (nFree < 1)
        return;
    for (int g = 0; g < m_lSceneGroups.getLength() && nFree > 0; ++g) {
        KEL::SmartPtr<TAVPzHoGroup> pGroup = ownGroup(m_lSceneGroups.getAt(g));
        // Skips groups that were opened earlier or have nothing left to find; such a group would
        // take up a slot with no item to click.
        if (isNULL(pGroup) || areAllItemsActive(pGroup) || isGroupFound(pGroup) || countRemainingItems(pGroup) <= 0)
            continue;
        m_lActiveGroups.addTail(pGroup);
        for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
            TAVPzHoItem* pItem = dynamic_cast<TAVPzHoItem*>(pGroup->lItems.getAt(i).getObject());
            // From here on, clicks on these items count as finds and no longer as misclicks.
            if (pItem)
                pItem->m_bActive = true;
        }
        --nFree;
    }
}

void TAVPzHo::createGroupIcons()
{
    KEL_FUNC();
    for (int n = 0; n < m_lActiveGroups.getLength(); ++n) {
        KEL::SmartPtr<TAVPzHoGroup> pGroup = ownGroup(m_lActiveGroups.getAt(n));
        // Groups that already have an icon keep it, so this method can be called again after each
        // refill.
        if (isNULL(pGroup) || notNULL(pGroup->m_pIcon) || pGroup->lItems.isEmpty())
            continue;
        SpritePtr pFirst = pGroup->lItems.getAt(0)->pSprite;
        // The first item stands for the whole group: its sprite's present picture if there is one,
        // otherwise the item's own image.
        ImagePtr pShown = pFirst ? pFirst->getImage() : ImagePtr();
        if (isNULL(pShown))
            pShown = pGroup->lItems.getAt(0)->pImage;
        if (isNULL(pShown))
            continue;
        SpritePtr pIcon = new Sprite(pShown->clone(false), Point(0, 0), ICON_Z);
        // A black tint turns the picture into a silhouette; startGroupDoneEffect() later brings
        // the colours back.
        pIcon->setTint(Color(0, 0, 0, 255));
        pGroup->m_pIcon = addSprite(pIcon);
        startGroupDoneEffect(pGroup);
        fitSpriteToRect(pGroup->m_pIcon,
                        Rect(CELL_LEFT, CELL_TOP + CELL_STEP * n, CELL_RIGHT, CELL_BOTTOM + CELL_STEP * n));
        // After a group is dropped, the later ones move up in the list but their icons stay put.
        // With three open and the first done, the new group gets index 2, whose cell the former
        // third icon still fills, so the freed place is used instead.
        if (m_bIconFreed)
            pGroup->m_pIcon->setPosition(m_ptFreedIconPos);
        // Read after all placing is done, because onGroupDone() passes this point on to the next
        // icon.
        pGroup->m_ptIconHome = pGroup->m_pIcon->getPosition();
    }
}

void TAVPzHo::startGroupDoneEffect(KEL::SmartPtr<TAVPzHoGroup> pGroup)
{
    KEL_FUNC();
    // Called after each find, so it has to do nothing while items remain.
    if (countRemainingItems(pGroup) != 0 || isNULL(pGroup->m_pIcon))
        return;
    SCQueue* pQueue = new SCQueue();
    // The wait lets most of the last item's 1 s flight pass before the icon gains its colours.
    // With tint and fade, the callback comes after 0.75 + 0.5 + 0.5 = 1.75 s.
    pQueue->add(new SCDelay(0.75f));
    pQueue->add(new SCLinearTint(Color(0, 0, 0, 255), Color(255, 255, 255, 255), 0.5f));
    pQueue->add(new SCLinearFade(1.0f, 0.25f, 0.5f, true));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_GROUP_DONE, pGroup.getObject()));
    pGroup->m_pIcon->addController(pQueue);
}

void TAVPzHo::onGroupDone(KEL::SmartPtr<TAVPzHoGroup> pGroup)
{
    KEL_FUNC();
    // The place is saved and the group taken off the list before the refill: the refill counts the
    // open groups, and the new icon needs the freed position.
    m_ptFreedIconPos = pGroup->m_ptIconHome;
    m_bIconFreed = true;
    removeSprite(pGroup->m_pIcon);
    m_lActiveGroups.removeValue(HOGroupPtr(pGroup.getObject()));
    refillActiveGroups();
    createGroupIcons();
}

void TAVPzHo::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_GROUP_DONE) {
        TAVPzHoGroup* pGroup = static_cast<TAVPzHoGroup*>(pData);
        // The pointer is only compared until it matches an open group, so a callback for a group
        // already dropped does nothing. The loop must stop after onGroupDone(), which changes the
        // list.
        for (int g = 0; g < m_lActiveGroups.getLength(); ++g)
            if (m_lActiveGroups.getAt(g).getObject() == pGroup) {
                onGroupDone(pGroup);
                break;
            }
        return;
    }
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PzHoCore::onCallback(nId, pData);
}

void TAVPzHo::onUpdate(float fSeconds)
{
    PzHoCore::onUpdate(fSeconds);
    // This runs on each update; the isEnding() test keeps the solved report from being sent again
    // once the ending is under way.
    if (!isEnding() && isSolved())
        onCallback(CB_SOLVED, nullptr);
}

bool TAVPzHo::onKeyDown(int nKey, int nModifiers)
{
    if (isEnding())
        return true;
    return PzHoCore::onKeyDown(nKey, nModifiers);
}

void TAVPzHo::onItemClicked(HOItemPtr pItem)
{
    KEL_FUNC();
    if (isEnding())
        return;
    TAVPzHoItem* pOwn = dynamic_cast<TAVPzHoItem*>(pItem.getObject());
    // An item of a group not yet opened is treated as a misclick, and its outcome is set to the
    // state it already has.
    if (pOwn && !pOwn->m_bActive) {
        pItem->nOutcome = pItem->nState;
        onMisclick();
        return;
    }
    HiddenObjectCore::onItemClicked(pItem);
}

void TAVPzHo::onItemFound(HOItemPtr pItem)
{
    KEL_FUNC();
    // The item is marked first, because startGroupDoneEffect() at the end relies on the count of
    // remaining items.
    markItemFound(pItem);
    SpritePtr pSprite = pItem->pSprite;
    KEL::SmartPtr<TAVPzHoGroup> pGroup = ownGroup(pItem->pGroup);
    if (isNULL(pSprite) || isNULL(pGroup))
        return;
    // The item jumps to the middle of the background before it flies; without a background the
    // size counts as 0 and it starts at the puzzle's offset.
    int nW = m_pBackground ? m_pBackground->getWidth() : 0;
    int nH = m_pBackground ? m_pBackground->getHeight() : 0;
    pSprite->setPosition(m_ptOffset + Point((float)(nW / 2), (float)(nH / 2)));
    if (pItem->pImage)
        pSprite->setImage(pItem->pImage);
    pSprite->setPosition(pSprite->getContentsBoundingRect().getCenter(), true);
    Point from = pSprite->getPosition();
    // Without an icon the item rises and comes back down to where it started.
    Point to = pGroup->m_pIcon ? pGroup->m_pIcon->getPosition() : from;
    // Smaller y is higher on screen, so the peak lies 100 pixels above the higher end: from y 300
    // to y 120 gives 20.
    int nPeak = (int)((from.y < to.y ? from.y : to.y) - 100.0f);
    pSprite->addController(new SCVerticalParabola(from, to, (float)nPeak, 1.0f));
    // Starting at 3.0, the fade gets down to 1.0 after two thirds of its second, so the visible
    // fading falls in the last third of the flight.
    pSprite->addController(new SCLinearFade(3.0f, 0.0f, 1.0f, true));
    pSprite->setZOrder(FLIGHT_Z);
    SoundSample::playByName("puzzle_found_item", false, -1);
    startGroupDoneEffect(pGroup);
}

bool TAVPzHo::isHintable(HOItemPtr pItem)
{
    return m_lActiveGroups.containsValue(pItem->pGroup) && pItem->hTags.hasKey("hintable") &&
           (pItem->nState == HOItem::STATE_INSCENE || pItem->nState == HOItem::STATE_POSTPONED);
}

void TAVPzHo::showHint(HOItemPtr pItem)
{
    KEL_FUNC();
    if (isNULL(pItem->pSprite))
        return;
    // An item above HINT_Z would cover the stroke, so the stroke then goes 10 layers above the
    // item.
    int nZ = HINT_Z;
    if (pItem->pSprite->getZOrder() > HINT_Z)
        nZ = pItem->pSprite->getZOrder() + 10;
    Point centre = pItem->pSprite->getContentsBoundingRect().getCenter();
    Point at((float)(int)centre.x, (float)(int)centre.y);
    KEL::SmartPtr<AnimSprite> pStroke = new AnimSprite(getApp()->getAnimation("pz_brushstroke.anim"), at, nZ);
    addSprite(pStroke);
    pStroke->addController(new SCPlayAnimation(false, false));
    SCQueue* pQueue = new SCQueue();
    // The stroke stays for 1 s, fades for another and is then removed. Its animation runs beside
    // this queue as a separate controller.
    pQueue->add(new SCDelayController(1.0f, new SCLinearFade(1.0f, 0.0f, 1.0f, true)));
    pQueue->add(new SCRemoveWhenDone());
    pStroke->addController(pQueue);
}

void TAVPzHo::playItemCopyEffect(HOItemPtr pItem)
{
    showHint(pItem);
}

bool TAVPzHo::isCommandWord(KEL::String const& sWord)
{
    // The comparison is case-sensitive, so the word has to come in lower case. These three words
    // must match the ones runCommand() handles.
    return sWord == "dialog" || sWord == "dialogpopup" || sWord == "dialogpopupoffset" ||
           PzHoCore::isCommandWord(sWord);
}

void TAVPzHo::runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::String sWord = lTokens.isEmpty() ? KEL::String() : lTokens.getAt(0).toLower();
    if (sWord != "dialog" && sWord != "dialogpopup" && sWord != "dialogpopupoffset") {
        PzHoCore::runCommand(pItem, lTokens);
        return;
    }
    // Arguments are taken off the front of a copy, so the caller's tokens stay whole. The order
    // matters: "dialogpopupoffset bubble 40 -20 some key" gives popup "bubble", position (40, -20)
    // and, from what is left, the key "some key".
    KEL::List<KEL::String> lArgs = lTokens;
    lArgs.remove(0);
    KEL::String sPopup;
    Point position(0, 0);
    if (sWord != "dialog")
        sPopup = lArgs.remove(0);
    if (sWord == "dialogpopupoffset") {
        int nX = KEL::String::toInt(lArgs.remove(0));
        int nY = KEL::String::toInt(lArgs.remove(0));
        position = Point((float)nX, (float)nY);
    }
    KEL::String sKey = lArgs.join(" ");
    showTalkDialog(new TalkDialog(sKey, sWord == "dialog" ? nullptr : (char const*)sPopup, position), pItem);
}

void TAVPzHo::showTalkDialog(TalkDialog* pDialog, HOItemPtr pItem)
{
    // The callback is set before the dialog is pushed, so that its end can be reported with the
    // item whose command opened it.
    pDialog->setCallback(static_cast<GameMode*>(this), CB_COMMAND_DONE, pItem.getObject());
    getApp()->pushMode(pDialog);
}
