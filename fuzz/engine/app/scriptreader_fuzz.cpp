// The script reader: templates, parameters, numbered ranges, grouping and
// the typed getters over every line that reaches a script family.
#include "engine/app/gameapp.h"
#include "engine/app/scriptreader.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <string.h>

#include "testutil/fuzz_util.h"

namespace {

// The reader does not bound yet what templates expand to: nested ranges
// multiply the lines a short script makes, and every line of a body costs a
// replacement per parameter and per range step, even a line that ends up
// empty. Until it does, the family keeps each input quick itself: at most
// MAX_LINES lines reach it, and it refuses to run a range of more than
// MAX_RANGE steps or a template with a parameter above $MAX_PARAMETER.
enum { MAX_LINES = 5000, MAX_RANGE = 16, MAX_PARAMETER = 16 };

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

    void runTemplate(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                     KEL::TokenFileReader* pReader) override
    {
        if (pContext && lTokens.getLength() > 0) {
            KEL::String sName = lTokens.getAt(0).toLower();
            if (pContext->m_hTemplates.hasKey(sName) &&
                pContext->m_hTemplates.getAt(sName)->m_nParamCount > MAX_PARAMETER)
                KEL_THROW(FatalErrorException, "FuzzReader::runTemplate : too many parameters");
        }
        ScriptReader::runTemplate(pContext, lTokens, pReader);
    }

    void expandRanges(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens) override
    {
        ScriptReader::expandRanges(pContext, lTokens);
        KEL::String sName = lTokens.getAt(0).toLower();
        if (pContext->m_hTemplates.getAt(sName)->m_nRangeCount > MAX_RANGE)
            KEL_THROW(FatalErrorException, "FuzzReader::expandRanges : range too long");
    }

private:
    int m_nLines;
};

KEL::Resource* resourceOf(void const* pData, size_t nSize)
{
    KEL::Resource* pResource = new KEL::Resource((int)nSize, nullptr, true);
    memcpy(pResource->getData(), pData, nSize);
    return pResource;
}

// Include reads scripts through the application: one without a platform,
// whose resources are "other.txt" (a fixed script) and "self.txt" (the
// input itself, so that it can include itself to the depth limit).
KEL::MemoryResourceProvider* scripts()
{
    static KEL::MemoryResourceProvider* s_pScripts = nullptr;
    if (!s_pScripts) {
        GameApp::openLog("/dev/null");
        GameApp* pApp = new GameApp; // lives as long as the process
        s_pScripts = new KEL::MemoryResourceProvider;
        pApp->addResourceProvider(s_pScripts, false);
        char const* psOther = "DefTemplate shared\nText $1 $@\nEndTemplate\nText from other\n";
        s_pScripts->addResource("other.txt", resourceOf(psOther, strlen(psOther)));
    }
    return s_pScripts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = fuzzutil::textOf(pData, nSize);
    scripts()->addResource("self.txt", resourceOf(pData, nSize));
    fuzzutil::guarded([&] {
        FuzzReader reader;
        reader.readLines(new KEL::TokenFileReader(sText), nullptr);
    });
    return 0;
}
