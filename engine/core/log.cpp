/*
 * Formats printf-style text and hands it to whichever IEngineLog is installed in Service. The
 * lookup runs on every call, and with none installed the text is dropped before any formatting,
 * not kept for later.
 */
#include "engine/core/log.h"

#include "engine/core/service.h"
#include "kel/callstack.h"
#include "kel/str.h"

#include <stdarg.h>

void engineLog(char const* psFormat, ...)
{
    KEL_FUNC();
    IEngineLog* pLog = Service<IEngineLog>::get();
    if (!pLog)
        return;
    va_list args;
    va_start(args, psFormat);
    KEL::String sText = KEL::String::vformat(psFormat, args);
    va_end(args);
    pLog->writeLog(sText);
}

void engineWarning(int nLevel, char const* psFormat, ...)
{
    KEL_FUNC();
    IEngineLog* pLog = Service<IEngineLog>::get();
    if (!pLog)
        return;
    va_list args;
    va_start(args, psFormat);
    KEL::String sText = KEL::String::vformat(psFormat, args);
    va_end(args);
    pLog->addRuntimeWarningText(nLevel, sText);
}
