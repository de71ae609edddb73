// Collision shapes: the quadtree built from an image's alpha (full, partial
// and empty nodes, leaves cut by the image's edges, the fill limit and the
// alpha threshold), the image's shape cache, and the overlap queries of
// sprites that are moved, scaled and rotated.
#include "engine/testutil/modes_test_util.h"

#include "engine/gfx/shape.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modestest;
using imagetest::MemImage;
using imagetest::MemImagePtr;

namespace {

class ShapeTest : public ModesFixture {};

// An image with an alpha channel painted by fn(x, y).
MemImagePtr alphaImage(int nWidth, int nHeight, std::function<Color(int, int)> fn)
{
    MemImagePtr pImage = new MemImage(nWidth, nHeight, true);
    pImage->paint(fn);
    return pImage;
}

MemImagePtr opaque(int nWidth, int nHeight)
{
    return alphaImage(nWidth, nHeight, [](int, int) { return Color(255, 255, 255, 255); });
}

std::vector<std::string> rectTexts(KEL::List<Rect> const& lRects)
{
    std::vector<std::string> result;
    for (int i = 0; i < lRects.getLength(); ++i)
        result.push_back((char const*)lRects.getAt(i).toString());
    return result;
}

std::string rectText(int nLeft, int nTop, int nRight, int nBottom)
{
    return (char const*)Rect(nLeft, nTop, nRight, nBottom).toString();
}

TEST_F(ShapeTest, LevelTableNumbersTheNodesOfEachLevel)
{
    int aExpected[] = {0, 1, 5, 21, 85, 341, 1365};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(aExpected[k], Shape::getLevelStart(k)) << k;
}

TEST_F(ShapeTest, OpaqueSquareHasOneFullRoot)
{
    ShapePtr pShape = new Shape(opaque(16, 16), 8, 0.0f, 0.5f);
    EXPECT_EQ(2, pShape->getDepth());
    EXPECT_EQ(Shape::NODE_FULL, pShape->getNodeState(0));
    EXPECT_EQ(std::vector<std::string>{rectText(0, 0, 16, 16)}, rectTexts(pShape->getFullRects()));
}

TEST_F(ShapeTest, TransparentImageHasAnEmptyRootAndNeverOverlaps)
{
    MemImagePtr pClear = alphaImage(16, 16, [](int, int) { return Color(255, 255, 255, 0); });
    ShapePtr pShape = new Shape(pClear, 8, 0.0f, 0.5f);
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(0));
    EXPECT_EQ(0, pShape->getFullRects().getLength());

    SpritePtr pA = new Sprite(pClear, 0, 0, 0);
    SpritePtr pB = new Sprite(opaque(16, 16), 0, 0, 0);
    EXPECT_FALSE(pA->collidesWith(pB, 0, 8));
    EXPECT_FALSE(pB->collidesWith(pA, 0, 8));
}

// 20 x 12 in cells of 8: 3 x 2 cells, a root of 4 x 4 cells, depth 3. The
// cells of the right column hold 4 columns of pixels and those of the
// bottom row 4 rows: 32 of 64 pixels at most, not more than the limit, so
// they stay empty although every pixel is opaque.
TEST_F(ShapeTest, CellsCutByTheImageEdgeKeepTheFullLimit)
{
    ShapePtr pShape = new Shape(opaque(20, 12), 8, 0.0f, 0.5f);
    EXPECT_EQ(3, pShape->getDepth());
    EXPECT_EQ(32, pShape->getOpaqueLimit());
    EXPECT_EQ(Shape::NODE_PARTIAL, pShape->getNodeState(0));
    // Level 2: top-left partial, the others empty (outside or too thin).
    EXPECT_EQ(Shape::NODE_PARTIAL, pShape->getNodeState(1));
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(2));
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(3));
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(4));
    // Level 3 under node 1: cells (0, 0), (1, 0) full; (0, 1), (1, 1) cut.
    EXPECT_EQ(Shape::NODE_FULL, pShape->getNodeState(5));
    EXPECT_EQ(Shape::NODE_FULL, pShape->getNodeState(6));
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(7));
    EXPECT_EQ(Shape::NODE_EMPTY, pShape->getNodeState(8));
    EXPECT_EQ((std::vector<std::string>{rectText(0, 0, 8, 8), rectText(8, 0, 16, 8)}),
              rectTexts(pShape->getFullRects()));
    EXPECT_EQ(rectText(16, 8, 20, 12), (char const*)pShape->getNodeRect(2, 1, 3).toString());
}

TEST_F(ShapeTest, LeafIsFullOnlyAboveTheFillLimitAndTheAlphaThreshold)
{
    struct Case {
        int nOpaque;      // pixels of the 8 x 8 leaf, row by row, with this alpha
        int nAlpha;
        int nThreshold;   // 0..255
        int nExpected;
    } aCases[] = {
        {32, 255, 0, Shape::NODE_EMPTY}, // exactly half
        {33, 255, 0, Shape::NODE_FULL},
        {64, 128, 128, Shape::NODE_EMPTY}, // alpha at the threshold is transparent
        {64, 129, 128, Shape::NODE_FULL},
        {64, 1, 0, Shape::NODE_FULL},
    };
    for (Case const& c : aCases) {
        MemImagePtr pImage = alphaImage(8, 8, [&](int x, int y) {
            return Color(0, 0, 0, (unsigned char)(y * 8 + x < c.nOpaque ? c.nAlpha : 0));
        });
        ShapePtr pShape = pImage->getShape(8, c.nThreshold, 0.5f);
        EXPECT_EQ(c.nExpected, pShape->getNodeState(0)) << c.nOpaque << " of alpha " << c.nAlpha;
        EXPECT_EQ(c.nThreshold, pShape->getAlphaThreshold());
    }
}

TEST_F(ShapeTest, ImageCachesItsShapeUntilAParameterOrThePixelsChange)
{
    MemImagePtr pImage = opaque(16, 16);
    ShapePtr pFirst = pImage->getShape(8, 0, 0.5f);
    EXPECT_EQ(pFirst.getObject(), pImage->getShape(8, 0, 0.5f).getObject());
    ShapePtr pOtherThreshold = pImage->getShape(8, 10, 0.5f);
    EXPECT_NE(pFirst.getObject(), pOtherThreshold.getObject());
    EXPECT_NE(pOtherThreshold.getObject(), pImage->getShape(4, 10, 0.5f).getObject());
    ShapePtr pLast = pImage->getShape(4, 10, 0.25f);
    pImage->onPixelsChanged();
    EXPECT_NE(pLast.getObject(), pImage->getShape(4, 10, 0.25f).getObject());
}

TEST_F(ShapeTest, BadCellSizeIsRefused)
{
    EXPECT_THROW(Shape(opaque(8, 8), 0, 0.0f, 0.5f), KEL::AssertFailException);
}

// Two bars of 40 x 8 centred on their positions: side by side 20 pixels
// apart they miss; turning the lower one by 90 degrees makes it reach up
// into the other.
TEST_F(ShapeTest, RotatedSpritesCollideWhereTheirFullNodesMeet)
{
    SpritePtr pTop = new Sprite(opaque(40, 8), 100, 100, 0);
    pTop->getImage()->setInsPoint(20, 4);
    SpritePtr pBottom = new Sprite(opaque(40, 8), 100, 120, 0);
    pBottom->getImage()->setInsPoint(20, 4);
    EXPECT_FALSE(pTop->collidesWith(pBottom, 0, 8));

    pBottom->setAngle(90.0f);
    EXPECT_TRUE(pTop->collidesWith(pBottom, 0, 8));
    EXPECT_TRUE(pBottom->collidesWith(pTop, 0, 8));

    // The overlap lies where the upright bar (x 96..104, y 100..140) meets
    // the lying one (x 80..120, y 96..104). Nodes that only touch give
    // empty intersections.
    ShapePtr pShape = pTop->getImage()->getShape(8, 0, 0.5f);
    KEL::List<Rect> lRects = pShape->getOverlapRects(pTop, pBottom->getImage()->getShape(8, 0, 0.5f), pBottom);
    int nAreas = 0;
    for (int i = 0; i < lRects.getLength(); ++i) {
        Rect r = lRects.getAt(i);
        if (r.isNull())
            continue;
        ++nAreas;
        EXPECT_GE(r.left, 95) << (char const*)r.toString();
        EXPECT_LE(r.right, 105) << (char const*)r.toString();
        EXPECT_GE(r.top, 99) << (char const*)r.toString();
        EXPECT_LE(r.bottom, 105) << (char const*)r.toString();
    }
    EXPECT_GT(nAreas, 0);

    // Scaled down to a quarter of its length it no longer reaches.
    pBottom->setScale(0.25f, 1.0f);
    EXPECT_FALSE(pTop->collidesWith(pBottom, 0, 8));
}

TEST_F(ShapeTest, TouchingMasksCountAsOverlapping)
{
    SpritePtr pA = new Sprite(opaque(16, 16), 0, 0, 0);
    SpritePtr pB = new Sprite(opaque(16, 16), 16, 0, 0);
    EXPECT_TRUE(pA->collidesWith(pB, 0, 8));
    pB->setPosition(17.0f, 0.0f);
    EXPECT_FALSE(pA->collidesWith(pB, 0, 8));
}

// A ring: opaque except for a transparent 16 x 16 hole in the middle of
// 32 x 32. A small square inside the hole misses; on the ring it hits.
TEST_F(ShapeTest, HolesInTheMaskAreMissed)
{
    MemImagePtr pRing = alphaImage(32, 32, [](int x, int y) {
        bool bHole = x >= 8 && x < 24 && y >= 8 && y < 24;
        return Color(255, 255, 255, bHole ? 0 : 255);
    });
    SpritePtr pA = new Sprite(pRing, 0, 0, 0);
    SpritePtr pB = new Sprite(opaque(8, 8), 12, 12, 0);
    EXPECT_FALSE(pA->collidesWith(pB, 0, 8));
    pB->setPosition(2.0f, 12.0f);
    EXPECT_TRUE(pA->collidesWith(pB, 0, 8));
}

TEST_F(ShapeTest, SpriteWithoutImageCollidesWithNothing)
{
    SpritePtr pA = new Sprite(0, 0, 0);
    SpritePtr pB = new Sprite(opaque(16, 16), 0, 0, 0);
    EXPECT_FALSE(pA->collidesWith(pB, 0, 8));
    EXPECT_FALSE(pB->collidesWith(pA, 0, 8));
}

} // namespace
