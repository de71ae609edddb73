// ISpriteMode: the mode a sprite is shown in, as the sprites, controllers,
// particles and controls see it: its drawn, input and controlled sprites,
// the keyboard focus, the tooltips, the particles no emitter owns and the
// mode as a callback target and input handler. GameMode (engine/app)
// implements it; a sprite only ever holds a plain pointer to it.
#ifndef ENGINE_SPRITEMODE_H
#define ENGINE_SPRITEMODE_H

#include "engine/core/callbacktarget.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"

class Particle;
class Point;
class Rect;
class Sprite;

class ISpriteMode : public ICallbackTarget {
public:
    virtual ~ISpriteMode() {}

    // ---- Sprites (GameMode tells what each does)
    virtual KEL::SmartPtr<Sprite> addSprite(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual void removeSprite(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual KEL::SmartPtr<Sprite> addInputSprite(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual void removeInputSprite(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual KEL::List<KEL::SmartPtr<Sprite> > getSprites() = 0;
    virtual KEL::SmartPtr<Sprite> addControlledSprite(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual void updateSpriteZOrder(KEL::SmartPtr<Sprite> pSprite) = 0;
    virtual KEL::SmartPtr<Sprite> getFocusedSprite() const = 0;
    virtual void setFocusedSprite(KEL::SmartPtr<Sprite> pSprite) = 0;

    // ---- Tooltips; a handle is what addTooltip returned
    virtual void* addTooltip(Rect const& area, char const* psText, Point const& position) = 0;
    virtual void setTooltipText(void* hTooltip, char const* psText) = 0;
    virtual void setTooltipStyle(void* hTooltip, char const* psStyle) = 0;
    virtual void setTooltipArea(void* hTooltip, Rect const& area) = 0;
    virtual void setTooltipEnabled(void* hTooltip, bool bEnabled) = 0;
    virtual void setTooltipPositionFixed(void* hTooltip, bool bFixed) = 0;
    virtual void setTooltipPosition(void* hTooltip, Point const& position) = 0;
    virtual void removeTooltip(void* hTooltip) = 0;

    // ---- Particles that no emitter owns any more
    virtual void addParticle(KEL::SmartPtr<Particle> pParticle) = 0;
    virtual void addParticles(KEL::List<KEL::SmartPtr<Particle> > const& lParticles) = 0;

    // The mode's own input handling (a control passes keys on to it).
    virtual IInputHandler* asInputHandler() = 0;
};

#endif // ENGINE_SPRITEMODE_H
