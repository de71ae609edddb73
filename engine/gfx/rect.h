// Rect: a half-open integer rectangle. It covers the pixels with
// left <= x < right and top <= y < bottom. Only sortCorners (and the
// constructors asked to sort) put the corners in order; every other
// operation takes an inverted rectangle as it is.
#ifndef ENGINE_RECT_H
#define ENGINE_RECT_H

#include "engine/gfx/point.h"
#include "kel/str.h"

namespace KEL {
class ObjectStreamer;
}

class Rect {
public:
    int top;
    int left;
    int bottom;
    int right;

    Rect() : top(0), left(0), bottom(0), right(0) {}
    Rect(int nLeft, int nTop, int nRight, int nBottom, bool bSort = false);
    // Each coordinate truncated toward zero.
    Rect(Point const& topLeft, Point const& bottomRight, bool bSort = false);

    // Stores the corners in order: left <= right, top <= bottom.
    void sortCorners(int nLeft, int nTop, int nRight, int nBottom);

    int getLeft() const { return left; }
    int getTop() const { return top; }
    int getRight() const { return right; }
    int getBottom() const { return bottom; }
    // Negative for an inverted rectangle.
    int getWidth() const { return right - left; }
    int getHeight() const { return bottom - top; }
    // Integer halves, truncated toward zero.
    int getCenterX() const { return (left + right) / 2; }
    int getCenterY() const { return (top + bottom) / 2; }
    Point getCenter() const { return Point((float)getCenterX(), (float)getCenterY()); }
    Point getSize() const { return Point((float)getWidth(), (float)getHeight()); }
    Point getTopLeft() const { return Point((float)left, (float)top); }
    Point getBottomRight() const { return Point((float)right, (float)bottom); }

    void move(int nDX, int nDY)
    {
        left += nDX;
        right += nDX;
        top += nDY;
        bottom += nDY;
    }
    // Edges multiplied and truncated toward zero.
    void scale(float fSX, float fSY);

    bool pointInside(int nX, int nY) const
    {
        return left <= nX && nX < right && top <= nY && nY < bottom;
    }
    bool pointInside(Point const& point) const
    {
        return point.x >= (float)left && point.x < (float)right && point.y >= (float)top &&
               point.y < (float)bottom;
    }
    // Rectangles that only touch along an edge do not intersect.
    bool intersects(Rect const& other) const
    {
        return other.left < right && other.right > left && other.top < bottom && other.bottom > top;
    }
    // The overlap (corners sorted), or the all-zero rectangle.
    Rect intersect(Rect const& other) const;
    // Union in place; a zero-size rectangle counts like any other.
    void joinInPlace(Rect const& other);
    // Clamps each edge into the bounds.
    void clip(Rect const& bounds);
    // Zero width or zero height (an inverted rectangle is not null).
    bool isNull() const { return top == bottom || left == right; }

    bool operator==(Rect const& other) const
    {
        return top == other.top && left == other.left && bottom == other.bottom && right == other.right;
    }
    bool operator!=(Rect const& other) const { return !(*this == other); }

    // "(left, top - right, bottom)"
    KEL::String toString() const;

    // Stream body: left, top, right and bottom as 32-bit integers.
    void persistTo(KEL::ObjectStreamer& rStreamer) const;
    void persistFrom(KEL::ObjectStreamer& rStreamer);
};

#endif // ENGINE_RECT_H
