// Every shipped definition of the game's test-tube, sticky-note,
// flower-box and buoy puzzles (named by their prefixes "tt_", "sn_", "fb_"
// and "by_") is read without an error, and pushed by the launcher it draws
// its pictures.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"

#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-testtubes.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace {

class ShippedSwapVariants : public gamepuzzle::GamePuzzleFixture {
protected:
    static std::vector<std::string> files(std::string const& sPrefix)
    {
        std::vector<std::string> v;
        DIR* pDir = opendir(TAV_BINARY_DIR "/gamedata");
        if (!pDir)
            return v;
        while (dirent* pEntry = readdir(pDir)) {
            std::string sName = pEntry->d_name;
            if (sName.compare(0, sPrefix.size(), sPrefix) == 0 && sName.size() > 4 &&
                sName.compare(sName.size() - 4, 4, ".pzl") == 0)
                v.push_back(sName);
        }
        closedir(pDir);
        return v;
    }
    template <class T>
    int check(char const* psPrefix, char const* psEngine)
    {
        int nChecked = 0;
        for (std::string const& sName : files(psPrefix)) {
            SCOPED_TRACE(sName);
            EXPECT_EQ("no error", loadError<T>(sName.c_str()));
            T* pPuzzle = nullptr;
            EXPECT_EQ("(no exception)", thrown([&] { pPuzzle = launch<T>(psEngine, sName.c_str(), "shipped"); }));
            if (!pPuzzle)
                continue;
            EXPECT_GT(pPuzzle->getSprites().getLength(), 3);
            EXPECT_FALSE(pPuzzle->isEnding()) << "the shuffle leaves it to play";
            frame();
            pPuzzle->end();
            frame();
            ++nChecked;
        }
        return nChecked;
    }
};

TEST_F(ShippedSwapVariants, EveryDefinitionLoadsAndDraws)
{
    EXPECT_GE(check<PuzzleTestTubes>("tt_", "testtubes"), 1);
    EXPECT_GE(check<PuzzleStickyNote>("sn_", "stickynote"), 1);
    EXPECT_GE(check<PuzzleFlowerbox>("fb_", "flowerbox"), 1);
    EXPECT_GE(check<PuzzleBuoys>("by_", "buoys"), 1);
}

} // namespace
