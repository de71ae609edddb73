// A small in-memory image for tests of Image and its users: MemImage keeps
// its pixels in a reference-counted PixelStore (shared between sub-images
// as the platform's surfaces are), checks the lock discipline and the block
// bounds of every raw access, and counts the calls that tests look at.
// ImageTestWorld sets up an application with a platform whose image factory
// makes MemImages (also the image cache's loader) and a resource provider
// over a map of texts owned by the test.
#ifndef TESTS_ENGINE_IMAGE_TEST_UTIL_H
#define TESTS_ENGINE_IMAGE_TEST_UTIL_H

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/app/platform.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace imagetest {

// One row-major rectangle of pixels that several MemImages can hold at once through counted
// pointers. Each image adds its own offset before calling at(), so the bounds checked there are
// those of the whole store, not of one image's block.
class PixelStore : public KEL::RefCountedObject {
public:
    PixelStore(int nWidth, int nHeight, bool bAlpha)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_bAlpha(bAlpha), m_vPixels((size_t)(nWidth * nHeight), Color(0, 0, 0, 0))
    {
    }

    Color& at(int x, int y)
    {
        // The failure is not fatal and the caller still needs a reference. The static dummy takes
        // stray writes and keeps the last one, so a value read after such a failure means nothing.
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) {
            ADD_FAILURE() << "pixel store access outside the store at " << x << ", " << y;
            static Color s_dummy;
            return s_dummy;
        }
        // Rows follow each other: in a store 10 wide, (3, 2) is element 23.
        return m_vPixels[(size_t)(y * m_nWidth + x)];
    }

    int m_nWidth;
    int m_nHeight;
    // False does not mean that the alpha bytes are 255: blank pixels start with alpha 0, and
    // MemImage::stored() puts in the 255 when it reads.
    bool m_bAlpha;
    // The scale goes with the pixels: images on one store share it, and a new store starts again
    // at 1.
    float m_fScale = 1.0f;
    std::vector<Color> m_vPixels;
};

// Three kinds of coordinates meet here. Block coordinates start at 0 and end before m_nPhysWidth
// and m_nPhysHeight; m_nStoreX and m_nStoreY lead from the block into the store; m_nPixelX and
// m_nPixelY place the block on the canvas. Code that replaces the store has to set the store
// offset with it, or storeAt() reaches the wrong pixels.
class MemImage : public Image {
public:
    using Image::blit;
    using Image::copy;

    // Without pixels (what the factory's empty image gives).
    explicit MemImage(bool bAlpha = false) : m_bAlphaWithoutStore(bAlpha) {}
    // Blank: every pixel (0, 0, 0, 0).
    MemImage(int nWidth, int nHeight, bool bAlpha) : m_bAlphaWithoutStore(bAlpha)
    {
        m_pStore = new PixelStore(nWidth, nHeight, bAlpha);
        // Block and canvas coincide at first; setPixelArea() later changes the block and leaves
        // the canvas size alone.
        m_nPhysWidth = nWidth;
        m_nPhysHeight = nHeight;
        m_nCanvasWidth = nWidth;
        m_nCanvasHeight = nHeight;
    }

    // ---- Test access ----
    PixelStore* store() const { return m_pStore.getObject(); }
    bool isShared() const { return m_bShared; }
    KEL::SmartPtr<KEL::RefCountedObject> shape() const { return m_pShape; }
    void setShape(KEL::SmartPtr<KEL::RefCountedObject> pShape, int nCellSize)
    {
        m_pShape = pShape;
        m_nShapeCellSize = nCellSize;
    }
    int shapeCellSize() const { return m_nShapeCellSize; }
    // Fills the block with fn(canvas x, canvas y).
    void paint(std::function<Color(int, int)> fn)
    {
        // Writes straight into the store, with no lock check, no count in m_nRawWrites and no
        // forcing of alpha. With the block at canvas (4, 0), block pixel (0, 0) gets fn(4, 0).
        for (int y = 0; y < m_nPhysHeight; ++y)
            for (int x = 0; x < m_nPhysWidth; ++x)
                storeAt(x, y) = fn(x + m_nPixelX, y + m_nPixelY);
    }
    // A stored pixel read without the lock (as the raw read would give it).
    Color stored(int x, int y)
    {
        Color c = storeAt(x, y);
        if (!hasAlphaChannel())
            c.a = 255;
        return c;
    }

    // The depth goes up and down with lock() and unlock(). The counters after it only grow, and
    // nothing in this class resets them, so a test that wants the calls of one step compares
    // before and after.
    int m_nLockDepth = 0;
    int m_nImageChanged = 0;
    int m_nPixelsChanged = 0;
    int m_nMakeOwn = 0;
    int m_nHFlips = 0;
    int m_nVFlips = 0;
    int m_nBlits = 0;
    int m_nCopies = 0;
    int m_nBlendBlits = 0;
    int m_nRawWrites = 0;
    int m_nConvertAlpha = 0;
    int m_nLoadPixels = 0;
    std::string m_sLoadNote;
    unsigned char m_nSurfaceAlpha = 255;
    bool m_bHasKey = false;
    Color m_colorKey;

    // ---- Image ----
    virtual void setPixelScale(float fScale) { m_pStore->m_fScale = fScale; }
    virtual float getPixelScale() const { return m_pStore ? m_pStore->m_fScale : 1.0f; }

    virtual void blit(Image* pSource, Rect const& srcRect, int nX, int nY)
    {
        ++m_nBlits;
        transfer(pSource, srcRect.left, srcRect.top, srcRect.getWidth(), srcRect.getHeight(), nX, nY, 0);
    }
    virtual void copy(Image* pSource, Rect const& srcRect, int nX, int nY)
    {
        ++m_nCopies;
        transfer(pSource, srcRect.left, srcRect.top, srcRect.getWidth(), srcRect.getHeight(), nX, nY, 1);
    }
    virtual void blendBlit(Image* pSource, int nSrcX, int nSrcY, int nWidth, int nHeight, int nX, int nY)
    {
        ++m_nBlendBlits;
        transfer(pSource, nSrcX, nSrcY, nWidth, nHeight, nX, nY, 2);
    }
    virtual void fill(Color const& color)
    {
        paint([&](int, int) { return color; });
    }
    virtual PixelFormatInfo getPixelFormat() const
    {
        PixelFormatInfo info = {32, hasAlphaChannel() ? (int32_t)0xFF000000 : 0, 0xFF, 0xFF00, 0xFF0000};
        return info;
    }
    virtual ImagePtr convertToFormat(PixelFormatInfo const&)
    {
        ADD_FAILURE() << "convertToFormat is not part of these tests";
        return ImagePtr();
    }
    virtual bool hasAlphaChannel() const { return m_pStore ? m_pStore->m_bAlpha : m_bAlphaWithoutStore; }
    virtual bool hasColorKey() const { return m_bHasKey; }
    virtual void setColorKey(Color const& color)
    {
        m_bHasKey = true;
        // The key is kept with alpha 255, and transfer() and convert() give the pixel they compare
        // the same alpha, so only the colour decides a match.
        m_colorKey = Color(color.r, color.g, color.b, 255);
    }
    virtual Color getColorKey() const { return m_colorKey; }
    virtual void convertToDisplayFormatAlpha()
    {
        ++m_nConvertAlpha;
        convert(true);
    }
    virtual void convertToDisplayFormat() { convert(false); }
    virtual void setSurfaceAlpha(unsigned char nAlpha) { m_nSurfaceAlpha = nAlpha; }
    // With an alpha channel the answer is 255 whatever was set; the set value is kept and shows
    // again once the image has no alpha.
    virtual unsigned char getSurfaceAlpha() const { return hasAlphaChannel() ? 255 : m_nSurfaceAlpha; }
    virtual void onImageChanged()
    {
        ++m_nImageChanged;
        Image::onImageChanged();
    }
    virtual void onPixelsChanged()
    {
        ++m_nPixelsChanged;
        Image::onPixelsChanged();
    }
    virtual void lock() { ++m_nLockDepth; }
    virtual void unlock()
    {
        EXPECT_GT(m_nLockDepth, 0) << "unlock without lock";
        --m_nLockDepth;
    }
    virtual Color getPixelRaw(int x, int y)
    {
        // Coordinates are relative to the block, not the canvas. The check only records a failure
        // and the access goes on, so a position outside the block can still reach a neighbour's
        // pixel in a shared store.
        checkRaw(x, y);
        return stored(x, y);
    }
    virtual void setPixelRaw(int x, int y, Color const& color)
    {
        checkRaw(x, y);
        ++m_nRawWrites;
        Color c = color;
        if (!hasAlphaChannel())
            c.a = 255;
        storeAt(x, y) = c;
    }
    // Takes over the store pointer alone; the offsets, the sizes and m_bShared are left as they
    // are. From then on a write through one image shows in the other wherever their blocks
    // overlap, until one of them gets a new store.
    virtual void sharePixels(Image* pSource) { m_pStore = as(pSource)->m_pStore; }
    virtual void setPixelArea(int nX, int nY, int nWidth, int nHeight)
    {
        // The old store stays in place until the copy is done, because storeAt() and
        // hasAlphaChannel() still read from it.
        KEL::SmartPtr<PixelStore> pNew = new PixelStore(nWidth, nHeight, hasAlphaChannel());
        if (m_pStore) {
            for (int y = 0; y < m_nPhysHeight; ++y) {
                for (int x = 0; x < m_nPhysWidth; ++x) {
                    // From old block to canvas to new block: with the old block at canvas x 4 and
                    // the new one at 2, old column 0 lands in new column 2. Old pixels outside the
                    // new area are dropped, and new ones without an old pixel stay (0, 0, 0, 0).
                    int nx = m_nPixelX - nX + x;
                    int ny = m_nPixelY - nY + y;
                    if (nx >= 0 && ny >= 0 && nx < nWidth && ny < nHeight)
                        pNew->at(nx, ny) = storeAt(x, y);
                }
            }
        }
        m_pStore = pNew;
        // The new store holds exactly this block, so the offset into it is 0; the place on the
        // canvas moves to m_nPixelX and m_nPixelY instead.
        m_nStoreX = 0;
        m_nStoreY = 0;
        m_nPixelX = nX;
        m_nPixelY = nY;
        m_nPhysWidth = nWidth;
        m_nPhysHeight = nHeight;
        m_bShared = false;
    }
    virtual void loadPixels(char const* psName, bool, bool);
    virtual void trim() { ADD_FAILURE() << "trim is not part of these tests"; }
    virtual void makePixelsOwn()
    {
        ++m_nMakeOwn;
        // Only the block is copied, not the whole shared store. A 16 by 16 block cut from a large
        // sheet ends up with a store of 256 pixels, while its place on the canvas does not change.
        KEL::SmartPtr<PixelStore> pNew = new PixelStore(m_nPhysWidth, m_nPhysHeight, hasAlphaChannel());
        for (int y = 0; y < m_nPhysHeight; ++y)
            for (int x = 0; x < m_nPhysWidth; ++x)
                pNew->at(x, y) = storeAt(x, y);
        m_pStore = pNew;
        // Reset only after the copy, which needs the old offset to find the pixels.
        m_nStoreX = 0;
        m_nStoreY = 0;
    }
    // Swaps in place from both edges inwards: with width 5, columns 0 and 4 and columns 1 and 3
    // change places and column 2 stays. It writes to the store itself, so other images on the same
    // pixels see the flip unless makePixelsOwn() ran before.
    virtual void applyHFlip()
    {
        ++m_nHFlips;
        for (int y = 0; y < m_nPhysHeight; ++y)
            for (int x = 0; x < m_nPhysWidth / 2; ++x)
                std::swap(storeAt(x, y), storeAt(m_nPhysWidth - 1 - x, y));
    }
    virtual void applyVFlip()
    {
        ++m_nVFlips;
        for (int y = 0; y < m_nPhysHeight / 2; ++y)
            for (int x = 0; x < m_nPhysWidth; ++x)
                std::swap(storeAt(x, y), storeAt(x, m_nPhysHeight - 1 - y));
    }

    static MemImage* as(Image* pImage)
    {
        // An image of another class gives a recorded failure and a null pointer, as EXPECT does
        // not end the function.
        MemImage* pMem = dynamic_cast<MemImage*>(pImage);
        EXPECT_NE(nullptr, pMem);
        return pMem;
    }

private:
    Color& storeAt(int x, int y) { return m_pStore->at(m_nStoreX + x, m_nStoreY + y); }

    void checkRaw(int x, int y)
    {
        EXPECT_GT(m_nLockDepth, 0) << "raw access without the lock at " << x << ", " << y;
        if (x < 0 || y < 0 || x >= m_nPhysWidth || y >= m_nPhysHeight)
            ADD_FAILURE() << "raw access outside the block at " << x << ", " << y;
    }

    // Mode 0 blit (alpha blended over the colour, colour key skipped),
    // 1 raw copy, 2 composite over.
    void transfer(Image* pSource, int nSrcX, int nSrcY, int nWidth, int nHeight, int nX, int nY, int nMode)
    {
        // The insertion point is the spot of the source that lands on (nX, nY): with an insertion
        // point of 3 and nX 10, the source starts at 7.
        int nDstX = nX - pSource->getInsPointX();
        int nDstY = nY - pSource->getInsPointY();
        // Clipping works through the pointers, so from here on the positions and the size are the
        // clipped ones and serve as block coordinates on both sides.
        if (!clipBlit(pSource, &nSrcX, &nSrcY, &nWidth, &nHeight, &nDstX, &nDstY))
            return;
        MemImage* pSrc = as(pSource);
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                // Read through stored(), so a source without alpha counts as opaque in all three
                // modes.
                Color s = pSrc->stored(nSrcX + x, nSrcY + y);
                Color& d = storeAt(nDstX + x, nDstY + y);
                if (nMode == 1) {
                    d = s;
                } else if (nMode == 0) {
                    // The key matters in this mode alone; a raw copy and the composite transfer
                    // key-coloured pixels like others.
                    if (pSrc->hasColorKey() && Color(s.r, s.g, s.b, 255) == pSrc->getColorKey())
                        continue;
                    if (pSrc->hasAlphaChannel()) {
                        // Source 200 with alpha 128 over 100 gives (25600 + 12700) / 255 = 150.
                        // The target's own alpha takes no part and is not changed by the blend.
                        d.r = (unsigned char)((s.r * s.a + d.r * (255 - s.a)) / 255);
                        d.g = (unsigned char)((s.g * s.a + d.g * (255 - s.a)) / 255);
                        d.b = (unsigned char)((s.b * s.a + d.b * (255 - s.a)) / 255);
                    } else {
                        d = s;
                    }
                } else {
                    // Alpha 128 over alpha 128 gives 128 + 63 = 191. The colours are weighted by
                    // their alphas and divided by that sum: 200 over 100 becomes (25600 + 6374) /
                    // 191 = 167.
                    int nA = s.a + d.a * (255 - s.a) / 255;
                    // When both pixels are fully transparent the sum is 0; the colour then stays
                    // as it was and the division is avoided.
                    if (nA > 0) {
                        d.r = (unsigned char)((s.r * s.a + d.r * d.a * (255 - s.a) / 255) / nA);
                        d.g = (unsigned char)((s.g * s.a + d.g * d.a * (255 - s.a) / 255) / nA);
                        d.b = (unsigned char)((s.b * s.a + d.b * d.a * (255 - s.a) / 255) / nA);
                    }
                    d.a = (unsigned char)nA;
                }
                // Copying from a source with alpha brings that alpha along, so a target without
                // the channel is set back to opaque.
                if (!hasAlphaChannel())
                    d.a = 255;
            }
        }
    }

    // Builds a new store even when the format already matches, so the image no longer shares its
    // pixels afterwards.
    void convert(bool bAlpha)
    {
        prepareForPixelAccess();
        KEL::SmartPtr<PixelStore> pNew = new PixelStore(m_nPhysWidth, m_nPhysHeight, bAlpha);
        for (int y = 0; y < m_nPhysHeight; ++y) {
            for (int x = 0; x < m_nPhysWidth; ++x) {
                Color c = stored(x, y);
                // Going to alpha turns key-coloured pixels transparent but keeps their colour. The
                // key itself stays set.
                if (bAlpha && m_bHasKey && Color(c.r, c.g, c.b, 255) == m_colorKey)
                    c.a = 0;
                pNew->at(x, y) = c;
            }
        }
        m_pStore = pNew;
        m_nStoreX = 0;
        m_nStoreY = 0;
    }

    KEL::SmartPtr<PixelStore> m_pStore;
    // Answers hasAlphaChannel() while there is no store, and so decides the format when
    // setPixelArea() gives an empty image its first pixels.
    bool m_bAlphaWithoutStore;
};

typedef KEL::SmartPtr<MemImage> MemImagePtr;

// A picture the loader knows: its size, alpha flag and pixels.
struct Picture {
    int nWidth;
    int nHeight;
    bool bAlpha;
    // Called once for each pixel with coordinates from (0, 0); it must hold a function, since
    // calling an empty std::function throws.
    std::function<Color(int, int)> fnPixel;
};

// Resources (text) and the pictures the loader knows, by name.
struct Library {
    std::map<std::string, std::string> mResources;
    std::map<std::string, Picture> mPictures;
};

// One table for the whole test program, used by the image loader, the factory and the resource
// provider alike. It outlives each test, which is why ImageTestWorld empties it at the end.
inline Library& library()
{
    static Library s_library;
    return s_library;
}

inline void MemImage::loadPixels(char const* psName, bool, bool)
{
    ++m_nLoadPixels;
    // Takes the note from the top entry of the KEL call stack at the moment of loading. It is
    // stored before the lookup, like the count, so a failed load leaves both behind as well.
    m_sLoadNote = KEL::g_aCallStack[KEL::callStackSlot(KEL::g_nCallStackDepth - 1)].m_szNote;
    auto it = library().mPictures.find(psName);
    // Thrown before the image is touched, so after a failed load its former pixels are still
    // there.
    if (it == library().mPictures.end())
        throw KEL::ResourceException(__FILE__, __LINE__, (std::string("no picture ") + psName).c_str());
    Picture const& pic = it->second;
    m_pStore = new PixelStore(pic.nWidth, pic.nHeight, pic.bAlpha);
    // Position and size must be set before paint(), which loops over the block and adds the
    // position to the coordinates it hands to the picture's function.
    m_nStoreX = m_nStoreY = m_nPixelX = m_nPixelY = 0;
    m_nPhysWidth = m_nCanvasWidth = pic.nWidth;
    m_nPhysHeight = m_nCanvasHeight = pic.nHeight;
    m_bShared = false;
    paint(pic.fnPixel);
}

class TestImageFactory : public ImageFactory {
public:
    virtual Image* load(char const* psName) { return load(psName, true); }
    virtual bool exists(char const* psName)
    {
        // A name also exists when only its description is there: "hero" is found through the text
        // resource "hero.subimage", without a picture of that name.
        return library().mPictures.count(psName) || library().mResources.count(std::string(psName) + ".subimage");
    }
    virtual Image* load(char const* psName, bool bDisplayFormat)
    {
        MemImage* pImage = new MemImage();
        try {
            // The image is held by a plain pointer here, so it has to be deleted by hand when
            // loading throws, as loadPixels() does for an unknown picture. The exception then goes
            // on to the caller.
            pImage->load(psName, bDisplayFormat, true);
        } catch (...) {
            delete pImage;
            throw;
        }
        return pImage;
    }
    virtual ImagePtr createImage() { return new MemImage(); }
    virtual ImagePtr createImage(int nWidth, int nHeight, bool bAlpha)
    {
        // Sizes below 1 are raised to 1, so 0 by 5 becomes 1 by 5; the MemImage constructor itself
        // does no such thing.
        return new MemImage(nWidth < 1 ? 1 : nWidth, nHeight < 1 ? 1 : nHeight, bAlpha);
    }
    virtual ImagePtr createImage(void*, int, int, int, int, unsigned int, unsigned int, unsigned int, unsigned int)
    {
        ADD_FAILURE() << "images over caller memory are not part of these tests";
        return ImagePtr();
    }
};

// A platform that only has an image factory.
class TestPlatform : public IPlatform {
public:
    virtual void createDefaultDrivers() {}
    virtual void init() {}
    virtual void shutdown() {}
    virtual char const* getName() { return "test"; }
    virtual void pumpEvents() {}
    // The clock stands still and delay() returns at once, so code that waits for the ticks to
    // advance would not finish on this platform.
    virtual uint32_t getTicks() { return 0; }
    virtual void delay(uint32_t) {}
    virtual bool isMouseButtonDown(int) { return false; }
    virtual bool isKeyDown(int) { return false; }
    virtual int getModState() { return 0; }
    virtual int getDelayConstant() { return 0; }
    virtual void getMousePosition(int* pX, int* pY)
    {
        *pX = 0;
        *pY = 0;
    }
    virtual void setMousePosition(int, int) {}
    virtual int getJoystickCount() { return 0; }
    virtual char const* getJoystickName(int) { return ""; }
    virtual int getJoystickAxisCount(int) { return 0; }
    virtual int getJoystickButtonCount(int) { return 0; }
    virtual float getJoystickAxis(int, int) { return 0.0f; }
    virtual bool isJoystickButtonDown(int, int) { return false; }
    virtual bool openURL(char const*) { return false; }
    virtual MutexImpl* createMutex() { return nullptr; }
    virtual IVideoSpriteImpl* createVideoStream() { return nullptr; }
    virtual IVideoDriver* getVideoDriver() { return nullptr; }
    virtual IAudioDriver* getAudioDriver() { return nullptr; }
    // Points into the platform object, so the factory can be used only as long as the platform
    // lives.
    virtual ImageFactory* getImageFactory() { return &m_factory; }

private:
    TestImageFactory m_factory;
};

// Serves the texts of library().mResources, as they are when asked.
class TextResourceProvider : public KEL::ResourceProvider {
public:
    virtual bool exists(char const* psName) { return library().mResources.count(psName) != 0; }
    virtual KEL::Resource* getResource(char const* psName)
    {
        auto it = library().mResources.find(psName);
        if (it == library().mResources.end())
            return nullptr;
        // A copy with one extra byte for the closing zero, which the reported size leaves out:
        // "abc" takes 4 bytes and has size 3. Later changes to the table do not reach a resource
        // already handed out.
        unsigned char* pBytes = new unsigned char[it->second.size() + 1];
        memcpy(pBytes, it->second.c_str(), it->second.size() + 1);
        return new KEL::Resource((int)it->second.size(), pBytes, true);
    }
    // Empty even when the table has texts, so they can be reached by name but not by listing.
    virtual KEL::List<KEL::String> getResourceNames() { return KEL::List<KEL::String>(); }
    virtual KEL::String getPath(char const* psName) { return psName; }
};

// The application with the test platform and the lookups, for one test.
class ImageTestWorld {
public:
    ImageTestWorld()
    {
        // TAV_BINARY_DIR has to come from the build as a string.
        GameApp::openLog((std::string(TAV_BINARY_DIR) + "/engine_image_test.log").c_str());
        m_pApp = new GameApp();
        TestPlatform* pPlatform = new TestPlatform();
        m_pApp->setPlatform(pPlatform);
        // The loader comes from the platform, so the platform is created first.
        m_pApp->getImageCache().setLoader(pPlatform->getImageFactory());
        m_pApp->addResourceProvider(new TextResourceProvider(), false);
    }
    ~ImageTestWorld()
    {
        // The application goes first and the log is closed last, so the log is still open while
        // the application is taken down.
        delete m_pApp;
        // Leaves an empty table for the next test; texts and pictures have to be entered again for
        // each world.
        library() = Library();
        GameApp::closeLog();
    }

private:
    GameApp* m_pApp;
};

} // namespace imagetest

#endif // TESTS_ENGINE_IMAGE_TEST_UTIL_H
