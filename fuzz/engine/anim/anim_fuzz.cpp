// The animation script loader: each input is the script "fuzz.anim", served
// from memory and loaded whole with two parameters, over the SDL platform
// and an OpenGL driver that only knows its pixel formats (no window), with a
// few small pictures ("a", "b", "f1" to "f3") that its load commands find.
// What was built is read back as the players read it.
#include "engine/anim/animationrw.h"
#include "engine/gfx/pngwriter.h"
#include "kel/memstream.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

namespace {

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

public:
    // Missing names leave placeholders in the image cache: every input
    // starts from the pictures alone.
    void forget()
    {
        m_pApp->getImageCache().removeAll();
    }

private:
    World() : FuzzWorld(false)
    {
        struct {
            char const* psName;
            int nWidth;
            int nHeight;
        } const pictures[] = {{"a.png", 8, 6}, {"b.png", 3, 5}, {"f1.png", 4, 4}, {"f2.png", 4, 4}, {"f3.png", 6, 2}};
        for (auto const& picture : pictures) {
            ImagePtr pImage = m_pApp->createImage(picture.nWidth, picture.nHeight, true);
            for (int y = 0; y < picture.nHeight; ++y)
                for (int x = 0; x < picture.nWidth; ++x)
                    pImage->setPixel(x, y, Color((unsigned char)(x * 30), (unsigned char)(y * 40), 90,
                                                 (unsigned char)(255 - x * 20)));
            KEL::MemStream png;
            writePNG(pImage.getObject(), &png);
            serve(picture.psName, png.getBuffer(), (size_t)png.getSize());
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve("fuzz.anim", pData, nSize);
    fuzzutil::guarded([&] {
        KEL::SmartPtr<AnimationLoader> pLoader(new AnimationLoader());
        pLoader->setParams(KEL::List<KEL::String>("red", "5"));
        AnimationPtr pAnimation = pLoader->load("fuzz.anim");
        KEL::List<KEL::String> lNames = pAnimation->getSequenceNames();
        for (int i = 0; i < lNames.getLength(); ++i)
            for (int f = 0; f < pAnimation->getFrameCount(lNames[i]); ++f)
                pAnimation->getFrameProp(lNames[i], f, "sound");
        pAnimation->getAllImages();
    });
    world.forget();
    return 0;
}
