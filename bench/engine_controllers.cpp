// The mode's controller pass: sprites with one to three controllers each
// (a third of the sprites with one, a third with two, a third with three:
// an alpha pulse, a turn and a scale pulse), 600 frames of 1/60 s through
// the mode's controller pass (GameMode::updateControlledSprites, the part of
// GameMode::update that drives controllers). Three benchmarks in the same run:
//
//   BM_ControllerPass/N         N sprites whose controllers never end, so
//                               every frame updates all of them;
//   BM_ControllerPassEnding/N   the same sprites with tweens that end at
//                               frames spread over the run: each ends, is
//                               deleted and its sprite leaves the pass
//                               once it has none left;
//   BM_BareVirtualLoop/N        a bare loop making the same number of
//                               virtual calls, each on its own heap object,
//                               that write a float into a second heap object;
//   BM_BareSameArithmetic/N     the fair limit of BM_ControllerPass: a bare
//                               loop over the same sprites in the same
//                               order (the mode's controlled layers) doing
//                               the controllers' arithmetic (the same sines
//                               and sums, the times in a plain array) and
//                               the same stores through the same setters,
//                               with no controller, timer or list.
//
// N runs from 1000 to 10000 sprites (about 2000 to 20000 controllers).
// Each reports the controller updates it made (items_per_second) and fits
// the cost against the number of controllers: the pass does a fixed amount
// of work per controller and per sprite, and nothing walks further as
// controllers are removed. The pass touches every sprite, its controllers
// and their timers once a frame, so once those no longer fit in the cache
// (about 10000 sprites on a busy machine) each update waits on memory and
// the figures vary from run to run; the bare loop's objects stay in the
// cache. Timings mean something in a release build without sanitizers; no
// display is needed.
#include "engine/anim/sccolor.h"
#include "engine/anim/scscale.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <memory>
#include <vector>

namespace {

const int FRAMES = 600;
const float FRAME_SECONDS = 1.0f / 60.0f;

// A third of the sprites have one controller, a third two, a third three.
int controllersOf(int nSprite)
{
    return 1 + nSprite % 3;
}

// One endless controller of kind k (0, 1 or 2).
SpriteController* endless(int k)
{
    switch (k) {
    case 0:
        return new SCSinusoidAlpha(0.2f, 1.0f, 0.5f, 0.0f);
    case 1:
        return new SCRotate(45.0f);
    default:
        return new SCSinusoidScale(0.9f, 1.1f, 2.0f, 0.0f);
    }
}

// One tween of kind k that ends after the given seconds.
SpriteController* ending(int k, float fSeconds)
{
    switch (k) {
    case 0:
        return new SCLinearFade(1.0f, 0.0f, fSeconds, true);
    case 1:
        return new SCRotate(0.0f, 90.0f, fSeconds);
    default:
        return new SCScale(1.0f, 2.0f, fSeconds);
    }
}

// The mode and its sprites; the mode drops its sprites when it goes.
struct Scene {
    GameMode mode;
    long nControllers = 0;

    Scene(int nSprites, bool bEnding)
    {
        for (int i = 0; i < nSprites; ++i) {
            SpritePtr pSprite = new Sprite(Point((float)(i % 800), (float)(i / 800)), i % 7);
            mode.addSprite(pSprite);
            for (int k = 0; k < controllersOf(i); ++k) {
                // Ending ones last from 1 to 10 seconds, spread over the run.
                float fSeconds = 1.0f + (float)((i * 7 + k * 13) % 90) / 10.0f;
                pSprite->addController(bEnding ? ending(k, fSeconds) : endless(k));
                ++nControllers;
            }
        }
    }
};

void BM_ControllerPass(benchmark::State& state)
{
    int nSprites = (int)state.range(0);
    Scene scene(nSprites, false);
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f)
            scene.mode.updateControlledSprites(FRAME_SECONDS);
    }
    state.SetItemsProcessed(state.iterations() * scene.nControllers * FRAMES);
    state.SetComplexityN(scene.nControllers);
}
BENCHMARK(BM_ControllerPass)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ControllerPassEnding(benchmark::State& state)
{
    int nSprites = (int)state.range(0);
    long nUpdates = 0;
    long nControllers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Scene> pScene(new Scene(nSprites, true));
        nControllers = pScene->nControllers;
        state.ResumeTiming();
        for (int f = 0; f < FRAMES; ++f)
            pScene->mode.updateControlledSprites(FRAME_SECONDS);
        state.PauseTiming();
        if (!pScene->mode.getControlledSprites().isEmpty())
            state.SkipWithError("some controllers did not end");
        pScene.reset();
        state.ResumeTiming();
    }
    // Each tween of d seconds is updated about d * 60 times.
    for (int i = 0; i < nSprites; ++i)
        for (int k = 0; k < controllersOf(i); ++k)
            nUpdates += (long)((1.0f + (float)((i * 7 + k * 13) % 90) / 10.0f) * 60.0f);
    state.SetItemsProcessed(state.iterations() * nUpdates);
    state.SetComplexityN(nControllers);
}
BENCHMARK(BM_ControllerPassEnding)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- The bare loops

void BM_BareSameArithmetic(benchmark::State& state)
{
    int nSprites = (int)state.range(0);
    Scene scene(nSprites, false);
    // The sprites in the pass's order, with the kinds of their controllers.
    std::vector<Sprite*> vSprites;
    KEL::List<SpritePtr> lSprites = scene.mode.getControlledSprites();
    for (int i = 0; i < lSprites.getLength(); ++i)
        vSprites.push_back(lSprites.getAt(i));
    std::vector<int> vCounts;
    for (Sprite* pSprite : vSprites)
        vCounts.push_back(pSprite->getControllerCount());
    std::vector<float> vTimes((size_t)scene.nControllers, 0.0f);
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f) {
            size_t t = 0;
            for (size_t i = 0; i < vSprites.size(); ++i) {
                Sprite* pSprite = vSprites[i];
                for (int k = 0; k < vCounts[i]; ++k, ++t) {
                    if (k == 0) {
                        // SCSinusoidAlpha(0.2, 1.0, 0.5, 0)
                        float fTime = vTimes[t] += FRAME_SECONDS;
                        float fAngle = 0.0f + fTime * 6.28f * 0.5f;
                        pSprite->setAlpha((float)(0.2 + 0.8 * (1.0 + sin((double)fAngle)) / 2.0));
                    } else if (k == 1) {
                        // SCRotate(45)
                        pSprite->setAngle(pSprite->getAngle() + 45.0f * FRAME_SECONDS);
                    } else {
                        // SCSinusoidScale(0.9, 1.1, 2, 0)
                        float fTime = vTimes[t] += FRAME_SECONDS;
                        float fTurn = fTime * 6.28f * 2.0f;
                        pSprite->setScale((float)(0.9 + (double)(1.1f - 0.9f) * (1.0 + sin(0.0 + (double)fTurn)) / 2.0));
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.nControllers * FRAMES);
    state.SetComplexityN(scene.nControllers);
}
BENCHMARK(BM_BareSameArithmetic)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

struct Target {
    float fValue = 0.0f;
};

class Step {
public:
    virtual ~Step() {}
    virtual bool update(float fSeconds, Target* pTarget) = 0;
};

class AddStep : public Step {
public:
    bool update(float fSeconds, Target* pTarget) override
    {
        m_fTime += fSeconds;
        pTarget->fValue = m_fTime;
        return false;
    }

private:
    float m_fTime = 0.0f;
};

class ScaleStep : public Step {
public:
    bool update(float fSeconds, Target* pTarget) override
    {
        m_fTime += fSeconds;
        pTarget->fValue = m_fTime * 2.0f;
        return false;
    }

private:
    float m_fTime = 0.0f;
};

void BM_BareVirtualLoop(benchmark::State& state)
{
    int nSprites = (int)state.range(0);
    std::vector<std::unique_ptr<Target>> vTargets;
    std::vector<std::vector<std::unique_ptr<Step>>> vSteps((size_t)nSprites);
    long nCalls = 0;
    for (int i = 0; i < nSprites; ++i) {
        vTargets.emplace_back(new Target);
        for (int k = 0; k < controllersOf(i); ++k) {
            vSteps[(size_t)i].emplace_back(k % 2 ? (Step*)new ScaleStep : (Step*)new AddStep);
            ++nCalls;
        }
    }
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f)
            for (int i = 0; i < nSprites; ++i)
                for (auto& pStep : vSteps[(size_t)i])
                    benchmark::DoNotOptimize(pStep->update(FRAME_SECONDS, vTargets[(size_t)i].get()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * nCalls * FRAMES);
    state.SetComplexityN(nCalls);
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
