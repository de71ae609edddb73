/*
 * Computes rotations, intersections, overlaps and hulls in float arithmetic, keeping no state
 * between calls. getRotatedSize and getRotatedBounds wrap the angle first, so that its quadrant
 * decides the signs; the box overlap test then works in each box's own frame in turn. Side tests
 * rest on the sign of a cross product, positive for a clockwise turn with y pointing down. The
 * hull is split at its leftmost and rightmost points, and addHullPoints fills both sides into one
 * list.
 */
#include "engine/gfx/geometry.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

namespace {

const double PI = 3.141592653589793;

// Beyond this magnitude the wrapping loops would take too long (or, once
// 360 is below half a unit in the last place, never end); the remainder
// is exact and equals what the loops give wherever they are exact.
const float WRAP_LOOP_LIMIT = 16777216.0f;

inline float cross(Point const& u, Point const& v)
{
    return u.x * v.y - u.y * v.x;
}

// cos and sin of an angle in degrees, each taken in double precision and
// rounded to float.
inline void cosSin(float fAngle, float* pCos, float* pSin)
{
    // The radians are rounded to float first, so quarter turns are not exact: 90 degrees gives a
    // cosine near -4.4e-8, not 0.
    float fRad = degToRad(fAngle);
    *pCos = (float)cos((double)fRad);
    *pSin = (float)sin((double)fRad);
}

// One step of the hull walk still to do: the points of lSet beyond the
// edge a-b.
struct HullTask {
    Point a;
    Point b;
    KEL::List<Point> lSet;
};

} // namespace

float degToRad(float fDegrees)
{
    return (float)((double)fDegrees * PI / 180.0);
}

float radToDeg(float fRadians)
{
    return (float)((double)fRadians * 180.0 / PI);
}

Point rotatePoint(Point const& point, float fAngle)
{
    if (fAngle == 0.0f)
        return point;
    float c, s;
    cosSin(fAngle, &c, &s);
    return Point(point.x * c - point.y * s, point.y * c + point.x * s);
}

float wrapAngle(float fAngle)
{
    // fmodf keeps the sign of the angle, so a large negative one still needs the second loop. An
    // infinite angle becomes not-a-number, which fails both loop tests and is returned. Otherwise
    // 725 goes to 365 and then 5, and -30 to 330.
    if (fabsf(fAngle) >= WRAP_LOOP_LIMIT || isinf(fAngle))
        fAngle = fmodf(fAngle, 360.0f);
    while (fAngle >= 360.0f)
        fAngle -= 360.0f;
    while (fAngle < 0.0f)
        fAngle += 360.0f;
    return fAngle;
}

float interpolateAngle(float fFrom, float fTo, float fT)
{
    float fDiff = fTo - fFrom;
    if (fabsf(fDiff) >= WRAP_LOOP_LIMIT || isinf(fDiff))
        fDiff = fmodf(fDiff, 360.0f);
    // From 350 to 10 the difference -340 becomes 20, so fT 0.5 gives 360. Exactly 180 or -180 is
    // left alone, so a half turn keeps the direction of the subtraction.
    while (fDiff > 180.0f)
        fDiff -= 360.0f;
    while (fDiff < -180.0f)
        fDiff += 360.0f;
    return fFrom + fT * fDiff;
}

Point reflectVector(Point const& v, Point const& normal)
{
    Point n(normal);
    n.normalize();
    // The normal enters twice, so its sign does not matter: v (1, 1) gives (1, -1) for normal (0,
    // 2) and for (0, -2).
    return v - n * (2.0f * v.dot(n));
}

bool intersectSegmentCircle(Point const& start, Point const& end, Point const& center, float fRadius,
                            float* pT1, float* pT2)
{
    KEL_FUNC();
    Point d = end - start;
    Point f = start - center;
    // Coefficients of a t^2 + b t + c = 0, the line put into the circle's equation. From (0, 0) to
    // (10, 0) with radius 3 at (5, 0): a = 100, b = -100, c = 16, discriminant 3600, so t is 0.2
    // and 0.8.
    float a = d.dot(d);
    float b = 2.0f * f.dot(d);
    float c = f.dot(f) - fRadius * fRadius;
    float fDisc = b * b - 4.0f * a * c;
    if (fDisc < 0.0f)
        return false;
    double dRoot = sqrt((double)fDisc);
    double dTwoA = 2.0 * (double)a;
    if (pT1)
        *pT1 = (float)((-(double)b - dRoot) / dTwoA);
    if (pT2)
        *pT2 = (float)((-(double)b + dRoot) / dTwoA);
    return true;
}

bool sweptCirclesHit(Point const& start, Point const& end, float fRadius, Point const& center,
                     float fCenterRadius, float* pT)
{
    KEL_FUNC();
    float fT1 = 0.0f;
    // Adding the radii reduces the moving circle to a point against one larger still circle.
    if (!intersectSegmentCircle(start, end, center, fRadius + fCenterRadius, &fT1, nullptr))
        return false;
    if (pT)
        *pT = fT1;
    // Only the entering root counts, so circles already overlapping at the start (negative root)
    // give false. By then pT has been written, even with a value outside 0..1.
    return fT1 >= 0.0f && fT1 <= 1.0f;
}

int computeOutCode(Point const& point, Rect const& rect)
{
    int nCode = 0;
    if (point.x < (float)rect.left)
        nCode |= 1;
    if (point.x > (float)rect.right)
        nCode |= 2;
    if (point.y < (float)rect.top)
        nCode |= 4;
    if (point.y > (float)rect.bottom)
        nCode |= 8;
    return nCode;
}

bool clipSegment(Point& p0, Point& p1, Rect const& rect)
{
    KEL_FUNC();
    int nCode0 = computeOutCode(p0, rect);
    int nCode1 = computeOutCode(p1, rect);
    // Each pass puts one end on an edge line; a handful of passes always
    // settle it. The bound only guards against a cycle of rounding steps.
    for (int nPass = 0; nPass < 64; ++nPass) {
        if ((nCode0 | nCode1) == 0)
            return true;
        // A shared bit puts both ends beyond the same edge. An earlier pass may have moved an end
        // already, so after false the points can differ from those passed in.
        if (nCode0 & nCode1)
            return false;
        int nOut = nCode0 ? nCode0 : nCode1;
        float x = 0.0f;
        float y = 0.0f;
        // The chosen bit is set for one end only, so the ends differ in that coordinate and the
        // divisor is not 0. In a rectangle 0..10 both ways, (-5, 5)-(15, 5) has codes 1 and 2 and
        // becomes (0, 5)-(10, 5) in two passes.
        if (nOut & 8) {
            y = (float)rect.bottom;
            x = p0.x + (p1.x - p0.x) * (y - p0.y) / (p1.y - p0.y);
        } else if (nOut & 4) {
            y = (float)rect.top;
            x = p0.x + (p1.x - p0.x) * (y - p0.y) / (p1.y - p0.y);
        } else if (nOut & 1) {
            x = (float)rect.left;
            y = p0.y + (p1.y - p0.y) * (x - p0.x) / (p1.x - p0.x);
        } else {
            x = (float)rect.right;
            y = p0.y + (p1.y - p0.y) * (x - p0.x) / (p1.x - p0.x);
        }
        if (nOut == nCode0) {
            p0 = Point(x, y);
            nCode0 = computeOutCode(p0, rect);
        } else {
            p1 = Point(x, y);
            nCode1 = computeOutCode(p1, rect);
        }
    }
    return false;
}

Point spiralOffset(int nIdx, int* pRing)
{
    KEL_FUNC();
    KEL_ASSERT(nIdx >= 0);
    if (nIdx == 0) {
        if (pRing)
            *pRing = 0;
        return Point(0.0f, 0.0f);
    }
    // Ring k holds the 8k indices from (2k-1)^2 to (2k+1)^2 - 1; m is the first of them and r the
    // place within the ring. Index 8 gives k = 1, index 9 gives k = 2 and r = 0.
    int k = (int)(1.0 + sqrt((double)(float)nIdx)) / 2;
    int m = (2 * k - 1) * (2 * k - 1);
    int r = nIdx - m;
    int nSide = 2 * k + 1;
    int x, y;
    // The walk goes left along the top, down, right along the bottom and up, ending on the upper
    // right corner. Indices 1 to 4 are (0, -1), (-1, -1), (-1, 0), (-1, 1).
    if (r < nSide - 1) {
        x = k - r - 1;
        y = -k;
    } else if (r < 2 * nSide - 2) {
        x = -k;
        y = r - k - nSide + 2;
    } else if (r < 3 * nSide - 3) {
        x = r - 2 * nSide - k + 3;
        y = k;
    } else {
        x = k;
        y = 3 * nSide - r + k - 4;
    }
    if (pRing)
        *pRing = k;
    return Point((float)x, (float)y);
}

Point getRotatedSize(Point const& size, float fAngle)
{
    KEL_FUNC();
    fAngle = wrapAngle(fAngle);
    if (fAngle == 0.0f)
        return size;
    float c, s;
    cosSin(fAngle, &c, &s);
    float w = size.x;
    float h = size.y;
    // Each branch is w|c| + h|s| by w|s| + h|c| with that quadrant's signs written in; 100 x 50 at
    // 90 degrees gives about 50 x 100.
    if (fAngle < 90.0f)
        return Point(w * c + h * s, w * s + h * c);
    if (fAngle < 180.0f)
        return Point(h * s - w * c, w * s - h * c);
    if (fAngle < 270.0f)
        return Point(-(h * s + w * c), -(h * c + w * s));
    return Point(w * c - h * s, h * c - w * s);
}

void getRotatedBounds(Point const& topLeft, Point const& bottomRight, float fAngle, Point* pTopLeft,
                      Point* pBottomRight)
{
    KEL_FUNC();
    fAngle = wrapAngle(fAngle);
    float c, s;
    cosSin(fAngle, &c, &s);
    float x0 = topLeft.x;
    float y0 = topLeft.y;
    float x1 = bottomRight.x;
    float y1 = bottomRight.y;
    float fLeft, fRight, fTop, fBottom;
    // The quadrant decides which corner supplies each extreme, so no minimum search is needed. (0,
    // 0)-(4, 2) at 90 degrees gives about left -2, right 0, top 0, bottom 4.
    if (fAngle < 90.0f) {
        fLeft = x0 * c - y1 * s;
        fRight = x1 * c - y0 * s;
        fTop = y0 * c + x0 * s;
        fBottom = y1 * c + x1 * s;
    } else if (fAngle < 180.0f) {
        fLeft = x1 * c - y1 * s;
        fRight = x0 * c - y0 * s;
        fTop = y1 * c + x0 * s;
        fBottom = y0 * c + x1 * s;
    } else if (fAngle < 270.0f) {
        fLeft = x1 * c - y0 * s;
        fRight = x0 * c - y1 * s;
        fTop = y1 * c + x1 * s;
        fBottom = y0 * c + x0 * s;
    } else {
        fLeft = x0 * c - y0 * s;
        fRight = x1 * c - y1 * s;
        fTop = y0 * c + x1 * s;
        fBottom = y1 * c + x0 * s;
    }
    // The corners must come in order; swapped ones can fail here.
    KEL_ASSERT(fBottom >= fTop);
    KEL_ASSERT(fRight >= fLeft);
    if (pTopLeft)
        *pTopLeft = Point(fLeft, fTop);
    if (pBottomRight)
        *pBottomRight = Point(fRight, fBottom);
}

bool boxOverlapsOnAxes(Point const& offset, Point const& halfSize, Point const& otherHalfSize, float fAngle,
                       float fOtherAngle)
{
    KEL_FUNC();
    // Turning back by fAngle aligns this box with the axes around the origin; e is then the half
    // size of the other box's bounds in that frame.
    Point p = rotatePoint(offset, -fAngle);
    Point e = getRotatedSize(otherHalfSize, fOtherAngle - fAngle);
    if (p.x - e.x > halfSize.x || p.y - e.y > halfSize.y)
        return false;
    if (p.x + e.x < -halfSize.x || p.y + e.y < -halfSize.y)
        return false;
    return true;
}

bool boxesOverlap(Point const& center1, Point const& size1, float fAngle1, Point const& center2,
                  Point const& size2, float fAngle2)
{
    KEL_FUNC();
    Point h1 = size1 * 0.5f;
    Point h2 = size2 * 0.5f;
    // A half diagonal is at most sqrt(2) times the larger half side, so centres further apart than
    // sqrt(2) * fR cannot touch. Two 10 x 10 boxes have a limit near 200, so a distance of 15
    // (225) is rejected.
    float fR = (h1.x > h1.y ? h1.x : h1.y) + (h2.x > h2.y ? h2.x : h2.y);
    float fLimit = 1.4142135f * (1.4142135f * fR * fR);
    if ((center1 - center2).getLengthSquared() > fLimit)
        return false;
    if (!boxOverlapsOnAxes(center2 - center1, h1, h2, fAngle1, fAngle2))
        return false;
    // Both directions are needed, because a gap may show on the axes of only one box.
    return boxOverlapsOnAxes(center1 - center2, h2, h1, fAngle2, fAngle1);
}

bool isPositiveSide(Point const& a, Point const& b, Point const& p)
{
    return cross(b - a, p - a) > 0.0f;
}

float getDoubleTriangleArea(Point const& a, Point const& b, Point const& p)
{
    // For a fixed edge this grows with the distance from its line, so it ranks points without a
    // root or division.
    return fabsf(cross(b - a, p - a));
}

bool isPolygonClockwise(KEL::List<Point> const& lPoints)
{
    KEL_FUNC();
    KEL_ASSERT(lPoints.size() > 2);
    int n = lPoints.size();
    for (int i = 0; i < n - 2; ++i) {
        Point const& p0 = lPoints.getAtRef(i);
        Point const& p1 = lPoints.getAtRef(i + 1);
        Point const& p2 = lPoints.getAtRef(i + 2);
        Point v = p1 - p0;
        // q is v turned by 90 degrees, which makes fCosine the sine of the turn at p1. For (0, 0),
        // (1, 0), (1, 1) both q and w are (0, 1), so the result is 1 and the answer true.
        Point q(-v.y, v.x);
        Point w = p2 - p1;
        float fCosine = w.dot(q) / (w.getLength() * q.getLength());
        // A turn that is not a number (a repeated point) counts as clear.
        if (fabs((double)fCosine) < 0.001)
            continue;
        return fCosine > 0.0f;
    }
    KEL_THROW(FatalErrorException, "Degenerate polygon passed to isPolygonClockwise()");
}

bool isPointInPolygon(KEL::List<Point> const& lPoints, Point const& point)
{
    KEL_FUNC();
    bool bInside = false;
    int n = lPoints.size();
    for (int i = 0; i < n; ++i) {
        Point const& pi = lPoints.getAtRef(i);
        Point const& pj = lPoints.getAtRef((i + 1) % n);
        // The half-open ranges assign a vertex at the point's height to just one of two edges
        // passing through it, and skip horizontal edges, which would divide by 0.
        if ((pi.y <= point.y && point.y < pj.y) || (pj.y <= point.y && point.y < pi.y)) {
            float x = pi.x + (pj.x - pi.x) * (point.y - pi.y) / (pj.y - pi.y);
            if (x > point.x)
                bInside = !bInside;
        }
    }
    return bInside;
}

bool isFanConsistent(KEL::List<Point> const& lPoints)
{
    KEL_FUNC();
    int n = lPoints.size();
    Point prevD(0.0f, 0.0f);
    float fPrevS = 0.0f;
    for (int i = 0; i < n - 1; ++i) {
        Point d = lPoints.getAtRef(i + 1) - lPoints.getAtRef(1);
        float s = cross(prevD, d);
        // The first two passes cross with a zero vector, so real turns are first compared at the
        // fifth point; shorter lists answer true.
        if (i > 0 && s * fPrevS < 0.0f)
            return false;
        prevD = d;
        fPrevS = s;
    }
    return true;
}

KEL::List<Point> computeConvexHull(KEL::List<Point> const& lPoints)
{
    KEL_FUNC();
    int n = lPoints.size();
    if (n < 3)
        return lPoints;
    int iMin = 0;
    int iMax = 0;
    for (int i = 1; i < n; ++i) {
        float x = lPoints.getAtRef(i).x;
        if (x < lPoints.getAtRef(iMin).x)
            iMin = i;
        if (x > lPoints.getAtRef(iMax).x)
            iMax = i;
    }
    Point pMin = lPoints.getAt(iMin);
    Point pMax = lPoints.getAt(iMax);
    KEL::List<Point> lHull;
    lHull.addTail(pMin);
    lHull.addTail(pMax);
    KEL::List<Point> lSetA;
    KEL::List<Point> lSetB;
    for (int i = 0; i < n; ++i) {
        if (i == iMin || i == iMax)
            continue;
        Point const& p = lPoints.getAtRef(i);
        if (isPositiveSide(pMin, pMax, p))
            lSetA.addTail(p);
        else
            lSetB.addTail(p);
    }
    // The first call inserts before pMax; the second inserts before pMin at the head, which
    // follows pMax when the list is read as a ring. (0, 0), (4, 0), (4, 3), (0, 3) gives (0, 0),
    // (0, 3), (4, 3), (4, 0).
    addHullPoints(pMin, pMax, lSetA, lHull);
    addHullPoints(pMax, pMin, lSetB, lHull);
    return lHull;
}

void addHullPoints(Point const& a, Point const& b, KEL::List<Point> const& lSet, KEL::List<Point>& lHull)
{
    KEL_FUNC();
    // The steps run from a stack of their own instead of recursing, so a
    // long hull cannot exhaust the call stack. The edge a-c and all that it
    // leads to is done before the edge c-b, as a recursion would do it.
    KEL::List<HullTask> lTasks;
    HullTask first;
    first.a = a;
    first.b = b;
    first.lSet = lSet;
    lTasks.push(first);
    while (!lTasks.isEmpty()) {
        HullTask task = lTasks.pop();
        // Looked up for each task because earlier insertions shift positions. The caller's b must
        // already be in lHull; later ends were inserted as c before their task was pushed.
        int nIdx = lHull.indexOf(task.b);
        int nCount = task.lSet.size();
        if (nCount == 0)
            continue;
        if (nCount == 1) {
            lHull.addAt(nIdx, task.lSet.getAt(0));
            continue;
        }
        int iBest = 0;
        float fBest = getDoubleTriangleArea(task.a, task.b, task.lSet.getAtRef(0));
        for (int i = 1; i < nCount; ++i) {
            float fArea = getDoubleTriangleArea(task.a, task.b, task.lSet.getAtRef(i));
            if (fArea > fBest) {
                fBest = fArea;
                iBest = i;
            }
        }
        Point c = task.lSet.getAt(iBest);
        lHull.addAt(nIdx, c);
        HullTask ac;
        ac.a = task.a;
        ac.b = c;
        HullTask cb;
        cb.a = c;
        cb.b = task.b;
        // c is on the positive side of neither new edge, so the sets shrink with each step and the
        // walk ends. Points inside the triangle a-c-b are dropped.
        for (int i = 0; i < nCount; ++i) {
            Point const& p = task.lSet.getAtRef(i);
            if (isPositiveSide(task.a, c, p))
                ac.lSet.addTail(p);
            if (isPositiveSide(c, task.b, p))
                cb.lSet.addTail(p);
        }
        lTasks.push(cb);
        lTasks.push(ac);
    }
}
