// Surface: the pixels of one picture in one SDL 1.2 surface, with what it
// takes to drop them from memory after they went into textures and to
// decode them again later from the resource they came from. Sub-images
// share one Surface through reference counting.
//
// A private copy of the SDL pixel format (palette included) survives
// unloading, so size, format, colour key and surface alpha are known while
// no pixels are in memory. A surface built from an SDL surface, and one
// whose pixels were changed (markModified), is never unloaded.
//
// This file also holds the image side files that act at load time (the
// ".colorkey" marker and the ".alpha" mask picture) and the conversion of
// pixels to the video driver's two display formats.
#ifndef ENGINE_SDL_SDL_SURFACE_H
#define ENGINE_SDL_SDL_SURFACE_H

#include "engine/gfx/color.h"
#include "engine/gfx/rect.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class IVideoDriver;
struct PixelFormatInfo;

struct SDL_Surface;
struct SDL_PixelFormat;
class Drv3DTileData;

namespace KEL {
class Resource;
}

// The video driver's data for one surface: its texture tiles and the frame
// number of the last change of the pixels. The driver creates it (a
// subclass of its own, which owns and deletes the tiles) at the first
// upload; the surface owns it from then on.
class DrvSurfaceData {
public:
    DrvSurfaceData() : m_pTiles(nullptr), m_nStamp(0) {}
    virtual ~DrvSurfaceData() {}

    Drv3DTileData* m_pTiles;
    // Written by Surface::markModified.
    int32_t m_nStamp;

private:
    DrvSurfaceData(DrvSurfaceData const&) = delete;
    DrvSurfaceData& operator=(DrvSurfaceData const&) = delete;
};

class Surface : public KEL::RefCountedObject {
public:
    // Takes ownership of a surface (not null); modified, no resource name.
    explicit Surface(SDL_Surface* pSurface);
    // Loads the picture of that name (loadFromFiles), remembering the name
    // and both flags for loading it again.
    Surface(char const* psName, bool bConvert, bool bAlpha);
    virtual ~Surface();

    // x, y: columns and rows of the SDL surface; lock, raw access, unlock.
    virtual Color getPixel(int nX, int nY);
    virtual void setPixel(int nX, int nY, Color const& color);

    // Decodes the resource (TGA by type when the name ends in ".tga") and
    // applies the ".colorkey" marker of the resolved name.
    void loadFromResource(KEL::SmartPtr<KEL::Resource> pResource, char const* psName);
    // Finds the picture as the name, or with ".jpg", ".png" or ".tga";
    // with bAlpha its ".alpha" mask; with bConvert the display format.
    void loadFromFiles(char const* psName, bool bConvert, bool bAlpha);
    // The one way new pixels are put in place (the old ones are freed).
    void setSurface(SDL_Surface* pSurface);

    // The pixels, decoded again first when they were unloaded.
    SDL_Surface* getSDLSurface();
    // Whether the pixels are in memory now (nothing is loaded).
    bool isLoaded() const { return m_pSurface != nullptr; }
    // Frees the pixels when they can be decoded again.
    void unloadPixels();
    // The pixels changed: never unload them, and stamp the driver data.
    void markModified();
    bool isModified() const { return m_bModified; }

    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    void getSize(int* pWidth, int* pHeight) const;
    // The private format copy.
    SDL_PixelFormat* getFormat() const { return m_pFormat; }
    int getBytesPerPixel() const;
    bool hasAlphaChannel() const;
    bool isPaletted() const;
    bool hasColorKey() const { return m_bHasColorKey; }
    void setColorKey(Color const& color);
    // Alpha 255.
    Color getColorKey() const;
    // 255 for pixels with an alpha channel, else the surface alpha.
    unsigned char getAlpha() const;
    void setAlpha(unsigned char nAlpha);
    float getPixelScale() const { return m_fPixelScale; }
    // Also marks the surface modified.
    void setPixelScale(float fScale);

    // Locks nest as SDL's surface locks do.
    void lock();
    void unlock();
    // Locks and gives the address of the rectangle's top-left pixel and
    // the pitch in bytes.
    void lockRect(Rect const& rect, unsigned char** ppPixels, int* pPitch);
    void unlockRect();
    // Locked surfaces only; coordinates are not range-tested.
    Color getRawPixel(int nX, int nY);
    void setRawPixel(int nX, int nY, Color const& color);

    // The mask's alpha channel, or else its red channel, becomes the alpha
    // of every pixel (converting this surface to the alpha format first).
    void applyAlphaMask(Surface* pMask);
    // Replace the pixels by a copy in the alpha or the opaque display format.
    void convertToAlpha();
    void convertToOpaque();
    // A new surface with a display-format copy (alpha format when this one
    // has an alpha channel or a colour key), same key, alpha and scale.
    KEL::SmartPtr<Surface> displayFormat();

    DrvSurfaceData* getDriverData() const { return m_pDriverData; }
    // The surface owns the data from here on (a previous one is deleted).
    void setDriverData(DrvSurfaceData* pData);
    // The image name the pixels were loaded from; empty when they were not.
    KEL::String const& getResourcePrefix() const { return m_sResourcePrefix; }

private:
    Surface(Surface const&) = delete;
    Surface& operator=(Surface const&) = delete;

    bool m_bHasColorKey;
    int32_t m_nWidth;
    int32_t m_nHeight;
    float m_fPixelScale;
    SDL_Surface* m_pSurface;
    SDL_PixelFormat* m_pFormat;
    bool m_bOwnSurface;
    bool m_bModified;
    KEL::String m_sResourcePrefix;
    bool m_bConvert;
    bool m_bAlpha;
    DrvSurfaceData* m_pDriverData;
};

// The application's frame count (0 before an application exists): the stamp
// of pixels that changed, which the video driver compares with its upload.
int currentFrameStamp();
// The application's video driver, which must exist (an assertion).
IVideoDriver* requireVideoDriver();

// The packed value of one pixel of nBytes (1 to 4) bytes at p, as SDL keeps
// it; false, and nothing read or written, for another width.
bool readPackedPixel(unsigned char const* p, int nBytes, uint32_t* pValue);
bool writePackedPixel(unsigned char* p, int nBytes, uint32_t nValue);

// A new deep copy of a pixel format, palette included.
SDL_PixelFormat* copyPixelFormat(SDL_PixelFormat const* pFormat);
// Frees a copy made by copyPixelFormat and sets the pointer to null.
void freePixelFormat(SDL_PixelFormat** ppFormat);
// A new surface with the pixels of the source in the given format; throws
// FatalErrorException when SDL cannot make it.
SDL_Surface* convertSurface(SDL_Surface* pSource, PixelFormatInfo const& format);
// New surfaces converted to the video driver's opaque or alpha display
// format; the source is left unchanged.
SDL_Surface* toDisplayFormat(SDL_Surface* pSource);
SDL_Surface* toDisplayFormatAlpha(SDL_Surface* pSource);
// Copies a rectangle of the source to a point of the destination byte for
// byte, alpha included, without blending or keying.
void rawBlit(SDL_Surface* pSource, SDL_Surface* pDest, int nSrcX, int nSrcY, int nWidth, int nHeight, int nDstX,
             int nDstY);

#endif // ENGINE_SDL_SDL_SURFACE_H
