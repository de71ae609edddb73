// Free geometry functions over Point and Rect: angle conversion, rotation
// and wrapping, shortest-arc interpolation, rotated boxes, segment
// clipping, segment and circle intersection, a square spiral walk and
// polygon helpers. Angles are degrees unless said otherwise; a positive
// angle turns from +x towards +y (clockwise on the screen, y pointing down).
#ifndef ENGINE_GEOMETRY_H
#define ENGINE_GEOMETRY_H

#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "kel/list_impl.h"

// Computed in double precision, rounded to float.
float degToRad(float fDegrees);
float radToDeg(float fRadians);

// The point turned about the origin; an angle of exactly 0 returns it as is.
Point rotatePoint(Point const& point, float fAngle);
// Subtracts 360 while >= 360, then adds 360 while < 0.
float wrapAngle(float fAngle);
// from + t * (shortest signed difference), not wrapped.
float interpolateAngle(float fFrom, float fTo, float fT);
// v - 2 (v . n') n' with n' the normalised normal.
Point reflectVector(Point const& v, Point const& normal);

// Where the infinite line start + t (end - start) meets the circle: false
// (outputs untouched) when it misses, else t1 <= t2 written out. Either
// output may be null.
bool intersectSegmentCircle(Point const& start, Point const& end, Point const& center, float fRadius,
                            float* pT1, float* pT2);
// A circle of radius fRadius moving from start to end against a still one:
// true when they meet with 0 <= t <= 1 (t written out when they meet).
bool sweptCirclesHit(Point const& start, Point const& end, float fRadius, Point const& center,
                     float fCenterRadius, float* pT);

// Cohen-Sutherland code: 1 left of, 2 right of, 4 above, 8 below the
// rectangle (compared in float; right and bottom edges are inside).
int computeOutCode(Point const& point, Rect const& rect);
// Clips the segment in place; false when nothing of it is left.
bool clipSegment(Point& p0, Point& p1, Rect const& rect);

// The n-th cell (n >= 0) of a square spiral around (0, 0), ring after ring;
// the ring is written to pRing when given.
Point spiralOffset(int nIdx, int* pRing);

// Size of the axis-aligned box around a box of this size turned by the angle.
Point getRotatedSize(Point const& size, float fAngle);
// Axis-aligned bounds of the rectangle (top-left, bottom-right) turned
// about the origin.
void getRotatedBounds(Point const& topLeft, Point const& bottomRight, float fAngle, Point* pTopLeft,
                      Point* pBottomRight);
// One half of the rotated-box test: the other box (offset of its centre,
// half size, angle) against this box's axes.
bool boxOverlapsOnAxes(Point const& offset, Point const& halfSize, Point const& otherHalfSize, float fAngle,
                       float fOtherAngle);
// Centre, size and angle of two boxes: true when they overlap (touching
// counts).
bool boxesOverlap(Point const& center1, Point const& size1, float fAngle1, Point const& center2,
                  Point const& size2, float fAngle2);

// cross(b - a, p - a) > 0.
bool isPositiveSide(Point const& a, Point const& b, Point const& p);
// |cross(b - a, p - a)|.
float getDoubleTriangleArea(Point const& a, Point const& b, Point const& p);
// The orientation of the first clear turn (true: clockwise on the screen).
bool isPolygonClockwise(KEL::List<Point> const& lPoints);
// Even-odd rule.
bool isPointInPolygon(KEL::List<Point> const& lPoints, Point const& point);
// Seen from the second point, the turn between consecutive later points
// never changes sign.
bool isFanConsistent(KEL::List<Point> const& lPoints);
// QuickHull: a new list walking the hull in one direction.
KEL::List<Point> computeConvexHull(KEL::List<Point> const& lPoints);
// Inserts into lHull, before b, the hull points of lSet that lie beyond
// the edge a-b.
void addHullPoints(Point const& a, Point const& b, KEL::List<Point> const& lSet, KEL::List<Point>& lHull);

// A float truncated toward zero to an int, held within -2e9..2e9 first (a
// not-a-number gives 0): for coordinates computed from data, whose values
// may lie beyond an int's range.
inline int truncToInt(float fValue)
{
    if (!(fValue == fValue))
        return 0;
    if (fValue >= 2.0e9f)
        return 2000000000;
    if (fValue <= -2.0e9f)
        return -2000000000;
    return (int)fValue;
}

#endif // ENGINE_GEOMETRY_H
