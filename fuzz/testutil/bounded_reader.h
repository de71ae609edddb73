// Bounds on what one input may make a line-script reader expand to.
//
// The script reader does not bound yet what templates expand to: nested
// ranges multiply the lines a short script makes, and every line of a body
// costs a replacement per parameter and per range step, even a line that
// ends up empty. Until it does, the fuzz targets keep each input quick
// themselves: at most MAX_LINES lines reach the family and MAX_INCLUDES of
// them may be includes (each reads a whole script again), and a range of
// more than MAX_RANGE steps or a template with a parameter above
// $MAX_PARAMETER is refused with an error.
#ifndef FUZZ_TESTUTIL_BOUNDED_READER_H
#define FUZZ_TESTUTIL_BOUNDED_READER_H

#include "engine/gfx/scriptreader.h"
#include "kel/error.h"

namespace fuzzutil {

template <class Reader>
class BoundedReader : public Reader {
public:
    enum { MAX_LINES = 1000, MAX_INCLUDES = 4, MAX_RANGE = 16, MAX_PARAMETER = 16 };

    // The family's own constructors (a puzzle takes its name and files).
    using Reader::Reader;

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        countLine(lTokens);
        return Reader::processCommand(pContext, lTokens, pReader);
    }

    void runTemplate(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                     KEL::TokenFileReader* pReader) override
    {
        if (pContext && lTokens.getLength() > 0) {
            KEL::String sName = lTokens.getAt(0).toLower();
            if (pContext->m_hTemplates.hasKey(sName) &&
                pContext->m_hTemplates.getAt(sName)->m_nParamCount > MAX_PARAMETER)
                KEL_THROW(FatalErrorException, "BoundedReader::runTemplate : too many parameters");
        }
        Reader::runTemplate(pContext, lTokens, pReader);
    }

    void expandRanges(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens) override
    {
        Reader::expandRanges(pContext, lTokens);
        KEL::String sName = lTokens.getAt(0).toLower();
        if (pContext->m_hTemplates.getAt(sName)->m_nRangeCount > MAX_RANGE)
            KEL_THROW(FatalErrorException, "BoundedReader::expandRanges : range too long");
    }

protected:
    void countLine(KEL::List<KEL::String> const& lTokens)
    {
        if (++m_nLines > MAX_LINES)
            KEL_THROW(FatalErrorException, "BoundedReader::processCommand : line limit");
        if (lTokens.getLength() > 0 && lTokens.getAt(0).toLower() == "include" && ++m_nIncludes > MAX_INCLUDES)
            KEL_THROW(FatalErrorException, "BoundedReader::processCommand : include limit");
    }

private:
    int m_nLines = 0;
    int m_nIncludes = 0;
};

} // namespace fuzzutil

#endif // FUZZ_TESTUTIL_BOUNDED_READER_H
