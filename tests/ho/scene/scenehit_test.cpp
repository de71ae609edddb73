// The hit test and the mouse handlers: pixels by alpha (the hotspot image
// above 128, the picture above 0), the nine sample points of the click
// tolerance, hidden objects beating other items, the states and tags that
// keep items out; button releases while busy, the right button, misses.
#include "ho/testutil/base_scene_util.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

class SceneHitTest : public BaseSceneFixture {
protected:
    // wall: opaque over (0,0)-(100,100) but for a hole at (50,50);
    // obj: a hidden object of one pixel at (60,60), on the wall;
    // line: a line one pixel wide at x 130;
    // hot: opaque over (0,100)-(40,120), its hotspot image with alpha 128
    //      at (5,105) and 129 at (6,105).
    BaseScene* board()
    {
        library().mPictures["wall"] = imagetest::Picture{CANVAS_WIDTH, CANVAS_HEIGHT, true, [](int x, int y) {
            bool bIn = x < 100 && y < 100 && !(x == 50 && y == 50);
            return bIn ? Color(50, 50, 50, 255) : Color(0, 0, 0, 0);
        }};
        addItemPicture("obj_f", Rect(60, 60, 61, 61), Color(200, 0, 0, 255));
        addItemPicture("line", Rect(130, 0, 131, 100), Color(0, 200, 0, 255));
        addItemPicture("hot", Rect(0, 100, 40, 120), Color(0, 0, 200, 255));
        library().mPictures["hot_hs"] = imagetest::Picture{CANVAS_WIDTH, CANVAS_HEIGHT, true, [](int x, int y) {
            if (y == 105 && x == 5)
                return Color(255, 255, 255, 128);
            if (y == 105 && x == 6)
                return Color(255, 255, 255, 129);
            return Color(0, 0, 0, 0);
        }};
        BaseScene* pScene = base("Group things\nItem obj\nGroup walls\nClass sceneitem\nItem wall\nItem line\n"
                                 "Item hot\n",
                                 {});
        return pScene;
    }
    static std::string hit(BaseScene* pScene, float x, float y)
    {
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        HOItemPtr p = pScene->hitTest(Point(x, y), lStates);
        return p ? (char const*)p->sId : "-";
    }
};

TEST_F(SceneHitTest, PixelsDecideAtTheClickPointAlone)
{
    BaseScene* pScene = board();
    EXPECT_EQ("wall", hit(pScene, 30, 30));
    EXPECT_EQ("-", hit(pScene, 50, 50)) << "a hole in the wall";
    EXPECT_EQ("obj", hit(pScene, 60, 60));
    EXPECT_EQ("wall", hit(pScene, 55, 60));
    EXPECT_EQ("line", hit(pScene, 130, 50));
    EXPECT_EQ("-", hit(pScene, 131, 50));
    // The hotspot image decides, above 128; the picture is not consulted.
    EXPECT_EQ("-", hit(pScene, 5, 105));
    EXPECT_EQ("hot", hit(pScene, 6, 105));
    EXPECT_EQ("-", hit(pScene, 20, 110));
}

TEST_F(SceneHitTest, TheToleranceSamplesNinePointsAndHiddenObjectsWin)
{
    BaseScene* pScene = board();
    std::unique_ptr<KEL::List<Point> > pPoints(pScene->getClickPoints(Point(10, 20)));
    std::string s;
    for (int i = 0; i < pPoints->getLength(); ++i)
        s += std::to_string((int)pPoints->getAt(i).x) + "," + std::to_string((int)pPoints->getAt(i).y) + " ";
    EXPECT_EQ("5,15 5,20 5,25 10,15 10,20 10,25 15,15 15,20 15,25 ", s);

    pScene->setClickToleranceEnabled(true);
    EXPECT_EQ("wall", hit(pScene, 50, 50)) << "the neighbours of the hole";
    // The object wins one point of nine, the wall the other eight.
    EXPECT_EQ("obj", hit(pScene, 55, 60));
    EXPECT_EQ("obj", hit(pScene, 65, 65));
    EXPECT_EQ("line", hit(pScene, 125, 50));
    EXPECT_EQ("-", hit(pScene, 127, 50)) << "no sample point on the line";
    // A hidden object that is shown votes with the others.
    pScene->item("obj")->nState = HOItem::STATE_SHOWN;
    EXPECT_EQ("wall", hit(pScene, 55, 60));
}

TEST_F(SceneHitTest, FoundHiddenAndUnclickableItemsAreNotHit)
{
    BaseScene* pScene = board();
    pScene->item("obj")->nState = HOItem::STATE_FOUND;
    EXPECT_EQ("wall", hit(pScene, 60, 60));
    pScene->item("line")->nState = HOItem::STATE_HIDDEN;
    EXPECT_EQ("-", hit(pScene, 130, 50));
    pScene->setItemTag(pScene->item("wall"), "notclickable", "");
    EXPECT_EQ("-", hit(pScene, 30, 30));
    // An inventory item with a sprite is hit first, in any state.
    HOItemPtr pWall = pScene->item("wall");
    pScene->m_lInventory.addTail(pWall);
    pWall->nState = HOItem::STATE_HIDDEN;
    EXPECT_EQ("wall", hit(pScene, 30, 30));
}

TEST_F(SceneHitTest, ButtonReleases)
{
    BaseScene* pScene = board();
    pScene->m_bBusy = 1;
    EXPECT_FALSE(pScene->onMouseButtonUp(1, 60, 60));
    EXPECT_EQ(Point(0, 0), pScene->getLastClickPoint());
    EXPECT_TRUE(pScene->m_lMisclickTimes.isEmpty());
    pScene->m_bBusy = 0;
    EXPECT_FALSE(pScene->onMouseButtonUp(2, 60, 60));
    EXPECT_TRUE(pScene->onMouseButtonUp(4, 60, 60));

    // A miss with nothing held counts a misclick and is not consumed.
    EXPECT_FALSE(pScene->onMouseButtonUp(1, 150, 110));
    EXPECT_EQ(Point(150, 110), pScene->getLastClickPoint());
    EXPECT_EQ(1, pScene->m_lMisclickTimes.getLength());
    // A hit runs the click: the object is found.
    EXPECT_TRUE(pScene->onMouseButtonUp(1, 60, 60));
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->item("obj")->nState);
    EXPECT_TRUE(pScene->m_lMisclickTimes.isEmpty());
    // Five quick misses call the penalty.
    for (int i = 0; i < 5; ++i) {
        pScene->onMouseButtonUp(1, 150, 110);
        m_pPlatform->m_nNow += 900;
    }
    EXPECT_EQ(1, pScene->m_nPenalties);
}

} // namespace
