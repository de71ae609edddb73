// Font images: a picture (PNG, JPEG, TGA, whatever the image loader reads)
// cut into the glyphs of a SimpleFont and a BitmapFont, which then measure
// and draw a line.
#include "text_fuzz_world.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    textfuzz::World& world = textfuzz::World::get();
    world.serve("fuzz", pData, nSize);
    fuzzutil::guarded([&] {
        ImagePtr pImage = world.app()->loadImage("fuzz", false);
        // Big pictures say nothing new about the cutting and only slow it.
        if (!pImage || (long)pImage->getWidth() * pImage->getHeight() > 512 * 512)
            return;
        ImagePtr pTarget = world.app()->createImage(64, 32, true);
        KEL::SmartPtr<SimpleFont> pSimple(new SimpleFont());
        pSimple->load(pImage);
        pSimple->drawLine(pTarget, 2, 2, "Ag\xd1 ?");
        pSimple->getTextWidth("Ag\xd1\n?");
        KEL::SmartPtr<BitmapFont> pBitmap(new BitmapFont());
        pBitmap->load(pImage);
        pBitmap->drawLine(pTarget, 2, 2, "Ag\xd1 ?");
    });
    world.forget();
    return 0;
}
