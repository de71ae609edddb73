// An application over the SDL platform without a window, for benchmarks and
// fuzz targets that load, cut and draw pictures in memory: the OpenGL
// driver only lends its pixel formats, the image cache loads through the
// platform's image factory, and the log goes nowhere.
#ifndef TESTS_ENGINE_HEADLESS_APP_H
#define TESTS_ENGINE_HEADLESS_APP_H

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"

#include <SDL.h>

namespace headless {

// The application, with the system images (the built-in font among them)
// unless bSystemImages is false.
inline GameApp* startApp(bool bSystemImages = true)
{
    SDL_Init(SDL_INIT_NOPARACHUTE);
    GameApp::openLog("/dev/null");
    GameApp* pApp = new GameApp();
    SDLPlatform* pPlatform = new SDLPlatform();
    pApp->setPlatform(pPlatform);
    OGLVideoDriver* pDriver = new OGLVideoDriver();
    pDriver->setupPixelFormats();
    pPlatform->setVideoDriver(pDriver);
    pApp->getImageCache().setLoader(pPlatform->getImageFactory());
    if (bSystemImages)
        pApp->initSystemImages();
    return pApp;
}

} // namespace headless

#endif // TESTS_ENGINE_HEADLESS_APP_H
