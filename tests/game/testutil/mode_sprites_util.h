// The sprites of a game mode, looked up by class or by the name of their
// picture.
#ifndef TESTS_GAME_MODE_SPRITES_UTIL_H
#define TESTS_GAME_MODE_SPRITES_UTIL_H

#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"

#include <vector>

namespace modesprites {

// The sprites of a mode of one class.
template <class T>
std::vector<T*> spritesOf(GameMode* pMode)
{
    std::vector<T*> result;
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i)
        if (T* p = dynamic_cast<T*>(lSprites.getAt(i).getObject()))
            result.push_back(p);
    return result;
}

// The sprite of the mode whose image has the name, or null.
inline SpritePtr spriteOf(GameMode* pMode, char const* psImage)
{
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (pSprite->getImage() && pSprite->getImage()->getName() == psImage)
            return pSprite;
    }
    return SpritePtr();
}

} // namespace modesprites

#endif // TESTS_GAME_MODE_SPRITES_UTIL_H
