// Image side files: the input is a ".subimage" text, a zero byte and a
// ".spec" text, served as "fuzz.subimage" and "fuzz.spec" (an empty first
// part becomes a cut of the built-in 2 x 2 picture "empty"). The image
// "fuzz" is loaded through the application's image cache as the game loads
// one, then read back pixel by pixel over its canvas and drawn onto a
// small picture.
#include "engine/ui/text_fuzz_world.h"

#include "testutil/fuzz_util.h"

#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    textfuzz::World& world = textfuzz::World::get();
    uint8_t const* pZero = static_cast<uint8_t const*>(memchr(pData, 0, nSize));
    size_t nSubImage = pZero ? (size_t)(pZero - pData) : nSize;
    static uint8_t const s_abDefault[] = "empty 0 0 2 2";
    if (nSubImage == 0)
        world.serve("fuzz.subimage", s_abDefault, sizeof s_abDefault - 1);
    else
        world.serve("fuzz.subimage", pData, nSubImage);
    if (pZero)
        world.serve("fuzz.spec", pZero + 1, nSize - nSubImage - 1);
    else
        world.serve("fuzz.spec", pData, 0);
    fuzzutil::guarded([&] {
        ImagePtr pImage = world.app()->getImage("fuzz");
        if (!pImage)
            return;
        int nWidth = pImage->getWidth(), nHeight = pImage->getHeight();
        for (int y = -1; y <= nHeight && y < 70; ++y)
            for (int x = -1; x <= nWidth && x < 70; ++x)
                pImage->getPixel(x, y);
        ImagePtr pTarget = world.app()->createImage(64, 64, true);
        pTarget->blit(pImage, 3, 5);
        pImage->createSubImage(1, 1, 8, 8, false);
    });
    world.forget();
    return 0;
}
