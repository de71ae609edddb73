/*
 * Moves modes between a table keyed by name and the application's mode stack. startMode takes a
 * filed mode out of the table, or has createMode build one, and then pushes it; suspendMode files
 * the top mode and takes it off the stack. The entry is removed before the push, so the destructor
 * does not delete a mode that was handed back. The factories lie in a separate static table that
 * the managers share.
 */
#include "ho/modes/suspendablemodemanager.h"

#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemode.h"
#include "kel/callstack.h"
#include "kel/error.h"

// Null is a constant initialiser, so the pointer is set before dynamic initialisers run; factories
// can register from them whatever the order of the source files.
KEL::Hash<KEL::String, SuspendableModeFactory>* SuspendableModeManager::s_pRegistry = nullptr;

SuspendableModeManager::SuspendableModeManager() : m_hSuspended(97)
{
}

SuspendableModeManager::~SuspendableModeManager()
{
    KEL_FUNC();
    // The table is emptied before the deletes, so it holds no dangling pointers while the modes'
    // destructors run.
    KEL::List<SuspendableMode*> lModes = m_hSuspended.getValues();
    m_hSuspended.removeAll();
    for (int i = 0; i < lModes.getLength(); ++i)
        delete lModes.getAt(i);
}

SuspendableMode* SuspendableModeManager::startMode(char const* psTypeName, char const* psModeName,
                                                   KEL::List<KEL::String> const& lDefinitionFiles)
{
    KEL_FUNC();
    KEL::String sName(psModeName ? psModeName : "");
    // A launcher that names its modes "<type>::<name>" files them so.
    KEL::String sFullName = KEL::String(psTypeName ? psTypeName : "") + "::" + sName;
    SuspendableMode* pMode = nullptr;
    if (m_hSuspended.hasKey(sName))
        pMode = m_hSuspended.removeKey(sName);
    else if (m_hSuspended.hasKey(sFullName))
        pMode = m_hSuspended.removeKey(sFullName);
    else
        pMode = createMode(psTypeName, psModeName, lDefinitionFiles);
    KEL_ASSERT(pMode);
    GameApp::getInstance()->pushMode(pMode);
    return pMode;
}

SuspendableMode* SuspendableModeManager::createMode(char const* psTypeName, char const* psModeName,
                                                    KEL::List<KEL::String> const& lDefinitionFiles)
{
    KEL_FUNC();
    // Lower-cased as in registerFactory, so "GridRotate" finds the entry "gridrotate"; a null type
    // name is looked up as the empty one.
    KEL::String sType = KEL::String(psTypeName ? psTypeName : "").toLower();
    if (!s_pRegistry || !s_pRegistry->hasKey(sType))
        return nullptr;
    SuspendableMode* pMode = s_pRegistry->getAt(sType)(lDefinitionFiles);
    if (pMode)
        pMode->setName(psModeName);
    return pMode;
}

void SuspendableModeManager::suspendMode(SuspendableMode* pMode)
{
    KEL_FUNC();
    KEL_ASSERT(pMode);
    GameMode* pTop = GameApp::getInstance()->getTopMode();
    if (pTop != static_cast<GameMode*>(pMode))
        KEL_THROW(FatalErrorException,
                  KEL::String::format("SuspendableModeManager::suspendMode : mode '%s' is not the top mode",
                                      (char const*)pMode->getName()));
    KEL::String sName = pMode->getName();
    if (m_hSuspended.hasKey(sName)) {
        // The old entry leaves the table before its mode is deleted. The comparison keeps a mode
        // that is filed twice from being deleted just before it is filed again.
        SuspendableMode* pOld = m_hSuspended.getAt(sName);
        m_hSuspended.removeKey(sName);
        if (pOld != pMode)
            delete pOld;
    }
    // Filed before the suspension, so getSuspendedMode already finds the mode when its onSuspend
    // hook runs.
    m_hSuspended.setAt(sName, pMode);
    // The mode stack's suspension runs the mode's onSuspend hook (the one
    // hook both bases share), then takes it off the stack.
    pMode->suspendMode();
}

bool SuspendableModeManager::registerFactory(char const* psTypeName, SuspendableModeFactory factory)
{
    KEL_FUNC();
    if (!s_pRegistry)
        s_pRegistry = new KEL::Hash<KEL::String, SuspendableModeFactory>(97);
    KEL::String sType = KEL::String(psTypeName ? psTypeName : "").toLower();
    if (s_pRegistry->hasKey(sType))
        KEL_THROW(FatalErrorException,
                  KEL::String("Factory for '") + sType + "' already registered");
    s_pRegistry->setAt(sType, factory);
    // The result lets a source file register by initialising a static bool; a duplicate throws
    // instead of returning false.
    return true;
}

KEL::List<KEL::String> SuspendableModeManager::getRegisteredTypes()
{
    KEL::List<KEL::String> lTypes;
    if (s_pRegistry)
        lTypes = s_pRegistry->getKeys();
    lTypes.sort();
    return lTypes;
}

SuspendableMode* SuspendableModeManager::getSuspendedMode(char const* psModeName) const
{
    KEL::String sName(psModeName ? psModeName : "");
    return m_hSuspended.hasKey(sName) ? m_hSuspended.getAt(sName) : nullptr;
}

int SuspendableModeManager::getSuspendedCount() const
{
    return m_hSuspended.getKeys().getLength();
}
