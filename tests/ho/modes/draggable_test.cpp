// Draggables, groups of them, the dragger's order keeping and z-order
// dealing, and the inventory strip, over in-memory pictures (no window):
// moves refused at the drag area and groups pushed back into it, the
// fly-back's timing and order, the pick rule, the re-dealt z orders, the
// dragger's assertions, and the strip's slots, window and gaps.
#include "engine/testutil/modes_test_util.h"

#include "engine/ui/control.h"
#include "ho/modes/draggable.h"
#include "ho/modes/inventory.h"
#include "ho/modes/spritedragger.h"
#include "kel/error.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using modestest::makeImage;

namespace {

// Notes the drag callbacks with the dragger's state at each.
class Owner : public ICallbackTarget {
public:
    explicit Owner(SpriteDragger* pDragger = nullptr) : m_pDragger(pDragger) {}
    void onCallback(int nId, void*) override
    {
        m_calls.push_back(std::to_string(nId) + (m_pDragger ? "@" + std::to_string(m_pDragger->getState()) : ""));
    }
    SpriteDragger* m_pDragger;
    std::vector<std::string> m_calls;
};

// A dragger whose state the test may set (the input paths are the window
// test's).
class TestDragger : public SpriteDragger {
public:
    using SpriteDragger::m_nState;
    void carry(DraggablePtr pDraggable)
    {
        m_nState = STATE_CARRYING;
        beginDrag(pDraggable, pDraggable->getPosition());
    }
};

class Draggables : public modestest::ModesFixture {
protected:
    void TearDown() override
    {
        KEL::Random::clearFixedSeed();
        ModesFixture::TearDown();
    }

    // A piece with an opaque 20 x 10 picture at (x, y) in the mode.
    DraggablePtr piece(int nX, int nY, int nZ, bool bFlyBack = false, int nWidth = 20, int nHeight = 10)
    {
        SpritePtr pSprite = new Sprite(makeImage(nWidth, nHeight), nX, nY, nZ);
        m_mode.addSprite(pSprite);
        return new Draggable(pSprite, 900, bFlyBack);
    }
    // The sprites' controllers for a while.
    void run(DraggablePtr const& pPiece, float fSeconds)
    {
        for (float t = 0.0f; t < fSeconds - 0.0001f; t += 0.05f)
            pPiece->getSprite()->updateControllers(0.05f);
    }

    GameMode m_mode;
};

TEST_F(Draggables, AMoveThatLeavesTheAreaIsRefusedAndAGroupIsPushedBack)
{
    Rect area(0, 0, 100, 100);
    DraggablePtr pSingle = piece(10, 10, 1);
    pSingle->setGrabPoint(Point(15, 15));
    EXPECT_TRUE(pSingle->dragTo(85, 95, area)) << "right edge on the area's edge";
    EXPECT_EQ(Point(80, 90), pSingle->getPosition());
    EXPECT_FALSE(pSingle->dragTo(86, 95, area)) << "one pixel out";
    EXPECT_EQ(Point(80, 90), pSingle->getPosition());

    DraggableList lLinks;
    lLinks.addTail(piece(10, 10, 4));
    lLinks.addTail(piece(30, 10, 2));
    LinkedDraggable group(lLinks);
    EXPECT_EQ(4, lLinks.getAt(1)->getZOrder()) << "every member takes the first one's z";
    EXPECT_EQ(Point(0, 0), group.getPosition()) << "no member hit yet";
    ASSERT_TRUE(group.hitTest(Point(35, 15)));
    EXPECT_EQ(lLinks.getAt(1), group.getHitLink());
    EXPECT_EQ(Point(30, 10), group.getPosition());
    EXPECT_EQ(Rect(10, 10, 50, 20), group.getRect());
    group.setGrabPoint(Point(35, 15));
    EXPECT_TRUE(group.dragTo(90, 50, area));
    EXPECT_EQ(Rect(60, 45, 100, 55), group.getRect()) << "pushed back so its edge lies on the area's";
    EXPECT_FALSE(group.hitTest(Point(1000, 1000)));
    EXPECT_EQ(Point(0, 0), group.getPosition()) << "a miss clears the hit member";
    group.setEnabled(false);
    EXPECT_FALSE(group.hitTest(Point(65, 50)));
    EXPECT_THROW(group.removeLink(pSingle), KEL::FatalErrorException);
    DraggableList lNone;
    EXPECT_THROW(LinkedDraggable empty(lNone), KEL::FatalErrorException);
}

TEST_F(Draggables, ADisabledPieceIsNeverHit)
{
    DraggablePtr pPiece = piece(10, 10, 1);
    EXPECT_TRUE(pPiece->hitTest(Point(12, 12)));
    pPiece->setEnabled(false);
    EXPECT_FALSE(pPiece->hitTest(Point(12, 12)));
}

// 250 pixels at 500 per second: half a second, with 2003 at once, the drag
// z order kept until the sprite is home, then its own z, then 2004.
TEST_F(Draggables, AFlyBackTakesDistanceOverSpeedAndEndsWithTheCallback)
{
    TestDragger dragger;
    Owner owner(&dragger);
    dragger.setCallbackTarget(&owner);
    DraggablePtr pPiece = piece(100, 100, 3, true);
    dragger.add(pPiece);
    dragger.carry(pPiece);
    EXPECT_EQ(Point(100, 100), pPiece->getHomePosition());
    pPiece->setPosition(350, 100, true);
    dragger.stopDragging();
    EXPECT_EQ((std::vector<std::string>{"2000@2", "2002@0", "2003@3"}), owner.m_calls);
    EXPECT_EQ(Point(0, 0), pPiece->getGrabOffset());
    // Home after distance over speed; the z order and 2004 come after.
    int nSteps = 0;
    while (pPiece->getPosition() != Point(100, 100) && nSteps < 100) {
        EXPECT_EQ(900, pPiece->getSprite()->getZOrder());
        run(pPiece, 0.05f);
        ++nSteps;
    }
    EXPECT_NEAR(10, nSteps, 1);
    EXPECT_EQ(3u, owner.m_calls.size());
    while (owner.m_calls.size() == 3 && nSteps < 100) {
        run(pPiece, 0.05f);
        ++nSteps;
        if (owner.m_calls.size() == 3) {
            EXPECT_EQ(3, pPiece->getSprite()->getZOrder());
        }
    }
    EXPECT_EQ("2004@0", owner.m_calls.back());
    EXPECT_EQ(3, pPiece->getSprite()->getZOrder());
    EXPECT_FALSE(dragger.isFlyingBack());

    // Without fly-back the piece stays and takes its z at once.
    DraggablePtr pStay = piece(10, 10, 2);
    dragger.add(pStay);
    dragger.carry(pStay);
    pStay->setPosition(60, 60, true);
    dragger.stopDragging();
    EXPECT_EQ(Point(60, 60), pStay->getPosition());
    EXPECT_EQ(0, pStay->getSprite()->getControllerCount());
    EXPECT_EQ(SpriteDragger::STATE_IDLE, dragger.getState());
}

// The owner hears the drop first and may exchange the current draggable
// or let go of it; the rest of the drop (z order, fly-back) goes to the
// one current after its answer.
class Exchanger : public ICallbackTarget {
public:
    Exchanger(SpriteDragger* pDragger, DraggablePtr pSubstitute) : m_pDragger(pDragger), m_pSubstitute(pSubstitute) {}
    void onCallback(int nId, void*) override
    {
        if (nId == SpriteDragger::CB_DRAG_RELEASED)
            m_pDragger->setDraggable(m_pSubstitute, false);
    }
    SpriteDragger* m_pDragger;
    DraggablePtr m_pSubstitute;
};

TEST_F(Draggables, TheDropIsFinishedOnTheDraggableCurrentAfterTheOwnersAnswer)
{
    for (bool bSubstitute : {true, false}) {
        SCOPED_TRACE(bSubstitute);
        TestDragger dragger;
        DraggablePtr pDropped = piece(100, 100, 3, true);
        DraggablePtr pOther = piece(10, 10, 4, true);
        dragger.add(pDropped);
        dragger.add(pOther);
        Exchanger owner(&dragger, bSubstitute ? pOther : DraggablePtr());
        dragger.setCallbackTarget(&owner);
        dragger.carry(pDropped);
        pDropped->setPosition(300, 100, true);
        pOther->getSprite()->setZOrder(77);
        dragger.stopDragging();
        EXPECT_EQ(0, pDropped->getSprite()->getControllerCount()) << "the dropped one does not fly back";
        EXPECT_EQ(bSubstitute ? 1 : 0, pOther->getSprite()->getControllerCount()) << "the substitute's flight";
        EXPECT_TRUE(isNULL(dragger.getDraggable()));
    }
}

TEST_F(Draggables, ThePickTakesTheHighestZAndTheFirstOfEqualOnes)
{
    SpriteDragger dragger;
    DraggablePtr p5 = piece(0, 0, 5);
    DraggablePtr p7 = piece(5, 0, 7);
    dragger.add(p7);
    dragger.add(p5);
    EXPECT_EQ(p7, dragger.draggableAt(Point(8, 5)));
    DraggablePtr pLater = piece(5, 0, 7);
    dragger.add(pLater);
    DraggableList lOrder = dragger.getDraggables();
    EXPECT_EQ(lOrder.getAt(0), dragger.draggableAt(Point(8, 5))) << "equal z: the first in list order";
    DraggablePtr pBelow = piece(100, 0, -1);
    dragger.add(pBelow);
    EXPECT_TRUE(isNULL(dragger.draggableAt(Point(105, 5))));
    EXPECT_TRUE(dragger.contains(p5));
    dragger.remove(p5);
    EXPECT_FALSE(dragger.contains(p5));
    EXPECT_THROW(dragger.remove(p5), KEL::FatalErrorException);
}

// The z-order operations deal the same values in a new order.
TEST_F(Draggables, ZOrdersAreReDealtNeverAddedOrLost)
{
    KEL::Random::setFixedSeed(7);
    TestDragger dragger;
    DraggablePtr p3 = piece(0, 0, 3);
    DraggablePtr p2 = piece(0, 0, 2);
    DraggablePtr p1 = piece(0, 0, 1);
    dragger.add(p1);
    dragger.add(p2);
    dragger.add(p3);
    dragger.carry(p1);
    dragger.shuffleZOrders();
    EXPECT_EQ(3, p1->getZOrder()) << "the carried piece takes the top";
    std::vector<int> others = {p2->getZOrder(), p3->getZOrder()};
    std::sort(others.begin(), others.end());
    EXPECT_EQ((std::vector<int>{1, 2}), others);
    // Standing first now, it is dealt a value like the others.
    dragger.shuffleZOrders();
    dragger.sendToBack(p1);
    EXPECT_EQ(1, p1->getZOrder());
    EXPECT_EQ(1, p1->getSprite()->getZOrder());
    std::vector<int> all = {p1->getZOrder(), p2->getZOrder(), p3->getZOrder()};
    std::sort(all.begin(), all.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), all);
    dragger.bringToFront();
    EXPECT_EQ(3, p1->getZOrder());
    KEL::List<int> lZOrders = dragger.getSortedZOrders();
    ASSERT_EQ(3, lZOrders.getLength());
    EXPECT_EQ(3, lZOrders.getAt(0));
    EXPECT_EQ(1, lZOrders.getAt(2));
}

TEST_F(Draggables, TheDraggerChecksItsState)
{
    TestDragger dragger;
    DraggablePtr pPiece = piece(0, 0, 1);
    try {
        dragger.beginDrag(pPiece, Point(0, 0));
        FAIL();
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : isDragging()", e.getMessage());
    }
    try {
        dragger.stopDragging();
        FAIL();
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : notNULL(m_pDraggable)", e.getMessage());
    }
    // Swapping the carried piece keeps the state and sends nothing.
    Owner owner;
    dragger.setCallbackTarget(&owner);
    dragger.carry(pPiece);
    DraggablePtr pOther = piece(50, 50, 1);
    pOther->setGrabOffset(Point(5, 5));
    setMouse(120, 130);
    dragger.setDraggable(pOther, true);
    EXPECT_EQ(pOther, dragger.getDraggable());
    EXPECT_EQ(Point(115, 125), pOther->getPosition());
    EXPECT_EQ(SpriteDragger::STATE_CARRYING, dragger.getState());
    EXPECT_EQ((std::vector<std::string>{"2000"}), owner.m_calls);
}

class Strip : public Draggables {
protected:
    // n pieces in a strip of 4 slots over (100, 500) - (500, 560).
    void fill(int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            m_pieces.push_back(piece(0, 0, 1));
            m_strip.add(m_pieces.back());
        }
    }
    std::vector<bool> shown() const
    {
        std::vector<bool> result;
        for (DraggablePtr const& p : m_pieces)
            result.push_back(p->getSprite()->isVisible() && p->isEnabled());
        return result;
    }

    Inventory m_strip{4, Rect(100, 500, 500, 560)};
    std::vector<DraggablePtr> m_pieces;
};

TEST_F(Strip, SlotsAreCentredOnTheStripsVerticalCentre)
{
    fill(3);
    m_strip.layout();
    EXPECT_EQ(Point(150, 530), m_pieces[0]->getPosition());
    EXPECT_EQ(Point(250, 530), m_pieces[1]->getPosition());
    EXPECT_EQ(Point(350, 530), m_pieces[2]->getPosition());
    m_strip.scroll(1);
    EXPECT_EQ(0, m_strip.getFirst()) << "no more pieces than slots: always 0";
    m_strip.setPosition(Point(10, -5));
    m_strip.layout();
    EXPECT_EQ(Point(160, 525), m_pieces[0]->getPosition());
    fill(1);
    m_strip.layout();
    EXPECT_EQ(Point(460, 525), m_pieces[3]->getPosition());
}

TEST_F(Strip, TheWindowScrollsWithinThePiecesAndClosesGaps)
{
    fill(10);
    m_strip.layout();
    EXPECT_EQ((std::vector<bool>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}), shown());
    m_strip.onCallback(Inventory::CB_BACK, nullptr);
    EXPECT_EQ(0, m_strip.getFirst());
    for (int i = 0; i < 8; ++i)
        m_strip.onCallback(Inventory::CB_FORWARD, nullptr);
    EXPECT_EQ(6, m_strip.getFirst());
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}), shown());
    EXPECT_EQ(Point(150, 530), m_pieces[6]->getPosition());
    m_strip.onCallback(7, nullptr);
    EXPECT_EQ(6, m_strip.getFirst());

    // Removing a shown piece at the end moves the window back by one.
    m_strip.remove(m_pieces[7]);
    EXPECT_EQ(5, m_strip.getFirst());
    EXPECT_EQ(Point(150, 530), m_pieces[5]->getPosition());
    EXPECT_EQ(Point(350, 530), m_pieces[8]->getPosition());
    EXPECT_EQ(Point(450, 530), m_pieces[9]->getPosition());
    EXPECT_THROW(m_strip.remove(m_pieces[7]), KEL::FatalErrorException);

    // Removing one at the start pulls the next hidden one into the last slot.
    m_strip.scroll(-10);
    m_strip.remove(m_pieces[1]);
    EXPECT_EQ(Point(250, 530), m_pieces[2]->getPosition());
    EXPECT_TRUE(m_pieces[4]->isEnabled());
    EXPECT_EQ(Point(450, 530), m_pieces[4]->getPosition());
}

TEST_F(Strip, ButtonsGetTheScrollIds)
{
    KEL::SmartPtr<Control> pBack = new Control(0, 0, 0, true);
    KEL::SmartPtr<Control> pForward = new Control(0, 0, 0, true);
    m_strip.setButtons(pBack, pForward);
    EXPECT_EQ(0, pBack->getCallbackId());
    EXPECT_EQ(1, pForward->getCallbackId());
    EXPECT_EQ(nullptr, pBack->getCallbackTarget());
}

} // namespace
