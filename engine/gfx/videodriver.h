// IVideoDriver: the abstract video driver. It opens the window or the full
// screen, knows the logical screen size the game draws in, draws the mode
// stack and the cursor every frame, presents the picture and gives the
// image code its pixel formats. The platform owns it.
#ifndef ENGINE_VIDEODRIVER_H
#define ENGINE_VIDEODRIVER_H

#include "kel/refcount.h"

#include <stdint.h>

class Color;
class Image;
class Sprite;

// A display pixel format: bits per pixel and the four channel masks.
struct PixelFormatInfo {
    int32_t m_nBPP;
    int32_t m_nAlphaMask;
    int32_t m_nRedMask;
    int32_t m_nGreenMask;
    int32_t m_nBlueMask;
};

class IVideoDriver {
public:
    // Video-mode flags.
    enum {
        VMF_FULLSCREEN = 1,
        VMF_DEPTH_MASK = 12, // 4: 16 bits, 8: 24 bits, 12: 32 bits, 0: unspecified
        VMF_BORDERLESS = 16,
        VMF_STENCIL = 32
    };

    IVideoDriver() : m_fVideoFactor(1.0f) {}
    virtual ~IVideoDriver() {}

    // Window pixels per logical pixel.
    virtual void setVideoFactor(float fFactor) { m_fVideoFactor = fFactor; }
    virtual float getVideoFactor() { return m_fVideoFactor; }
    virtual void init(KEL::SmartPtr<Image> pIcon) = 0;
    virtual void shutdown() = 0;
    virtual char const* getName() = 0;
    virtual bool isAccelerated() = 0;
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual bool setVideoMode(int nWidth, int nHeight, int nFlags) = 0;
    virtual bool isFullscreen() = 0;
    virtual void setFullscreen(bool bFullscreen) = 0;
    virtual int getBPP() = 0;
    virtual void setBPP(int nBPP) = 0;
    virtual PixelFormatInfo getOpaqueFormat() = 0;
    virtual PixelFormatInfo getAlphaFormat() = 0;
    virtual void setCaption(char const* psCaption) = 0;
    virtual void iconify() = 0;
    // Draws the visible modes from the lowest drawn one up to the top, then
    // the cursor, and presents the frame.
    virtual void render() = 0;
    // Whether render would now draw a picture other than the one it drew
    // last: the run loop skips drawing and presenting while it would not.
    // A driver that cannot tell always answers true.
    virtual bool needsRender() { return true; }
    // The next render draws whatever needsRender would say: the window's
    // contents were lost (an expose, an activation) or drawn over.
    virtual void invalidatePicture() {}
    virtual void present() = 0;
    virtual void clear(Color const& color) = 0;
    virtual void clearAndPresent(Color const& color) = 0;
    // The logical screen size.
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual void getSize(int* pWidth, int* pHeight) = 0;
    virtual void setCursorImage(Image* pImage) = 0;
    virtual KEL::SmartPtr<Sprite> getCursorSprite() = 0;
    virtual void setCursorVisible(bool bVisible) = 0;
    virtual bool isCursorVisible() = 0;
    virtual void setCustomCursor(bool bCustom) = 0;
    virtual bool isCustomCursor() = 0;
    virtual void setOrigin(int nX, int nY) = 0;
    virtual void prepareImage(Image* pImage) = 0;

    // 15 and 16 give 4, 24 gives 8, 32 gives 12, anything else 0.
    static int bppToFlags(int nBPP)
    {
        switch (nBPP) {
        case 15:
        case 16:
            return 4;
        case 24:
            return 8;
        case 32:
            return 12;
        default:
            return 0;
        }
    }

    // The depth bits of the flags as bits per pixel (0 when unspecified).
    static int flagsToBpp(int nFlags)
    {
        switch (nFlags & VMF_DEPTH_MASK) {
        case 4:
            return 16;
        case 8:
            return 24;
        case 12:
            return 32;
        default:
            return 0;
        }
    }

protected:
    float m_fVideoFactor;
};

#endif // ENGINE_VIDEODRIVER_H
