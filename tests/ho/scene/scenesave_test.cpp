// Saving a scene and restoring it into a freshly read one: the same state
// and, saved again, the same bytes; a pending command resumes; damaged,
// cut and foreign images fail with their messages and leave the scene
// fresh; the record's own form.
#include "ho/testutil/base_scene_util.h"

#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

const char* const SCRIPT = "Group things\nItem key\nItem cup\nItem box\n"
                           "Group bag\nStarting false\nClass inventory\nItem can\nItem rope\n"
                           "Group walls\nClass sceneitem\nItem door\nAction Click\nDo setcondition knocked\nDo wait 5\n"
                           "Do setcondition opened\n";
const std::vector<std::string> PICTURES = {"key", "cup", "box", "can", "rope", "door"};

// What a restore must bring back, as text.
std::string stateOf(BaseScene* pScene)
{
    std::string s = "inv=" + TestScene::ids(pScene->m_lInventory);
    s += " placed=" + TestScene::ids(pScene->m_lSceneItems);
    s += " pending=" + TestScene::ids(pScene->m_lPendingItems);
    s += " cond=" + std::string((char const*)pScene->m_lConditions.join(","));
    s += " global=" + std::string((char const*)pScene->m_lGlobalConditions.join(","));
    s += " sel=" + std::string(pScene->m_pSelectedItem ? (char const*)pScene->m_pSelectedItem->sId : "-");
    s += " busy=" + std::to_string(pScene->m_bBusy) + " found=" + std::to_string(pScene->m_nFoundCount);
    s += " scope=" + std::to_string(pScene->m_bScopeEffectsEnabled) + " end=" + std::to_string(pScene->m_bEndActionsDone);
    for (int i = 0; i < pScene->m_lAllItems.getLength(); ++i) {
        HOItemPtr p = pScene->m_lAllItems.getAt(i);
        s += " " + std::string((char const*)p->sId) + ":" + std::to_string(p->nState) + "/" +
             std::to_string(p->nOutcome) + "/" + std::to_string(p->lActionCommands.getLength());
    }
    return s;
}

class SceneSaveTest : public BaseSceneFixture {
protected:
    // A scene played a little: two found, one hidden, the can held, the rope
    // carried, conditions set, the door's action waiting in its second
    // command.
    BaseScene* played()
    {
        BaseScene* pScene = base(SCRIPT, PICTURES);
        pScene->run("door", "find key");
        pScene->run("door", "find cup");
        pScene->run("door", "addtoinventory can");
        pScene->run("door", "addtoinventory rope");
        pScene->run("door", "setglobalcondition chapter1");
        pScene->run("door", "enablescopeeffect");
        pScene->setItemInScene(pScene->item("box"), false);
        pScene->selectItem(pScene->item("can"));
        // The door's click action, with the can still in hand.
        pScene->triggerAction(pScene->item("door"), "Click", HOItemPtr());
        pScene->item("door")->nOutcome = 0;
        pScene->completeCommand();
        return pScene;
    }
    // A new scene read from the same script, nothing placed.
    BaseScene* fresh() { return base(SCRIPT, PICTURES, false); }

    static std::string bytes(HOSaveData const& data)
    {
        std::unique_ptr<KEL::MemStream> p(KEL::stringToBinary(data.sData));
        return std::string((char const*)p->getBuffer(), (size_t)p->getSize());
    }
    static void setBytes(HOSaveData& data, std::string const& s)
    {
        data.sData = KEL::binaryToString(s.data(), (int)s.size());
    }
};

TEST_F(SceneSaveTest, ARestoredSceneHasTheSameStateAndSavesTheSameBytes)
{
    BaseScene* pScene = played();
    ASSERT_EQ(1, pScene->m_bBusy);
    ASSERT_EQ(KEL::String("knocked"), pScene->m_lConditions.join(","));
    HOSaveData saved;
    pScene->saveState(&saved);
    EXPECT_TRUE(saved.bValid);
    std::string sBefore = stateOf(pScene);

    BaseScene* pRestored = fresh();
    pRestored->loadState(&saved);
    EXPECT_EQ(sBefore, stateOf(pRestored));
    // The hidden box came back placed with its sprite hidden.
    EXPECT_EQ(HOItem::STATE_HIDDEN, pRestored->item("box")->nState);
    EXPECT_TRUE(pRestored->m_hSceneItems.hasKey("box"));
    EXPECT_FALSE(pRestored->item("box")->pSprite->isVisible());
    HOSaveData again;
    pRestored->saveState(&again);
    EXPECT_EQ(bytes(saved), bytes(again));

    // The interrupted wait runs again and the action goes on.
    EXPECT_TRUE(pRestored->m_pWaitTimer);
    pRestored->onUpdate(5.0f);
    EXPECT_EQ(KEL::String("knocked,opened"), pRestored->m_lConditions.join(","));
    EXPECT_EQ(0, pRestored->m_bBusy);
}

TEST_F(SceneSaveTest, TheImageStartsWithItsFences)
{
    BaseScene* pScene = base(SCRIPT, PICTURES, false);
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string s = bytes(saved);
    // Signature, checkpoint, empty inventory list, empty conditions.
    ASSERT_GE(s.size(), 9u);
    EXPECT_EQ(std::string("\x05\x55\xAA\x55\xAA\x00\x14\x00\x00\x14\x00", 11), s.substr(0, 11));
    // The global part alone is the head of the whole image.
    HOSaveData global;
    pScene->saveGlobalState(&global);
    EXPECT_EQ(s.substr(0, bytes(global).size()), bytes(global));
    BaseScene* pOther = fresh();
    pOther->loadGlobalState(&saved);
    EXPECT_TRUE(pOther->m_lInventory.isEmpty());
}

TEST_F(SceneSaveTest, BadImagesFailAndLeaveTheSceneFresh)
{
    BaseScene* pScene = played();
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string s = bytes(saved);
    BaseScene* pTarget = fresh();
    std::string sFresh = stateOf(pTarget);

    // Cut at every length.
    for (size_t n = 0; n < s.size(); ++n) {
        HOSaveData cut;
        setBytes(cut, s.substr(0, n));
        EXPECT_NE("", failure([&] { pTarget->loadState(&cut); })) << "cut at " << n;
        ASSERT_EQ(sFresh, stateOf(pTarget)) << "cut at " << n;
    }

    // A damaged first checkpoint.
    HOSaveData damaged;
    std::string sDamaged = s;
    sDamaged[1] = '\x56';
    setBytes(damaged, sDamaged);
    EXPECT_EQ("Wrong checkpoint - expected 0xAA55AA55, got 0xAA55AA56", failure([&] { pTarget->loadState(&damaged); }));
    EXPECT_EQ(sFresh, stateOf(pTarget));

    // A save of a scene with an item this one lacks.
    BaseScene* pBigger = base(std::string(SCRIPT) + "Group more\nStarting false\nClass inventory\nItem ghost\n",
                              {"key", "cup", "box", "can", "rope", "door", "ghost"});
    pBigger->run("door", "addtoinventory ghost");
    HOSaveData foreign;
    pBigger->saveState(&foreign);
    pTarget = fresh();
    EXPECT_EQ("Unknown item 'ghost'", failure([&] { pTarget->loadState(&foreign); }));
    EXPECT_EQ(sFresh, stateOf(pTarget));
    // A good image still loads after all that.
    pTarget->loadState(&saved);
    EXPECT_EQ(stateOf(pScene), stateOf(pTarget));
}

TEST_F(SceneSaveTest, DuplicateIdsAndAnUnknownSelectionAreRefused)
{
    BaseScene* pScene = base(SCRIPT, PICTURES, false);
    pScene->run("key", "addtoinventory can");
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string s = bytes(saved);
    // The inventory list "can" becomes "can can".
    std::string sOne = std::string("\x14\x01\x12", 3);
    size_t nAt = s.find(sOne);
    ASSERT_NE(std::string::npos, nAt);
    std::string sTwice = s.substr(0, nAt) + "\x14\x02" + s.substr(nAt + 2, 5) + s.substr(nAt + 2, 5) + s.substr(nAt + 7);
    HOSaveData twice;
    setBytes(twice, sTwice);
    EXPECT_EQ("Global Load:: Duplicate item Id: can", failure([&] { fresh()->loadState(&twice); }));
}

// A scene whose save holds a held item, a named emitter and pending
// commands that name items and an emitter file: every word and name in it
// is checked before the scene is touched.
TEST_F(SceneSaveTest, ASaveWithAnyWordOrNameChangedFailsAndLeavesTheSceneFresh)
{
    ParticleEmitter::clearDefinitionCache();
    addSolidPicture("glow", 4, 4, Color(255, 255, 255, 255));
    addScript("puff.emitter", "image glow\nemissionrate 100\nmaxparticles 10\nlifetimerange 50 50\n");
    std::string const sScript = "Group things\nItem key\nItem cup\nItem box\n"
                                "Group bag\nStarting false\nClass inventory\nItem can\nItem rope\n"
                                "Group walls\nClass sceneitem\nItem door\nAction Click\nDo setcondition knocked\n"
                                "Do wait 5\nDo addtoinventory rope\nDo emitteronce puff 1 2 3 4\n"
                                "Do settag key lit\nDo setcondition opened\n";
    BaseScene* pScene = base(sScript, PICTURES);
    pScene->run("door", "find key");
    pScene->run("door", "addtoinventory can");
    pScene->run("door", "addparticleemitter puff 50 60 5 Smoke 2");
    pScene->selectItem(pScene->item("can"));
    pScene->triggerAction(pScene->item("door"), "Click", HOItemPtr());
    pScene->item("door")->nOutcome = 0;
    pScene->completeCommand();
    ASSERT_EQ(5, pScene->item("door")->lActionCommands.getLength());
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string const s = bytes(saved);

    HOSaveData freshSave;
    base(sScript, PICTURES, false)->saveState(&freshSave);
    // The command words, the items named by the selection, the inventory,
    // the placed items and the commands, the emitter's key and file and the
    // emitter file of a command.
    char const* const apNames[] = {"wait",  "addtoinventory", "emitteronce", "settag", "setcondition", "rope",
                                   "can",   "key",            "door",        "cup",    "smoke_emitter", "puff"};
    int nChanged = 0;
    for (char const* psName : apNames) {
        std::string sName(psName);
        for (size_t nAt = s.find(sName); nAt != std::string::npos; nAt = s.find(sName, nAt + 1)) {
            std::string sChanged = s;
            sChanged[nAt + sName.size() - 1] = '~';
            HOSaveData changed;
            setBytes(changed, sChanged);
            BaseScene* pTarget = base(sScript, PICTURES, false);
            EXPECT_NE("", failure([&] { pTarget->loadState(&changed); })) << psName << " at " << nAt;
            HOSaveData after;
            pTarget->saveState(&after);
            EXPECT_EQ(bytes(freshSave), bytes(after)) << psName << " at " << nAt;
            ++nChanged;
        }
    }
    EXPECT_GE(nChanged, 16);
    // The words each fail for their own reason.
    std::string sWord = s;
    sWord[s.find("wait") + 3] = '~';
    HOSaveData word;
    setBytes(word, sWord);
    EXPECT_EQ("Unknown command word 'wai~' of item 'door'", failure([&] { base(sScript, PICTURES, false)->loadState(&word); }));
    // The unchanged save restores.
    BaseScene* pTarget = base(sScript, PICTURES, false);
    pTarget->loadState(&saved);
    EXPECT_EQ(stateOf(pScene), stateOf(pTarget));
    ParticleEmitter::clearDefinitionCache();
}

TEST_F(SceneSaveTest, TheRecordKeepsItsFlagAndText)
{
    HOSaveData data;
    EXPECT_FALSE(data.bValid);
    data.bValid = true;
    data.sData = "a\x01"
                 "b";
    KEL::MemStream* pStream = new KEL::MemStream();
    {
        KEL::ObjectStreamer out(pStream, false);
        data.persistTo(out);
    }
    std::unique_ptr<KEL::MemStream> pReader(pStream->createReader());
    HOSaveData back;
    {
        KEL::ObjectStreamer in(pReader.get(), false);
        back.persistFrom(in);
    }
    delete pStream;
    EXPECT_TRUE(back.bValid);
    EXPECT_EQ(data.sData, back.sData);
    back.clear();
    EXPECT_FALSE(back.bValid);
    EXPECT_EQ(data.sData, back.sData);
}

} // namespace
