/*
 * Sets up a new player profile, writes it to a stream and reads it back with checks. The
 * constructor fills in a complete profile through reset, so persistFrom has a tip manager to keep
 * or replace. Reading follows the exact order of writing; the tip manager is read by hand because
 * the profile owns it through a plain pointer. Malformed data throws, with the members read so far
 * already overwritten.
 */
#include "game/app/profile.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"

#include <typeinfo>

TAVProfileManager* g_pPM = nullptr;
TAVProfile* g_pProfile = nullptr;

TAVProfile::TAVProfile()
    : m_bQuitToMenu(false), m_bSceneEnded(false), m_bReserved(false), m_nCurrentCase(0), m_pTipManager(nullptr),
      m_nSkipsLeft(1), m_bTimed(false), m_fClock(0.0f)
{
    // reset deletes m_pTipManager first, so the initializer list must have set it to null.
    reset();
}

TAVProfile::~TAVProfile()
{
    delete m_pTipManager;
}

void TAVProfile::reset()
{
    KEL_FUNC();
    delete m_pTipManager;
    m_pTipManager = nullptr;
    m_pTipManager = new TAVTipManager();
    m_nSkipsLeft = 1;
    m_fClock = 0.0f;
    m_bTimed = false;
    m_lCases.removeAll();
    for (int i = 0; i < CASE_COUNT; ++i)
        m_lCases.addTail(KEL::SmartPtr<TAVCaseSaveData>(new TAVCaseSaveData()));
    m_lCases.getAt(0)->m_bOpen = true;
}

void TAVProfile::persistTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    ProfileData::persistTo(rStreamer);
    rStreamer << (int)PERSIST_VERSION;
    rStreamer << m_nSkipsLeft;
    rStreamer << m_bTimed;
    rStreamer << m_pTipManager;
    rStreamer << m_fClock;
    rStreamer << m_lCases;
    rStreamer << m_bReserved;
}

void TAVProfile::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    ProfileData::persistFrom(rStreamer);
    int nVersion = 0;
    rStreamer >> nVersion;
    rStreamer >> m_nSkipsLeft;
    rStreamer >> m_bTimed;

    // The tip manager is owned by one profile: a reference back to one read
    // before would give it two owners.
    unsigned char nTag = 0;
    rStreamer >> nTag;
    rStreamer.checkNotEnded("TAVProfile::persistFrom");
    // Tag 2 is a null and keeps the present manager; tag 0 brings a new object with its index; any
    // other tag points back to an earlier index and is refused.
    if (nTag != 2) {
        unsigned int nIndex = 0;
        rStreamer >> nIndex;
        rStreamer.checkNotEnded("TAVProfile::persistFrom");
        if (nTag != 0) {
            rStreamer.getLoadedObject(nIndex, typeid(TAVTipManager)); // "AlreadyLoaded failed" when unknown
            KEL_THROW(BadStreamFormatException,
                      "TAVProfile::persistFrom : the tip manager of another profile is referred to\n");
        }
        TAVTipManager* pTips = new TAVTipManager();
        try {
            rStreamer.addLoadedObject(nIndex, pTips, &typeid(TAVTipManager));
            pTips->persistFrom(rStreamer);
            rStreamer.checkNotEnded("TAVProfile::persistFrom");
        } catch (...) {
            // addLoadedObject may itself have thrown, so the entry is dropped only if it is this
            // object; left there it would point at deleted memory.
            if (rStreamer.getLoadedObject(nIndex) == static_cast<void*>(pTips))
                rStreamer.forgetLoadedObject(nIndex);
            delete pTips;
            throw;
        }
        // Replaced only after a complete read, so a failure above keeps the old manager.
        delete m_pTipManager;
        m_pTipManager = pTips;
    }

    rStreamer >> m_fClock;
    TAVCaseSaveData::checkStoredClock(m_fClock, "TAVProfile::persistFrom");
    m_lCases.removeAll();
    rStreamer >> m_lCases;
    rStreamer >> m_bReserved;
    rStreamer.checkNotEnded("TAVProfile::persistFrom");
    // getCurrentCase indexes the list without a check, so a list of four, or five with a null, is
    // refused.
    bool bCasesWhole = m_lCases.getLength() == CASE_COUNT;
    for (int i = 0; bCasesWhole && i < m_lCases.getLength(); ++i)
        bCasesWhole = m_lCases.getAt(i).getObject() != nullptr;
    if (!bCasesWhole)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("TAVProfile::persistFrom : a profile needs %d case records, none of them "
                                      "null (%d stored)\n",
                                      (int)CASE_COUNT, m_lCases.getLength()));
}
