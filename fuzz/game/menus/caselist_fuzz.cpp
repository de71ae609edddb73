// The case list reader: cases, totals, steps and journal chapters, with the
// templates and includes of every line script. Chapter texts come from a
// small string table that holds texts with too few fields as well.
#include "engine/app/gameapp.h"
#include "game/menus/caselist.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <string.h>

#include "testutil/bounded_reader.h"
#include "testutil/fuzz_util.h"

namespace {

KEL::Resource* resourceOf(void const* pData, size_t nSize)
{
    KEL::Resource* pResource = new KEL::Resource((int)nSize, nullptr, true);
    memcpy(pResource->getData(), pData, nSize);
    return pResource;
}

// The application (without a platform) with the string table and the
// input itself as "cases.txt", so that the list can include itself.
KEL::MemoryResourceProvider* scripts()
{
    static KEL::MemoryResourceProvider* s_pScripts = nullptr;
    if (!s_pScripts) {
        GameApp::openLog("/dev/null");
        GameApp* pApp = new GameApp; // lives as long as the process
        s_pScripts = new KEL::MemoryResourceProvider;
        pApp->addResourceProvider(s_pScripts, false);
        char const* psStrings = "jn_c1_01 Left|Right|Text\n"
                                "jn_c1_02 A||B|C|D\n"
                                "jn_c2_01 only|two\n"
                                "jn_c2_02 |\n";
        s_pScripts->addResource("strings.txt", resourceOf(psStrings, strlen(psStrings)));
        pApp->loadStringTable("strings.txt");
    }
    return s_pScripts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = fuzzutil::textOf(pData, nSize);
    scripts()->addResource("cases.txt", resourceOf(pData, nSize));
    fuzzutil::guarded([&] {
        fuzzutil::BoundedReader<CaseList> reader;
        CaseSelectionCtx context;
        reader.readLines(new KEL::TokenFileReader(sText), &context);
    });
    return 0;
}
