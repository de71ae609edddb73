// OGLVideoDriver: the video driver over an SDL 1.2 OpenGL window, OpenGL 1.x
// fixed function. It starts SDL video, sets concrete modes, gives each new
// context its state and an orthographic projection over the logical screen
// (y growing downwards), applies the render state that sprites ask for
// (blending, colour writes, stencil masks, alpha test), clears and
// presents.
#ifndef ENGINE_SDL_SDL_GLVIDEO_H
#define ENGINE_SDL_SDL_GLVIDEO_H

#include "engine/sdl/sdl_video_base.h"

struct SDL_Surface;

class OGLVideoDriver : public SDL3DVideoDriverBase {
public:
    // Bits of the driver flags.
    enum {
        // Textures are uploaded whole at their exact size (a renderer whose
        // partial texture updates are slow).
        DF_WHOLE_TEXTURE_UPLOAD = 1
    };

    OGLVideoDriver();
    // Stops SDL video.
    virtual ~OGLVideoDriver();

    // Starts SDL video and learns the desktop size (startVideo), keeping
    // the icon for the window.
    virtual void init(KEL::SmartPtr<Image> pIcon);
    virtual void shutdown();
    virtual char const* getName();
    virtual bool isAccelerated();
    // The base's mode change, then the new context's state. When no mode at
    // all can be set, the program ends with a message.
    virtual bool setVideoMode(int nWidth, int nHeight, int nFlags);
    // 16, 24 or 32 (15 counts as 16), 0 for any other depth; throws
    // KEL::AssertFailException before a mode was set.
    virtual int getBPP();
    virtual void present();
    virtual void clear(Color const& color);
    virtual void clearAndPresent(Color const& color);
    // The projection: logical pixels with (x, y) at the top-left corner.
    virtual void setOrigin(int nX, int nY);
    virtual void invalidateTextures();
    virtual void onBeforeSetMode();
    virtual bool trySetMode(int nWidth, int nHeight, int nBPP, bool bFullscreen, int nFlags, int nWindowFlags);
    // Read from SDL once, before the first mode hides the desktop's size.
    virtual Point getDesktopSize();
    virtual bool beginScene();
    virtual void endScene();
    virtual void applyRenderState();

    // The first part of init: starts SDL video (throws
    // KEL::FatalErrorException "Could not initialize SDL video : <error>"
    // when it cannot), clears the caption, logs the SDL driver and the
    // desktop resolution.
    void startVideo();
    // Logs and clears every pending OpenGL error; true when there was one.
    bool checkGLError();
    // The surface of the last mode set; null before.
    SDL_Surface* getScreenSurface() const { return m_pScreenSurf; }

private:
    SDL_Surface* m_pScreenSurf;
};

#endif // ENGINE_SDL_SDL_GLVIDEO_H
