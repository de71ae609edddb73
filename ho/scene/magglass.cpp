// MagnifyingGlass: the lens with its frame.
#include "ho/scene/magglass.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/geometry.h"
#include "kel/callstack.h"
#include "kel/error.h"

MagnifyingGlass::MagnifyingGlass(GameMode* pOwner, float fMagnification, int nInnerRadius, int nOuterRadius,
                                 int nBaseZ, int nFrameZ, ImagePtr pFrame)
    : ScopeEffect(pOwner, nBaseZ)
{
    KEL_FUNC();
    KEL_ASSERT(pOwner != nullptr && notNULL(pFrame));
    // No source sprites are registered yet, so the rebuild this triggers cuts no pieces.
    setMagnification(fMagnification);
    buildLens(nInnerRadius, nOuterRadius - nInnerRadius);
    m_pFrame = pOwner->addSprite(new Sprite(pFrame, 0, 0, nFrameZ));
    // These are opposite corners of the square inscribed in the outer circle: for radius 100 the
    // coordinates are 70.7 in size, cut to 70.
    Point a = rotatePoint(Point((float)nOuterRadius, 0.0f), 225.0f);
    Point b = rotatePoint(Point((float)nOuterRadius, 0.0f), 45.0f);
    m_rcGlass = Rect((int)a.x, (int)a.y, (int)b.x, (int)b.y, true);
}

MagnifyingGlass::~MagnifyingGlass()
{
    KEL_FUNC();
    // This runs before the base destructor removes the pieces, so the owner must still be alive
    // for both.
    if (m_pOwner && m_pFrame)
        m_pOwner->removeSprite(m_pFrame);
    m_pFrame = nullptr;
}

void MagnifyingGlass::setSourcePoint(Point const& point)
{
    KEL_FUNC();
    // ScopeEffect::setPosition() reaches this override too, so the frame moves even while the
    // redraw is deferred.
    m_pFrame->setPosition(point);
    ScopeEffect::setSourcePoint(point);
}

void MagnifyingGlass::setEnabled(bool bEnabled)
{
    KEL_FUNC();
    ScopeEffect::setEnabled(bEnabled);
    m_pFrame->setVisible(bEnabled);
}

Rect MagnifyingGlass::getViewRect()
{
    KEL_FUNC();
    // A higher magnification shows less of the scene: a glass width of 140 at magnification 2
    // gives hw = 35, so a source x of 400 spans 365 to 435. The magnification must not be zero.
    float hw = ((float)m_rcGlass.getWidth() / m_fMagnification) * 0.5f;
    float hh = ((float)m_rcGlass.getHeight() / m_fMagnification) * 0.5f;
    return Rect((int)(m_ptSource.x - hw), (int)(m_ptSource.y - hh), (int)(m_ptSource.x + hw), (int)(m_ptSource.y + hh),
                true);
}
