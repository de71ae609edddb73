// The sprites of a game mode, looked up by class or by the name of their
// picture, and the middle of a sprite's drawn pixels.
#ifndef TESTS_GAME_MODE_SPRITES_UTIL_H
#define TESTS_GAME_MODE_SPRITES_UTIL_H

#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"

#include <algorithm>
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

// The sprites of the mode whose image has the name.
inline std::vector<SpritePtr> spritesShowing(GameMode* pMode, char const* psImage)
{
    std::vector<SpritePtr> result;
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (pSprite->getImage() && pSprite->getImage()->getName() == psImage)
            result.push_back(pSprite);
    }
    return result;
}

// The first of them, or null.
inline SpritePtr spriteOf(GameMode* pMode, char const* psImage)
{
    std::vector<SpritePtr> sprites = spritesShowing(pMode, psImage);
    return sprites.empty() ? SpritePtr() : sprites.front();
}

// The middle of the picture's opaque pixels (every nStep-th in each
// direction), as a window point of the sprite that shows it. Only the
// stored block of the canvas has pixels (a picture stored as its visible
// block is transparent around it).
inline Point drawnCentreOf(SpritePtr pSprite, ImagePtr pImage, int nStep)
{
    pImage->prepareForPixelAccess();
    int nLeft = 100000, nTop = 100000, nRight = -1, nBottom = -1;
    int nBlockX = 0, nBlockY = 0;
    pImage->getPhysOffset(&nBlockX, &nBlockY);
    for (int y = nBlockY; y < nBlockY + pImage->getPhysHeight(); y += nStep)
        for (int x = nBlockX; x < nBlockX + pImage->getPhysWidth(); x += nStep)
            if (pImage->getPixel(x, y).a > 128) {
                nLeft = std::min(nLeft, x);
                nTop = std::min(nTop, y);
                nRight = std::max(nRight, x);
                nBottom = std::max(nBottom, y);
            }
    Rect r = pSprite->getBoundingRect();
    return Point((float)(r.left + (nLeft + nRight) / 2), (float)(r.top + (nTop + nBottom) / 2));
}

} // namespace modesprites

#endif // TESTS_GAME_MODE_SPRITES_UTIL_H
