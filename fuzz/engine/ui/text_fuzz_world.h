// The world of the text fuzz targets, built once per process: the
// application over the SDL platform and an OpenGL driver that only knows
// its pixel formats (no window: SDL without video), the built-in resources,
// the font classes, and a memory provider whose "fuzz" resources the
// targets replace per input.
#ifndef FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H
#define FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H

#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "kel/resource.h"

#include <SDL.h>

#include <string.h>

namespace textfuzz {

class World {
public:
    static World& get()
    {
        static World* s_pWorld = new World();
        return *s_pWorld;
    }

    // Serves the bytes under the name until the next call (a copy).
    void serve(char const* psName, uint8_t const* pData, size_t nSize)
    {
        unsigned char* pBytes = new unsigned char[nSize + 1];
        if (nSize > 0)
            memcpy(pBytes, pData, nSize);
        pBytes[nSize] = 0;
        m_pFiles->addResource(psName, new KEL::Resource((int)nSize, pBytes, true));
    }
    // Forgets the pictures an input made or loaded (the built-in ones stay).
    void forget()
    {
        m_pApp->removeCachedImage("fuzz");
        m_pApp->purgeUnusedImages();
    }
    GameApp* app() { return m_pApp; }

private:
    World()
    {
        m_pApp = headless::startApp();
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
        m_pFiles = new KEL::MemoryResourceProvider();
        m_pApp->addResourceProvider(m_pFiles, false);
    }

    GameApp* m_pApp;
    KEL::MemoryResourceProvider* m_pFiles; // owned by the application
};

} // namespace textfuzz

#endif // FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H
