// Image: insertion points, flips, shared sub-images, blit clipping and
// growth, the pixel operations and the ".subimage" and ".spec" side files,
// over the in-memory image of image_test_util.h.
#include "engine/gfx/pictures.h"
#include "engine/testutil/image_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/callstack.h"

#include <gtest/gtest.h>

#include <string>

using namespace imagetest;

namespace {

// A pattern that tells every pixel of a picture up to 256 x 256 apart.
Color pattern(int x, int y)
{
    // Red holds x and green holds y, so a colour read back tells which pixel it came from. The
    // casts wrap at 256: x 256 would look like x 0. Blue stays 77, which keeps the pattern apart
    // from the plain fill colours used below.
    return Color((unsigned char)x, (unsigned char)y, 77, 255);
}

std::string text(Color const& c)
{
    // Colours are compared in this text form, so a failed EXPECT_EQ prints both values.
    return std::string(KEL::hashCodeStr(c));
}

// The caller names the exception type E and F is deduced from the lambda. An exception of another
// type passes through and fails the test by itself. If nothing is thrown, the marker text is
// returned, which matches no expected message.
template <class E, class F>
std::string messageOf(F fn)
{
    try {
        fn();
    } catch (E const& e) {
        return e.getMessage();
    }
    return "<nothing thrown>";
}

// Fixture for the image tests: builders for painted images, access to the MemImage counters, and a
// list of images whose lock depth is checked at the end. Wrap an image in watch() when the test
// calls something that locks it.
class ImageTest : public ::testing::Test {
protected:
    // An image of w x h pixels painted with the pattern.
    static MemImagePtr patterned(int nWidth, int nHeight, bool bAlpha = false)
    {
        MemImagePtr pImage = new MemImage(nWidth, nHeight, bAlpha);
        pImage->paint(pattern);
        return pImage;
    }

    // A canvas with a smaller stored block at (x, y), painted in canvas
    // coordinates.
    static MemImagePtr trimmed(int nCanvasW, int nCanvasH, int nX, int nY, int nW, int nH, bool bAlpha = false)
    {
        // The canvas has to be set before painting, because paint() hands canvas coordinates to
        // the pattern. With the block at (5, 7), stored pixel (0, 0) gets pattern(5, 7).
        MemImagePtr pImage = new MemImage(nW, nH, bAlpha);
        pImage->setVirtualCanvas(nX, nY, nCanvasW, nCanvasH);
        pImage->paint(pattern);
        return pImage;
    }

    // Gives the tests the MemImage behind a plain ImagePtr, for its counters, its store() and its
    // shape accessors.
    static MemImagePtr asMem(ImagePtr const& pImage) { return MemImage::as(pImage); }

    void addPicture(char const* psName, int nWidth, int nHeight, bool bAlpha = false)
    {
        // Registers a picture by name for the loading tests. Its pixels come from the pattern
        // function, so a loaded or cut image can be traced back to its source position.
        library().mPictures[psName] = Picture{nWidth, nHeight, bAlpha, pattern};
    }

    // Runs while m_vKeep still holds the images, so the raw pointers in m_vWatched are valid here.
    // A lock() without its unlock() shows up as a depth other than 0.
    void TearDown() override
    {
        // No operation leaves an image locked.
        for (MemImage* pImage : m_vWatched)
            EXPECT_EQ(0, pImage->m_nLockDepth);
    }

    // Checked for a released lock when the test ends (and kept alive until then).
    MemImagePtr watch(MemImagePtr pImage)
    {
        // The same pointer is returned, so watch() can wrap the expression that creates an image.
        m_vWatched.push_back(pImage);
        m_vKeep.push_back(pImage);
        return pImage;
    }

    // Declared before the image lists, so it is constructed before them and destroyed after them:
    // the images are released while the world still exists.
    ImageTestWorld m_world;
    // Raw pointers that own nothing; the entry added to m_vKeep in the same call keeps each one
    // alive.
    std::vector<MemImage*> m_vWatched;
    std::vector<MemImagePtr> m_vKeep;
};

} // namespace

// ---------------------------------------------------------------------------
// Geometry and insertion points

TEST_F(ImageTest, InsertionPointFromAlignFlags)
{
    struct Case {
        int nFlags;
        int x, y;
    } const aCases[] = {
        {ALIGN_HCENTER | ALIGN_VCENTER, 50, 25},
        {ALIGN_RIGHT | ALIGN_BOTTOM, 100, 49},
        {ALIGN_LEFT | ALIGN_TOP, 0, 0},
        {0, 0, 0},
        {ALIGN_RIGHT | ALIGN_HCENTER, 100, 0}, // right wins over centre
        {ALIGN_BOTTOM | ALIGN_VCENTER, 0, 49},
        {ALIGN_CONTENTS | ALIGN_HCENTER | ALIGN_VCENTER, 40, 45},
        {ALIGN_CONTENTS | ALIGN_RIGHT | ALIGN_BOTTOM, 49, 49},
        {ALIGN_CONTENTS, 30, 40},
        {65, 30, 40}, // any value above 63 measures the block
    };
    // A 101 x 50 canvas whose 20 x 10 block sits at (30, 40).
    MemImagePtr pImage = new MemImage(20, 10, false);
    // Right and bottom mean the last pixel, 101 - 1 = 100 and 50 - 1 = 49, and the centre is 101 /
    // 2 = 50. With ALIGN_CONTENTS the block is measured instead: centre 30 + 20 / 2 = 40, right 30
    // + 20 - 1 = 49.
    pImage->setVirtualCanvas(30, 40, 101, 50);
    for (Case const& c : aCases) {
        // One image serves all the rows, so each call must set both coordinates anew. The row for
        // bottom expects x 0 right after a row that left x at 100.
        pImage->setInsPoint(c.nFlags);
        EXPECT_EQ(c.x, pImage->getInsPointX()) << c.nFlags;
        EXPECT_EQ(c.y, pImage->getInsPointY()) << c.nFlags;
    }
}

TEST_F(ImageTest, RectanglesRelativeToTheInsertionPoint)
{
    MemImagePtr pImage = trimmed(100, 80, 10, 20, 30, 40);
    // Fractions are cut toward zero, not rounded down: 25.9 gives 25 and -4.9 gives -4.
    pImage->setInsPoint(Point(25.9f, -4.9f));
    EXPECT_EQ(25, pImage->getInsPointX());
    EXPECT_EQ(-4, pImage->getInsPointY());
    // The canvas corners minus the insertion point: 0 - 25 = -25 and 100 - 25 = 75 across, 0 + 4 =
    // 4 and 80 + 4 = 84 down.
    EXPECT_EQ(Rect(-25, 4, 75, 84), pImage->getRect());
    // The same shift applied to the block: x from 10 - 25 = -15 to 40 - 25 = 15, y from 20 + 4 =
    // 24 to 60 + 4 = 64.
    EXPECT_EQ(Rect(-15, 24, 15, 64), pImage->getContentsRect());
    // The flag selects the axis: false gives the width, true the height.
    EXPECT_EQ(100, pImage->getDimension(false));
    EXPECT_EQ(80, pImage->getDimension(true));
    EXPECT_EQ(Point(30.0f, 40.0f), pImage->getPhysSize());
    EXPECT_EQ(Point(10.0f, 20.0f), pImage->getPhysOffset());
    EXPECT_EQ(Point(100.0f, 80.0f), pImage->getSize());
}

// ---------------------------------------------------------------------------
// Flips

TEST_F(ImageTest, FlipsMirrorGeometryOnlyAndUndoExactly)
{
    MemImagePtr pImage = trimmed(100, 60, 5, 7, 20, 10);
    pImage->setInsPoint(10, 3);
    pImage->hflip();
    // The insertion point mirrors as width minus x, 100 - 10 = 90, with no further minus one. The
    // block's left edge becomes 100 - 5 - 20 = 75.
    EXPECT_EQ(90, pImage->getInsPointX());
    EXPECT_EQ(Point(75.0f, 7.0f), pImage->getPhysOffset());
    // The start values are the opposite of the expected ones, so getFlips() has to write both.
    bool bH = false, bV = true;
    pImage->getFlips(&bH, &bV);
    EXPECT_TRUE(bH);
    EXPECT_FALSE(bV);

    pImage->vflip();
    // The vertical mirror works alike: 60 - 3 = 57 for the insertion point and 60 - 7 - 10 = 43
    // for the block.
    EXPECT_EQ(57, pImage->getInsPointY());
    EXPECT_EQ(Point(75.0f, 43.0f), pImage->getPhysOffset());

    pImage->hflip();
    pImage->vflip();
    EXPECT_EQ(10, pImage->getInsPointX());
    EXPECT_EQ(3, pImage->getInsPointY());
    EXPECT_EQ(Point(5.0f, 7.0f), pImage->getPhysOffset());
    pImage->getFlips(&bH, &bV);
    EXPECT_FALSE(bH);
    EXPECT_FALSE(bV);
    // Each of the four flip calls reports a change, the two that undo the earlier ones included.
    EXPECT_EQ(4, pImage->m_nImageChanged);
    // The pixels were never touched.
    EXPECT_EQ(0, pImage->m_nHFlips + pImage->m_nVFlips);
    EXPECT_EQ(text(pattern(5, 7)), text(pImage->stored(0, 0)));
}

TEST_F(ImageTest, PendingFlipsAreAppliedWhenPixelsAreNeeded)
{
    // Row A B C D on top of row E F G H.
    MemImagePtr pSource = patterned(4, 2);
    // Both flips are only noted here; the pixels keep their order until an operation such as the
    // copy below needs them mirrored.
    pSource->hflip();
    pSource->vflip();
    // Reads see the stored pixels as they are.
    EXPECT_EQ(text(pattern(0, 0)), text(pSource->getPixel(0, 0)));

    MemImagePtr pTarget = watch(patterned(4, 2));
    // The mirrored hotspot is (4, 2): the copy lands at (0, 0).
    EXPECT_EQ(Point(4.0f, 2.0f), pSource->getInsPoint());
    pTarget->copy(pSource, 4, 2);
    // The copy made the source carry out its pending flips, once each, and getFlips() then reports
    // none. The insertion point keeps its mirrored place, which is why the second copy can use the
    // same target point.
    EXPECT_EQ(1, pSource->m_nHFlips);
    EXPECT_EQ(1, pSource->m_nVFlips);
    bool bH = true, bV = true;
    pSource->getFlips(&bH, &bV);
    EXPECT_FALSE(bH);
    EXPECT_FALSE(bV);
    // The target must hold the source turned by both flips: its pixel (0, 0) is the source's
    // former (3, 1).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(text(pattern(3 - x, 1 - y)), text(pTarget->getPixel(x, y))) << x << ", " << y;
    // Applied once only.
    pTarget->copy(pSource, 4, 2);
    EXPECT_EQ(1, pSource->m_nHFlips);
}

// ---------------------------------------------------------------------------
// Sub-images

TEST_F(ImageTest, SubImageGeometry)
{
    // One row per position of the cut against the source's block. nPhysW and nPhysH are the size
    // of the overlap, nPixelX and nPixelY its place inside the cut, nStoreX and nStoreY its place
    // in the source's store. For the trimmed row, a cut from (30, 50) meets the block from 40 to
    // 60 in 10 x 10 pixels, at (10, 0) in the cut and (0, 10) in the store.
    struct Case {
        char const* psWhat;
        Rect source;        // the source's block in a 100 x 100 canvas
        int x, y, w, h;     // the cut
        int nPhysW, nPhysH, nPixelX, nPixelY, nStoreX, nStoreY;
    } const aCases[] = {
        {"beyond every edge", Rect(0, 0, 30, 30), -10, -10, 50, 50, 30, 30, 10, 10, 0, 0},
        {"inside", Rect(0, 0, 30, 30), 5, 6, 10, 8, 10, 8, 0, 0, 5, 6},
        {"missing the block", Rect(0, 0, 30, 30), 40, 40, 10, 10, 0, 0, -10, -10, 30, 30},
        {"over a trimmed block", Rect(40, 40, 60, 60), 30, 50, 20, 20, 10, 10, 10, 0, 0, 10},
        {"corners given backwards", Rect(0, 0, 30, 30), 20, 20, -10, -10, 10, 10, -10, -10, 10, 10},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psWhat);
        MemImagePtr pSource = trimmed(100, 100, c.source.left, c.source.top, c.source.getWidth(),
                                      c.source.getHeight());
        // A point other than zero, so the check further down shows that a cut does not take over
        // its source's insertion point.
        pSource->setInsPoint(7, 7);
        ImagePtr pSub = pSource->createSubImage(c.x, c.y, c.w, c.h, false);
        // Width and height come back as they were given. The backwards row keeps -10, although its
        // block is a normal 10 x 10 one placed at (-10, -10) from the cut's origin.
        EXPECT_EQ(c.w, pSub->getWidth());
        EXPECT_EQ(c.h, pSub->getHeight());
        EXPECT_EQ(Point((float)c.nPhysW, (float)c.nPhysH), pSub->getPhysSize());
        EXPECT_EQ(Point((float)c.nPixelX, (float)c.nPixelY), pSub->getPhysOffset());
        int nStoreX = -1, nStoreY = -1;
        pSub->getSurfaceOffset(&nStoreX, &nStoreY);
        // A cut that misses the block has no pixels, so its place in the store is not compared.
        if (c.nPhysW > 0) {
            EXPECT_EQ(c.nStoreX, nStoreX);
            EXPECT_EQ(c.nStoreY, nStoreY);
        }
        EXPECT_EQ(Point(0.0f, 0.0f), pSub->getInsPoint());
        // With false as the last argument the cut uses the source's own store rather than a copy.
        EXPECT_EQ(pSource->store(), asMem(pSub)->store());
        EXPECT_TRUE(asMem(pSub)->isShared());
        EXPECT_STREQ("", pSub->getName());
        // The kept pixels sit where they were inside the cut.
        if (c.nPhysW > 0 && c.w > 0) {
            // A pixel at (nPixelX, nPixelY) in the cut lies at that position plus (x, y) in the
            // source. For the trimmed row this is (30 + 10, 50 + 0), hence pattern(40, 50).
            EXPECT_EQ(text(pattern(c.x + c.nPixelX, c.y + c.nPixelY)),
                      text(pSub->getPixel(c.nPixelX, c.nPixelY)));
        }
    }
}

TEST_F(ImageTest, SubImageSharesUntilItRewritesItsPixels)
{
    MemImagePtr pSource = watch(patterned(40, 40, true));
    // The Rect holds corners while the next call takes a position and a size, so both cuts cover
    // the same 10 x 10 pixels. They differ in the last argument alone: false shares, true copies
    // at once.
    MemImagePtr pShared = watch(asMem(pSource->createSubImage(Rect(10, 10, 20, 20), false)));
    MemImagePtr pPrivate = watch(asMem(pSource->createSubImage(10, 10, 10, 10, true)));
    EXPECT_FALSE(pPrivate->isShared());
    EXPECT_NE(pSource->store(), pPrivate->store());
    EXPECT_EQ(1, pPrivate->m_nMakeOwn);

    // The source does not know it is shared: its writes show in the shared cut.
    pSource->setPixel(12, 13, Color(1, 2, 3, 4));
    // Source pixel (12, 13) is (2, 3) in a cut that starts at (10, 10).
    EXPECT_EQ(text(Color(1, 2, 3, 4)), text(pShared->getPixel(2, 3)));
    EXPECT_EQ(text(pattern(12, 13)), text(pPrivate->getPixel(2, 3)));

    // A rewrite of the cut copies its pixels first.
    pShared->multiplyAlpha(128);
    EXPECT_FALSE(pShared->isShared());
    EXPECT_EQ(1, pShared->m_nMakeOwn);
    // Alpha goes from 255 to 255 * 128 >> 8 = 127. The source pixel checked next keeps 255, which
    // proves that the copy came before the rewrite.
    EXPECT_EQ(text(Color(12, 14, 77, 127)), text(pShared->getPixel(2, 4)));
    EXPECT_EQ(text(pattern(12, 14)), text(pSource->getPixel(12, 14)));
    // Private now: a second rewrite copies nothing.
    pShared->multiplyAlpha(128);
    EXPECT_EQ(1, pShared->m_nMakeOwn);
}

TEST_F(ImageTest, SubImageTakesDisplayAttributesAndPendingFlips)
{
    MemImagePtr pSource = patterned(10, 10);
    pSource->setSurfaceAlpha(99);
    // The key is given with alpha 0 but read back with 255, so a caller can't find the original
    // alpha in getColorKey().
    pSource->setColorKey(Color(4, 5, 6, 0));
    pSource->hflip();
    MemImagePtr pSub = asMem(pSource->createSubImage(0, 0, 10, 10, false));
    EXPECT_EQ(99, pSub->getSurfaceAlpha());
    EXPECT_TRUE(pSub->hasColorKey());
    EXPECT_EQ(text(Color(4, 5, 6, 255)), text(pSub->getColorKey()));
    bool bH = false, bV = true;
    pSub->getFlips(&bH, &bV);
    EXPECT_TRUE(bH);
    EXPECT_FALSE(bV);
    // The cut gets the unflipped pixels and mirrors them itself.
    pSub->prepareForPixelAccess();
    EXPECT_EQ(1, pSub->m_nHFlips);
    EXPECT_EQ(text(pattern(9, 0)), text(pSub->getPixel(0, 0)));
    EXPECT_EQ(text(pattern(0, 0)), text(pSource->stored(0, 0)));
}

TEST_F(ImageTest, CloneKeepsInsertionPointNameAndShapeObject)
{
    addPicture("hero", 16, 8);
    // Loaded through the factory rather than built directly, so that the image has a name for the
    // clone to keep.
    ImagePtr pLoaded = GameApp::getInstance()->getPlatform()->getImageFactory()->load("hero");
    MemImagePtr pHero = asMem(pLoaded);
    pHero->setInsPoint(3, 4);
    KEL::SmartPtr<KEL::RefCountedObject> pShape = new KEL::RefCountedObject();
    // The second argument is the cell size the shape was made for. The clone takes over the object
    // but reports a cell size of 0.
    pHero->setShape(pShape, 5);

    MemImagePtr pClone = asMem(pHero->clone(false));
    EXPECT_STREQ("hero", pClone->getName());
    EXPECT_EQ(Point(3.0f, 4.0f), pClone->getInsPoint());
    EXPECT_EQ(Point(16.0f, 8.0f), pClone->getSize());
    // clone(false) shares the store, just like a sub-image; clone(true) below gets its own.
    EXPECT_EQ(pHero->store(), pClone->store());
    EXPECT_EQ(pShape, pClone->shape());
    // The parameters stay behind, so the clone builds its own shape.
    EXPECT_EQ(0, pClone->shapeCellSize());

    MemImagePtr pCopy = asMem(pHero->clone(true));
    EXPECT_NE(pHero->store(), pCopy->store());
    EXPECT_EQ(text(pattern(15, 7)), text(pCopy->getPixel(15, 7)));

    // Rewriting pixels drops the cached shape.
    pHero->remapChannels(0, 1, 2);
    EXPECT_FALSE(pHero->shape());
}

TEST_F(ImageTest, SubImagesNeedTheInstalledPictures)
{
    MemImagePtr pImage = patterned(4, 4);
    // Kept so that the service can be put back after the check; the installed pointer is shared by
    // the whole program, not held by this image.
    IPictures* pPictures = Service<IPictures>::get();
    Service<IPictures>::install(nullptr);
    EXPECT_EQ("Assertion failed : pPictures",
              messageOf<KEL::AssertFailException>([&] { pImage->createSubImage(0, 0, 2, 2, false); }));
    Service<IPictures>::install(pPictures);
}

// ---------------------------------------------------------------------------
// Blits: clipping and growth

TEST_F(ImageTest, BlitClipsAgainstSourceBlockAndTargetCanvas)
{
    struct Case {
        char const* psWhat;
        int x, y;
        bool bCopied;
        int nDstX, nDstY, nSrcX, nSrcY, nW, nH; // what lands where (canvas coordinates)
    } const aCases[] = {
        {"over the top-left corner", -5, -5, true, 0, 0, 5, 5, 5, 5},
        {"inside", 20, 30, true, 20, 30, 0, 0, 10, 10},
        {"over the bottom-right corner", 95, 97, true, 95, 97, 0, 0, 5, 3},
        {"far outside", 200, 200, false, 0, 0, 0, 0, 0, 0},
        {"touching the left edge from outside", -10, 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psWhat);
        MemImagePtr pSource = watch(patterned(10, 10));
        MemImagePtr pTarget = watch(new MemImage(100, 100, false));
        // The fill has blue 9 and the pattern has blue 77, so a copied pixel can't be mistaken for
        // an untouched one.
        pTarget->fill(Color(9, 9, 9, 255));
        pTarget->blit(pSource, c.x, c.y);
        int nChanged = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                Color got = pTarget->getPixel(x, y);
                // Rows that copy nothing have nW and nH of 0, so this is false everywhere and the
                // whole target must still show the fill.
                bool bInside = x >= c.nDstX && x < c.nDstX + c.nW && y >= c.nDstY && y < c.nDstY + c.nH;
                Color want = bInside ? pattern(x - c.nDstX + c.nSrcX, y - c.nDstY + c.nSrcY) : Color(9, 9, 9, 255);
                // The counter goes up for every wrong pixel, but just the first three are printed;
                // otherwise one misplaced blit could report thousands. The comparison has to come
                // first, since it decides whether the counter moves.
                if (got != want && ++nChanged < 4)
                    ADD_FAILURE() << x << ", " << y << ": " << text(got) << " instead of " << text(want);
            }
        }
        EXPECT_EQ(0, nChanged);
    }
    // Nothing left to copy is reported as false.
    MemImagePtr pSource = patterned(10, 10);
    MemImagePtr pTarget = new MemImage(100, 100, false);
    // clipBlit() takes pointers because it changes these values in place. A target point of 200
    // lies beyond the 100 x 100 canvas, so nothing remains.
    int sx = 0, sy = 0, w = 10, h = 10, dx = 200, dy = 200;
    EXPECT_FALSE(pTarget->clipBlit(pSource, &sx, &sy, &w, &h, &dx, &dy));
}

TEST_F(ImageTest, BlitPlacesTheSourceInsertionPoint)
{
    MemImagePtr pSource = patterned(10, 10);
    pSource->setInsPoint(5, 5);
    MemImagePtr pTarget = watch(new MemImage(20, 20, false));
    // The insertion point (5, 5) lands on target (5, 5), so the source covers 0 to 9 on both axes
    // and (10, 10) is the first pixel it leaves alone.
    pTarget->blit(pSource, 5, 5);
    EXPECT_EQ(text(pattern(0, 0)), text(pTarget->getPixel(0, 0)));
    EXPECT_EQ(text(pattern(9, 9)), text(pTarget->getPixel(9, 9)));
    EXPECT_EQ(text(Color(0, 0, 0, 255)), text(pTarget->getPixel(10, 10)));
}

TEST_F(ImageTest, ClipBlitWorksInStoredCoordinatesOfBothImages)
{
    // Source: 20 x 20 canvas, 10 x 10 block at (5, 5), insertion point 0.
    // Target: 100 x 100 canvas, 60 x 60 block at (40, 40).
    MemImagePtr pSource = trimmed(20, 20, 5, 5, 10, 10);
    MemImagePtr pTarget = trimmed(100, 100, 40, 40, 60, 60);
    // The values go in as canvas coordinates and come out as stored ones. The block starts 5 into
    // the source, so it lands at canvas (55, 50). The target's block starts at 40, which gives
    // (15, 10), and the 20 x 20 request shrinks to the 10 x 10 pixels that exist.
    int sx = 0, sy = 0, w = 20, h = 20, dx = 50, dy = 45;
    ASSERT_TRUE(pTarget->clipBlit(pSource, &sx, &sy, &w, &h, &dx, &dy));
    EXPECT_EQ(0, sx);
    EXPECT_EQ(0, sy);
    EXPECT_EQ(10, w);
    EXPECT_EQ(10, h);
    EXPECT_EQ(15, dx); // canvas 55 in a block starting at 40
    EXPECT_EQ(10, dy);
    // The block already covered the target: no growth.
    EXPECT_EQ(Point(60.0f, 60.0f), pTarget->getPhysSize());

    // A part of the source rectangle, backwards.
    sx = 12;
    sy = 12;
    w = -6;
    h = -6;
    dx = 40;
    dy = 40;
    ASSERT_TRUE(pTarget->clipBlit(pSource, &sx, &sy, &w, &h, &dx, &dy));
    EXPECT_EQ(1, sx);
    EXPECT_EQ(1, sy);
    EXPECT_EQ(6, w);
    EXPECT_EQ(6, h);
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
}

TEST_F(ImageTest, TargetBlockGrowsToCoverWhatIsDrawn)
{
    // The grown block is the smallest rectangle around the old block and the drawn area, cut at
    // the canvas. In the second row, 10 to 20 and 50 to 55 give 10 to 55, gap included. In the
    // last row the source would reach 120 and stops at 100.
    struct Case {
        char const* psWhat;
        Rect block;       // the target's block in a 100 x 100 canvas (null: no pixels)
        int nSize, x, y;  // a square source of that size drawn at (x, y)
        Rect grown;
    } const aCases[] = {
        {"around the block", Rect(10, 10, 20, 20), 30, 0, 0, Rect(0, 0, 30, 30)},
        {"beside the block", Rect(10, 10, 20, 20), 5, 50, 50, Rect(10, 10, 55, 55)},
        {"inside the block", Rect(10, 10, 20, 20), 4, 12, 12, Rect(10, 10, 20, 20)},
        {"no pixels yet", Rect(), 5, 20, 30, Rect(20, 30, 25, 35)},
        {"up to the canvas only", Rect(10, 10, 20, 20), 30, 90, 95, Rect(10, 10, 100, 100)},
    };
    // The ASSERT_TRUE below returns from the lambda, not from the test function.
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        // A null block stands for an image without pixels. It has no canvas yet, so the
        // setVirtualCanvas() call below gives it one; for the other rows that call repeats the
        // values trimmed() has set.
        MemImagePtr pTarget = watch(c.block.isNull() ? MemImagePtr(new MemImage(false))
                                                     : trimmed(100, 100, c.block.left, c.block.top,
                                                               c.block.getWidth(), c.block.getHeight()));
        pTarget->setVirtualCanvas(c.block.left, c.block.top, 100, 100);
        MemImagePtr pSource = patterned(c.nSize, c.nSize);
        int sx = 0, sy = 0, w = c.nSize, h = c.nSize, dx = c.x, dy = c.y;
        // This step only makes room and computes the clipped rectangle. No source pixel is copied,
        // so the checks below see the old pixels and the cleared new ones.
        ASSERT_TRUE(pTarget->clipBlit(pSource, &sx, &sy, &w, &h, &dx, &dy));
        Rect block(pTarget->getPhysOffset(), pTarget->getPhysOffset() + pTarget->getPhysSize());
        EXPECT_EQ(c.grown, block) << block.toString();
        EXPECT_EQ(Point(100.0f, 100.0f), pTarget->getSize());
        // The old pixels stay at their canvas places, the new ones are clear.
        if (!c.block.isNull()) {
            EXPECT_EQ(text(pattern(c.block.left, c.block.top)),
                      text(pTarget->getPixel(c.block.left, c.block.top)));
            EXPECT_EQ(text(pattern(c.block.right - 1, c.block.bottom - 1)),
                      text(pTarget->getPixel(c.block.right - 1, c.block.bottom - 1)));
        }
        // Holds for the first row alone, where the block grows to the left. Its new corner (0, 0)
        // was outside the old block and must read as black, opaque because the image has no alpha
        // channel.
        if (c.grown != c.block && c.grown.left < c.block.left) {
            EXPECT_EQ(text(Color(0, 0, 0, 255)), text(pTarget->getPixel(c.grown.left, c.grown.top)));
        }
        // The returned target point is in the grown block's coordinates.
        EXPECT_EQ(c.x - c.grown.left, dx);
        // For the row beside the block, a source drawn at 50 in a block that starts at 10 comes
        // back as 40.
        EXPECT_EQ(c.y - c.grown.top, dy);
    });
}

TEST_F(ImageTest, DrawBlendsOnlyBetweenAlphaImages)
{
    struct Case {
        bool bTargetAlpha, bSourceAlpha;
        int nBlends, nBlits;
    } const aCases[] = {
        {true, true, 1, 0},
        {true, false, 0, 1},
        {false, true, 0, 1},
        {false, false, 0, 1},
    };
    // draw() blends if both images have an alpha channel; with one or none it falls back to a
    // plain blit. The counters show which way was taken.
    for (Case const& c : aCases) {
        MemImagePtr pTarget = watch(new MemImage(20, 20, c.bTargetAlpha));
        MemImagePtr pSource = patterned(4, 4, c.bSourceAlpha);
        pSource->setInsPoint(2, 2);
        pTarget->draw(pSource, 10, 10);
        EXPECT_EQ(c.nBlends, pTarget->m_nBlendBlits);
        EXPECT_EQ(c.nBlits, pTarget->m_nBlits);
        // Either way the source's insertion point lands on (10, 10).
        EXPECT_EQ(text(Color(2, 2, 77, 255)), text(pTarget->getPixel(10, 10)));
    }
    // The rectangle form passes the rectangle on.
    MemImagePtr pTarget = new MemImage(20, 20, true);
    MemImagePtr pSource = patterned(8, 8, true);
    // The Rect gives corners, so 4 x 4 pixels are drawn, at target 0 to 3. Target pixel (4, 4)
    // stays clear, although the source itself is 8 x 8.
    pTarget->draw(pSource, Rect(4, 4, 8, 8), 0, 0);
    EXPECT_EQ(text(pattern(4, 4)), text(pTarget->getPixel(0, 0)));
    EXPECT_EQ(text(Color(0, 0, 0, 0)), text(pTarget->getPixel(4, 4)));
}

// ---------------------------------------------------------------------------
// Pixels and transparency

TEST_F(ImageTest, PixelAccessOutsideTheBlock)
{
    // The block covers 10 to 29 on both axes, so 30 is the first coordinate outside it.
    MemImagePtr pImage = watch(trimmed(50, 50, 10, 10, 20, 20, true));
    pImage->setPixel(10, 10, Color(1, 1, 1, 0));
    EXPECT_TRUE(pImage->isTransparent(10, 10, 0));
    EXPECT_EQ(text(Color(1, 1, 1, 0)), text(pImage->getPixel(10, 10)));
    struct Case {
        int x, y;
    } const aOutside[] = {{9, 15}, {30, 15}, {15, 9}, {15, 30}, {-1, -1}, {49, 49}};
    for (Case const& c : aOutside) {
        // Transparent for hit tests, yet read as opaque black.
        EXPECT_TRUE(pImage->isTransparent(c.x, c.y, 255)) << c.x << ", " << c.y;
        EXPECT_EQ(text(Color(0, 0, 0, 255)), text(pImage->getPixel(c.x, c.y)));
        pImage->setPixel(c.x, c.y, Color::Red); // ignored
    }
    // The single write is the one to (10, 10). The writes outside the block were dropped before
    // they reached the pixel store.
    EXPECT_EQ(1, pImage->m_nRawWrites);
    // The Point form cuts fractions: 29.9 is column 29, the last inside, and 30.1 is column 30,
    // outside.
    EXPECT_FALSE(pImage->isTransparent(Point(29.9f, 29.9f), 0));
    EXPECT_TRUE(pImage->isTransparent(Point(30.1f, 29.9f), 0));
}

TEST_F(ImageTest, TransparencyThresholds)
{
    // A pixel is transparent when its alpha is at most the threshold, so equal values count as
    // transparent: 128 at 128 is, 129 at 128 is not.
    struct Case {
        int nAlpha, nThreshold;
        bool bTransparent;
    } const aCases[] = {
        {0, 0, true}, {1, 0, false}, {128, 128, true}, {129, 128, false}, {255, 255, true}, {255, 254, false},
    };
    MemImagePtr pImage = watch(new MemImage(1, 1, true));
    for (Case const& c : aCases) {
        pImage->setPixel(0, 0, Color(9, 9, 9, (unsigned char)c.nAlpha));
        EXPECT_EQ(c.bTransparent, pImage->isTransparent(0, 0, c.nThreshold)) << c.nAlpha << " at " << c.nThreshold;
    }
}

TEST_F(ImageTest, ColourKeyAndOpaqueImages)
{
    MemImagePtr pKeyed = watch(patterned(4, 4));
    // With a key and no alpha channel the colour alone decides. Pixel (2, 1) is not the key and
    // stays opaque even at threshold 255.
    pKeyed->setColorKey(pattern(1, 2));
    EXPECT_TRUE(pKeyed->isTransparent(1, 2, 0));
    EXPECT_FALSE(pKeyed->isTransparent(2, 1, 255));

    // Neither alpha nor key: opaque inside the block, whatever the threshold.
    MemImagePtr pOpaque = watch(trimmed(10, 10, 2, 2, 4, 4));
    EXPECT_FALSE(pOpaque->isTransparent(2, 2, 255));
    // Column 1 lies left of the block, which starts at 2; outside the block even an opaque image
    // counts as transparent.
    EXPECT_TRUE(pOpaque->isTransparent(1, 2, 0));
    // isPixelTransparent() is called between lock() and unlock() and takes stored coordinates: (0,
    // 0) here is the pixel at canvas (2, 2). isTransparent() above takes canvas coordinates and is
    // called without a lock.
    pOpaque->lock();
    EXPECT_FALSE(pOpaque->isPixelTransparent(0, 0, 255));
    pOpaque->unlock();
}

TEST_F(ImageTest, RowAndColumnTests)
{
    // 5 x 4, alpha 0 everywhere but (3, 1) with alpha 1 and (1, 2) with alpha 128.
    MemImagePtr pImage = watch(new MemImage(5, 4, true));
    pImage->setPixel(3, 1, Color(7, 7, 7, 1));
    pImage->setPixel(1, 2, Color(7, 7, 7, 128));
    // The first argument is the row, the second the threshold. One pixel above the threshold makes
    // the row opaque: row 1 holds an alpha of 1, so it fails at 0 and passes at 1.
    EXPECT_TRUE(pImage->isRowTransparent(0, 0));
    EXPECT_FALSE(pImage->isRowTransparent(1, 0));
    EXPECT_TRUE(pImage->isRowTransparent(1, 1));
    EXPECT_FALSE(pImage->isRowTransparent(2, 127));
    EXPECT_TRUE(pImage->isRowTransparent(2, 128));
    EXPECT_FALSE(pImage->isColumnTransparent(3, 0));
    EXPECT_TRUE(pImage->isColumnTransparent(4, 0));

    // The range forms are called under a lock that the caller holds. Their end is exclusive:
    // columns 0 to 3 of row 1 leave out the pixel at x 3, and 0 to 4 take it in.
    pImage->lock();
    EXPECT_TRUE(pImage->isRowRangeTransparent(1, 0, 3));
    EXPECT_FALSE(pImage->isRowRangeTransparent(1, 0, 4));
    EXPECT_TRUE(pImage->isRowRangeTransparent(1, 2, 2)); // empty
    // Column 1 holds alpha 128 in row 2, so rows 0 to 4 fail while rows 0 to 2 stop just before
    // it.
    EXPECT_FALSE(pImage->isColumnRangeTransparent(1, 0, 4));
    EXPECT_TRUE(pImage->isColumnRangeTransparent(1, 0, 2));
    pImage->unlock();

    // With a colour key the ranges compare with the key (all four channels)
    // and ignore alpha; the single-pixel test still looks at alpha first.
    pImage->setColorKey(Color(7, 7, 7, 255));
    pImage->setPixel(3, 1, Color(7, 7, 7, 255));
    pImage->lock();
    EXPECT_TRUE(pImage->isRowRangeTransparent(1, 3, 4));
    // The pixel equals the key but has alpha 255, and on an image with an alpha channel that
    // settles it as opaque. The range test one line above calls the same pixel transparent.
    EXPECT_FALSE(pImage->isPixelTransparent(3, 1, 0));
    // The other pixels of the row are (0, 0, 0, 0). They differ from the key, so the range is
    // opaque despite their alpha of 0.
    EXPECT_FALSE(pImage->isRowRangeTransparent(1, 0, 4));
    EXPECT_TRUE(pImage->isPixelTransparent(0, 1, 0));
    pImage->unlock();

    // Without alpha channel nor key only an empty range is transparent.
    MemImagePtr pOpaque = watch(new MemImage(3, 3, false));
    pOpaque->lock();
    EXPECT_FALSE(pOpaque->isRowRangeTransparent(0, 0, 3));
    EXPECT_TRUE(pOpaque->isColumnRangeTransparent(0, 1, 1));
    pOpaque->unlock();
}

// ---------------------------------------------------------------------------
// Colour operations

TEST_F(ImageTest, RemapAndMultiplyColour)
{
    MemImagePtr pImage = watch(new MemImage(2, 1, true));
    pImage->setPixel(0, 0, Color(10, 20, 30, 40));
    pImage->setPixel(1, 0, Color(255, 128, 0, 255));
    // The arguments name the source channel for red, green and blue in turn. With (2, 1, 0) red
    // and blue change places; alpha is left alone.
    pImage->remapChannels(2, 1, 0);
    EXPECT_EQ(text(Color(30, 20, 10, 40)), text(pImage->getPixel(0, 0)));
    // The old values have to be read before any is written: blue takes the old green 20, not the
    // 30 that green has just received.
    pImage->remapChannels(0, 0, 1);
    EXPECT_EQ(text(Color(30, 30, 20, 40)), text(pImage->getPixel(0, 0)));
    // Counts one change for each remap, not for each pixel; the setPixel() calls don't add to it.
    EXPECT_EQ(2, pImage->m_nPixelsChanged);

    // Each channel is multiplied and shifted right by 8: 30 * 255 >> 8 = 29, 30 * 128 >> 8 = 15,
    // 20 * 0 = 0. The alpha of 0 in the factor has no effect.
    pImage->multiplyColor(Color(255, 128, 0, 0));
    // 255 * 255 >> 8 is 254; alpha stays.
    EXPECT_EQ(text(Color(29, 15, 0, 40)), text(pImage->getPixel(0, 0)));
    // The two remaps turned this pixel from (255, 128, 0) into (0, 128, 255) and then (0, 0, 128),
    // so the factor's blue of 0 clears what was left.
    EXPECT_EQ(text(Color(0, 0, 0, 255)), text(pImage->getPixel(1, 0)));
    pImage->setPixel(1, 0, Color(255, 255, 255, 255));
    pImage->multiplyColor(Color(255, 255, 255, 255));
    EXPECT_EQ(text(Color(254, 254, 254, 255)), text(pImage->getPixel(1, 0)));
    EXPECT_EQ(4, pImage->m_nPixelsChanged);
}

TEST_F(ImageTest, MultiplyAlpha)
{
    MemImagePtr pImage = watch(new MemImage(3, 1, true));
    pImage->setPixel(0, 0, Color(1, 2, 3, 255));
    pImage->setPixel(1, 0, Color(1, 2, 3, 1));
    pImage->setPixel(2, 0, Color(1, 2, 3, 0));
    // The setPixel() calls above are counted too, so the checks below work with the difference.
    int nWrites = pImage->m_nRawWrites;

    // A factor of 255 is taken as no change: nothing is written and no change is reported. Run
    // through the shift, it would have lowered 255 to 254, as multiplyColor() does with white.
    pImage->multiplyAlpha(255);
    EXPECT_EQ(nWrites, pImage->m_nRawWrites);
    EXPECT_EQ(0, pImage->m_nPixelsChanged);

    // 255 * 128 >> 8 = 127, and an alpha of 1 drops to 0 since 128 >> 8 is 0.
    pImage->multiplyAlpha(128);
    EXPECT_EQ(text(Color(1, 2, 3, 127)), text(pImage->getPixel(0, 0)));
    EXPECT_EQ(text(Color(1, 2, 3, 0)), text(pImage->getPixel(1, 0)));
    // Pixels of alpha 0 are not written at all.
    EXPECT_EQ(nWrites + 2, pImage->m_nRawWrites);
    EXPECT_EQ(1, pImage->m_nPixelsChanged);
}

TEST_F(ImageTest, AlphaMasks)
{
    // The mask's alpha, or its red for a mask without alpha channel.
    MemImagePtr pAlphaMask = watch(new MemImage(2, 1, true));
    pAlphaMask->setPixel(0, 0, Color(0, 0, 0, 200));
    // Red 255 and alpha 10 differ on purpose here: the result 10 shows that alpha is used when the
    // mask has that channel.
    pAlphaMask->setPixel(1, 0, Color(255, 0, 0, 10));
    // At 3 x 2 this mask is larger than the 2 x 1 image. That is allowed, and the extra pixels go
    // unused.
    MemImagePtr pRedMask = watch(new MemImage(3, 2, false));
    pRedMask->setPixel(0, 0, Color(128, 0, 0, 255));
    pRedMask->setPixel(1, 0, Color(255, 9, 9, 255));

    MemImagePtr pImage = watch(new MemImage(2, 1, true));
    pImage->setPixel(0, 0, Color(5, 6, 7, 100));
    pImage->setPixel(1, 0, Color(5, 6, 7, 100));
    // Mode 0 replaces the image's alpha with the mask's value, so the earlier 100 plays no part.
    // Mode 1 below multiplies the two.
    pImage->applyAlphaMask(pAlphaMask, 0);
    EXPECT_EQ(text(Color(5, 6, 7, 200)), text(pImage->getPixel(0, 0)));
    EXPECT_EQ(text(Color(5, 6, 7, 10)), text(pImage->getPixel(1, 0)));
    EXPECT_EQ(1, pImage->m_nImageChanged);

    pImage->applyAlphaMask(pRedMask, 1);
    EXPECT_EQ(text(Color(5, 6, 7, 100)), text(pImage->getPixel(0, 0))); // 200 * 128 >> 8
    EXPECT_EQ(text(Color(5, 6, 7, 9)), text(pImage->getPixel(1, 0)));   // 10 * 255 >> 8

    pImage->applyAlphaMask(pAlphaMask, 2); // any other mode changes nothing
    EXPECT_EQ(text(Color(5, 6, 7, 100)), text(pImage->getPixel(0, 0)));
    // The third call altered no pixel but still reported a change.
    EXPECT_EQ(3, pImage->m_nImageChanged);
    // The image had an alpha channel from the start, so no conversion was needed.
    EXPECT_EQ(0, pImage->m_nConvertAlpha);

    // An image without alpha channel gets one first.
    MemImagePtr pOpaque = watch(patterned(2, 1));
    pOpaque->applyAlphaMask(pAlphaMask, 0);
    EXPECT_EQ(1, pOpaque->m_nConvertAlpha);
    EXPECT_TRUE(pOpaque->hasAlphaChannel());
    EXPECT_EQ(text(Color(1, 0, 77, 10)), text(pOpaque->getPixel(1, 0)));

    // A mask smaller than the image is refused.
    EXPECT_EQ("Assertion failed : pMask->m_nPhysWidth >= m_nPhysWidth && pMask->m_nPhysHeight >= m_nPhysHeight",
              messageOf<KEL::AssertFailException>([&] { pRedMask->applyAlphaMask(pImage, 0); }));
}

TEST_F(ImageTest, AlphaView)
{
    MemImagePtr pSource = watch(patterned(30, 30, true));
    MemImagePtr pImage = watch(asMem(pSource->createSubImage(10, 10, 3, 2, false)));
    // Written after the cut was made; it reaches the cut because both use one store. Source (11,
    // 10) is pixel (1, 0) of the cut.
    pSource->setPixel(11, 10, Color(1, 2, 3, 40));
    // The view shows each alpha value as an opaque grey: 40 becomes (40, 40, 40, 255), and the
    // pattern's 255 becomes white.
    MemImagePtr pView = watch(asMem(pImage->createAlphaImage()));
    EXPECT_EQ(Point(3.0f, 2.0f), pView->getSize());
    EXPECT_TRUE(pView->hasAlphaChannel());
    EXPECT_EQ(text(Color(255, 255, 255, 255)), text(pView->getPixel(0, 0)));
    EXPECT_EQ(text(Color(40, 40, 40, 255)), text(pView->getPixel(1, 0)));
    // Only read: the image still shares its source's pixels.
    EXPECT_TRUE(pImage->isShared());
    EXPECT_EQ(0, pImage->m_nMakeOwn);
}

// ---------------------------------------------------------------------------
// Loading and side files

TEST_F(ImageTest, LoadWithoutSideFiles)
{
    addPicture("room.jpg", 12, 9);
    MemImagePtr pImage = watch(new MemImage());
    pImage->load("room.jpg", true, true);
    // With no ".subimage" entry the pixels are loaded under the image's own name, exactly once.
    EXPECT_EQ(1, pImage->m_nLoadPixels);
    EXPECT_STREQ("room.jpg", pImage->getName());
    EXPECT_EQ(Point(12.0f, 9.0f), pImage->getSize());
    EXPECT_EQ(Point(12.0f, 9.0f), pImage->getPhysSize());
    EXPECT_EQ(Point(0.0f, 0.0f), pImage->getPhysOffset());
    // A failure while loading would name the image.
    EXPECT_EQ("room.jpg", pImage->m_sLoadNote);
}

TEST_F(ImageTest, SubImageFileCutsAnotherImage)
{
    struct Case {
        char const* psText;
    } const aCases[] = {
        {"sheet 64 0 32 32\n"},
        {"sheet   64 0  32 32"},
        {"sheet 64 0 32 32 ignored fields"},
        {"sheet 64abc 0 32 32"}, // numbers as atoi reads them
    };
    addPicture("sheet", 128, 64);
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psText);
        // The side file is found under the image's name plus ".subimage". Each row overwrites the
        // entry of the row before.
        library().mResources["icon.subimage"] = c.psText;
        MemImagePtr pIcon = watch(new MemImage());
        pIcon->load("icon", true, true);
        // The icon's own pixels are never loaded, since they come from the sheet. No picture
        // called "icon" is registered.
        EXPECT_EQ(0, pIcon->m_nLoadPixels);
        EXPECT_STREQ("icon", pIcon->getName());
        EXPECT_EQ(Point(32.0f, 32.0f), pIcon->getSize());
        EXPECT_EQ(Point(32.0f, 32.0f), pIcon->getPhysSize());
        EXPECT_EQ(text(pattern(64, 0)), text(pIcon->getPixel(0, 0)));
        // The last pixel of the cut: 64 + 31 = 95 across and 0 + 31 = 31 down.
        EXPECT_EQ(text(pattern(95, 31)), text(pIcon->getPixel(31, 31)));
        // Shares the sheet the application's image lookup keeps.
        EXPECT_EQ(asMem(GameApp::getInstance()->getImage("sheet"))->store(), pIcon->store());
    }
    // Four fields take indexes 0 to 3, so reading the height at index 4 fails in the list itself.
    library().mResources["short.subimage"] = "sheet 64 0 32";
    MemImagePtr pShort = new MemImage();
    EXPECT_EQ("List index out of range : 4 (have 4)",
              messageOf<KEL::FatalErrorException>([&] { pShort->load("short", true, true); }));
}

TEST_F(ImageTest, SpecFilePlacesTheBlockInAVirtualCanvas)
{
    addPicture("door.png", 20, 30, true);
    // Comment lines, empty lines, leading blanks, tabs and a comment after the numbers are all
    // accepted. Two vcanvas lines are no error; the second replaces the first.
    library().mResources["door.png.spec"] = "# trimmed by the exporter\n\nvcanvas 64 64 1 1\n  vcanvas\t128 96 10 20  # last wins\n";
    MemImagePtr pImage = watch(new MemImage());
    // Set before the load to show that loading leaves the insertion point as it was.
    pImage->setInsPoint(3, 3);
    pImage->load("door.png", true, true);
    EXPECT_EQ(Point(128.0f, 96.0f), pImage->getSize());
    EXPECT_EQ(Point(10.0f, 20.0f), pImage->getPhysOffset());
    EXPECT_EQ(Point(20.0f, 30.0f), pImage->getPhysSize());
    // The spec moves the stored block without touching its pixels, so stored (0, 0) is now found
    // at canvas (10, 20).
    EXPECT_EQ(text(pattern(0, 0)), text(pImage->getPixel(10, 20)));
    EXPECT_EQ(Point(3.0f, 3.0f), pImage->getInsPoint());
}

TEST_F(ImageTest, SpecFileErrors)
{
    addPicture("a", 4, 4);
    // The reader numbers the text's non-empty pieces from 0: the faulty line
    // is number 3.
    library().mResources["a.spec"] = "vcanvas 10 10 2 2\n# comment\n\nvcanvas 20 20 2 2\ncanvas 8 8 0 0\nvcanvas 99 99 0 0\n";
    MemImagePtr pImage = new MemImage();
    EXPECT_EQ("Unknown token canvas at a.spec, line 3",
              messageOf<KEL::FatalErrorException>([&] { pImage->load("a", true, true); }));
    // The lines before the faulty one were applied.
    EXPECT_EQ(Point(20.0f, 20.0f), pImage->getSize());

    // The line must split into exactly five pieces, the keyword and four numbers; this one has
    // three.
    library().mResources["a.spec"] = "vcanvas 128 96\n";
    MemImagePtr pShort = new MemImage();
    EXPECT_EQ("Assertion failed : lToks.getLength() == 5",
              messageOf<KEL::AssertFailException>([&] { pShort->load("a", true, true); }));
}

TEST_F(ImageTest, SideFilesRefuseNumbersOutOfRange)
{
    // Sums of such numbers would overflow while the cut or the canvas is
    // placed.
    addPicture("sheet", 16, 16);
    struct Case {
        char const* psSubImage; // null: no ".subimage" file, the picture itself
        char const* psSpec;     // null: no ".spec" file
        char const* psMessage;
    } const aCases[] = {
        {"sheet 2147483647 0 2147483647 2", nullptr,
         "Image::readSubImageFile : number out of range in bad.subimage (at most 1048576 either way)"},
        {"sheet 0 -1048577 4 4", nullptr,
         "Image::readSubImageFile : number out of range in bad.subimage (at most 1048576 either way)"},
        {nullptr, "vcanvas 8 8 0 0\nvcanvas -5 -7 2147483647 -2147483648\n",
         "Image::readSpecFile : canvas out of range at bad.spec, line 1 (sizes 0 to 1048576, offsets at most "
         "1048576 either way)"},
        {nullptr, "vcanvas 8 -1 0 0",
         "Image::readSpecFile : canvas out of range at bad.spec, line 0 (sizes 0 to 1048576, offsets at most "
         "1048576 either way)"},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psSubImage ? c.psSubImage : c.psSpec);
        // Without this, a ".subimage" entry from an earlier row would still be found by the rows
        // that test the picture with its spec file.
        library().mResources.clear();
        addPicture("sheet", 16, 16);
        if (c.psSubImage)
            library().mResources["bad.subimage"] = c.psSubImage;
        else
            addPicture("bad", 4, 4);
        if (c.psSpec)
            library().mResources["bad.spec"] = c.psSpec;
        MemImagePtr pImage = new MemImage();
        EXPECT_EQ(c.psMessage, messageOf<KEL::FatalErrorException>([&] { pImage->load("bad", true, true); }));
    }
    // The largest numbers still load.
    library().mResources.clear();
    addPicture("sheet", 16, 16);
    // The limit itself is allowed. The cut runs from -1048576 to 0 and ends where the sheet
    // begins, so it keeps no pixels; the size checked below is the spec's canvas.
    library().mResources["big.subimage"] = "sheet -1048576 0 1048576 1048576";
    library().mResources["big.spec"] = "vcanvas 1048576 1048576 -1048576 1048576";
    MemImagePtr pBig = watch(new MemImage());
    pBig->load("big", true, true);
    EXPECT_EQ(Point(1048576.0f, 1048576.0f), pBig->getSize());
}

TEST_F(ImageTest, SubImageCycleEndsWithAnError)
{
    // Each file cuts the next image, the last one the first again; the
    // nesting counter is back at zero afterwards, so a sound cut loads.
    library().mResources["a.subimage"] = "b 0 0 4 4";
    // "a" and "b" cut each other, a cycle of two, while "self" is a cycle of one. Both must end
    // with the nesting error instead of recursing without end.
    library().mResources["b.subimage"] = "a 0 0 4 4";
    library().mResources["self.subimage"] = "self 0 0 1 1";
    for (char const* psName : {"a", "self"}) {
        SCOPED_TRACE(psName);
        MemImagePtr pImage = new MemImage();
        std::string sMessage = messageOf<KEL::FatalErrorException>([&] { pImage->load(psName, true, true); });
        EXPECT_NE(std::string::npos, sMessage.find("cuts images nested deeper than 16 (a cycle?)")) << sMessage;
    }
    addPicture("sheet", 16, 16);
    library().mResources["c0.subimage"] = "sheet 0 0 8 8";
    // c15 cuts c14 and so on down to c0, which cuts the sheet. These 16 files reach the limit
    // without passing it, so the load succeeds only if the failed loads above left no nesting
    // behind.
    for (int i = 1; i <= 15; ++i)
        library().mResources["c" + std::to_string(i) + ".subimage"] = "c" + std::to_string(i - 1) + " 0 0 8 8";
    MemImagePtr pDeep = watch(new MemImage());
    pDeep->load("c15", true, true);
    EXPECT_EQ(Point(8.0f, 8.0f), pDeep->getPhysSize());
}

TEST_F(ImageTest, SubImageFileThenSpecFile)
{
    addPicture("sheet", 64, 64);
    library().mResources["gem.subimage"] = "sheet 16 16 8 8";
    library().mResources["gem.spec"] = "vcanvas 12 12 2 2";
    MemImagePtr pGem = watch(new MemImage());
    // The cut comes first and supplies the 8 x 8 block; the spec then puts that block at (2, 2) in
    // a 12 x 12 canvas. Canvas pixel (2, 2) is therefore sheet pixel (16, 16).
    pGem->load("gem", true, true);
    EXPECT_EQ(Point(12.0f, 12.0f), pGem->getSize());
    EXPECT_EQ(Point(8.0f, 8.0f), pGem->getPhysSize());
    EXPECT_EQ(text(pattern(16, 16)), text(pGem->getPixel(2, 2)));
}

TEST_F(ImageTest, SubImageFileWithMissingSourceFailsInTheImageLookup)
{
    library().mResources["orphan.subimage"] = "nosuch 0 0 4 4";
    MemImagePtr pImage = new MemImage();
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] { pImage->load("orphan", true, true); });
    // Only the first 14 characters are compared, the length of "[image] nosuch". They name the
    // missing source, not the "orphan" image being loaded.
    EXPECT_EQ("[image] nosuch", sMessage.substr(0, 14)) << sMessage;
}
