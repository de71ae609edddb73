// Loading an animation script of 250 frames over 100 sub-images of one
// 1000 x 40 sheet (cells of 10 x 40, "c1" to "c100", each cut by its
// ".subimage" side file), against decoding the same pictures, in one run:
//
//   BM_AnimationParse     the loader alone: the script's lines, the image
//                         table and the 250 frames, every picture already
//                         in the application's image cache;
//   BM_PictureDecode      the pictures alone: the sheet decoded from its PNG
//                         and the 100 sub-images cut from it, cache cold;
//   BM_ParseAgainstDecode both in each iteration, reporting the parse and
//                         decode times and the parse time per decode time.
//
// Everything is served from memory (pictures made at start-up with the PNG
// writer), so no file system or display is involved. Timings mean
// something in a release build without sanitizers.
#include "engine/anim/animationrw.h"
#include "engine/app/gameapp.h"
#include "engine/app/platform.h"
#include "engine/app/videodriver.h"
#include "engine/gfx/pngwriter.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_image.h"
#include "kel/memstream.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string.h>
#include <string>

namespace {

class BenchVideoDriver : public IVideoDriver {
public:
    void init(KEL::SmartPtr<Image>) override {}
    void shutdown() override {}
    char const* getName() override { return "bench video"; }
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

class BenchPlatform : public IPlatform {
public:
    void createDefaultDrivers() override {}
    void init() override {}
    void shutdown() override {}
    char const* getName() override { return "bench"; }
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
    BenchVideoDriver m_video;
    SDLImageFactory m_factory;
};

int const CELLS = 100;
int const FRAMES = 250;

void addResource(KEL::MemoryResourceProvider* pProvider, std::string const& sName, void const* pData, int nSize)
{
    unsigned char* pBytes = new unsigned char[(size_t)nSize + 1];
    memcpy(pBytes, pData, (size_t)nSize);
    pBytes[nSize] = 0;
    pProvider->addResource(sName.c_str(), new KEL::Resource(nSize, pBytes, true));
}

void addText(KEL::MemoryResourceProvider* pProvider, std::string const& sName, std::string const& sText)
{
    addResource(pProvider, sName, sText.data(), (int)sText.size());
}

// The application with the sheet, its side files and the script.
GameApp* world()
{
    static GameApp* s_pApp = nullptr;
    if (s_pApp)
        return s_pApp;
    s_pApp = new GameApp();
    BenchPlatform* pPlatform = new BenchPlatform();
    s_pApp->setPlatform(pPlatform);
    s_pApp->getImageCache().setLoader(pPlatform->getImageFactory());
    KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
    s_pApp->addResourceProvider(pProvider, true);

    ImagePtr pSheet = pPlatform->getImageFactory()->createImage(CELLS * 10, 40, true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < CELLS * 10; ++x)
            pSheet->setPixel(x, y, Color((unsigned char)(x * 7), (unsigned char)(y * 5), (unsigned char)(x ^ y),
                                         (unsigned char)(128 + (x + y) % 128)));
    KEL::MemStream png;
    writePNG(pSheet.getObject(), &png);
    addResource(pProvider, "sheet.png", png.getBuffer(), png.getSize());

    std::string sScript = "# 250 frames over 100 sub-images\nfps 12\nmload c 1 100\nseq walk loop\n";
    for (int i = 0; i < CELLS; ++i)
        addText(pProvider, "c" + std::to_string(i + 1) + ".subimage",
                "sheet " + std::to_string(i * 10) + " 0 10 40\n");
    for (int f = 0; f < FRAMES; ++f) {
        sScript += "add c" + std::to_string(f % CELLS + 1) + "\n";
        if (f % 25 == 0)
            sScript += "prop sound step.wav\n";
    }
    sScript += "inspos center bottom all\n";
    addText(pProvider, "bench.anim", sScript);
    return s_pApp;
}

void decodePictures(GameApp* pApp)
{
    pApp->getImageCache().removeAll();
    for (int i = 0; i < CELLS; ++i)
        benchmark::DoNotOptimize(pApp->getImage(("c" + std::to_string(i + 1)).c_str()).getObject());
}

void parseScript()
{
    KEL::SmartPtr<AnimationLoader> pLoader(new AnimationLoader());
    AnimationPtr pAnimation = pLoader->load("bench.anim");
    if (pAnimation->getFrameCount("walk") != FRAMES)
        abort();
}

void BM_AnimationParse(benchmark::State& state)
{
    GameApp* pApp = world();
    decodePictures(pApp);
    for (auto _ : state)
        parseScript();
    state.counters["frames"] = FRAMES;
}
BENCHMARK(BM_AnimationParse)->Unit(benchmark::kMillisecond);

void BM_PictureDecode(benchmark::State& state)
{
    GameApp* pApp = world();
    for (auto _ : state)
        decodePictures(pApp);
    state.counters["pictures"] = CELLS;
}
BENCHMARK(BM_PictureDecode)->Unit(benchmark::kMillisecond);

void BM_ParseAgainstDecode(benchmark::State& state)
{
    GameApp* pApp = world();
    double fParse = 0.0;
    double fDecode = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        decodePictures(pApp);
        auto t1 = std::chrono::steady_clock::now();
        parseScript();
        auto t2 = std::chrono::steady_clock::now();
        fDecode += std::chrono::duration<double, std::milli>(t1 - t0).count();
        fParse += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double fRuns = (double)state.iterations();
    state.counters["decode_ms"] = fDecode / fRuns;
    state.counters["parse_ms"] = fParse / fRuns;
    state.counters["parse_per_decode"] = fDecode > 0.0 ? fParse / fDecode : 0.0;
}
BENCHMARK(BM_ParseAgainstDecode)->Unit(benchmark::kMillisecond);

} // namespace
