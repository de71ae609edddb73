/*
 * Stores and restores the records a saved game is made of, nested from a case down to its scene,
 * labels and letters. Each persistFrom reads the fields in the order its persistTo wrote them; no
 * field names are written here, so a change to one method needs the same change in the other.
 * Derived records let their base class go first. Scene and case records are checked after reading,
 * and a bad value throws, leaving the object partly overwritten. A case record also keeps the
 * clock and the best time.
 */
#include "game/app/structs.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"

namespace {

// The play mode walks these lists without looking for holes: a stored null
// is refused.
template <class T>
void checkNoNull(KEL::List<KEL::SmartPtr<T> > const& lList, char const* psWhat)
{
    // The position in the message counts from 1: a null at index 2 of the letters gives "letter 3
    // is null".
    for (int i = 0; i < lList.getLength(); ++i)
        if (!lList.getAt(i))
            KEL_THROW(BadStreamFormatException,
                      KEL::String::format("TAVSceneData::persistFrom : %s %d is null\n", psWhat, i + 1));
}

} // namespace

// ---------------------------------------------------------------------------
// TAVLetter

TAVLetter::TAVLetter() : m_bPlaced(false)
{
}

TAVLetter::TAVLetter(char const* psLetter) : m_sLetter(psLetter), m_bPlaced(false)
{
}

TAVLetter::~TAVLetter()
{
}

void TAVLetter::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    // The timer is stored as its remaining seconds, with 0 for no timer.
    float fLeft = m_pTimer ? m_pTimer->getRemaining() : 0.0f;
    rStreamer << fLeft;
    rStreamer << m_sLetter;
    rStreamer << m_bPlaced;
}

void TAVLetter::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    float fLeft = 0.0f;
    rStreamer >> fLeft;
    // With 2.5 stored a new timer of 2.5 seconds is made; with 0 the letter ends up without one,
    // even if it had one before loading.
    if (fLeft > 0.0f)
        m_pTimer = KEL::SmartPtr<Timer>(new Timer(fLeft, 0));
    else
        m_pTimer = KEL::SmartPtr<Timer>();
    rStreamer >> m_sLetter;
    rStreamer >> m_bPlaced;
}

// ---------------------------------------------------------------------------
// TAVUILabelData

TAVUILabelData::TAVUILabelData() : m_nKind(KIND_NORMAL), m_nGrow(0)
{
}

TAVUILabelData::~TAVUILabelData()
{
}

void TAVUILabelData::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << m_sShownLetters;
    rStreamer << m_sText;
    rStreamer << m_cColor;
    rStreamer << m_nKind;
    rStreamer << m_nGrow;
    rStreamer << m_sName;
}

void TAVUILabelData::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> m_sShownLetters;
    rStreamer >> m_sText;
    rStreamer >> m_cColor;
    rStreamer >> m_nKind;
    rStreamer >> m_nGrow;
    rStreamer >> m_sName;
}

void TAVUILabelData::reset()
{
}

// ---------------------------------------------------------------------------
// TAVSceneData

TAVSceneData::TAVSceneData()
    : m_bFinished(false), m_nReserved(0), m_bRibbonFound(false), m_nHintRecharge(0), m_nHintsUsed(0),
      m_bLastItemDone(false)
{
}

TAVSceneData::~TAVSceneData()
{
}

void TAVSceneData::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    HOSaveData::persistTo(rStreamer);
    rStreamer << m_bFinished;
    rStreamer << m_nReserved;
    rStreamer << m_lLabels;
    rStreamer << m_lLetters;
    rStreamer << m_bRibbonFound;
    rStreamer << m_nHintRecharge;
    rStreamer << m_nHintsUsed;
    rStreamer << m_bLastItemDone;
}

void TAVSceneData::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    HOSaveData::persistFrom(rStreamer);
    rStreamer >> m_bFinished;
    rStreamer >> m_nReserved;
    rStreamer >> m_lLabels;
    rStreamer >> m_lLetters;
    rStreamer >> m_bRibbonFound;
    rStreamer >> m_nHintRecharge;
    rStreamer >> m_nHintsUsed;
    rStreamer >> m_bLastItemDone;
    rStreamer.checkNotEnded("TAVSceneData::persistFrom");
    checkNoNull(m_lLabels, "label");
    checkNoNull(m_lLetters, "letter");
}

void TAVSceneData::clear()
{
    HOSaveData::clear();
    m_bFinished = false;
    m_nReserved = 0;
    m_nHintRecharge = 0;
    m_nHintsUsed = 0;
    m_lLetters.removeAll();
    m_bRibbonFound = false;
    m_lLabels.removeAll();
}

// ---------------------------------------------------------------------------
// TAVCaseSaveData

float const TAVCaseSaveData::CLOCK_START = 1200.0f;
// 5999 seconds, or 99:59 as minutes and seconds.
float const TAVCaseSaveData::CLOCK_MAX = 99 * 60 + 59;

void TAVCaseSaveData::checkStoredClock(float fClock, char const* psReader)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Times
    // below zero pass down to the same limit: -30 is accepted, -6000 is not.
    if (!(fClock >= -CLOCK_MAX && fClock <= CLOCK_MAX))
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("%s : the stored clock %g is not a time from %g to %g seconds\n", psReader,
                                      (double)fClock, -(double)CLOCK_MAX, (double)CLOCK_MAX));
}

TAVCaseSaveData::TAVCaseSaveData()
    : m_fClock(CLOCK_START), m_nMapNode(-1), m_bCompleted(false), m_bOpen(false), m_bSolved(false),
      m_fTimeSpent(0.0f), m_nBestHours(NO_BEST_TIME), m_nBestMinutes(NO_BEST_TIME), m_nJournalChapter(-1),
      m_nJournalMark(0), m_nKeysFound(0), m_nRibbonsFound(0), m_nHintCount(0), m_nSkipCount(0)
{
    reset();
}

TAVCaseSaveData::~TAVCaseSaveData()
{
}

// Starts the case over but leaves m_bOpen, m_bSolved and the best time alone, so a replay keeps
// the case open and the time to beat. A new record gets those from the constructor's list.
void TAVCaseSaveData::reset()
{
    m_pSceneData = KEL::SmartPtr<TAVSceneData>();
    resetClock();
    m_nMapNode = -1;
    m_bCompleted = false;
    m_fTimeSpent = 0.0f;
    m_nJournalChapter = -1;
    m_nJournalMark = 0;
    m_nKeysFound = 0;
    m_nRibbonsFound = 0;
    m_nHintCount = 0;
    m_nSkipCount = 0;
}

void TAVCaseSaveData::resetClock()
{
    m_fClock = CLOCK_START;
}

void TAVCaseSaveData::updateBestTime()
{
    // Part minutes are dropped: 7385 seconds give 123, so 2 hours and 3 minutes. A float beyond
    // the range of int would make the cast undefined, which is why persistFrom limits the stored
    // time.
    int nTotal = (int)(m_fTimeSpent / 60.0f);
    int nHours = nTotal / 60;
    int nMinutes = nTotal % 60;
    // Hours decide first and minutes only between equal hours, so 1:50 beats 2:03. An equal time
    // changes nothing.
    if (nHours < m_nBestHours || (nHours == m_nBestHours && nMinutes < m_nBestMinutes)) {
        m_nBestHours = nHours;
        m_nBestMinutes = nMinutes;
    }
}

void TAVCaseSaveData::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << m_pSceneData;
    rStreamer << m_fClock;
    rStreamer << m_nMapNode;
    // Three flags of the same type in a row: exchanged in one method only, they would load without
    // an error but with each other's values.
    rStreamer << m_bOpen;
    rStreamer << m_bSolved;
    rStreamer << m_bCompleted;
    rStreamer << m_nBestHours;
    rStreamer << m_nBestMinutes;
    rStreamer << m_nJournalChapter;
    rStreamer << m_nJournalMark;
    rStreamer << m_fTimeSpent;
    rStreamer << m_nKeysFound;
    rStreamer << m_nRibbonsFound;
    rStreamer << m_nHintCount;
    rStreamer << m_nSkipCount;
}

void TAVCaseSaveData::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    // May come back null, the state reset leaves; this is not an error.
    rStreamer >> m_pSceneData;
    rStreamer >> m_fClock;
    rStreamer >> m_nMapNode;
    rStreamer >> m_bOpen;
    rStreamer >> m_bSolved;
    rStreamer >> m_bCompleted;
    rStreamer >> m_nBestHours;
    rStreamer >> m_nBestMinutes;
    rStreamer >> m_nJournalChapter;
    rStreamer >> m_nJournalMark;
    rStreamer >> m_fTimeSpent;
    rStreamer >> m_nKeysFound;
    rStreamer >> m_nRibbonsFound;
    rStreamer >> m_nHintCount;
    rStreamer >> m_nSkipCount;
    rStreamer.checkNotEnded("TAVCaseSaveData::persistFrom");
    // The clock may be negative, the time spent below may not; both tests refuse NaN.
    checkStoredClock(m_fClock, "TAVCaseSaveData::persistFrom");
    // The best time takes the whole minutes of the time spent as an int.
    if (!(m_fTimeSpent >= 0.0f && m_fTimeSpent / 60.0f < 2147483648.0f))
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("TAVCaseSaveData::persistFrom : the stored time spent %g is not a time from 0 "
                                      "to %d minutes\n",
                                      (double)m_fTimeSpent, NO_BEST_TIME));
    // -1 is what reset gives, so it is valid. Only the lower end is tested here.
    if (m_nMapNode < -1)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("TAVCaseSaveData::persistFrom : the stored map node %d is below -1\n",
                                      (int)m_nMapNode));
    // No case list gives a chapter below -1 or an oldest readable one below
    // 0; how far up they may go only the case's steps tell (the map).
    if (m_nJournalChapter < -1 || m_nJournalMark < 0)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("TAVCaseSaveData::persistFrom : the stored journal chapters %d to %d do not "
                                      "begin at 0 or above\n",
                                      (int)m_nJournalMark, (int)m_nJournalChapter));
}

// ---------------------------------------------------------------------------
// TAVItem, TAVGroup

TAVItem::TAVItem()
{
}

TAVItem::~TAVItem()
{
}

// Adds nothing to the base class's data. A field added here would have to be read in persistFrom
// too, and would shift what follows it in the stream.
void TAVItem::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    HOItem::persistTo(rStreamer);
}

void TAVItem::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    HOItem::persistFrom(rStreamer);
}

TAVGroup::TAVGroup()
{
}

TAVGroup::~TAVGroup()
{
}

// The stored form is the base class's alone, as with TAVItem.
void TAVGroup::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    HOGroup::persistTo(rStreamer);
}

void TAVGroup::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    HOGroup::persistFrom(rStreamer);
}
