// Test world of the SDL surfaces and images, headless: SDL without video
// (surfaces need none), an application over the fake platform whose video
// driver reports the real display formats and records what it is asked to
// upload, and whose image factory is the SDL one, also installed as the
// image cache's loader. Pictures come from the sample content (the working
// folder and its pack) or from memory, written by the small PNG and TGA
// writers below.
#ifndef TESTS_ENGINE_SURFACE_TEST_UTIL_H
#define TESTS_ENGINE_SURFACE_TEST_UTIL_H

#include "engine/testutil/engine_test_util.h"

#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_surface.h"
#include "kel/resource.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <string.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace surfacetest {

using enginetest::TestApp;

// SDL for the whole program: no subsystem at all.
class SDLEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SDL_Init(SDL_INIT_NOPARACHUTE); }
    void TearDown() override
    {
        IMG_Quit();
        SDL_Quit();
    }
};

// Deletions of driver data, counted for the whole program (cached images
// may outlive the driver).
inline int& surfaceDataDeleted()
{
    static int s_nCount = 0;
    return s_nCount;
}

inline int& imageDataDeleted()
{
    static int s_nCount = 0;
    return s_nCount;
}

// The driver's data as the tile code keeps it.
struct RecordedSurfaceData : public DrvSurfaceData {
    ~RecordedSurfaceData() override { ++surfaceDataDeleted(); }
    int m_nUploadFrame = -1;
};

struct RecordedImageData : public DrvImageData {
    ~RecordedImageData() override { ++imageDataDeleted(); }
    int m_nBuildFrame = -1;
};

// One upload: the bytes as the texture upload reads them, 3 per pixel for
// a surface without alpha channel and colour key, else 4.
struct Upload {
    std::string sName;
    int nWidth;
    int nHeight;
    int nBytesPerPixel;
    bool bFormatMismatch; // the pixels are not in the size the upload reads
    std::vector<unsigned char> bytes;
};

// Reports the display formats of the SDL drivers and acts, in prepareImage,
// the image side of a draw: driver data on first use, an upload when the
// surface changed since its last one (after which the surface may drop its
// pixels), a rebuild of the image's quads when its layout changed.
class RecordingDriver : public enginetest::FakeVideoDriver {
public:
    PixelFormatInfo m_opaque{24, 0, 0x000000FF, 0x0000FF00, 0x00FF0000};
    PixelFormatInfo m_alpha{32, (int32_t)0xFF000000u, 0x000000FF, 0x0000FF00, 0x00FF0000};
    std::vector<Upload> m_uploads;
    int m_nLayoutBuilds = 0;

    PixelFormatInfo getOpaqueFormat() override { return m_opaque; }
    PixelFormatInfo getAlphaFormat() override { return m_alpha; }

    void prepareImage(Image* pImage) override
    {
        SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage);
        ASSERT_NE(nullptr, pSDLImage);
        KEL::SmartPtr<Surface> pSurface = pSDLImage->getSurface();
        ASSERT_TRUE(pSurface);
        int nFrame = GameApp::getInstance()->getFrameCount();
        if (!pSurface->getDriverData())
            pSurface->setDriverData(new RecordedSurfaceData);
        RecordedSurfaceData* pData = static_cast<RecordedSurfaceData*>(pSurface->getDriverData());
        bool bRebuilt = false;
        if (pData->m_nUploadFrame < 0 || pData->m_nStamp > pData->m_nUploadFrame) {
            upload(pSurface);
            pData->m_nUploadFrame = nFrame;
            pSurface->unloadPixels();
            bRebuilt = true;
        }
        if (!pSDLImage->getDriverData())
            pSDLImage->setDriverData(new RecordedImageData);
        RecordedImageData* pImageData = static_cast<RecordedImageData*>(pSDLImage->getDriverData());
        if (bRebuilt || pImageData->m_nBuildFrame < 0 || pImageData->m_nStamp > pImageData->m_nBuildFrame) {
            ++m_nLayoutBuilds;
            pImageData->m_nBuildFrame = nFrame;
        }
    }

private:
    void upload(KEL::SmartPtr<Surface> pSurface)
    {
        bool bAlpha = pSurface->hasAlphaChannel() || pSurface->hasColorKey();
        KEL::SmartPtr<Surface> pSource = pSurface;
        if (pSurface->isPaletted())
            pSource = pSurface->displayFormat();
        Upload up;
        up.sName = (char const*)pSurface->getResourcePrefix();
        up.nWidth = pSource->getWidth();
        up.nHeight = pSource->getHeight();
        up.nBytesPerPixel = bAlpha ? 4 : 3;
        up.bFormatMismatch = pSource->getBytesPerPixel() != up.nBytesPerPixel;
        SDL_Surface* pPixels = pSource->getSDLSurface();
        pSource->lock();
        if (!up.bFormatMismatch) {
            for (int y = 0; y < up.nHeight; ++y) {
                unsigned char const* pRow = (unsigned char const*)pPixels->pixels + y * pPixels->pitch;
                up.bytes.insert(up.bytes.end(), pRow, pRow + up.nWidth * up.nBytesPerPixel);
            }
        }
        pSource->unlock();
        m_uploads.push_back(up);
    }
};

// The fake platform with the recording driver and the SDL image factory.
class ImagePlatform : public enginetest::FakePlatform {
public:
    ImagePlatform()
    {
        delete m_pVideo;
        m_pVideo = m_pDriver = new RecordingDriver;
    }
    ImageFactory* getImageFactory() override { return &m_factory; }

    RecordingDriver* m_pDriver;
    SDLImageFactory m_factory;
};

// The application with its frame counter and runtime-warning threshold in reach.
class ImageApp : public TestApp {
public:
    using GameApp::m_nFrameCount;
    using GameApp::m_nWarningThreshold;
    using GameApp::m_pSoundtrackManager;
    using GameApp::m_sLanguage;
    using GameApp::m_lArgs;
};

// Files served from memory, each resource owning a copy of its bytes.
inline KEL::MemoryResourceProvider* memoryProvider(std::map<std::string, std::string> const& files)
{
    KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
    for (auto const& file : files) {
        unsigned char* pBytes = new unsigned char[file.second.size() + 1];
        memcpy(pBytes, file.second.data(), file.second.size());
        pBytes[file.second.size()] = 0;
        pProvider->addResource(file.first.c_str(), new KEL::Resource((int)file.second.size(), pBytes, true));
    }
    return pProvider;
}

// ---- Picture writers

inline void putBE32(std::string& s, uint32_t n)
{
    s += (char)(n >> 24);
    s += (char)(n >> 16);
    s += (char)(n >> 8);
    s += (char)n;
}

inline void pngChunk(std::string& sPng, char const* psType, std::string const& sData)
{
    putBE32(sPng, (uint32_t)sData.size());
    std::string sBody = std::string(psType, 4) + sData;
    sPng += sBody;
    putBE32(sPng, (uint32_t)crc32(0, (Bytef const*)sBody.data(), (uInt)sBody.size()));
}

enum PngType { PNG_GREY = 0, PNG_RGB = 2, PNG_PALETTE = 3, PNG_GREY_ALPHA = 4, PNG_RGBA = 6 };

// An 8-bit PNG; pixels are rows of 1 (grey, palette index), 2, 3 or 4 bytes.
// For PNG_RGB the transparent colour is 3 bytes, for PNG_PALETTE one alpha
// byte per palette entry (both optional).
inline std::string makePng(int nWidth, int nHeight, PngType type, std::vector<unsigned char> const& pixels,
                           std::vector<unsigned char> const& palette = {},
                           std::vector<unsigned char> const& transparency = {})
{
    int nChannels = type == PNG_RGB ? 3 : type == PNG_RGBA ? 4 : type == PNG_GREY_ALPHA ? 2 : 1;
    EXPECT_EQ((size_t)(nWidth * nHeight * nChannels), pixels.size());
    std::string sPng("\x89PNG\r\n\x1a\n", 8);
    std::string sHeader;
    putBE32(sHeader, (uint32_t)nWidth);
    putBE32(sHeader, (uint32_t)nHeight);
    sHeader += (char)8;
    sHeader += (char)type;
    sHeader += std::string(3, '\0');
    pngChunk(sPng, "IHDR", sHeader);
    if (!palette.empty())
        pngChunk(sPng, "PLTE", std::string(palette.begin(), palette.end()));
    if (!transparency.empty()) {
        std::string sTrns;
        if (type == PNG_RGB) {
            for (unsigned char c : transparency) {
                sTrns += '\0';
                sTrns += (char)c;
            }
        } else {
            sTrns.assign(transparency.begin(), transparency.end());
        }
        pngChunk(sPng, "tRNS", sTrns);
    }
    std::string sRaw;
    for (int y = 0; y < nHeight; ++y) {
        sRaw += '\0';
        sRaw.append((char const*)pixels.data() + y * nWidth * nChannels, (size_t)(nWidth * nChannels));
    }
    uLongf nSize = compressBound((uLong)sRaw.size());
    std::vector<unsigned char> packed(nSize);
    compress(packed.data(), &nSize, (Bytef const*)sRaw.data(), (uLong)sRaw.size());
    pngChunk(sPng, "IDAT", std::string((char const*)packed.data(), nSize));
    pngChunk(sPng, "IEND", "");
    return sPng;
}

// An RGBA picture of fn(x, y), as a PNG.
template <class F>
std::string rgbaPng(int nWidth, int nHeight, F fn)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            Color c = fn(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return makePng(nWidth, nHeight, PNG_RGBA, pixels);
}

// An opaque picture of fn(x, y), as an RGB PNG.
template <class F>
std::string rgbPng(int nWidth, int nHeight, F fn)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            Color c = fn(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    }
    return makePng(nWidth, nHeight, PNG_RGB, pixels);
}

// A uniform opaque RGB PNG.
inline std::string solidPng(int nWidth, int nHeight, Color c)
{
    return rgbPng(nWidth, nHeight, [c](int, int) { return c; });
}

// An uncompressed 32-bit TGA of fn(x, y), rows stored from the top or,
// the usual layout, from the bottom.
template <class F>
std::string rgbaTga(int nWidth, int nHeight, bool bTopDown, F fn)
{
    std::string sTga(18, '\0');
    sTga[2] = 2; // uncompressed truecolour
    sTga[12] = (char)(nWidth & 0xFF);
    sTga[13] = (char)(nWidth >> 8);
    sTga[14] = (char)(nHeight & 0xFF);
    sTga[15] = (char)(nHeight >> 8);
    sTga[16] = 32;
    sTga[17] = (char)(8 | (bTopDown ? 0x20 : 0));
    for (int r = 0; r < nHeight; ++r) {
        int y = bTopDown ? r : nHeight - 1 - r;
        for (int x = 0; x < nWidth; ++x) {
            Color c = fn(x, y);
            sTga += (char)c.b;
            sTga += (char)c.g;
            sTga += (char)c.r;
            sTga += (char)c.a;
        }
    }
    return sTga;
}

// ---- The fixture

class SurfaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::events().clear();
        GameApp::openLog(m_temp.file("test.log").c_str());
        GameApp::setConfigFilePath(m_temp.file("config.dat").c_str());
        m_pApp = new ImageApp;
        m_pPlatform = new ImagePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pDriver = m_pPlatform->m_pDriver;
        // What the platform start-up does once the platform is running.
        m_pApp->getImageCache().setLoader(m_pPlatform->getImageFactory());
    }
    void TearDown() override
    {
        m_pApp->getImageCache().removeAll();
        delete m_pApp;
        GameApp::closeLog();
    }

    // The sample content's folder and then its pack, as the game registers
    // them; false (the test should skip) when it is not built.
    bool addSampleContent()
    {
        std::string sData = gamedata();
        if (access((sData + "/common.dat").c_str(), R_OK) != 0)
            return false;
        m_pApp->addResourceFolder(sData.c_str(), false);
        m_pApp->addResourceFile((sData + "/common.dat").c_str(), false);
        return true;
    }

    static std::string gamedata() { return std::string(TAV_BINARY_DIR) + "/gamedata"; }

    // Files served from memory, asked before everything else.
    void addFiles(std::map<std::string, std::string> const& files)
    {
        m_pApp->addResourceProvider(memoryProvider(files), true);
    }

    void setFrame(int nFrame) { m_pApp->m_nFrameCount = nFrame; }

    enginetest::TempFolder m_temp;
    ImageApp* m_pApp = nullptr;
    ImagePlatform* m_pPlatform = nullptr;
    RecordingDriver* m_pDriver = nullptr;
};

#define SKIP_WITHOUT_SAMPLE_CONTENT()                                                        \
    do {                                                                                     \
        if (!addSampleContent())                                                             \
            GTEST_SKIP() << "the sample content is not built (target sample_content)";       \
    } while (0)

} // namespace surfacetest

#endif // TESTS_ENGINE_SURFACE_TEST_UTIL_H
