// The window tests of the game's own puzzles: the puzzle fixture of the
// framework (a real window with the sample theme and English texts, a host
// mode below that notes what the frames report, definition files in memory)
// with a launcher of the game's puzzles, which are not registered: it makes
// a puzzle by its engine name (the part of the type name before "%",
// any case) from the class a test names, gives it the framework's frame
// and names the mode as the game does (type name "::" instance).
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_GAME_PUZZLE_UTIL_H
#define TESTS_GAME_GAME_PUZZLE_UTIL_H

#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"

#include "game/app/profile.h"

#include <ctype.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gamepuzzle {

class GameLauncher : public SuspendableModeManager {
public:
    typedef std::function<PuzzleMode*(char const*, KEL::List<KEL::String> const&)> Factory;

    explicit GameLauncher(ICallbackTarget* pHost) : m_pHost(pHost) {}

    static std::string engineOf(char const* psTypeName)
    {
        std::string s = psTypeName;
        s = s.substr(0, s.find('%'));
        for (char& c : s)
            c = (char)tolower((unsigned char)c);
        return s;
    }
    SuspendableMode* createMode(char const* psTypeName, char const* psName,
                                KEL::List<KEL::String> const& lFiles) override
    {
        auto it = m_factories.find(engineOf(psTypeName));
        if (it == m_factories.end())
            return nullptr;
        PuzzleMode* pPuzzle = it->second(psTypeName, lFiles);
        m_frames.emplace_back(new PuzzleModeCustomizer(m_pHost, pPuzzle));
        pPuzzle->setCustomizer(m_frames.back().get());
        pPuzzle->setName((std::string(psTypeName) + "::" + psName).c_str());
        return pPuzzle;
    }

    ICallbackTarget* m_pHost;
    std::map<std::string, Factory> m_factories;
    std::vector<std::unique_ptr<PuzzleModeCustomizer> > m_frames;
};

class GamePuzzleFixture : public puzzleplay::PuzzleWindowFixture {
protected:
    void SetUp() override
    {
        PuzzleWindowFixture::SetUp();
        // The game's common pack (its cursor picture among them).
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/common.dat", false);
        m_pGame.reset(new GameLauncher(static_cast<GameMode*>(m_pHost)));
        m_pProfile.reset(new TAVProfile);
        g_pProfile = m_pProfile.get();
    }
    void TearDown() override
    {
        PuzzleWindowFixture::TearDown();
        g_pProfile = nullptr;
        m_pProfile.reset();
        m_pGame.reset();
    }

    // The puzzle of class T started for the engine of the type name
    // with one definition file (its first push reads it); null when the
    // launcher made none.
    template <class T>
    T* launch(char const* psTypeName, char const* psFile, char const* psName = "test")
    {
        m_pGame->m_factories[GameLauncher::engineOf(psTypeName)] =
            [](char const* psSpec, KEL::List<KEL::String> const& lFiles) -> PuzzleMode* {
            return new T(psSpec, lFiles);
        };
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        return dynamic_cast<T*>(m_pGame->startMode(psTypeName, psName, lFiles));
    }

    // The centre of a sprite's stored pixels on the screen.
    static Point centreOf(SpritePtr const& pSprite) { return pSprite->getContentsBoundingRect().getCenter(); }
    ::testing::AssertionResult clickSprite(SpritePtr const& pSprite)
    {
        Point p = centreOf(pSprite);
        return clickAt((int)p.x, (int)p.y);
    }

    std::unique_ptr<GameLauncher> m_pGame;
    std::unique_ptr<TAVProfile> m_pProfile;
};

} // namespace gamepuzzle

#endif // TESTS_GAME_GAME_PUZZLE_UTIL_H
