// Token files: the text read from a stream, taken line by line and as a
// key/value table.
#include "kel/memstream.h"
#include "kel/tokenfilereader.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        KEL::MemStream stream(const_cast<uint8_t*>(pData), (int)nSize);
        KEL::TokenFileReader reader(&stream);
        while (!reader.atEnd()) {
            reader.nextLine();
            if (reader.getTokens().getLength() == 0)
                abort(); // a line always has a token
            reader.getLine();
            reader.joinTokens(1);
        }
    });
    fuzzutil::guarded([&] {
        KEL::TokenFileReader reader(fuzzutil::textOf(pData, nSize));
        reader.getKeyValues();
    });
    return 0;
}
