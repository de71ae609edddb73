// Sprites: construction and attributes, screen rectangles and coordinate
// transforms, the position setter that keeps the image in place, clipping,
// hit tests, controllers, user data, tooltips through the owning mode and
// cloning.
#include "engine/testutil/fake_services.h"
#include "engine/testutil/modes_test_util.h"

#include "engine/gfx/geometry.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace modestest;

namespace {

// Base for the tests below. GoogleTest builds a new fixture object for every test, so no sprite or
// event carries over. The sprites themselves are made inside the tests and belong to m_pMode only
// once addSprite is called; many tests leave that out on purpose and check a sprite that has no
// mode.
class SpriteTest : public ModesFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base version has to be run by hand,
        // and before ownMode uses what the base prepared.
        ModesFixture::SetUp();
        m_pMode = ownMode("M");
    }

    // Plain pointer that this class never deletes. The name "M" given in SetUp comes back as the
    // prefix of the mode's recorded events, as in "M.onUpdate".
    enginetest::RecordingMode* m_pMode = nullptr;
};

// Compares edge by edge with EXPECT, so a failure names the wrong edge and the other three are
// still checked. Right and bottom are exclusive: a 40 x 20 image at (100, 50) gives 100, 50, 140,
// 70.
void expectRect(Rect const& expected, Rect const& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

// The default tolerance absorbs plain float rounding, such as -0.7f + 1.0f not being exactly 0.3f.
// Callers pass 0.01 where sines and cosines are involved.
void expectPoint(float fX, float fY, Point const& actual, float fTolerance = 0.001f)
{
    EXPECT_NEAR(fX, actual.x, fTolerance);
    EXPECT_NEAR(fY, actual.y, fTolerance);
}

// The axis-aligned bounds of the corners of r (relative to the insertion
// point) after scaling and then turning by the angle, moved by (x, y).
void expectTransformedBounds(Rect const& r, float fScaleX, float fScaleY, float fAngle, float fX, float fY,
                             Rect const& actual)
{
    // Angles are in degrees. With y growing downwards this rotation turns clockwise on the screen:
    // at 90 degrees the offset (10, 0) becomes (0, 10).
    double dRad = fAngle * M_PI / 180.0;
    double aCorners[4][2] = {{(double)r.left, (double)r.top},
                             {(double)r.right, (double)r.top},
                             {(double)r.right, (double)r.bottom},
                             {(double)r.left, (double)r.bottom}};
    // Start values far outside the screen, so the first corner replaces them all.
    double dMinX = 1e9, dMinY = 1e9, dMaxX = -1e9, dMaxY = -1e9;
    for (auto& c : aCorners) {
        // Scaling has to come before the turn. With unequal factors the other order would stretch
        // along the screen's axes instead of the sprite's own.
        double x = c[0] * fScaleX;
        double y = c[1] * fScaleY;
        double rx = x * cos(dRad) - y * sin(dRad) + fX;
        double ry = x * sin(dRad) + y * cos(dRad) + fY;
        dMinX = fmin(dMinX, rx);
        dMinY = fmin(dMinY, ry);
        dMaxX = fmax(dMaxX, rx);
        dMaxY = fmax(dMaxY, ry);
    }
    // Corners are truncated towards zero; float rounding may land a corner
    // one below a whole number.
    EXPECT_NEAR(trunc(dMinX), actual.left, 1.0);
    EXPECT_NEAR(trunc(dMinY), actual.top, 1.0);
    EXPECT_NEAR(trunc(dMaxX), actual.right, 1.0);
    EXPECT_NEAR(trunc(dMaxY), actual.bottom, 1.0);
    // The tolerance of one pixel above could let an empty or inverted rectangle through for a
    // small sprite, so the order of the edges is checked separately. It matters for negative
    // scales, which swap the corners.
    EXPECT_LT(actual.left, actual.right);
    EXPECT_LT(actual.top, actual.bottom);
}

// ---------------------------------------------------------------------------
// Construction and attributes

TEST_F(SpriteTest, NewSpriteWithoutImageIsVisibleButEmpty)
{
    // Visibility and having something to show are separate here: the sprite reports itself visible
    // while its size, rectangles and hit test all behave as empty.
    SpritePtr pSprite = new Sprite(Point(3.5f, 4.25f), 7);
    EXPECT_TRUE(pSprite->isVisible());
    EXPECT_TRUE(isNULL(pSprite->getImage()));
    EXPECT_TRUE(isNULL(pSprite->getDisplayImage()));
    EXPECT_EQ(0, pSprite->getWidth());
    EXPECT_EQ(0, pSprite->getHeight());
    expectRect(Rect(), pSprite->getBoundingRect());
    expectRect(Rect(), pSprite->getContentsBoundingRect());
    EXPECT_FALSE(pSprite->hitTest(Point(3.5f, 4.25f)));
    expectPoint(3.5f, 4.25f, pSprite->getPosition());
    EXPECT_EQ(7, pSprite->getZOrder());
    EXPECT_EQ(1.0f, pSprite->getAlpha());
    EXPECT_EQ(Color(255, 255, 255, 255), pSprite->getTint());
    EXPECT_EQ(Sprite::MASK_DRAW_COLOR, pSprite->getMaskMode());
    EXPECT_EQ(Sprite::BLEND_NORMAL, pSprite->getBlendMode());
    EXPECT_EQ(Sprite::HIT_OPAQUE, pSprite->getHitMode());
    EXPECT_FALSE(pSprite->isMasked());
    EXPECT_FALSE(pSprite->hasClipRect());
    EXPECT_EQ(nullptr, pSprite->getMode());

    SpritePtr pInts = new Sprite(-2, 9, 4);
    expectPoint(-2.0f, 9.0f, pInts->getPosition());
    EXPECT_EQ(4, pInts->getZOrder());
}

TEST_F(SpriteTest, SettingAnImageShowsAndNoImageHides)
{
    SpritePtr pSprite = new Sprite(makeImage(40, 20), 0, 0, 0);
    EXPECT_TRUE(pSprite->isVisible());
    EXPECT_EQ(40, pSprite->getWidth());
    EXPECT_EQ(20, pSprite->getHeight());
    pSprite->setImage(ImagePtr());
    EXPECT_FALSE(pSprite->isVisible());
    // Hiding the sprite explicitly shows that setImage with a real image makes it visible again
    // even then. Code that swaps the picture of a hidden sprite has to hide it again afterwards.
    pSprite->setVisible(false);
    ImagePtr pImage = makeImage(8, 6);
    pSprite->setImage(pImage);
    EXPECT_TRUE(pSprite->isVisible());
    EXPECT_EQ(pImage.getObject(), pSprite->getDisplayImage().getObject());
    // The size of an invisible sprite is 0.
    pSprite->setVisible(false);
    // The image is still 8 x 6; the sprite's own size depends on visibility as well as on the
    // image.
    EXPECT_EQ(0, pSprite->getWidth());
}

TEST_F(SpriteTest, ImageByNameComesFromTheApplication)
{
    ImagePtr pImage = makeImage(5, 5);
    m_pApp->addImage("Pictures/Lamp", pImage, true);
    // The name differs in case from the registered "Pictures/Lamp", so this also pins that picture
    // names match without regard to case. User data names, tested further down, do not.
    SpritePtr pSprite = new Sprite("pictures/lamp", 1, 2, 3);
    EXPECT_EQ(pImage.getObject(), pSprite->getImage().getObject());
    EXPECT_TRUE(pSprite->isVisible());
}

// A sprite needs no application: its pictures come from whatever is
// installed as the pictures service.
TEST(SpriteWithoutApplication, ImageByNameComesFromTheInstalledPictures)
{
    // A precondition, not a result: with an application alive the picture might come from there
    // and the test would prove nothing. That is also why this is a plain TEST without the fixture.
    ASSERT_EQ(nullptr, GameApp::getInstance());
    // Declaring the object is all the test does to install it. It is declared before the image and
    // the sprite, so it is destroyed after them.
    enginetest::FakePictures pictures;
    ImagePtr pImage = new imagetest::MemImage(5, 4, false);
    pictures.addImage("lamp", pImage, true);
    SpritePtr pSprite = new Sprite("lamp", 1, 2, 3);
    EXPECT_EQ(pImage.getObject(), pSprite->getImage().getObject());
    EXPECT_TRUE(pSprite->isVisible());
    EXPECT_EQ(5, pSprite->getWidth());
}

TEST_F(SpriteTest, IntegerPositionsTruncateTowardsZero)
{
    SpritePtr pSprite = new Sprite();
    pSprite->setPosition(-0.7f, 2.9f);
    // Starting at 5 makes a getter that writes nothing fail. The x case tells truncation from
    // rounding down: -0.7 must become 0, where floor would give -1.
    int nX = 5;
    int nY = 5;
    pSprite->getPosition(&nX, &nY);
    EXPECT_EQ(0, nX);
    EXPECT_EQ(2, nY);
    EXPECT_EQ(0, pSprite->getX());
    EXPECT_EQ(2, pSprite->getY());
    // The move adds to the stored floats, not to the truncated values: -0.7 + 1 gives 0.3 and 2.9
    // - 3 gives -0.1. Starting from the integers (0, 2) would give (1, -1).
    pSprite->move(Point(1.0f, -3.0f));
    expectPoint(0.3f, -0.1f, pSprite->getPosition());
}

TEST_F(SpriteTest, AlphaAndAngleAreStoredAsGiven)
{
    SpritePtr pSprite = new Sprite();
    // The setters neither clamp nor wrap, so callers read back exactly what they wrote: 1.5 stays
    // 1.5 and 725 degrees does not become 5. Limiting alpha to the visible range is left to
    // drawing.
    pSprite->setAlpha(1.5f);
    EXPECT_EQ(1.5f, pSprite->getAlpha());
    pSprite->setAlpha(-1.0f);
    EXPECT_EQ(-1.0f, pSprite->getAlpha());
    pSprite->setAngle(725.0f);
    EXPECT_EQ(725.0f, pSprite->getAngle());
}

// ---------------------------------------------------------------------------
// Screen rectangles and transforms

struct BoundsCase {
    char const* psName;
    float fScaleX;
    float fScaleY;
    float fAngle;
};

// Works in two passes: the turned and scaled cases are compared with bounds computed independently
// by expectTransformedBounds, within a pixel, and then the cases without a real turn are held to
// exact numbers.
TEST_F(SpriteTest, BoundingRectanglesFollowScaleAndRotation)
{
    // Image 40 x 20, insertion point (10, 5), at (100, 50).
    BoundsCase const cases[] = {
        {"plain", 1.0f, 1.0f, 0.0f},       {"scaled", 2.0f, 2.0f, 0.0f},
        {"mirrored", -1.0f, 1.0f, 0.0f},   {"full turn", 1.0f, 1.0f, 360.0f},
        {"quarter turn", 1.0f, 1.0f, 90.0f}, {"mirrored and turned", -1.0f, 1.0f, 30.0f},
        {"negative angle", 0.5f, 3.0f, -45.0f},
    };
    for (BoundsCase const& c : cases) {
        SCOPED_TRACE(c.psName);
        SpritePtr pSprite = new Sprite(makeImage(40, 20, 10, 5), 100, 50, 0);
        pSprite->setScale(c.fScaleX, c.fScaleY);
        pSprite->setAngle(c.fAngle);
        // The rectangle is the image relative to its insertion point: 0 - 10 and 0 - 5 for the top
        // left, 40 - 10 and 20 - 5 for the bottom right.
        expectTransformedBounds(Rect(-10, -5, 30, 15), c.fScaleX, c.fScaleY, c.fAngle, 100.0f, 50.0f,
                                pSprite->getBoundingRect());
    }
    // The exact values without rotation.
    SpritePtr pSprite = new Sprite(makeImage(40, 20, 10, 5), 100, 50, 0);
    expectRect(Rect(90, 45, 130, 65), pSprite->getBoundingRect());
    // Mirroring happens about the position, not the middle of the image. The 30 pixels right of
    // the insertion point now lie left of x 100 and the 10 left of it lie right, which gives 70 to
    // 110.
    pSprite->setScale(-1.0f, 1.0f);
    expectRect(Rect(70, 45, 110, 65), pSprite->getBoundingRect());
    pSprite->setScale(1.0f);
    // In floating point the sine of a full turn is not exactly 0, and truncating a corner that
    // lands a hair below a whole number would lose a pixel. The result still has to equal the
    // unturned one.
    pSprite->setAngle(360.0f);
    expectRect(Rect(90, 45, 130, 65), pSprite->getBoundingRect());
    pSprite->setVisible(false);
    expectRect(Rect(), pSprite->getBoundingRect());
}

TEST_F(SpriteTest, ContentsRectangleIsTheStoredBlock)
{
    // 20 x 10 stored pixels at (5, 4) of a 40 x 20 canvas, insertion (10, 5).
    ImagePtr pImage = makeImage(20, 10);
    // The bounding rectangle uses the canvas: 100 - 10 = 90 and 50 - 5 = 45, plus 40 and 20. The
    // contents rectangle starts at the block's offset within it, 90 + 5 = 95 and 45 + 4 = 49, and
    // spans the stored 20 x 10.
    pImage->setVirtualCanvas(5, 4, 40, 20);
    pImage->setInsPoint(10, 5);
    SpritePtr pSprite = new Sprite(pImage, 100, 50, 0);
    expectRect(Rect(90, 45, 130, 65), pSprite->getBoundingRect());
    expectRect(Rect(95, 49, 115, 59), pSprite->getContentsBoundingRect());
}

TEST_F(SpriteTest, AlignedPositionsPickEdgesAndCentres)
{
    ImagePtr pImage = makeImage(20, 10);
    pImage->setVirtualCanvas(5, 4, 40, 20);
    pImage->setInsPoint(10, 5);
    SpritePtr pSprite = new Sprite(pImage, 100, 50, 0);
    // Right and bottom give the exclusive edge, 90 + 40 = 130 and 45 + 20 = 65, and the centre is
    // halfway, 110 and 55. A missing bit on one axis means left or top, except that flags of 0
    // return the position itself. ALIGN_CONTENTS swaps the canvas for the stored block.
    struct {
        int nFlags;
        float fX;
        float fY;
    } const cases[] = {
        {0, 100, 50},
        {ALIGN_LEFT | ALIGN_TOP, 90, 45},
        {ALIGN_RIGHT | ALIGN_BOTTOM, 130, 65},
        {ALIGN_HCENTER | ALIGN_VCENTER, 110, 55},
        {ALIGN_BOTTOM, 90, 65},                      // no horizontal bit: left
        {ALIGN_LEFT | ALIGN_RIGHT, 90, 45},          // left is tested first
        {ALIGN_CONTENTS | ALIGN_RIGHT | ALIGN_BOTTOM, 115, 59},
        {ALIGN_CONTENTS, 95, 49},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.nFlags);
        expectPoint(c.fX, c.fY, pSprite->getAlignedPosition(c.nFlags));
    }
}

TEST_F(SpriteTest, ScreenAndImageCoordinatesRoundTrip)
{
    SpritePtr pSprite = new Sprite(makeImage(40, 20, 10, 5), 100, 50, 0);
    // A turn together with unequal scales makes the order of the steps count, so an inverse that
    // undoes them in the wrong order cannot pass the round trip.
    pSprite->setAngle(30.0f);
    pSprite->setScale(2.0f, 0.5f);
    // The position is the insertion point.
    expectPoint(10.0f, 5.0f, pSprite->screenToImage(Point(100.0f, 50.0f)));
    Point const points[] = {Point(0, 0), Point(37.5f, 12.25f), Point(-3, 19)};
    for (Point const& p : points) {
        Point screen = pSprite->imageToScreen(p);
        expectPoint(p.x, p.y, pSprite->screenToImage(screen), 0.01f);
    }
    // The image's top-left corner, scaled and turned by hand.
    Point expected = rotatePoint(Point(-10.0f * 2.0f, -5.0f * 0.5f), 30.0f) + Point(100.0f, 50.0f);
    // The round trip alone would pass if both directions shared one mistake, so this direction is
    // checked by itself. The offset (-10, -5) scales to (-20, -2.5) and turns by 30 degrees to
    // about (-16.07, -12.17), which lands near (83.93, 37.83).
    Point actual = pSprite->imageToScreen(Point(0.0f, 0.0f));
    expectPoint(expected.x, expected.y, actual, 0.01f);
}

TEST_F(SpriteTest, ScreenToImageCountsStoredPixelsPerDrawnPixel)
{
    ImagePtr pImage = makeImage(40, 20, 10, 5);
    // Two stored pixels per drawn pixel: 3 screen pixels right of the position are 6 image pixels
    // right of the insertion point, so x is 10 + 6 = 16. The insertion point itself is not
    // multiplied.
    pImage->setPixelScale(2.0f);
    SpritePtr pSprite = new Sprite(pImage, 100, 50, 0);
    expectPoint(16.0f, 5.0f, pSprite->screenToImage(Point(103.0f, 50.0f)));
}

TEST_F(SpriteTest, KeepingTheImageMovesTheAnchorInstead)
{
    ImagePtr pImage = makeImage(40, 20);
    SpritePtr pSprite = new Sprite(pImage, 100, 50, 0);
    SpritePtr pOther = new Sprite(pImage, 0, 0, 0);
    // With the flag set, the picture must not jump. The position moves by (20, 10), so the
    // insertion point moves by the same amount, from (0, 0) to (20, 10), and the rectangle stays
    // at 100, 50.
    pSprite->setPosition(Point(120.0f, 60.0f), true);
    expectPoint(120.0f, 60.0f, pSprite->getPosition());
    EXPECT_EQ(20, pImage->getInsPointX());
    EXPECT_EQ(10, pImage->getInsPointY());
    expectRect(Rect(100, 50, 140, 70), pSprite->getBoundingRect());
    // The insertion point is the image's: the other sprite moved.
    expectRect(Rect(-20, -10, 20, 10), pOther->getBoundingRect());
    // Turning now turns about the new anchor.
    pSprite->setAngle(90.0f);
    expectPoint(120.0f, 60.0f, pSprite->imageToScreen(Point(20.0f, 10.0f)), 0.01f);
    expectTransformedBounds(Rect(-20, -10, 20, 10), 1.0f, 1.0f, 90.0f, 120.0f, 60.0f, pSprite->getBoundingRect());
    // Without the flag the image's anchor stays.
    pSprite->setPosition(Point(0.0f, 0.0f), false);
    // Still 20 from the earlier call: a plain move changes the position and leaves the shared
    // image alone.
    EXPECT_EQ(20, pImage->getInsPointX());
}

class PositionHooks : public Sprite {
public:
    using Sprite::Sprite;
    // Records the hooks in call order, so that one comparison checks the order, the arguments and
    // the state seen by each hook.
    std::vector<std::string> m_calls;
    void onPositionChanging(int nX, int nY) override
    {
        // Reading the position here shows that the hook runs before the new value is stored:
        // getPosition still returns the old x.
        float fX = 0.0f;
        getPosition(&fX, nullptr);
        m_calls.push_back("changing " + std::to_string(nX) + "," + std::to_string(nY) + " from " +
                          std::to_string((int)fX));
    }
    void onPositionChanged() override
    {
        m_calls.push_back("changed " + std::to_string(getX()));
        // The base version is passed on to, so the sprite's own reaction to a move is kept while
        // the test listens.
        Sprite::onPositionChanged();
    }
};

TEST_F(SpriteTest, PositionHooksRunAroundTheStore)
{
    KEL::SmartPtr<PositionHooks> pSprite = new PositionHooks(1, 1, 0);
    pSprite->setPosition(7.9f, -3.2f);
    // The first hook receives truncated integers, 7.9 as 7 and -3.2 as -3. The placement done by
    // the constructor cannot appear in the list, because an override is not reached while the base
    // constructor runs.
    EXPECT_EQ((Events{"changing 7,-3 from 1", "changed 7"}), pSprite->m_calls);
}

// ---------------------------------------------------------------------------
// Clipping

class ClipTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        imagetest::MemImagePtr pImage = new imagetest::MemImage(40, 20, false);
        // Every pixel stores its own column in red and its row in green, so a pixel read from a
        // cut image tells which source pixel it came from.
        pImage->paint([](int x, int y) { return Color((unsigned char)x, (unsigned char)y, 7, 255); });
        m_pImage = pImage;
        m_pSprite = new Sprite(m_pImage, 100, 50, 0);
        // Makes hits depend on the rectangle alone, so the hit tests below check the clip and not
        // pixel alpha.
        m_pSprite->setHitMode(Sprite::HIT_IMAGE);
    }

    ImagePtr m_pImage;
    SpritePtr m_pSprite;
};

TEST_F(ClipTest, ClipOutsideTheSpriteHidesItCompletely)
{
    // The clip ends at (50, 50) and the sprite starts at (100, 50), so they share no pixel. The
    // display image, the rectangle and the hit test all go empty, but the clip does not discard
    // the sprite's image.
    m_pSprite->setClipRect(Rect(0, 0, 50, 50));
    EXPECT_TRUE(m_pSprite->hasClipRect());
    EXPECT_TRUE(isNULL(m_pSprite->getDisplayImage()));
    expectRect(Rect(), m_pSprite->getBoundingRect());
    EXPECT_FALSE(m_pSprite->hitTest(Point(110.0f, 55.0f)));
    // The image itself is still the sprite's.
    EXPECT_EQ(m_pImage.getObject(), m_pSprite->getImage().getObject());
}

TEST_F(ClipTest, ClipAroundTheSpriteDrawsTheImageItself)
{
    // Nothing is cut off, so no second image is needed and the same object is returned. The clip
    // rectangle reads back as it was set, not reduced to the sprite's area.
    m_pSprite->setClipRect(Rect(0, 0, 800, 600));
    EXPECT_EQ(m_pImage.getObject(), m_pSprite->getDisplayImage().getObject());
    expectRect(Rect(0, 0, 800, 600), m_pSprite->getClipRect());
}

TEST_F(ClipTest, ClipThatCutsTheSpriteShowsThePartInPlace)
{
    m_pSprite->setClipRect(Rect(110, 55, 120, 100));
    ImagePtr pCut = m_pSprite->getDisplayImage();
    ASSERT_TRUE(notNULL(pCut));
    EXPECT_NE(m_pImage.getObject(), pCut.getObject());
    // The cut starts at image pixel (10, 5) and sits where that pixel was.
    EXPECT_EQ(m_pImage->getPixel(10, 5), pCut->getPixel(0, 0));
    // The offset of the cut holds throughout: (12, 7) less the start (10, 5) is (2, 2).
    EXPECT_EQ(m_pImage->getPixel(12, 7), pCut->getPixel(2, 2));
    // While a cut is active, screenToImage answers in the cut's pixels: 112 - 110 and 57 - 55. In
    // the full image the same screen point would be (12, 7).
    expectPoint(2.0f, 2.0f, m_pSprite->screenToImage(Point(112.0f, 57.0f)));
    EXPECT_EQ(110, m_pSprite->getBoundingRect().left);
    EXPECT_EQ(55, m_pSprite->getBoundingRect().top);
    // Only the covered part answers hit tests.
    EXPECT_TRUE(m_pSprite->hitTest(Point(115.0f, 60.0f)));
    // This point lies inside the unclipped sprite, which starts at x 100, but left of the cut.
    EXPECT_FALSE(m_pSprite->hitTest(Point(105.0f, 60.0f)));

    // The right and bottom edges are exclusive, as the clip's own: the cut
    // ends with the last column and row inside it.
    m_pSprite->setClipRect(Rect(110, 55, 120, 65));
    // Fetched again because the new clip changes the display image; the pointer from before still
    // holds the earlier cut.
    pCut = m_pSprite->getDisplayImage();
    ASSERT_TRUE(notNULL(pCut));
    EXPECT_EQ(10, pCut->getWidth());
    EXPECT_EQ(10, pCut->getHeight());
    expectRect(Rect(110, 55, 120, 65), m_pSprite->getBoundingRect());
    EXPECT_TRUE(m_pSprite->hitTest(Point(119.5f, 64.5f)));
    EXPECT_FALSE(m_pSprite->hitTest(Point(120.0f, 60.0f)));
    EXPECT_FALSE(m_pSprite->hitTest(Point(115.0f, 65.0f)));

    // Scaled, the cut keeps every image pixel that is at least partly
    // inside: at scale 2 the edges 111 and 121 fall inside columns 5 and
    // 10, the edges 55 and 65 inside rows 2 and 7.
    m_pSprite->setScale(2.0f);
    m_pSprite->setClipRect(Rect(111, 55, 121, 65));
    pCut = m_pSprite->getDisplayImage();
    ASSERT_TRUE(notNULL(pCut));
    EXPECT_EQ(m_pImage->getPixel(5, 2), pCut->getPixel(0, 0));
    // The edges map back to (111 - 100) / 2 = 5.5 and (121 - 100) / 2 = 10.5, so columns 5 to 10
    // are kept, which is six. Rows run from 2.5 to 7.5, so 2 to 7 are kept, also six. The size
    // counts image pixels, not the ten screen pixels of the clip.
    EXPECT_EQ(6, pCut->getWidth());
    EXPECT_EQ(6, pCut->getHeight());
}

TEST_F(ClipTest, ClippedImageFollowsPositionScaleAndVisibility)
{
    m_pSprite->setClipRect(Rect(110, 55, 120, 100));
    // The clip stays fixed on the screen while the sprite moves. At (0, 0) the sprite ends at x
    // 40, short of the clip's left edge at 110; moving it back has to bring the cut back without
    // setting the clip again.
    m_pSprite->setPosition(0, 0);
    EXPECT_TRUE(isNULL(m_pSprite->getDisplayImage()));
    m_pSprite->setPosition(100, 50);
    EXPECT_TRUE(notNULL(m_pSprite->getDisplayImage()));
    // Scaled down to 0.1 the sprite lies outside the clip.
    m_pSprite->setScale(0.1f);
    EXPECT_TRUE(isNULL(m_pSprite->getDisplayImage()));
    // The form with two factors has to refresh the cut just as the single one did.
    m_pSprite->setScale(1.0f, 1.0f);
    EXPECT_TRUE(notNULL(m_pSprite->getDisplayImage()));
    // An invisible sprite has no rectangle to clip.
    m_pSprite->setVisible(false);
    EXPECT_TRUE(isNULL(m_pSprite->getDisplayImage()));
    m_pSprite->setVisible(true);
    EXPECT_TRUE(notNULL(m_pSprite->getDisplayImage()));
    // Turning does not rebuild the cut.
    ImagePtr pCut = m_pSprite->getDisplayImage();
    // Comparing objects proves that nothing was rebuilt. Holding the earlier cut in pCut keeps it
    // alive, so a new image could not happen to get the same address.
    m_pSprite->setAngle(45.0f);
    EXPECT_EQ(pCut.getObject(), m_pSprite->getDisplayImage().getObject());
    m_pSprite->clearClipRect();
    EXPECT_FALSE(m_pSprite->hasClipRect());
    EXPECT_EQ(m_pImage.getObject(), m_pSprite->getDisplayImage().getObject());
    // Without a clip the getter gives an empty rectangle, not the last one set. Use hasClipRect to
    // tell whether a clip is active.
    expectRect(Rect(), m_pSprite->getClipRect());
}

// ---------------------------------------------------------------------------
// Hit tests

class HitTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // 20 x 10 stored pixels with alpha at (5, 4) of a 40 x 20 canvas;
        // the left half of the block is fully transparent.
        imagetest::MemImagePtr pImage = new imagetest::MemImage(20, 10, true);
        pImage->setVirtualCanvas(5, 4, 40, 20);
        // The x passed in counts canvas columns, not stored ones: the block covers 5 to 24, so its
        // middle is 15. Column 16 is therefore opaque and column 6 transparent, which the cases
        // below rely on.
        pImage->paint([](int x, int) { return Color(9, 9, 9, x < 15 ? 0 : 255); });
        // Position and insertion point are both (0, 0), so in the tests that do not turn this
        // sprite, screen points can be read directly as canvas points.
        m_pSprite = new Sprite(ImagePtr(pImage.getObject()), 0, 0, 0);
    }

    SpritePtr m_pSprite;
};

TEST_F(HitTest, HitModesDecideWhatCounts)
{
    // The ranges are half open: 24.9 is still in the block and 25 is not. At -0.5 the test must
    // miss, although truncating to 0 before the range check would make it a hit. The unknown mode
    // 99 behaves like HIT_OPAQUE.
    struct {
        int nMode;
        float fX;
        float fY;
        bool bHit;
    } const cases[] = {
        {Sprite::HIT_OPAQUE, 16, 5, true},     {Sprite::HIT_OPAQUE, 6, 5, false},
        {Sprite::HIT_OPAQUE, 2, 2, false},     {99, 16, 5, true},
        {99, 6, 5, false},                     {Sprite::HIT_CONTENTS, 6, 5, true},
        {Sprite::HIT_CONTENTS, 5, 4, true},    {Sprite::HIT_CONTENTS, 25, 5, false},
        {Sprite::HIT_CONTENTS, 24.9f, 13.9f, true}, {Sprite::HIT_CONTENTS, 2, 2, false},
        {Sprite::HIT_IMAGE, 2, 2, true},       {Sprite::HIT_IMAGE, 0, 0, true},
        {Sprite::HIT_IMAGE, 39.5f, 19.5f, true}, {Sprite::HIT_IMAGE, 40, 10, false},
        {Sprite::HIT_IMAGE, 10, 20, false},    {Sprite::HIT_IMAGE, -0.5f, 3, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " at " << c.fX << "," << c.fY);
        m_pSprite->setHitMode(c.nMode);
        // The mode is stored as given, so 99 is read back unchanged even though it is treated as
        // HIT_OPAQUE.
        EXPECT_EQ(c.nMode, m_pSprite->getHitMode());
        EXPECT_EQ(c.bHit, m_pSprite->hitTest(Point(c.fX, c.fY)));
    }
}

TEST_F(HitTest, ImagesWithoutAlphaAreOpaqueOverTheirBlock)
{
    ImagePtr pImage = makeImage(10, 10);
    pImage->setVirtualCanvas(2, 2, 14, 14);
    SpritePtr pSprite = new Sprite(pImage, 0, 0, 0);
    EXPECT_TRUE(pSprite->hitTest(Point(2.0f, 2.0f)));
    EXPECT_FALSE(pSprite->hitTest(Point(1.0f, 1.0f)));
    // pointInsideImage tests the whole 14 x 14 canvas, so it accepts the border point that the
    // default hit mode has just refused.
    EXPECT_TRUE(pSprite->pointInsideImage(1, 1));
}

TEST_F(HitTest, HitTestsFollowRotationAndScale)
{
    SpritePtr pSprite = new Sprite(makeImage(10, 10), 100, 100, 0);
    pSprite->setAngle(90.0f);
    pSprite->setScale(2.0f);
    // Image point (1, 3) lies at (94, 102) after scaling by 2 and a quarter turn.
    EXPECT_TRUE(pSprite->hitTest(Point(94.0f, 102.0f)));
    // The turn puts the 20 x 20 box at x 80 to 100 and y 100 to 120, so this point and the next
    // lie to its right. Had the angle been ignored, the box would reach from 100 to 120 both ways
    // and both would hit.
    EXPECT_FALSE(pSprite->hitTest(Point(106.0f, 102.0f)));
    EXPECT_FALSE(pSprite->hitTest(Point(101.0f, 101.0f)));
}

TEST_F(HitTest, OverlapsOfTurnedAndScaledBoxes)
{
    // The fixture's sprite: canvas (0, 0) to (40, 20), stored pixels (5, 4)
    // to (25, 14). The other: a 10 x 10 image centred on its position.
    SpritePtr pOther = new Sprite(makeImage(10, 10, 5, 5), 0, 0, 0);
    struct {
        char const* psName;
        // The angle is applied to the fixture's sprite, the position and scale to the other one.
        float fX, fY, fAngle, fScale;
        // The first flag is for the full canvases, the second for the stored blocks. A shared edge
        // counts as an overlap, unlike in hit tests: at x 30 the other box starts at 25, exactly
        // where the block ends. Scaled by 1.4 at x 46 it reaches from 39, just inside the canvas
        // edge at 40.
        bool bOverlaps, bContents;
    } const cases[] = {
        {"over the block", 15, 9, 0, 1, true, true},
        {"over the border only", 33, 9, 0, 1, true, false},
        {"touching the block", 30, 9, 0, 1, true, true},
        {"beyond the canvas", 46, 9, 0, 1, false, false},
        {"scaled to reach the canvas", 46, 9, 0, 1.4f, true, false},
        // A quarter turn about (0, 0) puts the canvas at x -20 to 0.
        {"turned away", 15, 9, 90, 1, false, false},
        {"turned towards", -10, 20, 90, 1, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.psName);
        m_pSprite->setAngle(c.fAngle);
        pOther->setPosition(c.fX, c.fY);
        pOther->setScale(c.fScale);
        EXPECT_EQ(c.bOverlaps, m_pSprite->overlaps(pOther));
        // The answer has to be the same from either side, although here one box may be turned and
        // the other scaled.
        EXPECT_EQ(c.bOverlaps, pOther->overlaps(m_pSprite));
        EXPECT_EQ(c.bContents, m_pSprite->overlapsContents(pOther));
    }
    EXPECT_FALSE(m_pSprite->overlaps(new Sprite()));
}

TEST_F(HitTest, HiddenSpritesStillAnswer)
{
    m_pSprite->setHitMode(Sprite::HIT_IMAGE);
    // A hidden sprite has an empty bounding rectangle and yet still answers hits from its image.
    // Callers that want visible sprites have to check isVisible themselves.
    m_pSprite->setVisible(false);
    EXPECT_TRUE(m_pSprite->hitTest(Point(1.0f, 1.0f)));
}

// ---------------------------------------------------------------------------
// Controllers

TEST_F(SpriteTest, ControllersStartAtOnceAndRunOldestFirst)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    // Pausing before anything is added shows that the pause holds back updates but not the start
    // call.
    pSprite->pauseControllers();
    bool bFirstDeleted = false;
    // The number is how many updates the controller runs before it ends: "a" ends after one, "b"
    // after two. The sprite takes ownership and deletes a controller when it ends, hence the flag
    // for watching the deletion.
    pSprite->addController(new RecordingController("a", 1, &bFirstDeleted));
    RecordingController* pSecond = new RecordingController("b", 2);
    pSprite->addController(pSecond);
    // takeEvents hands over the list and empties it, so the next check sees new events alone.
    EXPECT_EQ((Events{"a.start", "b.start"}), takeEvents());
    EXPECT_TRUE(m_pMode->getControlledSprites().containsValue(pSprite));

    // Paused: nothing runs.
    pSprite->updateControllers(0.5f);
    EXPECT_TRUE(takeEvents().empty());
    pSprite->resumeControllers();

    pSprite->updateControllers(0.016f);
    // Times are recorded in milliseconds, 0.016 seconds as 16. "a" is deleted in the middle of the
    // pass, before "b" runs, so its removal must not make the loop skip the one after it.
    EXPECT_EQ((Events{"a.update 16", "a.deleted", "b.update 16"}), takeEvents());
    EXPECT_TRUE(bFirstDeleted);
    EXPECT_EQ(1, pSprite->getControllerCount());
    // The remaining controller moves down to index 0; indices are not stable across updates.
    EXPECT_EQ(pSecond, pSprite->getController(0));
    pSprite->updateControllers(0.016f);
    EXPECT_EQ((Events{"b.update 16", "b.deleted"}), takeEvents());
    EXPECT_EQ(0, pSprite->getControllerCount());
}

TEST_F(SpriteTest, ControllerAddedDuringThePassRunsInThatPass)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    RecordingController* pFirst = new RecordingController("a", 1);
    // Adds to the list while the sprite is walking it. "c" starts at once, before "a" is removed,
    // and still gets its update in this pass, so the loop has to cope with the list growing and
    // shrinking under it.
    pFirst->m_onUpdate = [](SpritePtr p) { p->addController(new RecordingController("c", 1)); };
    pSprite->addController(pFirst);
    takeEvents();
    pSprite->updateControllers(0.01f);
    EXPECT_EQ((Events{"a.update 10", "c.start", "a.deleted", "c.update 10", "c.deleted"}), takeEvents());
}

TEST_F(SpriteTest, LaterControllersWriteLast)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    RecordingController* pFade = new RecordingController("fade");
    pFade->m_fAlpha = 0.25f;
    RecordingController* pPulse = new RecordingController("pulse");
    pPulse->m_fAlpha = 0.75f;
    pSprite->addController(pFade);
    pSprite->addController(pPulse);
    pSprite->updateControllers(0.01f);
    // Updates run in the order of adding and simply overwrite: "fade" writes 0.25, then "pulse"
    // writes 0.75, and the last value stays. Nothing is blended.
    EXPECT_EQ(0.75f, pSprite->getAlpha());
}

TEST_F(SpriteTest, RemovingAndFinishingControllers)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    SpritePtr pOther = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    bool bForeignDeleted = false;
    RecordingController* pForeign = new RecordingController("foreign", -1, &bForeignDeleted);
    pOther->addController(pForeign);
    RecordingController* pLoop = new RecordingController("loop");
    // Stands for an endless controller: finishControllers calls its finish, but it stays on the
    // sprite.
    pLoop->m_bFinishes = false;
    pSprite->addController(pLoop);
    pSprite->addController(new RecordingController("tween", 5));
    takeEvents();

    // A controller of another sprite is neither removed nor deleted.
    pSprite->removeController(pForeign);
    EXPECT_FALSE(bForeignDeleted);
    EXPECT_EQ(1, pOther->getControllerCount());

    // Finishing works while paused; what never ends stays.
    pSprite->pauseControllers();
    pSprite->finishControllers();
    EXPECT_EQ((Events{"loop.finish", "tween.finish", "tween.deleted"}), takeEvents());
    EXPECT_EQ(1, pSprite->getControllerCount());
    // Finishing does not lift the pause, so the loop that stayed behind is still held.
    EXPECT_TRUE(pSprite->areControllersPaused());

    pSprite->removeController(pLoop);
    // Removing deletes without calling finish first. pLoop must not be used from here on.
    EXPECT_EQ((Events{"loop.deleted"}), takeEvents());
    EXPECT_EQ(0, pSprite->getControllerCount());

    pOther->addController(new RecordingController("second"));
    takeEvents();
    pOther->deleteAllControllers();
    EXPECT_EQ((Events{"foreign.deleted", "second.deleted"}), takeEvents());
}

TEST_F(SpriteTest, ASpriteWithoutAModeKeepsAndStartsItsControllers)
{
    SpritePtr pSprite = new Sprite(makeImage(4, 4), 0, 0, 0);
    pSprite->addController(new RecordingController("lonely"));
    EXPECT_EQ((Events{"lonely.start"}), takeEvents());
    EXPECT_EQ(1, pSprite->getControllerCount());
    // The mode registers it when it is added, and drives it from then on.
    m_pMode->addSprite(pSprite);
    EXPECT_TRUE(m_pMode->getControlledSprites().containsValue(pSprite));
    m_pMode->update(0.01f);
    // The mode's own update comes before the controllers. No second "lonely.start" appears, so
    // joining a mode does not restart a controller that is already running.
    EXPECT_EQ((Events{"M.onUpdate", "lonely.update 10"}), takeEvents());
    m_pMode->removeSprite(pSprite);
    // Leaving the mode did not delete the controller; dropping the last reference to the sprite
    // does.
    pSprite = SpritePtr();
    EXPECT_EQ((Events{"lonely.deleted"}), takeEvents());
}

namespace {
// Adds no behaviour. It exists to be a separate type, so that a search by kind can tell it from a
// plain RecordingController.
class OtherController : public RecordingController {
public:
    OtherController() : RecordingController("other") {}
};
} // namespace

TEST_F(SpriteTest, FindControllerByKindFromAnIndex)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(4, 4), 0, 0, 0));
    OtherController* pFirst = new OtherController;
    RecordingController* pPlain = new RecordingController("plain");
    OtherController* pLast = new OtherController;
    pSprite->addController(pFirst);
    pSprite->addController(pPlain);
    pSprite->addController(pLast);
    EXPECT_EQ(pFirst, pSprite->findController<OtherController>(0));
    // The index is where the search begins, not a count of matches: from 1 it passes over the
    // plain controller and returns the one at 2. A start past the end, such as 3, gives null,
    // where getController would throw.
    EXPECT_EQ(pLast, pSprite->findController<OtherController>(1));
    EXPECT_EQ(nullptr, pSprite->findController<OtherController>(3));
    // A base class finds derived kinds too.
    EXPECT_EQ(pPlain, pSprite->findController<RecordingController>(1));
}

TEST_F(SpriteTest, ControllerErrors)
{
    SpritePtr pSprite = new Sprite(makeImage(4, 4), 0, 0, 0);
    pSprite->addController(new RecordingController("lonely"));
    try {
        pSprite->getController(3);
        // FAIL records the failure and leaves the test function, so a missing exception cannot
        // slip past the catch block unnoticed.
        FAIL() << "index 3 was accepted";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 3 (have 1)", e.getMessage());
    }
    takeEvents();
    pSprite = SpritePtr();
    // The refused index left the sprite intact: its one controller was still there and is deleted
    // together with it.
    EXPECT_EQ((Events{"lonely.deleted"}), takeEvents());
}

// ---------------------------------------------------------------------------
// User data, cloning

TEST_F(SpriteTest, UserDataIsKeptByExactName)
{
    SpritePtr pSprite = new Sprite();
    int nValue = 3;
    EXPECT_FALSE(pSprite->hasUserData("item"));
    // A sprite that never stored anything answers as an empty table does.
    try {
        pSprite->getUserData("item");
        FAIL() << "a name never stored was found";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("Hash key not found : \"item\"", e.getMessage());
    }
    pSprite->setUserData("item", &nValue);
    // Null is a legal value to store, so a null pointer alone should not be read as "no such
    // name".
    pSprite->setUserData("other", nullptr);
    EXPECT_TRUE(pSprite->hasUserData("item"));
    // The table keeps the pointer, not the number behind it, so the caller has to keep the object
    // alive.
    EXPECT_EQ(&nValue, pSprite->getUserData("item"));
    try {
        pSprite->getUserData("ITEM");
        FAIL() << "the name matched in another case";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("Hash key not found : \"ITEM\"", e.getMessage());
    }
}

TEST_F(SpriteTest, CloneCopiesTheLookButNotTheBelongings)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(40, 20), 100, 50, 6));
    pSprite->addController(new RecordingController("c"));
    pSprite->setUserData("key", pSprite.getObject());
    pSprite->setTint(Color(10, 20, 30, 40));
    pSprite->setScale(2.0f, 3.0f);
    pSprite->setAngle(15.0f);
    pSprite->setAlpha(0.5f);
    pSprite->setClipRect(Rect(110, 55, 120, 100));
    pSprite->setBlendMode(Sprite::BLEND_ADDITIVE);
    pSprite->setMaskMode(Sprite::MASK_WRITE | Sprite::MASK_CLEAR);
    pSprite->setMasked(true);
    pSprite->setHitMode(Sprite::HIT_CONTENTS);
    // getPolygon returns the sprite's own list, not a copy, so the point is added to the sprite
    // directly.
    pSprite->getPolygon().addTail(Point(1, 2));
    pSprite->setVisible(false);

    SpritePtr pCopy = pSprite->clone();
    // Giving a sprite an image makes it visible, so clone has to carry the hidden state over in a
    // way that survives setting the image.
    EXPECT_FALSE(pCopy->isVisible());
    EXPECT_TRUE(pCopy->hasClipRect());
    expectRect(Rect(110, 55, 120, 100), pCopy->getClipRect());
    EXPECT_EQ(Color(10, 20, 30, 40), pCopy->getTint());
    EXPECT_EQ(2.0f, pCopy->getScaleX());
    EXPECT_EQ(3.0f, pCopy->getScaleY());
    EXPECT_EQ(15.0f, pCopy->getAngle());
    EXPECT_EQ(0.5f, pCopy->getAlpha());
    EXPECT_EQ(Sprite::BLEND_ADDITIVE, pCopy->getBlendMode());
    EXPECT_EQ(Sprite::MASK_WRITE | Sprite::MASK_CLEAR, pCopy->getMaskMode());
    EXPECT_TRUE(pCopy->isMasked());
    EXPECT_EQ(Sprite::HIT_CONTENTS, pCopy->getHitMode());
    EXPECT_EQ(6, pCopy->getZOrder());
    EXPECT_EQ(1, pCopy->getPolygon().getLength());
    // The image is shared, not copied. Changing its insertion point through one of the two sprites
    // would move the other as well.
    EXPECT_EQ(pSprite->getImage().getObject(), pCopy->getImage().getObject());
    EXPECT_EQ(0, pCopy->getControllerCount());
    EXPECT_FALSE(pCopy->hasUserData("key"));
    // The copy belongs to no mode, even though the original does; the caller has to add it before
    // a mode will drive it.
    EXPECT_EQ(nullptr, pCopy->getMode());
    // The polygon is a copy.
    pCopy->getPolygon().addTail(Point(3, 4));
    EXPECT_EQ(1, pSprite->getPolygon().getLength());
}

// ---------------------------------------------------------------------------
// Tooltips through the owning mode

TEST_F(SpriteTest, TooltipFollowsTheSprite)
{
    SpritePtr pSprite = m_pMode->addSprite(new Sprite(makeImage(40, 20), 100, 50, 0));
    // noPosition is a marker meaning that the tooltip has no fixed place, which shows up as
    // m_bFixedPosition being false.
    pSprite->setTooltip("Lamp", Sprite::noPosition());
    void* hTooltip = pSprite->getTooltip();
    ASSERT_NE(nullptr, hTooltip);
    // The record is looked up once and read again after every change below, which works because
    // later calls alter the same record instead of replacing it.
    Tooltip* pTooltip = m_pMode->getTooltipRecord(hTooltip);
    EXPECT_STREQ("Lamp", pTooltip->m_sText);
    expectRect(Rect(100, 50, 140, 70), pTooltip->m_rcArea);
    EXPECT_TRUE(pTooltip->m_bEnabled);
    EXPECT_FALSE(pTooltip->m_bFixedPosition);

    // A second call changes the same tooltip.
    pSprite->setTooltip("Old lamp", Point(5.0f, 6.0f));
    EXPECT_EQ(hTooltip, pSprite->getTooltip());
    EXPECT_STREQ("Old lamp", pTooltip->m_sText);
    EXPECT_TRUE(pTooltip->m_bFixedPosition);
    expectPoint(5.0f, 6.0f, pTooltip->m_ptPosition);
    pSprite->setTooltip("Old lamp", Sprite::noPosition());
    EXPECT_FALSE(pTooltip->m_bFixedPosition);

    pSprite->setTooltipStyle("Fancy");
    EXPECT_STREQ("Fancy", pTooltip->m_sStyle);

    // Moves and visibility reach the mode.
    pSprite->setPosition(10, 10);
    expectRect(Rect(10, 10, 50, 30), pTooltip->m_rcArea);
    pSprite->setVisible(false);
    // Hiding both disables the tooltip and empties its area, in line with the empty bounding
    // rectangle of a hidden sprite.
    EXPECT_FALSE(pTooltip->m_bEnabled);
    expectRect(Rect(), pTooltip->m_rcArea);

    // Leaving the mode takes the tooltip (and its sprite) along.
    int nSprites = m_pMode->getSprites().getLength();
    m_pMode->removeSprite(pSprite);
    EXPECT_EQ(nullptr, pSprite->getTooltip());
    EXPECT_EQ(nullptr, pSprite->getMode());
    // Two sprites go: the one removed and the one the tooltip kept in the mode. The pTooltip
    // pointer must not be read after this.
    EXPECT_EQ(nSprites - 2, m_pMode->getSprites().getLength());
}

TEST_F(SpriteTest, TooltipNeedsAModeAndAStyleNeedsATooltip)
{
    SpritePtr pSprite = new Sprite(makeImage(4, 4), 0, 0, 0);
    try {
        pSprite->setTooltip("x", Sprite::noPosition());
        FAIL() << "a sprite without a mode made a tooltip";
    } catch (KEL::AssertFailException& e) {
        // The message quotes the asserted expression, so renaming the member m_pMode changes the
        // text and fails this check. The same goes for m_hTooltip below.
        EXPECT_STREQ("Assertion failed : m_pMode", e.getMessage());
    }
    m_pMode->addSprite(pSprite);
    try {
        pSprite->setTooltipStyle("x");
        FAIL() << "a style without a tooltip was accepted";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : m_hTooltip", e.getMessage());
    }
    pSprite->setTooltip("x", Sprite::noPosition());
    pSprite->removeTooltip();
    EXPECT_EQ(nullptr, pSprite->getTooltip());
    // Removing a tooltip that is already gone does nothing, so callers need not check first.
    pSprite->removeTooltip();
}

} // namespace
