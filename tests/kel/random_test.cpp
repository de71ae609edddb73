#include "kel/random.h"

#include "kel/error.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

using KEL::List;
using KEL::Random;

namespace {

// Opens the conversions that the draws are built from.
class OpenRandom : public Random {
public:
    using Random::nextWord;
    using Random::scaleToRange;
    using Random::wordToDouble;
};

// Every generator of a test is seeded with kSeed; the clock seed is back
// afterwards.
class RandomTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 20240607u;
    void SetUp() override { Random::setFixedSeed(kSeed); }
    void TearDown() override
    {
        Random::clearFixedSeed();
        EXPECT_EQ(0, KEL::getCallStackDepth());
    }
};

double const kTwo32 = 4294967296.0;

TEST_F(RandomTest, OutputsFollowTheReferenceSequenceAcrossRegeneration)
{
    OpenRandom generator;
    std::mt19937 reference(kSeed);
    // 624 words, a regeneration, and well into the second and third blocks.
    for (int i = 0; i < 1500; ++i) {
        uint32_t nExpected = reference();
        ASSERT_EQ(nExpected / kTwo32, generator.getDouble()) << "draw " << i;
    }
    // The reference default seed, as the published test values give it.
    Random::setFixedSeed(5489u);
    OpenRandom classic;
    uint32_t const aFirst[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (uint32_t nWord : aFirst)
        EXPECT_EQ(nWord, classic.nextWord());
}

TEST_F(RandomTest, UnitConversionBounds)
{
    OpenRandom generator;
    EXPECT_EQ(0.0, generator.wordToDouble(0u));
    EXPECT_EQ(0.5, generator.wordToDouble(0x80000000u));
    double const dMax = generator.wordToDouble(0xFFFFFFFFu);
    EXPECT_EQ(1.0 - std::ldexp(1.0, -32), dMax);
    EXPECT_LT(dMax, 1.0);
    EXPECT_DOUBLE_EQ(0.9999999997671694, dMax);
    EXPECT_EQ(2147483646, OpenRandom::scaleToRange(dMax, 0, 2147483646));
    EXPECT_EQ(9, OpenRandom::scaleToRange(dMax, 0, 9));
    EXPECT_EQ(-5, OpenRandom::scaleToRange(0.0, -5, 5));
}

TEST_F(RandomTest, GetIntEdgeRanges)
{
    struct Case {
        int nMin, nMax, nExpected;
    } const cases[] = {
        {5, 5, 5},
        {5, 3, 3},   // max below min gives max
        {0, -1, -1}, // what pick asks on an empty list
        {-7, -7, -7},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nMin << ".." << c.nMax);
        Random generator;
        Random shadow;
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(c.nExpected, generator.getInt(c.nMin, c.nMax));
            shadow.getDouble(); // each getInt used exactly one output
        }
        EXPECT_EQ(shadow.getDouble(), generator.getDouble());
    }
    // The full int range must not overflow.
    Random generator;
    for (int i = 0; i < 100; ++i)
        generator.getInt(INT32_MIN, INT32_MAX);
}

TEST_F(RandomTest, WideRangesStayInsideTheirEnds)
{
    struct Case {
        int32_t nMin, nMax;
    } const cases[] = {
        {INT32_MIN, INT32_MAX},     // 2^32 numbers: the draw is the output itself
        {INT32_MIN + 1, INT32_MAX}, // 2^32 - 1
        {INT32_MIN, 0},             // 2^31 + 1
        {-1, INT32_MAX},            // 2^31 + 1
        {INT32_MIN, INT32_MAX / 2}, // 3 x 2^30
        {-1000, INT32_MAX - 7},
        {0, INT32_MAX},             // 2^31, the widest range that worked before
        {-3, 9},                    // an ordinary range draws as before
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(::testing::Message() << c.nMin << ".." << c.nMax);
        int64_t nSpan = (int64_t)c.nMax - c.nMin + 1;
        Random generator;
        std::mt19937 reference(kSeed);
        int64_t nLowest = INT64_MAX, nHighest = INT64_MIN;
        for (int i = 0; i < 4000; ++i) {
            uint32_t nWord = reference();
            int64_t nExpected = c.nMin + (int64_t)((double)nWord / kTwo32 * (double)nSpan);
            int n = generator.getInt(c.nMin, c.nMax);
            ASSERT_EQ(nExpected, n) << "draw " << i;
            ASSERT_GE(n, c.nMin) << "draw " << i;
            ASSERT_LE(n, c.nMax) << "draw " << i;
            nLowest = std::min(nLowest, (int64_t)n);
            nHighest = std::max(nHighest, (int64_t)n);
        }
        // The draws spread over the whole range, not one end of it.
        EXPECT_LE(nLowest, c.nMin + nSpan / 100);
        EXPECT_GE(nHighest, c.nMax - nSpan / 100);
    });
    // The whole int range maps every output to one number of its own, and
    // its ends come from the lowest and highest output.
    std::mt19937 reference(kSeed);
    Random generator;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ((int64_t)reference() + INT32_MIN, generator.getInt(INT32_MIN, INT32_MAX));
    OpenRandom open;
    double const dMax = open.wordToDouble(0xFFFFFFFFu);
    EXPECT_EQ(INT32_MIN, OpenRandom::scaleToRange(0.0, INT32_MIN, INT32_MAX));
    EXPECT_EQ(INT32_MAX, OpenRandom::scaleToRange(dMax, INT32_MIN, INT32_MAX));
    EXPECT_EQ(0, OpenRandom::scaleToRange(0.5, INT32_MIN, INT32_MAX));
    EXPECT_EQ(0, OpenRandom::scaleToRange(dMax, INT32_MIN, 0));
    EXPECT_EQ(INT32_MAX, OpenRandom::scaleToRange(dMax, -1, INT32_MAX));
    // Max below min still gives max, also where the span would wrap.
    EXPECT_EQ(INT32_MIN, OpenRandom::scaleToRange(dMax, INT32_MAX, INT32_MIN));
    EXPECT_EQ(-2, OpenRandom::scaleToRange(0.0, INT32_MAX, -2));
}

TEST_F(RandomTest, DrawsAgreeWithTheOutputTheyUse)
{
    Random generator;
    std::mt19937 reference(kSeed);
    for (int i = 0; i < 2000; ++i) {
        uint32_t nWord = reference();
        double dUnit = nWord / kTwo32;
        switch (i % 4) {
        case 0:
            EXPECT_EQ(nWord < 0x80000000u ? 0 : 1, generator.getInt(0, 1));
            break;
        case 1:
            EXPECT_EQ(nWord < 0x80000000u, generator.getBool());
            break;
        case 2: {
            int n = generator.getInt(-3, 9);
            EXPECT_EQ(-3 + (int)(dUnit * 13), n);
            EXPECT_GE(n, -3);
            EXPECT_LE(n, 9);
            break;
        }
        default:
            EXPECT_EQ(2.5 + dUnit * (7.5 - 2.5), generator.getDouble(2.5, 7.5));
        }
    }
}

TEST(RandomClockTest, GeneratorsBuiltInTheSameSecondAgree)
{
    // Retry when the second turns between the two constructions.
    for (int nTry = 0; nTry < 5; ++nTry) {
        time_t nBefore = time(nullptr);
        Random first;
        Random second;
        if (time(nullptr) != nBefore)
            continue;
        std::mt19937 reference((uint32_t)nBefore); // the seed is the time in seconds
        uint32_t nWord = reference();
        EXPECT_EQ(nWord / kTwo32, first.getDouble());
        EXPECT_EQ(nWord / kTwo32, second.getDouble());
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(first.getInt(0, 1000), second.getInt(0, 1000));
        return;
    }
    FAIL() << "clock kept turning";
}

// Element types of their own, so that each test meets a fresh instance of
// pick or shuffle and thus a generator built under the fixed seed.
struct Coin {
    int m_nValue;
};
struct Tile {
    int m_nId;
};
struct Card {
    int m_nId;
};

std::vector<int> idsOf(List<Tile> const& lTiles)
{
    std::vector<int> ids;
    for (int i = 0; i < lTiles.getLength(); ++i)
        ids.push_back(lTiles.getAt(i).m_nId);
    return ids;
}

TEST_F(RandomTest, PickDrawsFromItsOwnGenerator)
{
    List<Coin> lCoins;
    for (int i = 0; i < 10; ++i)
        lCoins.addTail(Coin{i * 100});
    Random reference; // same seed as pick's generator, built on the first call
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(reference.getInt(0, 9) * 100, Random::pick(lCoins).m_nValue);

    // A String list (copies owning their own buffer).
    List<KEL::String> lNames(KEL::String("a"), KEL::String("b"));
    KEL::String sPicked = Random::pick(lNames);
    EXPECT_TRUE(sPicked == "a" || sPicked == "b");
}

TEST_F(RandomTest, PickOnAnEmptyListRaisesTheIndexError)
{
    List<Card> lEmpty;
    try {
        Random::pick(lEmpty);
        FAIL() << "nothing thrown";
    } catch (KEL::Exception& e) {
        EXPECT_STREQ("FatalErrorException", e.getClassName());
        EXPECT_STREQ("List index out of range : -1 (have 0)", e.getMessage());
    }
}

TEST_F(RandomTest, ShuffleMovesTwiceLengthRandomElementsToTheTail)
{
    List<Tile> lTiles;
    std::vector<int> model;
    for (int i = 0; i < 7; ++i) {
        lTiles.addTail(Tile{i});
        model.push_back(i);
    }
    Random reference;
    for (int nRound = 0; nRound < 3; ++nRound) {
        Random::shuffle(lTiles);
        for (int i = 0; i < 14; ++i) {
            int nIndex = reference.getInt(0, 6);
            int nMoved = model[nIndex];
            model.erase(model.begin() + nIndex);
            model.push_back(nMoved);
        }
        EXPECT_EQ(model, idsOf(lTiles));
    }

    // Empty: nothing drawn. One element: two draws, same list.
    List<Tile> lEmpty;
    Random::shuffle(lEmpty);
    EXPECT_EQ(0, lEmpty.getLength());
    List<Tile> lOne;
    lOne.addTail(Tile{42});
    Random::shuffle(lOne);
    EXPECT_EQ(std::vector<int>{42}, idsOf(lOne));
    reference.getInt(0, 0);
    reference.getInt(0, 0);
    // The shared generator is where the reference is: the next shuffle agrees.
    Random::shuffle(lTiles);
    for (int i = 0; i < 14; ++i) {
        int nIndex = reference.getInt(0, 6);
        int nMoved = model[nIndex];
        model.erase(model.begin() + nIndex);
        model.push_back(nMoved);
    }
    EXPECT_EQ(model, idsOf(lTiles));
}

TEST_F(RandomTest, ShuffleOfSmartPointersKeepsEveryReference)
{
    struct Counted : KEL::RefCountedObject {
        int m_nId = 0;
    };
    List<KEL::SmartPtr<Counted> > lItems;
    std::vector<Counted*> raw;
    for (int i = 0; i < 5; ++i) {
        Counted* p = new Counted;
        p->m_nId = i;
        raw.push_back(p);
        lItems.addTail(p);
    }
    Random::shuffle(lItems);
    ASSERT_EQ(5, lItems.getLength());
    for (Counted* p : raw)
        EXPECT_EQ(1, p->getRefCount()); // the list's reference alone
}

} // namespace
