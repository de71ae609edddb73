// The frame of the window tests that play the framework's puzzles: the
// engine in a real window with the sample theme and English texts (the
// drag tests' fixture), a host mode below the puzzles that notes what
// their frames report, definition files in memory, and a launcher that
// starts a puzzle by its registered type name and gives it the framework's
// own frame (the game's customizer stands aside). Solve later takes the
// puzzle off the stack through the launcher, as a scene does.
#ifndef TESTS_HO_PUZZLE_PLAY_UTIL_H
#define TESTS_HO_PUZZLE_PLAY_UTIL_H

#include "ho/testutil/drag_window_util.h"

#include "engine/ui/button.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace puzzleplay {

class FramingLauncher;

// The mode below the puzzles: notes every id its puzzles' frames send.
class Host : public GameMode {
public:
    void onCallback(int nId, void* pData) override;
    std::vector<int> m_ids;
    FramingLauncher* m_pLauncher = nullptr;
};

// Starts registered puzzles, each with a frame of its own reporting to the
// host; owns the frames.
class FramingLauncher : public SuspendableModeManager {
public:
    explicit FramingLauncher(Host* pHost) : m_pHost(pHost) { pHost->m_pLauncher = this; }
    SuspendableMode* createMode(char const* psTypeName, char const* psModeName,
                                KEL::List<KEL::String> const& lFiles) override
    {
        SuspendableMode* pMode = SuspendableModeManager::createMode(psTypeName, psModeName, lFiles);
        if (PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(pMode)) {
            m_frames.emplace_back(new PuzzleModeCustomizer(m_pHost, pPuzzle));
            pPuzzle->setCustomizer(m_frames.back().get());
        }
        return pMode;
    }
    Host* m_pHost;
    std::vector<std::unique_ptr<PuzzleModeCustomizer> > m_frames;
};

inline void Host::onCallback(int nId, void* pData)
{
    m_ids.push_back(nId);
    if (nId == PuzzleMode::CB_SOLVE_LATER && m_pLauncher && pData)
        m_pLauncher->suspendMode(dynamic_cast<SuspendableMode*>(static_cast<GameMode*>(pData)));
}

class PuzzleWindowFixture : public dragtest::DragWindowFixture {
protected:
    void SetUp() override
    {
        DragWindowFixture::SetUp();
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        addScripts();
        m_pHost = new Host;
        m_pPuzzleHost = m_pHost;
        m_pLauncher.reset(new FramingLauncher(m_pHost));
        show(m_pHost);
    }
    void TearDown() override
    {
        DragWindowFixture::TearDown();
        m_pLauncher.reset();
    }

    // The puzzle of the registered type started with one definition file
    // (the first push reads it); null when it is not of class T.
    template <class T>
    T* start(char const* psType, char const* psFile, char const* psName = "test")
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        return dynamic_cast<T*>(m_pLauncher->startMode(psType, psName, lFiles));
    }

    // The message of what the call throws ("(no exception)" when nothing).
    template <class F>
    static std::string thrown(F const& call)
    {
        try {
            call();
        } catch (KEL::Exception& e) {
            return e.getMessage();
        }
        return "(no exception)";
    }

    // Any button by its X number (1 left, 2 middle, 3 right, 4 and 5 the
    // wheel) pressed and released where the pointer is, pumped until the
    // condition holds.
    bool clickButton(unsigned nButton, std::function<bool()> const& done)
    {
        m_pInput->button(nButton, true);
        m_pInput->button(nButton, false);
        return until(done);
    }

    // A frame button (Solve later, Skip) clicked by the pointer.
    bool clickFrameButton(KEL::SmartPtr<Button> const& pButton)
    {
        if (isNULL(pButton))
            return false;
        Point centre = pButton->getBoundingRect().getCenter();
        return clickAt((int)centre.x, (int)centre.y);
    }

    bool onStack(GameMode* pMode)
    {
        for (int i = 0;; ++i) {
            try {
                if (m_pApp->getModeAt(i) == pMode)
                    return true;
            } catch (KEL::Exception&) {
                return false;
            }
        }
    }

    // How often the host heard the id.
    int heard(int nId) const
    {
        int n = 0;
        for (int i : m_pHost->m_ids)
            n += i == nId;
        return n;
    }

    Host* m_pHost = nullptr;
    std::unique_ptr<FramingLauncher> m_pLauncher;
};

} // namespace puzzleplay

#endif // TESTS_HO_PUZZLE_PLAY_UTIL_H
