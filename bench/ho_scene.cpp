// Loading the sample scene against decoding its pictures alone. Two
// benchmarks in the same run, the same window and the same image factory:
//
//   BM_SceneLoad        a new scene mode reads study.hos, makes every
//                       item's pictures and sprites (which decodes the nine
//                       pictures of the study) and builds its find list;
//                       then the mode is deleted;
//   BM_DecodePictures   the same nine pictures decoded through the
//                       application's image lookup, nothing else;
//   BM_ImgLoadPictures  the fair limit of the load: SDL_image's IMG_Load of
//                       the same picture files (and alpha masks, if any),
//                       found once before the run, and nothing else.
//
//   BM_ScenePlayFrames  1,000 frames of the study on top of the mode stack:
//                       the pointer moves over the items, every frame runs
//                       the mouse-move handler and the hit test with the
//                       click tolerance (nine sample points, pixel reads)
//                       and then the render pass;
//   BM_SceneRenderOnly  the same 1,000 render passes alone.
//
// The pictures are dropped from the image cache before every iteration, so
// both decode them every time. The goal is a scene load of at most 1.3
// times BM_ImgLoadPictures.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package). The pictures come from the sample content: the folder
// in TAV_GAMEDATA, else "gamedata" next to the bench folder of the build.
// Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "ho/scene/ho-core.h"
#include "kel/error.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace {

using benchdisplay::gamedataFolder;

// The pictures of the study.
char const* const PICTURES[] = {"c01_s01", "hammer_f", "wrench_f", "apple_f", "pear_f",
                                "coin_f",  "clock_f",  "lamp",     "oilcan"};

// A scene whose commands all end at once (nothing runs while loading).
class BenchScene : public HiddenObjectCore {
public:
    void runCommand(HOItemPtr pItem, KEL::List<KEL::String>&) override
    {
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
};

struct World {
    GameApp* pApp = nullptr;
    OGLVideoDriver* pDriver = nullptr;
    std::string sError;

    World()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("study.hos", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog("/tmp/bench_ho_scene.log");
            pApp = new GameApp;
            SDLPlatform* pPlatform = new SDLPlatform;
            pApp->setPlatform(pPlatform);
            pDriver = new OGLVideoDriver;
            pPlatform->setVideoDriver(pDriver);
            pPlatform->init();
            pApp->addResourceFolder(sData.c_str(), false);
            pApp->getImageCache().setLoader(pPlatform->getImageFactory());
            pDriver->init(ImagePtr());
            pDriver->setVideoMode(800, 600, 12 | 32);
            pDriver->setCustomCursor(false);
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~World()
    {
        delete pApp;
        GameApp::closeLog();
    }

    void dropPictures()
    {
        for (char const* psName : PICTURES)
            pApp->removeCachedImage(psName);
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

// The work of body(world), timed, with the pictures dropped (untimed)
// before each time.
template <class Body>
void measureDecoding(benchmark::State& state, Body const& body)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        w.dropPictures();
        state.ResumeTiming();
        body(w);
    }
}

void BM_SceneLoad(benchmark::State& state)
{
    measureDecoding(state, [](World&) {
        BenchScene* pScene = new BenchScene;
        pScene->onInit();
        pScene->loadScene("study.hos");
        pScene->buildFindList();
        benchmark::DoNotOptimize(pScene);
        delete pScene;
    });
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_DecodePictures(benchmark::State& state)
{
    measureDecoding(state, [](World& w) {
        for (char const* psName : PICTURES) {
            ImagePtr pImage = w.pApp->getImage(psName);
            benchmark::DoNotOptimize(pImage.getObject());
        }
    });
}
BENCHMARK(BM_DecodePictures)->Unit(benchmark::kMillisecond);

// The files the pictures are decoded from: each name with the first of the
// extensions that exists, and its alpha mask when it has one.
std::vector<std::string> pictureFiles()
{
    std::string sData = gamedataFolder();
    std::vector<std::string> vFiles;
    struct stat info;
    for (char const* psName : PICTURES) {
        for (char const* psExt : {"", ".jpg", ".png", ".tga"}) {
            std::string sPath = sData + "/" + psName + psExt;
            if (stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                vFiles.push_back(sPath);
                break;
            }
        }
        for (char const* psExt : {".jpg", ".png"}) {
            std::string sPath = sData + "/" + psName + ".alpha" + psExt;
            if (stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                vFiles.push_back(sPath);
                break;
            }
        }
    }
    return vFiles;
}

void BM_ImgLoadPictures(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    std::vector<std::string> vFiles = pictureFiles();
    if (vFiles.size() < sizeof(PICTURES) / sizeof(PICTURES[0])) {
        state.SkipWithError("a picture file is missing");
        return;
    }
    benchworld::decodeEach(state, vFiles);
}
BENCHMARK(BM_ImgLoadPictures)->Unit(benchmark::kMillisecond);

// The points the pointer crosses: over the objects, the lamp and the wall.
Point pointerAt(int nFrame)
{
    float t = (float)(nFrame % 200) / 200.0f;
    return Point(100.0f + 600.0f * t, 120.0f + 360.0f * t);
}

// The study on top of the mode stack, placed from a fixed seed.
BenchScene* pushStudy(World& w)
{
    BenchScene* pScene = new BenchScene;
    w.pApp->pushMode(pScene);
    pScene->loadScene("study.hos");
    pScene->buildFindList();
    pScene->setClickToleranceEnabled(true);
    return pScene;
}

// The mode leaves the stack at the next frame.
void endStudy(World& w, BenchScene* pScene)
{
    pScene->endMode();
    uint32_t nLast = w.pApp->getTicks();
    uint32_t nNext = nLast;
    w.pApp->frame(nLast, nNext, false);
}

void BM_ScenePlayFrames(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    BenchScene* pScene = pushStudy(w);
    KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
    int nHits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Point p = pointerAt(i);
            pScene->onMouseMove((int)p.x, (int)p.y);
            nHits += pScene->hitTest(p, lStates) ? 1 : 0;
            w.pApp->getVideoDriver()->render();
        }
    }
    benchmark::DoNotOptimize(nHits);
    endStudy(w, pScene);
}
BENCHMARK(BM_ScenePlayFrames)->Unit(benchmark::kMillisecond);

void BM_SceneRenderOnly(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    BenchScene* pScene = pushStudy(w);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            w.pApp->getVideoDriver()->render();
    }
    endStudy(w, pScene);
}
BENCHMARK(BM_SceneRenderOnly)->Unit(benchmark::kMillisecond);

} // namespace
