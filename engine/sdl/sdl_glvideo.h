// OGLVideoDriver: the video driver over an SDL 1.2 OpenGL window, OpenGL 1.x
// fixed function. It starts SDL video, sets concrete modes, gives each new
// context its state and an orthographic projection over the logical screen
// (y growing downwards), applies the render state that sprites ask for
// (blending, colour writes, stencil masks, alpha test), clears and
// presents.
#ifndef ENGINE_SDL_SDL_GLVIDEO_H
#define ENGINE_SDL_SDL_GLVIDEO_H

#include "engine/gfx/color.h"
#include "engine/sdl/sdl_video_base.h"
#include "kel/list_impl.h"

struct SDL_Surface;
struct _XDisplay;

// What one sprite is drawn with: the transform about its position, the
// offset of its quads from that position (the hotspot), the colour that
// modulates the texture and the render state.
struct SpriteDrawState {
    SpriteDrawState();

    float m_fX;       // the position: the pivot of rotation and scale
    float m_fY;
    float m_fAngle;   // degrees, clockwise on the screen
    float m_fScaleX;
    float m_fScaleY;
    float m_fOffsetX; // added to every corner before the transform
    float m_fOffsetY;
    Color m_tint;     // red, green and blue used; white leaves the colours
    float m_fAlpha;   // 0 to 1
    int32_t m_nBlendMode;
    int32_t m_nMaskMode;
    bool m_bMasked;
};

class OGLVideoDriver : public SDL3DVideoDriverBase {
public:
    // Bits of the driver flags.
    enum {
        // Textures are uploaded whole at their exact size (a renderer whose
        // partial texture updates are slow).
        DF_WHOLE_TEXTURE_UPLOAD = 1
    };

    OGLVideoDriver();
    // Stops SDL video and closes the driver's connection to the X server.
    virtual ~OGLVideoDriver();

    // Starts SDL video and learns the desktop size (startVideo), keeping
    // the icon (when it is an SDLImage) for the window.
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
    // Each of these four makes the next render draw (needsRender).
    virtual void present();
    virtual void clear(Color const& color);
    virtual void clearAndPresent(Color const& color);
    // The projection: logical pixels with (x, y) at the top-left corner.
    virtual void setOrigin(int nX, int nY);
    virtual void invalidateTextures();
    virtual void onBeforeSetMode();
    // Restarts SDL video for the try; false without trying when video is
    // not running (SDL's mode query would crash) or does not start again.
    virtual bool trySetMode(int nWidth, int nHeight, int nBPP, bool bFullscreen, int nFlags, int nWindowFlags);
    // Read from SDL once, before the first mode hides the desktop's size;
    // 0 x 0 when the driver does not know it.
    virtual Point getDesktopSize();
    virtual bool beginScene();
    virtual void endScene();
    virtual void applyRenderState();
    // The base's, then no texture stays bound.
    virtual void prepareSDLImage(SDLImage* pImage);
    virtual void drawSprite(Sprite* pSprite);
    virtual DrvImageData* createImageData();
    virtual DrvSurfaceData* createSurfaceData();
    // Locks the tile's rectangle of the surface and uploads it
    // (uploadTilePixels with the surface's pitch and pixel size).
    virtual void uploadTile(Drv3DTileData* pTiles, int nTile, DrvSurfaceData* pData, Surface* pSurface, int nVertex,
                            int nLeft, int nTop, int nRight, int nBottom, bool bAlpha);

    // Makes the texture of one tile from pixels in memory: pPixels is the
    // tile's top-left pixel, rows nPitch bytes apart, nBytesPerPixel per
    // pixel (4 red, green, blue, alpha with bAlpha, else 3 red, green,
    // blue). The texture is the tile padded to powers of two, with the
    // last row, the last column and the last pixel repeated once beside it
    // so that filtering never blends in undefined texels; the corners from nVertex on get the
    // rectangle as positions and the covered texture range. OpenGL errors
    // throw KEL::FatalErrorException with the failing call's name.
    void uploadTilePixels(Drv3DTileData* pTiles, int nTile, int nVertex, int nLeft, int nTop, int nRight,
                          int nBottom, bool bAlpha, unsigned char const* pPixels, int nPitch, int nBytesPerPixel);
    // Draws the tile set's quads (or, for a polygon that is not empty, the
    // filled polygon without texture) with the state.
    void drawTiles(SpriteDrawState const& state, Drv3DTileData* pTiles, KEL::List<Point> const* pPolygon);

    // The first part of init: holds the OpenGL library (holdGLLibrary),
    // starts SDL video with the driver SDL_VIDEODRIVER names (set to "x11"
    // when it names none, for this and every later start of SDL video;
    // SDL's fallbacks are text-mode drivers), holds a connection to the X
    // server (holdDisplayConnection), clears the caption, logs the SDL
    // driver and the desktop resolution ("unknown" when the driver knows no
    // desktop size). When video cannot start it throws
    // KEL::FatalErrorException naming the display: "OGLVideoDriver::
    // startVideo : Could not open the display "<DISPLAY>" : <SDL error>",
    // "... Could not open a display : DISPLAY is not set", or for a driver
    // the user chose "... Could not start the SDL video driver "<name>"
    // (SDL_VIDEODRIVER) : <SDL error>".
    void startVideo();
    // The OpenGL library SDL loads for a window: SDL_VIDEO_GL_DRIVER when
    // it is set, else "libGL.so.1".
    static KEL::String getGLLibraryName();
    // Loads that library once for the rest of the process (startVideo does
    // it first); true when it is loaded.
    static bool holdGLLibrary();
    // Opens the driver's own connection to the X server SDL video uses,
    // once, when that is SDL's X11 driver; it stays open until the driver
    // is deleted (startVideo does it).
    void holdDisplayConnection();
    bool isHoldingDisplay() const { return m_pDisplayHold != nullptr; }
    // Logs and clears every pending OpenGL error; true when there was one.
    static bool checkGLError();
    // The surface of the last mode set; null before.
    SDL_Surface* getScreenSurface() const { return m_pScreenSurf; }

private:
    // Confines drawing to the clip rectangle (logical pixels) until
    // GL_SCISSOR_TEST is disabled again.
    void setScissor(Rect const& clip);

    SDL_Surface* m_pScreenSurf;
    // The logical pixel at the top-left corner (setOrigin).
    int m_nOriginX;
    int m_nOriginY;
    _XDisplay* m_pDisplayHold; // owned
};

#endif // ENGINE_SDL_SDL_GLVIDEO_H
