// The zlib stream: inflating any bytes (at most a bounded amount of output),
// and compressing the input and inflating it back to the same bytes.
#include "kel/memstream.h"
#include "kel/zstream.h"

#include "testutil/fuzz_util.h"

#include <string>

namespace {

enum { MAX_OUTPUT = 1 << 22 };

std::string inflateAll(KEL::Stream* pInner)
{
    KEL::ZStream zip(pInner, -1);
    std::string sOut;
    char aBuffer[3000];
    while (sOut.size() < MAX_OUTPUT) {
        int nGot = zip.read((int)sizeof(aBuffer), aBuffer);
        if (nGot < 0 || nGot > (int)sizeof(aBuffer))
            abort();
        if (nGot == 0)
            break;
        sOut.append(aBuffer, (size_t)nGot);
    }
    if (zip.tell() != (int)sOut.size())
        abort();
    return sOut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        KEL::MemStream view(const_cast<uint8_t*>(pData), (int)nSize);
        inflateAll(&view);
    });

    // The way back: what is compressed inflates to the same bytes.
    KEL::MemStream packed;
    {
        KEL::ZStream zip(&packed, nSize > 0 ? pData[0] % 10 : -1);
        if (zip.write((int)nSize, pData) != (int)nSize)
            abort();
    }
    KEL::MemStream* pReader = packed.createReader();
    std::string sBack = inflateAll(pReader);
    delete pReader;
    if (sBack != std::string(reinterpret_cast<char const*>(pData), nSize))
        abort();
    return 0;
}
