// The checked number reader of data files: integers as atoi reads them
// with overflow detected, floats as atof reads them but finite, and the
// checks of values already read.
#include "kel/datanumber.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DataNumber, IntegersReadAsAtoiWithOverflowAndFloatsMustBeFinite)
{
    // bRead is the result expected from scanInt, and nValue is what it must store even when it
    // returns false: 0 on overflow.
    struct IntCase {
        char const* psText;
        bool bRead;
        int nValue;
    } const ints[] = {
        {"2147483647", true, INT_MAX},   {"-2147483648", true, INT_MIN}, {"2147483648", false, 0},
        {"-2147483649", false, 0},       {"99999999999999999999", false, 0}, {" 42abc", true, 42},
        {"abc", true, 0},                {"", true, 0},                   {"+7", true, 7},
        {"-0", true, 0},                 {"00000000000000000012", true, 12},
    };
    for (IntCase const& c : ints) {
        // No row expects -1, so a reader that leaves the output untouched fails the comparison.
        int nValue = -1;
        EXPECT_EQ(c.bRead, KEL::scanInt(c.psText, &nValue)) << c.psText;
        EXPECT_EQ(c.nValue, nValue) << c.psText;
        EXPECT_EQ(c.nValue, KEL::String::toInt(c.psText)) << c.psText;
    }
    // 1e39 fits a double but not a float, so it is refused, while 1e-50 underflows to 0 and still
    // counts as read.
    struct FloatCase {
        char const* psText;
        bool bRead;
        float fValue;
    } const floats[] = {
        {"2.5", true, 2.5f}, {"nan", false, 0.0f}, {"-inf", false, 0.0f}, {"1e39", false, 0.0f},
        {"t", true, 0.0f},   {"1e-50", true, 0.0f},
    };
    for (FloatCase const& c : floats) {
        float fValue = -1.0f;
        EXPECT_EQ(c.bRead, KEL::scanFloat(c.psText, &fValue)) << c.psText;
        EXPECT_EQ(c.fValue, fValue) << c.psText;
        EXPECT_EQ(c.fValue, KEL::String::toFloat(c.psText)) << c.psText;
    }
    // Overflow stores 0, which lies within 0 to 10, so only the failed read can cause this
    // exception. The message must quote the original text.
    try {
        KEL::dataInt("2147483648", 0, 10, "Layer", " in 'x' at line 2");
        ADD_FAILURE() << "an int's overflow is out of every range";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("Layer '2147483648' out of range (0 to 10) in 'x' at line 2", e.getMessage());
    }
    EXPECT_EQ(0, KEL::dataInt("no number", 0, 10, "Layer", ""));
    // The lower limit itself, -2^20, is accepted; the next line goes one past 2^20.
    EXPECT_EQ(-1048576, KEL::dataCoord("-1048576", "x", ""));
    EXPECT_THROW(KEL::dataCoord("1048577", "x", ""), KEL::FatalErrorException);
    EXPECT_FLOAT_EQ(0.5f, KEL::dataFloat("0.5", 0.0f, 1.0f, "f", ""));
    EXPECT_THROW(KEL::dataFloat("nan", -1.0f, 1.0f, "f", ""), KEL::FatalErrorException);
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(7, KEL::checkDataValue(7.9, 0, 10, "x", ""));
    // NaN compares false with both limits, so a plain below-or-above test would let it through.
    EXPECT_THROW(KEL::checkDataValue(0.0 / 0.0, 0, 10, "x", ""), KEL::FatalErrorException);
    EXPECT_THROW(KEL::checkDataValue(1e300, 0, 10, "x", ""), KEL::FatalErrorException);
}

} // namespace
