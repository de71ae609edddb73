// The tests of the shipped definitions of the game's puzzles: every
// definition of the sample content whose name has a puzzle's prefix is
// read without an error, and pushed by the launcher it draws its pictures.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SHIPPED_PUZZLE_UTIL_H
#define TESTS_GAME_SHIPPED_PUZZLE_UTIL_H

#include "game/testutil/game_puzzle_util.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

namespace gamepuzzle {

class ShippedPuzzleFixture : public GamePuzzleFixture {
protected:
    // The definitions (".pzl") of the sample content named with the prefix.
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
    // Each definition with the prefix read by a puzzle of class T, then
    // launched for the engine and drawn (and, with bStillPlaying, not
    // ending at once: its start leaves it to play); how many were checked.
    template <class T>
    int check(char const* psPrefix, char const* psEngine, bool bStillPlaying = false)
    {
        int nChecked = 0;
        for (std::string const& sName : files(psPrefix)) {
            SCOPED_TRACE(sName);
            EXPECT_EQ("no error", fileError<T>("probe", sName.c_str()));
            // A puzzle that opens with a dialog pushed it even off the stack.
            m_pHost->closeModesAbove();
            T* pPuzzle = nullptr;
            EXPECT_EQ("(no exception)", thrown([&] { pPuzzle = launch<T>(psEngine, sName.c_str(), "shipped"); }));
            if (!pPuzzle)
                continue;
            EXPECT_GT(pPuzzle->getSprites().getLength(), 3);
            if (bStillPlaying) {
                EXPECT_FALSE(pPuzzle->isEnding()) << "the shuffle leaves it to play";
            }
            frame();
            pPuzzle->closeModesAbove();
            pPuzzle->end();
            frame();
            ++nChecked;
        }
        return nChecked;
    }
};

} // namespace gamepuzzle

#endif // TESTS_GAME_SHIPPED_PUZZLE_UTIL_H
