// SDLImage: the platform's Image. Its pixels live in a Surface (shared with
// the other images cut from the same picture); it shows the rectangle of
// that surface that starts at the image's surface offset and has the
// stored size, and implements every pixel operation of Image with SDL 1.2.
//
// SDLImageFactory: the platform's ImageFactory, which makes SDLImages by
// name, blank, without pixels or over caller memory. The image cache loads
// pictures through it.
//
// The video driver keeps per-image data (DrvImageData) in the image; the
// image stamps it with the frame number whenever its layout changes, and
// its surface does the same when its pixels change.
#ifndef ENGINE_SDL_SDL_IMAGE_H
#define ENGINE_SDL_SDL_IMAGE_H

#include "engine/gfx/image.h"
#include "engine/sdl/sdl_surface.h"

struct SDL_Surface;
struct SDL_PixelFormat;
class Drv3DTileData;

// The video driver's data for one image: its quads over the surface's
// textures and the frame number of the image's last change of layout. The
// driver creates it (a subclass of its own, which owns and deletes the
// tiles) when it first draws the image; the image owns it from then on.
class DrvImageData {
public:
    DrvImageData() : m_pTiles(nullptr), m_nStamp(0) {}
    virtual ~DrvImageData() {}

    Drv3DTileData* m_pTiles;
    // Written by SDLImage::onImageChanged.
    int32_t m_nStamp;

private:
    DrvImageData(DrvImageData const&) = delete;
    DrvImageData& operator=(DrvImageData const&) = delete;
};

class SDLImage : public Image {
public:
    using Image::blit;
    using Image::copy;

    // No pixels.
    SDLImage();
    // The picture of that name with its side files (Image::load).
    SDLImage(char const* psName, bool bConvert, bool bAlpha);
    // Takes the surface (not null: "Assertion failed : pSurf") and covers it.
    explicit SDLImage(SDL_Surface* pSurf);
    // max(width, 1) x max(height, 1) in the display format; with alpha and
    // clear all transparent black.
    SDLImage(int nWidth, int nHeight, bool bAlpha, bool bClear);
    // Shares the source's surface and shows the rectangle of it.
    SDLImage(SDLImage* pImage, Rect const& rect);
    virtual ~SDLImage();

    // ---- Image
    virtual void setPixelScale(float fScale);
    virtual float getPixelScale() const;
    virtual void blit(Image* pSource, Rect const& srcRect, int nX, int nY);
    virtual void copy(Image* pSource, Rect const& srcRect, int nX, int nY);
    // Replaces the bytes of the stored pixels, alpha included.
    virtual void fill(Color const& color);
    virtual PixelFormatInfo getPixelFormat() const;
    virtual ImagePtr convertToFormat(PixelFormatInfo const& format);
    virtual bool hasAlphaChannel() const;
    virtual bool hasColorKey() const;
    virtual void setColorKey(Color const& color);
    virtual Color getColorKey() const;
    virtual void convertToDisplayFormatAlpha();
    virtual void convertToDisplayFormat();
    virtual void setSurfaceAlpha(unsigned char nAlpha);
    virtual unsigned char getSurfaceAlpha() const;
    // Stamps the driver data, so that the driver rebuilds the image's quads.
    virtual void onImageChanged();
    // Drops the cached shape and marks the surface modified.
    virtual void onPixelsChanged();
    virtual void lock();
    virtual void unlock();
    virtual Color getPixelRaw(int nX, int nY);
    virtual void setPixelRaw(int nX, int nY, Color const& color);
    virtual void blendBlit(Image* pSource, int nSrcX, int nSrcY, int nWidth, int nHeight, int nX, int nY);
    virtual void sharePixels(Image* pSource);
    virtual void setPixelArea(int nX, int nY, int nWidth, int nHeight);
    virtual void loadPixels(char const* psName, bool bDisplayFormat, bool bAlphaFile);
    virtual void trim();
    virtual void makePixelsOwn();
    virtual void applyHFlip();
    virtual void applyVFlip();

    // The address of the first stored pixel and the pitch, locking the surface.
    virtual void lockPixels(unsigned char** ppPixels, int* pPitch);

    // ---- Surface
    KEL::SmartPtr<Surface> getSurface() const { return m_pSurface; }
    // The image covers the surface whole: offset (0, 0), stored size and
    // canvas the surface's size, not shared.
    void setSurface(KEL::SmartPtr<Surface> pSurface);
    void setSDLSurface(SDL_Surface* pSurface);
    // The surface's format copy (null without a surface).
    SDL_PixelFormat* getFormat() const;
    // The pixels, decoded again when they were unloaded.
    SDL_Surface* getSDLSurface();
    // The surface's stamp of a change of pixels.
    void markModified();

    DrvImageData* getDriverData() const { return m_pDriverData; }
    // The image owns the data from here on (a previous one is deleted).
    void setDriverData(DrvImageData* pData);

private:
    // The source of a blit, copy or blend (every image here is one).
    static SDLImage* asSDLImage(Image* pImage);
    // Clips a rectangle of the source placed at (nX, nY) (its insertion point
    // there) to both images; gives the source rectangle and the destination
    // point in surface pixels, or false when nothing is left.
    bool clipToSurfaces(SDLImage* pSource, Rect const& srcRect, int nX, int nY, Rect* pFrom, int* pToX,
                        int* pToY);
    // x, y, w, h of the stored pixels in the surface.
    Rect getSurfaceRect() const;
    // A new surface of the driver's alpha or opaque display format.
    static SDL_Surface* createDisplaySurface(int nWidth, int nHeight, bool bAlpha);

    KEL::SmartPtr<Surface> m_pSurface;
    unsigned char* m_pPixels;
    int32_t m_nPitch;
    DrvImageData* m_pDriverData;
    int32_t m_nLockDepth;
};

class SDLImageFactory : public ImageFactory {
public:
    SDLImageFactory();
    virtual ~SDLImageFactory();

    // Converted, with the alpha side file.
    virtual Image* load(char const* psName);
    // The name alone or with ".jpg", ".png" or ".subimage" is a resource.
    virtual bool exists(char const* psName);
    virtual Image* load(char const* psName, bool bDisplayFormat);
    virtual ImagePtr createImage();
    virtual ImagePtr createImage(int nWidth, int nHeight, bool bAlpha);
    // SDL_CreateRGBSurfaceFrom: the pixels are not copied and stay the
    // caller's; they must outlive the image.
    virtual ImagePtr createImage(void* pPixels, int nWidth, int nHeight, int nBitsPerPixel, int nPitch,
                                 unsigned int nRedMask, unsigned int nGreenMask, unsigned int nBlueMask,
                                 unsigned int nAlphaMask);

private:
    SDLImageFactory(SDLImageFactory const&) = delete;
    SDLImageFactory& operator=(SDLImageFactory const&) = delete;
};

#endif // ENGINE_SDL_SDL_IMAGE_H
