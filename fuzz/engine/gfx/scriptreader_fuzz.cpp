// The script reader: templates, parameters, numbered ranges, grouping and
// the typed getters over every line that reaches a script family.
#include "engine/app/gameapp.h"
#include "engine/gfx/scriptreader.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <string.h>

#include "testutil/app_files.h"
#include "testutil/bounded_reader.h"
#include "testutil/fuzz_util.h"

namespace {

// A family that knows one command of each argument kind and ignores the rest.
class FuzzReader : public fuzzutil::BoundedReader<ScriptReader> {
public:
    FuzzReader() { setErrorOnUnknownCommand(false); }

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        countLine(lTokens);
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
};

// Include reads scripts through the application: one without a platform,
// whose resources are "other.txt" (a fixed script) and "self.txt" (the
// input itself, so that it can include itself to the depth limit).
KEL::MemoryResourceProvider* scripts()
{
    return fuzzutil::appFiles([](GameApp*, KEL::MemoryResourceProvider* pFiles) {
        char const* psOther = "DefTemplate shared\nText $1 $@\nEndTemplate\nText from other\n";
        pFiles->addResource("other.txt", fuzzutil::resourceOf(psOther, strlen(psOther)));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = fuzzutil::textOf(pData, nSize);
    scripts()->addResource("self.txt", fuzzutil::resourceOf(pData, nSize));
    fuzzutil::guarded([&] {
        FuzzReader reader;
        reader.readLines(new KEL::TokenFileReader(sText), nullptr);
    });
    return 0;
}
