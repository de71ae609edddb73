// The window tests of the group swap and its variants (test tubes, sticky
// notes, flower box, buoys): the game puzzle fixture with the moves that
// put a group right, sprite movements read back over frames of the test's
// clock, a table of definition errors, and the puzzle whose sounds and
// reports are counted. Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SWAP_VARIANT_UTIL_H
#define TESTS_GAME_SWAP_VARIANT_UTIL_H

#include "game/testutil/game_puzzle_util.h"

#include "game/puzzles/pz-groupswap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace swapvariant {

// The puzzle of class P with counting pick-up and swap sounds and a count
// of the solved reports it hears.
template <class P>
class Counted : public P {
public:
    Counted(char const* psName, KEL::List<KEL::String> const& lFiles) : P(psName, lFiles) {}
    void onInit() override
    {
        P::onInit();
        this->m_pSfxPickUp = m_pPickUp = new puzzletest::CountingSound("pickup");
        this->m_pSfxSwap = m_pSwap = new puzzletest::CountingSound("swap");
    }
    void onCallback(int nId, void* pData) override
    {
        m_nSolvedHeard += nId == PuzzleMode::CB_SOLVED;
        P::onCallback(nId, pData);
    }
    KEL::SmartPtr<puzzletest::CountingSound> m_pPickUp, m_pSwap;
    int m_nSolvedHeard = 0;
};

// A definition and the error reading it raises: exactly, or a part of it
// after "~".
struct ErrorCase {
    std::string sDefinition;
    std::string sError;
};

// A swap that puts an item right: the item at nWanted accepts the
// container at nWrong, whose item is wrong; the item at nWanted is wrong
// where it stands too, so no right item is moved. False when none is left.
inline bool nextSwap(SwapGroupPtr pGroup, int& nWrong, int& nWanted)
{
    auto rightAt = [&](int i) { return pGroup->m_lItems.getAt(i)->accepts(pGroup->m_lContainers.getAt(i)->m_sName); };
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
        if (rightAt(i))
            continue;
        KEL::String sName = pGroup->m_lContainers.getAt(i)->m_sName;
        for (int j = 0; j < pGroup->m_lItems.getLength(); ++j)
            if (j != i && !rightAt(j) && pGroup->m_lItems.getAt(j)->accepts(sName)) {
                nWrong = i;
                nWanted = j;
                return true;
            }
    }
    return false;
}

// How many items of the group stand in a container they accept.
inline int rightCount(SwapGroupPtr pGroup)
{
    return PuzzleGroupSwap::countRight(pGroup->m_lItems, pGroup->m_lContainers);
}

class VariantFixture : public gamepuzzle::GamePuzzleFixture {
protected:
    // Frames of 10 ms (the application shortens longer ones) for that long.
    void advance(int nMilliseconds)
    {
        for (; nMilliseconds > 0; nMilliseconds -= 10)
            frame((uint32_t)std::min(10, nMilliseconds));
    }
    // Where a sprite stood after each frame of nMilliseconds, for as long
    // as the condition holds after a frame (at most nMaxFrames frames).
    std::vector<Point> track(SpritePtr const& pSprite, std::function<bool()> const& going, uint32_t nMilliseconds,
                             int nMaxFrames = 500)
    {
        std::vector<Point> v{pSprite->getPosition()};
        for (int i = 0; i < nMaxFrames; ++i) {
            frame(nMilliseconds);
            v.push_back(pSprite->getPosition());
            if (!going())
                break;
        }
        return v;
    }
    // The speed in pixels per second of a straight movement read from the
    // track, over the whole frames inside it (those that neither started
    // nor ended it): the median step.
    static float speedOf(std::vector<Point> const& v, Point const& from, Point const& to, uint32_t nMilliseconds)
    {
        std::vector<float> steps;
        for (size_t i = 1; i + 1 < v.size(); ++i)
            if (v[i - 1] != from && v[i] != to && v[i - 1] != v[i])
                steps.push_back((v[i] - v[i - 1]).getLength());
        if (steps.empty())
            return 0.0f;
        std::sort(steps.begin(), steps.end());
        return steps[steps.size() / 2] * 1000.0f / (float)nMilliseconds;
    }
    // The number of frames of the track until the sprite stood at the point
    // (-1 when it never did).
    static int framesTo(std::vector<Point> const& v, Point const& to)
    {
        for (size_t i = 0; i < v.size(); ++i)
            if ((v[i] - to).getLength() < 0.01f)
                return (int)i;
        return -1;
    }
    bool clickItem(SwapItemPtr pItem) { return clickSprite(PuzzleGroupSwap::shownSprite(pItem)); }
    // After the puzzle's one report: a click on the item is consumed and
    // changes nothing, no second report comes, the puzzle leaves the stack
    // and its owner hears the report once.
    template <class P>
    void expectClickIgnoredAndOneReport(P* pPuzzle, SwapGroupPtr pGroup, SwapItemPtr pItem)
    {
        Point centre = centreOf(PuzzleGroupSwap::shownSprite(pItem));
        EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, (int)centre.x, (int)centre.y));
        EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);
        GameMode* pAsMode = pPuzzle;
        ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 400));
        EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
    }
    // Each definition read by a puzzle of class T raises its error (a
    // partly given one is an error all the same).
    template <class T, size_t N>
    void expectErrors(ErrorCase const (&cases)[N])
    {
        for (ErrorCase const& c : cases) {
            SCOPED_TRACE(c.sDefinition);
            std::string sError = setUpError<T>("probe", c.sDefinition);
            if (c.sError[0] == '~') {
                EXPECT_NE(std::string::npos, sError.find(c.sError.substr(1))) << sError;
                EXPECT_NE("no error", sError);
            } else {
                EXPECT_EQ(c.sError, sError);
            }
        }
    }
};

} // namespace swapvariant

#endif // TESTS_GAME_SWAP_VARIANT_UTIL_H
