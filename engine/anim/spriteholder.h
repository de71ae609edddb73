// ISpriteHolder: the interface of everything that owns sprites on the
// screen (every mode is one). It adds and removes sprites, makes them
// mouse-sensitive and lists them; removing a list of sprites, removing all
// of them and finding the topmost sprite at a point are shared by every
// holder.
#ifndef ENGINE_SPRITEHOLDER_H
#define ENGINE_SPRITEHOLDER_H

#include "engine/gfx/point.h"
#include "engine/gfx/sprite.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"

// The reference-counted base is virtual, so a mode that is also an input
// handler and an update target keeps one count.
class ISpriteHolder : public virtual KEL::RefCountedObject {
public:
    virtual ~ISpriteHolder();

    // Whether the sprite is in the drawn list.
    virtual bool hasSprite(SpritePtr pSprite) = 0;
    // Into the drawn list by its z; returns the sprite.
    virtual SpritePtr addSprite(SpritePtr pSprite) = 0;
    // Out of every list of the holder.
    virtual void removeSprite(SpritePtr pSprite) = 0;
    virtual bool isInputSprite(SpritePtr pSprite) = 0;
    // Mouse-sensitive (drawn first when it is not yet); returns the sprite.
    virtual SpritePtr addInputSprite(SpritePtr pSprite) = 0;
    virtual void removeInputSprite(SpritePtr pSprite) = 0;
    // The drawn sprites in drawing order, as a new list.
    virtual KEL::List<SpritePtr> getSprites() = 0;

    // removeSprite for each, first to last.
    virtual void removeSprites(KEL::List<SpritePtr> const& lSprites);
    // removeSprites of a copy of getSprites.
    virtual void removeAllSprites();
    // Among the sprites of the list whose contents bounding rectangle holds
    // the point (and, with bPixelTest, whose stored pixel there has alpha
    // above nThreshold), the one of the highest z; among equal z the first
    // in the list. Null when none qualifies.
    virtual SpritePtr findSpriteAt(Point const& point, KEL::List<SpritePtr> const& lSprites, bool bPixelTest,
                                   int nThreshold);
};

#endif // ENGINE_SPRITEHOLDER_H
