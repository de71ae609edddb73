// The game's save records: the first byte of the input picks the record (0
// a case record, 1 a scene state, 2 a list of case records as a profile
// holds them), the rest is its stream after the signature. A record that
// reads is written again, read into a fresh record and written once more:
// both writes must agree.
#include "game/app/structs.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include "testutil/fuzz_util.h"

#include <string>

namespace {

template <class Record>
void readInto(std::string const& sStream, Record& record)
{
    KEL::MemStream data((void*)sStream.data(), (int)sStream.size());
    KEL::ObjectStreamer streamer(&data, false);
    streamer >> record;
}

template <class Record>
std::string writeOut(Record& record)
{
    KEL::MemStream* pStream = new KEL::MemStream();
    KEL::ObjectStreamer streamer(pStream, true);
    streamer << record;
    return std::string((char const*)pStream->getBuffer(), (size_t)pStream->getSize());
}

// The records are read by value: the marker byte 00, then the body.
template <class Record>
void roundTrip(std::string const& sStream)
{
    Record first;
    try {
        readInto(sStream, first);
    } catch (KEL::Exception&) {
        return;
    }
    std::string sWritten = writeOut(first);
    Record second;
    readInto(sWritten, second);
    if (writeOut(second) != sWritten)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    std::string sStream = std::string("\x05", 1) + std::string((char const*)pData + 1, nSize - 1);
    switch (pData[0] % 3) {
    case 0:
        roundTrip<TAVCaseSaveData>(sStream);
        break;
    case 1:
        roundTrip<TAVSceneData>(sStream);
        break;
    default:
        roundTrip<KEL::List<KEL::SmartPtr<TAVCaseSaveData> > >(sStream);
        break;
    }
    return 0;
}
