// The game's puzzle frames in a real window: the framework puzzles' window
// fixture (test clock, real X input, the sample theme and English texts)
// with a current player profile on a timed case and a launcher that builds
// the game's own puzzles by engine name and gives every puzzle the game
// frame, or the tabbed frame for a type name ending in "%tabbed". The
// mode is named type name + "::" + instance, as the game names it.
#ifndef TESTS_GAME_FRAME_TEST_UTIL_H
#define TESTS_GAME_FRAME_TEST_UTIL_H

#include "game/testutil/mode_sprites_util.h"
#include "ho/testutil/puzzle_play_util.h"

#include "engine/app/rescache.h"
#include "engine/sound/audiodriver.h"
#include "game/app/profile.h"
#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavsmm.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-magglass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace frametest {

// Silent samples that keep their names, from a loader that notes every
// name the sounds ask for (a sound that plays looks its sample up first).
class NamedSample : public Sample {
public:
    explicit NamedSample(char const* psName) { m_sName = psName; }
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
};

class AskedSamples : public IResourceLoader<Sample> {
public:
    Sample* load(char const* psName) override
    {
        m_asked.push_back(psName);
        return new NamedSample(psName);
    }
    bool exists(char const*) override { return true; }
    bool asked(std::string const& sName) const
    {
        return std::find(m_asked.begin(), m_asked.end(), sName) != m_asked.end();
    }
    std::vector<std::string> m_asked;
};

class GameLauncher : public SuspendableModeManager {
public:
    explicit GameLauncher(puzzleplay::Host* pHost) : m_pHost(pHost) {}
    SuspendableMode* createMode(char const* psSpec, char const* psInstance,
                                KEL::List<KEL::String> const& lFiles) override
    {
        std::string sSpec = psSpec;
        std::string sEngine = sSpec.substr(0, sSpec.find('%'));
        std::string sName = sSpec + "::" + psInstance;
        // The game's engines by the launcher's table, any other type name
        // by the framework's registry.
        SuspendableMode* pMode = TAVSMM::makePuzzle(KEL::String(sEngine.c_str()).toLower(), psSpec, lFiles);
        if (!pMode)
            pMode = SuspendableModeManager::createMode(psSpec, psInstance, lFiles);
        PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(pMode);
        if (!pPuzzle)
            return pMode;
        pMode->setName(sName.c_str());
        bool bTabbed = sSpec.size() > 7 && sSpec.compare(sSpec.size() - 7, 7, "%tabbed") == 0;
        m_frames.emplace_back(bTabbed ? new TAVPMCTabbed(m_pHost, pPuzzle)
                                      : new TAVPuzzleModeCustomizer(m_pHost, pPuzzle));
        pPuzzle->setCustomizer(m_frames.back().get());
        return pMode;
    }
    puzzleplay::Host* m_pHost;
    std::vector<std::unique_ptr<TAVPuzzleModeCustomizer> > m_frames;
};

class FrameFixture : public puzzleplay::PuzzleWindowFixture {
protected:
    void SetUp() override
    {
        PuzzleWindowFixture::SetUp();
        m_profile.m_bTimed = true;
        m_profile.m_fClock = 1200.0f;
        m_profile.m_nSkipsLeft = 0;
        g_pProfile = &m_profile;
        m_pGameLauncher.reset(new GameLauncher(m_pHost));
        m_pHost->m_pLauncher = nullptr;
        m_pApp->getSampleCache().setLoader(&m_samples);
    }
    void TearDown() override
    {
        PuzzleWindowFixture::TearDown();
        m_pGameLauncher.reset();
        g_pProfile = nullptr;
    }

    // The puzzle of the type name started with one definition file.
    template <class T>
    T* startGame(char const* psSpec, char const* psFile, char const* psInstance = "sample")
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        T* pPuzzle = dynamic_cast<T*>(m_pGameLauncher->startMode(psSpec, psInstance, lFiles));
        m_pPuzzle = dynamic_cast<PuzzleMode*>(pPuzzle);
        return pPuzzle;
    }
    TAVPuzzleModeCustomizer* gameFrame() const
    {
        return dynamic_cast<TAVPuzzleModeCustomizer*>(m_pPuzzle->getCustomizer());
    }
    TAVCaseSaveData* currentCase() { return m_profile.getCurrentCase().getObject(); }

    // A real click in the middle of a sprite's screen rectangle, then a
    // frame of no time so its callbacks run.
    ::testing::AssertionResult clickSprite(SpritePtr pSprite)
    {
        if (isNULL(pSprite))
            return ::testing::AssertionFailure() << "no sprite";
        Point centre = pSprite->getBoundingRect().getCenter();
        ::testing::AssertionResult done = clickAt((int)centre.x, (int)centre.y);
        frame(0);
        return done;
    }
    // Frames of 50 ms (the most the application advances in one) for the
    // seconds of the test clock.
    void run(float fSeconds)
    {
        for (int n = (int)(fSeconds * 20.0f + 0.5f); n > 0; --n)
            frame(50);
    }
    // The top mode as a T, or null.
    template <class T>
    T* top()
    {
        return dynamic_cast<T*>(m_pApp->getTopMode());
    }
    template <class T>
    static std::vector<T*> spritesOf(GameMode* pMode) { return modesprites::spritesOf<T>(pMode); }

    TAVProfile m_profile;
    AskedSamples m_samples; // outlives the application
    std::unique_ptr<GameLauncher> m_pGameLauncher;
    PuzzleMode* m_pPuzzle = nullptr;
};

} // namespace frametest

#endif // TESTS_GAME_FRAME_TEST_UTIL_H
