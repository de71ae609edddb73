// The configuration file: the zlib stream over an object stream holding the
// string table, read as the game reads it at start-up.
#include "engine/app/gameapp.h"
#include "kel/hash_impl.h"
#include "kel/memstream.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        KEL::MemStream stream(const_cast<uint8_t*>(pData), (int)nSize);
        KEL::Hash<KEL::String, KEL::String> hTable(97);
        if (GameApp::readConfigTable(&stream, hTable)) {
            KEL::List<KEL::String> lKeys = hTable.getKeys();
            for (int i = 0; i < lKeys.getLength(); ++i)
                hTable.getAt(lKeys.getAt(i)).getLength();
        }
    });
    return 0;
}
