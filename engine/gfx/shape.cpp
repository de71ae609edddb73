/*
 * Turns an image's pixels into a quadtree of full, partial and empty nodes and finds collisions by
 * walking two such trees together. A collision test takes the cached tree of each sprite's image,
 * built on demand, then descends from both roots and drops pairs that have an empty node or whose
 * screen boxes miss each other. Nodes are found by number alone, through a level table that all
 * shapes share and that must cover a tree's depth first. A running query keeps its sprites in
 * members of the shape, so one shape runs one query at a time.
 */
#include "engine/gfx/shape.h"

#include "engine/gfx/geometry.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// levelStart(0 .. s_nLevels), grown on demand and kept for the process.
int* s_pLevelStart = nullptr;
// Zero means no table. Otherwise it has s_nLevels + 1 entries, entry k being the node count of the
// first k levels: 0, 1, 5, 21, 85, 341.
int s_nLevels = 0;

// Frees the table at exit.
struct LevelTableClearer {
    ~LevelTableClearer()
    {
        delete[] s_pLevelStart;
        s_pLevelStart = nullptr;
        s_nLevels = 0;
    }
} s_levelTableClearer;

} // namespace

// ---------------------------------------------------------------------------
// The level table

void Shape::ensureLevels(int nLevels)
{
    KEL_FUNC();
    if (nLevels <= s_nLevels)
        return;
    KEL_ASSERT(nLevels <= MAX_DEPTH);
    int* pTable = new int[nLevels + 1];
    int nStart = 0;
    int nPower = 1;
    for (int k = 0; k <= nLevels; ++k) {
        pTable[k] = nStart;
        if (k < nLevels) {
            nStart += nPower;
            nPower *= 4;
        }
    }
    // Growing moves the table, so no pointer into it may be kept across a call.
    delete[] s_pLevelStart;
    s_pLevelStart = pTable;
    s_nLevels = nLevels;
}

int Shape::getLevelStart(int nLevel)
{
    ensureLevels(nLevel < 5 ? 5 : nLevel);
    KEL_ASSERT(nLevel >= 0);
    return s_pLevelStart[nLevel];
}

// ---------------------------------------------------------------------------
// Building

Shape::Shape(ImagePtr pImage, int nCellSize, float fAlphaThreshold, float fFillFraction)
    : m_nCellSize(nCellSize),
      m_nDepth(1),
      m_nWidth(0),
      m_nHeight(0),
      m_pImage(pImage),
      m_nAlphaThreshold((int)(255.0f * fAlphaThreshold)),
      m_nOpaqueLimit((int)((float)nCellSize * ((float)nCellSize * fFillFraction))),
      m_bStopAtFirst(false),
      m_pOther(nullptr)
{
    KEL_FUNC();
    KEL_ASSERT(pImage);
    // A cell of no pixels would divide by zero and never end the tree.
    KEL_ASSERT(nCellSize > 0);
    ensureLevels(5);

    m_nWidth = pImage->getPhysWidth();
    m_nHeight = pImage->getPhysHeight();
    int nCellsX = (m_nWidth + nCellSize - 1) / nCellSize;
    int nCellsY = (m_nHeight + nCellSize - 1) / nCellSize;
    int nCells = nCellsX > nCellsY ? nCellsX : nCellsY;
    int nSide = 1;
    // Each level halves the side, so it has to be a power of 2. An image 100 pixels wide in cells
    // of 8 needs 13 cells, which gives side 16 and depth 5; a single cell leaves depth 1, with the
    // root as the leaf.
    while (nSide < nCells) {
        nSide *= 2;
        ++m_nDepth;
    }
    if (m_nDepth > MAX_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Shape::Shape : %d x %d pixels in cells of %d need more than %d levels",
                                      (int)m_nWidth, (int)m_nHeight, nCellSize, (int)MAX_DEPTH));
    ensureLevels(m_nDepth);
    // The entry for the depth counts the nodes of the whole tree: 21 for depth 3, with node
    // numbers 0 to 20.
    m_baFullNodes.resize(s_pLevelStart[m_nDepth] + 1);
    m_baPartialNodes.resize(s_pLevelStart[m_nDepth] + 1);

    pImage->lock();
    try {
        classify(0, 0, 0, 1);
    } catch (...) {
        pImage->unlock();
        throw;
    }
    pImage->unlock();
    // Pixels are needed only while classifying. The image caches its shape, so a pointer kept here
    // would make the two hold each other forever.
    m_pImage = ImagePtr();
}

Shape::~Shape()
{
}

// Levels count from 1, and entry nLevel - 1 is the number of that level's first node. Node 3 on
// level 2 has position 3 - 1 = 2, so its children start at 2 * 4 + 5 = 13.
int Shape::firstChild(int nNode, int nLevel) const
{
    return (nNode - s_pLevelStart[nLevel - 1]) * 4 + s_pLevelStart[nLevel];
}

// Takes cell coordinates and returns stored pixels, cut to the image: 60 pixels in cells of 8 give
// a root 64 wide, cut to 60. The node must begin inside the image, or the right edge would land
// left of the left one.
Rect Shape::getNodeRect(int nCX, int nCY, int nLevel) const
{
    int nSpan = m_nCellSize * nodeSpan(nLevel);
    int nLeft = m_nCellSize * nCX;
    int nTop = m_nCellSize * nCY;
    int nRight = nLeft + nSpan;
    int nBottom = nTop + nSpan;
    return Rect(nLeft, nTop, nRight < m_nWidth ? nRight : m_nWidth, nBottom < m_nHeight ? nBottom : m_nHeight);
}

int Shape::classify(int nCX, int nCY, int nNode, int nLevel)
{
    // Squares beyond the image count as empty, so with 3 x 3 full cells in a tree of side 4 the
    // nodes across the border become partial, not full.
    if (m_nCellSize * nCX >= m_nWidth || m_nCellSize * nCY >= m_nHeight)
        return NODE_EMPTY;
    if (nLevel < m_nDepth) {
        int nHalf = nodeSpan(nLevel) / 2;
        int nChild = firstChild(nNode, nLevel);
        int aStates[4];
        // The order is left top, right top, left bottom, right bottom; overlapNodes and
        // collectFull rely on the same one.
        aStates[0] = classify(nCX, nCY, nChild, nLevel + 1);
        aStates[1] = classify(nCX + nHalf, nCY, nChild + 1, nLevel + 1);
        aStates[2] = classify(nCX, nCY + nHalf, nChild + 2, nLevel + 1);
        aStates[3] = classify(nCX + nHalf, nCY + nHalf, nChild + 3, nLevel + 1);
        int nFull = 0;
        int nEmpty = 0;
        for (int i = 0; i < 4; ++i) {
            if (aStates[i] == NODE_FULL)
                ++nFull;
            else if (aStates[i] == NODE_EMPTY)
                ++nEmpty;
        }
        if (nFull == 4) {
            m_baFullNodes.setAt(nNode, true);
            return NODE_FULL;
        }
        if (nEmpty == 4)
            return NODE_EMPTY;
        // Only nodes above the leaf level become partial, so going down from a partial node always
        // finds children in the arrays.
        m_baPartialNodes.setAt(nNode, true);
        return NODE_PARTIAL;
    }
    // A leaf: full as soon as more than the limit of its pixels are opaque.
    Rect r = getNodeRect(nCX, nCY, nLevel);
    int nOpaque = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            // The increment runs for opaque pixels only. With cells of 8 and a fraction of 0.5 the
            // limit is 32, so the 33rd opaque pixel makes the leaf full and ends the scan.
            if (!m_pImage->isPixelTransparent(x, y, m_nAlphaThreshold) && ++nOpaque > m_nOpaqueLimit) {
                m_baFullNodes.setAt(nNode, true);
                return NODE_FULL;
            }
        }
    }
    return NODE_EMPTY;
}

int Shape::getNodeState(int nNode) const
{
    if (m_baPartialNodes.getAt(nNode))
        return NODE_PARTIAL;
    if (m_baFullNodes.getAt(nNode))
        return NODE_FULL;
    return NODE_EMPTY;
}

// ---------------------------------------------------------------------------
// Queries

void Shape::nodeBox(SpritePtr const& pSprite, int nCX, int nCY, int nLevel, Point* pCenter, Point* pSize) const
{
    Rect r = getNodeRect(nCX, nCY, nLevel);
    // Stored-pixel coordinates into the canvas of the sprite's image.
    Point offset;
    ImagePtr pImage = pSprite->getImage();
    if (pImage)
        offset = pImage->getPhysOffset();
    *pCenter = pSprite->imageToScreen(r.getCenter() + offset);
    *pSize = Point((float)r.getWidth() * pSprite->getScaleX(), (float)r.getHeight() * pSprite->getScaleY());
}

// Each call goes down on at least one side, because two full nodes return at once, so the
// recursion ends at the leaves. The state checks must precede the box test: an empty node may lie
// outside the image, where getNodeRect gives no valid rectangle.
bool Shape::overlapNodes(int nCX, int nCY, int nNode, int nLevel, int nOCX, int nOCY, int nONode, int nOLevel)
{
    int nState = getNodeState(nNode);
    if (nState == NODE_EMPTY)
        return false;
    int nOState = m_pOther->getNodeState(nONode);
    if (nOState == NODE_EMPTY)
        return false;

    Point center, size, otherCenter, otherSize;
    nodeBox(m_pSprite, nCX, nCY, nLevel, &center, &size);
    m_pOther->nodeBox(m_pOtherSprite, nOCX, nOCY, nOLevel, &otherCenter, &otherSize);
    float fAngle = m_pSprite->getAngle();
    float fOtherAngle = m_pOtherSprite->getAngle();
    if (!boxesOverlap(center, size, fAngle, otherCenter, otherSize, fOtherAngle))
        return false;

    if (nState == NODE_FULL && nOState == NODE_FULL) {
        if (!m_bStopAtFirst) {
            Point half = size * 0.5f;
            Point otherHalf = otherSize * 0.5f;
            Rect r(center - half, center + half);
            Rect rOther(otherCenter - otherHalf, otherCenter + otherHalf);
            m_lRects.addTail(r.intersect(rOther));
        }
        return true;
    }

    // The candidates of each side: a full node as one, else its children.
    int aCX[4], aCY[4], aNode[4];
    int nCount = 1;
    int nCandLevel = nLevel;
    aCX[0] = nCX;
    aCY[0] = nCY;
    aNode[0] = nNode;
    // A full side stays whole while a partial one splits: full against partial makes 4 pairs,
    // partial against partial 16. The sides can thus reach different depths, so each carries its
    // own level.
    if (nState != NODE_FULL) {
        int nHalf = nodeSpan(nLevel) / 2;
        int nChild = firstChild(nNode, nLevel);
        int aDX[4] = {0, nHalf, 0, nHalf};
        int aDY[4] = {0, 0, nHalf, nHalf};
        for (int i = 0; i < 4; ++i) {
            aCX[i] = nCX + aDX[i];
            aCY[i] = nCY + aDY[i];
            aNode[i] = nChild + i;
        }
        nCount = 4;
        nCandLevel = nLevel + 1;
    }
    int aOCX[4], aOCY[4], aONode[4];
    int nOCount = 1;
    int nOCandLevel = nOLevel;
    aOCX[0] = nOCX;
    aOCY[0] = nOCY;
    aONode[0] = nONode;
    if (nOState != NODE_FULL) {
        int nHalf = m_pOther->nodeSpan(nOLevel) / 2;
        int nChild = m_pOther->firstChild(nONode, nOLevel);
        int aDX[4] = {0, nHalf, 0, nHalf};
        int aDY[4] = {0, 0, nHalf, nHalf};
        for (int i = 0; i < 4; ++i) {
            aOCX[i] = nOCX + aDX[i];
            aOCY[i] = nOCY + aDY[i];
            aONode[i] = nChild + i;
        }
        nOCount = 4;
        nOCandLevel = nOLevel + 1;
    }

    bool bHit = false;
    for (int i = 0; i < nCount; ++i) {
        for (int j = 0; j < nOCount; ++j) {
            if (overlapNodes(aCX[i], aCY[i], aNode[i], nCandLevel, aOCX[j], aOCY[j], aONode[j], nOCandLevel)) {
                bHit = true;
                // Collecting rectangles has to visit every pair, so only the yes or no query may
                // leave early.
                if (m_bStopAtFirst)
                    return true;
            }
        }
    }
    return bHit;
}

bool Shape::runQuery(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite, bool bStopAtFirst)
{
    KEL_FUNC();
    KEL_ASSERT(pSprite);
    KEL_ASSERT(pOther);
    KEL_ASSERT(pOtherSprite);
    m_pSprite = pSprite;
    m_pOtherSprite = pOtherSprite;
    // The other shape is only read and its query members stay untouched, so it may be this same
    // shape, as when two sprites share an image.
    m_pOther = pOther;
    m_bStopAtFirst = bStopAtFirst;
    bool bHit;
    try {
        bHit = overlapNodes(0, 0, 0, 1, 0, 0, 0, 1);
    } catch (...) {
        // Cleared on failure too, since a sprite pointer left in a cached shape would keep that
        // sprite alive.
        m_pSprite = SpritePtr();
        m_pOtherSprite = SpritePtr();
        m_pOther = nullptr;
        throw;
    }
    m_pSprite = SpritePtr();
    m_pOtherSprite = SpritePtr();
    m_pOther = nullptr;
    return bHit;
}

bool Shape::overlaps(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite)
{
    KEL_FUNC();
    return runQuery(pSprite, pOther, pOtherSprite, true);
}

KEL::List<Rect> Shape::getOverlapRects(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite)
{
    KEL_FUNC();
    // The walk only appends, and getFullRects uses the same list, so old entries must go first.
    m_lRects.removeAll();
    runQuery(pSprite, pOther, pOtherSprite, false);
    return m_lRects;
}

// A full node is added as one square without visiting its children. The squares are in stored
// pixels and not cut to the image: at 60 pixels wide with cells of 8, the last column runs from 56
// to 64.
void Shape::collectFull(int nCX, int nCY, int nNode, int nLevel)
{
    int nState = getNodeState(nNode);
    int nSpan = nodeSpan(nLevel);
    if (nState == NODE_FULL) {
        m_lRects.addTail(Rect(m_nCellSize * nCX, m_nCellSize * nCY, m_nCellSize * nCX + m_nCellSize * nSpan,
                              m_nCellSize * nCY + m_nCellSize * nSpan));
    } else if (nState == NODE_PARTIAL) {
        int nHalf = nSpan / 2;
        int nChild = firstChild(nNode, nLevel);
        collectFull(nCX, nCY, nChild, nLevel + 1);
        collectFull(nCX + nHalf, nCY, nChild + 1, nLevel + 1);
        collectFull(nCX, nCY + nHalf, nChild + 2, nLevel + 1);
        collectFull(nCX + nHalf, nCY + nHalf, nChild + 3, nLevel + 1);
    }
}

KEL::List<Rect> Shape::getFullRects()
{
    KEL_FUNC();
    m_lRects.removeAll();
    collectFull(0, 0, 0, 1);
    return m_lRects;
}

// ---------------------------------------------------------------------------
// The image's cached shape and the sprites' collision test

KEL::SmartPtr<Shape> Image::getShape(int nCellSize, int nAlphaThreshold, float fFillFraction)
{
    KEL_FUNC();
    // An image caches one shape, so callers alternating between two sets of parameters rebuild it
    // on every call.
    if (!m_pShape || m_nShapeCellSize != nCellSize || m_nShapeAlphaThreshold != nAlphaThreshold ||
        m_fShapeFillFraction != fFillFraction) {
        ShapePtr pShape = new Shape(ImagePtr(this), nCellSize, (float)nAlphaThreshold / 255.0f, fFillFraction);
        m_pShape = KEL::SmartPtr<KEL::RefCountedObject>(pShape.getObject());
        // The parameters are stored after the constructor has succeeded; if it throws, the old
        // shape and its parameters still belong together.
        m_nShapeCellSize = nCellSize;
        m_nShapeAlphaThreshold = nAlphaThreshold;
        m_fShapeFillFraction = fFillFraction;
    }
    return KEL::dynamicCast<ShapePtr>(m_pShape);
}

bool Sprite::collidesWith(SpritePtr pOther, int nAlphaThreshold, int nCellSize)
{
    KEL_FUNC();
    KEL_ASSERT(pOther);
    // A sprite without a picture has nothing to collide with.
    if (!m_pImage || !pOther->m_pImage)
        return false;
    // These local pointers keep both shapes alive during the query, which holds the other one by
    // plain pointer.
    ShapePtr pShape = m_pImage->getShape(nCellSize, nAlphaThreshold, 0.5f);
    ShapePtr pOtherShape = pOther->m_pImage->getShape(nCellSize, nAlphaThreshold, 0.5f);
    return pShape->overlaps(SpritePtr(this), pOtherShape, pOther);
}
