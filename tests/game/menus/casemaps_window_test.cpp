// The five cases' maps in the game's window, as a player meets them: every
// visit of every case's shipped story opened from the bookshelf with real
// clicks, its map read back from the screen. Each case's map is its own
// picture, each visit's place is its own spot, and the case's road (the
// one colour of the maps' red ink) joins the case's places in the order
// of its visits and ends at the last one; every text on the maps reads.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "game/menus/caselist.h"
#include "game/menus/caseselection.h"
#include "game/menus/mapmode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "game/story/tavtipmode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using screenlook::Colour;
using screenlook::Shot;

// The road's ink (tools/gen_map_images.py).
Colour const ROAD = {176, 36, 84};
Rect const MAP_AREA(140, 0, 800, 600);

bool isRoad(Colour const& c)
{
    return std::abs(c.r - ROAD.r) <= 18 && std::abs(c.g - ROAD.g) <= 18 && std::abs(c.b - ROAD.b) <= 18;
}

Rect grown(Rect const& r, int n) { return Rect(r.left - n, r.top - n, r.right + n, r.bottom + n); }

// The pixels of the rectangle's outline, once round from its top-left.
std::vector<Point> ring(Rect const& r)
{
    std::vector<Point> v;
    for (int x = r.left; x < r.right; ++x)
        v.push_back(Point((float)x, (float)r.top));
    for (int y = r.top; y < r.bottom; ++y)
        v.push_back(Point((float)r.right, (float)y));
    for (int x = r.right; x > r.left; --x)
        v.push_back(Point((float)x, (float)r.bottom));
    for (int y = r.bottom; y > r.top; --y)
        v.push_back(Point((float)r.left, (float)y));
    return v;
}

// How many times the road crosses the ring round the place: once where
// the road starts or ends, twice where it passes.
int crossings(Shot const& shot, Rect const& place)
{
    std::vector<Point> v = ring(grown(place, 10));
    int n = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        Point const& a = v[(i + v.size() - 1) % v.size()];
        Point const& b = v[i];
        n += !isRoad(shot.at((int)a.x, (int)a.y)) && isRoad(shot.at((int)b.x, (int)b.y));
    }
    return n;
}

// The share of the road's pixels on the map that a walk along the road
// reaches from the first place (the places' boxes taken as road, since the
// button drawn over the current one hides the road there).
double reached(Shot const& shot, std::vector<Rect> const& places, std::vector<bool>* pTouched)
{
    int const w = MAP_AREA.getWidth(), h = MAP_AREA.getHeight();
    auto inPlace = [&](int x, int y) {
        for (Rect const& r : places)
            if (grown(r, 1).pointInside(x, y))
                return true;
        return false;
    };
    std::vector<char> passable((size_t)w * h), seen((size_t)w * h, 0);
    int nRoad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool bRoad = isRoad(shot.at(MAP_AREA.left + x, y));
            nRoad += bRoad;
            passable[(size_t)y * w + x] = bRoad || inPlace(MAP_AREA.left + x, y);
        }
    std::vector<int> todo;
    Rect const& first = places[0];
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x)
            if (MAP_AREA.pointInside(x, y)) {
                seen[(size_t)y * w + (x - MAP_AREA.left)] = 1;
                todo.push_back(y * w + (x - MAP_AREA.left));
            }
    int nReached = 0;
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        int x = n % w, y = n / w;
        nReached += isRoad(shot.at(MAP_AREA.left + x, y));
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i].pointInside(MAP_AREA.left + x, y))
                (*pTouched)[i] = true;
        int const dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            size_t m = (size_t)ny * w + nx;
            if (passable[m] && !seen[m]) {
                seen[m] = 1;
                todo.push_back((int)m);
            }
        }
    }
    return nRoad ? (double)nReached / nRoad : 0.0;
}

class CaseMaps : public casewindow::CaseWindow {
protected:
    // The case's map at the node, as a player who saved there finds it:
    // the book, Continue and Yes.
    void openMapAt(int nCase, int nNode)
    {
        g_pProfile->m_lCases.getAt(nCase)->m_bOpen = true;
        g_pProfile->m_lCases.getAt(nCase)->m_nMapNode = nNode;
        ASSERT_NO_FATAL_FAILURE(openShelf());
        CaseSelectionMode* pShelf = shelf();
        clickOn(pShelf->getBook(nCase));
        ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
        clickOn(pShelf->getContinueButton());
        ASSERT_TRUE(framesUntil([&] { return top<TAVContinueCase>() != nullptr; }));
        clickOn(top<TAVContinueCase>()->getButton(TAVPOPUP_YES));
        ASSERT_TRUE(framesUntil([&] { return map() != nullptr && map()->getLocationButton(); }));
    }
    // Save and exit through the map's menu button: the main menu again.
    void leaveMap()
    {
        clickOn(map()->getMenuButton().getObject());
        ASSERT_TRUE(framesUntil([&] { return top<TAVInGameMenu>() != nullptr; }));
        frame();
        clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_QUIT).getObject());
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    }
    Shot shoot(std::string const& sName)
    {
        m_pInput->moveInWindow(70, 400); // over the panel, off the map
        frame();
        frame();
        Shot shot = Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        shot.save(sName);
        return shot;
    }
};

TEST_F(CaseMaps, EachCaseHasItsOwnMapAndItsRoadJoinsItsPlacesInTheOrderOfItsVisits)
{
    startWithPlayer();
    CaseList cases;
    cases.readCases();
    ASSERT_EQ(5, cases.getCases().getLength());
    std::vector<Shot> firsts;
    std::vector<std::vector<Rect>> places(5);
    testrows::eachIndex(5, [&](int nCase) {
        SCOPED_TRACE("case " + std::to_string(nCase + 1));
        Case* pCase = cases.getCase(nCase);
        std::vector<Shot> shots;
        for (int nNode = 0; nNode < pCase->m_lNodes.getLength(); ++nNode) {
            if (pCase->m_lNodes.getAt(nNode)->m_nKind != 1)
                continue;
            ASSERT_NO_FATAL_FAILURE(openMapAt(nCase, nNode));
            places[nCase].push_back(map()->getLocationButton()->getContentsBoundingRect());
            std::string sName = "case_map_" + std::to_string(nCase + 1) + "_" + std::to_string(shots.size() + 1);
            shots.push_back(shoot(sName));
            screentexts::expectEveryTextReads(m_pApp, shots.back(), sName);
            ASSERT_NO_FATAL_FAILURE(leaveMap());
        }
        ASSERT_GE(places[nCase].size(), 2u);
        firsts.push_back(shots[0]);
        std::vector<Rect> const& at = places[nCase];
        for (size_t i = 0; i < at.size(); ++i) {
            SCOPED_TRACE("visit " + std::to_string(i + 1) + " at " + screenlook::describe(at[i]));
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(at[i].intersects(at[j])) << "each visit has its own place; visit " << j + 1;
            // On the map of every visit the road leaves the first place,
            // passes the places between and ends at the last.
            for (size_t k = 0; k < shots.size(); ++k) {
                int nExpected = (i == 0 || i + 1 == at.size()) ? 1 : 2;
                EXPECT_EQ(nExpected, crossings(shots[k], at[i])) << "on the map of visit " << k + 1;
            }
        }
        for (size_t k = 0; k < shots.size(); ++k) {
            std::vector<bool> touched(at.size(), false);
            EXPECT_GT(reached(shots[k], at, &touched), 0.99) << "the road is one, from the first place";
            EXPECT_EQ(std::vector<bool>(at.size(), true), touched) << "it reaches every place";
        }
    });
    // Five parts of the town: each map differs from every other in most of
    // its pixels, and no two cases start at the same place.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < a; ++b) {
            EXPECT_GT(screenlook::differing(firsts[a], MAP_AREA, firsts[b], MAP_AREA), 0.3)
                << "cases " << b + 1 << " and " << a + 1;
            EXPECT_FALSE(places[a][0] == places[b][0]) << "cases " << b + 1 << " and " << a + 1;
        }
}

} // namespace
