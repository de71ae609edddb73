// Surfaces: pictures found by name and decoded through SDL_image (JPEG, PNG,
// TGA by type), the ".colorkey" marker and transparent PNG colours, the
// ".alpha" mask on its three paths, conversion to the driver's display
// formats, raw pixels of every size, dropping and decoding pixels again,
// the driver's modification stamp, and the failures with their texts.
#include "engine/testutil/surface_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/error.h"

#include <stdlib.h>

#include <string>
#include <vector>

using namespace surfacetest;

namespace {

::testing::Environment* const s_pSDL = ::testing::AddGlobalTestEnvironment(new SDLEnvironment);

// Colours are compared through this string, so that a failed check prints the four channels as
// decimal numbers: Color(9, 8, 7, 255) gives "(9, 8, 7, 255)".
std::string text(Color const& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// Compares channel by channel, alpha included, and the limit itself still passes: with a tolerance
// of 12, an expected 200 accepts 188 to 212. A tolerance of 0 demands equal colours.
bool near(Color const& a, Color const& b, int nTolerance)
{
    return abs(a.r - b.r) <= nTolerance && abs(a.g - b.g) <= nTolerance && abs(a.b - b.b) <= nTolerance &&
           abs(a.a - b.a) <= nTolerance;
}

// The message of the exception that fn throws as E; empty when it does not.
template <class E, class F>
std::string messageOf(F fn)
{
    // An exception of a type other than E is not caught here: it leaves the helper and fails the
    // test. The empty result fails the callers as well, since the texts they expect are not empty
    // and a search for their beginning does not find it at 0.
    try {
        fn();
    } catch (E& e) {
        // The text is copied into the returned string while the exception still exists; a pointer
        // into it would not outlive this block.
        return e.getMessage();
    }
    return std::string();
}

class SurfaceTest : public SurfaceFixture {
protected:
    // A failure in the Surface constructor comes out of here as its exception, before a smart
    // pointer exists, and that is what messageOf catches. The defaults ask for both the display
    // format and the alpha mask.
    KEL::SmartPtr<Surface> load(char const* psName, bool bConvert = true, bool bAlpha = true)
    {
        return KEL::SmartPtr<Surface>(new Surface(psName, bConvert, bAlpha));
    }

    // The masks are written out for the driver formats the fixture starts with: red in the lowest
    // byte, 32 bits with alpha or 24 without. After a test has changed the driver's formats this
    // check no longer fits, so ConversionsFollowTheDriversFormats then looks at the red mask
    // itself.
    static void expectDisplayFormat(Surface* pSurface, bool bAlpha)
    {
        SDL_PixelFormat* pFormat = pSurface->getFormat();
        EXPECT_EQ(bAlpha ? 32 : 24, pFormat->BitsPerPixel);
        EXPECT_EQ(0x000000FFu, pFormat->Rmask);
        EXPECT_EQ(0x0000FF00u, pFormat->Gmask);
        EXPECT_EQ(0x00FF0000u, pFormat->Bmask);
        // A mask of 0 is how SDL says that a format has no alpha channel.
        EXPECT_EQ(bAlpha ? 0xFF000000u : 0u, pFormat->Amask);
    }
};

// ---------------------------------------------------------------------------
// Finding and decoding

TEST_F(SurfaceTest, SampleContentPicturesLoadInTheDisplayFormats)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    struct Probe {
        int x;
        int y;
        Color color;
        int nTolerance; // JPEG is lossy
    };
    struct Case {
        char const* psName;
        int nWidth;
        int nHeight;
        bool bAlpha;
        std::vector<Probe> probes;
    };
    Color const transparent(0, 0, 0, 0);
    // Tolerance 0 asks for the exact colour. The middle of "glow" is allowed 6, so its alpha may
    // lie between 243 and 255.
    Case const cases[] = {
        {"background", 800, 600, false,
         {{0, 0, Color(200, 200, 200, 255), 12}, {650, 110, Color(255, 220, 120, 255), 12}}},
        {"star", 96, 96, true, {{0, 0, transparent, 0}, {48, 50, Color(255, 200, 40, 255), 0}}},
        {"glow", 64, 64, true, {{0, 0, Color(255, 255, 255, 0), 0}, {32, 32, Color(255, 255, 255, 249), 6}}},
        {"icon40", 40, 40, true, {{0, 0, transparent, 0}}},
        // Rows are stored bottom-up: the yellow square must come out at the top left.
        {"badge", 64, 48, true,
         {{0, 0, transparent, 0},
          {5, 5, Color(255, 255, 0, 255), 0},
          {30, 10, Color(255, 0, 0, 255), 0},
          {30, 40, Color(0, 0, 255, 255), 0}}},
        {"frames.png", 128, 32, true, {{80, 8, Color(60, 90, 230, 255), 0}, {0, 0, transparent, 0}}},
        {"trimmed", 40, 30, true, {{20, 15, Color(240, 140, 30, 255), 0}}},
        // The folder is asked before the pack.
        {"shadowed", 32, 32, true, {{2, 2, Color(40, 60, 220, 255), 0}}},
        {"packonly", 32, 32, true, {{2, 2, Color(230, 130, 20, 255), 0}}},
        {"folderonly", 32, 32, true, {{2, 2, Color(40, 170, 60, 255), 0}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        KEL::SmartPtr<Surface> pSurface = load(c.psName);
        EXPECT_EQ(c.nWidth, pSurface->getWidth());
        EXPECT_EQ(c.nHeight, pSurface->getHeight());
        EXPECT_EQ(c.bAlpha, pSurface->hasAlphaChannel());
        EXPECT_FALSE(pSurface->hasColorKey());
        expectDisplayFormat(pSurface, c.bAlpha);
        // The conversion done while loading must not count as a change: a surface marked as
        // modified would refuse to drop its pixels later.
        EXPECT_FALSE(pSurface->isModified());
        // The surface remembers the name as it was asked for, not the file it was found in: "star"
        // stays without an ending, "frames.png" keeps its own.
        EXPECT_EQ(std::string(c.psName), (char const*)pSurface->getResourcePrefix());
        for (Probe const& probe : c.probes) {
            Color got = pSurface->getPixel(probe.x, probe.y);
            EXPECT_TRUE(near(probe.color, got, probe.nTolerance))
                << "at " << probe.x << ", " << probe.y << ": " << text(got) << ", expected " << text(probe.color);
        }
    }
}

TEST_F(SurfaceTest, PictureIsTheNameItselfOrWithJpgPngTgaInThatOrder)
{
    // Each candidate has its own width; a PNG under a ".jpg" name decodes
    // all the same (the bytes tell the kind), a TGA only under ".tga".
    std::map<std::string, std::string> const all = {
        {"room", solidPng(1, 1, Color(1, 1, 1, 255))},
        {"room.jpg", solidPng(2, 1, Color(2, 2, 2, 255))},
        {"room.png", solidPng(3, 1, Color(3, 3, 3, 255))},
        {"room.tga", rgbaTga(4, 1, false, [](int, int) { return Color(4, 4, 4, 255); })},
    };
    std::vector<std::string> const order = {"room", "room.jpg", "room.png", "room.tga"};
    // Each round leaves out one more candidate from the front. Round 0 has all four files and must
    // find width 1; round 2 has only the PNG and the TGA and must find width 3.
    for (size_t nFirst = 0; nFirst < order.size(); ++nFirst) {
        SCOPED_TRACE(order[nFirst]);
        // A new app and platform for each round, so that files added in an earlier round cannot be
        // found again. With the old app deleted, the fixture's pointers have to be set anew before
        // addFiles and load run.
        delete m_pApp;
        m_pApp = new ImageApp;
        m_pPlatform = new ImagePlatform;
        m_pApp->setPlatform(m_pPlatform);
        std::map<std::string, std::string> files;
        for (size_t i = nFirst; i < order.size(); ++i)
            files[order[i]] = all.at(order[i]);
        addFiles(files);
        EXPECT_EQ((int)nFirst + 1, load("room")->getWidth());
    }
}

TEST_F(SurfaceTest, TgaIsDecodedByTypeInBothRowOrders)
{
    // Red and alpha follow the column and green follows the row, so rows or columns in the wrong
    // order show up: (2, 1) must read (100, 80, 7, 102).
    auto pixel = [](int x, int y) {
        return Color((unsigned char)(x * 50), (unsigned char)(y * 80), 7, (unsigned char)(100 + x));
    };
    // "down" is found by adding the ending, while "UP.TGA" is asked for by its full name, so an
    // ending in capitals must select the TGA decoder too.
    addFiles({{"down.tga", rgbaTga(3, 2, false, pixel)},
              {"UP.TGA", rgbaTga(3, 2, true, pixel)},
              {"fake.tga", solidPng(2, 2, Color(1, 2, 3, 255))}});
    for (char const* psName : {"down", "UP.TGA"}) {
        SCOPED_TRACE(psName);
        KEL::SmartPtr<Surface> pSurface = load(psName);
        expectDisplayFormat(pSurface, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(text(pixel(x, y)), text(pSurface->getPixel(x, y))) << x << ", " << y;
    }
    // Named as a TGA, the bytes are read as one.
    std::string sMessage = messageOf<KEL::ResourceException>([&] { load("fake"); });
    // Only the beginning is compared, because the text in the brackets is the decoder's own. A
    // message without this text gives npos, which fails as well.
    EXPECT_EQ(0u, sMessage.find("Surface::loadFromResource : Can't load fake.tga [")) << sMessage;
}

// The two failures have different types: a name for which no file is found is a BadParmException,
// a file that is found but cannot be decoded is a ResourceException. The second names the file
// with its ending, the first the name as given.
TEST_F(SurfaceTest, FailuresNameThePicture)
{
    addFiles({{"junk.png", "this is no picture"}});
    EXPECT_EQ("Surface::loadFromFiles : resource nosuch not found",
              messageOf<KEL::BadParmException>([&] { load("nosuch"); }));
    std::string sMessage = messageOf<KEL::ResourceException>([&] { load("junk"); });
    EXPECT_EQ(0u, sMessage.find("Surface::loadFromResource : Can't load junk.png [")) << sMessage;
    EXPECT_EQ(']', sMessage.back());
}

TEST_F(SurfaceTest, APictureDeclaringMoreThanItHoldsIsRefusedBeforeTheDecoder)
{
    // 129 bytes whose data chunk claims 0x4A000048 bytes (once a decoder
    // spent minutes on it), and a header of 20000 x 1 pixels.
    std::string sClaim = solidPng(16, 16, Color(1, 2, 3, 255)).substr(0, 33);
    // The 33 bytes kept are the PNG signature (8) and the whole IHDR chunk (4 length, 4 type, 13
    // data, 4 CRC). The length of 8 is passed to the string because the zero bytes would otherwise
    // end the literal early.
    sClaim += std::string("\x4A\x00\x00\x48IDAT", 8);
    // The chunk's length and type end at byte 33 + 8 = 41, which leaves 88 of the 129 bytes. Less
    // the 4 bytes of a chunk's CRC these are the 84 in the expected message; 0x4A000048 is its
    // 1241514056.
    sClaim.resize(129, 'x');
    std::string sWide = solidPng(2, 1, Color(1, 2, 3, 255));
    // The width in IHDR starts at byte 16, after the signature (8), the chunk length (4) and its
    // type (4), and is big-endian: 0x4E20 is 20000. The chunk's CRC is not renewed, and still the
    // message expected is the one about the size.
    sWide.replace(16, 4, std::string("\x00\x00\x4E\x20", 4));
    addFiles({{"claim.png", sClaim}, {"wide.png", sWide}, {"fine.png", solidPng(2, 2, Color(1, 2, 3, 255))}});
    struct Case {
        char const* psName;
        char const* psMessage;
    } const cases[] = {
        {"claim", "Surface::loadFromResource : Can't load claim.png [chunk IDAT declares 1241514056 bytes, 84 are "
                  "left]"},
        {"wide", "Surface::loadFromResource : Can't load wide.png [size 20000 x 1 is outside 1 to 16384 in either "
                 "direction]"},
    };
    for (Case const& c : cases) {
        // Every decoder reports its failures through SDL's error text: it
        // stays as it was, so no decoder ran.
        SDL_SetError("untouched");
        EXPECT_EQ(c.psMessage, messageOf<KEL::ResourceException>([&] { load(c.psName); }));
        EXPECT_STREQ("untouched", SDL_GetError()) << c.psName;
    }
    // The counterpart to the two refusals: a well-formed small picture passes the same checks and
    // is decoded.
    EXPECT_EQ(2, load("fine")->getWidth());
}

// ---------------------------------------------------------------------------
// Colour keys

TEST_F(SurfaceTest, ColourKeyMarkerMakesTheBottomLeftColourTransparent)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // Unconverted, the picture keeps its pixels and carries the key.
    KEL::SmartPtr<Surface> pKeyed = load("keyed", false);
    // Still 24 bits: without conversion, transparency is held by the key alone and the pixels have
    // no alpha.
    EXPECT_EQ(24, pKeyed->getFormat()->BitsPerPixel);
    EXPECT_TRUE(pKeyed->hasColorKey());
    EXPECT_EQ(text(Color(255, 0, 255, 255)), text(pKeyed->getColorKey()));
    EXPECT_TRUE(pKeyed->getSDLSurface()->flags & SDL_SRCCOLORKEY);

    // Converted, it becomes an alpha picture: the keyed pixels at alpha 0,
    // every other pixel as it was and opaque.
    KEL::SmartPtr<Surface> pConverted = load("keyed", true);
    expectDisplayFormat(pConverted, true);
    EXPECT_FALSE(pConverted->hasColorKey());
    int nKeyed = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color original = pKeyed->getPixel(x, y);
            Color converted = pConverted->getPixel(x, y);
            if (original == Color(255, 0, 255, 255)) {
                ++nKeyed;
                // Only alpha is checked here, so the colour left under a transparent pixel is free
                // to change.
                EXPECT_EQ(0, converted.a) << x << ", " << y;
            } else {
                // ASSERT stops at the first wrong pixel; an EXPECT could report thousands of them
                // for one fault.
                ASSERT_EQ(text(original), text(converted)) << x << ", " << y;
            }
        }
    }
    // Guards the loop above: if no pixel had the key colour, the check for alpha 0 would never
    // have run and the test would pass without testing it.
    EXPECT_GT(nKeyed, 1000);
    EXPECT_EQ(text(Color(0, 200, 0, 255)), text(pConverted->getPixel(20, 32)));
}

TEST_F(SurfaceTest, TransparentPngColourIsAColourKeyToo)
{
    // Truecolour with a tRNS colour, and a palette with one transparent entry.
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> indexes;
    for (int i = 0; i < 16; ++i) {
        // Pixels 0, 3, 6, 9, 12 and 15 get the transparent colour, so keyed and opaque pixels
        // alternate within the rows.
        bool bKeyed = i % 3 == 0;
        // The opaque pixels share green 8 with the key (9, 8, 7), and pixel 7, which is (200, 8,
        // 7), shares blue too. It must stay opaque, so a match has to cover all three channels.
        rgb.insert(rgb.end(), {(unsigned char)(bKeyed ? 9 : 200), 8, (unsigned char)(bKeyed ? 7 : i)});
        indexes.push_back(bKeyed ? 0 : 1);
    }
    addFiles({{"trns.png", makePng(4, 4, PNG_RGB, rgb, {}, {9, 8, 7})},
              {"pal.png", makePng(4, 4, PNG_PALETTE, indexes, {9, 8, 7, 200, 100, 50}, {0, 255})}});

    KEL::SmartPtr<Surface> pTrns = load("trns");
    expectDisplayFormat(pTrns, true);
    EXPECT_FALSE(pTrns->hasColorKey());
    for (int i = 0; i < 16; ++i) {
        // Row by row in a picture 4 wide: pixel 7 lies at (3, 1).
        Color c = pTrns->getPixel(i % 4, i / 4);
        if (i % 3 == 0) {
            EXPECT_EQ(0, c.a) << i;
        } else {
            EXPECT_EQ(text(Color(200, 8, (unsigned char)i, 255)), text(c)) << i;
        }
    }

    // A paletted picture keeps its palette and key, also when converted;
    // its display-format copy is an alpha picture with the same settings.
    KEL::SmartPtr<Surface> pPal = load("pal");
    EXPECT_TRUE(pPal->isPaletted());
    EXPECT_TRUE(pPal->hasColorKey());
    EXPECT_EQ(text(Color(9, 8, 7, 255)), text(pPal->getColorKey()));
    // Alpha and scale are set on the source before the copy is made, since the checks below look
    // for both in the copy: the scale as a setting, the alpha in its pixels.
    pPal->setAlpha(77);
    pPal->setPixelScale(2.0f);
    KEL::SmartPtr<Surface> pCopy = pPal->displayFormat();
    expectDisplayFormat(pCopy, true);
    // Unlike the converted "trns" picture above, this copy still reports a colour key, although
    // its transparent pixels already have alpha 0.
    EXPECT_TRUE(pCopy->hasColorKey());
    EXPECT_EQ(2.0f, pCopy->getPixelScale());
    EXPECT_TRUE(pPal->isPaletted()) << "the source is left as it was";
    // The surface alpha goes into the pixels of the copy.
    for (int i = 0; i < 16; ++i) {
        Color c = pCopy->getPixel(i % 4, i / 4);
        EXPECT_EQ(i % 3 == 0 ? 0 : 77, c.a) << i;
        if (i % 3 != 0) {
            EXPECT_EQ(text(Color(200, 100, 50, 77)), text(c)) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// Alpha masks

TEST_F(SurfaceTest, AlphaMaskSideFileGivesEveryPixelItsAlpha)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // The mask is loaded as a plain picture, with no conversion and no mask of its own, so that
    // its red channel gives the values to expect.
    KEL::SmartPtr<Surface> pMask = load("masked.alpha", false, false);
    KEL::SmartPtr<Surface> pMasked = load("masked");
    expectDisplayFormat(pMasked, true);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(pMask->getPixel(x, y).r, pMasked->getPixel(x, y).a) << x << ", " << y;
    // One opaque and one transparent pixel show that the mask really varies; the loop alone would
    // also pass with a mask of one value.
    EXPECT_EQ(255, pMasked->getPixel(64, 64).a);
    EXPECT_EQ(0, pMasked->getPixel(0, 0).a);

    // Without the alpha flag no mask is looked for.
    KEL::SmartPtr<Surface> pPlain = load("masked", true, false);
    expectDisplayFormat(pPlain, false);
}

TEST_F(SurfaceTest, AlphaMaskPaths)
{
    auto picture = [](int x, int y) { return Color((unsigned char)(10 + x), (unsigned char)(20 + y), 30, 255); };
    // The values differ for all 24 pixels and fit a byte: a step in x adds 40, the rows add at
    // most 9, and the largest, at (5, 3), is 200 + 9 = 209. A mask read at the wrong position is
    // therefore noticed.
    auto value = [](int x, int y) { return (unsigned char)(x * 40 + y * 3); };
    std::vector<unsigned char> grey;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            unsigned char v = value(x, y);
            grey.push_back(v);
            rgb.insert(rgb.end(), {v, v, v});
            // The mask's alpha counts, not its colour.
            rgba.insert(rgba.end(), {9, 9, 9, v});
        }
    }
    // Here only red holds the value and green and blue are 0, so an alpha taken from another
    // channel would come out as 0.
    std::vector<unsigned char> small;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            small.insert(small.end(), {value(x, y), 0, 0});
    addFiles({{"grey.png", rgbPng(6, 4, picture)},
              {"grey.alpha.png", makePng(6, 4, PNG_GREY, grey)},
              {"rgb.png", rgbPng(6, 4, picture)},
              {"rgb.alpha.png", makePng(6, 4, PNG_RGB, rgb)},
              {"rgba.png", rgbPng(6, 4, picture)},
              {"rgba.alpha.png", makePng(6, 4, PNG_RGBA, rgba)},
              {"small.png", rgbPng(6, 4, picture)},
              {"small.alpha.png", makePng(3, 2, PNG_RGB, small)},
              // A name with ".alpha" in it looks for no further mask.
              {"m.alpha.png", rgbPng(6, 4, picture)},
              {"m.alpha.alpha.png", makePng(6, 4, PNG_GREY, grey)}});

    struct Case {
        char const* psName;
        bool bConvert;
        int nMaskWidth; // 0: no mask applies
        int nMaskHeight;
    };
    Case const cases[] = {
        {"grey", true, 6, 4},  // 8-bit mask: its red channel, pixel by pixel
        {"rgb", true, 6, 4},   // 24-bit mask: byte by byte
        {"rgb", false, 6, 4},  // the mask converts the picture itself
        {"rgba", true, 6, 4},  // mask with alpha: its alpha channel
        {"small", true, 3, 2}, // pixels outside a smaller mask stay opaque
        {"m.alpha", true, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.psName) + (c.bConvert ? " converted" : ""));
        KEL::SmartPtr<Surface> pSurface = load(c.psName, c.bConvert, true);
        // A mask brings the alpha format even when no conversion was asked for, as the second
        // "rgb" row checks. Without one the result is the opaque format.
        expectDisplayFormat(pSurface, c.nMaskWidth > 0);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                Color expected = picture(x, y);
                // For "small" the mask covers 3 x 2 pixels: (2, 1) expects alpha 2 * 40 + 3 = 83,
                // while (3, 0) lies outside and keeps 255. With a mask size of 0 no pixel is
                // changed.
                if (x < c.nMaskWidth && y < c.nMaskHeight)
                    expected.a = value(x, y);
                EXPECT_EQ(text(expected), text(pSurface->getPixel(x, y))) << x << ", " << y;
            }
        }
    }
}

TEST_F(SurfaceTest, MaskBeingLoadedIsNotedOnTheCallStack)
{
    addFiles({{"c.png", solidPng(2, 2, Color(1, 2, 3, 255))}, {"c.alpha.png", "broken"}});
    // The exception itself is needed here for its call stack, so messageOf, which keeps only the
    // text, does not serve.
    try {
        load("c");
        FAIL() << "a broken mask fails the load";
    } catch (KEL::ResourceException& e) {
        EXPECT_EQ(0, std::string(e.getMessage()).find("Surface::loadFromResource : Can't load c.alpha.png ["));
        bool bNoted = false;
        for (int i = 0; i < e.m_callStack.m_nDepth; ++i) {
            char const* psNote = e.m_callStack.m_pNotes[i];
            // An entry of the stack may have no note, and a std::string must not be built from a
            // null pointer; such an entry counts as an empty text.
            bNoted = bNoted || std::string(psNote ? psNote : "") == "; c.alpha.png";
        }
        EXPECT_TRUE(bNoted);
    }
}

// ---------------------------------------------------------------------------
// Dropping and decoding pixels again

TEST_F(SurfaceTest, UnloadedSurfaceAnswersFromItsFormatAndLoadsOnDemand)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    KEL::SmartPtr<Surface> pStar = load("star");
    Color before = pStar->getPixel(48, 50);
    pStar->setDriverData(new RecordedSurfaceData);
    pStar->unloadPixels();
    EXPECT_FALSE(pStar->isLoaded());
    EXPECT_EQ(96, pStar->getWidth());
    EXPECT_TRUE(pStar->hasAlphaChannel());
    EXPECT_EQ(255, pStar->getAlpha());
    EXPECT_FALSE(pStar->isPaletted());
    EXPECT_FALSE(pStar->isLoaded()) << "format questions load nothing";
    // getPixel needs the pixels, so this call decodes the picture again, and the colour must be
    // the one read before the drop.
    EXPECT_EQ(text(before), text(pStar->getPixel(48, 50)));
    EXPECT_TRUE(pStar->isLoaded());
    expectDisplayFormat(pStar, true);
    EXPECT_NE(nullptr, pStar->getDriverData()) << "the driver data stays";

    // Surface alpha and colour key come back with the pixels; a key set
    // while unloaded is only stored until then.
    KEL::SmartPtr<Surface> pKeyed = load("keyed", false);
    // Setting the surface alpha does not count as a change to the picture: unloadPixels still
    // drops the pixels, as the isLoaded check below shows. A pixel scale, by contrast, keeps them.
    pKeyed->setAlpha(100);
    pKeyed->unloadPixels();
    EXPECT_TRUE(pKeyed->hasColorKey());
    EXPECT_EQ(text(Color(255, 0, 255, 255)), text(pKeyed->getColorKey()));
    EXPECT_EQ(100, pKeyed->getAlpha());
    pKeyed->setColorKey(Color(0, 200, 0, 255));
    EXPECT_FALSE(pKeyed->isLoaded());
    EXPECT_EQ(text(Color(0, 200, 0, 255)), text(pKeyed->getColorKey()));
    // Asking for the SDL surface decodes the pixels again, and the stored key and alpha must be
    // put on the new surface.
    SDL_Surface* pPixels = pKeyed->getSDLSurface();
    EXPECT_TRUE(pPixels->flags & SDL_SRCCOLORKEY);
    EXPECT_TRUE(pPixels->flags & SDL_SRCALPHA);
    EXPECT_EQ(100, pPixels->format->alpha);
    // SDL holds the key as a pixel value, which depends on the format, so the stored colour has to
    // be mapped with the format of the newly decoded surface.
    EXPECT_EQ(SDL_MapRGB(pPixels->format, 0, 200, 0), pPixels->format->colorkey);
}

TEST_F(SurfaceTest, OnlyUnchangedResourcePicturesDropTheirPixels)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    struct Case {
        char const* psWhat;
        std::function<KEL::SmartPtr<Surface>()> make;
        bool bDropped;
    };
    // Dropped pixels can only come back by decoding the resource again. A surface built in memory
    // has no such source, and a modified one would lose its changes, so both must keep their
    // pixels; a changed scale is treated the same way.
    Case const cases[] = {
        {"loaded", [&] { return load("icon40"); }, true},
        {"built from an SDL surface",
         [] {
             SDL_Surface* pSDL = SDL_CreateRGBSurface(0, 4, 4, 24, 0xFF, 0xFF00, 0xFF0000, 0);
             return KEL::SmartPtr<Surface>(new Surface(pSDL));
         },
         false},
        {"marked modified",
         [&] {
             KEL::SmartPtr<Surface> p = load("icon40");
             p->markModified();
             return p;
         },
         false},
        {"scaled",
         [&] {
             KEL::SmartPtr<Surface> p = load("icon40");
             p->setPixelScale(2.0f);
             return p;
         },
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psWhat);
        KEL::SmartPtr<Surface> pSurface = c.make();
        pSurface->unloadPixels();
        EXPECT_EQ(c.bDropped, !pSurface->isLoaded());
    }
}

TEST_F(SurfaceTest, ChangesStampTheDriverDataWithTheFrame)
{
    // The counter is read first and compared by difference, so deletions before this point do not
    // matter.
    int nDeleted = surfaceDataDeleted();
    {
        // The inner block ends the life of the smart pointer, and with it the surface, before the
        // last check. pData is only looked at while the surface lives, because the surface deletes
        // it.
        KEL::SmartPtr<Surface> pSurface(new Surface(SDL_CreateRGBSurface(0, 2, 2, 24, 0xFF, 0xFF00, 0xFF0000, 0)));
        pSurface->markModified(); // no driver data yet: nothing to stamp
        RecordedSurfaceData* pData = new RecordedSurfaceData;
        pSurface->setDriverData(pData);
        EXPECT_EQ(0, pData->m_nStamp);
        setFrame(7);
        pSurface->markModified();
        EXPECT_EQ(7, pData->m_nStamp);
        setFrame(9);
        // A new scale stamps the driver data just as markModified does.
        pSurface->setPixelScale(1.5f);
        EXPECT_EQ(9, pData->m_nStamp);
        EXPECT_EQ(nDeleted, surfaceDataDeleted());
    }
    EXPECT_EQ(nDeleted + 1, surfaceDataDeleted()) << "the surface deletes its driver data";
}

// ---------------------------------------------------------------------------
// Pixels and formats

TEST_F(SurfaceTest, RawPixelsInEveryPixelSize)
{
    struct Case {
        int nBits;
        Uint32 r, g, b, a;
        Color written;
        Color read;
    };
    // The 16-bit row loses low bits. Red 0xF8 keeps 5 bits, 31, which SDL widens to 0xFF; green
    // 0x0C is 3 in 6 bits and blue 0x18 is 3 in 5 bits, and both come back unchanged. Formats
    // without an alpha mask read as 255, whatever alpha was written.
    Case const cases[] = {
        {8, 0, 0, 0, 0, Color(40, 50, 60, 128), Color(40, 50, 60, 255)},
        {16, 0xF800, 0x07E0, 0x001F, 0, Color(0xF8, 0x0C, 0x18, 9), Color(0xFF, 0x0C, 0x18, 255)},
        {24, 0xFF, 0xFF00, 0xFF0000, 0, Color(1, 2, 3, 4), Color(1, 2, 3, 255)},
        {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, Color(1, 2, 3, 4), Color(1, 2, 3, 4)},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.nBits);
        SDL_Surface* pSDL = SDL_CreateRGBSurface(0, 3, 2, c.nBits, c.r, c.g, c.b, c.a);
        ASSERT_NE(nullptr, pSDL);
        // An 8-bit pixel is an index, so the colour to be written must be in the palette. Entry 0
        // is black, the colour of the pixels not written.
        if (c.nBits == 8) {
            SDL_Color palette[2] = {{0, 0, 0, 0}, {40, 50, 60, 0}};
            SDL_SetColors(pSDL, palette, 0, 2);
        }
        KEL::SmartPtr<Surface> pSurface(new Surface(pSDL));
        pSurface->setPixel(2, 1, c.written);
        EXPECT_EQ(text(c.read), text(pSurface->getPixel(2, 1)));
        EXPECT_EQ(text(pSurface->getPixel(0, 0)), text(pSurface->getPixel(1, 1))) << "neighbours untouched";
        if (c.nBits == 24) {
            // Row 1 starts one pitch further on, not 3 * 3 = 9 bytes, since SDL pads its rows.
            // Pixel 2 then begins 2 * 3 bytes into the row.
            unsigned char const* p = (unsigned char const*)pSDL->pixels + pSDL->pitch + 2 * 3;
            EXPECT_EQ(std::vector<int>({1, 2, 3}), std::vector<int>({p[0], p[1], p[2]})) << "red the lowest byte";
        }
    });
}

TEST_F(SurfaceTest, ConversionsFollowTheDriversFormats)
{
    // The channel order is the reverse of the driver's, so a conversion that copied the bytes
    // without moving the channels would swap red and blue.
    SDL_Surface* pSDL = SDL_CreateRGBSurface(0, 2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0); // blue lowest
    KEL::SmartPtr<Surface> pSurface(new Surface(pSDL));
    pSurface->setPixel(0, 0, Color(10, 20, 30, 255));
    pSurface->setPixel(1, 0, Color(40, 50, 60, 255));

    // The result is a new surface that belongs to the caller, who frees it below.
    SDL_Surface* pCopy = toDisplayFormatAlpha(pSDL);
    EXPECT_EQ(0xFF000000u, pCopy->format->Amask);
    EXPECT_EQ(0xFFu, pCopy->format->Rmask);
    EXPECT_EQ(0xFF0000u, pSDL->format->Rmask) << "the source is left as it was";
    SDL_FreeSurface(pCopy);

    pSurface->convertToAlpha();
    expectDisplayFormat(pSurface, true);
    EXPECT_EQ(text(Color(40, 50, 60, 255)), text(pSurface->getPixel(1, 0)));
    pSurface->convertToOpaque();
    expectDisplayFormat(pSurface, false);
    EXPECT_EQ(text(Color(10, 20, 30, 255)), text(pSurface->getPixel(0, 0)));

    // Another driver, other formats.
    m_pDriver->m_alpha = PixelFormatInfo{32, (int32_t)0xFF000000u, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // The driver's format is read again at each conversion, not remembered from the first one: red
    // now has to move to the third byte while the colour stays the same.
    pSurface->convertToAlpha();
    EXPECT_EQ(0xFF0000u, pSurface->getFormat()->Rmask);
    EXPECT_EQ(text(Color(10, 20, 30, 255)), text(pSurface->getPixel(0, 0)));
}

TEST_F(SurfaceTest, RawBlitCopiesEveryByteAndKeepsTheSourceSettings)
{
    SDL_Surface* pSource = SDL_CreateRGBSurface(0, 2, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    SDL_Surface* pDest = SDL_CreateRGBSurface(0, 3, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // The first pixel has alpha 0 and its value also becomes the key below, so an ordinary SDL
    // blit would leave it out; the second, at alpha 70, would be blended.
    Uint32 aSource[2] = {SDL_MapRGBA(pSource->format, 1, 2, 3, 0), SDL_MapRGBA(pSource->format, 4, 5, 6, 70)};
    memcpy(pSource->pixels, aSource, sizeof(aSource));
    SDL_FillRect(pDest, nullptr, SDL_MapRGBA(pDest->format, 200, 200, 200, 255));
    Uint32 nKey = aSource[0];
    SDL_SetColorKey(pSource, SDL_SRCCOLORKEY, nKey);
    SDL_SetAlpha(pSource, SDL_SRCALPHA, 90);

    // Two pixels go from (0, 0) to (1, 0), so the first pixel of the destination must stay grey.
    rawBlit(pSource, pDest, 0, 0, 2, 1, 1, 0);
    Uint32 const* pOut = (Uint32 const*)pDest->pixels;
    EXPECT_EQ(SDL_MapRGBA(pDest->format, 200, 200, 200, 255), pOut[0]);
    EXPECT_EQ(aSource[0], pOut[1]) << "keyed and transparent, copied all the same";
    EXPECT_EQ(aSource[1], pOut[2]) << "not blended";
    EXPECT_TRUE(pSource->flags & SDL_SRCCOLORKEY);
    EXPECT_TRUE(pSource->flags & SDL_SRCALPHA);
    EXPECT_EQ(nKey, pSource->format->colorkey);
    EXPECT_EQ(90, pSource->format->alpha);
    SDL_FreeSurface(pSource);
    SDL_FreeSurface(pDest);
}

TEST_F(SurfaceTest, PixelFormatCopiesAreDeep)
{
    SDL_Surface* pSDL = SDL_CreateRGBSurface(0, 1, 1, 8, 0, 0, 0, 0);
    SDL_Color colour = {1, 2, 3, 0};
    SDL_SetColors(pSDL, &colour, 5, 1);
    SDL_PixelFormat* pCopy = copyPixelFormat(pSDL->format);
    // ASSERT, because a shared palette would go with pSDL, and the read after SDL_FreeSurface
    // would then touch freed memory.
    ASSERT_NE(pSDL->format->palette, pCopy->palette);
    ASSERT_EQ(pSDL->format->palette->ncolors, pCopy->palette->ncolors);
    SDL_FreeSurface(pSDL);
    EXPECT_EQ(2, pCopy->palette->colors[5].g) << "the copy outlives its source";
    freePixelFormat(&pCopy);
    EXPECT_EQ(nullptr, pCopy);
    // The first call has set the pointer to null, and a second call on it must do nothing.
    freePixelFormat(&pCopy);
}

} // namespace
