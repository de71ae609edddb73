// HiddenObjectCore: construction and destruction, the mode hooks, the
// per-frame update and the small operations. The scene script, the command
// queue, the events and the find list have sources of their own.
#include "ho/scene/ho-core.h"

#include "engine/app/gameapp.h"
#include "ho/scene/magglass.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

// Holds a scene's state from construction to teardown, advances it per frame and offers the small
// operations that the command queue and the input code build on. In onUpdate a waited sample that
// has stopped, or a wait timer that has run out, raises CB_COMMAND_DONE for m_pProcessingItem, and
// that hands control back to the queue. Item operations mostly write nState and hTags, which the
// hint, click and remaining-item queries then read. The system cursor is shared by the held item
// and the scope effects, so the order of calls that touch it matters.
HiddenObjectCore::HiddenObjectCore()
    : m_bEndActionsDone(false),
      m_nPoolSize(-1),
      m_bGroupPool(false),
      m_hAllItems(97),
      m_nFoundCount(0),
      m_hSceneItems(97),
      m_hInventory(97),
      m_hActions(97),
      m_ptLastClick(0.0f, 0.0f),
      m_bBusy(0),
      m_bProcessingCommand(false),
      m_bInProcessCommands(false),
      m_bScopeEffectsEnabled(false),
      m_pMiniGameHost(nullptr),
      m_bClickTolerance(false),
      m_nClickSpacingX(5),
      m_nClickSpacingY(5),
      m_nClickGridX(3),
      m_nClickGridY(3),
      m_hEmitters(97),
      m_nLoopCommands(0)
{
    KEL_FUNC();
    // Done from the start: nothing refreshes the scope effects until a
    // found effect gives the timer a duration.
    m_pScopeRefreshTimer = new Timer(0.0f, 0);
    m_pScopeRefreshTimer->setDuration(0.0f, true);
}

HiddenObjectCore::~HiddenObjectCore()
{
    KEL_FUNC();
    // Items and their groups hold each other.
    for (int i = 0; i < m_lAllItems.getLength(); ++i) {
        HOItemPtr pItem = m_lAllItems.getAt(i);
        if (pItem->pGroup) {
            // Empties the whole group at the first member met; later members of the same group
            // find an empty list and just drop their own pGroup.
            pItem->pGroup->lItems.removeAll();
            pItem->pGroup = nullptr;
        }
    }
    m_lSceneItems.removeAll();
    m_lSceneGroups.removeAll();
    // The tables of the items and groups hold raw views of the actions.
    m_hActions.removeAll();
    for (int i = 0; i < m_lAllItems.getLength(); ++i)
        m_lAllItems.getAt(i)->lActions.removeAll();
    for (int i = 0; i < m_lAllGroups.getLength(); ++i)
        m_lAllGroups.getAt(i)->lActions.removeAll();
    // Frees the actions only now that the three tables pointing at them, the scene's, the items'
    // and the groups', are empty.
    m_lActions.deleteAll();
    m_lScopeEffects.deleteAll();
    deleteEmitters(m_hEmitters);
    delete m_pMiniGameHost;
    m_pMiniGameHost = nullptr;
}

// ---------------------------------------------------------------------------
// Mode hooks

void HiddenObjectCore::onInit()
{
    KEL_FUNC();
    m_pSelectedItem = nullptr;
    m_bBusy = 0;
    m_bGroupPool = false;
}

void HiddenObjectCore::onEnd()
{
    KEL_FUNC();
    // updateCursor may have hidden the application's cursor for a held item, and the next mode
    // would inherit that.
    GameApp::getInstance()->setCursorVisible(true);
}

void HiddenObjectCore::onActivated()
{
    KEL_FUNC();
    // May hide the system cursor for a held item, so the item's sprite is then moved to where the
    // mouse is now; it may have moved while another mode was on top.
    updateCursor();
    if (m_pSelectedSprite)
        m_pSelectedSprite->setPosition(GameApp::getInstance()->getMousePosition());
    // Follows the flag alone, without the background test; the next refreshScopeEffects applies
    // that test again.
    setScopeEffectsVisible(m_bScopeEffectsEnabled);
}

void HiddenObjectCore::onCovered(GameMode*)
{
    KEL_FUNC();
    // Leaves m_bScopeEffectsEnabled as it is, so that onActivated can bring the effects back.
    setScopeEffectsVisible(false);
    // Set directly, because setScopeEffectsVisible skips the cursor when this mode is not on top
    // or has no effects.
    GameApp::getInstance()->setCursorVisible(true);
}

namespace {

// Drops the samples of the list that no longer play, keeping the order.
template <class T>
void dropFinished(KEL::List<KEL::SmartPtr<T> >& lSamples)
{
    // Runs from the tail, so a removal shifts only entries already checked. With playing, done,
    // done, index 2 goes, then 1, and 0 stays.
    for (int i = lSamples.getLength() - 1; i >= 0; --i)
        if (!lSamples.getAt(i)->isPlaying())
            lSamples.remove(i);
}

} // namespace

void HiddenObjectCore::onUpdate(float fSeconds)
{
    KEL_FUNC();
    // The named emitters first: each waits out its delay, then runs.
    KEL::List<KEL::String> lEmitterKeys = m_hEmitters.getKeys();
    for (int i = 0; i < lEmitterKeys.getLength(); ++i)
        m_hEmitters.getAt(lEmitterKeys.getAt(i))->update(fSeconds);
    dropFinished(m_lRandomSamples);
    dropFinished(m_lPlayingSamples);
    dropFinished(m_lLoopedSamples);
    // The finished groups are already dropped, so a group that stopped gets no further update.
    for (int i = 0; i < m_lRandomSamples.getLength(); ++i)
        m_lRandomSamples.getAt(i)->update(fSeconds);
    if (m_pWaitSample && !m_pWaitSample->isPlaying()) {
        // Cleared before the callback: the callback can start the next command, which may set a
        // new wait sample, and clearing afterwards would lose it.
        m_pWaitSample = nullptr;
        onCallback(CB_COMMAND_DONE, m_pProcessingItem.getObject());
    }
    // Comes after the sample block, so a timer set by that callback already receives this frame's
    // fSeconds.
    if (m_pWaitTimer && m_pWaitTimer->update(fSeconds)) {
        m_pWaitTimer = nullptr;
        onCallback(CB_COMMAND_DONE, m_pProcessingItem.getObject());
    }
    // A false result means the timer is still running, so the effects follow the mouse each frame
    // until its duration is used up.
    if (!m_pScopeRefreshTimer->update(fSeconds))
        refreshScopeEffects();
}

bool HiddenObjectCore::onKeyDown(int, int)
{
    return false;
}

// ---------------------------------------------------------------------------
// Items

HOItemPtr HiddenObjectCore::activateItem(HOItemPtr pItem)
{
    KEL_FUNC();
    pItem->bActivated = true;
    return pItem;
}

// Goes through the virtual activateItem, so a subclass that overrides it sees each member of the
// group.
void HiddenObjectCore::activateGroup(HOGroupPtr pGroup)
{
    KEL_FUNC();
    for (int i = 0; i < pGroup->lItems.getLength(); ++i)
        activateItem(pGroup->lItems.getAt(i));
}

void HiddenObjectCore::updateCursor()
{
    KEL_FUNC();
    if (getSelectedItem()) {
        GameApp::getInstance()->setCursorVisible(false);
        if (m_pSelectedSprite)
            m_pSelectedSprite->setVisible(true);
    } else {
        // Only the cursor changes here; m_pSelectedSprite keeps the visibility it had.
        GameApp::getInstance()->setCursorVisible(true);
    }
    // Runs last, so with scope effects present and this mode on top, setScopeEffectsVisible
    // settles the final state of the cursor.
    refreshScopeEffects();
}

HOItemPtr HiddenObjectCore::markItemFound(HOItemPtr pItem)
{
    KEL_FUNC();
    pItem->nState = HOItem::STATE_FOUND;
    // Counts without looking at the previous state, so call this once per item; a second call
    // would count it again.
    ++m_nFoundCount;
    return pItem;
}

void HiddenObjectCore::refreshScopeEffects()
{
    KEL_FUNC();
    if (m_lScopeEffects.isEmpty())
        return;
    Point mouse = GameApp::getInstance()->getMousePosition();
    // The background pointer is tested before its rectangle is asked for, so a scene without a
    // background simply shows no effects.
    bool bVisible = m_bScopeEffectsEnabled && m_pBackground && m_pBackground->getBoundingRect().pointInside(mouse);
    setScopeEffectsVisible(bVisible);
    // Done even when bVisible is false, so an effect shown later is not left at an old position.
    for (int i = 0; i < m_lScopeEffects.getLength(); ++i)
        m_lScopeEffects.getAt(i)->setPosition(mouse);
}

void HiddenObjectCore::setScopeEffectsVisible(bool bVisible)
{
    KEL_FUNC();
    // Without effects the cursor must stay untouched, or showing them would hide it with nothing
    // in its place.
    if (m_lScopeEffects.isEmpty())
        return;
    GameApp* pApp = GameApp::getInstance();
    // The cursor is the opposite of the effects, but only the top mode may change it; a covered
    // scene leaves it to the mode above.
    if (pApp->getTopMode() == this)
        pApp->setCursorVisible(!bVisible);
    for (int i = 0; i < m_lScopeEffects.getLength(); ++i)
        m_lScopeEffects.getAt(i)->setEnabled(bVisible);
}

void HiddenObjectCore::addSpriteToScopeEffects(SpritePtr pSprite)
{
    KEL_FUNC();
    for (int i = 0; i < m_lScopeEffects.getLength(); ++i) {
        ScopeEffect* pEffect = m_lScopeEffects.getAt(i);
        // The scene is drawn small; the glass shows it enlarged.
        if (dynamic_cast<MagnifyingGlass*>(pEffect))
            pSprite->setScale(0.5f, 0.5f);
        // The order derives from the sprite's own: one at 10 is added at 12. Each effect receives
        // the same sprite, not a copy.
        pEffect->addSprite(pSprite, pSprite->getZOrder() + 2);
    }
}

void HiddenObjectCore::removeSpriteFromScopeEffects(SpritePtr pSprite)
{
    KEL_FUNC();
    for (int i = 0; i < m_lScopeEffects.getLength(); ++i)
        m_lScopeEffects.getAt(i)->removeSprite(pSprite);
}

bool HiddenObjectCore::acceptsScopeEffect(HOItemPtr pItem)
{
    KEL_FUNC();
    // Only the presence of the key counts, so even a tag with the value "false" bars the item.
    return !pItem->hTags.hasKey("noscopeeffect");
}

void HiddenObjectCore::setItemInScene(HOItemPtr pItem, bool bInScene)
{
    KEL_FUNC();
    // Showing gives STATE_SHOWN, not STATE_INSCENE, so such an item is neither hintable nor
    // counted by getRemainingItems.
    pItem->nState = bInScene ? HOItem::STATE_SHOWN : HOItem::STATE_HIDDEN;
    if (pItem->pSprite)
        pItem->pSprite->setVisible(bInScene);
    if (pItem->pAnimSprite)
        pItem->pAnimSprite->setVisible(bInScene);
}

bool HiddenObjectCore::isClickable(HOItemPtr pItem)
{
    KEL_FUNC();
    return !pItem->hTags.hasKey("notclickable");
}

HOItemPtr HiddenObjectCore::getSelectedItem()
{
    return m_pSelectedItem;
}

bool HiddenObjectCore::onHeldItemMiss()
{
    KEL_FUNC();
    // The result, whether a penalty was called, is dropped; the answer is true either way.
    onMisclick();
    return true;
}

bool HiddenObjectCore::onMisclick()
{
    KEL_FUNC();
    m_lMisclickTimes.addTail((int)GameApp::getInstance()->getTicks());
    // Keeps a sliding window of the last five misclicks; the oldest leaves when a sixth arrives.
    if (m_lMisclickTimes.getLength() > 5)
        m_lMisclickTimes.remove(0);
    if (m_lMisclickTimes.getLength() == 5) {
        // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFF00 to 0x00000100
        // gives 0x200, or 512.
        int32_t nSpan = (int32_t)((uint32_t)m_lMisclickTimes.getTail() - (uint32_t)m_lMisclickTimes.getHead());
        // Misclicks at ticks 0, 1000, 2000, 3000 and 4999 span 4999 and call the penalty; with the
        // last at 5000 they do not.
        if (nSpan <= 4999) {
            onMisclickPenalty();
            return true;
        }
    }
    return false;
}

void HiddenObjectCore::clearMisclicks()
{
    m_lMisclickTimes.removeAll();
}

void HiddenObjectCore::onMisclickPenalty()
{
    KEL_FUNC();
    // Starts the count afresh. An override that does not clear leaves the window full, so the next
    // quick misclick calls the penalty again.
    clearMisclicks();
}

bool HiddenObjectCore::isHintable(HOItemPtr pItem)
{
    KEL_FUNC();
    return pItem->hTags.hasKey("hintable") &&
           (pItem->nState == HOItem::STATE_INSCENE || pItem->nState == HOItem::STATE_POSTPONED);
}

bool HiddenObjectCore::pickHintItem()
{
    KEL_FUNC();
    HOItemList lHintable;
    for (int i = 0; i < m_lSceneItems.getLength(); ++i)
        if (isHintable(m_lSceneItems.getAt(i)))
            lHintable.addTail(m_lSceneItems.getAt(i));
    // Must come before the pick, which needs a candidate to choose from.
    if (lHintable.isEmpty())
        return false;
    playItemCopyEffect(KEL::Random::pick(lHintable));
    return true;
}

void HiddenObjectCore::emitParticlesOnce(char const* psFile, int nX, int nY, int nLayer, int nCount)
{
    KEL_FUNC();
    KEL::SmartPtr<ParticleEmitter> pEmitter = new ParticleEmitter(this);
    pEmitter->load(psFile);
    pEmitter->setPosition(nX, nY);
    // The layer is relative: nLayer 3 becomes z-order 1125.
    pEmitter->setZOrder(nLayer + 1122);
    pEmitter->emit(nCount);
    // The emitter is local and is released on return, so its particles are handed to the mode
    // first.
    addParticles(pEmitter->detachParticles());
}

void HiddenObjectCore::cmdAddParticleEmitter(char const* psFile, int nX, int nY, int nLayer, char const* psKey,
                                             int nDelay)
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    // The old emitter goes before the new one is created, its live particles staying in the mode.
    // If create then throws, the key is left without an emitter.
    if (m_hEmitters.hasKey(sKey))
        cmdRemoveParticleEmitter(sKey, true);
    HOParticleEmitter* pRecord = new HOParticleEmitter(psFile, nX, nY, nLayer, nDelay);
    // The record is not in the table yet, so nothing else would free it when create throws.
    // Inserting it only after success keeps half-built records out of the table.
    try {
        pRecord->create(this);
    } catch (...) {
        delete pRecord;
        throw;
    }
    m_hEmitters.setAt(sKey, pRecord);
}

void HiddenObjectCore::cmdRemoveParticleEmitter(char const* psKey, bool bKeepParticles)
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    if (!m_hEmitters.hasKey(sKey)) {
        GameApp* pApp = GameApp::getInstance();
        if (pApp)
            pApp->addRuntimeWarning(0, "cmdRemoveParticleEmitter() : emitter %s not found\n", psKey);
        return;
    }
    HOParticleEmitter* pRecord = m_hEmitters.getAt(sKey);
    // This extra reference keeps the emitter alive past the deletion of its record.
    KEL::SmartPtr<ParticleEmitter> pEmitter = pRecord->m_pEmitter;
    if (bKeepParticles && pEmitter)
        addParticles(pEmitter->detachParticles());
    // The key goes before the record is deleted, so the table never holds a dangling pointer.
    m_hEmitters.removeKey(sKey);
    delete pRecord;
    // pEmitter goes here, and with it the particles not handed over.
}

HOParticleEmitter* HiddenObjectCore::getEmitter(char const* psKey) const
{
    KEL::String sKey(psKey);
    // The result is a raw view of a record the table owns; removing or replacing the emitter under
    // this key invalidates it.
    return m_hEmitters.hasKey(sKey) ? m_hEmitters.getAt(sKey) : nullptr;
}

void HiddenObjectCore::deleteEmitters(KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters)
{
    KEL_FUNC();
    KEL::List<HOParticleEmitter*> lRecords = hEmitters.getValues();
    // The table is emptied before the first delete, so it never names a freed record.
    hEmitters.removeAll();
    // A damaged save may name one record under two keys.
    KEL::List<HOParticleEmitter*> lDeleted;
    for (int i = 0; i < lRecords.getLength(); ++i) {
        HOParticleEmitter* pRecord = lRecords.getAt(i);
        // Compares addresses only, so a record already deleted is not touched. If two keys name
        // one record, the second entry is skipped.
        if (pRecord && !lDeleted.containsValue(pRecord)) {
            lDeleted.addTail(pRecord);
            delete pRecord;
        }
    }
}

HOItemList* HiddenObjectCore::getRemainingItems(HOGroupPtr pGroup)
{
    KEL_FUNC();
    HOGroupList lGroups;
    if (pGroup)
        lGroups.addTail(pGroup);
    else
        lGroups = m_lSceneGroups;
    // Allocated even when nothing remains, so the caller gets an empty list to delete, not null.
    HOItemList* pItems = new HOItemList();
    for (int g = 0; g < lGroups.getLength(); ++g) {
        HOItemList const& lItems = lGroups.getAtRef(g)->lItems;
        for (int i = 0; i < lItems.getLength(); ++i) {
            int nState = lItems.getAtRef(i)->nState;
            // Hidden items count as remaining although isHintable refuses them. Scene items
            // outside the groups walked are not seen here.
            if (nState == HOItem::STATE_INSCENE || nState == HOItem::STATE_POSTPONED || nState == HOItem::STATE_HIDDEN)
                pItems->addTail(lItems.getAtRef(i));
        }
    }
    return pItems;
}

Point HiddenObjectCore::getItemCenter(HOItemPtr pItem)
{
    KEL_FUNC();
    // Both branches below go through the sprite, so the item must already have one.
    KEL_ASSERT(notNULL(pItem->pSprite));
    if (!pItem->pHotspotImage)
        return pItem->pSprite->getContentsBoundingRect().getCenter();
    // The hotspot's centre is in image coordinates, and the sprite converts it to its place on the
    // screen.
    return pItem->pSprite->imageToScreen(pItem->pHotspotImage->getContentsRect().getCenter());
}

void HiddenObjectCore::setMiniGameHost(SuspendableModeManager* pHost)
{
    // The host is owned: one replaced goes, with the mini-games it kept.
    if (pHost != m_pMiniGameHost)
        delete m_pMiniGameHost;
    // Passing the current host again changes nothing; passing null deletes the held one and leaves
    // the scene without a host.
    m_pMiniGameHost = pHost;
}

SuspendableModeManager* HiddenObjectCore::getMiniGameHost()
{
    return m_pMiniGameHost;
}

void HiddenObjectCore::setItemTag(HOItemPtr pItem, char const* psName, char const* psValue)
{
    KEL_FUNC();
    // Lower-casing makes "NotClickable" the key "notclickable", the form isClickable and the other
    // tag tests look up. An existing value is replaced.
    pItem->hTags.setAt(KEL::String(psName).toLower(), KEL::String(psValue).toLower());
}

void HiddenObjectCore::removeItemTag(HOItemPtr pItem, char const* psName)
{
    KEL_FUNC();
    // Needs the same lower-casing as setItemTag, or a tag given in mixed case would not be found.
    KEL::String sName = KEL::String(psName).toLower();
    if (pItem->hTags.hasKey(sName))
        pItem->hTags.removeKey(sName);
}

void HiddenObjectCore::dump()
{
    KEL_FUNC();
    for (int i = 0; i < m_lPendingItems.getLength(); ++i) {
        HOItemPtr pItem = m_lPendingItems.getAt(i);
        GameApp::log("Item: %s\n", (char const*)pItem->sId);
        for (int j = 0; j < pItem->lPendingActions.getLength(); ++j)
            GameApp::log("\tAction: %s\n", (char const*)pItem->lPendingActions.getAt(j));
        // Lists the item's commands after all its pending actions, so a command's deeper indent
        // does not tie it to the action printed just above.
        for (int j = 0; j < pItem->lActionCommands.getLength(); ++j)
            GameApp::log("\t\tCommand: %s\n", (char const*)pItem->lActionCommands.getAt(j).join(" "));
    }
}

KEL::String HiddenObjectCore::getLocalizedString(char const* psKey)
{
    KEL_FUNC();
    return KEL::String(GameApp::getInstance()->getString(psKey));
}
