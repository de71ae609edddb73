// MagnifyingGlass: the scope effect of a scene's MagGlass line: a round
// lens that enlarges the scene under the mouse, with a frame picture (rim
// and handle) that moves and shows with it.
#ifndef HO_MAGGLASS_H
#define HO_MAGGLASS_H

#include "engine/gfx/image.h"
#include "ho/scene/scopeeffect.h"

class MagnifyingGlass : public ScopeEffect {
public:
    // The magnifications a scene script may give.
    static constexpr float MIN_MAGNIFICATION = 0.01f;
    static constexpr float MAX_MAGNIFICATION = 100.0f;
    // The lens covers the inner circle, its rectangles reaching out to the
    // outer radius; the frame image's insertion point sits on the lens
    // centre.
    MagnifyingGlass(GameMode* pOwner, float fMagnification, int nInnerRadius, int nOuterRadius, int nBaseZ,
                    int nFrameZ, ImagePtr pFrame);
    // Removes the frame from the owner.
    virtual ~MagnifyingGlass();

    // The frame follows the source point.
    virtual void setSourcePoint(Point const& point);
    virtual void setEnabled(bool bEnabled);
    // The rectangle of the scene, in screen pixels, that the glass shows.
    virtual Rect getViewRect();

    SpritePtr getFrame() const { return m_pFrame; }
    Rect getGlassRect() const { return m_rcGlass; }

protected:
    SpritePtr m_pFrame;
    Rect m_rcGlass;
};

#endif // HO_MAGGLASS_H
