// String tables in their spreadsheet-XML form: the data of the rows' cells
// paired into keys and texts.
#include "engine/app/gameapp.h"
#include "kel/hash_impl.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = fuzzutil::textOf(pData, nSize);
    fuzzutil::guarded([&] {
        KEL::Hash<KEL::String, KEL::String> hTable(97);
        loadStringTableXml(sText, &hTable);
        KEL::List<KEL::String> lKeys = hTable.getKeys();
        for (int i = 0; i < lKeys.getLength(); ++i)
            hTable.getAt(lKeys.getAt(i)).getLength();
    });
    return 0;
}
