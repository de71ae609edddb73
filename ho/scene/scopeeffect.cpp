// ScopeEffect: the lens rectangles and the pieces cut from the source
// sprites.
#include "ho/scene/scopeeffect.h"

#include "engine/app/gamemode.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

#include <algorithm>

ScopeEffect::ScopeEffect(GameMode* pOwner, int nBaseZ)
    : m_pOwner(pOwner),
      m_nBaseZ(nBaseZ),
      m_bEnabled(true),
      m_ptSource(0.0f, 0.0f),
      m_ptTarget(0.0f, 0.0f),
      m_fMagnification(1.0f),
      m_bDeferRebuild(false),
      m_nRebuilds(0)
{
    KEL_FUNC();
}

ScopeEffect::~ScopeEffect()
{
    KEL_FUNC();
    removePieces();
    m_lSprites.removeAll();
}

void ScopeEffect::removePieces()
{
    // The owner holds the pieces as well, so they are taken out there before the list that names
    // them is emptied.
    if (m_pOwner)
        for (int i = 0; i < m_lPieces.getLength(); ++i)
            m_pOwner->removeSprite(m_lPieces.getAt(i));
    m_lPieces.removeAll();
}

void ScopeEffect::buildLens(int nRadius, int nBorder)
{
    KEL_FUNC();
    // With both limits at 4096, R is at most 8192 and R * R is 67108864, well inside an int.
    KEL_ASSERT(nRadius >= 0 && nRadius <= MAX_RADIUS && nBorder >= -MAX_RADIUS && nBorder <= MAX_RADIUS);
    m_lLensRects.removeAll();
    int r = nRadius;
    int R = nRadius + nBorder;
    m_rcBounds = Rect(-R, -R, R, R, true);
    // Half the side of the square inscribed in the circle of radius R. This central square covers
    // most of the lens; the loop adds strips on its four sides until they reach r.
    int a = (int)((float)R / 1.4142135f);
    m_lLensRects.addTail(Rect(-a, -a, a, a, true));
    int y = a;
    while (y < r) {
        int w = (int)sqrtf((float)(r * r - y * y));
        float f = (float)(R * R - w * w);
        // A strip is as thick as its outer corners allow within R. With r = 50 and R = 60, y
        // starts at 42, w is 27 and the corners allow 53 - 42 = 11, which is cut to r - y = 8, so
        // one round finishes. The test on f avoids the root of a negative number when a negative
        // border makes w exceed R.
        int t = f >= 1.0f ? (int)sqrtf(f) - y : 1 - y;
        // At least 1, so that the loop always advances. With no border the strips become about one
        // pixel thick, and each costs a piece per source sprite.
        t = std::max(1, std::min(t, r - y));
        m_lLensRects.addTail(Rect(y, -w, y + t, w, true));
        m_lLensRects.addTail(Rect(-y - t, -w, -y, w, true));
        m_lLensRects.addTail(Rect(-w, y, w, y + t, true));
        m_lLensRects.addTail(Rect(-w, -y - t, w, -y, true));
        y += t;
    }
}

void ScopeEffect::setMagnification(float fMagnification)
{
    KEL_FUNC();
    m_fMagnification = fMagnification;
    rebuild();
}

void ScopeEffect::addSprite(SpritePtr pSprite, int nZOrder)
{
    KEL_FUNC();
    m_lSprites.addTail(pSprite);
    // m_lSprites and m_lSpriteZ run in parallel: an index must mean the same sprite in both, so
    // they are always changed together.
    m_lSpriteZ.addTail(nZOrder);
    rebuild();
}

void ScopeEffect::removeSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    int nIndex = m_lSprites.indexOf(pSprite);
    if (nIndex < 0)
        return;
    m_lSprites.remove(nIndex);
    m_lSpriteZ.remove(nIndex);
    rebuild();
}

void ScopeEffect::setPosition(Point const& point)
{
    KEL_FUNC();
    // The earlier flag is put back rather than cleared, so a caller that has already deferred
    // redraws keeps them deferred, and the last rebuild() then does nothing.
    bool bDefer = m_bDeferRebuild;
    m_bDeferRebuild = true;
    setTargetPoint(point);
    setSourcePoint(point);
    m_bDeferRebuild = bDefer;
    rebuild();
}

void ScopeEffect::setSourcePoint(Point const& point)
{
    KEL_FUNC();
    m_ptSource = point;
    rebuild();
}

void ScopeEffect::setTargetPoint(Point const& point)
{
    KEL_FUNC();
    m_ptTarget = point;
    rebuild();
}

bool ScopeEffect::isEnabled()
{
    return m_bEnabled;
}

void ScopeEffect::setEnabled(bool bEnabled)
{
    KEL_FUNC();
    m_bEnabled = bEnabled;
    // Points changed while disabled cut no new pieces, so enabling shows the old ones until the
    // next rebuild().
    for (int i = 0; i < m_lPieces.getLength(); ++i)
        m_lPieces.getAt(i)->setVisible(bEnabled);
}

void ScopeEffect::rebuild()
{
    KEL_FUNC();
    if (!isEnabled() || m_bDeferRebuild)
        return;
    ++m_nRebuilds;
    removePieces();
    for (int n = 0; n < m_lSprites.getLength(); ++n) {
        SpritePtr pSource = m_lSprites.getAt(n);
        int z = m_lSpriteZ.getAt(n);
        ImagePtr pImage = pSource->getImage();
        if (!pImage)
            continue;
        Point c = pSource->screenToImage(m_ptSource);
        int cx = (int)c.x;
        int cy = (int)c.y;
        float sx = pSource->getScaleX();
        float sy = pSource->getScaleY();
        // The scales are divisors below; a sprite scaled to nothing has nothing to show anyway.
        if (sx == 0.0f || sy == 0.0f)
            continue;
        Rect lens((int)((float)m_rcBounds.left / sx) + cx, (int)((float)m_rcBounds.top / sy) + cy,
                  (int)((float)m_rcBounds.right / sx) + cx, (int)((float)m_rcBounds.bottom / sy) + cy, true);
        Rect contents = pImage->getContentsRect();
        Point ins = pImage->getInsPoint();
        // The contents rectangle is shifted by the insertion point so that it can be compared with
        // the lens rectangle in image pixels.
        contents = Rect(contents.left + (int)ins.x, contents.top + (int)ins.y, contents.right + (int)ins.x,
                        contents.bottom + (int)ins.y, true);
        if (lens.left >= contents.right || lens.right <= contents.left || lens.top >= contents.bottom ||
            lens.bottom <= contents.top)
            continue;
        float mx = m_fMagnification * sx;
        float my = m_fMagnification * sy;
        for (int i = 0; i < m_lLensRects.getLength(); ++i) {
            Rect const& L = m_lLensRects.getAtRef(i);
            // Screen pixels become image pixels, rounded outwards so that neighbouring pieces
            // leave no gap. Right and bottom are inclusive, hence the + 1 and - 1: with mx = 2 and
            // cx = 100, L from -42 to 42 gives 79 to 121, and those 43 pixels enlarged cover 86,
            // enough for the 85 needed.
            Rect src((int)floorf((float)L.left / mx) + cx, (int)floorf((float)L.top / my) + cy,
                     (int)ceilf((float)(L.right + 1) / mx) - 1 + cx, (int)ceilf((float)(L.bottom + 1) / my) - 1 + cy,
                     true);
            ImagePtr pPiece = pImage->createSubImage(src, false);
            if (!pPiece || pPiece->getPhysWidth() == 0)
                continue;
            SpritePtr pSprite =
                new Sprite(pPiece, Point((float)L.left, (float)L.top) + m_ptTarget, z + m_nBaseZ);
            // Alpha and tint are copied at this moment; a later change to the source sprite shows
            // in the lens only after another rebuild.
            pSprite->setAlpha(pSource->getAlpha());
            pSprite->setTint(pSource->getTint());
            pSprite->setScale(mx, my);
            m_pOwner->addSprite(pSprite);
            // Each piece is recorded here as well as in the owner, since removePieces() finds what
            // to remove through this list.
            m_lPieces.addTail(pSprite);
        }
    }
}
