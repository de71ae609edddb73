/*
 * Holds an empty movie object and counts backward frame jumps as loops; the current frame is fixed
 * at 0, so the count never leaves 0.
 */
#include "engine/gfx/flashsprite.h"

#include "kel/callstack.h"

FlashSprite::FlashSprite(char const*, int nX, int nY, int nZOrder, bool)
    : Sprite(nX, nY, nZOrder), m_pMovie(new Movie), m_nLastFrame(-1), m_nLoopCount(0)
{
    KEL_FUNC();
}

FlashSprite::~FlashSprite()
{
    delete m_pMovie;
}

void FlashSprite::onAddedToMode()
{
    KEL_FUNC();
    update(0.0f);
}

void FlashSprite::update(float)
{
    KEL_FUNC();
    if (!m_pMovie)
        return;
    int nFrame = getCurrentFrame();
    if (m_nLastFrame > nFrame)
        ++m_nLoopCount;
    m_nLastFrame = nFrame;
}
