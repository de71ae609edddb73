// SpriteController: a per-frame effect attached to one sprite. A sprite
// owns the controllers in its list (a raw pointer each): it starts a
// controller once when it is added, updates it every frame, finishes it on
// request, and deletes it when it reports done, when it is removed and when
// the sprite dies.
//
// Only the operations through which a sprite drives its controllers are
// declared so far; the base behaviour (the controller's timer and its
// update, apply and finish steps) and the kinds of controller come with the
// controllers themselves.
#ifndef ENGINE_SPRITECONTROLLER_H
#define ENGINE_SPRITECONTROLLER_H

#include "kel/refcount.h"

class Sprite;

class SpriteController {
public:
    virtual ~SpriteController() {}

    // Once, when the controller begins to act on the sprite.
    virtual void start(KEL::SmartPtr<Sprite> pSprite) = 0;
    // One frame with the elapsed seconds; true when the controller is done.
    virtual bool update(float fSeconds, KEL::SmartPtr<Sprite> pSprite) = 0;
    // Jumps to the end at once; true when the controller is done.
    virtual bool finish(KEL::SmartPtr<Sprite> pSprite) = 0;
};

#endif // ENGINE_SPRITECONTROLLER_H
