// Image controllers: they change what image a sprite shows. A one-shot
// image swap, a wipe that crops the sprite's picture away from one side (or
// opens it from the middle by splitting it into two sprites), a reveal that
// uncovers a picture from one edge at a constant speed, a vertical progress
// bar that uncovers a picture from the bottom, and the player of an
// animated sprite, which advances its frames and plays the sounds of the
// frames it passes.
//
// Cropping always gives the sprite a sub-image (sharing the pixels of its
// source); setting an image also shows the sprite. Rectangles are (left,
// top, right, bottom), right and bottom excluded.
#ifndef ENGINE_SCIMAGE_H
#define ENGINE_SCIMAGE_H

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "kel/str.h"

// One-shot: the sprite shows the image (or the image of the name, looked up
// when applied; a missing name gives the application's placeholder).
class SCReplaceImage : public SpriteController {
public:
    explicit SCReplaceImage(char const* psName);
    explicit SCReplaceImage(ImagePtr pImage);

    virtual bool apply(SpritePtr pSprite);
    // Null when made by name.
    virtual ImagePtr getImage();

private:
    KEL::String m_sName;
    ImagePtr m_pImage;
};

// Crops the sprite's image away over the duration, the edge moving in the
// direction: 0 the bottom edge up, 1 the top edge down, 2 the right edge
// left, 3 the left edge right (any other value counts as 0). Split, the
// picture opens from the middle instead: a second sprite shows the other
// half (bottom or right) and leaves the mode at the end. With remove the
// sprite itself leaves its mode at the end. A wipe that was never started
// (or whose sprite had no image) is done at once and touches nothing.
class SCWipe : public SpriteController {
public:
    SCWipe(int nDirection, bool bSplit, float fDuration, bool bRemove);

    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

private:
    int32_t m_nDirection;
    bool m_bSplit;
    SpritePtr m_pSecond;
    int32_t m_nHeight;
    int32_t m_nWidth;
    int32_t m_nX0;
    int32_t m_nY0;
    ImagePtr m_pImage;
    bool m_bRemove;
};

// Uncovers the named picture from one edge at a constant speed (pixels a
// second): 0 upwards from the bottom, 1 downwards from the top, 2 rightwards
// from the left, anything else leftwards from the right. The uncovered part
// sits where it lies in the whole picture. Done when the edge reaches the
// far side.
class SCReveal : public SpriteController {
public:
    SCReveal(int nDirection, float fSpeed, char const* psImage);

    // Shows the empty starting strip.
    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

private:
    int32_t m_nDirection;
    float m_fEdge;
    int32_t m_nStep;
    float m_fSpeed;
    ImagePtr m_pImage;
    Rect m_rect;
};

// Uncovers the named picture from the bottom up, at a speed in rows a
// second, until the target number of rows shows; the bottom of the picture
// stays in place. Until the first whole row the sprite keeps its image.
class SCVerticalProgress : public SpriteController {
public:
    SCVerticalProgress(int nTarget, float fSpeed, char const* psImage);

    virtual bool update(float fSeconds, SpritePtr pSprite);

private:
    float m_fShown;
    int32_t m_nTarget;
    float m_fSpeed;
    ImagePtr m_pImage;
};

// Plays the animated sprite it is added to, at speed times the frame's
// seconds, and plays once the "sound" of every frame the animation moves
// onto (in frame order; a sound that names no sample plays nothing). Done
// when the animation stops; with remove the sprite then leaves its mode.
// With restart the animation goes back to its first frame on start. Its
// update on a sprite that is not an AnimSprite raises
// "Assertion failed : pAS".
class SCPlayAnimation : public SpriteController {
public:
    SCPlayAnimation(bool bRemove, bool bRestart);

    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);
    virtual void setSpeed(float fSpeed);
    virtual float getSpeed();

private:
    bool m_bRemove;
    bool m_bRestart;
    float m_fSpeed;
};

#endif // ENGINE_SCIMAGE_H
