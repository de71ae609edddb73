// Textured tiles: how surfaces are cut into power-of-two tiles and images
// laid out over them (headless arithmetic), and in a real OpenGL window
// what the textures hold, when they are built again (changed pixels, a
// sibling image's rebuild, a new video context) and when they are not
// (steady frames, the frame of a mode change), and which textures are
// deleted.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/table_rows.h"

#include "engine/sdl/sdl_tiles.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

using namespace tilestest;

namespace {

// ---- Tile sizes

TEST(TileSizeTest, NextPow2)
{
    const int aCases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {600, 1024}};
    for (auto const& c : aCases)
        EXPECT_EQ(c[1], nextPow2(c[0])) << c[0];
}

TEST(TileSizeTest, ChooseTileSizeWastesTheLeastTexture)
{
    const int aCases[][2] = {
        {800, 256},  // 800 for 64, 128 and 256 (a tie goes to the longer), 1024 for 512
        {600, 64},   // 608 against 640
        {1024, 512}, // all four tie at 1025
        {512, 512},
        {100, 64},   // never above n: the loop does not run
        {40, 64},
        {1, 64},
        {0, 64},
        {96, 64},
        {130, 128},  // 64 and 128 tie at 130
    };
    for (auto const& c : aCases)
        EXPECT_EQ(c[1], chooseTileSize(c[0], 64, 512)) << c[0];
}

// ---- The grid of a surface

std::string rectText(Rect const& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct GridCase {
    int nWidth, nHeight;
    int nCount, nTileW, nTileH, nStripW, nStripH, nTexW, nTexH;
};

TEST(TileGridTest, CountsAndStrips)
{
    const GridCase aCases[] = {
        {800, 600, 40, 256, 64, 32, 32, 800, 608},
        {512, 512, 1, 512, 512, 0, 0, 512, 512},
        {40, 40, 1, 64, 64, 64, 64, 64, 64},
        {1, 100, 2, 64, 64, 1, 64, 1, 128},
        {1024, 768, 4, 512, 512, 0, 256, 1024, 768},
        {96, 96, 4, 64, 64, 32, 32, 96, 96},
    };
    testrows::eachRow(aCases, [&](GridCase const& c) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight));
        TileGrid grid(c.nWidth, c.nHeight);
        EXPECT_EQ(c.nCount, grid.getCount());
        EXPECT_EQ(c.nTileW, grid.getTileWidth());
        EXPECT_EQ(c.nTileH, grid.getTileHeight());
        EXPECT_EQ(c.nStripW, grid.getStripWidth());
        EXPECT_EQ(c.nStripH, grid.getStripHeight());
        EXPECT_EQ(c.nTexW, grid.getTexWidth());
        EXPECT_EQ(c.nTexH, grid.getTexHeight());
        // The tiles cover the surface exactly once.
        std::vector<int> vCover((size_t)(c.nWidth * c.nHeight), 0);
        for (int i = 0; i < grid.getCount(); ++i) {
            Rect r = grid.getTileRect(i);
            ASSERT_GT(r.getWidth(), 0);
            ASSERT_GT(r.getHeight(), 0);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ++vCover[(size_t)(y * c.nWidth + x)];
        }
        for (int n : vCover)
            ASSERT_EQ(1, n);
    });
}

TEST(TileGridTest, UploadOrderOfAnEightHundredBySixHundredPicture)
{
    TileGrid grid(800, 600);
    // The full grid row by row, then the right strip top to bottom, the
    // bottom strip left to right and the corner.
    EXPECT_EQ("0,0,256,64", rectText(grid.getTileRect(0)));
    EXPECT_EQ("512,0,768,64", rectText(grid.getTileRect(2)));
    EXPECT_EQ("0,64,256,128", rectText(grid.getTileRect(3)));
    EXPECT_EQ("512,512,768,576", rectText(grid.getTileRect(26)));
    EXPECT_EQ("768,0,800,64", rectText(grid.getTileRect(27)));
    EXPECT_EQ("768,512,800,576", rectText(grid.getTileRect(35)));
    EXPECT_EQ("0,576,256,600", rectText(grid.getTileRect(36)));
    EXPECT_EQ("512,576,768,600", rectText(grid.getTileRect(38)));
    EXPECT_EQ("768,576,800,600", rectText(grid.getTileRect(39)));
    EXPECT_THROW(grid.getTileRect(40), KEL::AssertFailException);
}

// ---- Image quads over surface tiles

// Tiles whose texture names are plain numbers.
class FakeTiles : public Drv3DTileData {
public:
    void alloc(int nCount) override
    {
        Drv3DTileData::alloc(nCount);
        m_vNames.assign((size_t)nCount, 0);
    }
    void deleteTextures() override { ++m_nDeletes; }
    void copyTexture(int nIndex, Drv3DTileData* pSource, int nSourceIndex) override
    {
        m_vNames[(size_t)nIndex] = static_cast<FakeTiles*>(pSource)->m_vNames[(size_t)nSourceIndex];
    }

    // Laid out as the driver lays out a surface: texture i is 100 + i.
    void layOutSurface(int nWidth, int nHeight)
    {
        TileGrid grid(nWidth, nHeight);
        alloc(grid.getCount());
        for (int i = 0; i < grid.getCount(); ++i) {
            Rect r = grid.getTileRect(i);
            float u = (float)r.getWidth() / (float)nextPow2(r.getWidth());
            float v = (float)r.getHeight() / (float)nextPow2(r.getHeight());
            setCorner(4 * i, (float)r.left, (float)r.top, 0.0f, 0.0f);
            setCorner(4 * i + 1, (float)r.right, (float)r.top, u, 0.0f);
            setCorner(4 * i + 2, (float)r.right, (float)r.bottom, u, v);
            setCorner(4 * i + 3, (float)r.left, (float)r.bottom, 0.0f, v);
            m_vNames[(size_t)i] = 100 + i;
        }
        m_nSerial = 77;
    }

    // Corner v as "x,y s,t".
    std::string corner(int v) const
    {
        char acText[96];
        snprintf(acText, sizeof(acText), "%g,%g %g,%g", (double)m_pX[v], (double)m_pY[v], (double)m_pS[v],
                 (double)m_pT[v]);
        return acText;
    }

    std::vector<int> m_vNames;
    int m_nDeletes = 0;
};

TEST(ImageLayoutTest, AnImageOnTileBoundariesUsesOnlyTheTilesItCovers)
{
    FakeTiles surface;
    surface.layOutSurface(800, 600);
    FakeTiles image;
    // Exactly tile 4 (256..512 x 64..128); its neighbours only touch it.
    layoutImageTiles(&image, &surface, Rect(256, 64, 512, 128), false, false, 1.0f);
    ASSERT_EQ(1, image.m_nCount);
    EXPECT_EQ(104, image.m_vNames[0]);
    EXPECT_EQ("0,0 0,0", image.corner(0));
    EXPECT_EQ("256,0 1,0", image.corner(1));
    EXPECT_EQ("256,64 1,1", image.corner(2));
    EXPECT_EQ("0,64 0,1", image.corner(3));
    EXPECT_EQ(1, image.m_nDeletes);
    EXPECT_EQ(77, image.m_nSourceSerial);
}

TEST(ImageLayoutTest, PartsOfTilesGetTheirShareOfTheTextureRange)
{
    FakeTiles surface;
    surface.layOutSurface(800, 600);
    FakeTiles image;
    // 200..300 x 40..80 crosses tiles 0, 1, 3 and 4.
    layoutImageTiles(&image, &surface, Rect(200, 40, 300, 80), false, false, 1.0f);
    ASSERT_EQ(4, image.m_nCount);
    EXPECT_EQ((std::vector<int>{100, 101, 103, 104}), image.m_vNames);
    // Tile 0's part: x 200..256 of 256, y 40..64 of 64.
    EXPECT_EQ("0,0 0.78125,0.625", image.corner(0));
    EXPECT_EQ("56,24 1,1", image.corner(2));
    // Tile 4's part: x 256..300, y 64..80.
    EXPECT_EQ("56,24 0,0", image.corner(12));
    EXPECT_EQ("100,40 0.171875,0.25", image.corner(14));

    // The right strip's tiles are 32 wide in a 32-wide texture, the bottom
    // strip's 24 high in a 32-high one.
    layoutImageTiles(&image, &surface, Rect(780, 580, 800, 600), false, false, 1.0f);
    ASSERT_EQ(1, image.m_nCount);
    EXPECT_EQ(139, image.m_vNames[0]);
    EXPECT_EQ("0,0 0.375,0.125", image.corner(0));
    EXPECT_EQ("20,20 1,0.75", image.corner(2));
}

TEST(ImageLayoutTest, FlipsMirrorThePositionsAndThePixelScaleDividesThem)
{
    FakeTiles surface;
    surface.layOutSurface(40, 40);
    FakeTiles image;
    layoutImageTiles(&image, &surface, Rect(10, 0, 40, 20), true, false, 1.0f);
    ASSERT_EQ(1, image.m_nCount);
    // x mirrored inside the width of 30, the texture range kept.
    EXPECT_EQ("30,0 0.15625,0", image.corner(0));
    EXPECT_EQ("0,0 0.625,0", image.corner(1));
    EXPECT_EQ("0,20 0.625,0.3125", image.corner(2));

    layoutImageTiles(&image, &surface, Rect(10, 0, 40, 20), false, true, 2.0f);
    EXPECT_EQ("0,10 0.15625,0", image.corner(0));
    EXPECT_EQ("15,0 0.625,0.3125", image.corner(2));
}

// ---- Textures in a window

class TilesTest : public DrawFixture {
protected:
    static OGLTileData* surfaceTiles(ImagePtr pImage)
    {
        SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage.getObject());
        DrvSurfaceData* pData = pSDLImage->getSurface()->getDriverData();
        return pData ? static_cast<OGLTileData*>(pData->m_pTiles) : nullptr;
    }
    static OGLTileData* imageTiles(ImagePtr pImage)
    {
        SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage.getObject());
        DrvImageData* pData = pSDLImage->getDriverData();
        return pData ? static_cast<OGLTileData*>(pData->m_pTiles) : nullptr;
    }
    static Surface* surfaceOf(ImagePtr pImage)
    {
        return dynamic_cast<SDLImage*>(pImage.getObject())->getSurface().getObject();
    }

    // Width and height of a texture.
    static std::pair<int, int> textureSize(unsigned int nTexture)
    {
        GLint nWidth = 0;
        GLint nHeight = 0;
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
        glBindTexture(GL_TEXTURE_2D, 0);
        return std::make_pair((int)nWidth, (int)nHeight);
    }

    // The texels of a texture as RGBA bytes, row by row from the top.
    static std::vector<unsigned char> texels(unsigned int nTexture)
    {
        std::pair<int, int> size = textureSize(nTexture);
        std::vector<unsigned char> vBytes((size_t)(size.first * size.second * 4));
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vBytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return vBytes;
    }
};

TEST_F(TilesTest, AnEightHundredBySixHundredPictureBecomesFortyTiles)
{
    ImagePtr pImage = m_pApp->getImage("background");
    m_pDriver->prepareImage(pImage.getObject());
    OGLTileData* pTiles = surfaceTiles(pImage);
    ASSERT_NE(nullptr, pTiles);
    ASSERT_EQ(40, pTiles->m_nCount);
    EXPECT_EQ(800, pTiles->m_nTexWidth);
    EXPECT_EQ(608, pTiles->m_nTexHeight);
    EXPECT_EQ(40, m_pDriver->getTileUploadCount());
    std::set<unsigned int> names;
    testrows::eachIndex(40, [&](int i) {
        SCOPED_TRACE(i);
        unsigned int nTexture = pTiles->getTextures()[i];
        names.insert(nTexture);
        ASSERT_TRUE(glIsTexture(nTexture));
        std::pair<int, int> size = textureSize(nTexture);
        EXPECT_EQ(i < 27 ? 256 : i < 36 ? 32 : i < 39 ? 256 : 32, size.first);
        EXPECT_EQ(i < 36 ? 64 : 32, size.second);
    });
    EXPECT_EQ(40u, names.size());
    // A bottom-strip tile: 24 of its 32 texel rows are the picture.
    EXPECT_FLOAT_EQ(0.75f, pTiles->m_pT[4 * 36 + 2]);
    EXPECT_FLOAT_EQ(1.0f, pTiles->m_pS[4 * 36 + 2]);
    // The image's quads copy the surface's textures in order.
    OGLTileData* pQuads = imageTiles(pImage);
    ASSERT_EQ(40, pQuads->m_nCount);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(pTiles->getTextures()[i], pQuads->getTextures()[i]);
    // The decoded pixels went into textures and are dropped.
    EXPECT_FALSE(surfaceOf(pImage)->isLoaded());

    // The texels of tile 4 (256..512 x 64..128) are the picture's.
    std::vector<unsigned char> vTexels = texels(pTiles->getTextures()[4]);
    const int aPoints[][2] = {{0, 0}, {255, 0}, {100, 33}, {255, 63}};
    for (auto const& p : aPoints) {
        std::vector<unsigned char> vFile = filePixel("background.jpg", 256 + p[0], 64 + p[1]);
        size_t nAt = (size_t)((p[1] * 256 + p[0]) * 4);
        EXPECT_EQ(vFile[0], vTexels[nAt]) << p[0] << "," << p[1];
        EXPECT_EQ(vFile[1], vTexels[nAt + 1]);
        EXPECT_EQ(vFile[2], vTexels[nAt + 2]);
    }
}

TEST_F(TilesTest, APaddedTileRepeatsItsLastRowAndColumn)
{
    ImagePtr pImage = m_pApp->getImage("icon40");
    m_pDriver->prepareImage(pImage.getObject());
    OGLTileData* pTiles = surfaceTiles(pImage);
    ASSERT_EQ(1, pTiles->m_nCount);
    unsigned int nTexture = pTiles->getTextures()[0];
    EXPECT_EQ(std::make_pair(64, 64), textureSize(nTexture));
    EXPECT_FLOAT_EQ(0.625f, pTiles->m_pS[2]);
    EXPECT_FLOAT_EQ(0.625f, pTiles->m_pT[2]);
    std::vector<unsigned char> v = texels(nTexture);
    auto texel = [&](int x, int y) {
        size_t n = (size_t)((y * 64 + x) * 4);
        return std::vector<unsigned char>(v.begin() + (long)n, v.begin() + (long)n + 4);
    };
    for (int i = 0; i < 40; i += 3) {
        EXPECT_EQ(texel(i, 39), texel(i, 40)) << i;
        EXPECT_EQ(texel(39, i), texel(40, i)) << i;
        // The picture itself, alpha included.
        EXPECT_EQ(filePixel("icon40.png", i, 20), texel(i, 20)) << i;
    }
}

TEST_F(TilesTest, WholeTextureUploadGivesExactSizesAndFullTextureRanges)
{
    m_pDriver->setDriverFlags(m_pDriver->getDriverFlags() | OGLVideoDriver::DF_WHOLE_TEXTURE_UPLOAD);
    ImagePtr pImage = m_pApp->getImage("icon40");
    m_pDriver->prepareImage(pImage.getObject());
    OGLTileData* pTiles = surfaceTiles(pImage);
    EXPECT_EQ(std::make_pair(40, 40), textureSize(pTiles->getTextures()[0]));
    EXPECT_FLOAT_EQ(1.0f, pTiles->m_pS[2]);
    EXPECT_FLOAT_EQ(1.0f, pTiles->m_pT[2]);
}

TEST_F(TilesTest, PixelsWhosePitchIsNotPaddedToFourBytesUploadRowByRow)
{
    // 5 x 3 pixels of 3 bytes, rows 21 bytes apart (no alignment fits).
    const int nPitch = 21;
    std::vector<unsigned char> vPixels((size_t)(nPitch * 3), 0xEE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            unsigned char* p = &vPixels[(size_t)(y * nPitch + x * 3)];
            p[0] = (unsigned char)(x * 40);
            p[1] = (unsigned char)(y * 80);
            p[2] = 7;
        }
    OGLTileData tiles(true);
    tiles.alloc(1);
    tiles.m_nGeneration = SDL3DVideoDriverBase::getContextGeneration();
    m_pDriver->uploadTilePixels(&tiles, 0, 0, 0, 0, 5, 3, false, vPixels.data(), nPitch, 3);
    unsigned int nTexture = tiles.getTextures()[0];
    EXPECT_EQ(std::make_pair(8, 4), textureSize(nTexture));
    std::vector<unsigned char> v = texels(nTexture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // The repeated row and column beside the tile, and the corner
            // texel between them.
            int sx = x < 5 ? x : 4;
            int sy = y < 3 ? y : 2;
            size_t n = (size_t)((y * 8 + x) * 4);
            EXPECT_EQ(sx * 40, v[n]) << x << "," << y;
            EXPECT_EQ(sy * 80, v[n + 1]) << x << "," << y;
            EXPECT_EQ(7, v[n + 2]);
        }
    // The tile deletes what it made in the current context.
    tiles.deleteTextures();
    EXPECT_FALSE(glIsTexture(nTexture));
    EXPECT_EQ(nullptr, tiles.getTextures());
}

TEST_F(TilesTest, PalettedAndKeyedPixelsAreUploadedInTheirDisplayFormat)
{
    // An 8-bit picture with two palette colours.
    SDL_Surface* pPaletted = SDL_CreateRGBSurface(0, 4, 2, 8, 0, 0, 0, 0);
    ASSERT_NE(nullptr, pPaletted);
    SDL_Color aColors[2] = {{10, 20, 30, 0}, {200, 150, 100, 0}};
    SDL_SetColors(pPaletted, aColors, 0, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            ((Uint8*)pPaletted->pixels)[y * pPaletted->pitch + x] = (Uint8)((x + y) % 2);
    ImagePtr pImage = new SDLImage(pPaletted);
    m_pDriver->prepareImage(pImage.getObject());
    std::vector<unsigned char> v = texels(surfaceTiles(pImage)->getTextures()[0]);
    EXPECT_EQ(10, v[0]);
    EXPECT_EQ(30, v[2]);
    EXPECT_EQ(255, v[3]);
    EXPECT_EQ(200, v[4]);
    EXPECT_EQ(100, v[6]);
    // The surface itself is unchanged.
    EXPECT_TRUE(surfaceOf(pImage)->isPaletted());

    // A colour key over 3-byte pixels: the keyed pixels become transparent.
    SDL_Surface* pKeyed = SDL_CreateRGBSurface(0, 2, 1, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(nullptr, pKeyed);
    Uint8* p = (Uint8*)pKeyed->pixels;
    p[0] = 255, p[1] = 0, p[2] = 255; // the key
    p[3] = 1, p[4] = 2, p[5] = 3;
    ImagePtr pKeyedImage = new SDLImage(pKeyed);
    pKeyedImage->setColorKey(Color(255, 0, 255, 255));
    m_pDriver->prepareImage(pKeyedImage.getObject());
    v = texels(surfaceTiles(pKeyedImage)->getTextures()[0]);
    EXPECT_EQ(0, v[3]);
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 255}), std::vector<unsigned char>(v.begin() + 4, v.begin() + 8));
}

// ---- When textures are built again

TEST_F(TilesTest, SteadyFramesBuildNothingAndChangedPixelsRebuild)
{
    ImagePtr pImage = m_pApp->getImage("star");
    frame();
    m_pDriver->prepareImage(pImage.getObject());
    EXPECT_EQ(1, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(1, m_pDriver->getImageBuildCount());
    // 96 x 96: a 64 x 64 tile, the strips and the corner.
    EXPECT_EQ(4, m_pDriver->getTileUploadCount());
    for (int i = 0; i < 3; ++i) {
        frame();
        m_pDriver->prepareImage(pImage.getObject());
    }
    EXPECT_EQ(1, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(1, m_pDriver->getImageBuildCount());
    EXPECT_EQ(4, m_pDriver->getTileUploadCount());

    // New pixels in a later frame: textures and quads are built again, the
    // old texture deleted.
    unsigned int nOld = surfaceTiles(pImage)->getTextures()[0];
    frame();
    pImage->fill(Color(1, 2, 3, 255));
    m_pDriver->prepareImage(pImage.getObject());
    EXPECT_EQ(2, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(2, m_pDriver->getImageBuildCount());
    unsigned int nNew = surfaceTiles(pImage)->getTextures()[0];
    EXPECT_EQ(nNew, imageTiles(pImage)->getTextures()[0]);
    EXPECT_TRUE(glIsTexture(nNew));
    if (nNew != nOld) {
        EXPECT_FALSE(glIsTexture(nOld));
    }
    std::vector<unsigned char> v = texels(nNew);
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 255}), std::vector<unsigned char>(v.begin(), v.begin() + 4));
    // A modified picture keeps its pixels.
    EXPECT_TRUE(surfaceOf(pImage)->isLoaded());

    // A flip changes only the image's layout.
    frame();
    pImage->hflip();
    m_pDriver->prepareImage(pImage.getObject());
    EXPECT_EQ(2, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(3, m_pDriver->getImageBuildCount());
}

TEST_F(TilesTest, ImagesOfOneSurfaceFollowItsRebuildWhoeverCausedIt)
{
    ImagePtr pSheet = m_pApp->getImage("frames");
    ImagePtr pLeft = pSheet->createSubImage(0, 0, 32, 32, false);
    ImagePtr pRight = pSheet->createSubImage(64, 0, 32, 32, false);
    ASSERT_EQ(surfaceOf(pLeft), surfaceOf(pRight));
    m_pDriver->prepareImage(pLeft.getObject());
    m_pDriver->prepareImage(pRight.getObject());
    EXPECT_EQ(1, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(2, m_pDriver->getImageBuildCount());

    // The shared surface changes; the right image's draw rebuilds it.
    frame();
    surfaceOf(pLeft)->markModified();
    m_pDriver->prepareImage(pRight.getObject());
    EXPECT_EQ(2, m_pDriver->getSurfaceBuildCount());
    // The left image's quads still name the old texture: they are built
    // again at its next draw, then left alone.
    m_pDriver->prepareImage(pLeft.getObject());
    EXPECT_EQ(4, m_pDriver->getImageBuildCount());
    EXPECT_EQ(surfaceTiles(pLeft)->getTextures()[0], imageTiles(pLeft)->getTextures()[0]);
    m_pDriver->prepareImage(pLeft.getObject());
    m_pDriver->prepareImage(pRight.getObject());
    EXPECT_EQ(4, m_pDriver->getImageBuildCount());
}

TEST_F(TilesTest, ANewVideoContextRebuildsOnceAndDeletesOnlyItsOwnTextures)
{
    ImagePtr pOld = m_pApp->getImage("glow");
    m_pDriver->prepareImage(pOld.getObject());
    unsigned int nOldTexture = surfaceTiles(pOld)->getTextures()[0];
    int nGeneration = SDL3DVideoDriverBase::getContextGeneration();

    // A mode change in the same frame: every set is lost, rebuilt once at
    // its next use and then current, also within that frame.
    ASSERT_TRUE(m_pDriver->setVideoMode(800, 600, 12 | 32));
    EXPECT_GT(SDL3DVideoDriverBase::getContextGeneration(), nGeneration);
    EXPECT_FALSE(surfaceTiles(pOld)->isCurrentContext());
    ImagePtr pNew = m_pApp->getImage("star");
    m_pDriver->prepareImage(pNew.getObject());
    unsigned int nNewTexture = surfaceTiles(pNew)->getTextures()[0];
    for (int i = 0; i < 3; ++i)
        m_pDriver->prepareImage(pNew.getObject());
    frame();
    m_pDriver->prepareImage(pNew.getObject());
    EXPECT_EQ(2, m_pDriver->getSurfaceBuildCount());
    EXPECT_TRUE(surfaceTiles(pNew)->isCurrentContext());

    // The old picture's texture died with its context; forgetting it
    // deletes nothing in the new one, even where the names coincide.
    ASSERT_TRUE(glIsTexture(nNewTexture));
    (void)nOldTexture;
    pOld = ImagePtr();
    m_pApp->removeCachedImage("glow");
    EXPECT_TRUE(glIsTexture(nNewTexture));

    // A set of the current context deletes its textures with itself.
    pNew = ImagePtr();
    m_pApp->removeCachedImage("star");
    EXPECT_FALSE(glIsTexture(nNewTexture));
}

TEST_F(TilesTest, ACursorSpriteFollowsTheCursorImage)
{
    EXPECT_TRUE(isNULL(m_pDriver->getCursorSprite()));
    ImagePtr pArrow = m_pApp->getImage("icon40");
    m_pDriver->setCursorImage(pArrow.getObject());
    SpritePtr pSprite = m_pDriver->getCursorSprite();
    ASSERT_TRUE(notNULL(pSprite));
    EXPECT_EQ(pArrow, pSprite->getImage());
    EXPECT_EQ(0, pSprite->getZOrder());
    // A null image keeps the sprite.
    m_pDriver->setCursorImage(nullptr);
    EXPECT_TRUE(isNULL(m_pDriver->getCursorImage()));
    EXPECT_EQ(pSprite, m_pDriver->getCursorSprite());
}

// The icon handed to init goes to the window of every mode set.
TEST_F(TilesTest, TheWindowGetsTheIcon)
{
    ImagePtr pIcon = m_pApp->getImage("icon40");
    m_pDriver->init(pIcon);
    EXPECT_EQ(pIcon.getObject(), (Image*)m_pDriver->getIcon().getObject());
    ASSERT_TRUE(m_pDriver->setVideoMode(800, 600, 12 | 32));
    sdltest::XInput input;
    XWMHints* pHints = XGetWMHints(input.display(), sdltest::XInput::sdlTopWindow());
    ASSERT_NE(nullptr, pHints);
    EXPECT_TRUE(pHints->flags & IconPixmapHint);
    XFree(pHints);
}

// ---- The demonstration program

// Runs tools/spritedemo from the sample content folder on the private X
// server for a few frames: it must end by itself with status 0.
TEST(SpriteDemoTest, RunsForSomeFramesAndEnds)
{
    std::string sDemo = std::string(TAV_BINARY_DIR) + "/tools/spritedemo";
    struct stat info;
    if (stat(sDemo.c_str(), &info) != 0)
        GTEST_SKIP() << "the demonstration program is not built";
    sdltest::XServer::instance()->useScreen(sdltest::SCREEN_DESKTOP);
    pid_t nPid = fork();
    ASSERT_GE(nPid, 0);
    if (nPid == 0) {
        if (chdir(TAV_BINARY_DIR "/gamedata") != 0)
            _exit(90);
        // Mesa's and X11's allocations kept for the process's life are not
        // the demonstration's to free.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(sDemo.c_str(), sDemo.c_str(), "--frames", "30", (char*)nullptr);
        _exit(91);
    }
    int nStatus = -1;
    if (!testchild::waitForChild(nPid, &nStatus))
        FAIL() << "the demonstration did not end and was killed";
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(0, WEXITSTATUS(nStatus));
}

} // namespace
