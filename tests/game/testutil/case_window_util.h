// The game's case screens in its window with real X input, on top of the
// main menu's fixture: the shelf's book and play button, the first map,
// the window saved as a screenshot, the modes on the stack, the map's
// location button, the tips over a scene and the points where a click
// means an object of the scene. Include "engine/testutil/sdl_test_util.h"
// first.
#ifndef TESTS_GAME_CASE_WINDOW_UTIL_H
#define TESTS_GAME_CASE_WINDOW_UTIL_H

#include "game/testutil/game_window_util.h"
#include "game/testutil/puzzle_hands.h"
#include "game/testutil/screen_look_util.h"

#include "game/menus/caseselection.h"
#include "game/menus/mapmode.h"
#include "game/play/playmode.h"
#include "game/story/videocutscenemode.h"
#include "ho/modes/puzzlemode.h"
#include "game/story/tavtipmode.h"
#include "kel/file.h"
#include "kel/hash_impl.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace casewindow {

class CaseWindow : public gamewindow::MainMenuScreen {
protected:
    // The case's book and its play button: the map is built.
    void playCase(int nCase)
    {
        CaseSelectionMode* pShelf = shelf();
        ASSERT_TRUE(pShelf);
        clickOn(pShelf->getBook(nCase));
        ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
        clickOn(pShelf->getPlayButton());
        ASSERT_TRUE(framesUntil([&] { return findMode<MapMode>() != nullptr; }));
    }
    // The window after two more frames, saved as screenshots/<name>.png.
    screenlook::Shot shoot(std::string const& sName)
    {
        frame();
        frame();
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        EXPECT_EQ(800, shot.width());
        shot.save(sName);
        return shot;
    }
    // Play on the main menu: the shelf, its first-visit tip closed.
    void openShelf()
    {
        clickOn(menu()->getButton(MainMenu::ID_PLAY));
        // The shelf's tip comes at the player's first visit only.
        ASSERT_TRUE(framesUntil([&] { return top<TAVTipMode>() != nullptr || shelf() != nullptr; }));
        if (top<TAVTipMode>())
            closeTip();
        ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    }
    // The case's book popup open.
    void openBook(int nCase)
    {
        CaseSelectionMode* pShelf = shelf();
        clickOn(pShelf->getBook(nCase));
        ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
    }
    // The first map of the first case, past its movie.
    void openMap(bool bTimed)
    {
        openShelf();
        g_pProfile->m_bTimed = bTimed;
        g_pProfile->m_lCases.getAt(0)->reset();
        openBook(0);
        clickOn(shelf()->getPlayButton());
        ASSERT_TRUE(framesUntil([&] { return top<VideoCutsceneMode>() != nullptr; }));
        m_pInput->tap(XK_Escape);
        ASSERT_TRUE(framesUntil([&] { return map() != nullptr; }));
    }
    CaseSelectionMode* shelf() { return dynamic_cast<CaseSelectionMode*>(m_pApp->getTopMode()); }
    MapMode* map() { return dynamic_cast<MapMode*>(m_pApp->getTopMode()); }
    template <class T> T* top() { return dynamic_cast<T*>(m_pApp->getTopMode()); }
    // The stack from the top down to the main menu.
    std::vector<GameMode*> stack()
    {
        std::vector<GameMode*> modes;
        for (int i = 0;; ++i) {
            GameMode* pMode = m_pApp->getModeAt(i);
            modes.push_back(pMode);
            if (dynamic_cast<MainMenu*>(pMode))
                return modes;
        }
    }
    template <class T> T* findMode()
    {
        for (GameMode* pMode : stack())
            if (T* p = dynamic_cast<T*>(pMode))
                return p;
        return nullptr;
    }
    // A point where a click means the item, searched over its picture.
    bool pointOf(PlayMode* pScene, HOItemPtr pItem, Point* pPoint)
    {
        Rect r = pItem->pSprite->getContentsBoundingRect();
        KEL::List<int> lStates(HOItem::STATE_INSCENE);
        for (int y = r.top + 2; y < r.bottom; y += 3)
            for (int x = std::max(r.left, (int)PlayMode::PANEL_RIGHT + 5) + 2; x < r.right; x += 3)
                if (pScene->hitTest(Point((float)x, (float)y), lStates) == pItem) {
                    *pPoint = Point((float)x, (float)y);
                    return true;
                }
        return false;
    }
    // The same, but the middle one of the item's points whose
    // neighbours mean it too, well inside its drawn pixels.
    bool innerPointOf(PlayMode* pScene, HOItemPtr pItem, Point* pPoint)
    {
        Rect r = pItem->pSprite->getContentsBoundingRect();
        KEL::List<int> lStates(HOItem::STATE_INSCENE);
        auto means = [&](int x, int y) {
            Point p((float)x, (float)y);
            return pScene->isItemAtPoint(pItem, p) && pScene->hitTest(p, lStates) == pItem;
        };
        std::vector<Point> points;
        for (int y = r.top + 2; y < r.bottom; y += 2)
            for (int x = std::max(r.left, (int)PlayMode::PANEL_RIGHT + 5) + 2; x < r.right; x += 2)
                if (means(x, y) && means(x - 2, y) && means(x + 2, y) && means(x, y - 2) && means(x, y + 2))
                    points.push_back(Point((float)x, (float)y));
        if (points.empty())
            return pointOf(pScene, pItem, pPoint);
        *pPoint = points[points.size() / 2];
        return true;
    }
    // A real click on the scene's item where it is drawn; the puzzle it
    // starts, once on top (null when none comes).
    PuzzleMode* clickForPuzzle(PlayMode* pScene, char const* psItem)
    {
        HOItemPtr pItem = pScene->getItem(psItem);
        Point at;
        if (!pItem || !innerPointOf(pScene, pItem, &at) || !pointerTo((int)at.x, (int)at.y))
            return nullptr;
        m_pInput->click(1);
        PuzzleMode* pPuzzle = nullptr;
        framesUntil([&] { return (pPuzzle = top<PuzzleMode>()) != nullptr; });
        return pPuzzle;
    }
    // A tip over the scene is closed with its OK button.
    void dismissTip()
    {
        if (TAVTipMode* pTip = top<TAVTipMode>()) {
            if (pTip->getButton() && pTip->getButton()->getAlpha() >= 1.0f) {
                clickOn(pTip->getButton().getObject());
                framesUntil([&] { return m_pApp->getTopMode() != pTip; }, 3000);
            }
        }
    }
    void moveTo(int nX, int nY) { ASSERT_TRUE(pointerTo(nX, nY)); }
    ::testing::AssertionResult pointerTo(int nX, int nY)
    {
        m_pInput->moveInWindow(nX, nY);
        ::testing::AssertionResult there =
            framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); });
        if (!there)
            there << " (the pointer moved to " << nX << "," << nY << ")";
        return there;
    }
    // Game time passing as fast as the frames go: frames of 50 ms, the
    // most the application advances in one.
    void passTime(float fSeconds)
    {
        for (int n = (int)(fSeconds * 20.0f + 0.5f); n > 0; --n) {
            uint32_t nNow = m_pApp->getTicks();
            uint32_t nLast = nNow - 50, nNext = nNow;
            m_pApp->frame(nLast, nNext, false);
        }
        m_nLastTick = m_pApp->getTicks();
    }
    // Frames of 50 ms of game time, as passTime's, until the condition
    // holds; a failure, with what the game saw last, once the game has run
    // the seconds given without it. A fade, a text typed out letter by
    // letter or a count-up so ends after the same frames on a fast machine
    // and on a loaded one, where frames that each cover the time since the
    // last would be fewer and longer than the game's steps (a typed letter
    // a frame at most).
    ::testing::AssertionResult passTimeUntil(std::function<bool()> const& condition, float fMostSeconds = 30.0f)
    {
        return sdltest::stepsUntil([this] { passTime(0.05f); }, condition, (int)(fMostSeconds * 20.0f + 0.5f),
                                   [this] { return seen(); });
    }
    // This fixture's input and frames for a puzzle solver.
    puzzlehands::Hands hands()
    {
        return puzzlehands::Hands(
            m_pApp, m_pInput.get(), [this] { frame(); },
            [this](std::function<bool()> const& condition) { return framesUntil(condition); },
            [this](int nX, int nY) { return pointerTo(nX, nY); }, [this](float fSeconds) { passTime(fSeconds); });
    }
    // The player's profile as the configuration file tav.dat in the test's
    // folder holds it, handed to read; false (read not called) when the
    // file holds no such profile. The reading manager saves its copy on its
    // way out: the game's own records are saved again after it.
    bool readSavedProfile(char const* psId, std::function<void(TAVProfile*)> const& read)
    {
        KEL::Hash<KEL::String, KEL::String> hTable(97);
        {
            KEL::File file((m_sFolder + "/tav.dat").c_str(), KEL::File::MODE_READ);
            EXPECT_TRUE(GameApp::readConfigTable(&file, hTable));
        }
        if (!hTable.hasKey(ProfileManager::PROFILES_KEY))
            return false;
        bool bRead = false;
        {
            TAVProfileManager manager;
            manager.decodeProfiles(hTable.getAt(ProfileManager::PROFILES_KEY));
            if (manager.hasProfile(psId)) {
                read(static_cast<TAVProfile*>(manager.getProfile(psId)));
                bRead = true;
            }
        }
        if (g_pPM)
            g_pPM->save();
        return bRead;
    }
    // The middle of the location button's place on the map.
    Point locationCentre(MapMode* pMap)
    {
        Rect r = pMap->getLocationButton()->getContentsBoundingRect();
        return Point((float)(r.left + r.right) / 2.0f, (float)(r.top + r.bottom) / 2.0f);
    }
};

} // namespace casewindow

#endif // TESTS_GAME_CASE_WINDOW_UTIL_H
