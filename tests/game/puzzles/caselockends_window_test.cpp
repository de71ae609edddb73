// The case strongboxes' reel locks played open with real clicks: the open
// box drawn at the end covers the whole lock, every reel under opaque
// pixels of it, so that no reel still shows beside the opened box.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/puzzles/pz-lock.h"

#include <gtest/gtest.h>

namespace {

class CaseLockEnds : public frametest::FrameFixture {
protected:
    // Each reel clicked until it rests on its solution.
    ::testing::AssertionResult open(PzLock* pLock)
    {
        for (int r = 0; r < pLock->getReelCount(); ++r) {
            for (int nClicks = 0; pLock->getReelState(r) != pLock->getSolution(r); ++nClicks) {
                if (nClicks >= pLock->getImagesPerReel())
                    return ::testing::AssertionFailure() << "reel " << r << " never rests on its solution";
                int nFrom = pLock->getReelState(r);
                // A reel's window is a block of the lock's whole canvas.
                Point at = pLock->getReelSprite(r)->getContentsBoundingRect().getCenter();
                if (!clickAt((int)at.x, (int)at.y))
                    return ::testing::AssertionFailure() << "reel " << r << " takes no click";
                ::testing::AssertionResult rested =
                    framesUntil([&] { return pLock->getReelState(r) != nFrom && pLock->getReelState(r) % 2 == 0; });
                if (!rested)
                    return rested;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CaseLockEnds, TheOpenBoxCoversEveryReel)
{
    testrows::eachRow({"c01_s03_lock.pzl", "c02_s01_lock.pzl"}, [&](char const* psFile) {
        SCOPED_TRACE(psFile);
        PzLock* pLock = startGame<PzLock>("lock", psFile, "end");
        ASSERT_NE(nullptr, pLock);
        frame(0);
        ASSERT_EQ(3, pLock->getReelCount());
        ASSERT_TRUE(open(pLock));
        ASSERT_TRUE(framesUntil([&] { return notNULL(pLock->getEndSprite()); }));
        SpritePtr pEnd = pLock->getEndSprite();
        ASSERT_GT(pEnd->getZOrder(), pLock->getReelSprite(0)->getZOrder()) << "drawn over the reels";
        testrows::eachIndex(3, [&](int r) {
            Rect reel = pLock->getReelSprite(r)->getContentsBoundingRect();
            ASSERT_GT(reel.getWidth(), 0.0f);
            // Every other pixel of the reel's window, its edges too.
            int nCovered = 0, nPoints = 0;
            for (int y = reel.getTop(); y < reel.getBottom(); y += 2)
                for (int x = reel.getLeft(); x < reel.getRight(); x += 2) {
                    nCovered += pEnd->pointInsideOpaque(Point((float)x + 0.5f, (float)y + 0.5f), 250);
                    ++nPoints;
                }
            EXPECT_EQ(nPoints, nCovered) << "reel " << r + 1 << " shows beside the open box";
        });
        pLock->end();
        frame(0);
    });
}

} // namespace
