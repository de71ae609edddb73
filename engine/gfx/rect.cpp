/*
 * Builds rectangles from corners and combines them edge by edge through small min, max and clamp
 * helpers. Scaling, joining and clipping change the object itself, while intersect returns a new
 * one. Both stream methods must keep the same edge order, which differs from the order of the
 * fields.
 */
#include "engine/gfx/rect.h"

#include "kel/callstack.h"
#include "kel/objectstreamer.h"

namespace {

inline int minInt(int a, int b)
{
    return a < b ? a : b;
}

inline int maxInt(int a, int b)
{
    return a > b ? a : b;
}

inline int clampInt(int nValue, int nLow, int nHigh)
{
    // The upper limit is applied last, so it wins when the limits are crossed: clampInt(5, 10, 0)
    // gives 0.
    if (nValue < nLow)
        nValue = nLow;
    if (nValue > nHigh)
        nValue = nHigh;
    return nValue;
}

} // namespace

Rect::Rect(int nLeft, int nTop, int nRight, int nBottom, bool bSort)
{
    if (bSort) {
        sortCorners(nLeft, nTop, nRight, nBottom);
    } else {
        left = nLeft;
        top = nTop;
        right = nRight;
        bottom = nBottom;
    }
}

Rect::Rect(Point const& topLeft, Point const& bottomRight, bool bSort)
    : Rect((int)topLeft.x, (int)topLeft.y, (int)bottomRight.x, (int)bottomRight.y, bSort)
{
}

void Rect::sortCorners(int nLeft, int nTop, int nRight, int nBottom)
{
    left = minInt(nLeft, nRight);
    right = maxInt(nLeft, nRight);
    top = minInt(nTop, nBottom);
    bottom = maxInt(nTop, nBottom);
}

void Rect::scale(float fSX, float fSY)
{
    // A negative factor reverses the edges: 2 and 6 scaled by -1 become -2 and -6.
    left = (int)((float)left * fSX);
    right = (int)((float)right * fSX);
    top = (int)((float)top * fSY);
    bottom = (int)((float)bottom * fSY);
}

Rect Rect::intersect(Rect const& other) const
{
    // Must come before the sorted result below: spans 0-2 and 5-8 would give left 5 and right 2,
    // which sorting would turn into the gap 2-5.
    if (!intersects(other))
        return Rect();
    return Rect(maxInt(left, other.left), maxInt(top, other.top), minInt(right, other.right),
                minInt(bottom, other.bottom), true);
}

void Rect::joinInPlace(Rect const& other)
{
    left = minInt(left, other.left);
    top = minInt(top, other.top);
    right = maxInt(right, other.right);
    bottom = maxInt(bottom, other.bottom);
}

void Rect::clip(Rect const& bounds)
{
    // A rectangle wholly outside collapses onto the nearest border: 12-15 within 0-10 becomes
    // 10-10, which isNull reports.
    top = clampInt(top, bounds.top, bounds.bottom);
    bottom = clampInt(bottom, bounds.top, bounds.bottom);
    left = clampInt(left, bounds.left, bounds.right);
    right = clampInt(right, bounds.left, bounds.right);
}

KEL::String Rect::toString() const
{
    KEL_FUNC();
    return KEL::String::format("(%d, %d - %d, %d)", left, top, right, bottom);
}

void Rect::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << left;
    rStreamer << top;
    rStreamer << right;
    rStreamer << bottom;
}

void Rect::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> left;
    rStreamer >> top;
    rStreamer >> right;
    rStreamer >> bottom;
}
