// PlayMode: the class, its records, construction and destruction, and the
// life-cycle hooks.
#include "game/play/playmode.h"

#include "engine/app/gameapp.h"
#include "engine/ui/custombutton.h"
#include "kel/callstack.h"
#include "kel/error.h"

Color const PlayMode::s_colorNormal(0, 0, 0, 255);
Color const PlayMode::s_colorPuzzle(64, 64, 255, 255);
// A green dark enough to read on the list's light paper (6 : 1), also
// while its label pulses.
Color const PlayMode::s_colorHighlight(0, 96, 0, 255);

// A new label starts in the same opaque black as s_colorNormal, with its sprite pointers unset and
// m_bLaidOut false, since no layout has measured it yet.
TAVUILabel::TAVUILabel()
    : m_cColor(0, 0, 0, 255), m_nGrow(0), m_nKind(KIND_NORMAL), m_bCrossedOff(false), m_bLaidOut(false)
{
}

TAVUILabel::~TAVUILabel()
{
}

RandomSound::RandomSound() : nMinDelay(0), nMaxDelay(0)
{
}

// A null scene file name is stored as an empty string, so m_sSceneFile can be read without a null
// check. Construction only sets starting values; it registers no listener and loads nothing.
PlayMode::PlayMode(char const* psSceneFile)
    : m_bTaskLineVisible(true),
      m_bCovered(false),
      m_sSceneFile(psSceneFile ? psSceneFile : ""),
      m_nPendingFound(0),
      m_bPopupPending(false),
      m_bPenalty(false),
      m_nMusicNext(0),
      m_nMusicMinDelay(0),
      m_nMusicMaxDelay(0),
      m_hEnvSounds(97),
      m_hFoundDialogs(97),
      m_bRibbonFound(false),
      m_nHintsUsed(0),
      m_bNearEmitter(false),
      m_bLastItem(false),
      m_nCompleteState(0),
      m_nCompleteChannel(-1),
      m_bLeaving(false),
      m_hEnvRetry(97)
{
}

PlayMode::~PlayMode()
{
    KEL_FUNC();
    // Repeats the removal done in onEnd, so a mode destroyed without that call leaves no dangling
    // listener. Here the application may already be gone, hence the null check.
    if (GameApp* pApp = GameApp::getInstance())
        pApp->removeGlobalEventListener(this);
    // The list holds raw pointers, so each sound is deleted before the entries are dropped.
    for (int i = 0; i < m_lRandomSounds.getLength(); ++i)
        delete m_lRandomSounds.getAt(i);
    m_lRandomSounds.removeAll();
    // The pointers are copied out first, so the table is already empty when the dialogs are
    // deleted and never holds a freed one.
    KEL::List<TAVHOSDialog*> lDialogs = m_hFoundDialogs.getValues();
    m_hFoundDialogs.removeAll();
    for (int i = 0; i < lDialogs.getLength(); ++i)
        delete lDialogs.getAt(i);
}

void PlayMode::onEnd()
{
    KEL_FUNC();
    GameApp::getInstance()->removeGlobalEventListener(this);
    GameMode::onEnd();
    updateSceneCursor(true);
}

void PlayMode::onActivated()
{
    KEL_FUNC();
    m_bCovered = false;
    // Redrawn, not advanced.
    if (m_pClock)
        m_pClock->update(0.0f);
    updateSceneCursor(false);
}

void PlayMode::onCovered(GameMode* pMode)
{
    KEL_FUNC();
    updateSceneCursor(true);
    m_bCovered = true;
    HiddenObjectCore::onCovered(pMode);
}

HOLoadCtx* PlayMode::createLoadContext()
{
    KEL_FUNC();
    HOLoadCtx* pCtx = HiddenObjectCore::createLoadContext();
    // Each new context receives the templates gathered so far, keyed by name; one passed to
    // addTemplate later reaches only contexts created after it.
    for (int i = 0; i < m_lTemplates.getLength(); ++i) {
        ScriptReaderTemplatePtr pTemplate = m_lTemplates.getAt(i);
        pCtx->m_hTemplates.setAt(pTemplate->m_sName, pTemplate);
    }
    return pCtx;
}

void PlayMode::addTemplate(ScriptReaderTemplatePtr pTemplate)
{
    m_lTemplates.addTail(pTemplate);
}

void PlayMode::createItemSprite(HOItemPtr pItem)
{
    HiddenObjectCore::createItemSprite(pItem);
}

HOItemPtr PlayMode::createItem()
{
    KEL_FUNC();
    HOItemPtr pItem = new TAVItem;
    pItem->bActivated = false;
    return pItem;
}

HOGroupPtr PlayMode::createGroup()
{
    return new TAVGroup;
}

// An unknown name gives null. The mode keeps ownership, so callers must not delete the result or
// hold it beyond the mode's lifetime.
TAVHOSDialog* PlayMode::getFoundDialog(char const* psName) const
{
    KEL::String sName(psName);
    return m_hFoundDialogs.hasKey(sName) ? m_hFoundDialogs.getAt(sName) : nullptr;
}
