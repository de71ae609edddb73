// Object streams: the signature, then one of the persisted shapes the system
// reads (strings, lists, nested lists, tables, object references with
// back-references), picked by the first input byte.
#include "kel/hash_persist.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/resourcefile.h"

#include "testutil/fuzz_util.h"

#include <set>

namespace {

// Turns the first input byte into a shape number and reads the remaining bytes as that shape
// through an object streamer. readShape gives each shape a fresh local container, so nothing
// carries over from one input to the next. The order of these values is part of the seed format:
// the seed writer puts the same numbers in front of its streams, and a value moved here would make
// old seeds read as another shape.
enum {
    SHAPE_STRINGS,
    SHAPE_STRING_LIST,
    SHAPE_INT_LIST,
    SHAPE_NESTED_LIST,
    SHAPE_STRING_TABLE,
    SHAPE_INT_TABLE,
    SHAPE_ENTRY_LIST,
    SHAPE_COUNT
};

void readShape(int nShape, KEL::ObjectStreamer& streamer)
{
    switch (nShape) {
    case SHAPE_STRINGS:
        for (int i = 0; i < 64 && !streamer.hasReachedEnd(); ++i) {
            KEL::String s;
            streamer >> s;
        }
        break;
    case SHAPE_STRING_LIST: {
        KEL::List<KEL::String> l;
        streamer >> l;
        break;
    }
    case SHAPE_INT_LIST: {
        KEL::List<int> l;
        streamer >> l;
        break;
    }
    case SHAPE_NESTED_LIST: {
        KEL::List<KEL::List<KEL::String> > l;
        streamer >> l;
        break;
    }
    case SHAPE_STRING_TABLE: {
        KEL::Hash<KEL::String, KEL::String> h(97);
        streamer >> h;
        break;
    }
    case SHAPE_INT_TABLE: {
        KEL::Hash<KEL::String, int> h(97);
        streamer >> h;
        break;
    }
    case SHAPE_ENTRY_LIST: {
        // Entries read by reference belong to the caller; a back-reference
        // gives an entry read before.
        KEL::List<KEL::ResourceFileEntry*> l;
        try {
            streamer >> l;
        } catch (...) {
            // The list may already hold entries when the read throws, so they are freed before the
            // exception goes on. The set keeps each pointer once, because a back-reference puts
            // the same entry in the list twice.
            std::set<KEL::ResourceFileEntry*> entries;
            for (int i = 0; i < l.getLength(); ++i)
                entries.insert(l.getAt(i));
            for (KEL::ResourceFileEntry* pEntry : entries)
                delete pEntry;
            throw;
        }
        std::set<KEL::ResourceFileEntry*> entries;
        for (int i = 0; i < l.getLength(); ++i)
            entries.insert(l.getAt(i));
        for (KEL::ResourceFileEntry* pEntry : entries)
            delete pEntry;
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    // The remainder makes every byte value a valid shape: 9 % 7 is 2, the list of ints.
    int nShape = pData[0] % SHAPE_COUNT;
    KEL::MemStream stream(const_cast<uint8_t*>(pData + 1), (int)nSize - 1);
    fuzzutil::guarded([&] {
        KEL::ObjectStreamer streamer(&stream, false);
        readShape(nShape, streamer);
    });
    return 0;
}
