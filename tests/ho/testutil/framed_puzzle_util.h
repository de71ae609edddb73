// The window frame of the tests of the framework's registered puzzles: the
// sample study on screen in a real window (dragtest::DragWindowFixture) with
// the English texts and the sample theme, a launcher as its mini-game host
// that starts any registered puzzle by type name and gives it the
// framework's plain frame reporting to the study, and definition files
// kept in memory. The study notes the puzzle results it hears.
#ifndef TESTS_HO_FRAMED_PUZZLE_UTIL_H
#define TESTS_HO_FRAMED_PUZZLE_UTIL_H

#include "ho/testutil/base_scene_util.h"
#include "ho/testutil/drag_window_util.h"

#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace framedtest {

// The scene below the puzzle: notes the results 501 to 506 it hears.
class Study : public scenetest::BaseScene {
public:
    void onCallback(int nId, void* pData) override
    {
        if (nId >= 501 && nId <= 506)
            m_reports.push_back(nId);
        BaseScene::onCallback(nId, pData);
    }
    std::vector<int> m_reports;
};

// Makes the registered puzzle and gives it a frame of the framework that
// reports to the host. The frames belong to the list given (it must
// outlive the puzzles), the launcher to the scene that uses it.
class FramingLauncher : public SuspendableModeManager {
public:
    FramingLauncher(ICallbackTarget* pHost, std::vector<std::unique_ptr<PuzzleModeCustomizer>>* pFrames)
        : m_pHost(pHost), m_pFrames(pFrames)
    {
    }
    SuspendableMode* createMode(char const* psTypeName, char const* psModeName,
                                KEL::List<KEL::String> const& lFiles) override
    {
        SuspendableMode* pMode = SuspendableModeManager::createMode(psTypeName, psModeName, lFiles);
        if (PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(pMode)) {
            m_pFrames->emplace_back(new PuzzleModeCustomizer(m_pHost, pPuzzle));
            pPuzzle->setCustomizer(m_pFrames->back().get());
            ++m_nCreated;
        }
        return pMode;
    }
    ICallbackTarget* m_pHost;
    std::vector<std::unique_ptr<PuzzleModeCustomizer>>* m_pFrames;
    int m_nCreated = 0;
};

class FramedPuzzleFixture : public dragtest::DragWindowFixture {
protected:
    void SetUp() override
    {
        DragWindowFixture::SetUp();
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        addScripts();
        m_pStudy = new Study;
        m_pPuzzleHost = static_cast<GameMode*>(m_pStudy);
        show(m_pStudy);
        m_pStudy->loadScene("study.hos");
        m_pStudy->buildFindList();
        m_pLauncher = new FramingLauncher(static_cast<GameMode*>(m_pStudy), &m_frames);
        m_pStudy->setMiniGameHost(m_pLauncher);
    }
    void TearDown() override
    {
        DragWindowFixture::TearDown();
        m_frames.clear();
    }

    // The study's lamp starts the puzzle ("startminigame type name file");
    // the new top mode as the puzzle class, or null.
    template <class T>
    T* start(std::string const& sType, std::string const& sName, std::string const& sFile)
    {
        m_pStudy->run("lamp", "startminigame " + sType + " " + sName + " " + sFile);
        return dynamic_cast<T*>(m_pApp->getTopMode());
    }

    // The centre of a frame button (a window point).
    static bool centreOf(KEL::SmartPtr<Button> const& pButton, int& nX, int& nY)
    {
        if (isNULL(pButton))
            return false;
        Point p = pButton->getBoundingRect().getCenter();
        nX = (int)p.x;
        nY = (int)p.y;
        return true;
    }
    bool clickButton(KEL::SmartPtr<Button> const& pButton)
    {
        int nX = 0, nY = 0;
        return centreOf(pButton, nX, nY) && clickAt(nX, nY);
    }

    // Frames of 16 ms for the seconds.
    void run(float fSeconds)
    {
        for (float f = 0.0f; f < fSeconds; f += 0.016f)
            frame();
    }
    Study* m_pStudy = nullptr;
    FramingLauncher* m_pLauncher = nullptr;
    std::vector<std::unique_ptr<PuzzleModeCustomizer>> m_frames;
};

} // namespace framedtest

#endif // TESTS_HO_FRAMED_PUZZLE_UTIL_H
