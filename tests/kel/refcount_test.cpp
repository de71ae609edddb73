/*
 * Checks an intrusive smart pointer: the count sits in the object itself, so handles made
 * separately from one raw pointer still share it. The small classes place the counted base first,
 * second or virtual in their layout, and their destructors add to one global counter that the
 * fixture zeroes before each test. A test then creates, copies, assigns and drops handles and
 * compares the counter with the destructor runs it expects. Where the end of a handle's life is
 * what matters, the handles sit in an inner block and the counter is read after it.
 */
#include "kel/refcount.h"

#include <gtest/gtest.h>

#include <string>

using KEL::SmartPtr;

namespace {

// Destructions of the most derived classes below.
int g_nDestroyed = 0;

class Base : public KEL::RefCountedObject {
public:
    // Adds nothing to the counter, so a dying Derived or Other counts as 1 and not 2.
    virtual ~Base() {}
};

class Derived : public Base {
public:
    ~Derived() override { ++g_nDestroyed; }
    std::string m_sPayload = std::string(64, 'p'); // freed only by the right destructor
};

class Other : public Base {
public:
    ~Other() override { ++g_nDestroyed; }
};

// Count in a virtual base, reached through an interface (Timer-like).
class UpdateTarget : public virtual KEL::RefCountedObject {
public:
    virtual void update() {}
};
class Trigger {
public:
    virtual ~Trigger() {}
    // Data in the first base: the UpdateTarget part starts behind it, so converting a TimerLike
    // pointer has to shift the address.
    int m_nTrigger = 1;
};
class TimerLike : public Trigger, public UpdateTarget {
public:
    ~TimerLike() override { ++g_nDestroyed; }
};

// Count in the second base (Draggable-like), and a class below it.
class CallbackTarget {
public:
    virtual ~CallbackTarget() {}
    virtual void onCallback() {}
    double m_dPad = 0;
};
class DraggableLike : public CallbackTarget, public KEL::RefCountedObject {
public:
    ~DraggableLike() override { ++g_nDestroyed; }
};
class PieceLike : public DraggableLike {
public:
    // Runs before the destructor of DraggableLike, which counts too: one dying PieceLike adds 2.
    ~PieceLike() override { ++g_nDestroyed; }
};

// A chain whose links hold the next one.
class Node : public KEL::RefCountedObject {
public:
    ~Node() override { ++g_nDestroyed; }
    // Released with its node, so dropping the head frees each following node that nothing else
    // holds.
    SmartPtr<Node> m_pNext;
};

class RefCountTest : public ::testing::Test {
protected:
    void SetUp() override { g_nDestroyed = 0; }
};

TEST_F(RefCountTest, CountsReferencesAndDeletesOnceThroughTheDerivedDestructor)
{
    Derived* pObject = new Derived;
    EXPECT_EQ(0, pObject->getRefCount());
    {
        SmartPtr<Base> p1(pObject);
        EXPECT_EQ(1, p1.getRefCount());
        {
            SmartPtr<Base> p2(p1);
            EXPECT_EQ(2, p1.getRefCount());
            SmartPtr<Base> p3(pObject); // from the raw pointer: the count is in the object
            EXPECT_EQ(3, p3.getRefCount());
        }
        EXPECT_EQ(1, pObject->getRefCount());
        EXPECT_EQ(0, g_nDestroyed);
    }
    EXPECT_EQ(1, g_nDestroyed);
}

TEST_F(RefCountTest, ObjectNeverHeldIsNotDeleted)
{
    // Both objects live on the stack and must not be given to a SmartPtr, whose last release would
    // delete memory that new never gave.
    Derived object;
    EXPECT_EQ(0, object.getRefCount());
    Derived copy(object);
    EXPECT_EQ(0, copy.getRefCount()); // a copy starts without references
}

TEST_F(RefCountTest, AssignmentTakesBeforeItDrops)
{
    Derived* pA = new Derived;
    Derived* pB = new Derived;
    // Counts from here: pA has 2 (a and a2), pB has 1.
    SmartPtr<Base> a(pA), a2(pA), b(pB), empty;

    a = a;
    EXPECT_EQ(2, a.getRefCount());
    a = a2; // same object
    EXPECT_EQ(2, a.getRefCount());
    empty = SmartPtr<Base>();
    EXPECT_TRUE(isNULL(empty));

    a2 = b; // full to other full: a keeps pA alive
    EXPECT_EQ(1, a.getRefCount());
    EXPECT_EQ(2, b.getRefCount());
    EXPECT_EQ(0, g_nDestroyed);

    a = empty; // last reference of pA dropped
    EXPECT_EQ(1, g_nDestroyed);
    EXPECT_TRUE(isNULL(a));
    EXPECT_EQ(0, a.getRefCount());

    empty = b; // empty takes a reference
    EXPECT_EQ(3, b.getRefCount());
    EXPECT_TRUE(empty == b);
}

TEST_F(RefCountTest, AssignmentFromInsideTheOldObject)
{
    // Three nodes, each with a count of 1: the first held by p, the others by the link before
    // them.
    SmartPtr<Node> p(new Node);
    p->m_pNext = new Node;
    p->m_pNext->m_pNext = new Node;
    // The source lives in the object that dies during the assignment.
    p = p->m_pNext;
    // The second node went from 1 to 2 when p took it, then back to 1 as the first node died with
    // its link. Dropping first would have freed the link before it was read.
    EXPECT_EQ(1, g_nDestroyed);
    p = p->m_pNext;
    EXPECT_EQ(2, g_nDestroyed);
    EXPECT_EQ(1, p.getRefCount());
    p = SmartPtr<Node>();
    EXPECT_EQ(3, g_nDestroyed);
}

TEST_F(RefCountTest, EmptinessTestsAgree)
{
    SmartPtr<Base> empty;
    SmartPtr<Base> full(new Derived);
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_TRUE(!empty);
    EXPECT_FALSE(notNULL(empty));
    EXPECT_TRUE(isNULL(empty));
    EXPECT_EQ(0, empty.getRefCount());
    EXPECT_EQ(nullptr, empty.getObject());

    EXPECT_TRUE(static_cast<bool>(full));
    EXPECT_FALSE(!full);
    EXPECT_TRUE(notNULL(full));
    EXPECT_FALSE(isNULL(full));
    EXPECT_EQ(full.getObject(), static_cast<Base*>(full));
    EXPECT_EQ(full.getObject(), &*full);
    EXPECT_EQ(full.getObject(), full.operator->());
}

TEST_F(RefCountTest, DynamicCastHitsMissesAndEmpty)
{
    SmartPtr<Base> pBase(new Derived);

    SmartPtr<Derived> pHit = KEL::dynamicCast<SmartPtr<Derived> >(pBase);
    EXPECT_EQ(pBase.getObject(), pHit.getObject());
    EXPECT_EQ(2, pBase.getRefCount());

    // A failed cast gives an empty handle and takes no reference, so the count stays at 2.
    SmartPtr<Other> pMiss = KEL::dynamicCast<SmartPtr<Other> >(pBase);
    EXPECT_TRUE(isNULL(pMiss));
    EXPECT_EQ(2, pBase.getRefCount());

    SmartPtr<Derived> pFromEmpty = KEL::dynamicCast<SmartPtr<Derived> >(SmartPtr<Base>());
    EXPECT_TRUE(isNULL(pFromEmpty));

    pBase = SmartPtr<Base>();
    EXPECT_EQ(0, g_nDestroyed); // the cast result still holds it
    pHit = SmartPtr<Derived>();
    EXPECT_EQ(1, g_nDestroyed);
}

TEST_F(RefCountTest, ConversionToBaseAndComparisonAcrossTypes)
{
    SmartPtr<Derived> pDerived(new Derived);
    SmartPtr<Base> pBase = pDerived; // a reference of its own
    EXPECT_EQ(2, pDerived.getRefCount());
    SmartPtr<Base> pOther(new Other);
    EXPECT_TRUE(pBase == pDerived);
    EXPECT_TRUE(pDerived == pBase);
    EXPECT_FALSE(pBase != pDerived);
    EXPECT_TRUE(pOther != pDerived);
    pDerived = SmartPtr<Derived>();
    EXPECT_EQ(0, g_nDestroyed);
    EXPECT_EQ(1, pBase.getRefCount());
}

TEST_F(RefCountTest, CountInAVirtualBase)
{
    {
        SmartPtr<TimerLike> pTimer(new TimerLike);
        SmartPtr<UpdateTarget> pTarget = pTimer;
        EXPECT_EQ(2, pTarget.getRefCount());
        EXPECT_TRUE(pTarget == pTimer);
        // Casting back down must undo the address shift, or the result would not equal pTimer's
        // pointer.
        SmartPtr<TimerLike> pBack = KEL::dynamicCast<SmartPtr<TimerLike> >(pTarget);
        EXPECT_EQ(pTimer.getObject(), pBack.getObject());
        EXPECT_EQ(3, pTimer.getRefCount());
    }
    EXPECT_EQ(1, g_nDestroyed);
}

TEST_F(RefCountTest, CountInTheSecondBase)
{
    {
        SmartPtr<PieceLike> pPiece(new PieceLike);
        SmartPtr<DraggableLike> pDraggable = pPiece;
        EXPECT_EQ(2, pDraggable.getRefCount());
        // The remaining handle knows the object only as a DraggableLike, yet its release must run
        // the PieceLike destructor as well.
        pPiece = SmartPtr<PieceLike>();
        EXPECT_EQ(1, pDraggable.getRefCount());
        EXPECT_EQ(0, g_nDestroyed);
    }
    EXPECT_EQ(2, g_nDestroyed); // PieceLike and DraggableLike destructors, once each
}

} // namespace
