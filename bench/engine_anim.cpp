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
#include "tests/engine/testutil/headless_app.h"

#include "engine/anim/animationrw.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/pngwriter.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "kel/memstream.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <string.h>
#include <string>

namespace {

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

// The application over the SDL platform and an OpenGL driver that only
// knows its pixel formats (no window), with the sheet, its side files and
// the script.
GameApp* world()
{
    static GameApp* s_pApp = nullptr;
    if (s_pApp)
        return s_pApp;
    s_pApp = headless::startApp(false);
    KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
    s_pApp->addResourceProvider(pProvider, true);

    ImagePtr pSheet = s_pApp->createImage(CELLS * 10, 40, true);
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
