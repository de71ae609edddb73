// The game's own sprite controllers: a path that bends sideways between two
// points (the memory puzzles swap pieces that stand one above the other
// with it) and a label that types its text out character by character with
// typewriter key sounds (the puzzle frame's tips).
#ifndef GAME_GAMECONTROLLERS_H
#define GAME_GAMECONTROLLERS_H

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/point.h"
#include "kel/random.h"
#include "kel/str.h"

// y moves evenly from one point to the other while x follows a parabola
// that passes the bulge x three quarters of the way out at half time; a
// tween.
class SCHorizontalParabola : public SpriteController {
public:
    SCHorizontalParabola(Point const& from, Point const& to, float fBulgeX, float fDuration);
    virtual ~SCHorizontalParabola();

    virtual bool apply(SpritePtr pSprite);

private:
    Point m_ptFrom;
    float m_fDY;
    float m_fA; // linear coefficient of x
    float m_fB; // quadratic coefficient of x
};

// Types the text into a Label, one UTF-8 character per step of the given
// seconds, with a key sound ("key1" to "key4") every second step; the
// first step shows nothing, and the step after the whole text is shown
// ends the controller.
class SCTypingLabel : public SpriteController {
public:
    SCTypingLabel(char const* psText, float fCharTime);
    virtual ~SCTypingLabel();

    // The sprite must be a Label; its text is emptied.
    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);
    // A new text to type; the count typed so far stays.
    virtual void setText(char const* psText);

private:
    KEL::Random m_Random;
    KEL::String m_sText;
    int32_t m_nTyped;
    float m_fCharTime;
    bool m_bSoundToggle;
};

#endif // GAME_GAMECONTROLLERS_H
