// Every shipped definition of the framework's puzzles is started by its
// type name with the framework's frame in a real window and set up without
// an error.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

namespace {

// The empty subclass gives the suite its own name; window, host and start() come from the fixture.
class ShippedDefinitions : public puzzleplay::PuzzleWindowFixture {};

TEST_F(ShippedDefinitions, EveryOneStartsAndDraws)
{
    struct Definition {
        char const* psType;
        char const* psFile;
    };
    Definition const definitions[] = {
        {"Lock", "sample_lock.pzl"},
        {"GridRotate", "sample_gridrotate.pzl"},
        {"GridRotate", "sample_hexrotate.pzl"},
        {"Matchsticks", "sample_matchsticks.pzl"},
        {"Jigsaw", "sample_jigsaw.pzl"},
        {"Jigsaw", "sample_jigsaw_strip.pzl"},
        {"RemovePairs", "sample_removepairs.pzl"},
        {"OddOneOut", "sample_oddoneout.pzl"},
        {"PictureLogic", "sample_picturelogic.pzl"},
        {"TV", "sample_tv.pzl"},
        {"Klotski", "sample_klotski.pzl"},
    };
    int nStarted = 0;
    // A failed ASSERT inside the lambda leaves only that row's call, so the remaining rows can
    // still run and nStarted stays short.
    testrows::eachRow(definitions, [&](Definition const& d) {
        SCOPED_TRACE(d.psFile);
        PuzzleMode* pPuzzle = nullptr;
        // The file name doubles as the mode name, so the two GridRotate rows and the two Jigsaw
        // rows start under different names.
        std::string sError = thrown([&] { pPuzzle = start<PuzzleMode>(d.psType, d.psFile, d.psFile); });
        ASSERT_EQ("(no exception)", sError);
        ASSERT_NE(nullptr, pPuzzle);
        EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode());
        EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "its pictures beside the frame's buttons";
        frame();
        // The puzzle is ended and given a frame before the next row starts another one and expects
        // it on top.
        pPuzzle->end();
        frame();
        ++nStarted;
    });
    // With eleven rows this needs eleven complete passes, so a row that stopped early is noticed
    // here too.
    EXPECT_EQ((int)(sizeof(definitions) / sizeof(definitions[0])), nStarted);
}

} // namespace
