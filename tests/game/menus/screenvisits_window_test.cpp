// Every screen opened and closed a hundred times over what it opens from
// (the main menu's popups and the case shelf over the menu, the first
// scene over the menu, the in-game menu over that scene) holds no more
// heap afterwards than before, within 1 %: what a visit builds leaves with
// it, and the caches keep no more the hundredth time than the first. The
// heap is the allocator's own count, not the resident size. The first
// visits, which fill the caches and set the first-visit tips' flags, come
// before the measurement. One more visit, after it, stays until the
// screen is at rest and reads every text it shows (screentexts): each
// reads at 4.5 : 1 or better and is whole, its shot saved as
// screenshots/visit_<screen>.png.
#include "engine/testutil/heap_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"

#include "game/app/profile.h"
#include "game/menus/mainmenu.h"
#include "game/menus/tavcredits.h"
#include "game/menus/tavgameoptions.h"
#include "game/play/playmode.h"
#include "game/story/tavingamemenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace {

using gamewindow::MainMenuScreen;

struct Screen {
    char const* psName;
    // Opens the screen over the top mode.
    std::function<void(TAVApp*, MainMenu*)> open;
    // Whether it opens over the first scene rather than over the menu.
    bool bOverScene;
};

// Test names and messages show the screen's name.
void PrintTo(Screen const& screen, std::ostream* pOut)
{
    *pOut << screen.psName;
}

void openScene(TAVApp* pApp)
{
    g_pProfile->m_nCurrentCase = 0;
    g_pProfile->m_pSceneData = nullptr;
    pApp->pushMode(new PlayMode("c01_s01.hos"));
}

Screen const SCREENS[] = {
    {"Options", [](TAVApp*, MainMenu* pMenu) { pMenu->onCallback(MainMenu::ID_OPTIONS, nullptr); }, false},
    {"Credits", [](TAVApp*, MainMenu* pMenu) { pMenu->onCallback(MainMenu::ID_CREDITS, nullptr); }, false},
    {"QuitQuestion", [](TAVApp*, MainMenu* pMenu) { pMenu->onCallback(MainMenu::ID_QUIT, nullptr); }, false},
    {"ChangePlayer", [](TAVApp*, MainMenu* pMenu) { pMenu->onCallback(MainMenu::ID_CHANGE_PLAYER, nullptr); },
     false},
    {"CaseShelf", [](TAVApp*, MainMenu* pMenu) { pMenu->onCallback(MainMenu::ID_PLAY, nullptr); }, false},
    {"FirstScene", [](TAVApp* pApp, MainMenu*) { openScene(pApp); }, false},
    // Escape over the scene, as a player opens it.
    {"InGameMenu",
     [](TAVApp* pApp, MainMenu*) {
         pApp->dispatchKeyDown(27, 0);
         pApp->dispatchKeyUp(27, 0);
     },
     true},
};

// What both tests do with a screen: the mode it opens over, and the
// screen opened once more and read at rest.
class ScreenFixture : public casewindow::CaseWindow, public ::testing::WithParamInterface<Screen> {
protected:
    // The menu, or the first scene over it once its first-visit tips have
    // left (the scene stays).
    GameMode* baseOfScreen()
    {
        GameMode* pBase = m_pApp->getTopMode();
        if (!GetParam().bOverScene)
            return pBase;
        openScene(m_pApp);
        EXPECT_TRUE(framesUntil([&] {
            if (!dynamic_cast<PlayMode*>(m_pApp->getTopMode()))
                m_pApp->getTopMode()->endMode();
            return dynamic_cast<PlayMode*>(m_pApp->getTopMode()) != nullptr;
        }));
        return m_pApp->getTopMode();
    }
    // The screen opened over the base and left 1.2 seconds of the game's
    // clock, the pointer in the corner: every text it shows reads; its
    // shot saved as screenshots/visit_<screen><suffix>.png. The seconds
    // are the test's frames of 50 ms each, not the wall clock's: a frame
    // of real time covers a tenth of a second at most, so on a loaded
    // machine a wall-clock second passes far less of the game's time, and
    // a tip (grown and faded in over its first 0.75 s) was read half in.
    void readAtRest(GameMode* pBase, std::string const& sSuffix)
    {
        GetParam().open(m_pApp, menu());
        ASSERT_NE(pBase, m_pApp->getTopMode()) << GetParam().psName << " did not open";
        m_pInput->moveInWindow(790, 590);
        passTime(1.2f);
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        shot.save(std::string("visit_") + GetParam().psName + sSuffix);
        screentexts::expectEveryTextReads(m_pApp, shot, std::string("visit_") + GetParam().psName);
    }
};

class ScreenVisits : public ScreenFixture {
protected:
    enum { VISITS = 100, WARM_UP_VISITS = 3, FRAMES_OPEN = 5 };

    // One visit: the screen opens over the base, draws a few frames, and
    // everything above the base ends and leaves.
    void visit(GameMode* pBase)
    {
        GetParam().open(m_pApp, menu());
        ASSERT_NE(pBase, m_pApp->getTopMode()) << GetParam().psName << " did not open";
        for (int i = 0; i < FRAMES_OPEN; ++i)
            frame();
        pBase->closeModesAbove();
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pBase; }));
        frame();
    }
};

TEST_P(ScreenVisits, AHundredVisitsKeepTheHeapWithinOnePercent)
{
    startWithPlayer();
    GameMode* pBase = baseOfScreen();
    for (int i = 0; i < 10; ++i)
        frame();
    for (int i = 0; i < WARM_UP_VISITS; ++i)
        ASSERT_NO_FATAL_FAILURE(visit(pBase));
    size_t nBefore = heaputil::heapInUse();
    for (int i = 0; i < VISITS; ++i)
        ASSERT_NO_FATAL_FAILURE(visit(pBase)) << "visit " << i;
    size_t nAfter = heaputil::heapInUse();
    long nGrowth = (long)nAfter - (long)nBefore;
    // The screen once more, at rest: every text it shows reads.
    ASSERT_NO_FATAL_FAILURE(readAtRest(pBase, ""));
    pBase->closeModesAbove();
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pBase; }));
    RecordProperty("heap_before", std::to_string(nBefore));
    RecordProperty("heap_growth", std::to_string(nGrowth));
    EXPECT_LT((double)nGrowth, 0.01 * (double)nBefore)
        << GetParam().psName << ": " << nBefore << " bytes before, " << nAfter << " after " << (int)VISITS
        << " visits";
}

// The same screens in German, each opened once over what it opens from
// and left at rest (a second of the game's clock): every text it shows
// reads and is whole, its shot saved as screenshots/visit_<screen>_de.png.
class GermanScreenVisits : public ScreenFixture {};

TEST_P(GermanScreenVisits, EveryTextReads)
{
    startWithPlayer({"--lang", "de"});
    GameMode* pBase = baseOfScreen();
    readAtRest(pBase, "_de");
}

class LeavingAScreen : public MainMenuScreen {
protected:
    std::set<std::string> cachedImages()
    {
        std::set<std::string> names;
        KEL::List<KEL::String> lNames = m_pApp->getCachedImageNames();
        for (int i = 0; i < lNames.getLength(); ++i)
            names.insert(std::string(lNames.getAt(i)));
        return names;
    }
};

// The menu purges the caches as it comes back to the top, while the scene
// it comes back from still waits for its deletion at the end of the frame:
// the pictures only the scene held leave once it is gone, not at some
// later screen change.
TEST_F(LeavingAScreen, TheScenesPicturesLeaveTheCacheWithTheScene)
{
    startWithPlayer();
    for (int i = 0; i < 10; ++i)
        frame();
    std::set<std::string> atMenu = cachedImages();
    MainMenu* pMenu = menu();
    openScene(m_pApp);
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_TRUE(m_pApp->isImageCached("c01_s01_room"));
    size_t nSceneHeap = heaputil::heapInUse();
    pMenu->closeModesAbove();
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    frame();
    std::set<std::string> kept;
    for (std::string const& sName : cachedImages())
        if (!atMenu.count(sName))
            kept.insert(sName);
    EXPECT_TRUE(kept.empty()) << "still cached: " << ::testing::PrintToString(kept);
    EXPECT_FALSE(m_pApp->isImageCached("c01_s01_room"));
    EXPECT_LT(heaputil::heapInUse(), nSceneHeap);
}

INSTANTIATE_TEST_SUITE_P(EachScreen, ScreenVisits, ::testing::ValuesIn(SCREENS),
                         [](::testing::TestParamInfo<Screen> const& info) { return std::string(info.param.psName); });
INSTANTIATE_TEST_SUITE_P(EachScreen, GermanScreenVisits, ::testing::ValuesIn(SCREENS),
                         [](::testing::TestParamInfo<Screen> const& info) { return std::string(info.param.psName); });

} // namespace
