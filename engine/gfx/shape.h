// Shape: a coarse collision mask of an image. A quadtree over the image's
// stored pixels whose nodes are empty, partly covered or fully covered by
// opaque pixels; the leaves are square cells of cellSize pixels. Two
// sprites collide when a fully covered node of one overlaps a fully covered
// node of the other, each node placed on the screen as an oriented box
// with its sprite's position, scale and rotation.
//
// Node numbering is shared by all shapes: the nodes of level L (the root
// is level 1) are numbered consecutively from levelStart(L - 1), where
// levelStart(k) = 4^0 + ... + 4^(k-1); the four children of node n of
// level L are c .. c + 3 with c = (n - levelStart(L - 1)) * 4 +
// levelStart(L), top-left, top-right, bottom-left, bottom-right.
//
// The mask is built once from the pixels (the image is held only while
// building); afterwards only the query members change, for the time of a
// query.
#ifndef ENGINE_SHAPE_H
#define ENGINE_SHAPE_H

#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "kel/bitarray.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"

#include <stdint.h>

class Shape : public KEL::RefCountedObject {
public:
    // Node states.
    enum { NODE_EMPTY = 0, NODE_PARTIAL = 1, NODE_FULL = 2 };
    // The deepest tree a shape builds (a root of 2^14 cells a side); the
    // node numbers of deeper trees do not fit 32 bits.
    enum { MAX_DEPTH = 15 };

    // Image, leaf cell size in pixels (at least 1), alpha threshold as a
    // fraction 0..1 (pixels with alpha at or below it are transparent) and
    // the fraction of a leaf's pixels that must be opaque for it to count
    // as full (more than that many).
    Shape(ImagePtr pImage, int nCellSize, float fAlphaThreshold, float fFillFraction);
    virtual ~Shape();

    // True when the masks touch on the screen; stops at the first hit.
    bool overlaps(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite);
    // The screen rectangles where full nodes of both overlap (axis-aligned
    // bounds of each box, intersected).
    KEL::List<Rect> getOverlapRects(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite);
    // The squares of the full nodes in stored-pixel coordinates (not
    // clipped to the image), depth first.
    KEL::List<Rect> getFullRects();
    // NODE_PARTIAL, NODE_FULL or NODE_EMPTY.
    int getNodeState(int nNode) const;

    int getCellSize() const { return m_nCellSize; }
    int getDepth() const { return m_nDepth; }
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    int getAlphaThreshold() const { return m_nAlphaThreshold; }
    int getOpaqueLimit() const { return m_nOpaqueLimit; }
    // The pixel rectangle of the node whose top-left cell is (cx, cy) at
    // that level, clipped to the stored size.
    Rect getNodeRect(int nCX, int nCY, int nLevel) const;

    // The first node number of a level (levelStart above); the process-wide
    // table grows on demand.
    static int getLevelStart(int nLevel);

private:
    static void ensureLevels(int nLevels);
    int classify(int nCX, int nCY, int nNode, int nLevel);
    int firstChild(int nNode, int nLevel) const;
    // Side of a node of that level, in cells.
    int nodeSpan(int nLevel) const { return 1 << (m_nDepth - nLevel); }
    void nodeBox(SpritePtr const& pSprite, int nCX, int nCY, int nLevel, Point* pCenter, Point* pSize) const;
    bool overlapNodes(int nCX, int nCY, int nNode, int nLevel, int nOCX, int nOCY, int nONode, int nOLevel);
    bool runQuery(SpritePtr pSprite, Shape* pOther, SpritePtr pOtherSprite, bool bStopAtFirst);
    void collectFull(int nCX, int nCY, int nNode, int nLevel);

    int32_t m_nCellSize;
    int32_t m_nDepth;
    int32_t m_nWidth;
    int32_t m_nHeight;
    KEL::BitArray m_baFullNodes;
    KEL::BitArray m_baPartialNodes;
    ImagePtr m_pImage;           // only while building
    int32_t m_nAlphaThreshold;
    int32_t m_nOpaqueLimit;
    bool m_bStopAtFirst;
    KEL::List<Rect> m_lRects;
    Shape* m_pOther;             // during a query
    SpritePtr m_pSprite;         // during a query
    SpritePtr m_pOtherSprite;    // during a query

    Shape(Shape const&) = delete;
    Shape& operator=(Shape const&) = delete;
};

typedef KEL::SmartPtr<Shape> ShapePtr;

#endif // ENGINE_SHAPE_H
