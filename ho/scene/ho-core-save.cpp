// HiddenObjectCore: the saved state of a scene. The image is an object
// stream fenced by checkpoints: the global part (inventory, global
// conditions) and the scene part (flags, the selected item, conditions,
// every item's record, the placed items, the emitters, the pending items,
// the looping samples and the counters). It is kept escaped as text in an
// HOSaveData record.
#include "ho/scene/ho-core.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_persist.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include <memory>

namespace {

enum : uint32_t {
    CHECK_GLOBAL = 0xAA55AA55,
    CHECK_SELECTED = 0x12345678,
    CHECK_ITEMS = 0xF00D1234,
    CHECK_PLACED = 0x0C0FFEE0,
    CHECK_GROUPS = 0xBEEFD00D,
    CHECK_EMITTERS = 0x12344321,
    CHECK_PENDING = 0xFE0FE0E5,
    CHECK_SAMPLES = 0xF0F0D00D
};

// The scene part's format version.
const int SAVE_VERSION = 2;

void checkpoint(KEL::ObjectStreamer& rStreamer, uint32_t nExpected)
{
    unsigned int nRead = 0;
    rStreamer >> nRead;
    rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
    if (nRead != nExpected)
        KEL_THROW(FatalErrorException, KEL::String::format("Wrong checkpoint - expected 0x%08X, got 0x%08X",
                                                           (unsigned int)nExpected, nRead));
}

// A marker byte, then a list of strings.
void readNames(KEL::ObjectStreamer& rStreamer, KEL::List<KEL::String>& lNames)
{
    unsigned char nMarker = 0;
    rStreamer >> nMarker;
    lNames.persistFrom(rStreamer);
}

void writeNames(KEL::ObjectStreamer& rStreamer, KEL::List<KEL::String> const& lNames)
{
    rStreamer << (unsigned char)0;
    lNames.persistTo(rStreamer);
}

KEL::List<KEL::String> idsOf(HOItemList const& lItems)
{
    KEL::List<KEL::String> lIds;
    for (int i = 0; i < lItems.getLength(); ++i)
        lIds.addTail(lItems.getAtRef(i)->sId);
    return lIds;
}

// Throws the text with the first id that occurs again later.
void checkDuplicates(KEL::List<KEL::String> const& lIds, char const* psFormat)
{
    for (int i = 0; i < lIds.getLength(); ++i)
        for (int j = i + 1; j < lIds.getLength(); ++j)
            if (lIds.getAtRef(i) == lIds.getAtRef(j))
                KEL_THROW(FatalErrorException, KEL::String::format(psFormat, (char const*)lIds.getAtRef(i)));
}

} // namespace

// ---------------------------------------------------------------------------
// Records

void HiddenObjectCore::saveState(HOSaveData* pData)
{
    KEL_FUNC();
    KEL_ASSERT(pData != nullptr);
    KEL::MemStream* pStream = new KEL::MemStream();
    KEL::ObjectStreamer streamer(pStream, true);
    persistGlobalTo(streamer);
    persistTo(streamer);
    KEL::String sText = KEL::binaryToString(pStream->getBuffer(), pStream->getSize());
    pData->bValid = true;
    pData->sData = sText;
}

void HiddenObjectCore::saveGlobalState(HOSaveData* pData)
{
    KEL_FUNC();
    KEL_ASSERT(pData != nullptr);
    KEL::MemStream* pStream = new KEL::MemStream();
    KEL::ObjectStreamer streamer(pStream, true);
    persistGlobalTo(streamer);
    KEL::String sText = KEL::binaryToString(pStream->getBuffer(), pStream->getSize());
    pData->bValid = true;
    pData->sData = sText;
}

void HiddenObjectCore::loadState(HOSaveData* pData)
{
    KEL_FUNC();
    KEL_ASSERT(pData != nullptr);
    // A restore adds to the scene lists: they must still be empty.
    KEL_ASSERT(m_lSceneItems.isEmpty() && m_lPendingItems.isEmpty() && isNULL(m_pProcessingItem));
    std::unique_ptr<KEL::MemStream> pBytes(KEL::stringToBinary(pData->sData));
    {
        // The whole image is read once without touching the scene: a bad
        // image fails here and the scene stays fresh.
        KEL::ObjectStreamer check(pBytes->createReader(), true);
        readGlobalState(check, false);
        readSceneState(check, false);
    }
    {
        KEL::ObjectStreamer streamer(pBytes->createReader(), true);
        persistGlobalFrom(streamer);
        persistFrom(streamer);
        pBytes.reset();
        processNextItem();
    }
}

void HiddenObjectCore::loadGlobalState(HOSaveData* pData)
{
    KEL_FUNC();
    KEL_ASSERT(pData != nullptr);
    std::unique_ptr<KEL::MemStream> pBytes(KEL::stringToBinary(pData->sData));
    {
        KEL::ObjectStreamer check(pBytes->createReader(), true);
        readGlobalState(check, false);
    }
    KEL::ObjectStreamer streamer(pBytes->createReader(), true);
    persistGlobalFrom(streamer);
}

// ---------------------------------------------------------------------------
// Writing

void HiddenObjectCore::persistGlobalTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer << (unsigned int)CHECK_GLOBAL;
    writeNames(rStreamer, idsOf(m_lInventory));
    writeNames(rStreamer, m_lGlobalConditions);
}

void HiddenObjectCore::persistTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer << (unsigned int)CHECK_GLOBAL;
    rStreamer << (int)SAVE_VERSION;
    rStreamer << (int)m_bBusy;
    rStreamer << m_bScopeEffectsEnabled;
    rStreamer << (m_pSelectedItem ? m_pSelectedItem->sId : KEL::String());
    rStreamer << (unsigned int)CHECK_SELECTED;
    writeNames(rStreamer, m_lConditions);
    rStreamer << (unsigned int)CHECK_ITEMS;
    for (int i = 0; i < m_lAllItems.getLength(); ++i)
        m_lAllItems.getAtRef(i)->persistTo(rStreamer);
    rStreamer << (unsigned int)CHECK_PLACED;
    writeNames(rStreamer, idsOf(m_lSceneItems));
    rStreamer << (unsigned int)CHECK_GROUPS;
    for (int i = 0; i < m_lAllGroups.getLength(); ++i)
        m_lAllGroups.getAtRef(i)->persistTo(rStreamer);
    rStreamer << (unsigned int)CHECK_EMITTERS;
    // The named emitters: the hash form, each value an object reference.
    rStreamer << (unsigned char)0;
    m_hEmitters.persistTo(rStreamer);
    rStreamer << (unsigned int)CHECK_PENDING;
    writeNames(rStreamer, idsOf(m_lPendingItems));
    rStreamer << (unsigned int)CHECK_SAMPLES;
    KEL::List<KEL::String> lSamples;
    for (int i = 0; i < m_lLoopedSamples.getLength(); ++i)
        lSamples.addTail(m_lLoopedSamples.getAtRef(i)->getName());
    writeNames(rStreamer, lSamples);
    rStreamer << m_bEndActionsDone;
    rStreamer << (int)m_nFoundCount;
}

// ---------------------------------------------------------------------------
// Reading

void HiddenObjectCore::persistGlobalFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    readGlobalState(rStreamer, true);
}

void HiddenObjectCore::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    readSceneState(rStreamer, true);
}

namespace {

// Every id must name an item of the scene.
void checkKnown(KEL::Hash<KEL::String, HOItemPtr> const& hItems, KEL::List<KEL::String> const& lIds)
{
    for (int i = 0; i < lIds.getLength(); ++i)
        if (!hItems.hasKey(lIds.getAtRef(i)))
            KEL_THROW(FatalErrorException, "Unknown item '" + lIds.getAtRef(i) + "'");
}

} // namespace

void HiddenObjectCore::readGlobalState(KEL::ObjectStreamer& rStreamer, bool bApply)
{
    KEL_FUNC();
    checkpoint(rStreamer, CHECK_GLOBAL);
    KEL::List<KEL::String> lIds;
    readNames(rStreamer, lIds);
    checkDuplicates(lIds, "Global Load:: Duplicate item Id: %s");
    checkKnown(m_hAllItems, lIds);
    KEL::List<KEL::String> lConditions;
    readNames(rStreamer, lConditions);
    rStreamer.checkNotEnded("HiddenObjectCore::persistGlobalFrom");
    if (!bApply)
        return;
    m_lInventory.removeAll();
    m_hInventory.removeAll();
    for (int i = 0; i < lIds.getLength(); ++i)
        restoreItem(m_hAllItems.getAt(lIds.getAt(i)));
    m_lGlobalConditions = lConditions;
}

void HiddenObjectCore::restoreItem(HOItemPtr pItem)
{
    KEL_FUNC();
    if (pItem->nState == HOItem::STATE_HIDDEN) {
        pItem->nState = HOItem::STATE_RESTORING;
        insertItem(pItem);
        pItem->nState = HOItem::STATE_HIDDEN;
    } else {
        insertItem(pItem);
    }
    if (pItem->nState == HOItem::STATE_HIDDEN)
        setItemInScene(pItem, false);
}

void HiddenObjectCore::readSceneState(KEL::ObjectStreamer& rStreamer, bool bApply)
{
    KEL_FUNC();
    checkpoint(rStreamer, CHECK_GLOBAL);
    int nVersion = 0;
    int nBusy = 0;
    rStreamer >> nVersion;
    rStreamer >> nBusy;
    bool bScope = false;
    if (nVersion > 1)
        rStreamer >> bScope;
    KEL::String sSelected;
    rStreamer >> sSelected;
    if (sSelected.getLength() > 0 && !m_hAllItems.hasKey(sSelected))
        KEL_THROW(FatalErrorException, "Hash key not found : \"" + sSelected + "\"");
    checkpoint(rStreamer, CHECK_SELECTED);
    KEL::List<KEL::String> lConditions;
    readNames(rStreamer, lConditions);
    if (bApply) {
        m_bBusy = nBusy ? 1 : 0;
        m_bScopeEffectsEnabled = bScope;
        m_pSelectedItem = sSelected.getLength() == 0 ? HOItemPtr() : m_hAllItems.getAt(sSelected);
        m_lConditions = lConditions;
    }

    checkpoint(rStreamer, CHECK_ITEMS);
    for (int i = 0; i < m_lAllItems.getLength(); ++i) {
        HOItemPtr pItem = m_lAllItems.getAt(i);
        KEL::setCallStackNote(pItem->sId);
        if (bApply) {
            pItem->persistFrom(rStreamer);
        } else {
            HOItemPtr pScratch = new HOItem();
            pScratch->persistFrom(rStreamer);
            rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
            // What the item will run once the scene goes on: every word and
            // name is checked here, before anything is restored.
            for (int j = 0; j < pScratch->lActionCommands.getLength(); ++j)
                checkSavedCommand(pItem, pScratch->lActionCommands.getAtRef(j));
            for (int j = 0; j < pScratch->lPendingActions.getLength(); ++j)
                if (!hasAction(pScratch->lPendingActions.getAtRef(j)))
                    KEL_THROW(FatalErrorException, "Unknown action '" + pScratch->lPendingActions.getAtRef(j) +
                                                       "' pending for item '" + pItem->sId + "'");
        }
        rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
    }

    checkpoint(rStreamer, CHECK_PLACED);
    KEL::List<KEL::String> lPlaced;
    readNames(rStreamer, lPlaced);
    checkpoint(rStreamer, CHECK_GROUPS);
    checkDuplicates(lPlaced, "Duplicate item Id: %s");
    checkKnown(m_hAllItems, lPlaced);
    if (bApply)
        for (int i = 0; i < lPlaced.getLength(); ++i)
            restoreItem(m_hAllItems.getAt(lPlaced.getAt(i)));
    for (int i = 0; i < m_lAllGroups.getLength(); ++i) {
        HOGroupPtr pGroup = m_lAllGroups.getAt(i);
        KEL::setCallStackNote(pGroup->sName);
        pGroup->persistFrom(rStreamer);
    }

    checkpoint(rStreamer, CHECK_EMITTERS);
    KEL::Hash<KEL::String, HOParticleEmitter*> hEmitters(97);
    readEmitters(rStreamer, hEmitters);
    try {
        readSceneTail(rStreamer, bApply, hEmitters);
    } catch (...) {
        deleteEmitters(hEmitters);
        throw;
    }
    // Only a check was made, or the records went to the scene.
    deleteEmitters(hEmitters);
}

void HiddenObjectCore::readEmitters(KEL::ObjectStreamer& rStreamer, KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters)
{
    KEL_FUNC();
    unsigned char nMarker = 0;
    rStreamer >> nMarker;
    unsigned char nHeader = 0;
    rStreamer >> nHeader;
    rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
    if (nHeader != 0x13)
        KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");
    unsigned int nCount = rStreamer.readVarInt();
    rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
    // A pair takes at least a key string (2 bytes) and a reference tag.
    rStreamer.checkCount(nCount, "HiddenObjectCore::persistFrom", 3);
    try {
        for (unsigned int i = 0; i < nCount; ++i) {
            KEL::String sKey;
            rStreamer >> sKey;
            rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
            KEL::setCallStackNote(sKey);
            // The scene makes every key from a name and "_emitter".
            if (sKey.getLength() <= 8 || sKey.right(8) != "_emitter")
                KEL_THROW(FatalErrorException, "HiddenObjectCore::persistFrom : '" + sKey +
                                                   "' is not an emitter name (a name and \"_emitter\")");
            HOParticleEmitter* pRead = nullptr;
            rStreamer >> pRead;
            if (!pRead)
                KEL_THROW(FatalErrorException, "HiddenObjectCore::persistFrom : emitter '" + sKey + "' has no record");
            // Every key owns its record: a record met again through a
            // back-reference is copied, never shared.
            HOParticleEmitter* pRecord = pRead;
            KEL::List<HOParticleEmitter*> lHeld = hEmitters.getValues();
            if (lHeld.containsValue(pRead))
                pRecord = new HOParticleEmitter(pRead->m_sFile, pRead->m_nX, pRead->m_nY, pRead->m_nLayer,
                                                pRead->m_nDelay);
            // A table holds each key once: a second record of a key is
            // damage, refused before anything could refer back to it.
            if (hEmitters.hasKey(sKey)) {
                delete pRecord;
                KEL_THROW(FatalErrorException, "HiddenObjectCore::persistFrom : emitter '" + sKey + "' saved twice");
            }
            hEmitters.setAt(sKey, pRecord);
        }
    } catch (...) {
        deleteEmitters(hEmitters);
        throw;
    }
}

void HiddenObjectCore::readSceneTail(KEL::ObjectStreamer& rStreamer, bool bApply,
                                     KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters)
{
    KEL_FUNC();
    if (!bApply) {
        // Every definition must load (a definition-only emitter shows and
        // emits nothing).
        KEL::List<HOParticleEmitter*> lRecords = hEmitters.getValues();
        for (int i = 0; i < lRecords.getLength(); ++i) {
            KEL::SmartPtr<ParticleEmitter> pCheck = new ParticleEmitter(nullptr);
            pCheck->load(lRecords.getAt(i)->m_sFile);
        }
    }

    checkpoint(rStreamer, CHECK_PENDING);
    KEL::List<KEL::String> lPending;
    readNames(rStreamer, lPending);
    checkpoint(rStreamer, CHECK_SAMPLES);
    checkKnown(m_hAllItems, lPending);
    KEL::List<KEL::String> lSamples;
    readNames(rStreamer, lSamples);
    bool bEndDone = false;
    int nFound = 0;
    rStreamer >> bEndDone;
    rStreamer >> nFound;
    // The fixed-size reads do not throw at the end: a cut image is caught
    // here.
    rStreamer.checkNotEnded("HiddenObjectCore::persistFrom");
    if (!bApply)
        return;
    for (int i = 0; i < lPending.getLength(); ++i)
        m_lPendingItems.addTail(m_hAllItems.getAt(lPending.getAt(i)));
    for (int i = 0; i < lSamples.getLength(); ++i) {
        KEL::SmartPtr<SoundSample> pSample = new SoundSample(lSamples.getAt(i));
        m_lLoopedSamples.addTail(pSample);
        pSample->playLooped();
    }
    m_bEndActionsDone = bEndDone;
    m_nFoundCount = nFound;
    // The emitters start afresh from their records, in key order.
    deleteEmitters(m_hEmitters);
    KEL::List<KEL::String> lKeys = hEmitters.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i) {
        m_hEmitters.setAt(lKeys.getAt(i), hEmitters.getAt(lKeys.getAt(i)));
        hEmitters.removeKey(lKeys.getAt(i));
    }
    lKeys = m_hEmitters.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        m_hEmitters.getAt(lKeys.getAt(i))->create(this);
}
