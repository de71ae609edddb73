// Item selectors and the find list: ids and tag words, pools of items and
// of groups, fixed groups spread among the picks, the leftovers shown as
// clutter, and the same picks from the same seed.
#include "ho/testutil/scene_test_util.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace scenetest;

// Writes small scene scripts, loads them and checks what buildFindList() leaves in m_lSceneItems
// and in the items' nState. A test hands its groups to groups() as short lines of words and gets
// the loaded scene back; after buildFindList(), states() or TestScene::ids() turns the outcome
// into a string to compare. Only the selector test stops before the find list is built. Tests of
// random picks set the fixed seed before the scene is made and repeat over many seeds, so that
// they check rules and not one lucky draw.
class FindListTest : public SceneFixture {
protected:
    // A scene of the groups given (one line of ids each), all hidden objects
    // unless the line says otherwise; sHead comes first.
    TestScene* groups(std::string const& sHead, std::vector<std::string> const& vGroups)
    {
        std::string sScript = "Background bg\n" + sHead;
        std::vector<std::string> vIds;
        int n = 0;
        for (std::string const& sGroup : vGroups) {
            sScript += "Group g" + std::to_string(n++) + "\n";
            size_t nStart = 0;
            // Words must be parted by exactly one space: a second space would give an empty word,
            // and with it an "Item" line without an id.
            while (nStart < sGroup.size()) {
                size_t nEnd = sGroup.find(' ', nStart);
                if (nEnd == std::string::npos)
                    nEnd = sGroup.size();
                std::string sWord = sGroup.substr(nStart, nEnd - nStart);
                // Keyword words go before the ids in a line, since a script line such as Tag
                // applies to whatever was opened last: "Tag:fixed f1 f2" becomes Group, Tag fixed,
                // Item f1, Item f2, and the tag belongs to the group.
                if (sWord.find(':') != std::string::npos) {
                    // "Keyword:argument" lines (Tag:fixed, Starting:false, Class:sceneitem).
                    size_t c = sWord.find(':');
                    sScript += sWord.substr(0, c) + " " + sWord.substr(c + 1) + "\n";
                } else {
                    sScript += "Item " + sWord + "\n";
                    vIds.push_back(sWord);
                }
                nStart = nEnd + 1;
            }
        }
        addObjectPictures(vIds);
        for (std::string const& sId : vIds)
            addItemPicture(sId, Rect(0, 0, 4, 4), Color(1, 2, 3, 255));
        return load(sScript);
    }

    // Lists all items in script order, so the string shows the picks but not the order of the find
    // list. A number is the nState of a placed item; "-" means the item is not in m_lSceneItems at
    // all, whatever its nState says.
    static std::string states(TestScene* pScene)
    {
        std::string s;
        for (int i = 0; i < pScene->m_lAllItems.getLength(); ++i) {
            HOItemPtr pItem = pScene->m_lAllItems.getAt(i);
            bool bPlaced = pScene->m_lSceneItems.containsValue(pItem);
            s += (i ? " " : "") + std::string((char const*)pItem->sId) + "=" +
                 (bPlaced ? std::to_string(pItem->nState) : std::string("-"));
        }
        return s;
    }
};

TEST_F(FindListTest, SelectorsNameItemsByIdAndByTag)
{
    TestScene* pScene = groups("", {"key cup", "pen"});
    // The three spellings of the tag name must end up as one tag, and "b=c" checks that a selector
    // is split at its first '=' only.
    pScene->setItemTag(pScene->item("key"), "Colour", "Red");
    pScene->setItemTag(pScene->item("cup"), "colour", "b=c");
    pScene->setItemTag(pScene->item("pen"), "COLOUR", "red");
    struct Case {
        char const* psSelector;
        char const* psIds;
    } const aCases[] = {
        {"tag:colour", "key cup pen"},
        {"TAG:Colour=RED", "key pen"},
        {"tag:colour=", "key cup pen"},
        {"tag:colour=b=c", "cup"},
        {"nottag:colour", ""},
        {"nottag:hintable", ""},
        {"  cup   KEY  ", "cup key"},
        {"key key", "key key"},
        {"tag:colour=red key", "key pen key"},
        {"tag:nothing", ""},
        {"", ""},
    };
    // Words are answered from left to right and repeats are kept: "tag:colour=red key" gives key
    // and pen for the tag, then key again. An empty value, as in "tag:colour=", matches like no
    // value at all.
    for (Case const& c : aCases)
        EXPECT_EQ(c.psIds, TestScene::ids(pScene->selectItems(c.psSelector))) << c.psSelector;
    pScene->removeItemTag(pScene->item("key"), "HINTABLE");
    // Items are hintable from the start, which is why the same selector found nothing in the table
    // above.
    EXPECT_EQ("key", TestScene::ids(pScene->selectItems("nottag:hintable")));
    // An id that does not exist is an error, while a tag nobody carries just selects nothing.
    EXPECT_EQ("Unknown item 'Lamp'", failure([&] { pScene->selectItems("key Lamp"); }));
    EXPECT_EQ("Bad tag selector 'TAG:='", failure([&] { pScene->selectItems("TAG:="); }));
}

TEST_F(FindListTest, WithoutAPoolStartingGroupsArePlacedAndFixedOnesHidden)
{
    TestScene* pScene = groups("", {"a b", "Starting:false Tag:fixed c", "Starting:false d", "Class:sceneitem e"});
    pScene->buildFindList();
    // A fixed group that does not start is still placed, as c with state 4, while d without the
    // tag stays out. The scene item e is placed like the starting objects.
    EXPECT_EQ("a=0 b=0 c=4 d=- e=0", states(pScene));
    EXPECT_FALSE(pScene->item("c")->pSprite->isVisible());
    // Placed but hidden means that the sprite belongs to the scene mode and is merely invisible;
    // the sprite of d has no mode.
    EXPECT_EQ(pScene, pScene->item("c")->pSprite->getMode());
    EXPECT_EQ(nullptr, pScene->item("d")->pSprite->getMode());
    // Three groups have placed items here, yet m_lSceneGroups holds two, so its length is no count
    // of the groups with something in the scene.
    EXPECT_EQ(2, pScene->m_lSceneGroups.getLength());
}

// Groups of 2, 2 and 1 items can fill a pool of 3 only as one pair plus c. The other pair would
// overshoot to 4 or 5, so it becomes the two shown items.
TEST_F(FindListTest, AnItemPoolTakesWholeGroupsAndNeverOvershoots)
{
    std::set<std::string> seen;
    for (uint32_t nSeed = 1; nSeed <= 40; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        TestScene* pScene = groups("Pool 3\n", {"a1 a2", "b1 b2", "c"});
        pScene->buildFindList();
        int nToFind = 0;
        int nShown = 0;
        for (int i = 0; i < pScene->m_lSceneItems.getLength(); ++i) {
            int nState = pScene->m_lSceneItems.getAt(i)->nState;
            nToFind += nState == HOItem::STATE_INSCENE;
            nShown += nState == HOItem::STATE_SHOWN;
        }
        EXPECT_EQ(3, nToFind) << nSeed;
        EXPECT_EQ(2, nShown) << nSeed;
        // The single item is always one of them.
        EXPECT_EQ(HOItem::STATE_INSCENE, pScene->item("c")->nState) << nSeed;
        // The whole list goes in, clutter included. Two choices of pair times two orders make
        // four, so the place of the leftover pair must add no variation of its own.
        seen.insert(TestScene::ids(pScene->m_lSceneItems));
    }
    // Both two-item groups get their turn, in both orders.
    EXPECT_EQ(4u, seen.size());
}

// A pool is an upper limit: 5 wanted with 2 candidates is no error.
TEST_F(FindListTest, APoolLargerThanTheCandidatesPlacesThemAll)
{
    TestScene* pScene = groups("Pool 5\n", {"a1 a2"});
    pScene->buildFindList();
    EXPECT_EQ("a1=0 a2=0", states(pScene));
}

TEST_F(FindListTest, AGroupPoolCountsGroupsWhateverTheirSize)
{
    for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        TestScene* pScene = groups("GroupPool 2\n", {"a1 a2 a3", "b", "c1 c2", "d"});
        pScene->buildFindList();
        // Collects group names and not items, because two picked groups may mean anything from 2
        // items (b and d) to 5 (a and c).
        std::set<std::string> toFind;
        for (int i = 0; i < pScene->m_lAllItems.getLength(); ++i) {
            HOItemPtr pItem = pScene->m_lAllItems.getAt(i);
            ASSERT_TRUE(pScene->m_lSceneItems.containsValue(pItem));
            if (pItem->nState == HOItem::STATE_INSCENE)
                toFind.insert((char const*)pItem->pGroup->sName);
            else
                EXPECT_EQ(HOItem::STATE_SHOWN, pItem->nState);
        }
        EXPECT_EQ(2u, toFind.size()) << nSeed;
        EXPECT_EQ(4, pScene->m_lSceneGroups.getLength());
    }
}

TEST_F(FindListTest, PoolZeroPlacesOnlyTheFixedGroups)
{
    TestScene* pScene = groups("Pool 0\n", {"a1 a2", "Tag:fixed f1 f2", "Class:sceneitem s"});
    pScene->buildFindList();
    // With a pool of 0 the unpicked a1 and a2 are left out entirely, not shown as clutter like the
    // leftovers of a larger pool.
    EXPECT_EQ("a1=- a2=- f1=0 f2=0 s=0", states(pScene));
}

TEST_F(FindListTest, FixedItemsKeepTheirOrderSpreadAmongThePicks)
{
    std::set<std::string> orders;
    for (uint32_t nSeed = 1; nSeed <= 30; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        // Four single items fill the pool of 4, so every candidate is picked and only the order
        // can change with the seed.
        TestScene* pScene = groups("Pool 4\n", {"a", "b", "c", "d", "Starting:false Tag:fixed f1 f2"});
        pScene->buildFindList();
        std::string sOrder = TestScene::ids(pScene->m_lSceneItems);
        // Never last, and f1 before f2.
        EXPECT_NE('2', sOrder.back()) << sOrder;
        EXPECT_LT(sOrder.find("f1"), sOrder.find("f2")) << sOrder;
        EXPECT_EQ(HOItem::STATE_HIDDEN, pScene->item("f1")->nState);
        EXPECT_EQ(HOItem::STATE_HIDDEN, pScene->item("f2")->nState);
        orders.insert(sOrder);
    }
    EXPECT_GT(orders.size(), 5u);
}

TEST_F(FindListTest, TheSameSeedGivesTheSamePicksInTheSameOrder)
{
    std::string sFirst;
    for (int nRun = 0; nRun < 3; ++nRun) {
        KEL::Random::setFixedSeed(77);
        TestScene* pScene = groups("Pool 3\n", {"a1 a2", "b1 b2", "c", "d", "Tag:fixed f"});
        pScene->buildFindList();
        // Both parts are needed: the states show which items were picked, the ids show their
        // order.
        std::string sResult = states(pScene) + " / " + TestScene::ids(pScene->m_lSceneItems);
        if (nRun == 0)
            sFirst = sResult;
        EXPECT_EQ(sFirst, sResult);
    }
}

TEST_F(FindListTest, OtherClassesInAFixedStartingGroupOfAPooledSceneArePlacedOnce)
{
    for (char const* psPool : {"Pool 2\n", "Pool 0\n", "GroupPool 1\n"}) {
        // A script gives a group one class; a game's own items may differ.
        TestScene* pScene = groups(psPool, {"a1 a2", "Tag:fixed f s"});
        HOItemPtr pScenery = pScene->item("s");
        // Must be set before buildFindList(), which then meets a fixed group holding both a hidden
        // object and a scene item.
        pScenery->nClass = HOItem::CLASS_SCENEITEM;
        pScene->buildFindList();
        int nTimes = 0;
        for (int i = 0; i < pScene->m_lSceneItems.getLength(); ++i)
            nTimes += pScene->m_lSceneItems.getAt(i) == pScenery;
        // The scenery qualifies twice, by its class and by its fixed group; 0 would mean that each
        // path left it to the other, 2 that both placed it.
        EXPECT_EQ(1, nTimes) << psPool;
        EXPECT_EQ(pScene, pScenery->pSprite->getMode()) << psPool;
        EXPECT_EQ(HOItem::STATE_INSCENE, pScene->item("f")->nState) << psPool;
    }
}

} // namespace
