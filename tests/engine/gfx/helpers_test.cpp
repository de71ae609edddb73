// Position words on an image's axes and the processor-time checkpoints.
#include "engine/gfx/helpers.h"

#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <string>
#include <time.h>

namespace {

// An image with a 200 x 201 canvas whose stored pixels span x 40 to 100 and
// y 30 to 50, its insertion point at (10, 5).
ImagePtr makeImage()
{
    ImagePtr pImage = new imagetest::MemImage(60, 20, true);
    pImage->setVirtualCanvas(40, 30, 200, 201);
    pImage->setInsPoint(10, 5);
    return pImage;
}

struct PositionCase {
    char const* psSpec;
    bool bHorizontal;
    int nExpected;
};

TEST(ParsePositionSpec, WordsNumbersAndOffsets)
{
    ImagePtr pImage = makeImage();
    PositionCase const cases[] = {
        {"left", true, 0},
        {"center", true, 100},
        {"right", true, 200},
        {"right-20", true, 180},
        {"center+5", true, 105},
        {"50", true, 50},
        {"-8", true, -8},
        {"+8", true, 8},
        {"Center", true, 0},      // the words are case-sensitive
        {"center+5-2", true, 105}, // the offset from the "+" reads 5
        {"left-3+4", true, 4},     // "+" is looked for first: the word "left-3" reads 0
        {"12abc+1", true, 13},
        {"", true, 0},
        // Words are not tied to an axis.
        {"middle", false, 100},
        {"bottom", false, 201},
        {"top+7", false, 7},
        {"bottom", true, 200},
        {"middle", true, 100},
        {"right", false, 201},
        // The stored pixels' centre in canvas coordinates.
        {"contents_center", true, 70},
        {"contents_center", false, 40},
        {"contents_center-10", true, 60},
        {"1048576", true, 1048576},
        {"right+1048376", true, 1048576},
    };
    for (PositionCase const& c : cases)
        EXPECT_EQ(c.nExpected, parsePositionSpec(c.psSpec, pImage, c.bHorizontal)) << c.psSpec;
}

TEST(ParsePositionSpec, NumbersBeyondTheDataRangeAreRefusedWithThePlace)
{
    ImagePtr pImage = makeImage();
    char const* const apSpecs[] = {"2147483647+2147483647", "-2147483648", "2147483641", "1048577",
                                   "right+1048377", "left-2147483648", "0+99999999999"};
    for (char const* psSpec : apSpecs) {
        try {
            parsePositionSpec(psSpec, pImage, true, " in 'x.anim', line 4");
            ADD_FAILURE() << psSpec;
        } catch (KEL::FatalErrorException& e) {
            std::string sMessage = e.getMessage();
            EXPECT_NE(std::string::npos, sMessage.find("out of range")) << sMessage;
            EXPECT_NE(std::string::npos, sMessage.find(" in 'x.anim', line 4")) << sMessage;
        }
    }
}

TEST(ParsePositionSpec, ContentsCentreDoesNotDependOnTheInsertionPoint)
{
    ImagePtr pImage = makeImage();
    pImage->setInsPoint(-33, 77);
    EXPECT_EQ(70, parsePositionSpec("contents_center", pImage, true));
    EXPECT_EQ(40, parsePositionSpec("contents_center", pImage, false));
    // Truncating halves: stored pixels 5 wide from x 0.
    ImagePtr pOdd = new imagetest::MemImage(5, 3, false);
    EXPECT_EQ(2, parsePositionSpec("contents_center", pOdd, true));
    EXPECT_EQ(2, parsePositionSpec("center", pOdd, true));
    EXPECT_EQ(1, parsePositionSpec("middle", pOdd, false));
}

TEST(ParsePositionSpec, NeedsAnImage)
{
    EXPECT_THROW(parsePositionSpec("left", nullptr, true), KEL::AssertFailException);
}

// Reads one number out of a checkpoint line.
double field(std::string const& sLine, char const* psAfter)
{
    size_t nAt = sLine.find(psAfter);
    EXPECT_NE(std::string::npos, nAt) << sLine;
    return nAt == std::string::npos ? -1.0 : atof(sLine.c_str() + nAt + strlen(psAfter));
}

TEST(ClockCheckpoint, PrintsAndLogsProcessorSeconds)
{
    enginetest::TempFolder temp;
    std::string sLog = temp.file("clock.log");
    GameApp::openLog(sLog.c_str());

    // Burn some processor time so the intervals are measurable.
    auto burn = [](double fSeconds) {
        clock_t nStart = clock();
        volatile double f = 0.0;
        while ((double)(clock() - nStart) / CLOCKS_PER_SEC < fSeconds)
            f = f + 1.0;
    };

    testing::internal::CaptureStdout();
    clockCheckpoint("first");
    std::string sFirst = testing::internal::GetCapturedStdout();
    burn(0.3);
    testing::internal::CaptureStdout();
    clockCheckpoint("second %s %n");
    std::string sSecond = testing::internal::GetCapturedStdout();
    GameApp::closeLog();

    // The first checkpoint measures from the start of the program: both
    // values are the same.
    ASSERT_EQ(0u, sFirst.find("CLOCK : first : ")) << sFirst;
    double fSince = field(sFirst, "CLOCK : first : ");
    double fAcc = field(sFirst, "[acc ");
    EXPECT_DOUBLE_EQ(fSince, fAcc);
    EXPECT_GE(fAcc, 0.0);
    // Seconds of processor time, not hundredths of them.
    EXPECT_LT(fAcc, 60.0);

    // The label is printed as text, never used as a format.
    ASSERT_EQ(0u, sSecond.find("CLOCK : second %s %n : ")) << sSecond;
    double fSince2 = field(sSecond, "%n : ");
    double fAcc2 = field(sSecond, "[acc ");
    EXPECT_GE(fSince2, 0.25);
    EXPECT_LT(fSince2, 5.0);
    EXPECT_NEAR(fAcc + fSince2, fAcc2, 0.02);
    EXPECT_EQ(']', sSecond[sSecond.size() - 2]);
    EXPECT_EQ('\n', sSecond.back());

    // The same lines in the log.
    EXPECT_EQ(sFirst + sSecond, enginetest::readFile(sLog));
}

} // namespace
