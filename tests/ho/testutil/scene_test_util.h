// Test doubles for the scene engine's tests: a scene mode whose commands are
// played by the test (each command is recorded; most end at once, "wait"
// waits for the test), and a fixture with
// the application over in-memory pictures and scripts. Nothing here opens a
// window.
#ifndef TESTS_HO_SCENE_TEST_UTIL_H
#define TESTS_HO_SCENE_TEST_UTIL_H

#include "engine/testutil/modes_test_util.h"

#include "ho/scene/ho-core.h"
#include "ho/modes/suspendablemodemanager.h"
#include "ho/testutil/suspendable_test_util.h"
#include "kel/error.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scenetest {

using imagetest::library;

// The size of the fixture's background "bg" and of the item pictures.
enum { CANVAS_WIDTH = 160, CANVAS_HEIGHT = 120 };

// A picture on a canvas of the background's size, transparent but for a
// rectangle of one colour.
inline void addItemPicture(std::string const& sName, Rect const& rc, Color const& colour)
{
    library().mPictures[sName] = imagetest::Picture{CANVAS_WIDTH, CANVAS_HEIGHT, true, [rc, colour](int x, int y) {
        return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom ? colour : Color(0, 0, 0, 0);
    }};
}

// An opaque picture of one colour.
inline void addSolidPicture(std::string const& sName, int nWidth, int nHeight, Color const& colour)
{
    library().mPictures[sName] = imagetest::Picture{nWidth, nHeight, false, [colour](int, int) { return colour; }};
}

// A found picture ("<id>_f") for each hidden object, each a small square.
inline void addObjectPictures(std::vector<std::string> const& vIds)
{
    int n = 0;
    for (std::string const& sId : vIds) {
        int x = (n * 12) % (CANVAS_WIDTH - 10);
        addItemPicture(sId + "_f", Rect(x, 10, x + 10, 20), Color(200, 100, (unsigned char)(n * 20), 255));
        ++n;
    }
}

inline void addScript(std::string const& sName, std::string const& sText)
{
    library().mResources[sName] = sText;
}

// A scene whose commands the test plays:
//   find          outcome 2 and the "Found" event, ends at once
//   wait, startgame  end when the test calls finish() (or a mini-game
//                 callback ends them)
//   add <id>      addItem of that item, ends at once
//   fire <event>  queues the event on the item again, ends at once
//   setcondition <name>   adds a scene condition, ends at once
//   anything else ends at once, except words the base does not know when
//                 m_bUnknownThrows is set
// Every start is recorded as "<item>: <command>", every apply as
// "apply <item>: <command>".
class TestScene : public HiddenObjectCore {
public:
    using HiddenObjectCore::m_bBusy;
    using HiddenObjectCore::m_bEndActionsDone;
    using HiddenObjectCore::m_bGroupPool;
    using HiddenObjectCore::m_bInProcessCommands;
    using HiddenObjectCore::m_bProcessingCommand;
    using HiddenObjectCore::m_hActions;
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_hInventory;
    using HiddenObjectCore::m_hSceneItems;
    using HiddenObjectCore::m_lActions;
    using HiddenObjectCore::m_lAnimations;
    using HiddenObjectCore::m_lAllGroups;
    using HiddenObjectCore::m_lAllItems;
    using HiddenObjectCore::m_lConditions;
    using HiddenObjectCore::m_lFixedGroups;
    using HiddenObjectCore::m_lGlobalConditions;
    using HiddenObjectCore::m_lInventory;
    using HiddenObjectCore::m_lMisclickTimes;
    using HiddenObjectCore::m_lPendingItems;
    using HiddenObjectCore::m_lPlayingSamples;
    using HiddenObjectCore::m_lSceneGroups;
    using HiddenObjectCore::m_lSceneItems;
    using HiddenObjectCore::m_nFoundCount;
    using HiddenObjectCore::m_nPoolSize;
    using HiddenObjectCore::m_pGlobalGroup;
    using HiddenObjectCore::m_pGlobalItem;
    using HiddenObjectCore::m_pProcessingItem;
    using HiddenObjectCore::m_pScopeRefreshTimer;
    using HiddenObjectCore::m_pSelectedSprite;
    using HiddenObjectCore::m_pWaitSample;
    using HiddenObjectCore::m_pWaitTimer;
    using HiddenObjectCore::m_bScopeEffectsEnabled;
    using HiddenObjectCore::m_pSelectedItem;
    using HiddenObjectCore::m_Random;

    std::vector<std::string> m_log;
    bool m_bUnknownThrows = false;
    // Runs first for every command; true when it handled the command.
    std::function<bool(HOItemPtr, KEL::List<KEL::String>&)> m_onCommand;
    std::function<void(HOItemPtr, KEL::List<KEL::String>&)> m_onApply;
    std::vector<std::string> m_effects;
    int m_nScopeRefreshes = 0;
    int m_nFoundEffects = 0;
    int m_nPenalties = 0;

    void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens) override
    {
        m_log.push_back(std::string((char const*)pItem->sId) + ": " + (char const*)lTokens.join(" "));
        KEL::String sWord = lTokens.getAt(0).toLower();
        if (m_onCommand && m_onCommand(pItem, lTokens))
            return;
        if (sWord == "find") {
            pItem->nOutcome = 2;
            triggerAction(pItem, "Found", HOItemPtr());
        } else if (sWord == "wait" || sWord == "startgame") {
            m_pWaiting = pItem;
            return;
        } else if (sWord == "add") {
            addItem(m_hAllItems.getAt(lTokens.getAt(1)), "");
        } else if (sWord == "fire") {
            triggerAction(pItem, lTokens.getAt(1), HOItemPtr());
        } else if (sWord == "setcondition") {
            m_lConditions.addTail(lTokens.getAt(1).toLower());
        } else if (m_bUnknownThrows) {
            HiddenObjectCore::runCommand(pItem, lTokens);
        }
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
    void applyCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens) override
    {
        m_log.push_back(std::string("apply ") + (pItem ? (char const*)pItem->sId : "NULL") + ": " +
                        (char const*)lTokens.join(" "));
        if (m_onApply)
            m_onApply(pItem, lTokens);
    }
    void showItemEffect(HOItemPtr pItem, char const* psEffect) override
    {
        m_effects.push_back(std::string("show ") + (char const*)pItem->sId + " " + psEffect);
    }
    void hideItemEffect(HOItemPtr pItem, char const* psEffect) override
    {
        m_effects.push_back(std::string("hide ") + (char const*)pItem->sId + " " + psEffect);
    }
    void refreshScopeEffects() override { ++m_nScopeRefreshes; }
    void playFoundEffect(HOItemPtr) override { ++m_nFoundEffects; }
    void onMisclickPenalty() override
    {
        ++m_nPenalties;
        HiddenObjectCore::onMisclickPenalty();
    }

    // Ends the command that waits.
    void finish()
    {
        HOItemPtr pItem = m_pWaiting;
        m_pWaiting = nullptr;
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }

    HOItemPtr item(char const* psId) { return m_hAllItems.getAt(psId); }
    HOGroupPtr group(int nIndex) { return m_lAllGroups.getAt(nIndex); }

    // The ids of a list of items, joined by blanks.
    static std::string ids(HOItemList const& lItems)
    {
        std::string s;
        for (int i = 0; i < lItems.getLength(); ++i)
            s += (i ? " " : "") + std::string((char const*)lItems.getAtRef(i)->sId);
        return s;
    }

    std::vector<std::string> takeLog()
    {
        std::vector<std::string> log = m_log;
        m_log.clear();
        return log;
    }

    HOItemPtr m_pWaiting;
};

// The application over the fake platform with in-memory pictures and the
// scripts of library(); a scene made by scene().
class SceneFixture : public modestest::ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        m_pApp->getImageCache().setLoader(m_pPlatform->getImageFactory());
        m_pApp->addResourceProvider(new imagetest::TextResourceProvider(), false);
        addSolidPicture("bg", CANVAS_WIDTH, CANVAS_HEIGHT, Color(10, 20, 30, 255));
    }
    void TearDown() override
    {
        delete m_pScene;
        m_pScene = nullptr;
        KEL::Random::clearFixedSeed();
        ModesFixture::TearDown();
        library() = imagetest::Library();
    }

    // A new scene (the old one is deleted), first push done.
    TestScene* scene()
    {
        delete m_pScene;
        m_pScene = new TestScene;
        m_pScene->onInit();
        return m_pScene;
    }

    // A scene that has read the script text.
    TestScene* load(std::string const& sText)
    {
        addScript("test.hos", sText);
        TestScene* pScene = scene();
        pScene->loadScene("test.hos");
        return pScene;
    }

    // The message of the KEL exception that fn throws ("" when none).
    static std::string failure(std::function<void()> const& fn)
    {
        try {
            fn();
        } catch (KEL::Exception& e) {
            return e.getMessage();
        }
        return "";
    }

    TestScene* m_pScene = nullptr;
};

} // namespace scenetest

#endif // TESTS_HO_SCENE_TEST_UTIL_H
