// The audio tests' fixture: the application over the fake platform with the
// sample folder as its resource folder and a real SDL_mixer driver, opened
// on SDL's silent "dummy" device (or on the "disk" device, which writes the
// mixed output to a file that the test reads back).
#ifndef TESTS_ENGINE_AUDIO_TEST_UTIL_H
#define TESTS_ENGINE_AUDIO_TEST_UTIL_H

#include "engine/sound/dummyaudio.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/testutil/engine_test_util.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <functional>
#include <stdlib.h>
#include <thread>

namespace audiotest {

// Polls until the condition holds or the time runs out; the last answer.
inline bool waitFor(std::function<bool()> const& condition, int nMilliseconds = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void sleepMs(int nMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
}

class AudioFixture : public enginetest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
    }

    void TearDown() override
    {
        if (m_pDriver)
            m_pDriver->shutdown();
        // The application's caches release their samples and music first,
        // then the driver its channel table.
        AppFixture::TearDown();
        m_pApp = nullptr;
        delete m_pDriver;
        delete m_pDummy;
    }

    // Opens the SDL driver and makes it the application's driver with audio
    // enabled and the caches' loaders installed.
    SDLAudioDriver* openDriver(int nChunkSize = 2048, int nFrequency = 44100)
    {
        m_pDriver = new SDLAudioDriver;
        m_pDriver->setChunkSize(nChunkSize);
        m_pDriver->setFrequency(nFrequency);
        if (!m_pDriver->init())
            ADD_FAILURE() << "the mixer did not open: " << SDL_GetError();
        useDriver(m_pDriver, true);
        return m_pDriver;
    }

    // The silent driver, audio not enabled, as the application falls back.
    DummyAudioDriver* openDummy()
    {
        m_pDummy = new DummyAudioDriver;
        EXPECT_TRUE(m_pDummy->init());
        useDriver(m_pDummy, false);
        return m_pDummy;
    }

    void useDriver(IAudioDriver* pDriver, bool bEnabled)
    {
        m_pApp->m_pAudioDriver = pDriver;
        m_pApp->m_bAudioEnabled = bEnabled;
        m_pApp->getSampleCache().setLoader(pDriver->getSampleLoader());
        m_pApp->getMusicCache().setLoader(pDriver->getMusicLoader());
    }

    SDLAudioDriver* m_pDriver = nullptr;
    DummyAudioDriver* m_pDummy = nullptr;
};

} // namespace audiotest

#endif // TESTS_ENGINE_AUDIO_TEST_UTIL_H
