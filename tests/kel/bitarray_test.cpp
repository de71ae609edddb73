/*
 * Pins down how KEL::BitArray keeps bits in 32-bit words. The cases set or clear bits and compare
 * the raw words, so they fix the storage layout as well as the answers of getAt. One sizing rule
 * runs through them, bits / 32 + 1, which leaves spare positions past the requested count and
 * decides how long a copy is.
 */
#include "kel/bitarray.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KEL::BitArray;

namespace {

// Copies the words out, so a result kept from before a change can be compared with the array after
// it.
std::vector<uint32_t> words(BitArray const& a)
{
    return std::vector<uint32_t>(a.getWords(), a.getWords() + a.getWordCount());
}

} // namespace

TEST(BitArray, DefaultHasNoWords)
{
    BitArray a;
    EXPECT_EQ(0, a.getWordCount());
    EXPECT_EQ(nullptr, a.getWords());
}

// The division is whole, so a multiple of 32 gets a further word: 32 / 32 + 1 = 2.
TEST(BitArray, WordCountIsOneMoreThanBitsOver32)
{
    struct Case {
        int nBits;
        int nWords;
    } const cases[] = {
        {0, 1}, {1, 1}, {31, 1}, {32, 2}, {33, 2}, {63, 2}, {64, 3}, {1000, 32}, {1024, 33},
    };
    for (Case const& c : cases) {
        BitArray a(c.nBits);
        EXPECT_EQ(c.nWords, a.getWordCount()) << c.nBits << " bits";
        for (uint32_t w : words(a))
            EXPECT_EQ(0u, w) << c.nBits << " bits";
    }
}

TEST(BitArray, NegativeCountIsRefused)
{
    BitArray a(8);
    a.setAt(3, true);
    try {
        a.resize(-1);
        FAIL() << "no exception";
    } catch (KEL::Exception& e) {
        EXPECT_STREQ("FatalErrorException", e.getClassName());
        EXPECT_STREQ("BitArray::resize : bad bit count -1", e.getMessage());
    }
    // The array is left as it was.
    EXPECT_EQ(1, a.getWordCount());
    EXPECT_TRUE(a.getAt(3));
}

TEST(BitArray, BitsLandInTheirWordAndPosition)
{
    BitArray a(32);
    // Index 33 is past the 32 bits asked for but inside the two words held: word 33 / 32 = 1, bit
    // 33 % 32 = 1, hence 0x2.
    a.setAt(33, true);
    EXPECT_EQ((std::vector<uint32_t>{0u, 0x2u}), words(a));

    BitArray b(64);
    b.setAt(0, true);
    b.setAt(31, true);
    b.setAt(32, true);
    b.setAt(95, true); // last index of the third word
    EXPECT_EQ((std::vector<uint32_t>{0x80000001u, 0x1u, 0x80000000u}), words(b));
    for (int i = 0; i < 96; ++i)
        EXPECT_EQ(i == 0 || i == 31 || i == 32 || i == 95, b.getAt(i)) << i;
}

TEST(BitArray, SetAndClearTouchOnlyTheirBit)
{
    BitArray a(64);
    a.setAt(5, true);
    a.setAt(5, true); // twice equals once
    a.setAt(40, true);
    std::vector<uint32_t> const before = words(a);
    EXPECT_EQ((std::vector<uint32_t>{0x20u, 0x100u, 0u}), before);

    a.setAt(6, false); // clearing a clear bit
    EXPECT_EQ(before, words(a));

    a.setAt(5, false);
    EXPECT_EQ((std::vector<uint32_t>{0u, 0x100u, 0u}), words(a));
    EXPECT_FALSE(a.getAt(5));
    EXPECT_TRUE(a.getAt(40));
}

// Resizing to the same count clears too, so no caller may rely on resize to keep bits.
TEST(BitArray, ResizeClearsEveryBit)
{
    BitArray a(64);
    for (int i = 0; i < 96; ++i)
        a.setAt(i, true);
    a.resize(64);
    for (int i = 0; i < 96; ++i)
        EXPECT_FALSE(a.getAt(i)) << i;
    a.resize(10);
    EXPECT_EQ(1, a.getWordCount());
    EXPECT_FALSE(a.getAt(10));
}

TEST(BitArray, CopyHasOneMoreWord)
{
    BitArray a(32); // 2 words
    a.setAt(1, true);
    a.setAt(63, true);

    // The source's 2 words count as 64 bits, and 64 / 32 + 1 gives 3; the added word is zero.
    BitArray b(a);
    EXPECT_EQ((std::vector<uint32_t>{0x2u, 0x80000000u, 0u}), words(b));

    BitArray c(500);
    c.setAt(400, true);
    // The 500-bit target had 16 words; assignment drops them, bit 400 included.
    c = b;
    EXPECT_EQ((std::vector<uint32_t>{0x2u, 0x80000000u, 0u, 0u}), words(c));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(a.getAt(i), c.getAt(i)) << i;

    // The copy owns its words.
    b.setAt(1, false);
    EXPECT_TRUE(a.getAt(1));

    // Copying an array without words gives one zero word.
    BitArray empty;
    BitArray d(empty);
    EXPECT_EQ((std::vector<uint32_t>{0u}), words(d));
}

TEST(BitArray, SelfAssignmentChangesNothing)
{
    BitArray a(40);
    a.setAt(35, true);
    BitArray& r = a;
    a = r;
    // Still 2 words: self-assignment must not add the word that a real copy gets.
    EXPECT_EQ((std::vector<uint32_t>{0u, 0x8u}), words(a));
}
