// Motion controllers: they move a sprite or set where and how it sits on
// the screen. Positions are screen pixels; the sprite's position is where
// its image's insertion point is drawn.
#ifndef ENGINE_SCMOTION_H
#define ENGINE_SCMOTION_H

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/point.h"

// A straight path, over a duration or at a speed (a tween). Each frame adds
// only the change of the path's own displacement to wherever the sprite is,
// so two paths at once add up and moves made by others are kept. The
// absolute form starts the sprite at from and snaps it onto to at the end;
// the relative form moves it by a displacement from where it is.
class SCLinearPath : public SpriteController {
public:
    enum { BY_DURATION = 0, BY_SPEED = 1 };

    // Absolute: from one point to the other.
    SCLinearPath(Point const& from, Point const& to, float fValue, int eType);
    // Relative: by delta from wherever the sprite is.
    SCLinearPath(Point const& delta, float fValue, int eType);

    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

    // eType BY_DURATION: fValue is the duration in seconds; BY_SPEED: pixels
    // per second (0 takes 100000 seconds). Any other eType raises
    // KEL::FatalErrorException "Unsupported eType".
    virtual void init(Point const& from, Point const& to, float fValue, int eType);

private:
    Point m_offset; // the displacement already applied
    Point m_from;
    Point m_to;
    bool m_bAbsolute;
};

// x linearly from one point to the other, y along a vertical parabola
// shaped by h (a hop or a throw); a tween.
class SCVerticalParabola : public SpriteController {
public:
    SCVerticalParabola(Point const& from, Point const& to, float fHeight, float fDuration);

    virtual bool apply(SpritePtr pSprite);

private:
    Point m_from;
    float m_fDX;
    float m_fB;
    float m_fC;
};

// A swing along the line through a and b: from a towards b, back through a
// to its mirror and back, one full swing every period seconds. Endless with
// a duration of 0 or less, else a tween of that duration.
class SCSinusoidPath : public SpriteController {
public:
    SCSinusoidPath(Point const& a, Point const& b, float fPeriod, float fDuration);

    // Puts the sprite at a at once.
    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    Point m_center;
    Point m_amplitude;
    float m_fPeriod;
    float m_fDuration;
};

// One-shot: the sprite goes to a position.
class SCSetPosition : public SpriteController {
public:
    explicit SCSetPosition(Point const& position);
    virtual bool apply(SpritePtr pSprite);

private:
    Point m_position;
};

// One-shot: the insertion point of the sprite's image (shared by every
// sprite that shows it) from alignment flags, then the position. A sprite
// without an image only moves.
class SCSetScreenPosition : public SpriteController {
public:
    SCSetScreenPosition(Point const& position, int nAlign);
    virtual bool apply(SpritePtr pSprite);

private:
    Point m_position;
    int32_t m_nAlign;
};

// One-shot: the insertion point of the sprite's image from alignment
// flags; nothing for a sprite without an image.
class SCSetInsPoint : public SpriteController {
public:
    explicit SCSetInsPoint(int nAlign);
    virtual bool apply(SpritePtr pSprite);

private:
    int32_t m_nAlign;
};

// One-shot: the sprite's z-order.
class SCSetZOrder : public SpriteController {
public:
    explicit SCSetZOrder(int nZOrder);
    virtual bool apply(SpritePtr pSprite);

private:
    int32_t m_nZOrder;
};

#endif // ENGINE_SCMOTION_H
