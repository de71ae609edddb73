// Scene events: the candidate action names of an event and which one is
// queued, the place of an item in its group, clicks by class and state, the
// held item, items brought into and taken out of the scene, and the scene's
// start and end.
#include "ho/testutil/scene_test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace scenetest;
using Log = std::vector<std::string>;

class SceneEventsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        addObjectPictures({"hammer", "saw", "drill", "coin", "lamp"});
        addSolidPicture("oilcan", 20, 10, Color(90, 90, 90, 255));
        addSolidPicture("rag", 20, 10, Color(90, 90, 90, 255));
    }

    // A scene of three tools, a coin alone in its group, a lamp (a scene
    // item) and two inventory items. mItemLines adds lines to an item's
    // block, sTail lines after the groups. The groups' "find" keeps the
    // default click actions away.
    TestScene* tools(std::string const& sTail, std::map<std::string, std::string> mItemLines = {})
    {
        TestScene* pScene = load("Background bg\n"
                                 "Group tools\nAction Find\nDo find\n"
                                 "Item hammer\n" + mItemLines["hammer"] +
                                 "Item saw\nItem drill\n"
                                 "Group purse\nAction Find\nDo find\nItem coin\n"
                                 "Group scenery\nClass sceneitem\nItem lamp\n" + mItemLines["lamp"] +
                                 "Group bag\nClass inventory\nItem oilcan\n" + mItemLines["oilcan"] +
                                 "Item rag\nSelectedOffset 2 3\n" + mItemLines["rag"] +
                                 "EndGroup\n" + sTail);
        pScene->buildFindList();
        for (char const* psId : {"oilcan", "rag"})
            pScene->insertItem(pScene->item(psId));
        return pScene;
    }

    // The name an event queued on the item ("" for none).
    static std::string queued(TestScene* pScene, char const* psId, char const* psEvent,
                              char const* psHeld = nullptr)
    {
        HOItemPtr pItem = pScene->item(psId);
        pItem->lPendingActions.removeAll();
        pScene->triggerAction(pItem, psEvent, psHeld ? pScene->item(psHeld) : HOItemPtr());
        return pItem->lPendingActions.isEmpty() ? "" : (char const*)pItem->lPendingActions.getAt(0);
    }
};

// Action lines for the names given: "group:name" declares it in that
// group's scope, a bare name outside any group.
std::string actions(std::vector<std::string> const& vNames)
{
    std::string s;
    for (std::string const& sName : vNames) {
        size_t nColon = sName.find(':');
        if (nColon != std::string::npos)
            s += "Group " + sName.substr(0, nColon) + "\nAction " + sName.substr(nColon + 1) + "\nEndGroup\n";
        else
            s += "Action " + sName + "\n";
    }
    return s;
}

TEST_F(SceneEventsTest, AClickQueuesTheMostSpecificNameTheSceneHas)
{
    // The second of three tools to be clicked (one is found already).
    std::vector<std::string> vNames = {"tools:Item2click", "tools:Midclick", "hammer:click", "tools:click",
                                       "click"};
    std::vector<std::string> vExpected = {"tools:Item2click", "tools:Midclick", "hammer:click", "tools:click",
                                          "click", ""};
    for (size_t nFirst = 0; nFirst <= vNames.size(); ++nFirst) {
        std::vector<std::string> vDeclared(vNames.begin() + nFirst, vNames.end());
        TestScene* pScene = tools("");
        for (std::string const& sName : vDeclared)
            pScene->addAction(sName.c_str());
        pScene->item("saw")->nState = HOItem::STATE_FOUND;
        EXPECT_EQ(vExpected[nFirst], queued(pScene, "hammer", "Click")) << nFirst;
    }
}

TEST_F(SceneEventsTest, ThePlaceOfAnItemFollowsWhatRemainsOfItsGroup)
{
    TestScene* pScene = tools(actions({"tools:FirstClick", "tools:LastClick", "tools:MidClick", "tools:Item2Click",
                                       "tools:Item4Click", "purse:FirstClick", "click"}));
    EXPECT_EQ("tools:Firstclick", queued(pScene, "hammer", "click"));
    EXPECT_EQ(HiddenObjectCore::PLACE_FIRST, pScene->getGroupPlace(pScene->item("hammer")));
    pScene->item("hammer")->nState = HOItem::STATE_FOUND;
    EXPECT_EQ("tools:Item2click", queued(pScene, "saw", "click"));
    // Shown items do not count as remaining either.
    pScene->item("saw")->nState = HOItem::STATE_SHOWN;
    EXPECT_EQ("tools:Lastclick", queued(pScene, "drill", "click"));
    EXPECT_EQ(1, pScene->countRemainingItems(pScene->item("drill")->pGroup));
    // Nothing remains: Mid, with the group's size plus one.
    pScene->item("drill")->nState = HOItem::STATE_FOUND;
    EXPECT_EQ("tools:Item4click", queued(pScene, "drill", "click"));
    // A group of one tries no place names.
    EXPECT_EQ("click", queued(pScene, "coin", "click"));
    EXPECT_EQ(HiddenObjectCore::PLACE_ONLY, pScene->getGroupPlace(pScene->item("coin")));
    // All scene groups together: the coin and the lamp's group count.
    EXPECT_EQ(1, pScene->countRemainingItems(HOGroupPtr()));
}

TEST_F(SceneEventsTest, UsingTheHeldItemTriesHeldAndClickedItemsAndTheClickedGroup)
{
    std::vector<std::string> vNames = {"oilcan:usedwith:lamp", "lamp:usedwith:oilcan", "oilcan:usedwith:scenery",
                                       "scenery:usedwith:oilcan", "oilcan:usedwith", "lamp:usedwith",
                                       "scenery:usedwith", "usedwith"};
    for (size_t nFirst = 0; nFirst <= vNames.size(); ++nFirst) {
        TestScene* pScene = tools("");
        for (size_t i = nFirst; i < vNames.size(); ++i)
            pScene->addAction(vNames[i].c_str());
        std::string sExpected = nFirst < vNames.size() ? vNames[nFirst] : "";
        EXPECT_EQ(sExpected, queued(pScene, "lamp", "UsedWith", "oilcan")) << nFirst;
        // The held item's outcome becomes its state.
        EXPECT_EQ(pScene->item("oilcan")->nState, pScene->item("oilcan")->nOutcome);
    }
    TestScene* pScene = tools("");
    EXPECT_EQ("Assertion failed : notNULL(pSelectedItem)",
              failure([&] { pScene->triggerAction(pScene->item("lamp"), "usedwith", HOItemPtr()); }));
}

TEST_F(SceneEventsTest, AQueuedNameWhoseConditionFailsRunsNothing)
{
    TestScene* pScene =
        tools(actions({"tools:click"}), {{"hammer", "Action Click\nCondition lit\nDo say hammer\n"}});
    pScene->onItemClicked(pScene->item("hammer"));
    EXPECT_TRUE(pScene->takeLog().empty());
    EXPECT_EQ(0, pScene->m_bBusy);
}

TEST_F(SceneEventsTest, ClicksByClassAndState)
{
    TestScene* pScene = tools("", {{"lamp", "Action Click\nDo say lamp\n"}, {"hammer", "Action Click\nDo find\n"}});
    HOItemPtr pLamp = pScene->item("lamp");
    HOItemPtr pHammer = pScene->item("hammer");
    // A scene item that declares an action is no misclick.
    pScene->onItemClicked(pLamp);
    EXPECT_EQ((Log{"lamp: say lamp", "apply lamp: say lamp"}), pScene->takeLog());
    EXPECT_EQ(0, pScene->m_lMisclickTimes.getLength());
    // One without "notpenalty" is one, and runs nothing.
    pLamp->hTags.removeKey("notpenalty");
    pScene->onItemClicked(pLamp);
    EXPECT_TRUE(pScene->takeLog().empty());
    EXPECT_EQ(1, pScene->m_lMisclickTimes.getLength());
    // A shown hidden object is a misclick too, and queues nothing.
    pHammer->nState = HOItem::STATE_SHOWN;
    pScene->onItemClicked(pHammer);
    EXPECT_EQ(2, pScene->m_lMisclickTimes.getLength());
    EXPECT_EQ(HOItem::STATE_SHOWN, pHammer->nState);
    // A right click clears the record; the default action finds it.
    pHammer->nState = HOItem::STATE_INSCENE;
    pScene->onItemClicked(pHammer);
    EXPECT_EQ(0, pScene->m_lMisclickTimes.getLength());
    EXPECT_EQ((Log{"hammer: find", "apply hammer: find"}), pScene->takeLog());
    EXPECT_EQ(HOItem::STATE_FOUND, pHammer->nState);
    // Found items do nothing.
    pScene->onItemClicked(pHammer);
    EXPECT_TRUE(pScene->takeLog().empty());
}

TEST_F(SceneEventsTest, HoldingAnInventoryItem)
{
    m_pPlatform->m_nMouseX = 30;
    m_pPlatform->m_nMouseY = 40;
    TestScene* pScene = tools(actions({"bag:select", "bag:deselect"}), {{"rag", "Action UsedWith\nDo say used\n"}});
    HOItemPtr pCan = pScene->item("oilcan");
    HOItemPtr pRag = pScene->item("rag");
    pScene->onItemClicked(pCan);
    EXPECT_EQ(pCan, pScene->getSelectedItem());
    ASSERT_TRUE(pScene->m_pSelectedSprite);
    EXPECT_EQ(1312, pScene->m_pSelectedSprite->getZOrder());
    EXPECT_EQ(pScene, pScene->m_pSelectedSprite->getMode());
    EXPECT_EQ(Point(30, 40), pScene->m_pSelectedSprite->getPosition());
    // Without an offset the picture hangs from its centre.
    EXPECT_EQ(10, pScene->m_pSelectedSprite->getImage()->getInsPointX());
    EXPECT_EQ(5, pScene->m_pSelectedSprite->getImage()->getInsPointY());
    // Its "Select" went through the queue.
    EXPECT_TRUE(pCan->lPendingActions.isEmpty());
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
    // The held item clicked again: nothing, not even the queue.
    pScene->onItemClicked(pCan);
    EXPECT_TRUE(pScene->takeLog().empty());
    // Another inventory item while one is held: "UsedWith" on the clicked one.
    pScene->onItemClicked(pRag);
    EXPECT_EQ((Log{"rag: say used", "apply rag: say used"}), pScene->takeLog());
    EXPECT_EQ(pCan, pScene->getSelectedItem());
    // The held item on the lamp, a scene item without an action: a misclick
    // (here the fifth within the window), and still "UsedWith".
    for (int i = 0; i < 4; ++i)
        pScene->m_lMisclickTimes.addTail((int)m_pPlatform->m_nNow);
    pScene->onItemClicked(pScene->item("lamp"));
    EXPECT_EQ(1, pScene->m_nPenalties);
    EXPECT_EQ(pCan->nState, pCan->nOutcome);
    // Holding the rag instead: the offset is its insertion point.
    SpritePtr pOldSprite = pScene->m_pSelectedSprite;
    pScene->selectItem(pRag);
    EXPECT_EQ(nullptr, pOldSprite->getMode());
    EXPECT_EQ(2, pScene->m_pSelectedSprite->getImage()->getInsPointX());
    EXPECT_EQ(3, pScene->m_pSelectedSprite->getImage()->getInsPointY());
    pScene->selectItem(HOItemPtr());
    EXPECT_FALSE(pScene->getSelectedItem());
    EXPECT_FALSE(pScene->m_pSelectedSprite);
}

TEST_F(SceneEventsTest, SelectAndDeselectQueueOnTheItemsAndDeselectRunsTheQueue)
{
    TestScene* pScene = tools("", {{"oilcan", "Action Select\nDo say select can\nAction Deselect\nDo say deselect can\n"},
                                   {"rag", "Action Select\nDo say select rag\n"}});
    // Select alone does not start the queue.
    pScene->selectItem(pScene->item("oilcan"));
    EXPECT_TRUE(pScene->takeLog().empty());
    pScene->completeCommand();
    EXPECT_EQ((Log{"oilcan: say select can", "apply oilcan: say select can"}), pScene->takeLog());
    // A change of the held item: deselect, select, then the queue (tail first).
    pScene->selectItem(pScene->item("rag"));
    EXPECT_EQ((Log{"rag: say select rag", "apply rag: say select rag", "oilcan: say deselect can",
                   "apply oilcan: say deselect can"}),
              pScene->takeLog());
}

// A found object taken into the hand (as a scene takes a found tool) and
// used on another object: its outcome is its own state, found, and when it
// is dropped its "Deselect" runs it through the queue without finding it a
// second time.
TEST_F(SceneEventsTest, AFoundItemInTheHandIsNotFoundAgainWhenItIsDropped)
{
    TestScene* pScene = tools("");
    HOItemPtr pHammer = pScene->item("hammer");
    pScene->markItemFound(pHammer);
    pScene->selectItem(pHammer);
    pScene->completeCommand();
    pScene->onItemClicked(pScene->item("coin"));
    EXPECT_EQ(HOItem::STATE_FOUND, pHammer->nOutcome);
    pScene->selectItem(HOItemPtr());
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
    EXPECT_EQ(HOItem::STATE_FOUND, pHammer->nState);
    EXPECT_EQ(HOItem::OUTCOME_NONE, pHammer->nOutcome);
    EXPECT_EQ(1, pScene->m_nFoundCount);
    EXPECT_EQ(0, pScene->m_nFoundEffects);
}

TEST_F(SceneEventsTest, ItemsComeIntoAndLeaveTheScene)
{
    TestScene* pScene = tools(actions({"tools:add", "tools:remove"}));
    HOItemPtr pHammer = pScene->item("hammer");
    EXPECT_EQ("Item 'hammer' already in scene, state: 0", failure([&] { pScene->addItem(pHammer, ""); }));
    // With an effect the item stays until its fade-out has run.
    pScene->removeItem(pHammer, "fadeout");
    EXPECT_EQ((Log{"hide hammer fadeout"}), pScene->m_effects);
    EXPECT_EQ(KEL::String("true"), pHammer->hTags.getAt("notclickable"));
    EXPECT_TRUE(pScene->m_hSceneItems.hasKey("hammer"));
    // Without one it leaves at once and queues its "Remove".
    pScene->removeItem(pHammer, "");
    EXPECT_FALSE(pScene->m_hSceneItems.hasKey("hammer"));
    EXPECT_FALSE(pScene->m_lSceneItems.containsValue(pHammer));
    EXPECT_EQ(nullptr, pHammer->pSprite->getMode());
    EXPECT_EQ(KEL::String("tools:remove"), pHammer->lPendingActions.getAt(0));
    EXPECT_TRUE(pScene->m_lSceneGroups.containsValue(pHammer->pGroup));
    EXPECT_EQ("Item 'hammer' not in scene", failure([&] { pScene->removeItem(pHammer, ""); }));
    EXPECT_EQ("Item 'hammer' not in scene", failure([&] { pScene->removeItem(pHammer, "fadeout"); }));
    pScene->removeItem(pScene->item("saw"), "");
    pScene->removeItem(pScene->item("drill"), "");
    EXPECT_FALSE(pScene->m_lSceneGroups.containsValue(pHammer->pGroup));
    // Back in, shown with its effect; a hidden object becomes one to find.
    pHammer->nState = HOItem::STATE_SHOWN;
    pScene->addItem(pHammer, "fadein");
    EXPECT_EQ(HOItem::STATE_INSCENE, pHammer->nState);
    EXPECT_EQ(pScene, pHammer->pSprite->getMode());
    EXPECT_EQ(KEL::String("tools:add"), pHammer->lPendingActions.getTail());
    EXPECT_EQ("show hammer fadein", pScene->m_effects.back());
    // An item hidden in the scene may be added again.
    pScene->setItemInScene(pHammer, false);
    pScene->addItem(pHammer, "");
    EXPECT_EQ(HOItem::STATE_INSCENE, pHammer->nState);
    EXPECT_TRUE(pHammer->pSprite->isVisible());
    EXPECT_EQ(1, pScene->m_lSceneItems.indexOf(pHammer) >= 0 ? 1 : 0);
}

TEST_F(SceneEventsTest, TheScenesStartAndEndRunOnTheGlobalItem)
{
    TestScene* pScene = load("Global\nAction Start\nDo say hello\nAction End\nDo say bye\n");
    pScene->runStartActions();
    EXPECT_EQ((Log{"$GlobalItem: say hello", "apply $GlobalItem: say hello"}), pScene->takeLog());
    EXPECT_FALSE(pScene->m_bEndActionsDone);
    pScene->runEndActions();
    EXPECT_EQ((Log{"$GlobalItem: say bye", "apply $GlobalItem: say bye"}), pScene->takeLog());
    EXPECT_TRUE(pScene->m_bEndActionsDone);
    // Not while an item is processed.
    pScene->m_pProcessingItem = pScene->m_pGlobalItem;
    EXPECT_EQ("Assertion failed : isNULL(m_pProcessingItem)", failure([&] { pScene->runStartActions(); }));
    pScene->m_pProcessingItem = nullptr;
    // A scene without a global item still marks its end.
    TestScene* pBare = load("Pool 1");
    pBare->runStartActions();
    pBare->runEndActions();
    EXPECT_TRUE(pBare->m_bEndActionsDone);
}

} // namespace
