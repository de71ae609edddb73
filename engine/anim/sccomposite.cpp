/*
 * Runs a list of owned controllers on one sprite. Sprite and seconds go down to the members, and
 * their answers come back up: a true from a member's update makes the composite drop it or move
 * past it. SCQueue and SCSet use their lists up as they run, while SCLoop keeps its list and moves
 * an index over it. start has to come before the first update, because no update starts the first
 * member.
 */
#include "engine/anim/sccomposite.h"

#include "kel/callstack.h"

// ---------------------------------------------------------------------------
// SCComposite

SCComposite::SCComposite()
{
}

SCComposite::SCComposite(KEL::List<SpriteController*> const& lControllers) : m_lMembers(lControllers)
{
}

SCComposite::~SCComposite()
{
    KEL_FUNC();
    // Members that SCQueue or SCSet have already deleted are out of the list by now, so none is
    // deleted twice.
    m_lMembers.deleteAll();
}

bool SCComposite::finish(SpritePtr pSprite)
{
    KEL_FUNC();
    for (int i = 0; i < m_lMembers.getLength(); ++i)
        m_lMembers.getAt(i)->finish(pSprite);
    return true;
}

int SCComposite::getCount()
{
    return m_lMembers.getLength();
}

SpriteController* SCComposite::getAt(int nIndex)
{
    KEL_FUNC();
    return m_lMembers.getAt(nIndex);
}

void SCComposite::add(SpriteController* pController)
{
    KEL_FUNC();
    m_lMembers.addTail(pController);
}

void SCComposite::startFirst(SpritePtr pSprite)
{
    if (!m_lMembers.isEmpty())
        m_lMembers.getHead()->start(pSprite);
}

// ---------------------------------------------------------------------------
// SCQueue

void SCQueue::start(SpritePtr pSprite)
{
    KEL_FUNC();
    startFirst(pSprite);
}

bool SCQueue::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    if (m_lMembers.isEmpty())
        return true;
    SpriteController* pFirst = m_lMembers.getHead();
    if (!pFirst->update(fSeconds, pSprite))
        return false;
    // Taken out before the delete, so that the list holds no freed pointer. With A and B queued, B
    // is the head by the time startFirst runs.
    m_lMembers.remove(0);
    delete pFirst;
    startFirst(pSprite);
    return false;
}

// ---------------------------------------------------------------------------
// SCSet

void SCSet::start(SpritePtr pSprite)
{
    KEL_FUNC();
    for (int i = 0; i < m_lMembers.getLength(); ++i)
        m_lMembers.getAt(i)->start(pSprite);
}

bool SCSet::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    int i = 0;
    while (i < m_lMembers.getLength()) {
        SpriteController* pMember = m_lMembers.getAt(i);
        if (pMember->update(fSeconds, pSprite)) {
            // i stays where it is, since the next member slides into this slot: of A, B, C with B
            // done at 1, C is then at 1 and still gets its update in this pass.
            m_lMembers.remove(i);
            delete pMember;
        } else {
            ++i;
        }
    }
    return m_lMembers.isEmpty();
}

// ---------------------------------------------------------------------------
// SCLoop

void SCLoop::start(SpritePtr pSprite)
{
    KEL_FUNC();
    startFirst(pSprite);
}

bool SCLoop::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    if (m_lMembers.getAt(m_nCurrent)->update(fSeconds, pSprite)) {
        m_nCurrent = (m_nCurrent + 1) % m_lMembers.getLength();
        SpriteController* pNext = m_lMembers.getAt(m_nCurrent);
        // Before start, because a start may already read the timer: SCSinusoidPath::start places
        // the sprite from the elapsed time.
        pNext->getTimer()->setElapsed(0.0f);
        pNext->start(pSprite);
    }
    return false;
}
