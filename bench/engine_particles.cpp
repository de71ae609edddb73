// Advancing particles: one emitter holding N live particles and a mode's
// list of N particles handed over by another emitter, both for 600 frames
// of 1/60 s, with N = 1,000, 2,000 and 4,000. Every particle moves with a
// speed and an acceleration, fades, scales and turns, so each step runs
// the whole update of a particle and of its sprite. The cost should grow
// linearly with N (the reported complexity is fitted to O(N)).
//
// No window is needed: the particles' sprites have no picture. Timings
// mean something in a release build without sanitizers.
#include "engine/anim/particle.h"
#include "engine/app/gamemode.h"
#include "kel/random.h"

#include <benchmark/benchmark.h>

namespace {

const int FRAMES = 600;
const float DT = 1.0f / 60.0f;

// A definition whose particles all live longer than the run.
void define(ParticleEmitter* pEmitter, int nCount)
{
    pEmitter->addImageType(ImagePtr(), 0);
    pEmitter->setMaxParticles(nCount);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->setLifetimeRange(100.0f, 200.0f);
    pEmitter->setRadiusRange(0.0f, 50.0f);
    pEmitter->setSpeedType(ParticleEmitter::SPEED_RADIAL);
    pEmitter->setSpeedRange(10.0f, 40.0f, 10.0f, 40.0f);
    pEmitter->setAccelerationRange(-5.0f, 5.0f, 10.0f, 20.0f);
    pEmitter->setFadeFractions(0.1f, 0.5f);
    pEmitter->setStartScaleRange(0.5f, 1.0f);
    pEmitter->setEndScaleRange(0.1f, 0.2f);
    pEmitter->setEndAngleRange(90.0f, 360.0f);
    pEmitter->setPosition(400, 300);
}

void BM_ParticleFrames(benchmark::State& state)
{
    int nCount = (int)state.range(0);
    KEL::Random::setFixedSeed(7);
    ParticleEmitter::resetRandom();
    GameMode* pMode = new GameMode;
    {
        ParticleEmitterPtr pEmitter = new ParticleEmitter(pMode);
        define(pEmitter, nCount);
        ParticleEmitterPtr pBurst = new ParticleEmitter(pMode);
        define(pBurst, nCount);

        for (auto _ : state) {
            state.PauseTiming();
            pEmitter->detachParticles();
            pMode->getParticles().removeAll();
            pEmitter->emit(-1);
            pBurst->emit(-1);
            pMode->addParticles(pBurst->detachParticles());
            state.ResumeTiming();
            for (int i = 0; i < FRAMES; ++i) {
                pEmitter->update(DT);
                pMode->updateParticles(DT);
            }
            benchmark::DoNotOptimize(pEmitter->getParticleCount());
        }
        if (pEmitter->getParticleCount() != nCount || pMode->getParticles().getLength() != nCount)
            state.SkipWithError("particles died during the run");
        state.SetItemsProcessed(state.iterations() * FRAMES * 2 * (int64_t)nCount);
        state.SetComplexityN(nCount);
        pMode->getParticles().removeAll();
    }
    delete pMode;
    KEL::Random::clearFixedSeed();
    ParticleEmitter::resetRandom();
}

BENCHMARK(BM_ParticleFrames)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
