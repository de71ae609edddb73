/*
 * Gives a mode a name, empty when set from null, and ends it through GameMode; being suspended
 * does nothing by default.
 */
#include "ho/modes/suspendablemode.h"

#include "kel/callstack.h"

SuspendableMode::SuspendableMode()
{
}

SuspendableMode::~SuspendableMode()
{
}

void SuspendableMode::onSuspend()
{
}

void SuspendableMode::end()
{
    KEL_FUNC();
    GameMode::endMode();
}

void SuspendableMode::setName(char const* psName)
{
    m_sName = psName ? psName : "";
}

KEL::String SuspendableMode::getName()
{
    return m_sName;
}
