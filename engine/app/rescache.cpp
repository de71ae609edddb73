/*
 * Puts back the caching state it found, not simply "on", so an inner guard leaves an outer one in
 * force.
 */
#include "engine/app/rescache.h"

#include "engine/app/gameapp.h"

DisableImageCache::DisableImageCache() : m_bPreviousState(true)
{
    KEL_FUNC();
    m_bPreviousState = GameApp::getInstance()->setImageCacheEnabled(false);
}

DisableImageCache::~DisableImageCache()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    if (pApp)
        pApp->setImageCacheEnabled(m_bPreviousState);
}
