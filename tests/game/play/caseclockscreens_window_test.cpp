// The case clock on every screen of timed play, as the player sees it: the
// window's pixels read back on the map, in a scene and in a puzzle's frame
// (each saved under the build folder, screenshots/clock_*.png). On each the
// whole clock shows: its face (the picture under its hands and digits)
// drawn as its own picture has it wherever no hand lies, both hands on the
// face, and the four digits as their pictures have them, on the face's
// housing; and the clock covers nothing else: no other control or picture
// of the screen lies under it, and nothing lies over it.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "game/testutil/screen_look_util.h"

#include "engine/gfx/image.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/play/clockmanager.h"
#include "ho/modes/puzzlemode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screenlook::Colour;
using screenlook::Shot;

Colour const MINUTE_HAND = {240, 240, 240};
Colour const HOUR_HAND = {250, 200, 80};

bool near(Colour const& a, Colour const& b, int nTolerance)
{
    return abs(a.r - b.r) <= nTolerance && abs(a.g - b.g) <= nTolerance && abs(a.b - b.b) <= nTolerance;
}

class CaseClockScreens : public casewindow::CaseWindow {
protected:
    // The clock's sprites in the mode: its face (the first digit frame's
    // picture), the other frames, both hands and the four digits.
    struct Clock {
        SpritePtr pFace;
        std::vector<SpritePtr> all;
    };
    static Clock clockIn(GameMode* pMode, ClockManager* pClock)
    {
        Clock clock;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            SpritePtr p = lSprites.getAt(i);
            std::string sName = p->getImage() ? std::string(p->getImage()->getName()) : "";
            if (sName.compare(0, 17, "ui_digit_location") == 0)
                clock.all.push_back(p);
            if (sName == "ui_digit_location1")
                clock.pFace = p;
        }
        clock.all.push_back(pClock->getMinuteHand());
        clock.all.push_back(pClock->getHourHand());
        for (int i = 0; i < 4; ++i)
            clock.all.push_back(pClock->getDigit(i));
        return clock;
    }
    // The screen box of the drawn pixels of an unturned sprite's picture
    // (a picture may be a canvas larger than what it draws).
    static Rect inkOf(SpritePtr const& p)
    {
        Rect r = p->getBoundingRect();
        ImagePtr pImage = p->getImage();
        pImage->prepareForPixelAccess();
        Rect stored = p->getContentsBoundingRect().intersect(r);
        int nLeft = r.right, nTop = r.bottom, nRight = r.left, nBottom = r.top;
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return Rect();
        for (int y = stored.top; y < stored.bottom; ++y)
            for (int x = stored.left; x < stored.right; ++x) {
                int nX = (x - r.left) * pImage->getWidth() / r.getWidth();
                int nY = (y - r.top) * pImage->getHeight() / r.getHeight();
                if (pImage->getPixel(nX, nY).a > 0) {
                    nLeft = std::min(nLeft, x);
                    nTop = std::min(nTop, y);
                    nRight = std::max(nRight, x + 1);
                    nBottom = std::max(nBottom, y + 1);
                }
            }
        return nRight > nLeft ? Rect(nLeft, nTop, nRight, nBottom) : Rect();
    }
    static bool isClocks(Clock const& clock, SpritePtr const& p)
    {
        return std::find(clock.all.begin(), clock.all.end(), p) != clock.all.end();
    }

    // The whole clock shows in the shot and covers nothing else of the
    // mode's screen.
    void expectWholeClock(GameMode* pMode, ClockManager* pClock, Shot const& shot)
    {
        ASSERT_TRUE(pClock);
        EXPECT_FALSE(pClock->getOverlay()->isVisible()) << "timed play shows no relaxed cover";
        Clock clock = clockIn(pMode, pClock);
        ASSERT_TRUE(clock.pFace);
        ASSERT_EQ(10u, clock.all.size());
        for (SpritePtr const& p : clock.all)
            EXPECT_TRUE(p->isVisible() && p->getAlpha() >= 1.0f) << p->getImage()->getName();

        // The face: each of its opaque pixels shows its own colour, or a
        // hand's where one lies over it; under a digit the digit shows.
        ImagePtr pFace = clock.pFace->getImage();
        pFace->prepareForPixelAccess();
        EXPECT_EQ(Point(0.0f, 0.0f), clock.pFace->getPosition());
        EXPECT_EQ(Point(0.0f, 0.0f), pFace->getInsPoint());
        Rect face = inkOf(clock.pFace);
        auto underDigit = [&](int x, int y) {
            for (int i = 0; i < 4; ++i)
                if (pClock->getDigit(i)->getBoundingRect().pointInside(x, y))
                    return true;
            return false;
        };
        auto onFace = [&](int x, int y) { return face.pointInside(x, y) && pFace->getPixel(x, y).a == 255; };
        auto isHand = [&](int x, int y) {
            Colour seen = shot.at(x, y);
            return near(seen, MINUTE_HAND, 12) || near(seen, HOUR_HAND, 12);
        };
        // The hands' smoothed edges blend into the face: pixels beside a
        // hand count as the hand's.
        auto besideHand = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (isHand(x + dx, y + dy))
                        return true;
            return false;
        };
        int nFace = 0, nShown = 0, nMinute = 0, nHour = 0, nOffFace = 0;
        for (int y = face.top; y < face.bottom; ++y)
            for (int x = face.left; x < face.right; ++x) {
                Colour seen = shot.at(x, y);
                bool bMinute = near(seen, MINUTE_HAND, 12), bHour = near(seen, HOUR_HAND, 12);
                nMinute += bMinute ? 1 : 0;
                nHour += bHour ? 1 : 0;
                if ((bMinute || bHour) && !onFace(x, y))
                    ++nOffFace;
                if (!onFace(x, y) || underDigit(x, y) || besideHand(x, y))
                    continue;
                Color own = pFace->getPixel(x, y);
                ++nFace;
                if (near(seen, Colour{own.r, own.g, own.b}, 10))
                    ++nShown;
            }
        EXPECT_GT(nFace, 2000) << "a face under the hands and a housing under the digits";
        EXPECT_GE(nShown, nFace - nFace / 100) << nShown << " of " << nFace << " pixels of the face show it";
        // Both hands, each a line of its own colour, lying on the face.
        EXPECT_GT(nMinute, 15);
        EXPECT_LT(nMinute, 150);
        EXPECT_GT(nHour, 10);
        EXPECT_LT(nHour, 120);
        EXPECT_EQ(0, nOffFace) << "hand pixels off the face";
        // The digits as their pictures have them, each on the face's
        // housing.
        for (int i = 0; i < 4; ++i) {
            SpritePtr pDigit = pClock->getDigit(i);
            SCOPED_TRACE(std::string(pDigit->getImage()->getName()));
            Rect r = pDigit->getBoundingRect();
            ImagePtr pImage = pDigit->getImage();
            pImage->prepareForPixelAccess();
            int nAll = 0, nSame = 0, nInk = 0, nOffHousing = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    Color own = pImage->getPixel(x - r.left, y - r.top);
                    ++nAll;
                    nSame += near(shot.at(x, y), Colour{own.r, own.g, own.b}, 10) ? 1 : 0;
                    nInk += own.r > 200 ? 1 : 0;
                    nOffHousing += onFace(x, y) ? 0 : 1;
                }
            EXPECT_EQ(nAll, nSame);
            EXPECT_EQ(0, nOffHousing) << "pixels of the digit off the face's housing";
            EXPECT_GT(nInk, 4) << "a lit segment";
        }

        // Nothing else under the clock or over it: no other picture of the
        // screen smaller than a backdrop or panel, at any z, and nothing at
        // all above the clock.
        Rect box = face;
        for (int i = 0; i < 4; ++i)
            box.joinInPlace(pClock->getDigit(i)->getBoundingRect());
        for (SpritePtr const& p : clock.all)
            if (p != pClock->getMinuteHand() && p != pClock->getHourHand())
                box.joinInPlace(inkOf(p));
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        int nOthers = 0;
        for (int i = 0; i < lSprites.getLength(); ++i) {
            SpritePtr p = lSprites.getAt(i);
            if (isClocks(clock, p) || p == pClock->getOverlay() || !p->isVisible() || p->getAlpha() <= 0.0f ||
                !p->getImage())
                continue;
            Rect r = p->getContentsBoundingRect();
            if (r.isNull() || !r.intersects(box))
                continue;
            if (p->getAngle() == 0.0f)
                r = inkOf(p);
            if (r.isNull() || !r.intersects(box))
                continue;
            bool bSmall = r.getWidth() < 400 && r.getHeight() < 300;
            if (bSmall || p->getZOrder() >= 20000) {
                ++nOthers;
                ADD_FAILURE() << p->getImage()->getName() << " at " << screenlook::describe(r)
                              << " under or over the clock at " << screenlook::describe(box);
            }
        }
        EXPECT_EQ(0, nOthers);
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, 140) << "on the left panel";
    }
};

TEST_F(CaseClockScreens, TheWholeClockShowsOnTheMapInASceneAndInAPuzzleAndCoversNothingElse)
{
    startWithPlayer();
    openMap(true);
    MapMode* pMap = map();
    m_pInput->moveInWindow(500, 560);
    {
        SCOPED_TRACE("map");
        Shot shot = shoot("clock_map");
        expectWholeClock(pMap, pMap->getClock().getObject(), shot);
    }

    // The first scene, past its first tip.
    m_bRealTime = true;
    Point c = locationCentre(pMap);
    moveTo((int)c.x, (int)c.y);
    m_pInput->click(1);
    ASSERT_TRUE(passTimeUntil([&] { return top<TAVTipMode>() != nullptr; }));
    ASSERT_TRUE(passTimeUntil([&] {
        dismissTip();
        return top<PlayMode>() != nullptr;
    }));
    PlayMode* pScene = top<PlayMode>();
    m_pInput->moveInWindow(790, 590);
    {
        SCOPED_TRACE("scene");
        Shot shot = shoot("clock_scene");
        expectWholeClock(pScene, pScene->getClock().getObject(), shot);
    }

    // The rose's puzzle in its frame.
    PuzzleMode* pPuzzle = clickForPuzzle(pScene, "c01_s01_rose");
    ASSERT_TRUE(pPuzzle);
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame);
    ASSERT_TRUE(passTimeUntil(
        [&] { return pFrame->getSolveLaterButton() && pFrame->getSolveLaterButton()->getAlpha() >= 1.0f; }));
    m_pInput->moveInWindow(790, 590);
    {
        SCOPED_TRACE("puzzle");
        Shot shot = shoot("clock_puzzle");
        expectWholeClock(pPuzzle, pFrame->getClock().getObject(), shot);
    }
}

} // namespace
