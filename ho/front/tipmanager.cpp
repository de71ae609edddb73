/*
 * Keeps the lower-cased names of tips that count as seen and decides from that list whether a tip
 * still has to appear. In showTipOnce the lookup, the recording and the display run in that order,
 * while setTipShown edits the same list without display.
 */
#include "ho/front/tipmanager.h"

#include "engine/app/dialogmode.h"
#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"

TipManager::TipManager()
{
}

TipManager::~TipManager()
{
}

bool TipManager::wasShown(char const* psName)
{
    KEL_FUNC();
    return m_lShown.indexOf(KEL::String(psName).toLower()) != -1;
}

bool TipManager::showTipOnce(bool bEnabled, char const* psName, void* pData)
{
    KEL_FUNC();
    if (!bEnabled || wasShown(psName))
        return false;
    // Recorded first: the display may push modes that ask again.
    m_lShown.addTail(KEL::String(psName).toLower());
    showTip(psName, pData);
    return true;
}

void TipManager::setTipShown(char const* psName, bool bShown)
{
    KEL_FUNC();
    KEL::String sName = KEL::String(psName).toLower();
    int nIndex = m_lShown.indexOf(sName);
    if (bShown) {
        // Without this test a repeated call would store the name twice, and since the branch below
        // removes one entry, the tip would still count as shown.
        if (nIndex == -1)
            m_lShown.addTail(sName);
    } else if (nIndex != -1) {
        m_lShown.remove(nIndex);
    }
}

void TipManager::clear()
{
    m_lShown.removeAll();
}

void TipManager::showTip(char const* psName, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = GameApp::getInstance();
    KEL::String sText(psName);
    if (pApp->hasString(psName))
        sText = pApp->getString(psName);
    pApp->pushMode(new DlgMessage(nullptr, sText, 0));
}

void TipManager::persistTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer << (unsigned char)1;
    rStreamer << m_lShown;
}

void TipManager::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    unsigned char nVersion = 0;
    // Read to move the stream on to the list; the order must mirror persistTo.
    rStreamer >> nVersion;
    rStreamer >> m_lShown;
}
