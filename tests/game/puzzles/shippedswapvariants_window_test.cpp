// Every shipped definition of the game's test-tube, sticky-note,
// flower-box and buoy puzzles (named by their prefixes "tt_", "sn_", "fb_"
// and "by_") is read without an error, and pushed by the launcher it draws
// its pictures; the groups and items each puzzle makes are of its own
// classes, as the casts down from SwapGroup and SwapItem find them.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/shipped_puzzle_util.h"
#include "kel/testutil/table_rows.h"

#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-testtubes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ShippedSwapVariants = gamepuzzle::ShippedPuzzleFixture;

TEST_F(ShippedSwapVariants, EveryDefinitionLoadsAndDraws)
{
    EXPECT_GE(check<PuzzleTestTubes>("tt_", "testtubes", true), 1);
    EXPECT_GE(check<PuzzleStickyNote>("sn_", "stickynote", true), 1);
    EXPECT_GE(check<PuzzleFlowerbox>("fb_", "flowerbox", true), 1);
    EXPECT_GE(check<PuzzleBuoys>("by_", "buoys", true), 1);
}

// Whether the cast down to C finds the object: the same one, one more
// reference while the cast's pointer lives; a failed cast takes none.
template <class C, class B>
bool castHolds(KEL::SmartPtr<B> const& pObject)
{
    int nBefore = pObject.getRefCount();
    KEL::SmartPtr<C> pCast = KEL::dynamicCast<KEL::SmartPtr<C> >(pObject);
    if (!pCast) {
        EXPECT_EQ(nBefore, pObject.getRefCount());
        return false;
    }
    EXPECT_EQ(pObject.getObject(), static_cast<B*>(pCast.getObject()));
    EXPECT_EQ(nBefore + 1, pObject.getRefCount());
    return true;
}

struct Cast {
    char const* psClass;
    bool (*holds)(SwapGroupPtr const&);
};
struct ItemCast {
    char const* psClass;
    bool (*holds)(SwapItemPtr const&);
};

TEST_F(ShippedSwapVariants, EachPuzzleMakesGroupsAndItemsOfItsOwnClasses)
{
    Cast const groupCasts[] = {{"TTSwapGroup", &castHolds<TTSwapGroup, SwapGroup>},
                               {"SNSwapGroup", &castHolds<SNSwapGroup, SwapGroup>},
                               {"BuoySwapGroup", &castHolds<BuoySwapGroup, SwapGroup>},
                               {"FlowerboxGroup", &castHolds<FlowerboxGroup, SwapGroup>}};
    ItemCast const itemCasts[] = {{"TTSwapItem", &castHolds<TTSwapItem, SwapItem>},
                                  {"SNSwapItem", &castHolds<SNSwapItem, SwapItem>},
                                  {"BuoySwapItem", &castHolds<BuoySwapItem, SwapItem>}};
    struct {
        char const* psFile;
        std::function<PuzzleGroupSwap*(char const*)> launchIt;
        char const* psGroupClass;
        char const* psItemClass; // "" for a plain SwapItem
    } const puzzles[] = {
        {"tt_sample.pzl", [&](char const* f) { return launch<PuzzleTestTubes>("testtubes", f); }, "TTSwapGroup",
         "TTSwapItem"},
        {"sn_sample.pzl", [&](char const* f) { return launch<PuzzleStickyNote>("stickynote", f); }, "SNSwapGroup",
         "SNSwapItem"},
        {"by_sample.pzl", [&](char const* f) { return launch<PuzzleBuoys>("buoys", f); }, "BuoySwapGroup",
         "BuoySwapItem"},
        {"fb_sample.pzl", [&](char const* f) { return launch<PuzzleFlowerbox>("flowerbox", f); }, "FlowerboxGroup",
         ""},
    };
    testrows::eachRow(puzzles, [&](auto const& puzzle) {
        SCOPED_TRACE(puzzle.psFile);
        PuzzleGroupSwap* pPuzzle = puzzle.launchIt(puzzle.psFile);
        ASSERT_TRUE(pPuzzle);
        ASSERT_FALSE(pPuzzle->getGroups().isEmpty());
        testrows::eachIndex(pPuzzle->getGroups().getLength(), [&](int g) {
            SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(g);
            for (Cast const& cast : groupCasts)
                EXPECT_EQ(std::string(cast.psClass) == puzzle.psGroupClass, cast.holds(pGroup)) << cast.psClass;
            ASSERT_FALSE(pGroup->m_lItems.isEmpty());
            for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
                for (ItemCast const& cast : itemCasts)
                    EXPECT_EQ(std::string(cast.psClass) == puzzle.psItemClass, cast.holds(pGroup->m_lItems.getAt(i)))
                        << cast.psClass;
        });
        frame();
        pPuzzle->closeModesAbove();
        pPuzzle->end();
        frame();
    });
    // An empty pointer casts to an empty one.
    EXPECT_FALSE(castHolds<TTSwapGroup>(SwapGroupPtr()));
    EXPECT_FALSE(castHolds<BuoySwapItem>(SwapItemPtr()));
}

} // namespace
