// The sample scene on the screen: a scene mode in a real OpenGL window
// reads the shipped study, builds its find list from a fixed seed and draws
// the background and every placed item in its place; pixels are read back
// from the window. Every shipped scene script of the engine's own loads.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "ho/testutil/scene_test_util.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

using namespace tilestest;
using scenetest::TestScene;

namespace {

const RGB WALL{150, 120, 90};
const RGB FLOOR{90, 60, 40};
const RGB DESK{120, 80, 50};

// A point inside each object of the study and its colour (the boxes of
// tools/gen_images.py).
struct ObjectPixel {
    char const* psId;
    int nX, nY;
    RGB colour;
    RGB behind; // what the study shows there without the object
};
const ObjectPixel OBJECTS[] = {
    {"hammer", 135, 460, {200, 40, 40}, FLOOR},  {"wrench", 235, 490, {40, 180, 60}, FLOOR},
    {"apple", 320, 310, {230, 200, 20}, WALL},   {"pear", 435, 310, {150, 210, 60}, WALL},
    {"coin", 575, 315, {240, 180, 40}, WALL},    {"clock", 660, 120, {40, 60, 200}, WALL},
    {"lamp", 520, 255, {250, 250, 200}, WALL},
};

class SceneDrawTest : public DrawFixture {
protected:
    // The study in a new scene mode on top of the stack, its find list
    // built from the seed.
    TestScene* study(uint32_t nSeed)
    {
        KEL::Random::setFixedSeed(nSeed);
        TestScene* pScene = new TestScene;
        KEL::Random::clearFixedSeed();
        m_pApp->pushMode(pScene);
        pScene->loadScene("study.hos");
        pScene->buildFindList();
        return pScene;
    }
};

TEST_F(SceneDrawTest, TheStudyShowsItsBackgroundAndItemsInPlace)
{
    TestScene* pScene = study(7);
    frame();
    EXPECT_TRUE(near(WALL, pixel(40, 300)));
    EXPECT_TRUE(near(RGB{170, 200, 230}, pixel(150, 100))) << "the window";
    EXPECT_TRUE(near(DESK, pixel(300, 400)));
    EXPECT_TRUE(near(FLOOR, pixel(700, 550)));
    // Every item but the inventory's is in the scene: to be found, or shown
    // as clutter.
    EXPECT_EQ(7, pScene->m_lSceneItems.getLength());
    for (ObjectPixel const& o : OBJECTS)
        EXPECT_TRUE(near(o.colour, pixel(o.nX, o.nY))) << o.psId;
    // The bag's group does not start: the oil can waits outside.
    EXPECT_TRUE(pScene->m_lInventory.isEmpty());

    // Taken out, hidden: the study shows through.
    pScene->removeItem(pScene->item("hammer"), "");
    pScene->setItemInScene(pScene->item("apple"), false);
    frame();
    EXPECT_TRUE(near(FLOOR, pixel(135, 460)));
    EXPECT_TRUE(near(WALL, pixel(320, 310)));
    EXPECT_TRUE(near(RGB{40, 180, 60}, pixel(235, 490))) << "the wrench stays";

    // Holding the oil can: its picture follows the mouse, above the scene.
    pScene->addItem(pScene->item("oilcan"), "");
    EXPECT_EQ(1, pScene->m_lInventory.getLength());
    m_pApp->setMousePosition(400, 500);
    pScene->selectItem(pScene->item("oilcan"));
    frame();
    // The offset (8, 40) of the picture lies under the mouse: the can's
    // body is to the right and above.
    EXPECT_TRUE(near(RGB{120, 120, 130}, pixel(410, 490)));
    EXPECT_TRUE(near(FLOOR, pixel(390, 520)));
}

TEST_F(SceneDrawTest, TheSameSeedPicksTheSameObjectsEveryRun)
{
    std::vector<std::string> runs;
    for (int i = 0; i < 3; ++i) {
        TestScene* pScene = study(1234);
        std::string s;
        int nToFind = 0;
        for (int j = 0; j < pScene->m_lSceneItems.getLength(); ++j) {
            HOItemPtr pItem = pScene->m_lSceneItems.getAt(j);
            s += std::string((char const*)pItem->sId) + "=" + std::to_string(pItem->nState) + " ";
            nToFind += pItem->nClass == HOItem::CLASS_HIDDENOBJECT && pItem->nState == HOItem::STATE_INSCENE;
        }
        // Three picked by the pool and the fixed clock.
        EXPECT_EQ(4, nToFind) << s;
        EXPECT_EQ(HOItem::STATE_INSCENE, pScene->item("clock")->nState);
        runs.push_back(s);
        pScene->endMode();
        frame();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

TEST_F(SceneDrawTest, TheStartActionsRunThroughTheQueue)
{
    TestScene* pScene = study(3);
    pScene->runStartActions();
    EXPECT_EQ((std::vector<std::string>{"$GlobalItem: playsample chime", "apply $GlobalItem: playsample chime"}),
              pScene->takeLog());
    pScene->onItemClicked(pScene->item("lamp"));
    EXPECT_EQ((std::vector<std::string>{"lamp: playsample click", "apply lamp: playsample click"}),
              pScene->takeLog());
    pScene->runEndActions();
    pScene->takeLog();
    // The lamp's click now fails its condition.
    pScene->m_lConditions.addTail("study_done");
    pScene->onItemClicked(pScene->item("lamp"));
    EXPECT_TRUE(pScene->takeLog().empty());
}

TEST_F(SceneDrawTest, EveryShippedSceneLoads)
{
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    std::vector<std::string> scenes;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        // The case scenes ("c01_s01.hos" ...) use the game's own commands,
        // and the developers' cutscene scene "cs_test.hos" the templates
        // its menu hands it: the game's tests load them.
        bool bCaseScene = (sName.size() == 11 && sName[0] == 'c' && sName[3] == '_' && sName[4] == 's') ||
                          sName == "cs_test.hos";
        if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".hos") == 0 && !bCaseScene)
            scenes.push_back(sName);
    }
    closedir(pDir);
    ASSERT_FALSE(scenes.empty());
    for (std::string const& sName : scenes) {
        TestScene* pScene = new TestScene;
        m_pApp->pushMode(pScene);
        EXPECT_NO_THROW({
            pScene->loadScene(sName.c_str());
            pScene->buildFindList();
        }) << sName;
        EXPECT_TRUE(pScene->getBackground()) << sName;
        EXPECT_FALSE(pScene->m_lSceneItems.isEmpty()) << sName;
        pScene->endMode();
        frame();
    }
}

} // namespace
