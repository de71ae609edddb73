// Image: the abstract picture held by sprites, fonts, theme elements and
// animation frames (through ImagePtr). It keeps three things apart:
//
// - the virtual canvas, canvasWidth x canvasHeight: the logical size that
//   layout, sprites and animations see;
// - the stored pixels, a physWidth x physHeight block placed at
//   (pixelX, pixelY) inside the canvas; the rest of the canvas is
//   transparent;
// - the insertion point (hotspot), in canvas coordinates, which lands on a
//   sprite's position when the image is drawn.
//
// Canvas coordinates have (0, 0) at the canvas's top-left; stored-pixel
// coordinates at the block's top-left, so canvas (x, y) is stored pixel
// (x - pixelX, y - pixelY). A sub-image shares the pixel store of its
// source at (storeX, storeY) and makes a private copy before it rewrites
// pixels; flips only change the geometry until the pixels are needed.
//
// The pixels themselves live in the platform's image class, which
// implements the pure virtual operations; the operations on pixels written
// once over them (pixel access, transparency, blit clipping, colour
// operations) are in image_pixels.cpp.
#ifndef ENGINE_IMAGE_H
#define ENGINE_IMAGE_H

#include "engine/gfx/color.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/core/resourceloader.h"
#include "engine/gfx/videodriver.h"
#include "kel/datanumber.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class Image;
class ImageFactory;
class Shape;
typedef KEL::SmartPtr<Image> ImagePtr;

// Alignment bits (insertion points here; sprites, fonts and tables use the
// same values). Left and top are the defaults and change nothing.
enum AlignFlags {
    ALIGN_LEFT = 1,
    ALIGN_RIGHT = 2,    // the last column
    ALIGN_HCENTER = 4,
    ALIGN_TOP = 8,
    ALIGN_BOTTOM = 16,  // the last row
    ALIGN_VCENTER = 32,
    ALIGN_CONTENTS = 64 // measure within the stored pixels (any value above 63)
};

class Image : public KEL::RefCountedObject {
public:
    Image();
    virtual ~Image();

    // ---- Operations of the pixel store (the platform's image) ----
    // Scale kept with the store (1.0 by default): image pixels per drawing unit.
    virtual void setPixelScale(float fScale) = 0;
    virtual float getPixelScale() const = 0;
    // The whole source canvas, its insertion point landing on (x, y).
    virtual void blit(Image* pSource, int nX, int nY);
    // The source rectangle (source canvas coordinates) with its top-left at
    // (x - source insX, y - source insY), blended as the pixel format does.
    virtual void blit(Image* pSource, Rect const& srcRect, int nX, int nY) = 0;
    virtual void copy(Image* pSource, int nX, int nY);
    // As the blit, but raw: alpha copied, nothing blended.
    virtual void copy(Image* pSource, Rect const& srcRect, int nX, int nY) = 0;
    virtual void fill(Color const& color) = 0;
    virtual PixelFormatInfo getPixelFormat() const = 0;
    virtual ImagePtr convertToFormat(PixelFormatInfo const& format) = 0;
    virtual bool hasAlphaChannel() const = 0;
    virtual bool hasColorKey() const = 0;
    virtual void setColorKey(Color const& color) = 0;
    // The key with alpha 255.
    virtual Color getColorKey() const = 0;
    virtual void convertToDisplayFormatAlpha() = 0;
    virtual void convertToDisplayFormat() = 0;
    virtual void setSurfaceAlpha(unsigned char nAlpha) = 0;
    // 255 for a store with an alpha channel.
    virtual unsigned char getSurfaceAlpha() const = 0;
    // After a flip and after an alpha mask: nothing here.
    virtual void onImageChanged();
    // After the pixels were rewritten: drops the cached collision shape.
    virtual void onPixelsChanged();
    // Bracket every raw access.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Stored-pixel coordinates inside the block, between lock and unlock.
    virtual Color getPixelRaw(int nX, int nY) = 0;
    virtual void setPixelRaw(int nX, int nY, Color const& color) = 0;
    // Alpha-composites a source with an alpha channel over this image.
    virtual void blendBlit(Image* pSource, int nSrcX, int nSrcY, int nWidth, int nHeight, int nX, int nY) = 0;
    // Uses the other image's pixel store (no copy).
    virtual void sharePixels(Image* pSource) = 0;
    // Canvas x, y, width, height: a new private store of that size holding
    // the old block at its old canvas place; pixelX, pixelY become x, y.
    virtual void setPixelArea(int nX, int nY, int nWidth, int nHeight) = 0;
    // Canvas = stored size = picture size, offsets 0.
    virtual void loadPixels(char const* psName, bool bDisplayFormat, bool bAlphaFile) = 0;
    // Cuts the fully transparent border rows and columns off the block.
    virtual void trim() = 0;
    // A private copy of this image's block; storeX = storeY = 0.
    virtual void makePixelsOwn() = 0;
    virtual void applyHFlip() = 0;
    virtual void applyVFlip() = 0;

    // ---- Geometry ----
    int getWidth() const { return m_nCanvasWidth; }
    int getHeight() const { return m_nCanvasHeight; }
    void getSize(int* pWidth, int* pHeight) const;
    Point getSize() const { return Point((float)m_nCanvasWidth, (float)m_nCanvasHeight); }
    // The canvas height when bHeight is set, else its width.
    int getDimension(bool bHeight) const { return bHeight ? m_nCanvasHeight : m_nCanvasWidth; }
    int getPhysWidth() const { return m_nPhysWidth; }
    int getPhysHeight() const { return m_nPhysHeight; }
    void getPhysSize(int* pWidth, int* pHeight) const;
    Point getPhysSize() const { return Point((float)m_nPhysWidth, (float)m_nPhysHeight); }
    // pixelX, pixelY
    void getPhysOffset(int* pX, int* pY) const;
    Point getPhysOffset() const { return Point((float)m_nPixelX, (float)m_nPixelY); }
    // storeX, storeY
    void getSurfaceOffset(int* pX, int* pY) const;
    void setVirtualCanvas(int nPixelX, int nPixelY, int nCanvasWidth, int nCanvasHeight);
    int getInsPointX() const { return m_nInsX; }
    int getInsPointY() const { return m_nInsY; }
    void getInsPoint(int* pX, int* pY) const;
    Point getInsPoint() const { return Point((float)m_nInsX, (float)m_nInsY); }
    void setInsPoint(int nX, int nY);
    // Each coordinate truncated toward zero.
    void setInsPoint(Point const& point);
    // From AlignFlags, against the canvas (or the stored block above 63).
    void setInsPoint(int nFlags);
    // The canvas relative to the insertion point.
    Rect getRect() const;
    // The stored block relative to the insertion point.
    Rect getContentsRect() const;
    void getFlips(bool* pHFlip, bool* pVFlip) const;
    KEL::String getName() const { return m_sName; }

    // ---- Flips, sharing and sub-images ----
    // Mirror the geometry now and the pixels when they are next needed.
    void hflip();
    void vflip();
    // A private copy of a shared store.
    void unshare();
    void applyPendingFlips();
    // unshare, then the pending flips.
    void prepareForPixelAccess();
    // Surface alpha, and the colour key when the source has one.
    void copyDisplayAttributes(Image* pSource);
    // Display attributes, insertion point, block offset and canvas.
    void copyAttributes(Image* pSource);
    // Makes this image the cut (x, y, w, h) of the source's canvas: the
    // canvas becomes w x h, the kept pixels are shared with the source.
    void initAsSubImage(Image* pSource, int nX, int nY, int nWidth, int nHeight);
    // A new image cut from this one through the platform's factory;
    // bCopy asks for private pixels at once.
    ImagePtr createSubImage(int nX, int nY, int nWidth, int nHeight, bool bCopy) const;
    ImagePtr createSubImage(Rect const& rect, bool bCopy) const;
    // The whole canvas, with this image's insertion point, name and cached
    // shape object.
    ImagePtr clone(bool bCopy) const;
    // Drops the cached collision shape and its parameters.
    void clearShape();
    // The collision shape of the stored pixels (cell size, alpha threshold
    // 0..255, fill fraction), built on the first request and cached until
    // any of the three differs (compared exactly) or the pixels change.
    KEL::SmartPtr<Shape> getShape(int nCellSize, int nAlphaThreshold, float fFillFraction);

    // ---- Loading and side files ----
    // The pixels of the named picture, or the cut that "<name>.subimage"
    // describes; then the canvas of "<name>.spec" when there is one.
    void load(char const* psName, bool bDisplayFormat, bool bAlphaFile);
    enum {
        // The largest magnitude of a number in a side file (the range of
        // every position and size a data file gives).
        MAX_SIDE_FILE_NUMBER = KEL::DATA_NUMBER_LIMIT,
        // The widest and highest picture the loaders accept.
        MAX_PICTURE_SIDE = 16384,
        // Cuts of cuts nest at most this deep (a cycle of ".subimage"
        // files stops here).
        MAX_SUBIMAGE_DEPTH = 16
    };
    // "source x y width height" on one line, fields split at spaces. A
    // number beyond MAX_SIDE_FILE_NUMBER, or a source whose own cut nests
    // deeper than MAX_SUBIMAGE_DEPTH, throws KEL::FatalErrorException naming
    // the file.
    void readSubImageFile(char const* psFileName);
    // Lines "vcanvas canvasWidth canvasHeight pixelX pixelY". A negative
    // canvas size or a number beyond MAX_SIDE_FILE_NUMBER throws
    // KEL::FatalErrorException naming the file and line.
    void readSpecFile(char const* psFileName);

    // ---- Pixel operations (image_pixels.cpp) ----
    // Canvas coordinates; opaque black outside the stored block.
    Color getPixel(int nX, int nY);
    // Canvas coordinates; ignored outside the block. Neither unshares nor
    // notifies: meant for images being built.
    void setPixel(int nX, int nY, Color const& color);
    // Stored coordinates, the caller holding the lock: alpha <= threshold,
    // else equal to the colour key, else never.
    bool isPixelTransparent(int nX, int nY, int nThreshold);
    // Canvas coordinates; transparent outside the block.
    bool isTransparent(int nX, int nY, int nThreshold);
    bool isTransparent(Point const& point, int nThreshold);
    // Stored coordinates; take the lock themselves.
    bool isRowTransparent(int nY, int nThreshold);
    bool isColumnTransparent(int nX, int nThreshold);
    // Stored coordinates, the caller holding the lock, end exclusive: all
    // equal to the colour key, or (without one) all of alpha 0.
    bool isRowRangeTransparent(int nY, int nX0, int nX1);
    bool isColumnRangeTransparent(int nX, int nY0, int nY1);
    // Called on the destination with the source's rectangle (source canvas
    // coordinates) and the destination point of its top-left corner; leaves
    // both in stored-pixel coordinates (the caller adds each image's store
    // offset), growing this image's block to cover the target. False when
    // nothing is left to copy.
    bool clipBlit(Image* pSource, int* pSrcX, int* pSrcY, int* pWidth, int* pHeight, int* pDstX, int* pDstY);
    // Blends when both images have an alpha channel, else blits.
    void draw(Image* pSource, Rect const& srcRect, int nX, int nY);
    void draw(Image* pSource, int nX, int nY);
    // New red, green and blue from these source channels (0 r, 1 g, 2 b).
    void remapChannels(int nRed, int nGreen, int nBlue);
    // Each colour channel times the tint's, >> 8.
    void multiplyColor(Color const& tint);
    // Alpha times f, >> 8 (nothing at all for 255).
    void multiplyAlpha(unsigned char nFactor);
    // Mode 0 sets, mode 1 multiplies the alpha by the mask's alpha (or red,
    // for a mask without alpha channel).
    void applyAlphaMask(Image* pMask, int nMode);
    // A new opaque grey image showing the alpha channel.
    ImagePtr createAlphaImage() const;

protected:
    // The platform's image factory, reached through the application.
    static ImageFactory* getFactory();

    int32_t m_nPhysWidth;
    int32_t m_nPhysHeight;
    int32_t m_nInsX;
    int32_t m_nInsY;
    int32_t m_nStoreX;
    int32_t m_nStoreY;
    int32_t m_nPixelX;
    int32_t m_nPixelY;
    int32_t m_nCanvasWidth;
    int32_t m_nCanvasHeight;
    bool m_bShared;
    bool m_bPendingHFlip;
    bool m_bPendingVFlip;
    // The cached collision shape (built by the collision-shape code), with
    // the parameters it was built for.
    KEL::SmartPtr<KEL::RefCountedObject> m_pShape;
    int32_t m_nShapeCellSize;
    int32_t m_nShapeAlphaThreshold;
    float m_fShapeFillFraction;
    KEL::String m_sName;

private:
    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;
};

// The platform's maker of images; the one implementation comes with the
// platform (IPlatform::getImageFactory). As the image cache's loader, load
// gives a new image loaded by name (display format, alpha side file; the
// caller takes the reference), and exists answers for the name or the name
// followed by ".jpg", ".png" or ".subimage".
class ImageFactory : public IResourceLoader<Image> {
public:
    virtual ~ImageFactory();
    using IResourceLoader<Image>::load;
    // As load, with the display format chosen.
    virtual Image* load(char const* psName, bool bDisplayFormat) = 0;
    // Without pixels: the start of every sub-image.
    virtual ImagePtr createImage() = 0;
    // Blank (all zero) in the display format, each side at least 1.
    virtual ImagePtr createImage(int nWidth, int nHeight, bool bAlpha) = 0;
    // Over caller-owned pixel memory, which must outlive the image.
    virtual ImagePtr createImage(void* pPixels, int nWidth, int nHeight, int nBitsPerPixel, int nPitch,
                                 unsigned int nRedMask, unsigned int nGreenMask, unsigned int nBlueMask,
                                 unsigned int nAlphaMask) = 0;
};

#endif // ENGINE_IMAGE_H
