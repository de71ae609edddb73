// ScopeEffect: a lens over the scene. Inside a circle it shows, enlarged,
// the part of the scene around a source point, drawn at a target point as
// ordinary sprites of the owning mode: the circle is a set of rectangles,
// and every rectangle cuts a piece out of every source sprite's image under
// the lens. MagnifyingGlass (magglass.h) adds a frame picture.
#ifndef HO_SCOPEEFFECT_H
#define HO_SCOPEEFFECT_H

#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "kel/list_impl.h"

class GameMode;

class ScopeEffect {
public:
    enum {
        // The widest lens radius (and border): its squares stay far within
        // an int.
        MAX_RADIUS = 4096
    };
    // The pieces get the source sprite's z-order plus nBaseZ.
    ScopeEffect(GameMode* pOwner, int nBaseZ);
    // Removes the pieces from the owner.
    virtual ~ScopeEffect();

    // The rectangles of a circle of the radius whose corners may reach
    // radius + border from the centre. Does not redraw.
    virtual void buildLens(int nRadius, int nBorder);
    virtual void setMagnification(float fMagnification);
    virtual void addSprite(SpritePtr pSprite, int nZOrder);
    // Nothing (and no redraw) for a sprite never added.
    virtual void removeSprite(SpritePtr pSprite);
    // The source and the target point, with one redraw.
    virtual void setPosition(Point const& point);
    virtual void setSourcePoint(Point const& point);
    virtual void setTargetPoint(Point const& point);
    virtual bool isEnabled();
    // Shows or hides the current pieces; does not redraw.
    virtual void setEnabled(bool bEnabled);
    // New pieces for the current points; nothing while disabled.
    virtual void rebuild();

    // For inspection.
    KEL::List<Rect> const& getLensRects() const { return m_lLensRects; }
    KEL::List<SpritePtr> const& getPieces() const { return m_lPieces; }
    int getRebuildCount() const { return m_nRebuilds; }

protected:
    GameMode* m_pOwner; // not owned
    int m_nBaseZ;
    KEL::List<Rect> m_lLensRects;
    Rect m_rcBounds;
    KEL::List<SpritePtr> m_lSprites;
    KEL::List<int> m_lSpriteZ;
    bool m_bEnabled;
    KEL::List<SpritePtr> m_lPieces;
    Point m_ptSource;
    Point m_ptTarget;
    float m_fMagnification;
    bool m_bDeferRebuild;
    int m_nRebuilds;

private:
    void removePieces();

    ScopeEffect(ScopeEffect const&) = delete;
    ScopeEffect& operator=(ScopeEffect const&) = delete;
};

#endif // HO_SCOPEEFFECT_H
