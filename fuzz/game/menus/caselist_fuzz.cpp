// The case list reader: cases, totals, steps and journal chapters, with the
// templates and includes of every line script. Chapter texts come from a
// small string table that holds texts with too few fields as well.
#include "engine/app/gameapp.h"
#include "game/menus/caselist.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <string.h>

#include "testutil/app_files.h"
#include "testutil/bounded_reader.h"
#include "testutil/fuzz_util.h"

namespace {

// The application (without a platform) with the string table and the
// input itself as "cases.txt", so that the list can include itself.
KEL::MemoryResourceProvider* scripts()
{
    return fuzzutil::appFiles([](GameApp* pApp, KEL::MemoryResourceProvider* pFiles) {
        char const* psStrings = "jn_c1_01 Left|Right|Text\n"
                                "jn_c1_02 A||B|C|D\n"
                                "jn_c2_01 only|two\n"
                                "jn_c2_02 |\n";
        pFiles->addResource("strings.txt", fuzzutil::resourceOf(psStrings, strlen(psStrings)));
        pApp->loadStringTable("strings.txt");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = fuzzutil::textOf(pData, nSize);
    scripts()->addResource("cases.txt", fuzzutil::resourceOf(pData, nSize));
    fuzzutil::guarded([&] {
        fuzzutil::BoundedReader<CaseList> reader;
        CaseSelectionCtx context;
        reader.readLines(new KEL::TokenFileReader(sText), &context);
    });
    return 0;
}
