// What sprites draw, read back from a real OpenGL window: position and
// hotspot (insertion point and virtual canvas), z order, alpha, tint,
// rotation and scale, additive blending, clip rectangles, stencil masks,
// polygons, flips, the sample pictures cut into tiles, the custom cursor,
// and that steady frames upload nothing.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

class SpriteDrawTest : public DrawFixture {
protected:
    // Checks a list of points against one colour.
    void expectAt(RGB const& expected, std::vector<std::pair<int, int>> const& points, int nTolerance = 2)
    {
        for (auto const& p : points)
            EXPECT_TRUE(near(expected, pixel(p.first, p.second), nTolerance)) << "at " << p.first << "," << p.second;
    }

    // A w x h image, the left half one colour and the right half another.
    ImagePtr halves(int nWidth, int nHeight, Color const& left, Color const& right)
    {
        ImagePtr pImage = solid(nWidth, nHeight, right);
        ImagePtr pLeft = solid(nWidth / 2, nHeight, left);
        pImage->copy(pLeft.getObject(), 0, 0);
        return pImage;
    }
};

const RGB BLACK{0, 0, 0};
const RGB RED{255, 0, 0};
const RGB GREEN{0, 255, 0};
const RGB BLUE{0, 0, 255};

// ---- Position and hotspot

TEST_F(SpriteDrawTest, TheInsertionPointLandsOnThePosition)
{
    ImagePtr pImage = solid(20, 10, Color(255, 0, 0, 255));
    pImage->setInsPoint(5, 4);
    add(pImage, 100.0f, 200.0f);
    frame();
    // The image covers x 95..114, y 196..205.
    expectAt(RED, {{95, 196}, {114, 205}, {104, 200}});
    expectAt(BLACK, {{94, 200}, {115, 200}, {100, 195}, {100, 206}});
}

TEST_F(SpriteDrawTest, StoredPixelsSitInTheirVirtualCanvas)
{
    // trimmed.spec puts the 40 x 30 block at (12, 9) of a 64 x 48 canvas.
    ImagePtr pImage = m_pApp->getImage("trimmed");
    ASSERT_EQ(64, pImage->getWidth());
    add(pImage, 200.0f, 100.0f);
    frame();
    EXPECT_TRUE(near(fileRGB("trimmed.png", 20, 15), pixel(232, 124)));
    EXPECT_TRUE(near(fileRGB("trimmed.png", 0, 0), pixel(212, 109)));
    EXPECT_TRUE(near(fileRGB("trimmed.png", 39, 29), pixel(251, 138)));
    expectAt(BLACK, {{211, 124}, {252, 124}, {232, 108}, {232, 139}});

    // With the hotspot at the canvas centre the block moves with it.
    pImage->setInsPoint(32, 24);
    frame();
    EXPECT_TRUE(near(fileRGB("trimmed.png", 20, 15), pixel(200, 100)));
}

// ---- Z order

TEST_F(SpriteDrawTest, HigherZIsDrawnAboveAndAmongEqualZTheLastAddedBeneath)
{
    struct {
        int nRedZ, nGreenZ;
        bool bRedFirst;
        RGB shown;
    } aCases[] = {
        {1, 0, true, RED},
        {1, 0, false, RED},
        {0, 1, true, GREEN},
        {-3, -3, true, RED},   // green came last: beneath
        {-3, -3, false, GREEN}, // red came last: beneath
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nRedZ) + " " + std::to_string(c.nGreenZ) + " " + std::to_string(c.bRedFirst));
        m_pMode->removeAllSprites();
        ImagePtr pRed = solid(50, 50, Color(255, 0, 0, 255));
        ImagePtr pGreen = solid(50, 50, Color(0, 255, 0, 255));
        if (c.bRedFirst) {
            add(pRed, 100.0f, 100.0f, c.nRedZ);
            add(pGreen, 120.0f, 120.0f, c.nGreenZ);
        } else {
            add(pGreen, 120.0f, 120.0f, c.nGreenZ);
            add(pRed, 100.0f, 100.0f, c.nRedZ);
        }
        frame();
        EXPECT_TRUE(near(c.shown, pixel(130, 130)));
        EXPECT_TRUE(near(RED, pixel(105, 105)));
        EXPECT_TRUE(near(GREEN, pixel(165, 165)));
    }

    // A change of z re-sorts the sprite as if it had just been added.
    m_pMode->removeAllSprites();
    SpritePtr pRed = add(solid(50, 50, Color(255, 0, 0, 255)), 100.0f, 100.0f, 0);
    add(solid(50, 50, Color(0, 255, 0, 255)), 120.0f, 120.0f, 0);
    frame();
    EXPECT_TRUE(near(RED, pixel(130, 130)));
    pRed->setZOrder(4);
    pRed->setZOrder(0);
    frame();
    EXPECT_TRUE(near(GREEN, pixel(130, 130)));
}

// ---- Alpha and tint

TEST_F(SpriteDrawTest, AlphaOfSpriteImageAndPixelsMultiply)
{
    struct {
        char const* psCase;
        Color color;
        bool bAlphaChannel;
        int nSurfaceAlpha; // -1: as made
        float fSpriteAlpha;
        RGB shown;
    } aCases[] = {
        {"half", Color(255, 0, 0, 255), true, -1, 0.5f, RGB{128, 0, 127}},
        {"pixel alpha", Color(255, 0, 0, 128), true, -1, 1.0f, RGB{128, 0, 127}},
        {"pixel alpha times sprite", Color(255, 0, 0, 128), true, -1, 0.5f, RGB{64, 0, 191}},
        {"surface alpha", Color(255, 0, 0, 255), false, 128, 0.5f, RGB{64, 0, 191}},
        {"clamped above", Color(255, 0, 0, 255), true, -1, 3.0f, RED},
        {"clamped below", Color(255, 0, 0, 255), true, -1, -1.0f, BLUE},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.psCase);
        m_pMode->removeAllSprites();
        add(solid(100, 100, Color(0, 0, 255, 255)), 100.0f, 100.0f, 0);
        ImagePtr pImage = solid(50, 50, c.color, c.bAlphaChannel);
        if (c.nSurfaceAlpha >= 0)
            pImage->setSurfaceAlpha((unsigned char)c.nSurfaceAlpha);
        add(pImage, 120.0f, 120.0f, 1)->setAlpha(c.fSpriteAlpha);
        frame();
        EXPECT_TRUE(near(c.shown, pixel(140, 140)));
        EXPECT_TRUE(near(BLUE, pixel(110, 110)));
    }
}

TEST_F(SpriteDrawTest, TheTintScalesTheColours)
{
    struct {
        Color color;
        Color tint;
        RGB shown;
    } aCases[] = {
        {Color(255, 255, 255, 255), Color(255, 128, 0, 255), RGB{255, 128, 0}},
        {Color(200, 100, 40, 255), Color(128, 255, 64, 255), RGB{100, 100, 10}},
        // The tint's alpha is not used.
        {Color(255, 255, 255, 255), Color(255, 255, 255, 0), RGB{255, 255, 255}},
    };
    for (auto const& c : aCases) {
        m_pMode->removeAllSprites();
        add(solid(50, 50, c.color), 100.0f, 100.0f)->setTint(c.tint);
        frame();
        EXPECT_TRUE(near(c.shown, pixel(125, 125)));
    }
}

// ---- Rotation and scale

TEST_F(SpriteDrawTest, RotationAndScaleTurnAboutThePosition)
{
    typedef std::vector<std::pair<int, int>> Points;
    struct {
        float fAngle, fScaleX, fScaleY;
        Points red;
        Points black;
    } aCases[] = {
        {0.0f, 1.0f, 1.0f, {{418, 300}, {382, 300}, {400, 304}}, {{400, 308}, {422, 300}, {377, 300}}},
        // Positive angles turn clockwise on the screen.
        {90.0f, 1.0f, 1.0f, {{400, 318}, {400, 282}}, {{418, 300}, {382, 300}}},
        {30.0f, 1.0f, 1.0f, {{413, 307}, {387, 293}}, {{413, 292}, {387, 308}}},
        {0.0f, 2.0f, 1.0f, {{438, 300}, {362, 300}}, {{442, 300}, {400, 307}}},
        {0.0f, 1.0f, 3.0f, {{400, 313}, {400, 287}}, {{400, 317}, {422, 300}}},
        // The scale works along the sprite's own axes, before the turn.
        {90.0f, 2.0f, 1.0f, {{400, 338}, {400, 262}}, {{400, 342}, {410, 300}}},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(std::to_string(c.fAngle) + " " + std::to_string(c.fScaleX) + " " + std::to_string(c.fScaleY));
        m_pMode->removeAllSprites();
        ImagePtr pBar = solid(40, 10, Color(255, 0, 0, 255));
        pBar->setInsPoint(20, 5);
        SpritePtr pSprite = add(pBar, 400.0f, 300.0f);
        pSprite->setAngle(c.fAngle);
        pSprite->setScale(c.fScaleX, c.fScaleY);
        frame();
        expectAt(RED, c.red, 8);
        expectAt(BLACK, c.black, 8);
    }
}

// ---- Blending

TEST_F(SpriteDrawTest, AdditiveBlendingAddsTheColourTimesAlpha)
{
    struct {
        int nBlend;
        float fAlpha;
        RGB shown;
    } aCases[] = {
        {Sprite::BLEND_NORMAL, 1.0f, RGB{0, 200, 0}},
        {Sprite::BLEND_ADDITIVE, 1.0f, RGB{100, 200, 0}},
        {Sprite::BLEND_ADDITIVE, 0.5f, RGB{100, 100, 0}},
        {Sprite::BLEND_NORMAL, 0.5f, RGB{50, 100, 0}},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nBlend) + " " + std::to_string(c.fAlpha));
        m_pMode->removeAllSprites();
        add(solid(100, 100, Color(100, 0, 0, 255)), 100.0f, 100.0f, 0);
        SpritePtr pTop = add(solid(50, 50, Color(0, 200, 0, 255)), 120.0f, 120.0f, 1);
        pTop->setBlendMode(c.nBlend);
        pTop->setAlpha(c.fAlpha);
        frame();
        EXPECT_TRUE(near(c.shown, pixel(140, 140)));
        EXPECT_TRUE(near(RGB{100, 0, 0}, pixel(110, 110)));
    }
}

// ---- Clip rectangles

TEST_F(SpriteDrawTest, AClipRectangleCutsWhatIsDrawn)
{
    SpritePtr pSprite = add(solid(100, 100, Color(255, 0, 0, 255)), 100.0f, 100.0f);
    pSprite->setClipRect(Rect(150, 120, 300, 300));
    frame();
    expectAt(RED, {{150, 150}, {160, 120}, {199, 199}});
    expectAt(BLACK, {{149, 150}, {160, 119}, {120, 110}});

    // The clip is in screen pixels: moving the sprite moves the cut.
    pSprite->setPosition(Point(180.0f, 100.0f));
    frame();
    expectAt(RED, {{180, 150}, {279, 150}});
    expectAt(BLACK, {{170, 150}, {280, 150}});

    // A clip away from the sprite leaves nothing to draw.
    pSprite->setClipRect(Rect(500, 500, 600, 600));
    frame();
    expectAt(BLACK, {{200, 150}});
    pSprite->clearClipRect();
    frame();
    expectAt(RED, {{180, 100}, {279, 199}});
}

TEST_F(SpriteDrawTest, NothingIsDrawnOutsideTheClipRectangleScaledOrNot)
{
    // Each sprite covers the screen from (100, 100) to (299, 299); the clip
    // cuts it on all four sides, on edges that need not fall on the
    // image's own pixels. Read back: the pixel just inside and just
    // outside each edge.
    struct {
        int nSize;
        float fScaleX, fScaleY;
        Rect clip;
    } const aCases[] = {
        {200, 1.0f, 1.0f, Rect(130, 120, 170, 160)},
        {200, 1.0f, 1.0f, Rect(101, 101, 299, 299)},
        {100, 2.0f, 2.0f, Rect(131, 121, 171, 161)},
        {100, 2.0f, 2.0f, Rect(130, 120, 170, 160)},
        {400, 0.5f, 0.5f, Rect(133, 121, 171, 167)},
        {100, 2.0f, 2.0f, Rect(101, 103, 297, 299)},
    };
    for (auto const& c : aCases) {
        Rect const& r = c.clip;
        SCOPED_TRACE(::testing::Message() << "size " << c.nSize << " scale " << c.fScaleX << " clip " << r.left << ","
                                          << r.top << " - " << r.right << "," << r.bottom);
        m_pMode->removeAllSprites();
        SpritePtr pSprite = add(solid(c.nSize, c.nSize, Color(255, 0, 0, 255)), 100.0f, 100.0f);
        pSprite->setScale(c.fScaleX, c.fScaleY);
        pSprite->setClipRect(r);
        frame();
        int nMidX = (r.left + r.right) / 2;
        int nMidY = (r.top + r.bottom) / 2;
        expectAt(RED, {{r.left, nMidY}, {r.right - 1, nMidY}, {nMidX, r.top}, {nMidX, r.bottom - 1},
                       {r.left, r.top}, {r.right - 1, r.bottom - 1}}, 0);
        expectAt(BLACK, {{r.left - 1, nMidY}, {r.right, nMidY}, {nMidX, r.top - 1}, {nMidX, r.bottom},
                         {r.right, r.bottom}, {r.left - 1, r.top - 1}}, 0);
    }
}

// ---- Stencil masks

TEST_F(SpriteDrawTest, AMaskSpriteLimitsTheMaskedOnes)
{
    // The round button's opaque pixels write the mask; its transparent
    // corners and everything around it do not.
    SpritePtr pMask = add(m_pApp->getImage("icon40"), 300.0f, 300.0f, 0);
    pMask->setMaskMode(Sprite::MASK_WRITE);
    SpritePtr pMasked = add(solid(200, 200, Color(0, 0, 255, 255)), 250.0f, 250.0f, 1);
    pMasked->setMasked(true);
    frame();
    expectAt(BLUE, {{320, 320}, {305, 320}, {320, 335}}, 0);
    expectAt(BLACK, {{301, 301}, {338, 338}, {260, 260}, {420, 420}}, 0);
    EXPECT_TRUE(m_pDriver->isStencilUsed());

    // Mask mode 3 draws the mask sprite too.
    pMask->setMaskMode(Sprite::MASK_WRITE | Sprite::MASK_DRAW_COLOR);
    pMasked->setPosition(Point(320.0f, 250.0f));
    frame();
    EXPECT_TRUE(near(fileRGB("icon40.png", 10, 20), pixel(310, 320)));
    expectAt(BLUE, {{325, 320}}, 0);

    // The mask of a frame is gone at the next: without the mask sprite the
    // masked one shows nowhere.
    m_pMode->removeSprite(pMask);
    frame();
    expectAt(BLACK, {{325, 320}, {310, 320}}, 0);
}

TEST_F(SpriteDrawTest, MaskModeFourClearsEarlierMasks)
{
    SpritePtr pLeft = add(solid(50, 50, Color(255, 255, 255, 255)), 100.0f, 100.0f, 0);
    pLeft->setMaskMode(Sprite::MASK_WRITE);
    SpritePtr pRight = add(solid(50, 50, Color(255, 255, 255, 255)), 200.0f, 100.0f, 1);
    pRight->setMaskMode(Sprite::MASK_WRITE);
    add(solid(300, 100, Color(0, 255, 0, 255)), 50.0f, 80.0f, 2)->setMasked(true);
    frame();
    expectAt(GREEN, {{120, 120}, {220, 120}}, 0);
    expectAt(BLACK, {{170, 120}, {60, 90}}, 0);

    pRight->setMaskMode(Sprite::MASK_WRITE | Sprite::MASK_CLEAR);
    frame();
    expectAt(GREEN, {{220, 120}}, 0);
    expectAt(BLACK, {{120, 120}, {170, 120}}, 0);
}

// ---- Polygons

TEST_F(SpriteDrawTest, APolygonSpriteIsAFilledShapeInItsTint)
{
    m_pMode->addSprite(new Sprite(solid(100, 100, Color(0, 0, 255, 255)), Point(100.0f, 100.0f), 0));
    SpritePtr pShape = add(solid(10, 10, Color(255, 255, 255, 255)), 100.0f, 100.0f, 1);
    KEL::List<Point> lPoints;
    lPoints.addTail(Point(0.0f, 0.0f));
    lPoints.addTail(Point(100.0f, 0.0f));
    lPoints.addTail(Point(0.0f, 100.0f));
    pShape->setPolygon(lPoints);
    pShape->setTint(Color(0, 255, 0, 255));
    frame();
    // The triangle instead of the image.
    expectAt(GREEN, {{105, 105}, {110, 180}, {180, 110}});
    expectAt(BLUE, {{190, 190}, {160, 160}});

    pShape->setAlpha(0.5f);
    frame();
    EXPECT_TRUE(near(RGB{0, 128, 127}, pixel(110, 110)));
}

// ---- Flips

TEST_F(SpriteDrawTest, PendingFlipsShowTheImageMirrored)
{
    ImagePtr pImage = halves(40, 20, Color(255, 0, 0, 255), Color(0, 0, 255, 255));
    pImage->setInsPoint(20, 10);
    add(pImage, 400.0f, 300.0f);
    frame();
    expectAt(RED, {{385, 300}});
    expectAt(BLUE, {{415, 300}});

    pImage->hflip();
    frame();
    expectAt(BLUE, {{385, 300}});
    expectAt(RED, {{415, 300}});
    bool bHFlip = false;
    pImage->getFlips(&bHFlip, nullptr);
    EXPECT_TRUE(bHFlip); // drawing did not touch the pixels

    // Turned a quarter: the halves are on top of each other; a vertical
    // flip swaps them.
    pImage->hflip();
    m_pMode->getSprites().getAt(0)->setAngle(90.0f);
    frame();
    expectAt(RED, {{400, 285}});
    expectAt(BLUE, {{400, 315}});
    pImage->vflip();
    frame();
    expectAt(RED, {{400, 285}});
    pImage->hflip();
    frame();
    expectAt(BLUE, {{400, 285}});
}

// ---- The sample pictures

TEST_F(SpriteDrawTest, TheBackgroundIsDrawnWithoutSeamsAcrossItsTiles)
{
    add(m_pApp->getImage("background"), 0.0f, 0.0f);
    frame();
    const int anX[] = {0, 255, 256, 511, 512, 767, 768, 799};
    const int anY[] = {0, 63, 64, 300, 575, 576, 599};
    for (int x : anX)
        for (int y : anY)
            EXPECT_TRUE(near(fileRGB("background.jpg", x, y), pixel(x, y), 1)) << x << "," << y;
    EXPECT_EQ(40, m_pDriver->getTileUploadCount());
}

TEST_F(SpriteDrawTest, SideFilesShapeWhatIsDrawn)
{
    add(solid(800, 600, Color(0, 255, 0, 255)), 0.0f, 0.0f, -1);
    // The sub-image: cell 2 of the sheet.
    add(m_pApp->getImage("frame2"), 50.0f, 50.0f);
    // The colour key: the magenta ground is transparent.
    add(m_pApp->getImage("keyed"), 200.0f, 50.0f);
    // The alpha mask: opaque disc, transparent corners.
    add(m_pApp->getImage("masked"), 400.0f, 50.0f);
    // TGA.
    add(m_pApp->getImage("badge.tga"), 600.0f, 50.0f);
    frame();
    EXPECT_TRUE(near(fileRGB("frames.png", 64 + 16, 24), pixel(66, 74)));
    EXPECT_TRUE(near(GREEN, pixel(51, 51)));
    EXPECT_TRUE(near(GREEN, pixel(201, 51)));
    EXPECT_TRUE(near(GREEN, pixel(201, 112)));
    EXPECT_TRUE(near(fileRGB("keyed.png", 32, 32), pixel(232, 82)));
    EXPECT_TRUE(near(GREEN, pixel(401, 51)));
    EXPECT_TRUE(near(fileRGB("masked.jpg", 64, 64), pixel(464, 114), 3));
    EXPECT_TRUE(near(GREEN, pixel(600, 50)));
    EXPECT_TRUE(near(RGB{255, 255, 0}, pixel(605, 55)));
    EXPECT_TRUE(near(RGB{0, 0, 255}, pixel(630, 90)));
}

// ---- The custom cursor

TEST_F(SpriteDrawTest, TheCustomCursorIsDrawnAtTheMouseAfterEveryMode)
{
    add(solid(800, 600, Color(0, 0, 255, 255)), 0.0f, 0.0f, 1000);
    m_pDriver->setCursorImage(solid(8, 8, Color(0, 255, 0, 255)).getObject());
    m_pDriver->setCustomCursor(true);
    m_pPlatform->setMousePosition(200, 150);
    ASSERT_TRUE(sdltest::pumpUntil([this] { frame(); },
                                   [this] {
                                       int nX = 0, nY = 0;
                                       m_pApp->getMousePosition(&nX, &nY);
                                       return nX == 200 && nY == 150;
                                   }));
    frame();
    expectAt(GREEN, {{200, 150}, {207, 157}}, 0);
    expectAt(BLUE, {{199, 150}, {208, 157}}, 0);

    m_pDriver->setCursorVisible(false);
    frame();
    expectAt(BLUE, {{203, 153}}, 0);
    m_pDriver->setCursorVisible(true);
    m_pDriver->setCustomCursor(false);
    frame();
    expectAt(BLUE, {{203, 153}}, 0);
}

// ---- Steady frames

TEST_F(SpriteDrawTest, SteadyFramesUploadNoTexture)
{
    add(m_pApp->getImage("background"), 0.0f, 0.0f, -10);
    char const* apsNames[] = {"star", "glow", "icon40", "frame2"};
    std::vector<SpritePtr> vSprites;
    for (int i = 0; i < 40; ++i)
        vSprites.push_back(add(m_pApp->getImage(apsNames[i % 4]), (float)(i * 19 % 760), (float)(i * 37 % 560), i % 3));
    frame();
    int nUploads = m_pDriver->getTileUploadCount();
    int nSurfaces = m_pDriver->getSurfaceBuildCount();
    int nImages = m_pDriver->getImageBuildCount();
    EXPECT_EQ(5, nSurfaces); // frame2 shares the sheet "frames"
    for (int nFrame = 0; nFrame < 5; ++nFrame) {
        // Moving, turning and fading change no texture.
        for (size_t i = 0; i < vSprites.size(); ++i) {
            vSprites[i]->move(Point(1.0f, 0.5f));
            vSprites[i]->setAngle((float)(nFrame * 10));
            vSprites[i]->setAlpha(1.0f - 0.1f * (float)nFrame);
        }
        frame();
    }
    EXPECT_EQ(nUploads, m_pDriver->getTileUploadCount());
    EXPECT_EQ(nSurfaces, m_pDriver->getSurfaceBuildCount());
    EXPECT_EQ(nImages, m_pDriver->getImageBuildCount());
}

} // namespace
