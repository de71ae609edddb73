// The exception log.
#include "kel/exclog.h"

#include "kel/callstack.h"
#include "kel/error.h"

namespace KEL {

namespace {

// Empty before main (zero-initialised even before dynamic initialisation
// runs); its reference is dropped at exit.
SmartPtr<Stream> s_pExceptionLog;

// Set while a block is being written.
bool s_bWritingBlock = false;

char const s_szRule[] = "---------------------\n";

} // namespace

SmartPtr<Stream> getExceptionLog()
{
    KEL_FUNC();
    return s_pExceptionLog;
}

void setExceptionLog(SmartPtr<Stream> const& pStream)
{
    KEL_FUNC();
    // The assignment leaves the count alone when the stream is the log
    // already, and takes the new reference before dropping the old one.
    s_pExceptionLog = pStream;
}

void writeExceptionLogBlock(Exception const& exception)
{
    KEL_FUNC();
    if (s_bWritingBlock)
        return;
    SmartPtr<Stream> pLog = getExceptionLog();
    if (!pLog)
        return;
    s_bWritingBlock = true;
    try {
        pLog->writeText(s_szRule);
        pLog->writeText(String::format("%s in file %s, line %d : \n", exception.getClassName(),
                                       exception.getFile(), exception.getLine()));
        pLog->writeText(exception.getMessage());
        pLog->writeText("\n");
        pLog->writeText(s_szRule);
    } catch (...) {
        // The exception being built must not fail because of its log.
    }
    s_bWritingBlock = false;
}

} // namespace KEL
