// The world of the text fuzz targets, built once per process: the
// application over the SDL platform and an OpenGL driver that only knows
// its pixel formats (no window: SDL without video), the built-in resources,
// the font classes, and a memory provider whose "fuzz" resources the
// targets replace per input.
#ifndef FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H
#define FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H

#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"

#include "testutil/fuzz_world.h"

namespace textfuzz {

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

public:
    // Forgets the pictures an input made or loaded (the built-in ones stay).
    void forget()
    {
        m_pApp->removeCachedImage("fuzz");
        FuzzWorld::forget();
    }

private:
    World()
    {
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
    }
};

} // namespace textfuzz

#endif // FUZZ_ENGINE_UI_TEXT_FUZZ_WORLD_H
