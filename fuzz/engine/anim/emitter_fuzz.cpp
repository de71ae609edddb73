// Emitter definition files: the input is every ".emitter" file the reader
// asks for (so "emitter" lines reach the nesting checks), read through the
// definition cache; a definition that loads then emits and runs a few
// frames in a mode. A few small pictures exist under the names the sample
// definitions use; any other picture is a missing image, which fails. An
// "animation" line naming a ".emitter" file reads the input as an
// animation script too.
#include "engine/anim/particle.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_image.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"

#include <string.h>

namespace {

// The same input under every name that ends in ".emitter".
class InputProvider : public KEL::ResourceProvider {
public:
    std::string m_sText;

    static bool isEmitter(char const* psName)
    {
        size_t nLength = strlen(psName);
        return nLength >= 8 && strcmp(psName + nLength - 8, ".emitter") == 0;
    }
    bool exists(char const* psName) override { return isEmitter(psName); }
    KEL::Resource* getResource(char const* psName) override
    {
        if (!isEmitter(psName))
            return nullptr;
        unsigned char* pBytes = new unsigned char[m_sText.size() + 1];
        memcpy(pBytes, m_sText.c_str(), m_sText.size() + 1);
        return new KEL::Resource((int)m_sText.size(), pBytes, true);
    }
    KEL::List<KEL::String> getResourceNames() override { return KEL::List<KEL::String>(); }
    KEL::String getPath(char const* psName) override { return psName; }
};

struct World {
    World()
    {
        m_pApp = new GameApp;
        // A missing picture fails instead of becoming a placeholder.
        m_pApp->setRuntimeWarningThreshold(6);
        m_pProvider = new InputProvider;
        m_pApp->addResourceProvider(m_pProvider, false);
        memset(m_aPixels, 0xff, sizeof(m_aPixels));
        for (char const* psName : {"dot", "glow", "spark", "sparkramp", "confetti"}) {
            ImagePtr pImage = m_factory.createImage(m_aPixels, 8, 8, 32, 32, 0x000000ff, 0x0000ff00, 0x00ff0000,
                                                    0xff000000);
            m_pApp->addImage(psName, pImage, true);
        }
        m_pMode = new GameMode;
    }

    GameApp* m_pApp;
    InputProvider* m_pProvider; // owned by the application
    SDLImageFactory m_factory;
    uint32_t m_aPixels[64];
    GameMode* m_pMode;
};

World& world()
{
    static World* s_pWorld = new World;
    return *s_pWorld;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& w = world();
    w.m_pProvider->m_sText = std::string((char const*)fuzzutil::textOf(pData, nSize));
    ParticleEmitter::clearDefinitionCache();
    fuzzutil::guarded([&] {
        ParticleEmitterPtr pEmitter = new ParticleEmitter(w.m_pMode);
        pEmitter->load("input.emitter");
        // Keep each input quick: large counts and deep nesting are valid
        // but multiply the particles.
        if (pEmitter->getMaxParticles() > 200 || pEmitter->getMinParticles() > 200 || pEmitter->getNestDepth() > 2)
            return;
        pEmitter->setPosition(400, 300);
        pEmitter->emit(3);
        for (int i = 0; i < 10; ++i) {
            pEmitter->setPosition(400 + 5 * i, 300);
            pEmitter->update(0.1f);
            w.m_pMode->updateParticles(0.1f);
        }
        w.m_pMode->addParticles(pEmitter->detachParticles());
        w.m_pMode->updateParticles(0.5f);
    });
    w.m_pMode->getParticles().removeAll();
    return 0;
}
