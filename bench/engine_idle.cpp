// An idle application: the real run loop over the SDL platform, one empty
// mode on the stack, for ten seconds. It reports the frames run (about 625
// at the 16 ms interval) and the processor time used as a share of the
// wall time: the loop sleeps until the next frame, so the share stays low.
// BM_MovingSpriteApplication runs the same loop with one sprite turning
// and moving across the mode and reports its frames a second, which must
// stay at 60 whatever the loop saves on still frames. Both report the
// pictures drawn and presented a second: none past the first on the idle
// mode, every frame's with the moving sprite.
//
// It opens an 800 x 600 OpenGL window and renders every frame, so it needs
// a display; without a screen of your own run it as
//     xvfb-run -a -s "-ac -screen 0 1280x1024x24" build/bench/bench_engine_idle
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/anim/scscale.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

namespace {

class IdleMode : public GameMode {
public:
    explicit IdleMode(float fSeconds) : m_fLeft(fSeconds) {}
    void onUpdate(float fSeconds) override
    {
        m_fLeft -= fSeconds;
        if (m_fLeft <= 0.0f)
            GameApp::getInstance()->quit(0);
    }

private:
    float m_fLeft;
};

// The idle mode with a sprite that turns and crosses the screen.
class MovingMode : public IdleMode {
public:
    explicit MovingMode(float fSeconds) : IdleMode(fSeconds) {}
    void onInit() override
    {
        m_pSprite = new Sprite(GameApp::getInstance()->createImage(40, 40, false), 0, 300, 0);
        addSprite(m_pSprite);
        m_pSprite->addController(new SCRotate(90.0f));
    }
    void onUpdate(float fSeconds) override
    {
        m_pSprite->setPosition(m_pSprite->getPosition() + Point(60.0f * fSeconds, 0.0f));
        IdleMode::onUpdate(fSeconds);
    }

private:
    SpritePtr m_pSprite;
};

// The OpenGL driver counting the pictures it draws and presents.
class CountingDriver : public OGLVideoDriver {
public:
    void render() override
    {
        ++m_nRenders;
        OGLVideoDriver::render();
    }
    int m_nRenders = 0;
};

class IdleApp : public GameApp {
public:
    explicit IdleApp(bool bMoving = false) : m_bMoving(bMoving) {}
    void init() override
    {
        SDLPlatform* pPlatform = new SDLPlatform;
        setPlatform(pPlatform);
        m_pDriver = new CountingDriver;
        pPlatform->setVideoDriver(m_pDriver);
        initPlatform(800, 600, 12 | 32 | IPF_NO_SOUND, ImagePtr());
        if (m_bMoving)
            pushMode(new MovingMode(10.0f));
        else
            pushMode(new IdleMode(10.0f));
    }
    void onExit() override {}
    int getRenderCount() const { return m_pDriver ? m_pDriver->m_nRenders : 0; }

private:
    CountingDriver* m_pDriver = nullptr;
    bool m_bMoving;
};

double processSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void runIdle(benchmark::State& state, bool bMoving)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run it under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        GameApp::openLog("/tmp/bench_engine_idle.log");
        IdleApp* pApp = new IdleApp(bMoving);
        double fCpu0 = processSeconds();
        double fWall0 = wallSeconds();
        pApp->run();
        double fWall = wallSeconds() - fWall0;
        double fCpu = processSeconds() - fCpu0;
        state.counters["frames"] = pApp->getFrameCount();
        state.counters["frames_per_second"] = pApp->getFrameCount() / fWall;
        state.counters["drawn_per_second"] = pApp->getRenderCount() / fWall;
        state.counters["cpu_percent"] = 100.0 * fCpu / fWall;
        delete pApp;
        GameApp::closeLog();
    }
}

void BM_IdleApplication(benchmark::State& state)
{
    runIdle(state, false);
}

void BM_MovingSpriteApplication(benchmark::State& state)
{
    runIdle(state, true);
}

} // namespace

BENCHMARK(BM_IdleApplication)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MovingSpriteApplication)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
