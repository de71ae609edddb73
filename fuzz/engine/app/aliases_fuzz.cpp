// Alias files: "image-alias.txt" and "resource-alias.txt" of a provider, read
// when the provider joins the application, then used by lookups.
#include "engine/app/gameapp.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"

#include <string.h>

namespace {

// One application for the whole run; each input's provider and aliases are
// dropped again after it.
class FuzzApp : public GameApp {
public:
    void forgetProviders()
    {
        m_lResourceProviders.deleteAll();
        m_hImageAliases.removeAll();
        m_hResourceAliases.removeAll();
    }
};

FuzzApp& app()
{
    static FuzzApp* s_pApp = nullptr;
    if (!s_pApp) {
        GameApp::openLog("/dev/null");
        s_pApp = new FuzzApp; // lives as long as the process
    }
    return *s_pApp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    FuzzApp& theApp = app();
    fuzzutil::guarded([&] {
        KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider;
        pProvider->addResource("image-alias.txt", fuzzutil::resourceOf(pData, nSize));
        pProvider->addResource("resource-alias.txt", fuzzutil::resourceOf(pData, nSize));
        pProvider->addResource("a.txt", fuzzutil::resourceOf("a", 1));
        theApp.addResourceProvider(pProvider, false);
        // Lookups of the first names of the file and of a fixed one.
        KEL::List<KEL::String> lWords = fuzzutil::textOf(pData, nSize).toLower().split(" \t\r\n");
        for (int i = 0; i < lWords.getLength() && i < 8; ++i)
            theApp.findResource(lWords.getAt(i), nullptr);
        theApp.findResource("a.txt", nullptr);
    });
    theApp.forgetProviders();
    return 0;
}
