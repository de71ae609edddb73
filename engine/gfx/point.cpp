/*
 * Computes the length and angle of a vector and streams it as x then y, an order both stream
 * methods must share.
 */
#include "engine/gfx/point.h"

#include "engine/gfx/geometry.h"
#include "kel/callstack.h"
#include "kel/objectstreamer.h"

#include <math.h>

float Point::getLength() const
{
    return (float)sqrt((double)(x * x + y * y));
}

void Point::normalize()
{
    KEL_FUNC();
    float fLength = getLength();
    // A NaN length also fails this test, leaving the vector unchanged.
    if (fLength > 0.0f) {
        x /= fLength;
        y /= fLength;
    }
}

float Point::getAngle() const
{
    KEL_FUNC();
    // atan2 is negative for negative y: (0, -1) gives -90 degrees, which leaves as 270.
    float fAngle = radToDeg((float)atan2((double)y, (double)x));
    // Negative first, so that a tiny negative angle that rounds up to 360
    // ends as 0.
    while (fAngle < 0.0f)
        fAngle += 360.0f;
    while (fAngle >= 360.0f)
        fAngle -= 360.0f;
    return fAngle;
}

void Point::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << x;
    rStreamer << y;
}

void Point::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> x;
    rStreamer >> y;
}
