// Soundtrack scripts: the contexts, tracks and sounds a script defines, then
// every context selected and played for a while on the dummy audio driver.
#include "engine/app/gameapp.h"
#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundtrackmanager.h"
#include "kel/tokenfilereader.h"

#include "testutil/bounded_reader.h"
#include "testutil/fuzz_util.h"

namespace {

// An application whose audio driver is the dummy one, for the whole run.
class FuzzApp : public GameApp {
public:
    FuzzApp()
    {
        m_pAudioDriver = new DummyAudioDriver;
        m_bOwnAudioDriver = true;
        m_pAudioDriver->init();
    }
};

void makeApp()
{
    static FuzzApp* s_pApp = nullptr;
    if (!s_pApp) {
        GameApp::openLog("/dev/null");
        s_pApp = new FuzzApp; // lives as long as the process
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    makeApp();
    fuzzutil::guarded([&] {
        fuzzutil::BoundedReader<SoundtrackManager> manager;
        manager.readLines(new KEL::TokenFileReader(fuzzutil::textOf(pData, nSize)), nullptr);
        KEL::List<KEL::String> lWords = fuzzutil::textOf(pData, nSize).split(" \t\r\n");
        for (int i = 0; i < lWords.getLength() && i < 16; ++i) {
            if (!manager.hasContext(lWords.getAt(i)))
                continue;
            manager.setContext(lWords.getAt(i), i % 3);
            for (int nStep = 0; nStep < 20; ++nStep)
                manager.update(0.5f);
        }
        manager.stop();
    });
    return 0;
}
