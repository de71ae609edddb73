// The script reader: templates, parameters, numbered ranges, grouping and
// the typed getters over every line that reaches a script family.
#include "engine/app/scriptreader.h"
#include "kel/tokenfilereader.h"

#include "testutil/fuzz_util.h"

namespace {

// The lines one input may hand to the family. Nested ranges multiply the
// lines a short script expands to; a bound keeps each input quick.
enum { MAX_LINES = 20000 };

// A family that knows one command of each argument kind and ignores the rest.
class FuzzReader : public ScriptReader {
public:
    FuzzReader() : m_nLines(0) { setErrorOnUnknownCommand(false); }

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        if (++m_nLines > MAX_LINES)
            KEL_THROW(FatalErrorException, "FuzzReader::processCommand : line limit");
        setTokenCursor(1);
        if (pContext && pContext->m_pCurrentTemplate)
            return ScriptReader::processCommand(pContext, lTokens, pReader);
        KEL::String sCommand = lTokens.getAt(0).toLower();
        if (sCommand == "point") {
            getPoint(lTokens);
        } else if (sCommand == "rect") {
            getRect(lTokens);
        } else if (sCommand == "bool") {
            getBool(lTokens);
        } else if (sCommand == "number") {
            getInt(lTokens);
            getFloat(lTokens);
        } else if (sCommand == "text") {
            getString(lTokens, -1, true);
            joinTokens(lTokens);
        } else {
            return ScriptReader::processCommand(pContext, lTokens, pReader);
        }
        return true;
    }

private:
    int m_nLines;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        FuzzReader reader;
        reader.readLines(new KEL::TokenFileReader(fuzzutil::textOf(pData, nSize)), nullptr);
    });
    return 0;
}
