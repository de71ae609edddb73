// Points, rectangles, colours and the free geometry functions.
#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the order of the points, which the polygon tests depend on: orientation, fan and hull
// results change with it.
KEL::List<Point> makeList(std::vector<Point> const& vPoints)
{
    KEL::List<Point> lPoints;
    for (Point const& p : vPoints)
        lPoints.addTail(p);
    return lPoints;
}

// Lets a test compare a whole list, order included, with one EXPECT_EQ.
std::vector<Point> toVector(KEL::List<Point> const& lPoints)
{
    std::vector<Point> vPoints;
    for (int i = 0; i < lPoints.size(); ++i)
        vPoints.push_back(lPoints.getAt(i));
    return vPoints;
}

std::string str(Point const& p)
{
    // to_string prints six decimals, so a y of -1e-7 shows up in a trace as -0.000000.
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Runs fn and returns the message of the exception it throws.
template <class E, class F>
std::string messageOf(F fn)
{
    // Only E is caught; another exception type escapes and fails the test. E has to be named at
    // the call because it cannot be deduced, while F is.
    try {
        fn();
    } catch (E const& e) {
        return e.getMessage();
    }
    // A text that no exception uses, so a call that fails to throw shows up as a mismatch in the
    // comparison.
    return "<nothing thrown>";
}

// Writes through a fresh streamer and returns the bytes after the
// streamer's signature byte.
template <class F>
std::vector<unsigned char> streamBytes(F write)
{
    KEL::MemStream stream;
    {
        // The inner scope ends the streamer's life before the buffer is read below, so whatever it
        // does on destruction is already in the bytes.
        KEL::ObjectStreamer streamer(&stream, false);
        write(streamer);
    }
    std::vector<unsigned char> vBytes(stream.getBuffer(), stream.getBuffer() + stream.getSize());
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_FALSE(vBytes.empty());
    EXPECT_EQ(0x05, vBytes.front());
    vBytes.erase(vBytes.begin());
    return vBytes;
}

// Reads from a streamer over the signature byte followed by the bytes.
template <class F>
void readBytes(std::vector<unsigned char> vBytes, F read)
{
    // The vector is taken by value, so the signature can be put in front without changing the
    // caller's bytes. It also outlives the stream and the streamer made over it.
    vBytes.insert(vBytes.begin(), 0x05);
    KEL::MemStream stream(vBytes.data(), (int)vBytes.size());
    KEL::ObjectStreamer streamer(&stream, false);
    read(streamer);
}

} // namespace

// ---------------------------------------------------------------------------
// Point

TEST(PointTest, ArithmeticAndSignFlip)
{
    Point a(1.5f, -2.0f);
    Point b(0.5f, 4.0f);
    EXPECT_EQ(Point(2.0f, 2.0f), a + b);
    EXPECT_EQ(Point(1.0f, -6.0f), a - b);
    EXPECT_EQ(Point(3.0f, -4.0f), a * 2.0f);
    EXPECT_EQ(Point(3.0f, -4.0f), 2.0f * a);
    // Step by step: (1.5, -2) + (0.5, 4) = (2, 2), minus (1, 1) is (1, 1), halved is (0.5, 0.5).
    Point c(a);
    c += b;
    c -= Point(1.0f, 1.0f);
    c /= 2.0f;
    EXPECT_EQ(Point(0.5f, 0.5f), c);
    EXPECT_FLOAT_EQ(0.75f - 8.0f, a.dot(b));
    // Negation flips the sign bit: 0 becomes -0, which still compares equal.
    Point z = -Point(0.0f, 1.0f);
    // The sign has to be tested separately, as the EXPECT_EQ that follows treats 0 and -0 as
    // equal.
    EXPECT_TRUE(signbit(z.x));
    EXPECT_EQ(Point(0.0f, -1.0f), z);
}

TEST(PointTest, EqualityDrivesListSearches)
{
    KEL::List<Point> lPoints = makeList({Point(1.0f, 2.0f), Point(0.0f, 0.0f), Point(NAN, 1.0f)});
    // The search uses operator==, not a comparison of bytes: -0 finds the 0 at index 1, and a
    // point holding NaN is not found even though the same value is in the list.
    EXPECT_EQ(1, lPoints.indexOf(Point(0.0f, -0.0f)));
    EXPECT_EQ(-1, lPoints.indexOf(Point(NAN, 1.0f)));
    EXPECT_TRUE(Point(NAN, 1.0f) != Point(NAN, 1.0f));
    lPoints.removeValue(Point(1.0f, 2.0f));
    EXPECT_EQ(2, lPoints.size());
    // The removal closes the gap, so the point that was at index 1 is now at 0.
    EXPECT_EQ(0, lPoints.indexOf(Point(0.0f, 0.0f)));
}

TEST(PointTest, LengthAndNormalize)
{
    // The zero vector must come back as zero; dividing by its length would give NaN in both
    // coordinates.
    struct Case {
        Point in;
        float fLength;
        Point normalized;
    } const aCases[] = {
        {Point(3.0f, 4.0f), 5.0f, Point(0.6f, 0.8f)},
        {Point(0.0f, 0.0f), 0.0f, Point(0.0f, 0.0f)},
        {Point(0.0f, -2.0f), 2.0f, Point(0.0f, -1.0f)},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(str(c.in));
        EXPECT_FLOAT_EQ(c.fLength, c.in.getLength());
        EXPECT_FLOAT_EQ(c.fLength * c.fLength, c.in.getLengthSquared());
        Point p(c.in);
        p.normalize();
        EXPECT_FLOAT_EQ(c.normalized.x, p.x);
        EXPECT_FLOAT_EQ(c.normalized.y, p.y);
    }
}

TEST(PointTest, AngleInDegreesClockwiseOnScreen)
{
    // With y growing downward, (0, 1) is 90 degrees and angles run clockwise. In the last row the
    // angle is about -5.7e-6 degrees; floats just below 360 are about 3e-5 apart, so adding 360
    // gives exactly 360, which lies outside the range and has to become 0.
    struct Case {
        Point p;
        float fAngle;
    } const aCases[] = {
        {Point(1.0f, 0.0f), 0.0f},     {Point(0.0f, 1.0f), 90.0f},   {Point(-1.0f, 0.0f), 180.0f},
        {Point(0.0f, -1.0f), 270.0f},  {Point(0.0f, 0.0f), 0.0f},    {Point(1.0f, 1.0f), 45.0f},
        {Point(-1.0f, -1.0f), 225.0f},
        // A tiny negative angle whose sum with 360 rounds to 360 ends as 0.
        {Point(1.0f, -1e-7f), 0.0f},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(str(c.p));
        float fAngle = c.p.getAngle();
        EXPECT_NEAR(c.fAngle, fAngle, 1e-4);
        // The range is half open, 0 included and 360 not. The tolerance above would let 360 slip
        // through only if 360 were expected, so both ends are checked on their own.
        EXPECT_GE(fAngle, 0.0f);
        EXPECT_LT(fAngle, 360.0f);
    }
}

TEST(PointTest, ListOfPointsRoundTripsThroughStream)
{
    KEL::List<Point> lOut = makeList({Point(1.5f, -2.25f), Point(0.0f, 1e9f)});
    KEL::MemStream stream;
    {
        // The writing streamer is gone before a reader is made from the stream.
        KEL::ObjectStreamer streamer(&stream, false);
        lOut.persistTo(streamer);
    }
    // The test takes ownership of the reader; it must outlive the streamer that reads through it,
    // hence this order of declaration.
    std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
    KEL::ObjectStreamer reader(pReader.get(), false);
    KEL::List<Point> lIn;
    lIn.persistFrom(reader);
    ASSERT_EQ(2, lIn.size());
    EXPECT_EQ(lOut.getAt(0), lIn.getAt(0));
    EXPECT_EQ(lOut.getAt(1), lIn.getAt(1));
}

// ---------------------------------------------------------------------------
// Rect

TEST(RectTest, ConstructionWithAndWithoutSorting)
{
    // The two axes are sorted independently: 10 and 0 are swapped, and so are 20 and 5.
    Rect sorted(10, 20, 0, 5, true);
    EXPECT_EQ(0, sorted.left);
    EXPECT_EQ(5, sorted.top);
    EXPECT_EQ(10, sorted.right);
    EXPECT_EQ(20, sorted.bottom);

    Rect raw(10, 20, 0, 5);
    EXPECT_EQ(10, raw.getLeft());
    EXPECT_EQ(0, raw.getRight());
    // Without the sort flag the values are stored as given, so width and height are right - left
    // and bottom - top and can be negative. Code that needs an ordered rectangle has to ask for
    // sorting.
    EXPECT_EQ(-10, raw.getWidth());
    EXPECT_EQ(-15, raw.getHeight());
    // Inverted but of non-zero size: not null.
    EXPECT_FALSE(raw.isNull());

    // Points are truncated toward zero.
    Rect fromPoints(Point(1.9f, -0.5f), Point(3.7f, 2.2f));
    EXPECT_EQ(Rect(1, 0, 3, 2), fromPoints);
    // Truncation gives (4, -1) and (0, -5), and sorting then orders each axis. Rounding down would
    // have given -2 and -6 for the y values.
    EXPECT_EQ(Rect(0, -5, 4, -1), Rect(Point(4.2f, -1.9f), Point(0.1f, -5.5f), true));

    EXPECT_EQ(Rect(0, 0, 0, 0), Rect());
}

TEST(RectTest, DerivedValuesTruncateTowardZero)
{
    Rect r(-3, -7, 0, 0);
    // The centre is computed in integers: -3 / 2 gives -1 and -7 / 2 gives -3, where rounding down
    // would give -2 and -4.
    EXPECT_EQ(-1, r.getCenterX());
    EXPECT_EQ(-3, r.getCenterY());
    EXPECT_EQ(Point(-1.0f, -3.0f), r.getCenter());
    EXPECT_EQ(Point(3.0f, 7.0f), r.getSize());
    EXPECT_EQ(Point(-3.0f, -7.0f), r.getTopLeft());
    EXPECT_EQ(Point(0.0f, 0.0f), r.getBottomRight());

    Rect s(-3, 5, 7, 9);
    s.scale(0.5f, 0.5f);
    // Each edge is scaled and truncated by itself: -1.5 to -1, 2.5 to 2, 3.5 to 3 and 4.5 to 4.
    // The width goes from 10 to 4, not to 5.
    EXPECT_EQ(Rect(-1, 2, 3, 4), s);
    s.move(10, -2);
    EXPECT_EQ(Rect(9, 0, 13, 2), s);
    EXPECT_STREQ("(9, 0 - 13, 2)", s.toString());
}

TEST(RectTest, PointInsideIsHalfOpen)
{
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.pointInside(0, 0));
    EXPECT_TRUE(r.pointInside(9, 9));
    EXPECT_FALSE(r.pointInside(10, 5));
    EXPECT_FALSE(r.pointInside(5, 10));
    EXPECT_FALSE(r.pointInside(-1, 5));
    // The float form compares in float: -0.5 is left of the edge.
    EXPECT_TRUE(r.pointInside(Point(9.99f, 0.0f)));
    // Truncating first would turn -0.5 into 0 and count the point as inside.
    EXPECT_FALSE(r.pointInside(Point(-0.5f, 5.0f)));
    EXPECT_FALSE(r.pointInside(Point(10.0f, 5.0f)));
}

TEST(RectTest, IntersectionTable)
{
    // Rectangles that only share an edge do not intersect, in line with the half-open rule for
    // points. An overlap takes the larger left and top and the smaller right and bottom; in the
    // third row these are 5, 0, 10 and 5.
    struct Case {
        Rect a;
        Rect b;
        bool bIntersects;
        Rect overlap;
    } const aCases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, Rect()},       // touching edge
        {Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), false, Rect()},       // touching below
        {Rect(0, 0, 10, 10), Rect(5, -5, 15, 5), true, Rect(5, 0, 10, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4), true, Rect(2, 2, 4, 4)}, // inside
        {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), false, Rect()},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(std::string(c.a.toString()) + " x " + std::string(c.b.toString()));
        EXPECT_EQ(c.bIntersects, c.a.intersects(c.b));
        EXPECT_EQ(c.bIntersects, c.b.intersects(c.a));
        // Without an overlap the result is the all-zero Rect(), not an inverted rectangle.
        EXPECT_EQ(c.overlap, c.a.intersect(c.b));
    }
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersect(Rect(10, 0, 20, 10)).isNull());
}

TEST(RectTest, JoinAndClip)
{
    Rect r(10, 10, 20, 20);
    // A zero-size rectangle is joined like any other.
    r.joinInPlace(Rect());
    // The join takes the smaller left and top and the larger right and bottom, so joining Rect()
    // pulls in the origin. A running union has to start from its first real rectangle, not from a
    // default one.
    EXPECT_EQ(Rect(0, 0, 20, 20), r);
    r.joinInPlace(Rect(5, 5, 30, 25));
    EXPECT_EQ(Rect(0, 0, 30, 25), r);

    Rect c(-10, 5, 50, 8);
    c.clip(Rect(0, 0, 40, 40));
    EXPECT_EQ(Rect(0, 5, 40, 8), c);
    // Entirely outside: squeezed onto the edge, zero width, not inverted.
    Rect d(50, 5, 60, 8);
    d.clip(Rect(0, 0, 40, 40));
    // Each edge is clamped into the range 0 to 40 by itself: left 50 and right 60 both become 40,
    // while 5 and 8 are kept.
    EXPECT_EQ(Rect(40, 5, 40, 8), d);
    EXPECT_TRUE(d.isNull());
}

TEST(RectTest, StreamRoundTrip)
{
    // The values cover a negative number and one that does not fit in a signed 16-bit integer.
    Rect out(-1, 2, 300, 40000);
    std::vector<unsigned char> vBytes = streamBytes([&](KEL::ObjectStreamer& s) { s << out; });
    EXPECT_EQ(17u, vBytes.size()); // marker byte and four 32-bit integers
    Rect in;
    readBytes(vBytes, [&](KEL::ObjectStreamer& s) { s >> in; });
    EXPECT_EQ(out, in);
}

// ---------------------------------------------------------------------------
// Color

TEST(ColorTest, DefaultsConstantsAndChannels)
{
    // The default colour is opaque: alpha starts at 255, not at 0.
    Color black;
    EXPECT_EQ(Color(0, 0, 0, 255), black);
    struct Case {
        // A reference, so that the constant itself is compared, not a copy of it in the table.
        Color const& c;
        int r, g, b;
    } const aCases[] = {
        {Color::Black, 0, 0, 0},        {Color::White, 255, 255, 255},   {Color::Red, 255, 0, 0},
        {Color::Green, 0, 255, 0},      {Color::Blue, 0, 0, 255},        {Color::Orange, 255, 128, 0},
        {Color::Yellow, 255, 255, 0},   {Color::Azure, 0, 128, 255},     {Color::Grey, 128, 128, 128},
        {Color::LightGrey, 192, 192, 192}, {Color::DarkGrey, 64, 64, 64},
    };
    for (Case const& c : aCases) {
        EXPECT_EQ(Color((unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b, 255), c.c)
            << KEL::hashCodeStr(c.c);
    }

    Color c(10, 20, 30, 40);
    EXPECT_EQ(10, c.getChannel(0));
    EXPECT_EQ(20, c.getChannel(1));
    EXPECT_EQ(30, c.getChannel(2));
    EXPECT_EQ(40, c.getChannel(3));
    unsigned char r, g, b, a;
    c.getRGBA(&r, &g, &b, &a);
    // Widened to int so that a failure prints numbers and not characters, and so that one
    // comparison covers the four channels.
    EXPECT_EQ(std::vector<int>({10, 20, 30, 40}), std::vector<int>({r, g, b, a}));
    float fR, fG, fB;
    Color::White.getRGBf(&fR, &fG, &fB);
    EXPECT_FLOAT_EQ(1.0f, fR);
    EXPECT_FLOAT_EQ(20.0f / 255.0f, c.getGf());
    c.setA(255);
    EXPECT_EQ(Color(10, 20, 30, 255), c);
}

TEST(ColorTest, HashCodeTextAndEquality)
{
    // Red is the top byte, followed by alpha, blue and green: (1, 2, 3, 4) gives 01 04 03 02. For
    // the default colour only alpha is set, and 255 << 16 is 16711680.
    EXPECT_EQ(0x01040302u, hashCode(Color(1, 2, 3, 4)));
    EXPECT_EQ(16711680u, hashCode(Color()));
    EXPECT_STREQ("(1, 2, 3, 4)", KEL::hashCodeStr(Color(1, 2, 3, 4)));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
    EXPECT_EQ(Color(1, 2, 3, 4), Color(1, 2, 3, 4));
}

TEST(ColorTest, ColourKeyedTable)
{
    // The keys differ in alpha alone, so alpha must take part in equality. The message for a
    // missing key carries the colour as text, here that of the default colour.
    KEL::Hash<Color, int> hTable(97);
    hTable.setAt(Color(1, 2, 3, 4), 7);
    hTable.setAt(Color(1, 2, 3, 5), 8);
    EXPECT_EQ(7, hTable.getAt(Color(1, 2, 3, 4)));
    EXPECT_EQ(8, hTable.getAt(Color(1, 2, 3, 5)));
    EXPECT_EQ("Hash key not found : (0, 0, 0, 255)",
              messageOf<KEL::FatalErrorException>([&] { hTable.getAt(Color()); }));
}

TEST(ColorTest, StreamFormByValue)
{
    Color out(10, 20, 30, 40);
    std::vector<unsigned char> vBytes = streamBytes([&](KEL::ObjectStreamer& s) { s << out; });
    // One marker byte, then red, green, blue and alpha: 10, 20, 30 and 40 are 0A, 14, 1E and 28 in
    // hexadecimal.
    EXPECT_EQ(std::vector<unsigned char>({0x00, 0x0A, 0x14, 0x1E, 0x28}), vBytes);
    // The marker byte is not checked on reading.
    vBytes[0] = 0x7F;
    Color in;
    readBytes(vBytes, [&](KEL::ObjectStreamer& s) { s >> in; });
    EXPECT_EQ(out, in);
}

TEST(ColorTest, StreamFormByPointerSharesBackReferences)
{
    Color first(1, 2, 3, 4);
    Color second(5, 6, 7, 8);
    // The tag tells what follows: 0 a new object with its 4-byte index and 4 channels, 2 a null
    // pointer with nothing more, 1 a 4-byte index of an object already written. Writing first
    // twice stores its channels only once.
    std::vector<unsigned char> vBytes = streamBytes([&](KEL::ObjectStreamer& s) {
        s << &first;
        s << (Color*)nullptr;
        s << &second;
        s << &first;
    });
    // 00 index body | 02 | 00 index body | 01 index (indexes in the
    // streamer's byte order, whatever it is: compare lengths and tags).
    ASSERT_EQ(9u + 1u + 9u + 5u, vBytes.size());
    // Offsets: the first colour takes bytes 0 to 8, the null is byte 9, the second colour takes 10
    // to 18, and the back reference has its tag at 19 and its index at 20 to 23, for 24 bytes in
    // all.
    EXPECT_EQ(0x00, vBytes[0]);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 4}), std::vector<unsigned char>(vBytes.begin() + 5, vBytes.begin() + 9));
    EXPECT_EQ(0x02, vBytes[9]);
    EXPECT_EQ(0x00, vBytes[10]);
    EXPECT_EQ(0x01, vBytes[19]);
    EXPECT_EQ(std::vector<unsigned char>(vBytes.begin() + 1, vBytes.begin() + 5),
              std::vector<unsigned char>(vBytes.begin() + 20, vBytes.begin() + 24));

    Color* pA = nullptr;
    // Starts out non-null, so that the check below proves that reading a null writes to the
    // pointer.
    Color* pNull = &first;
    Color* pB = nullptr;
    Color* pAgain = nullptr;
    readBytes(vBytes, [&](KEL::ObjectStreamer& s) {
        s >> pA;
        s >> pNull;
        s >> pB;
        s >> pAgain;
    });
    // Reading by pointer creates new colours that the caller must delete. pAgain gets no holder
    // because it is the same object as pA, and a second holder would delete it twice. The holders
    // come before the ASSERTs, which may leave the function early.
    std::unique_ptr<Color> holdA(pA);
    std::unique_ptr<Color> holdB(pB);
    ASSERT_NE(nullptr, pA);
    ASSERT_NE(nullptr, pB);
    EXPECT_EQ(nullptr, pNull);
    EXPECT_EQ(first, *pA);
    EXPECT_EQ(second, *pB);
    EXPECT_EQ(pA, pAgain);
}

TEST(ColorTest, BackReferenceToUnreadIndexFails)
{
    // Builds a back reference by hand, tag 1 and a 4-byte index, in a stream where no object came
    // before it.
    std::vector<unsigned char> vBytes = streamBytes([&](KEL::ObjectStreamer& s) {
        s << (unsigned char)1;
        s << (unsigned int)3;
    });
    Color* pColor = nullptr;
    EXPECT_EQ("AlreadyLoaded failed", messageOf<KEL::FatalErrorException>([&] {
                  readBytes(vBytes, [&](KEL::ObjectStreamer& s) { s >> pColor; });
              }));
    // The failed read throws before it touches the pointer.
    EXPECT_EQ(nullptr, pColor);
}

// ---------------------------------------------------------------------------
// Angles

TEST(AngleTest, ConversionAndRotation)
{
    EXPECT_FLOAT_EQ((float)(M_PI / 2), degToRad(90.0f));
    EXPECT_FLOAT_EQ(180.0f, radToDeg((float)M_PI));

    // Positive angles turn clockwise on screen: x' = x cos - y sin and y' = x sin + y cos. For (1,
    // 1) by 45 degrees, x' cancels to 0 and y' is the square root of 2.
    struct Case {
        Point p;
        float fAngle;
        Point expected;
    } const aCases[] = {
        {Point(1.0f, 0.0f), 90.0f, Point(0.0f, 1.0f)},
        {Point(1.0f, 0.0f), -90.0f, Point(0.0f, -1.0f)},
        {Point(2.0f, 1.0f), 180.0f, Point(-2.0f, -1.0f)},
        {Point(1.0f, 1.0f), 45.0f, Point(0.0f, 1.41421356f)},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(str(c.p) + " by " + std::to_string(c.fAngle));
        Point r = rotatePoint(c.p, c.fAngle);
        EXPECT_NEAR(c.expected.x, r.x, 1e-6);
        EXPECT_NEAR(c.expected.y, r.y, 1e-6);
    }
    // Exactly 0 returns the point untouched (not even -0 creeps in).
    Point same = rotatePoint(Point(1.0f, -0.0f), 0.0f);
    EXPECT_EQ(1.0f, same.x);
    // The general formula would compute 1 * 0 + (-0) * 1, which is +0, and lose the sign.
    EXPECT_TRUE(signbit(same.y));
}

TEST(AngleTest, WrapAndInterpolate)
{
    // The result lies in 0 to 360 with 360 left out, whatever the number of turns: -725 + 3 * 360
    // = 355.
    struct WrapCase {
        float fIn;
        float fOut;
    } const aWraps[] = {
        {-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {-360.0f, 0.0f}, {359.5f, 359.5f}, {-725.0f, 355.0f},
    };
    for (WrapCase const& c : aWraps)
        EXPECT_FLOAT_EQ(c.fOut, wrapAngle(c.fIn)) << c.fIn;

    // The difference is brought to the short way round, then fT of it is added to fFrom. From 350
    // to 10, -340 becomes 20, so a quarter gives 355 and a half gives 360. From 0 to 190 the step
    // is -170, so at fT = 1 the result is the same direction as fTo but not the same number.
    struct LerpCase {
        float fFrom, fTo, fT, fResult;
    } const aLerps[] = {
        {350.0f, 10.0f, 0.25f, 355.0f},
        {10.0f, 350.0f, 0.5f, 0.0f},
        {350.0f, 10.0f, 0.5f, 360.0f}, // not wrapped
        {0.0f, 180.0f, 0.5f, 90.0f},   // exactly 180 is not shortened
        {0.0f, 190.0f, 1.0f, -170.0f},
    };
    for (LerpCase const& c : aLerps)
        EXPECT_FLOAT_EQ(c.fResult, interpolateAngle(c.fFrom, c.fTo, c.fT)) << c.fFrom << " -> " << c.fTo;
}

TEST(AngleTest, HugeAndInfiniteAnglesTerminate)
{
    // Subtracting 360 from these no longer changes them; the wrap must
    // still come back.
    float fWrapped = wrapAngle(1e10f);
    // Floats near 1e10 are 1024 apart, so subtracting 360 rounds back to the same value and a loop
    // of subtractions would not end.
    EXPECT_GE(fWrapped, 0.0f);
    EXPECT_LT(fWrapped, 360.0f);
    EXPECT_FLOAT_EQ(fmodf(1e10f, 360.0f), fWrapped);
    EXPECT_TRUE(isnan(wrapAngle(INFINITY)));
    EXPECT_TRUE(isnan(wrapAngle(NAN)));
    // Starting from 0 with fT = 1, the result is the shortened difference itself, so it has to lie
    // within half a turn.
    float fLerp = interpolateAngle(0.0f, -3e12f, 1.0f);
    EXPECT_GE(fLerp, -180.0f);
    EXPECT_LE(fLerp, 180.0f);
}

TEST(AngleTest, ReflectVector)
{
    Point r = reflectVector(Point(1.0f, -1.0f), Point(0.0f, 2.0f));
    // The normal need not have unit length: (0, 2) acts as (0, 1), the dot product is -1, and (1,
    // -1) + 2 * (0, 1) = (1, 1).
    EXPECT_FLOAT_EQ(1.0f, r.x);
    EXPECT_FLOAT_EQ(1.0f, r.y);
    // A zero normal gives the vector back.
    EXPECT_EQ(Point(3.0f, 4.0f), reflectVector(Point(3.0f, 4.0f), Point(0.0f, 0.0f)));
}

// ---------------------------------------------------------------------------
// Segments and circles

TEST(SegmentTest, SegmentAgainstCircle)
{
    float t1 = -7.0f;
    float t2 = -7.0f;
    ASSERT_TRUE(intersectSegmentCircle(Point(-5.0f, 0.0f), Point(5.0f, 0.0f), Point(0.0f, 0.0f), 1.0f, &t1, &t2));
    // The outputs are fractions of the way from start to end, entry first: x = -1 is 4 of 10 units
    // along, x = 1 is 6 of 10.
    EXPECT_FLOAT_EQ(0.4f, t1);
    EXPECT_FLOAT_EQ(0.6f, t2);
    // The infinite line counts: the circle lies beyond the end.
    ASSERT_TRUE(intersectSegmentCircle(Point(0.0f, 0.0f), Point(1.0f, 0.0f), Point(5.0f, 0.0f), 1.0f, &t1, &t2));
    // Values outside 0 to 1 are still reported as a hit. A caller interested in the segment alone
    // has to check the range itself.
    EXPECT_FLOAT_EQ(4.0f, t1);
    EXPECT_FLOAT_EQ(6.0f, t2);
    // A miss leaves the outputs alone.
    t1 = t2 = -7.0f;
    EXPECT_FALSE(intersectSegmentCircle(Point(-5.0f, 3.0f), Point(5.0f, 3.0f), Point(0.0f, 0.0f), 1.0f, &t1, &t2));
    EXPECT_EQ(-7.0f, t1);
    EXPECT_EQ(-7.0f, t2);
}

TEST(SegmentTest, SweptCircles)
{
    // Radii 1 and 2 touch at a centre distance of 3. From x = -10 that is after 7 units: 7 / 20 =
    // 0.35 is a hit, while 7 / 5 = 1.4 lies past the end and is not. Starting inside puts the
    // contact behind the start, at -3 / 10.
    struct Case {
        Point start, end;
        float fT;
        bool bHit;
    } const aCases[] = {
        {Point(-10.0f, 0.0f), Point(10.0f, 0.0f), 0.35f, true},  // meets at x = -3
        {Point(-10.0f, 0.0f), Point(-5.0f, 0.0f), 1.4f, false},  // stops short
        {Point(0.0f, 0.0f), Point(10.0f, 0.0f), -0.3f, false},   // starts inside
        {Point(-10.0f, 5.0f), Point(10.0f, 5.0f), 0.0f, false},  // passes by
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(str(c.start) + " -> " + str(c.end));
        float t = 99.0f;
        EXPECT_EQ(c.bHit, sweptCirclesHit(c.start, c.end, 1.0f, Point(0.0f, 0.0f), 2.0f, &t));
        // The time is written for the misses at 1.4 and -0.3 as well, so callers must go by the
        // return value. A 0 in the table marks the row whose paths never meet, where no time is
        // checked.
        if (c.fT != 0.0f) {
            EXPECT_NEAR(c.fT, t, 1e-6);
        }
    }
}

TEST(SegmentTest, OutCodes)
{
    Rect r(0, 0, 10, 10);
    // One bit for each side: 1 left, 2 right, 4 above, 8 below. Corners combine two, as in 1 + 4 =
    // 5 and 2 + 8 = 10. Unlike in pointInside, the right and bottom edges count as inside, so (10,
    // 10) gives 0.
    struct Case {
        Point p;
        int nCode;
    } const aCases[] = {
        {Point(5.0f, 5.0f), 0},   {Point(10.0f, 10.0f), 0}, {Point(-1.0f, 5.0f), 1}, {Point(11.0f, 5.0f), 2},
        {Point(5.0f, -1.0f), 4},  {Point(5.0f, 11.0f), 8},  {Point(-1.0f, -1.0f), 5}, {Point(11.0f, 11.0f), 10},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(c.nCode, computeOutCode(c.p, r)) << str(c.p);
}

TEST(SegmentTest, ClipSegment)
{
    Rect r(0, 0, 10, 10);
    // Both ends of the fifth row lie to the left, so the whole segment does. In the last row the
    // ends have codes 1 and 4 with no side in common; the line x + y = -1 has to be followed to
    // find that it passes outside the corner (0, 0).
    struct Case {
        Point p0, p1;
        bool bKept;
        Point q0, q1;
    } const aCases[] = {
        {Point(-5.0f, 5.0f), Point(15.0f, 5.0f), true, Point(0.0f, 5.0f), Point(10.0f, 5.0f)},
        {Point(2.0f, 3.0f), Point(4.0f, 5.0f), true, Point(2.0f, 3.0f), Point(4.0f, 5.0f)},
        {Point(5.0f, -10.0f), Point(5.0f, 20.0f), true, Point(5.0f, 0.0f), Point(5.0f, 10.0f)},
        {Point(-5.0f, -5.0f), Point(15.0f, 15.0f), true, Point(0.0f, 0.0f), Point(10.0f, 10.0f)},
        {Point(-5.0f, 1.0f), Point(-1.0f, 9.0f), false, Point(), Point()}, // all left
        {Point(-5.0f, 4.0f), Point(4.0f, -5.0f), false, Point(), Point()}, // misses the corner
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(str(c.p0) + " - " + str(c.p1));
        // clipSegment moves the end points in place, so it gets copies and the row stays as it is
        // for the messages.
        Point p0 = c.p0;
        Point p1 = c.p1;
        // A failed ASSERT here leaves only the lambda, not the whole test function.
        ASSERT_EQ(c.bKept, clipSegment(p0, p1, r));
        if (c.bKept) {
            EXPECT_NEAR(c.q0.x, p0.x, 1e-5);
            EXPECT_NEAR(c.q0.y, p0.y, 1e-5);
            EXPECT_NEAR(c.q1.x, p1.x, 1e-5);
            EXPECT_NEAR(c.q1.y, p1.y, 1e-5);
        }
    });
}

// ---------------------------------------------------------------------------
// Spiral

TEST(SpiralTest, FirstCellsAndRings)
{
    // Each ring k starts at (k - 1, -k), runs left along the top, then down, right and up, and
    // ends at (k, -k). Its last index is (2k + 1) * (2k + 1) - 1: 8 for the first ring and 24 for
    // the second.
    struct Case {
        int n;
        int x, y, nRing;
    } const aCases[] = {
        {0, 0, 0, 0},   {1, 0, -1, 1}, {2, -1, -1, 1}, {3, -1, 0, 1},  {4, -1, 1, 1}, {5, 0, 1, 1},
        {6, 1, 1, 1},   {7, 1, 0, 1},  {8, 1, -1, 1},  {9, 1, -2, 2},  {24, 2, -2, 2}, {25, 2, -3, 3},
    };
    for (Case const& c : aCases) {
        int nRing = -1;
        Point p = spiralOffset(c.n, &nRing);
        EXPECT_EQ(Point((float)c.x, (float)c.y), p) << c.n << ": " << str(p);
        EXPECT_EQ(c.nRing, nRing) << c.n;
    }
    // The ring output is optional; null is accepted.
    EXPECT_EQ(Point(1.0f, 0.0f), spiralOffset(7, nullptr));
}

TEST(SpiralTest, VisitsEveryCellOfEachRingOnce)
{
    std::set<std::pair<int, int> > cells;
    int const nRings = 6;
    // Rings 0 to 6 fill a square of 13 by 13 cells, so 169 indexes must give 169 different cells.
    int const nCount = (2 * nRings + 1) * (2 * nRings + 1);
    for (int n = 0; n < nCount; ++n) {
        int nRing = -1;
        Point p = spiralOffset(n, &nRing);
        int x = (int)p.x;
        int y = (int)p.y;
        // The ring number is the larger of the two absolute coordinates, not a distance along the
        // diagonal.
        EXPECT_EQ(nRing, std::max(std::abs(x), std::abs(y))) << n;
        EXPECT_TRUE(cells.insert(std::make_pair(x, y)).second) << "cell visited twice at " << n;
    }
    EXPECT_EQ((size_t)nCount, cells.size());
}

TEST(SpiralTest, NegativeIndexAsserts)
{
    // The expected text holds the asserted condition itself, so renaming the parameter or
    // rewording the condition changes it.
    EXPECT_EQ("Assertion failed : nIdx >= 0",
              messageOf<KEL::AssertFailException>([] { spiralOffset(-1, nullptr); }));
}

// ---------------------------------------------------------------------------
// Rotated boxes

TEST(RotatedBoxTest, RotatedSizeMatchesAbsoluteFormula)
{
    // Whole turns must give the size back exactly, hence EXPECT_EQ; the quarter turn swaps the
    // sides with a rounding error.
    EXPECT_EQ(Point(10.0f, 20.0f), getRotatedSize(Point(10.0f, 20.0f), 0.0f));
    EXPECT_EQ(Point(10.0f, 20.0f), getRotatedSize(Point(10.0f, 20.0f), 360.0f));
    Point quarter = getRotatedSize(Point(10.0f, 20.0f), 90.0f);
    EXPECT_NEAR(20.0f, quarter.x, 1e-5);
    EXPECT_NEAR(10.0f, quarter.y, 1e-5);
    // In every quadrant the table equals (|w c| + |h s|, |w s| + |h c|).
    float const aAngles[] = {30.0f, 100.0f, 200.0f, 300.0f, -45.0f, 450.0f};
    // The first four angles lie one in each quadrant; -45 and 450 need reducing to a single turn
    // first. At 30 degrees the width is 10 * 0.866 + 20 * 0.5 = 18.66.
    for (float fAngle : aAngles) {
        Point s = getRotatedSize(Point(10.0f, 20.0f), fAngle);
        double a = fAngle * M_PI / 180.0;
        EXPECT_NEAR(fabs(10 * cos(a)) + fabs(20 * sin(a)), s.x, 1e-4) << fAngle;
        EXPECT_NEAR(fabs(10 * sin(a)) + fabs(20 * cos(a)), s.y, 1e-4) << fAngle;
    }
}

TEST(RotatedBoxTest, RotatedBoundsEnclosesRotatedCorners)
{
    Point tl(2.0f, -3.0f);
    Point br(12.0f, 17.0f);
    float const aAngles[] = {0.0f, 30.0f, 90.0f, 135.0f, 180.0f, 250.0f, 300.0f, -10.0f};
    for (float fAngle : aAngles) {
        SCOPED_TRACE(fAngle);
        Point outTL, outBR;
        // The box turns about the origin, not about its own centre. At 90 degrees a point (x, y)
        // goes to (-y, x), so the bounds become (-17, 2) and (3, 12).
        getRotatedBounds(tl, br, fAngle, &outTL, &outBR);
        Point const aCorners[] = {tl, br, Point(tl.x, br.y), Point(br.x, tl.y)};
        // Start values beyond the coordinates of the corners, so the first corner replaces all
        // four.
        float fMinX = 1e9f, fMaxX = -1e9f, fMinY = 1e9f, fMaxY = -1e9f;
        for (Point const& c : aCorners) {
            Point r = rotatePoint(c, fAngle);
            fMinX = std::min(fMinX, r.x);
            fMaxX = std::max(fMaxX, r.x);
            fMinY = std::min(fMinY, r.y);
            fMaxY = std::max(fMaxY, r.y);
        }
        EXPECT_NEAR(fMinX, outTL.x, 1e-4);
        EXPECT_NEAR(fMinY, outTL.y, 1e-4);
        EXPECT_NEAR(fMaxX, outBR.x, 1e-4);
        EXPECT_NEAR(fMaxY, outBR.y, 1e-4);
    }
}

TEST(RotatedBoxTest, RotatedBoundsRejectsInvertedCorners)
{
    Point tl, br;
    // Both inverted: the bottom test comes first.
    EXPECT_EQ("Assertion failed : fBottom >= fTop", messageOf<KEL::AssertFailException>([&] {
                  getRotatedBounds(Point(10.0f, 10.0f), Point(0.0f, 0.0f), 0.0f, &tl, &br);
              }));
    EXPECT_EQ("Assertion failed : fRight >= fLeft", messageOf<KEL::AssertFailException>([&] {
                  getRotatedBounds(Point(10.0f, 0.0f), Point(0.0f, 10.0f), 0.0f, &tl, &br);
              }));
}

TEST(RotatedBoxTest, BoxesOverlap)
{
    // The boxes are 10 by 10, given by centre, and touching counts as overlap. Turned by 45
    // degrees, a corner reaches 7.07 from the centre and the other box reaches 5, 12.07 together:
    // a distance of 12 overlaps, 12.2 does not.
    struct Case {
        Point c1;
        float a1;
        Point c2;
        float a2;
        bool bOverlap;
    } const aCases[] = {
        {Point(0.0f, 0.0f), 0.0f, Point(10.0f, 0.0f), 0.0f, true},   // touching
        {Point(0.0f, 0.0f), 0.0f, Point(10.5f, 0.0f), 0.0f, false},
        {Point(0.0f, 0.0f), 45.0f, Point(12.0f, 0.0f), 0.0f, true},  // corner reaches 7.07
        {Point(0.0f, 0.0f), 45.0f, Point(12.2f, 0.0f), 0.0f, false},
        {Point(12.0f, 0.0f), 0.0f, Point(0.0f, 0.0f), 45.0f, true},  // either order
        {Point(0.0f, 0.0f), 30.0f, Point(100.0f, 100.0f), 10.0f, false},
        {Point(3.0f, 4.0f), 10.0f, Point(3.0f, 4.0f), 80.0f, true},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(str(c.c1) + "@" + std::to_string(c.a1) + " vs " + str(c.c2) + "@" + std::to_string(c.a2));
        EXPECT_EQ(c.bOverlap, boxesOverlap(c.c1, Point(10.0f, 10.0f), c.a1, c.c2, Point(10.0f, 10.0f), c.a2));
    }
    // A long thin box against a small turned one, on it and just above it.
    EXPECT_TRUE(boxesOverlap(Point(0.0f, 0.0f), Point(100.0f, 2.0f), 0.0f, Point(45.0f, 0.0f), Point(4.0f, 4.0f), 45.0f));
    // The thin box reaches 1 up and the turned one 2.83, together less than the 5 between them.
    // Circles around the two boxes would still overlap, so comparing radii cannot decide this
    // case.
    EXPECT_FALSE(boxesOverlap(Point(0.0f, 0.0f), Point(100.0f, 2.0f), 0.0f, Point(45.0f, 5.0f), Point(4.0f, 4.0f), 45.0f));
}

// ---------------------------------------------------------------------------
// Polygons

TEST(PolygonTest, SidesAndAreas)
{
    // The sign of the cross product decides: (10, 0) x (5, 1) = 10 is positive. A point on the
    // line gives 0 and belongs to neither side, even beyond the end of the segment.
    EXPECT_TRUE(isPositiveSide(Point(0.0f, 0.0f), Point(10.0f, 0.0f), Point(5.0f, 1.0f)));
    EXPECT_FALSE(isPositiveSide(Point(0.0f, 0.0f), Point(10.0f, 0.0f), Point(5.0f, -1.0f)));
    EXPECT_FALSE(isPositiveSide(Point(0.0f, 0.0f), Point(10.0f, 0.0f), Point(20.0f, 0.0f)));
    // The area has no sign: the point lies on the negative side, yet the result is 10 * 2 = 20.
    EXPECT_FLOAT_EQ(20.0f, getDoubleTriangleArea(Point(0.0f, 0.0f), Point(10.0f, 0.0f), Point(5.0f, -2.0f)));
}

TEST(PolygonTest, Orientation)
{
    // Clockwise as seen on screen, with y downward; the same corners in reverse order give the
    // opposite answer.
    EXPECT_TRUE(isPolygonClockwise(makeList({Point(0, 0), Point(10, 0), Point(10, 10)})));
    EXPECT_FALSE(isPolygonClockwise(makeList({Point(10, 10), Point(10, 0), Point(0, 0)})));
    // The flat start is skipped; the first clear turn decides.
    EXPECT_TRUE(isPolygonClockwise(makeList({Point(0, 0), Point(5, 0), Point(10, 0), Point(10, 10)})));
    // A repeated point gives a turn that is not a number: clear, not positive.
    EXPECT_FALSE(isPolygonClockwise(makeList({Point(0, 0), Point(0, 0), Point(10, 0), Point(10, 10)})));

    // When all points lie on one line there is no clear turn to decide by, and that is an error,
    // not a false. Fewer than three points fail earlier, on the assertion.
    EXPECT_EQ("Degenerate polygon passed to isPolygonClockwise()", messageOf<KEL::FatalErrorException>([] {
                  isPolygonClockwise(makeList({Point(0, 0), Point(1, 1), Point(2, 2)}));
              }));
    EXPECT_EQ("Assertion failed : lPoints.size() > 2", messageOf<KEL::AssertFailException>([] {
                  isPolygonClockwise(makeList({Point(0, 0), Point(1, 1)}));
              }));
}

TEST(PolygonTest, PointInPolygon)
{
    KEL::List<Point> lSquare = makeList({Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 10)});
    EXPECT_TRUE(isPointInPolygon(lSquare, Point(5, 5)));
    // The left edge counts as inside and the right one does not, so squares side by side do not
    // both claim a point on their common edge.
    EXPECT_TRUE(isPointInPolygon(lSquare, Point(0, 5)));
    EXPECT_FALSE(isPointInPolygon(lSquare, Point(10, 5)));
    EXPECT_FALSE(isPointInPolygon(lSquare, Point(-1, 5)));
    EXPECT_FALSE(isPointInPolygon(KEL::List<Point>(), Point(0, 0)));
    // A U shape: the notch is outside.
    KEL::List<Point> lU = makeList(
        {Point(0, 0), Point(3, 0), Point(3, 7), Point(7, 7), Point(7, 0), Point(10, 0), Point(10, 10), Point(0, 10)});
    EXPECT_FALSE(isPointInPolygon(lU, Point(5, 3)));
    EXPECT_TRUE(isPointInPolygon(lU, Point(5, 8)));
    EXPECT_TRUE(isPointInPolygon(lU, Point(1, 3)));
}

TEST(PolygonTest, FanConsistency)
{
    // Seen from the second point the later points turn one way.
    EXPECT_TRUE(isFanConsistent(makeList({Point(99, 99), Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 10)})));
    // A change of direction.
    EXPECT_FALSE(isFanConsistent(makeList({Point(0, 0), Point(0, 0), Point(10, 0), Point(10, 10), Point(20, 0)})));
    // A zero turn between two signs hides the change.
    EXPECT_TRUE(isFanConsistent(
        makeList({Point(0, 0), Point(0, 0), Point(10, 0), Point(10, 10), Point(20, 20), Point(30, 0)})));
    // With a single point there are no turns to compare, and the answer is true. In the case above
    // the turns are 100, 0 and -600; only neighbours are compared, so the 0 keeps the two signs
    // apart.
    EXPECT_TRUE(isFanConsistent(makeList({Point(1, 2)})));
}

TEST(PolygonTest, ConvexHull)
{
    // The order is part of the result. In the rows with a real hull, points above the line from
    // the leftmost to the rightmost point come first, then the leftmost, then those below, and the
    // rightmost comes last.
    struct Case {
        std::vector<Point> vIn;
        std::vector<Point> vHull;
    } const aCases[] = {
        {{Point(0, 0), Point(2, 0), Point(1, 1), Point(1, -1)}, {Point(1, -1), Point(0, 0), Point(1, 1), Point(2, 0)}},
        // Inner points and points on an edge are dropped.
        {{Point(0, 0), Point(5, 5), Point(10, 0), Point(10, 10), Point(0, 10), Point(2, 3), Point(5, 10)},
         {Point(0, 0), Point(0, 10), Point(10, 10), Point(10, 0)}},
        // Fewer than three points: a copy.
        {{Point(3, 1), Point(1, 3)}, {Point(3, 1), Point(1, 3)}},
        // Ties on the smallest and largest x keep the first point.
        {{Point(0, 5), Point(0, 0), Point(4, 0), Point(4, 5), Point(2, 9)},
         {Point(0, 0), Point(0, 5), Point(2, 9), Point(4, 5), Point(4, 0)}},
    };
    for (Case const& c : aCases) {
        std::vector<Point> vHull = toVector(computeConvexHull(makeList(c.vIn)));
        std::string sGot;
        for (Point const& p : vHull)
            sGot += str(p);
        EXPECT_EQ(c.vHull, vHull) << sGot;
    }
}

TEST(PolygonTest, ConvexHullOfManyPointsOnACircle)
{
    // (Nearly) every point is on the hull.
    KEL::List<Point> lPoints;
    int const nCount = 2000;
    for (int i = 0; i < nCount; ++i) {
        double a = 2.0 * M_PI * i / nCount;
        lPoints.addTail(Point((float)(1000.0 * cos(a)), (float)(1000.0 * sin(a))));
    }
    KEL::List<Point> lHull = computeConvexHull(lPoints);
    // Rounding the coordinates to float may move a point slightly off the circle and drop it from
    // the hull, so the count has a lower bound of 1800 instead of an exact value.
    EXPECT_GT(lHull.size(), nCount * 9 / 10);
    EXPECT_LE(lHull.size(), nCount);
    // Read cyclically it turns one way only.
    for (int i = 0; i < lHull.size(); ++i) {
        Point a = lHull.getAt(i);
        // The modulo carries the check across the seam, so the corners formed by the last and
        // first points are covered too.
        Point b = lHull.getAt((i + 1) % lHull.size());
        Point c = lHull.getAt((i + 2) % lHull.size());
        ASSERT_FALSE(isPositiveSide(a, b, c)) << i;
    }
}
