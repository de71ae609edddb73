// The sprite dragger driven by real X input in a window: drag and drop,
// the quick click that turns into pick and drop (by the test's clock and
// by the distance moved), the styles, the topmost pick, the fly-back with
// its callbacks in order, linked pieces flying to their own homes, and a
// flight whose controller is lost.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_window_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/modes/draggable.h"
#include "ho/modes/spritedragger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Forwards the mouse to its dragger and notes every drag callback with the
// dragger's state at that moment.
class DragMode : public GameMode {
public:
    DragMode() { m_pDragger->setCallbackTarget(this); }
    ~DragMode() override { delete m_pDragger; }

    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        return m_pDragger->onMouseButtonDown(nButton, nX, nY);
    }
    bool onMouseButtonUp(int nButton, int nX, int nY) override
    {
        return m_pDragger->onMouseButtonUp(nButton, nX, nY);
    }
    bool onMouseMove(int nX, int nY) override { return m_pDragger->onMouseMove(nX, nY); }
    void onCallback(int nId, void*) override
    {
        if (nId >= 2000 && nId <= 2004)
            m_calls.push_back(std::to_string(nId) + "@" + std::to_string(m_pDragger->getState()));
    }

    // The callbacks other than the moves.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> result;
        for (std::string const& s : m_calls)
            if (s.compare(0, 4, "2001") != 0)
                result.push_back(s);
        return result;
    }

    SpriteDragger* m_pDragger = new SpriteDragger;
    std::vector<std::string> m_calls;
};

class Dragger : public dragtest::DragWindowFixture {
protected:
    void SetUp() override
    {
        DragWindowFixture::SetUp();
        m_pMode = new DragMode;
        show(m_pMode);
    }

    // A 40 x 40 piece at (x, y) in the mode, registered with the dragger.
    DraggablePtr piece(int nX, int nY, int nZ, bool bFlyBack = false)
    {
        SpritePtr pSprite = new Sprite(solid(40, 40, Color(200, 60, 60, 255)), nX, nY, nZ);
        m_pMode->addSprite(pSprite);
        DraggablePtr pPiece = new Draggable(pSprite, 500, bFlyBack);
        m_pMode->m_pDragger->add(pPiece);
        return pPiece;
    }
    SpriteDragger* dragger() { return m_pMode->m_pDragger; }
    Point at(DraggablePtr const& pPiece) { return pPiece->getSprite()->getPosition(); }

    DragMode* m_pMode = nullptr;
};

TEST_F(Dragger, DragAndDropFollowsThePointerAndDropsOnRelease)
{
    DraggablePtr pPiece = piece(100, 100, 5);
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    EXPECT_EQ(SpriteDragger::STATE_DRAGGING, dragger()->getState());
    EXPECT_EQ(500, pPiece->getSprite()->getZOrder()) << "carried at the drag z order";
    ASSERT_TRUE(moveTo(210, 160));
    EXPECT_EQ(Point(200, 150), at(pPiece)) << "the grab point stays under the pointer";
    ASSERT_TRUE(release());
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    EXPECT_EQ(Point(200, 150), at(pPiece));
    EXPECT_EQ(5, pPiece->getSprite()->getZOrder());
    EXPECT_EQ(Point(0, 0), pPiece->getGrabOffset());
    EXPECT_EQ((std::vector<std::string>{"2000@1", "2002@0"}), m_pMode->calls());
}

// Style 3: a release soon after the press and close to the start leaves
// the piece attached (carrying); later or farther it drops.
TEST_F(Dragger, AQuickClickPicksUpAndALaterOrFartherReleaseDrops)
{
    struct Case {
        uint32_t nHeldMs;
        int nMoved;
        int nState;
    };
    Case const cases[] = {
        {0, 0, SpriteDragger::STATE_CARRYING},
        {200, 5, SpriteDragger::STATE_CARRYING},
        {201, 0, SpriteDragger::STATE_IDLE},
        {0, 6, SpriteDragger::STATE_IDLE},
    };
    // Each row its own place, also after a row that failed.
    int nNextX = 40;
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE("held " + std::to_string(c.nHeldMs) + " ms, moved " + std::to_string(c.nMoved));
        int const nX = nNextX;
        nNextX += 150;
        DraggablePtr pPiece = piece(nX, 300, 1);
        ASSERT_TRUE(moveTo(nX + 10, 310));
        ASSERT_TRUE(press());
        m_pPlatform->m_nNow += c.nHeldMs;
        if (c.nMoved) {
            ASSERT_TRUE(moveTo(nX + 10 + c.nMoved, 310));
        }
        ASSERT_TRUE(release());
        EXPECT_EQ(c.nState, dragger()->getState());
        if (c.nState == SpriteDragger::STATE_CARRYING) {
            // Carried without a button; the next click drops it, and that
            // click's press is not consumed.
            ASSERT_TRUE(moveTo(nX + 30, 340));
            EXPECT_EQ(Point(nX + 20, 330), at(pPiece));
            EXPECT_FALSE(dragger()->onMouseButtonDown(1, nX + 30, 340));
            ASSERT_TRUE(press());
            ASSERT_TRUE(release());
            EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
        }
        dragger()->removeAll();
    });
}

TEST_F(Dragger, StylesDecideWhatAPressAndAReleaseDo)
{
    DraggablePtr pA = piece(100, 100, 1);
    DraggablePtr pB = piece(300, 100, 1);
    // Pick and drop only: the press is never consumed; a release over the
    // piece under the press picks it up, over another piece it does not.
    dragger()->setDragStyle(SpriteDragger::STYLE_PICK_DROP);
    EXPECT_FALSE(dragger()->onMouseButtonDown(1, 110, 110));
    EXPECT_FALSE(dragger()->onMouseButtonUp(1, 310, 110));
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(release());
    EXPECT_EQ(SpriteDragger::STATE_CARRYING, dragger()->getState());
    EXPECT_EQ(pA, dragger()->getDraggable());
    ASSERT_TRUE(press());
    ASSERT_TRUE(release());
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());

    // Drag and drop only: every release drops, however quick.
    dragger()->setDragStyle(SpriteDragger::STYLE_DRAG_DROP);
    ASSERT_TRUE(moveTo(310, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(release());
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    EXPECT_EQ((std::vector<std::string>{"2000@2", "2002@0", "2000@1", "2002@0"}), m_pMode->calls());

    // No style: nothing is consumed and nothing is picked up.
    dragger()->setDragStyle(0);
    EXPECT_FALSE(dragger()->onMouseButtonDown(1, 310, 110));
    EXPECT_FALSE(dragger()->onMouseButtonUp(1, 310, 110));
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    // Other buttons change nothing.
    dragger()->setDragStyle(3);
    EXPECT_FALSE(dragger()->onMouseButtonDown(4, 310, 110));
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
}

TEST_F(Dragger, TheTopmostPieceIsTakenAndZMinusOneNever)
{
    DraggablePtr pLow = piece(100, 100, 7);
    DraggablePtr pHigh = piece(110, 110, 5);
    DraggablePtr pHidden = piece(400, 100, -1);
    ASSERT_TRUE(moveTo(120, 120));
    ASSERT_TRUE(press());
    EXPECT_EQ(pLow, dragger()->getDraggable()) << "z 7 over z 5, whatever the list order";
    m_pPlatform->m_nNow += 300;
    ASSERT_TRUE(release());
    ASSERT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    ASSERT_TRUE(moveTo(410, 110));
    ASSERT_TRUE(press());
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    EXPECT_TRUE(isNULL(dragger()->draggableAt(Point(410, 110))));
    ASSERT_TRUE(release());
}

// After a drop the dropped piece holds the highest z order; the values are
// only re-dealt.
TEST_F(Dragger, ADropBringsThePieceToTheTop)
{
    DraggablePtr p3 = piece(100, 100, 3);
    DraggablePtr p2 = piece(200, 100, 2);
    DraggablePtr p1 = piece(300, 100, 1);
    ASSERT_TRUE(moveTo(310, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(350, 200));
    ASSERT_TRUE(release());
    EXPECT_EQ(3, p1->getZOrder());
    EXPECT_EQ(2, p3->getZOrder());
    EXPECT_EQ(1, p2->getZOrder());
    EXPECT_EQ(3, p1->getSprite()->getZOrder());
}

TEST_F(Dragger, AFlyBackSendsItsCallbacksInOrderAndFliesHome)
{
    DraggablePtr pPiece = piece(100, 100, 2, true);
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(360, 110));
    ASSERT_TRUE(release());
    EXPECT_EQ((std::vector<std::string>{"2000@1", "2002@0", "2003@3"}), m_pMode->calls());
    EXPECT_TRUE(dragger()->isFlyingBack());
    EXPECT_EQ(500, pPiece->getSprite()->getZOrder()) << "above the others during the flight";
    // Pressing during the flight takes nothing.
    EXPECT_FALSE(dragger()->onMouseButtonDown(1, (int)at(pPiece).x + 5, 115));
    int nFrames = 0;
    ASSERT_TRUE(framesUntil([&] {
        ++nFrames;
        return m_pMode->calls().size() == 4;
    }));
    // 250 pixels at 500 per second: half a second of 16 ms frames.
    EXPECT_NEAR(33, nFrames, 4);
    EXPECT_EQ((std::vector<std::string>{"2000@1", "2002@0", "2003@3", "2004@0"}), m_pMode->calls());
    EXPECT_FALSE(dragger()->isFlyingBack());
    EXPECT_EQ(Point(100, 100), at(pPiece));
    EXPECT_EQ(2, pPiece->getSprite()->getZOrder());
    // It can be picked up again.
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    EXPECT_EQ(SpriteDragger::STATE_DRAGGING, dragger()->getState());
    ASSERT_TRUE(release());
}

TEST_F(Dragger, LinkedPiecesFlyBackToTheirOwnHomes)
{
    SpritePtr pA = new Sprite(solid(40, 40, Color(0, 200, 0, 255)), 100, 100, 2);
    SpritePtr pB = new Sprite(solid(40, 40, Color(0, 0, 200, 255)), 140, 100, 2);
    m_pMode->addSprite(pA);
    m_pMode->addSprite(pB);
    DraggableList lLinks;
    lLinks.addTail(new Draggable(pA, 500, true));
    lLinks.addTail(new Draggable(pB, 500, true));
    DraggablePtr pGroup = new LinkedDraggable(lLinks);
    dragger()->add(pGroup);
    ASSERT_TRUE(moveTo(150, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(250, 310));
    EXPECT_EQ(Point(200, 300), pA->getPosition()) << "the group moves as a block";
    EXPECT_EQ(Point(240, 300), pB->getPosition());
    ASSERT_TRUE(release());
    ASSERT_TRUE(framesUntil([&] { return pA->getControllerCount() == 0 && pB->getControllerCount() == 0; }));
    EXPECT_EQ(Point(100, 100), pA->getPosition());
    EXPECT_EQ(Point(140, 100), pB->getPosition());
}

// A flight whose controller is taken away never sends 2004; the dragger
// leaves the flying state at the next input so pieces can be taken again.
TEST_F(Dragger, ALostFlightEndsTheFlyingState)
{
    DraggablePtr pPiece = piece(100, 100, 2, true);
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(300, 110));
    ASSERT_TRUE(release());
    ASSERT_TRUE(dragger()->isFlyingBack());
    frame();
    pPiece->getSprite()->deleteAllControllers();
    ASSERT_TRUE(moveTo(305, 115));
    EXPECT_FALSE(dragger()->isFlyingBack());
    ASSERT_TRUE(press());
    EXPECT_EQ(SpriteDragger::STATE_DRAGGING, dragger()->getState());
    ASSERT_TRUE(release());
}

TEST_F(Dragger, DropOnLeaveReleasesAPieceThatWouldLeaveTheArea)
{
    DraggablePtr pPiece = piece(100, 100, 1);
    dragger()->setDragArea(Rect(50, 50, 400, 400));
    ASSERT_TRUE(moveTo(110, 110));
    ASSERT_TRUE(press());
    ASSERT_TRUE(moveTo(380, 110));
    EXPECT_EQ(Point(100, 100), at(pPiece)) << "a move out of the area is refused";
    EXPECT_EQ(SpriteDragger::STATE_DRAGGING, dragger()->getState());
    dragger()->setDropOnLeave(true);
    // Late enough that the release it stands for does not turn into a pick.
    m_pPlatform->m_nNow += 300;
    ASSERT_TRUE(moveTo(385, 115));
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger()->getState());
    EXPECT_EQ(Point(100, 100), at(pPiece));
    ASSERT_TRUE(release());
}

} // namespace
