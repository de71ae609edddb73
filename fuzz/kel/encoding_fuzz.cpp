// The report encoder's decoder on any text, and the encoder on the bytes it
// gives: decoding that text again gives the same bytes.
#include "kel/encoding.h"
#include "kel/memstream.h"

#include "testutil/fuzz_util.h"

#include <memory>
#include <string>

namespace {

std::string bytesOf(KEL::MemStream& stream)
{
    return std::string(reinterpret_cast<char const*>(stream.getBuffer()), (size_t)stream.getSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        std::unique_ptr<KEL::MemStream> pDecoded(KEL::decodeBytes(fuzzutil::textOf(pData, nSize)));
        std::string sBytes = bytesOf(*pDecoded);
        KEL::String sText = KEL::encodeBytes(reinterpret_cast<unsigned char const*>(sBytes.data()), (int)sBytes.size());
        std::unique_ptr<KEL::MemStream> pAgain(KEL::decodeBytes(sText));
        if (bytesOf(*pAgain) != sBytes)
            abort();
    });
    return 0;
}
