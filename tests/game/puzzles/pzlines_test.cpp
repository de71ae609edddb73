// The definition-line helpers of the game's puzzles: two counters filled
// into a data text that is never a format, and the framework's token-count
// check every keyword of theirs makes.
#include "game/puzzles/pzlines.h"
#include "ho/modes/puzzlemode.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PuzzleLines, TwoNumbersFillADataTextWithoutFormatting)
{
    struct Case {
        char const* psText;
        char const* psResult;
    };
    Case const cases[] = {
        {"Ships placed: %d of %d", "Ships placed: 3 of 7"},
        {"%i/%u", "3/7"},
        {"%d only", "3 only"},
        {"no numbers", "no numbers"},
        {"100%% %d %d %d", "100% 3 7 %d"},
        {"%d%% von %d", "3% von 7"},
        {"%%d %d %d", "%d 3 7"},
        {"%s %n %x %d %5d %d", "%s %n %x 3 %5d 7"},
        {"%", "%"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(std::string(c.psResult), (char const*)pzlines::fillNumbers(c.psText, 3, 7)) << c.psText;
    EXPECT_EQ(std::string(""), (char const*)pzlines::fillNumbers(nullptr, 3, 7));
    EXPECT_EQ(std::string("-1 of 2147483647"), (char const*)pzlines::fillNumbers("%d of %d", -1, 2147483647));
}

TEST(PuzzleLines, AShortLineFailsWithTheAssertionOfItsMinimum)
{
    KEL::List<KEL::String> lTokens;
    lTokens.addTail("Keyword");
    lTokens.addTail("one");
    EXPECT_NO_THROW(PuzzleMode::requireTokens(lTokens, 2));
    try {
        PuzzleMode::requireTokens(lTokens, 3);
        ADD_FAILURE() << "no error";
    } catch (KEL::AssertFailException& e) {
        EXPECT_EQ(std::string("Assertion failed : lTokens.size() >= 3"), (char const*)e.getMessage());
    }
}

} // namespace
