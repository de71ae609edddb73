/*
 * Builds the bulk removal and the hit test on the holder's own virtual removeSprite and
 * getSprites.
 */
#include "engine/anim/spriteholder.h"

#include "kel/callstack.h"

ISpriteHolder::~ISpriteHolder()
{
}

void ISpriteHolder::removeSprites(KEL::List<SpritePtr> const& lSprites)
{
    KEL_FUNC();
    for (int i = 0; i < lSprites.getLength(); ++i)
        removeSprite(lSprites.getAt(i));
}

void ISpriteHolder::removeAllSprites()
{
    KEL_FUNC();
    // A copy first: removing sprites changes the holder's lists.
    KEL::List<SpritePtr> lSprites = getSprites();
    removeSprites(lSprites);
}

SpritePtr ISpriteHolder::findSpriteAt(Point const& point, KEL::List<SpritePtr> const& lSprites, bool bPixelTest,
                                      int nThreshold)
{
    KEL_FUNC();
    SpritePtr pResult;
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (!pSprite->getContentsBoundingRect().pointInside(point))
            continue;
        // Runs only for sprites whose rectangle already holds the point.
        if (bPixelTest && !pSprite->pointInsideOpaque(point, nThreshold))
            continue;
        // Strictly less, so the earlier sprite wins a tie: z values 2, 5, 5 give the second
        // sprite.
        if (!pResult || pResult->getZOrder() < pSprite->getZOrder())
            pResult = pSprite;
    }
    return pResult;
}
