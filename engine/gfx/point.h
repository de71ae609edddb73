// Point: a 2D vector of two floats, used for positions, offsets, sizes and
// directions. x grows to the right and y downwards, so a positive angle
// turns from +x towards +y (clockwise on the screen).
#ifndef ENGINE_POINT_H
#define ENGINE_POINT_H

namespace KEL {
class ObjectStreamer;
}

class Point {
public:
    float x;
    float y;

    Point() : x(0.0f), y(0.0f) {}
    Point(float fX, float fY) : x(fX), y(fY) {}
    Point(Point const& other) : x(other.x), y(other.y) {}
    virtual ~Point() {}

    Point& operator=(Point const& other)
    {
        x = other.x;
        y = other.y;
        return *this;
    }

    Point& operator+=(Point const& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    Point& operator-=(Point const& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    Point& operator/=(float fValue)
    {
        x /= fValue;
        y /= fValue;
        return *this;
    }

    Point operator+(Point const& other) const { return Point(x + other.x, y + other.y); }
    Point operator-(Point const& other) const { return Point(x - other.x, y - other.y); }
    Point operator*(float fValue) const { return Point(x * fValue, y * fValue); }
    // Flips both signs (0 becomes -0).
    Point operator-() const { return Point(-x, -y); }

    // Exact float comparison: 0 equals -0, a coordinate that is not a number
    // never equals anything. List searches of points use it.
    bool operator==(Point const& other) const { return x == other.x && y == other.y; }
    bool operator!=(Point const& other) const { return !(*this == other); }

    float getLengthSquared() const { return x * x + y * y; }
    // The square root (in double precision) of the float x*x + y*y.
    float getLength() const;
    // Divides by the length when it is greater than 0; a zero vector stays.
    void normalize();
    float dot(Point const& other) const { return x * other.x + y * other.y; }
    // Direction in degrees in [0, 360): 0 along +x, 90 along +y.
    float getAngle() const;

    // Stream body: x and y as floats.
    void persistTo(KEL::ObjectStreamer& rStreamer) const;
    void persistFrom(KEL::ObjectStreamer& rStreamer);
};

inline Point operator*(float fValue, Point const& point)
{
    return point * fValue;
}

#endif // ENGINE_POINT_H
