// KRF archives: the header and index read when an archive is opened, then
// every entry inflated and its size asked for.
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include "testutil/fuzz_util.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    static fuzzutil::InputFile s_file;
    char const* psPath = s_file.write(pData, nSize);
    fuzzutil::guarded([&] {
        KEL::ResourceFile archive(psPath);
        KEL::List<KEL::String> lNames = archive.getResourceNames();
        std::unique_ptr<KEL::List<KEL::ResourceFileEntry*> > pEntries(archive.getEntries());
        for (int i = 0; i < lNames.getLength(); ++i) {
            KEL::String const& sName = lNames.getAtRef(i);
            if (!archive.exists(sName))
                abort(); // a listed name is always found
            archive.getResourceSize(sName);
            fuzzutil::guarded([&] {
                KEL::SmartPtr<KEL::Resource> pResource(archive.getResource(sName));
            });
        }
    });
    return 0;
}
