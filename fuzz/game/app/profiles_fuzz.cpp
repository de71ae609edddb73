// The profiles blob of the configuration: the input is the payload (the
// bytes before escaping), escaped as a save stores it and read into the
// game's profile manager. A blob that reads is written again and read back
// by a second manager, which must write the same payload.
#include "game/app/profile.h"
#include "kel/memstream.h"

#include "testutil/fuzz_util.h"

#include <memory>
#include <string>

namespace {

std::string payloadOf(ProfileManager& manager)
{
    std::unique_ptr<KEL::MemStream> pData(KEL::stringToBinary(manager.encodeProfiles()));
    return std::string((char const*)pData->getBuffer(), (size_t)pData->getSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::String sText = KEL::binaryToString(pData, (int)nSize);
    // Without an application the managers' final saves fail, which their
    // destructors only log.
    TAVProfileManager first;
    try {
        first.decodeProfiles(sText);
    } catch (KEL::Exception&) {
        if (first.getProfileCount() != 0)
            abort();
        return 0;
    }
    std::string sPayload = payloadOf(first);
    TAVProfileManager second;
    second.decodeProfiles(KEL::binaryToString(sPayload.data(), (int)sPayload.size()));
    if (second.getProfileCount() != first.getProfileCount() || payloadOf(second) != sPayload)
        abort();
    return 0;
}
