// Every shipped definition of the game's group-swap, hidden-object,
// rectangle-differences, radar and headline puzzles (named by their
// prefixes "gs_", "tho_", "rd_", "rdr_" and "hl_") is read without an error,
// and pushed by the launcher it draws its pictures.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"

#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rect_differences.h"
#include "game/puzzles/pz-tav-ho.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace {

class ShippedFindSwap : public gamepuzzle::GamePuzzleFixture {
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
            // A puzzle that opens with a dialog pushed it even off the stack.
            m_pHost->closeModesAbove();
            T* pPuzzle = nullptr;
            EXPECT_EQ("(no exception)", thrown([&] { pPuzzle = launch<T>(psEngine, sName.c_str(), "shipped"); }));
            if (!pPuzzle)
                continue;
            EXPECT_GT(pPuzzle->getSprites().getLength(), 3);
            frame();
            pPuzzle->closeModesAbove();
            pPuzzle->end();
            frame();
            ++nChecked;
        }
        return nChecked;
    }
};

TEST_F(ShippedFindSwap, EveryDefinitionLoadsAndDraws)
{
    EXPECT_GE(check<PuzzleGroupSwap>("gs_", "groupswap"), 1);
    EXPECT_GE(check<TAVPzHo>("tho_", "hiddenobject"), 1);
    EXPECT_GE(check<PuzzleRectDifferences>("rd_", "rect_differences"), 1);
    EXPECT_GE(check<PuzzleRadar>("rdr_", "radar"), 1);
    EXPECT_GE(check<PuzzleHeadline>("hl_", "headline"), 1);
}

} // namespace
