// SDLVideoDriverBase: the SDL 1.2 side that every video driver shares:
// choosing and setting a video mode with its fallbacks (depths, windowed or
// full screen), switching full screen, the mapping between the logical
// screen the game draws in and the real display (viewport and mouse
// mapping), window caption, iconifying and the system, hidden and custom
// cursors.
//
// SDL3DVideoDriverBase adds what drivers that draw textured quads share:
// the display pixel formats, the textured tiles of surfaces and images
// (cut, built and rebuilt only when they changed or their video context
// was lost; sdl_tiles.h), the render state a sprite asks for, the custom
// cursor's sprite and the frame's drawing walk over the mode stack.
#ifndef ENGINE_SDL_SDL_VIDEO_BASE_H
#define ENGINE_SDL_SDL_VIDEO_BASE_H

#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/videodriver.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>
#include <vector>

class Drv3DTileData;
class DrvImageData;
class DrvSurfaceData;
class SDLImage;
class SDLPlatform;
class Sprite;
class Surface;
struct SDL_Cursor;

class SDLVideoDriverBase : public IVideoDriver {
public:
    SDLVideoDriverBase();
    virtual ~SDLVideoDriverBase();

    // Opens the mode: the logical size is width x height, the window
    // (width, height) x the video factor. Tries the requested depth first,
    // then the others and finally any depth, each in the requested
    // full-screen state first and then in the other one; a window as large
    // as the desktop is never tried. The search ends at the first try that
    // leaves SDL video stopped (the display went away). False when nothing
    // could be set; throws KEL::FatalErrorException when the mode set is
    // not 16, 24 or 32 bits deep.
    virtual bool setVideoMode(int nWidth, int nHeight, int nFlags);
    virtual bool isFullscreen();
    // Sets the mode again with the full-screen flag changed. While the
    // environment variable REFUSE_MODE_CHANGE_VARIABLE is set and not
    // empty, the driver keeps its mode (tests make a failed switch so).
    virtual void setFullscreen(bool bFullscreen);
    virtual void setBPP(int nBPP);
    virtual PixelFormatInfo getOpaqueFormat();
    virtual PixelFormatInfo getAlphaFormat();
    virtual void setCaption(char const* psCaption);
    virtual void iconify();
    virtual int getWidth();
    virtual int getHeight();
    virtual void getSize(int* pWidth, int* pHeight);
    // Keeps the image when it is an SDLImage, else null.
    virtual void setCursorImage(Image* pImage);
    virtual void setCursorVisible(bool bVisible);
    virtual bool isCursorVisible();
    // True draws the cursor as a sprite and hides the system cursor.
    virtual void setCustomCursor(bool bCustom);
    virtual bool isCustomCursor();

    // Called after every mode change unless the program runs "--hidden".
    virtual void showWindow();
    virtual void invalidateTextures();
    virtual void onBeforeSetMode() = 0;
    // One concrete try of a mode; true when it was set.
    virtual bool trySetMode(int nWidth, int nHeight, int nBPP, bool bFullscreen, int nFlags,
                            int nWindowFlags) = 0;
    virtual Point getDesktopSize() = 0;
    // Shows an invisible system cursor.
    virtual void hideSystemCursor();
    // The part of the screen, in screen pixels, that shows the logical
    // picture: centred between black bars in full screen on a wide desktop,
    // else the whole window.
    virtual Rect getViewport();

    static char const* const REFUSE_MODE_CHANGE_VARIABLE;
    static bool isModeChangeRefused();

    void setPlatform(SDLPlatform* pPlatform);
    SDLPlatform* getPlatform() const { return m_pPlatform; }
    // Window pixels per logical pixel on each axis, and where the logical
    // picture's left-top corner lies in the window: both from the viewport.
    Point getMouseScale();
    Point getMouseOffset();

    // The stored video-mode flags and the size of the mode actually set.
    int getFlags() const { return m_nFlags; }
    int getScreenWidth() const { return m_nScreenWidth; }
    int getScreenHeight() const { return m_nScreenHeight; }
    int getPhysWidth() const { return m_nPhysWidth; }
    int getPhysHeight() const { return m_nPhysHeight; }
    bool isWideDesktop() const { return m_bWideDesktop; }
    // Width over height of the desktop; 0 when its size is unknown.
    float getDesktopAspect() const { return m_fDesktopAspect; }
    // Whether the desktop's size was read and is not 0 x 0 (a driver that
    // knows no desktop).
    bool isDesktopSizeKnown() const;
    int getDriverFlags() const { return m_nDriverFlags; }
    void setDriverFlags(int nFlags) { m_nDriverFlags = nFlags; }
    KEL::String const& getCaption() const { return m_sCaption; }
    KEL::SmartPtr<SDLImage> getIcon() const;
    KEL::SmartPtr<SDLImage> getCursorImage() const;

protected:
    bool m_bInitialized;
    SDLPlatform* m_pPlatform;
    KEL::SmartPtr<SDLImage> m_pIcon;
    KEL::String m_sCaption;
    Point m_ptDesktopSize;
    float m_fDesktopAspect;
    bool m_bWideDesktop;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nPhysWidth;
    int32_t m_nPhysHeight;
    int32_t m_nScreenWidth;
    int32_t m_nScreenHeight;
    int32_t m_nFlags;
    int32_t m_nDriverFlags;
    PixelFormatInfo m_opaqueFormat;
    PixelFormatInfo m_alphaFormat;
    bool m_bCustomCursor;
    bool m_bCursorVisible;
    KEL::SmartPtr<SDLImage> m_pCursorImage;
    SDL_Cursor* m_pBlankCursor;   // made on first use
    SDL_Cursor* m_pDefaultCursor; // the system's own, saved after each mode change

private:
    SDLVideoDriverBase(SDLVideoDriverBase const&) = delete;
    SDLVideoDriverBase& operator=(SDLVideoDriverBase const&) = delete;
};

class SDL3DVideoDriverBase : public SDLVideoDriverBase {
public:
    // Blend modes and mask-mode bits a sprite asks for.
    enum {
        BLEND_NORMAL = 0,
        BLEND_ADDITIVE = 1,
        MASK_DRAW_COLOR = 1,  // draw into the colour buffer
        MASK_WRITE = 2,       // write the stencil mask where alpha is above 0
        MASK_CLEAR = 4        // clear the stencil mask first
    };

    SDL3DVideoDriverBase();
    virtual ~SDL3DVideoDriverBase();

    // The base's mode change; after a success the pixel formats are set
    // again, the texture context begins anew and the render state is
    // applied in full at the next sprite.
    virtual bool setVideoMode(int nWidth, int nHeight, int nFlags);
    // Draws the visible modes from the lowest drawn one up to the top
    // (clearing to black before a mode with flag 32; within a mode its
    // drawn layers in order, each visible sprite that has a display image),
    // then the custom cursor's sprite at the mouse, and presents.
    virtual void render();
    // False while everything render draws is as it was at the last
    // render: the modes drawn (each one, its flags, in order), every sprite
    // they would draw in draw order with everything drawSprite reads of it
    // and of its display image, the custom cursor and the mouse under it,
    // the screen and window sizes and the texture context, and the count
    // of picture changes (images made, pixels rewritten). True after
    // invalidatePicture, a mode change, a clear or a present of its own.
    virtual bool needsRender();
    virtual void invalidatePicture();
    // The base's, then a new cursor sprite at (0, 0), z 0, for an image
    // that was kept; a null image keeps the previous sprite.
    virtual void setCursorImage(Image* pImage);
    virtual KEL::SmartPtr<Sprite> getCursorSprite();
    // prepareSDLImage for an SDLImage; other images are ignored.
    virtual void prepareImage(Image* pImage);

    // Opaque: 24 bits, red the lowest byte; alpha: 32 bits, alpha the
    // highest byte.
    virtual void setupPixelFormats();
    // Builds the surface's textures when it has none in the current video
    // context or its pixels changed after the last build; true when it
    // built them. The pixels of a picture that can be decoded again are
    // dropped after the build.
    virtual bool prepareSurface(Surface* pSurface);
    // Makes the image's surface textures current (prepareSurface), then
    // builds the image's quads when the surface's textures were built anew
    // since, the image's layout changed after the last build, or they were
    // built in another video context.
    virtual void prepareSDLImage(SDLImage* pImage);
    // Whether the surface's pixels can go to OpenGL as they are: 4-byte
    // red, green, blue, alpha with bAlpha, 3-byte red, green, blue without.
    static bool isUploadFormat(Surface* pSurface, bool bAlpha);
    virtual bool beginScene();
    virtual void endScene();
    // Draws one sprite: its display image's quads (or its polygon) under
    // its position, rotation, scale, tint, alpha and render state.
    virtual void drawSprite(Sprite* pSprite) = 0;
    // New driver data of the driver's own kind.
    virtual DrvImageData* createImageData() = 0;
    virtual DrvSurfaceData* createSurfaceData() = 0;
    // Makes the texture of one tile of the surface (rectangle in surface
    // pixels) and writes its four corners from nVertex on; bAlpha asks for
    // four components, else three.
    virtual void uploadTile(Drv3DTileData* pTiles, int nTile, DrvSurfaceData* pData, Surface* pSurface, int nVertex,
                            int nLeft, int nTop, int nRight, int nBottom, bool bAlpha) = 0;
    // Brings the graphics state in line with the requested render state
    // when it changed.
    virtual void applyRenderState() = 0;

    // The requested render state; each marks the state dirty when it
    // changes.
    void setBlendMode(int nMode);
    void setMaskMode(int nMode);
    void setMasked(bool bMasked);
    int getBlendMode() const { return m_nBlendMode; }
    int getMaskMode() const { return m_nMaskMode; }
    bool isMasked() const { return m_bMasked; }
    bool isStateDirty() const { return m_bStateDirty; }
    bool isStencilUsed() const { return m_bStencilUsed; }

    // The generation of the video context that textures are made in now.
    // It grows with every successful mode change and whenever the context
    // goes away (contextLost), so a tile set built in an earlier context
    // never counts as current, whichever driver made it.
    static int getContextGeneration() { return s_nContextGeneration; }
    // The context and every texture in it are gone.
    static void contextLost();

    // Statistics since the driver was made: tiles uploaded, surfaces whose
    // textures were built, images whose quads were built.
    int getTileUploadCount() const { return m_nTileUploads; }
    int getSurfaceBuildCount() const { return m_nSurfaceBuilds; }
    int getImageBuildCount() const { return m_nImageBuilds; }

protected:
    KEL::SmartPtr<Sprite> m_pCursorSprite;
    bool m_bStencilUsed;
    int32_t m_nBlendMode;
    bool m_bMasked;
    int32_t m_nMaskMode;
    bool m_bStateDirty;
    int32_t m_nTileUploads;
    int32_t m_nSurfaceBuilds;
    int32_t m_nImageBuilds;

    static int s_nContextGeneration;

private:
    // What needsRender compares: the words of everything render would
    // draw now.
    void describePicture(std::vector<uint32_t>& vWords);
    void describeSprite(std::vector<uint32_t>& vWords, Sprite* pSprite, bool bPosition);

    // The picture the last render drew, valid until invalidated.
    std::vector<uint32_t> m_vDrawnPicture;
    std::vector<uint32_t> m_vProbedPicture;
    bool m_bPictureValid;
    // Set by the first needsRender: from then on render describes what
    // it drew.
    bool m_bTrackingPicture;
};

#endif // ENGINE_SDL_SDL_VIDEO_BASE_H
