// A scene mode that runs the engine's own commands, effects, input and
// saving (nothing overridden but a count of penalties), and a fixture that
// reads scripts into it. Nothing here opens a window.
#ifndef TESTS_HO_BASE_SCENE_UTIL_H
#define TESTS_HO_BASE_SCENE_UTIL_H

#include "ho/testutil/scene_test_util.h"

#include <memory>

namespace scenetest {

class BaseScene : public HiddenObjectCore {
public:
    using HiddenObjectCore::m_bBusy;
    using HiddenObjectCore::m_bClickTolerance;
    using HiddenObjectCore::m_bInProcessCommands;
    using HiddenObjectCore::m_bProcessingCommand;
    using HiddenObjectCore::m_bEndActionsDone;
    using HiddenObjectCore::m_bScopeEffectsEnabled;
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_hInventory;
    using HiddenObjectCore::m_hSceneItems;
    using HiddenObjectCore::m_lAllItems;
    using HiddenObjectCore::m_lConditions;
    using HiddenObjectCore::m_lGlobalConditions;
    using HiddenObjectCore::m_lInventory;
    using HiddenObjectCore::m_lLoopedSamples;
    using HiddenObjectCore::m_lMisclickTimes;
    using HiddenObjectCore::m_lPendingItems;
    using HiddenObjectCore::m_lPlayingSamples;
    using HiddenObjectCore::m_lRandomSamples;
    using HiddenObjectCore::m_lSceneGroups;
    using HiddenObjectCore::m_lSceneItems;
    using HiddenObjectCore::m_nFoundCount;
    using HiddenObjectCore::m_pProcessingItem;
    using HiddenObjectCore::m_pScopeRefreshTimer;
    using HiddenObjectCore::m_pSelectedItem;
    using HiddenObjectCore::m_pSelectedSprite;
    using HiddenObjectCore::m_pWaitSample;
    using HiddenObjectCore::m_pWaitTimer;

    int m_nPenalties = 0;
    int m_nCopyEffects = 0;
    bool m_bCountCopies = false;

    void onMisclickPenalty() override
    {
        ++m_nPenalties;
        HiddenObjectCore::onMisclickPenalty();
    }
    void playItemCopyEffect(HOItemPtr pItem) override
    {
        ++m_nCopyEffects;
        if (!m_bCountCopies)
            HiddenObjectCore::playItemCopyEffect(pItem);
    }

    HOItemPtr item(char const* psId) { return m_hAllItems.getAt(psId); }
    // Runs one command on the item through the queue.
    void run(char const* psItem, std::string const& sCommand)
    {
        HOItemPtr pItem = item(psItem);
        KEL::List<KEL::String> lTokens = KEL::String(sCommand.c_str()).split(" ");
        pItem->lActionCommands.addTail(lTokens);
        if (!m_lPendingItems.containsValue(pItem))
            m_lPendingItems.addTail(pItem);
        completeCommand();
    }
};

class BaseSceneFixture : public SceneFixture {
protected:
    void TearDown() override
    {
        while (!m_vScenes.empty()) {
            delete m_vScenes.back();
            m_vScenes.pop_back();
        }
        SceneFixture::TearDown();
    }
    // Reads the script (after a "Background bg" line) into a new scene
    // (the earlier ones live on until the end of the test);
    // every id of vPictures gets a 10 x 10 picture at its place in the list
    // under the id and the id with "_f".
    BaseScene* base(std::string const& sScript, std::vector<std::string> const& vPictures, bool bPlace = true)
    {
        int n = 0;
        for (std::string const& sId : vPictures) {
            Rect rc(10 + n * 20, 10, 20 + n * 20, 20);
            Color colour(200, 100, (unsigned char)(n * 20), 255);
            addItemPicture(sId, rc, colour);
            addItemPicture(sId + "_f", rc, colour);
            ++n;
        }
        addScript("base.hos", "Background bg\n" + sScript);
        BaseScene* pScene = new BaseScene;
        m_vScenes.push_back(pScene);
        pScene->onInit();
        pScene->loadScene("base.hos");
        if (bPlace)
            pScene->buildFindList();
        return pScene;
    }

    std::vector<BaseScene*> m_vScenes;
};

} // namespace scenetest

#endif // TESTS_HO_BASE_SCENE_UTIL_H
