// SDL images and the SDL image factory: pictures found by name through the
// application (folder and pack, side files, aliases, the image cache and
// its fatal "[image] " message), blank images and images over caller
// memory, blits, copies, fills and compositing, flips, trims, sub-images
// sharing pixels and getting their own, format conversions, and the image
// side of drawing: driver data, frame stamps and pixels dropped after an
// upload.
#include "engine/testutil/surface_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/error.h"

#include <string>
#include <vector>

using namespace surfacetest;

namespace {

::testing::Environment* const s_pSDL = ::testing::AddGlobalTestEnvironment(new SDLEnvironment);

// Colours are compared as text such as "(1, 2, 3, 4)", so a failed check prints the channel values
// and whole pictures can be compared as vectors of strings.
std::string text(Color const& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// E has to be named at the call, since nothing in the arguments lets the compiler deduce it, while
// F is deduced. If fn throws nothing the result is empty, which fails any comparison with an
// expected message; an exception of another type passes through to the test.
template <class E, class F>
std::string messageOf(F fn)
{
    try {
        fn();
    } catch (E& e) {
        return e.getMessage();
    }
    return std::string();
}

typedef KEL::SmartPtr<SDLImage> SDLImagePtr;

// The result is a plain pointer that holds no reference, so the ImagePtr must stay alive while it
// is used. The cast check is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value.
SDLImage* sdl(ImagePtr const& pImage)
{
    SDLImage* pSDL = dynamic_cast<SDLImage*>(pImage.getObject());
    EXPECT_NE(nullptr, pSDL);
    return pSDL;
}

class SDLImageTest : public SurfaceFixture {
protected:
    SDLImageFactory& factory() { return m_pPlatform->m_factory; }

    // A blank image painted with fn(x, y).
    template <class F>
    ImagePtr painted(int nWidth, int nHeight, bool bAlpha, F fn)
    {
        // Each pixel is set once, in canvas coordinates, so the outcome does not depend on what a
        // blank image starts with.
        ImagePtr pImage = factory().createImage(nWidth, nHeight, bAlpha);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                pImage->setPixel(x, y, fn(x, y));
        return pImage;
    }

    ImagePtr uniform(int nWidth, int nHeight, bool bAlpha, Color c)
    {
        return painted(nWidth, nHeight, bAlpha, [c](int, int) { return c; });
    }

    // Every canvas pixel, row by row.
    static std::vector<std::string> pixels(Image* pImage)
    {
        // The walk covers the canvas size, not the stored pixels, and puts pixel (x, y) at index y
        // * width + x. Two pictures compare equal only when their channels agree at each canvas
        // place.
        std::vector<std::string> result;
        for (int y = 0; y < pImage->getHeight(); ++y)
            for (int x = 0; x < pImage->getWidth(); ++x)
                result.push_back(text(pImage->getPixel(x, y)));
        return result;
    }
};

// ---------------------------------------------------------------------------
// The factory and the image cache

TEST_F(SDLImageTest, FactoryFindsPicturesByName)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // bExists is the answer expected from exists(), which is narrower than what load() accepts:
    // "badge" is false here and still loads below.
    struct Case {
        char const* psName;
        bool bExists;
    };
    Case const cases[] = {
        {"star", true},           {"frame2", true},  // a ".subimage" side file
        {"packonly", true},       {"masked", true},
        {"background.jpg", true}, {"badge", false},  // ".tga" is not asked for
        {"nosuch", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.bExists, factory().exists(c.psName)) << c.psName;

    // Loading tries ".tga" all the same.
    ImagePtr pBadge(factory().load("badge"));
    EXPECT_EQ(64, pBadge->getWidth());
    EXPECT_EQ("badge", std::string((char const*)pBadge->getName()));
    EXPECT_EQ(32, pBadge->getPixelFormat().m_nBPP);
    // With true as the second argument the picture comes out as 24 bits without an alpha channel,
    // whereas "badge", loaded with the default, has 32.
    ImagePtr pOpaque(factory().load("background", true));
    EXPECT_EQ(24, pOpaque->getPixelFormat().m_nBPP);
    EXPECT_FALSE(pOpaque->hasAlphaChannel());
    EXPECT_EQ(255, pOpaque->getSurfaceAlpha());
}

TEST_F(SDLImageTest, ImageCacheLoadsOnceAndAMissingImageIsFatal)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The name "junk" can be found but its bytes cannot be decoded, so it fails later than
    // "nosuch", which is not found at all. The two cases give different messages below.
    addFiles({{"junk.png", "no picture"}});
    ImagePtr pStar = m_pApp->getImage("star");
    // The pointers themselves are compared: a name in other letter case, or an alias, must lead to
    // the one cached object and not to a second load of the same picture.
    EXPECT_EQ(pStar, m_pApp->getImage("Star"));
    EXPECT_EQ(pStar, m_pApp->getImage("hero")) << "through the alias file";
    EXPECT_TRUE(m_pApp->hasImage("frame2"));
    EXPECT_FALSE(m_pApp->hasImage("nosuch"));

    EXPECT_EQ("[image] nosuch", messageOf<KEL::FatalErrorException>([&] { m_pApp->getImage("nosuch"); }));
    // Only the start of this message is fixed. find() must return 0, so the text has to begin with
    // this prefix, while the detail after the bracket is left open.
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] { m_pApp->getImage("junk"); });
    EXPECT_EQ(0u, sMessage.find("[image] junk (Surface::loadFromResource : Can't load junk.png [")) << sMessage;
    // A failed lookup must not leave an entry behind, or a later call could take the name for a
    // loaded image.
    EXPECT_FALSE(m_pApp->isImageCached("nosuch"));
}

TEST_F(SDLImageTest, SubImagesShareThePicturesPixelsUntilTheyChangeThem)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The sharing checks have to come before multiplyColor below, because after that call the cell
    // no longer uses the sheet's surface.
    ImagePtr pFrames = m_pApp->getImage("frames");
    ImagePtr pCell = m_pApp->getImage("cell_blue");
    EXPECT_EQ(pCell, m_pApp->getImage("frame2"));
    ASSERT_EQ(32, pCell->getWidth());
    ASSERT_EQ(32, pCell->getHeight());
    EXPECT_EQ(sdl(pFrames)->getSurface(), sdl(pCell)->getSurface());
    int nX = -1;
    int nY = -1;
    // The offset is the cell's place inside the shared surface: pixel (x, y) of the cell is pixel
    // (64 + x, y) of the sheet. The loop below samples every third pixel both ways, 11 x 11
    // places.
    pCell->getSurfaceOffset(&nX, &nY);
    EXPECT_EQ(64, nX);
    EXPECT_EQ(0, nY);
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 32; x += 3)
            ASSERT_EQ(text(pFrames->getPixel(64 + x, y)), text(pCell->getPixel(x, y))) << x << ", " << y;

    // A cut made in code shares as well; one asked for as a copy does not.
    ImagePtr pShared = pFrames->createSubImage(32, 0, 32, 32, false);
    // Surfaces are compared by identity and pixels by value, so the copy must look the same as the
    // shared cut while living in other memory.
    ImagePtr pCopy = pFrames->createSubImage(32, 0, 32, 32, true);
    EXPECT_EQ(sdl(pFrames)->getSurface(), sdl(pShared)->getSurface());
    EXPECT_NE(sdl(pFrames)->getSurface(), sdl(pCopy)->getSurface());
    EXPECT_EQ(pixels(pShared), pixels(pCopy));

    // Rewriting its pixels gives the cut a surface of its own first.
    std::vector<std::string> before = pixels(pFrames);
    // The sheet's pixels were saved just before this call. Were the tint written into the shared
    // surface, the sheet and its other cuts would darken too.
    pCell->multiplyColor(Color(128, 128, 128, 255));
    EXPECT_NE(sdl(pFrames)->getSurface(), sdl(pCell)->getSurface());
    EXPECT_EQ(before, pixels(pFrames));
    // Both reads name the same original place, since the cell starts at column 64 and 64 + 16 =
    // 80; they differ now because only the cell was tinted.
    EXPECT_NE(text(pFrames->getPixel(80, 8)), text(pCell->getPixel(16, 8)));
}

TEST_F(SDLImageTest, SpecFilePlacesTheStoredPixelsInTheirCanvas)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    ImagePtr pImage = m_pApp->getImage("trimmed");
    EXPECT_EQ(64, pImage->getWidth());
    EXPECT_EQ(48, pImage->getHeight());
    // The canvas is 64 x 48 but only 40 x 30 pixels are stored, starting at (12, 9), so they cover
    // columns 12 to 51 and rows 9 to 38.
    EXPECT_EQ(40, pImage->getPhysWidth());
    EXPECT_EQ(30, pImage->getPhysHeight());
    EXPECT_EQ(12, (int)pImage->getPhysOffset().x);
    EXPECT_EQ(9, (int)pImage->getPhysOffset().y);
    // getPixel takes canvas coordinates: (12, 9) is the first stored pixel, and (30, 20) is stored
    // pixel (18, 11).
    EXPECT_EQ(text(Color(90, 40, 0, 255)), text(pImage->getPixel(12, 9)));
    EXPECT_EQ(text(Color(240, 140, 30, 255)), text(pImage->getPixel(30, 20)));
}

TEST_F(SDLImageTest, BlankImages)
{
    struct Case {
        int nWidth;
        int nHeight;
        bool bAlpha;
        int nExpectWidth;
        int nExpectHeight;
        Color pixel;
    };
    // A width or height below one is raised to one, so 0 x -5 gives a 1 x 1 image. Blank pixels
    // are clear black with an alpha channel and read as opaque black without one.
    Case const cases[] = {
        {0, -5, true, 1, 1, Color(0, 0, 0, 0)},
        {3, 2, true, 3, 2, Color(0, 0, 0, 0)},
        {3, 2, false, 3, 2, Color(0, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) + (c.bAlpha ? " alpha" : ""));
        ImagePtr pImage = factory().createImage(c.nWidth, c.nHeight, c.bAlpha);
        EXPECT_EQ(c.nExpectWidth, pImage->getWidth());
        EXPECT_EQ(c.nExpectHeight, pImage->getHeight());
        PixelFormatInfo format = pImage->getPixelFormat();
        EXPECT_EQ(c.bAlpha ? 32 : 24, format.m_nBPP);
        // Alpha sits in the highest byte, or has a mask of 0 when there is no channel; red is in
        // the lowest byte in both formats.
        EXPECT_EQ(c.bAlpha ? (int32_t)0xFF000000u : 0, format.m_nAlphaMask);
        EXPECT_EQ(0xFF, format.m_nRedMask);
        for (std::string const& s : pixels(pImage))
            EXPECT_EQ(text(c.pixel), s);
    }
    // Without a size the image has no surface at all and is 0 wide, unlike the explicit 0 x -5
    // above, which gets one pixel.
    ImagePtr pEmpty = factory().createImage();
    EXPECT_EQ(0, pEmpty->getWidth());
    EXPECT_FALSE(sdl(pEmpty)->getSurface());

    // A surface that cannot be made ends in a fatal error naming the size, not in a null or empty
    // image.
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] { factory().createImage(20000, 1, true); });
    EXPECT_EQ(0u, sMessage.find("SDLImage::SDLImage failed for 20000x1 [")) << sMessage;
    // The cast selects the constructor that takes an SDL_Surface. Both constructors reject null by
    // throwing, which is why the message can be caught and compared here.
    EXPECT_EQ("Assertion failed : pSurf",
              messageOf<KEL::AssertFailException>([] { SDLImagePtr p(new SDLImage((SDL_Surface*)nullptr)); }));
    EXPECT_EQ("Assertion failed : pImage",
              messageOf<KEL::AssertFailException>([] { SDLImagePtr p(new SDLImage(nullptr, Rect(0, 0, 1, 1))); }));
}

TEST_F(SDLImageTest, ImageOverCallerMemoryUsesThatMemory)
{
    // The array is declared outside the inner block so that the image is gone before the array is
    // read again.
    uint32_t aPixels[2 * 3] = {0};
    aPixels[1] = 0x80302010; // red lowest, alpha highest
    {
        // After the size come the bits per pixel and the bytes per row: 2 pixels of 32 bits make 8
        // bytes. The masks follow in the order red, green, blue, alpha.
        ImagePtr pImage =
            factory().createImage(aPixels, 2, 3, 32, 8, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        EXPECT_EQ(2, pImage->getWidth());
        EXPECT_EQ(3, pImage->getHeight());
        EXPECT_EQ(text(Color(0x10, 0x20, 0x30, 0x80)), text(pImage->getPixel(1, 0)));
        pImage->setPixel(0, 2, Color(1, 2, 3, 4));
    }
    // Pixel (0, 2) is element 2 * 2 + 0 = 4, and (1, 2, 3, 4) with red lowest packs to 0x04030201.
    EXPECT_EQ(0x04030201u, aPixels[4]) << "written into the caller's memory, which outlives the image";
}

// ---------------------------------------------------------------------------
// Pixel operations

TEST_F(SDLImageTest, FillBlitAndCopy)
{
    // Fill replaces every byte, alpha included.
    ImagePtr pTarget = uniform(4, 3, true, Color(9, 9, 9, 255));
    pTarget->fill(Color(1, 2, 3, 4));
    EXPECT_EQ(text(Color(1, 2, 3, 4)), text(pTarget->getPixel(3, 2)));

    // A blit puts the source's insertion point on the point and blends by
    // the source's alpha; a copy takes the bytes as they are.
    ImagePtr pSource = painted(2, 2, true, [](int x, int y) {
        // Blue numbers the four pixels 0 to 3, so a pixel can be recognised wherever it lands; the
        // left column is clear and the right one opaque.
        return Color(200, 100, (unsigned char)(x + 2 * y), x == 0 ? 0 : 255);
    });
    pSource->setInsPoint(1, 1);
    ImagePtr pBlitted = uniform(4, 3, true, Color(10, 20, 30, 255));
    // With the insertion point at (1, 1), drawing at (2, 2) puts the top left corner on (1, 1).
    // Source pixel (1, 0), blue 1, lands on (2, 1) and (1, 1), blue 3, on (2, 2); column 3 is not
    // reached.
    pBlitted->blit(pSource, 2, 2);
    EXPECT_EQ(text(Color(10, 20, 30, 255)), text(pBlitted->getPixel(1, 1))) << "alpha 0 leaves the target";
    EXPECT_EQ(text(Color(200, 100, 1, 255)), text(pBlitted->getPixel(2, 1)));
    EXPECT_EQ(text(Color(200, 100, 3, 255)), text(pBlitted->getPixel(2, 2)));
    EXPECT_EQ(text(Color(10, 20, 30, 255)), text(pBlitted->getPixel(3, 2)));

    ImagePtr pCopied = uniform(4, 3, true, Color(10, 20, 30, 255));
    // The insertion point counts for copies as well: target (1, 1) less (1, 1) is (0, 0). The
    // rectangle is one row high, so row 1 keeps its colour.
    pCopied->copy(pSource, Rect(0, 0, 2, 1), 1, 1);
    EXPECT_EQ(0, pCopied->getPixel(0, 0).a) << "alpha copied, not blended";
    EXPECT_EQ(text(Color(200, 100, 1, 255)), text(pCopied->getPixel(1, 0)));
    EXPECT_EQ(text(Color(10, 20, 30, 255)), text(pCopied->getPixel(0, 1)));

    // An opaque source with a colour key leaves its keyed pixels out.
    ImagePtr pKeyed = painted(2, 1, false, [](int x, int) {
        return x == 0 ? Color(255, 0, 255, 255) : Color(5, 6, 7, 255);
    });
    // The key is the exact colour of the left pixel. Neither picture has an alpha channel, so only
    // the key can keep that pixel out of the blit.
    pKeyed->setColorKey(Color(255, 0, 255, 255));
    ImagePtr pOpaque = uniform(2, 1, false, Color(50, 50, 50, 255));
    pOpaque->blit(pKeyed, 0, 0);
    EXPECT_EQ(text(Color(50, 50, 50, 255)), text(pOpaque->getPixel(0, 0)));
    EXPECT_EQ(text(Color(5, 6, 7, 255)), text(pOpaque->getPixel(1, 0)));
}

// The source weighs its alpha, and the target weighs the smaller of its own alpha and 255 minus
// the source's. The result's alpha is the sum of both weights, and each colour is the weighted sum
// divided by that total.
TEST_F(SDLImageTest, CompositingWeighsTheTargetByWhatTheSourceLeaves)
{
    struct Case {
        Color source;
        Color target;
        Color result;
    };
    // In the fourth row the weights are 128 and min(50, 127) = 50, total 178. Red is 255 * 128 /
    // 178 = 183 and blue 255 * 50 / 178 = 71, both cut down to whole numbers.
    Case const cases[] = {
        {Color(200, 100, 0, 255), Color(1, 2, 3, 77), Color(200, 100, 0, 255)},
        {Color(200, 100, 0, 0), Color(10, 20, 30, 40), Color(10, 20, 30, 40)},
        // Target weight 200 lowered to 127: total 255.
        {Color(255, 0, 0, 128), Color(0, 0, 255, 200), Color(128, 0, 127, 255)},
        // Target weight 50 stays: total 178, each quotient truncated.
        {Color(255, 0, 0, 128), Color(0, 0, 255, 50), Color(183, 0, 71, 178)},
        {Color(90, 90, 90, 10), Color(0, 0, 0, 0), Color(90, 90, 90, 10)},
        // A clear target's colour counts for nothing.
        {Color(120, 60, 30, 200), Color(200, 100, 50, 0), Color(120, 60, 30, 200)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(text(c.source) + " over " + text(c.target));
        ImagePtr pSource = uniform(1, 1, true, c.source);
        // The target is two pixels wide and drawn on at column 1, so column 0 shows that nothing
        // outside the source's area changes.
        ImagePtr pTarget = uniform(2, 1, true, c.target);
        pTarget->draw(pSource, 1, 0); // both have alpha: composited
        EXPECT_EQ(text(c.result), text(pTarget->getPixel(1, 0)));
        EXPECT_EQ(text(c.target), text(pTarget->getPixel(0, 0)));
    }

    // The same sums whatever order the four channels have in the 32-bit
    // pixels of either picture: every case at once, one per column of a
    // source drawn one column off the target's left edge (its first two
    // columns solid), each column of the target the case's target colour.
    PixelFormatInfo const argb = {32, (int32_t)0xFF000000u, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // These masks go alpha, red, green, blue, unlike the red-first order createImage takes. The
    // casts are needed because 0xFF000000 does not fit a signed 32-bit field and braces forbid
    // narrowing.
    PixelFormatInfo const rgba = {32, 0x000000FF, (int32_t)0xFF000000u, 0x00FF0000, 0x0000FF00};
    PixelFormatInfo const abgr = {32, (int32_t)0xFF000000u, 0x000000FF, 0x0000FF00, 0x00FF0000};
    int const nCases = (int)(sizeof(cases) / sizeof(cases[0]));
    int const nOff = 2; // source columns left of the target
    // The nested rows pair each source order with each target order, nine pairs in all, the equal
    // ones included.
    testrows::eachRow({argb, rgba, abgr}, [&](PixelFormatInfo const& sourceFormat) {
        testrows::eachRow({argb, rgba, abgr}, [&](PixelFormatInfo const& targetFormat) {
            SCOPED_TRACE(std::to_string(sourceFormat.m_nRedMask) + " onto " + std::to_string(targetFormat.m_nRedMask));
            // Source column nOff + i holds case i's source, every row alike.
            ImagePtr pSource = painted(nOff + nCases, nCases, true, [&](int x, int) {
                return x < nOff ? Color(1, 1, 1, 255) : cases[x - nOff].source;
            })->convertToFormat(sourceFormat);
            // Row 0 and column 0 start with a marker colour. Row 0 must keep it, since the source
            // is drawn from row 1 down, while column 0 is covered by a solid source column.
            ImagePtr pTarget = painted(nCases + 1, nCases + 1, true, [&](int x, int y) {
                return x == 0 || y == 0 ? Color(7, 8, 9, 10) : cases[x - 1].target;
            })->convertToFormat(targetFormat);
            // If a conversion kept the old channel order, the loops below would pass without
            // testing the pair, so the masks are checked first.
            ASSERT_EQ(sourceFormat.m_nRedMask, pSource->getPixelFormat().m_nRedMask);
            ASSERT_EQ(targetFormat.m_nRedMask, pTarget->getPixelFormat().m_nRedMask);
            // The source starts at column 1 - 2 = -1, so its column 0 is clipped, column 1 covers
            // target column 0, and column 2 + i meets target column 1 + i, where case i's target
            // colour waits.
            pTarget->draw(pSource, 1 - nOff, 1);
            for (int y = 0; y <= nCases; ++y)
                for (int x = 0; x <= nCases; ++x) {
                    Color expected = y == 0 ? Color(7, 8, 9, 10) : x == 0 ? Color(1, 1, 1, 255) : cases[x - 1].result;
                    EXPECT_EQ(text(expected), text(pTarget->getPixel(x, y))) << x << ", " << y;
                }
        });
    });

    // A picture of 4 bits a channel is blended channel by channel, the
    // target's alpha counted as it reads back.
    PixelFormatInfo const argb4444 = {16, 0xF000, 0x0F00, 0x00F0, 0x000F};
    // Four bits hold only 16 levels, so the expected values are worked out from what getPixel
    // returns and not from the colour painted.
    ImagePtr pSource = uniform(1, 1, true, Color(255, 0, 0, 136))->convertToFormat(argb4444);
    ImagePtr pTarget = uniform(1, 1, true, Color(0, 0, 255, 255));
    ASSERT_EQ(16, pSource->getPixelFormat().m_nBPP);
    Color read = pSource->getPixel(0, 0);
    pTarget->draw(pSource, 0, 0);
    // The target is opaque, so the weights add up to 255. If the source's alpha reads back as 136,
    // the target weighs 119, giving red 136 and blue 119.
    int nWeight = 255 - read.a;
    Color result = pTarget->getPixel(0, 0);
    EXPECT_EQ(255, result.a);
    EXPECT_EQ((read.r * read.a) / 255, result.r);
    EXPECT_EQ(nWeight, result.b);
}

TEST_F(SDLImageTest, FlipsMirrorTheStoredPixels)
{
    // Each colour tells the place it was painted at, so a moved pixel shows where it came from.
    auto pixel = [](int x, int y) { return Color((unsigned char)(x * 10), (unsigned char)(y * 10), 0, 255); };
    ImagePtr pImage = painted(3, 2, true, pixel);
    std::vector<std::string> original = pixels(pImage);
    pImage->hflip();
    // A flip is only noted at first; the stored pixels are mirrored here, so this call has to come
    // before they are read.
    pImage->prepareForPixelAccess();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(text(pixel(2 - x, y)), text(pImage->getPixel(x, y))) << x << ", " << y;
    pImage->vflip();
    pImage->prepareForPixelAccess();
    // Both flips are in effect now, so the top left corner shows the pixel painted at (2, 1), the
    // opposite corner of the 3 x 2 picture.
    EXPECT_EQ(text(pixel(2, 1)), text(pImage->getPixel(0, 0)));
    // Two pending flips are settled by a single prepareForPixelAccess, and together they undo the
    // first two.
    pImage->hflip();
    pImage->vflip();
    pImage->prepareForPixelAccess();
    EXPECT_EQ(original, pixels(pImage));

    // A cut of a flipped picture flips its own pixels, never the picture's.
    ImagePtr pSheet = painted(4, 4, false, [](int x, int y) {
        return Color((unsigned char)(x * 50), (unsigned char)(y * 50), 9, 255);
    });
    std::vector<std::string> sheet = pixels(pSheet);
    ImagePtr pCut = pSheet->createSubImage(1, 1, 2, 2, false);
    pCut->vflip();
    // The cut still shares the sheet's surface until here. It has to get its own before rows are
    // swapped, or the sheet would change as well.
    pCut->prepareForPixelAccess();
    // The cut's rows are sheet rows 1 and 2. After the vertical flip its top left pixel is sheet
    // pixel (1, 2), which is (50, 100, 9).
    EXPECT_EQ(text(Color(50, 100, 9, 255)), text(pCut->getPixel(0, 0)));
    EXPECT_EQ(sheet, pixels(pSheet));
}

TEST_F(SDLImageTest, TrimDropsTransparentBordersAndKeepsPlaces)
{
    // Opaque pixels in columns 3 to 6 and rows 2 to 4 of a 10 x 8 canvas.
    ImagePtr pImage = painted(10, 8, true, [](int x, int y) {
        bool bInside = x >= 3 && x <= 6 && y >= 2 && y <= 4;
        return Color((unsigned char)x, (unsigned char)y, 1, bInside ? (unsigned char)(100 + x) : 0);
    });
    // The clone has pixels of its own, so it still shows the untrimmed picture when the two are
    // compared below.
    ImagePtr pBefore = pImage->clone(true);
    pImage->setPixelScale(2.0f);
    pImage->trim();
    EXPECT_EQ(2.0f, pImage->getPixelScale()) << "the new stored pixels keep the scale";
    // Columns 3 to 6 make a width of 4 and rows 2 to 4 a height of 3. The canvas stays 10 x 8, so
    // the same coordinates name the same pixel before and after.
    EXPECT_EQ(4, pImage->getPhysWidth());
    EXPECT_EQ(3, pImage->getPhysHeight());
    EXPECT_EQ(3, (int)pImage->getPhysOffset().x);
    EXPECT_EQ(2, (int)pImage->getPhysOffset().y);
    EXPECT_EQ(10, pImage->getWidth());
    EXPECT_EQ(8, pImage->getHeight());
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 6; ++x)
            EXPECT_EQ(text(pBefore->getPixel(x, y)), text(pImage->getPixel(x, y))) << x << ", " << y;

    // Nothing visible: no stored pixels left, placed after the last ones.
    ImagePtr pClear = factory().createImage(5, 4, true);
    pClear->trim();
    EXPECT_EQ(0, pClear->getPhysWidth());
    EXPECT_EQ(0, pClear->getPhysHeight());
    EXPECT_EQ(5, (int)pClear->getPhysOffset().x);
    EXPECT_EQ(4, (int)pClear->getPhysOffset().y);
    EXPECT_EQ(5, pClear->getWidth());
}

TEST_F(SDLImageTest, TrimmingALoadedPictureKeepsEveryVisiblePixel)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    ImagePtr pStar(factory().load("star"));
    std::vector<Color> before;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            before.push_back(pStar->getPixel(x, y));
    pStar->trim();
    // At least something must have been cut, or the loop below would compare the picture with
    // itself and prove nothing about trimming.
    EXPECT_LT(pStar->getPhysWidth() * pStar->getPhysHeight(), 96 * 96);
    EXPECT_EQ(96, pStar->getWidth());
    EXPECT_EQ(96, pStar->getHeight());
    // Inside the stored pixels every pixel is where it was; what was cut
    // away was transparent.
    Rect block = pStar->getContentsRect();
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            // The colours were saved row by row, so (x, y) is at y * 96 + x.
            Color const& old = before[(size_t)(y * 96 + x)];
            if (block.pointInside(x, y))
                ASSERT_EQ(text(old), text(pStar->getPixel(x, y))) << x << ", " << y;
            else
                ASSERT_EQ(0, old.a) << "a visible pixel was cut away at " << x << ", " << y;
        }
    }
}

TEST_F(SDLImageTest, PrivateCopiesKeepFormatKeyAlphaAndScale)
{
    ImagePtr pSheet = painted(4, 4, false, [](int x, int y) {
        return Color((unsigned char)(x * 60), (unsigned char)(y * 60), 3, 255);
    });
    // Key, surface alpha and scale are set before the cut is made, since the test is that the copy
    // takes them over from the sheet.
    pSheet->setColorKey(Color(0, 0, 3, 255));
    pSheet->setSurfaceAlpha(100);
    pSheet->setPixelScale(2.0f);
    ImagePtr pCut = pSheet->createSubImage(1, 1, 2, 2, true);
    EXPECT_NE(sdl(pSheet)->getSurface(), sdl(pCut)->getSurface());
    EXPECT_TRUE(pCut->hasColorKey());
    EXPECT_EQ(text(Color(0, 0, 3, 255)), text(pCut->getColorKey()));
    EXPECT_EQ(100, pCut->getSurfaceAlpha());
    EXPECT_EQ(2.0f, pCut->getPixelScale());
    EXPECT_EQ(24, pCut->getPixelFormat().m_nBPP);
    // The cut starts at sheet pixel (1, 1), painted (60, 60, 3).
    EXPECT_EQ(text(Color(60, 60, 3, 255)), text(pCut->getPixel(0, 0)));

    // A paletted picture's copy keeps its palette, so its colours too.
    addFiles({{"pal.png", makePng(2, 1, PNG_PALETTE, {1, 2}, {0, 0, 0, 10, 20, 30, 40, 50, 60})}});
    ImagePtr pPal(factory().load("pal", false));
    ASSERT_EQ(8, pPal->getPixelFormat().m_nBPP);
    // The second pixel has index 2, the palette's third entry, (40, 50, 60). With the bare index
    // copied and the palette lost, another colour would be read.
    ImagePtr pPalCut = pPal->createSubImage(1, 0, 1, 1, true);
    EXPECT_EQ(text(Color(40, 50, 60, 255)), text(pPalCut->getPixel(0, 0)));
}

TEST_F(SDLImageTest, FormatConversions)
{
    ImagePtr pImage = painted(3, 2, false, [](int x, int y) {
        return Color((unsigned char)(x * 9), (unsigned char)(y * 9), 200, 255);
    });
    pImage->setInsPoint(2, 1);
    std::vector<std::string> original = pixels(pImage);

    PixelFormatInfo bgra = {32, (int32_t)0xFF000000u, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // convertToFormat returns a new image and leaves its own alone, while the two display-format
    // calls below change the image they are called on.
    ImagePtr pConverted = pImage->convertToFormat(bgra);
    PixelFormatInfo got = pConverted->getPixelFormat();
    EXPECT_EQ(32, got.m_nBPP);
    EXPECT_EQ(0x00FF0000, got.m_nRedMask);
    EXPECT_EQ(original, pixels(pConverted));
    EXPECT_EQ(2, pConverted->getInsPointX());
    EXPECT_EQ(1, pConverted->getInsPointY());
    EXPECT_EQ(24, pImage->getPixelFormat().m_nBPP) << "the original stays";

    pImage->convertToDisplayFormatAlpha();
    EXPECT_TRUE(pImage->hasAlphaChannel());
    EXPECT_EQ((int32_t)0xFF000000u, pImage->getPixelFormat().m_nAlphaMask);
    EXPECT_EQ(original, pixels(pImage));
    // Going back to 24 bits loses nothing here because each pixel is opaque; partly clear pixels
    // could not come back the same.
    pImage->convertToDisplayFormat();
    EXPECT_FALSE(pImage->hasAlphaChannel());
    EXPECT_EQ(24, pImage->getPixelFormat().m_nBPP);
    EXPECT_EQ(original, pixels(pImage));
}

TEST_F(SDLImageTest, NestedLocksKeepThePixelAddress)
{
    ImagePtr pImage = uniform(2, 2, true, Color(7, 8, 9, 10));
    pImage->lock();
    pImage->lock();
    // One of the two locks is still held, so the raw read that follows must find the pixels. Only
    // the last unlock may bring SDL's own lock count back to 0.
    pImage->unlock();
    EXPECT_EQ(text(Color(7, 8, 9, 10)), text(pImage->getPixelRaw(1, 1)));
    pImage->unlock();
    EXPECT_EQ(0, sdl(pImage)->getSDLSurface()->locked);
}

// ---------------------------------------------------------------------------
// Pixels changed, driver data and drawing

TEST_F(SDLImageTest, ChangedPixelsAreNeverDropped)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    ImagePtr pOther = uniform(2, 2, true, Color(1, 2, 3, 200));
    struct Case {
        char const* psWhat;
        std::function<void(Image*)> change;
    };
    Case const cases[] = {
        {"fill", [](Image* p) { p->fill(Color(1, 1, 1, 1)); }},
        {"blit", [&](Image* p) { p->blit(pOther, 3, 3); }},
        {"copy", [&](Image* p) { p->copy(pOther, 3, 3); }},
        {"composite", [&](Image* p) { p->draw(pOther, 3, 3); }},
        {"flip",
         [](Image* p) {
             // The flip alone leaves the stored pixels as they were; this call mirrors them and so
             // marks the surface as modified.
             p->hflip();
             p->prepareForPixelAccess();
         }},
        {"alpha channel added", [](Image* p) { p->convertToDisplayFormatAlpha(); }},
        {"alpha channel removed", [](Image* p) { p->convertToDisplayFormat(); }},
        {"pixel scale", [](Image* p) { p->setPixelScale(2.0f); }},
        {"tint", [](Image* p) { p->multiplyColor(Color(10, 10, 10, 255)); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psWhat);
        // Each row loads the picture anew, because a surface already changed by an earlier row
        // would pass the check after the change for the wrong reason.
        ImagePtr pImage(factory().load("icon40"));
        KEL::SmartPtr<Surface> pBefore = sdl(pImage)->getSurface();
        EXPECT_FALSE(pBefore->isModified());
        c.change(pImage);
        // The surface is asked for again since a change may give the image a new one; pBefore
        // keeps the old one alive meanwhile.
        KEL::SmartPtr<Surface> pSurface = sdl(pImage)->getSurface();
        EXPECT_TRUE(pSurface->isModified());
        // A modified surface must ignore this request: its file still holds the old picture, so
        // decoding again would lose the change.
        pSurface->unloadPixels();
        EXPECT_TRUE(pSurface->isLoaded());
    }
}

TEST_F(SDLImageTest, DrawingUploadsChangesAndDropsUnchangedPixels)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The counters may already be above zero, so only the difference is checked, after the inner
    // block has released the images.
    int nSurfaceData = surfaceDataDeleted();
    int nImageData = imageDataDeleted();
    {
        ImagePtr pStar(factory().load("star"));
        SDLImage* pImage = sdl(pStar);
        setFrame(1);
        m_pDriver->prepareImage(pImage);
        ASSERT_EQ(1u, m_pDriver->m_uploads.size());
        Upload const& up = m_pDriver->m_uploads[0];
        EXPECT_EQ(96, up.nWidth);
        EXPECT_EQ(4, up.nBytesPerPixel);
        EXPECT_FALSE(up.bFormatMismatch);
        ASSERT_EQ((size_t)(96 * 96 * 4), up.bytes.size());
        // This must be checked before getPixel is called below, as reading a pixel decodes the
        // picture again.
        EXPECT_FALSE(pImage->getSurface()->isLoaded()) << "dropped after the upload";
        // Pixel (48, 50) starts at byte (50 * 96 + 48) * 4 = 19392, with its bytes in the order
        // red, green, blue, alpha.
        size_t nAt = (size_t)(50 * 96 + 48) * 4;
        EXPECT_EQ(text(pStar->getPixel(48, 50)),
                  text(Color(up.bytes[nAt], up.bytes[nAt + 1], up.bytes[nAt + 2], up.bytes[nAt + 3])));
        EXPECT_TRUE(pImage->getSurface()->isLoaded()) << "decoded again when read";
        EXPECT_EQ(1, m_pDriver->m_nLayoutBuilds);

        // A steady frame does nothing.
        setFrame(2);
        // The pixels are in memory again after the read above, but they are unchanged, so having
        // them loaded must not cause an upload.
        m_pDriver->prepareImage(pImage);
        EXPECT_EQ(1u, m_pDriver->m_uploads.size());
        EXPECT_EQ(1, m_pDriver->m_nLayoutBuilds);

        // A flip changes the layout only (the stamp is the frame's).
        setFrame(3);
        pStar->hflip();
        // The flip stamps the image's driver data and not the surface's, so the next prepareImage
        // rebuilds the layout without sending pixels.
        EXPECT_EQ(3, pImage->getDriverData()->m_nStamp);
        setFrame(4);
        m_pDriver->prepareImage(pImage);
        EXPECT_EQ(1u, m_pDriver->m_uploads.size());
        EXPECT_EQ(2, m_pDriver->m_nLayoutBuilds);

        // Changed pixels are decoded again, uploaded and kept.
        setFrame(5);
        pStar->fill(Color(1, 2, 3, 4));
        // A change of pixels stamps the surface's driver data, which is what brings on the second
        // upload in frame 6.
        EXPECT_EQ(5, pImage->getSurface()->getDriverData()->m_nStamp);
        setFrame(6);
        m_pDriver->prepareImage(pImage);
        ASSERT_EQ(2u, m_pDriver->m_uploads.size());
        EXPECT_EQ(1, m_pDriver->m_uploads[1].bytes[0]);
        EXPECT_EQ(4, m_pDriver->m_uploads[1].bytes[3]);
        // Unlike after the first upload, the pixels stay: the file no longer matches them, so
        // memory holds the only copy.
        EXPECT_TRUE(pImage->getSurface()->isLoaded());
        EXPECT_EQ(3, m_pDriver->m_nLayoutBuilds);

        // Another image of the same surface has quads of its own.
        ImagePtr pCut = pStar->createSubImage(0, 0, 10, 10, false);
        // The cut shares a surface that is already up to date, so there is no third upload, only a
        // layout for the new image.
        m_pDriver->prepareImage(pCut);
        EXPECT_EQ(2u, m_pDriver->m_uploads.size());
        EXPECT_EQ(4, m_pDriver->m_nLayoutBuilds);
    }
    // One surface was uploaded and two images, the star and its cut, were prepared, which makes
    // one and two deletions.
    EXPECT_EQ(nSurfaceData + 1, surfaceDataDeleted());
    EXPECT_EQ(nImageData + 2, imageDataDeleted());
}

TEST_F(SDLImageTest, UploadsReadThePixelsInTheSizeTheyHave)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The palette's first entry gets alpha 0 and the second 255, so this picture has transparency
    // that 3 bytes a pixel could not carry.
    addFiles({{"pal.png", makePng(2, 1, PNG_PALETTE, {0, 1}, {9, 8, 7, 10, 20, 30}, {0, 255})}});
    struct Case {
        char const* psName;
        int nBytesPerPixel;
    };
    Case const cases[] = {
        {"background", 3},
        {"star", 4},
        {"masked", 4},
        {"keyed", 4}, // the key became alpha
        {"pal", 4},   // through a display-format copy
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ImagePtr pImage(factory().load(c.psName));
        m_pDriver->prepareImage(pImage);
        // back() on an empty list is undefined, so the row stops here if nothing was uploaded. The
        // list keeps earlier rows' uploads, and the last entry is this row's.
        ASSERT_FALSE(m_pDriver->m_uploads.empty());
        Upload const& up = m_pDriver->m_uploads.back();
        EXPECT_EQ(c.nBytesPerPixel, up.nBytesPerPixel);
        EXPECT_FALSE(up.bFormatMismatch);
    });
    // The keyed picture's ground arrives transparent, its disc opaque.
    ImagePtr pKeyed(factory().load("keyed"));
    m_pDriver->prepareImage(pKeyed);
    std::vector<unsigned char> const& bytes = m_pDriver->m_uploads.back().bytes;
    // Rows are 64 pixels of 4 bytes and + 3 picks alpha: this is the bottom left corner, pixel (0,
    // 63). The next two checks read alpha and green of pixel (20, 32), inside the disc.
    EXPECT_EQ(0, bytes[(size_t)(63 * 64 + 0) * 4 + 3]);
    EXPECT_EQ(255, bytes[(size_t)(32 * 64 + 20) * 4 + 3]);
    EXPECT_EQ(200, bytes[(size_t)(32 * 64 + 20) * 4 + 1]);
}

} // namespace
