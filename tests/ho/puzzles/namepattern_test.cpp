// Name patterns of definition files: which patterns of one and of two
// numbers pass the check, and what they expand to.
#include "ho/puzzles/namepattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The check returns its complaint as text, and an empty text means the pattern passed, so each row
// compares the whole message, quoted pattern included.
TEST(NamePattern, ChecksTheCountAndKindOfConversions)
{
    struct Case {
        char const* psPattern;
        int nConversions;
        char const* psWhy; // empty: good
    };
    // An escaped %% is plain text and adds nothing to the count: tab_%02i_100%% has one
    // conversion. Flags and widths of up to two digits pass, while a lone % at the end counts as a
    // wrong conversion.
    Case const cases[] = {
        {"tab_%d", 1, ""},
        {"tab_%02i_100%%", 1, ""},
        {"reel_%d_%-3d", 2, ""},
        {"tab_%d_%d", 1, "'tab_%d_%d' needs exactly one number conversion, it has 2"},
        {"tab", 1, "'tab' needs exactly one number conversion, it has 0"},
        {"reel_%d", 2, "'reel_%d' needs exactly two number conversions, it has 1"},
        {"tab_%s", 1, "'tab_%s' has a conversion other than %d or %i"},
        {"tab_%n", 1, "'tab_%n' has a conversion other than %d or %i"},
        {"tab_%100d", 1, "'tab_%100d' has a width of more than two digits"},
        {"tab_%", 1, "'tab_%' has a conversion other than %d or %i"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psPattern);
        EXPECT_EQ(std::string(c.psWhy), std::string(namepattern::check(c.psPattern, c.nConversions)));
    }
    // Leaving out the count means two. With a default of one, reel_%d would pass and give an empty
    // text instead.
    EXPECT_EQ(std::string(namepattern::check("reel_%d", 2)), std::string(namepattern::check("reel_%d")));
}

TEST(NamePattern, ExpandsOneOrTwoNumbers)
{
    EXPECT_EQ("tab_7", std::string(namepattern::expand("tab_%d", 7)));
    // The width of 3 includes the minus sign, so -7 is padded with a single zero.
    EXPECT_EQ("tab_-07 100%", std::string(namepattern::expand("tab_%03d 100%%", -7)));
    // The minus flag pads on the right: 4 in two columns leaves the trailing space.
    EXPECT_EQ("reel_2_4 ", std::string(namepattern::expand("reel_%d_%-2d", 2, 4)));
}

} // namespace
