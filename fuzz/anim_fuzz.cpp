// The animation script loader: one input is the script "fuzz.anim", served
// from memory and loaded whole, with a few small pictures ("a", "b", "f1"
// to "f3") that its load commands can find. Script errors (the KEL
// exception family) are the sound answer to bad input; a crash, a hang, a
// sanitizer report or any other exception is a fault.
#include "engine/anim/animationrw.h"
#include "engine/app/gameapp.h"
#include "engine/app/platform.h"
#include "engine/app/videodriver.h"
#include "engine/gfx/pngwriter.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_image.h"
#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/resource.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

// The display formats are all the image code asks of a video driver.
class FuzzVideoDriver : public IVideoDriver {
public:
    void init(KEL::SmartPtr<Image>) override {}
    void shutdown() override {}
    char const* getName() override { return "fuzz video"; }
    bool isAccelerated() override { return false; }
    bool setVideoMode(int, int, int) override { return true; }
    bool isFullscreen() override { return false; }
    void setFullscreen(bool) override {}
    int getBPP() override { return 32; }
    void setBPP(int) override {}
    PixelFormatInfo getOpaqueFormat() override { return PixelFormatInfo{24, 0, 0xFF, 0xFF00, 0xFF0000}; }
    PixelFormatInfo getAlphaFormat() override
    {
        return PixelFormatInfo{32, (int32_t)0xFF000000u, 0xFF, 0xFF00, 0xFF0000};
    }
    void setCaption(char const*) override {}
    void iconify() override {}
    void render() override {}
    void present() override {}
    void clear(Color const&) override {}
    void clearAndPresent(Color const&) override {}
    int getWidth() override { return 800; }
    int getHeight() override { return 600; }
    void getSize(int* pWidth, int* pHeight) override
    {
        *pWidth = 800;
        *pHeight = 600;
    }
    void setCursorImage(Image*) override {}
    KEL::SmartPtr<Sprite> getCursorSprite() override { return KEL::SmartPtr<Sprite>(); }
    void setCursorVisible(bool) override {}
    bool isCursorVisible() override { return false; }
    void setCustomCursor(bool) override {}
    bool isCustomCursor() override { return false; }
    void setOrigin(int, int) override {}
    void prepareImage(Image*) override {}
};

// A platform with the SDL image factory and no window.
class FuzzPlatform : public IPlatform {
public:
    void createDefaultDrivers() override {}
    void init() override {}
    void shutdown() override {}
    char const* getName() override { return "fuzz"; }
    void pumpEvents() override {}
    uint32_t getTicks() override { return 0; }
    void delay(uint32_t) override {}
    bool isMouseButtonDown(int) override { return false; }
    bool isKeyDown(int) override { return false; }
    int getModState() override { return 0; }
    int getDelayConstant() override { return 0; }
    void getMousePosition(int* pX, int* pY) override
    {
        *pX = 0;
        *pY = 0;
    }
    void setMousePosition(int, int) override {}
    int getJoystickCount() override { return 0; }
    char const* getJoystickName(int) override { return ""; }
    int getJoystickAxisCount(int) override { return 0; }
    int getJoystickButtonCount(int) override { return 0; }
    float getJoystickAxis(int, int) override { return 0.0f; }
    bool isJoystickButtonDown(int, int) override { return false; }
    void openURL(char const*) override {}
    MutexImpl* createMutex() override { return nullptr; }
    IVideoSpriteImpl* createVideoStream() override { return nullptr; }
    IVideoDriver* getVideoDriver() override { return &m_video; }
    IAudioDriver* getAudioDriver() override { return nullptr; }
    ImageFactory* getImageFactory() override { return &m_factory; }

private:
    FuzzVideoDriver m_video;
    SDLImageFactory m_factory;
};

void addResource(KEL::MemoryResourceProvider* pProvider, char const* psName, void const* pData, int nSize)
{
    unsigned char* pBytes = new unsigned char[(size_t)nSize + 1];
    memcpy(pBytes, pData, (size_t)nSize);
    pBytes[nSize] = 0;
    pProvider->addResource(psName, new KEL::Resource(nSize, pBytes, true));
}

// The application, once for the whole run, with its pictures.
KEL::MemoryResourceProvider* world()
{
    static KEL::MemoryResourceProvider* s_pProvider = nullptr;
    if (s_pProvider)
        return s_pProvider;
    GameApp* pApp = new GameApp();
    FuzzPlatform* pPlatform = new FuzzPlatform();
    pApp->setPlatform(pPlatform);
    pApp->getImageCache().setLoader(pPlatform->getImageFactory());
    s_pProvider = new KEL::MemoryResourceProvider();
    pApp->addResourceProvider(s_pProvider, true);
    struct {
        char const* psName;
        int nWidth;
        int nHeight;
    } const pictures[] = {{"a.png", 8, 6}, {"b.png", 3, 5}, {"f1.png", 4, 4}, {"f2.png", 4, 4}, {"f3.png", 6, 2}};
    for (auto const& picture : pictures) {
        ImagePtr pImage = pPlatform->getImageFactory()->createImage(picture.nWidth, picture.nHeight, true);
        for (int y = 0; y < picture.nHeight; ++y)
            for (int x = 0; x < picture.nWidth; ++x)
                pImage->setPixel(x, y, Color((unsigned char)(x * 30), (unsigned char)(y * 40), 90,
                                             (unsigned char)(255 - x * 20)));
        KEL::MemStream png;
        writePNG(pImage.getObject(), &png);
        addResource(s_pProvider, picture.psName, png.getBuffer(), png.getSize());
    }
    return s_pProvider;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    KEL::MemoryResourceProvider* pProvider = world();
    addResource(pProvider, "fuzz.anim", pData, (int)nSize);
    try {
        KEL::SmartPtr<AnimationLoader> pLoader(new AnimationLoader());
        KEL::List<KEL::String> lParams;
        lParams.addTail("red");
        lParams.addTail("5");
        pLoader->setParams(lParams);
        AnimationPtr pAnimation = pLoader->load("fuzz.anim");
        // Read back what was built, as players do.
        KEL::List<KEL::String> lNames = pAnimation->getSequenceNames();
        for (int i = 0; i < lNames.getLength(); ++i)
            for (int f = 0; f < pAnimation->getFrameCount(lNames[i]); ++f)
                pAnimation->getFrameProp(lNames[i], f, "sound");
        pAnimation->getAllImages();
    } catch (KEL::Exception&) {
    }
    // Missing names leave placeholders in the image cache; each input
    // starts from the pictures alone.
    GameApp::getInstance()->getImageCache().removeAll();
    return 0;
}
