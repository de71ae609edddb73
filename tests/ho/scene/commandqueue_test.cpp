// The command queue: actions run one command at a time, the tail item
// first, commands that end at once in one loop; outcomes, postponed
// mini-games, the callbacks, the invariants and the bound on one run.
#include "ho/testutil/scene_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace scenetest;
using Log = std::vector<std::string>;

// Each test clicks, triggers or calls back into a loaded scene and then reads the log. An entry
// "key: cmd" marks the start of a command on item key, and "apply key: cmd" marks its effect at
// the end. The order of these entries is what most tests pin down. takeLog() also empties the log,
// so each call returns just what happened since the one before.
class CommandQueueTest : public SceneFixture {
protected:
    // The scene read from the script, its starting items placed.
    TestScene* placed(std::string const& sScript, std::vector<std::string> const& vObjects)
    {
        addObjectPictures(vObjects);
        TestScene* pScene = load("Background bg\n" + sScript);
        pScene->buildFindList();
        // Drops whatever loading and building the find list logged, so that a test's first
        // takeLog() holds its own entries alone.
        pScene->takeLog();
        return pScene;
    }
};

TEST_F(CommandQueueTest, ActionsThatEndAtOnceRunInsideTheCallThatStartedThem)
{
    // Both spellings, $Item and $ITEM, become the item's name when the command starts. The "find"
    // command queues the Found action, which still runs inside the same click.
    TestScene* pScene = placed("Group\nItem key\n"
                               "Action Click\nDo say $Item and $ITEM\nDo find\n"
                               "Action Found\nDo say found\n",
                               {"key"});
    HOItemPtr pKey = pScene->item("key");
    pScene->onItemClicked(pKey);
    EXPECT_EQ((Log{"key: say key and key", "apply key: say key and key", "key: find", "apply key: find",
                   "key: say found", "apply key: say found"}),
              pScene->takeLog());
    EXPECT_EQ(HOItem::STATE_FOUND, pKey->nState);
    // The outcome is used up once the item has been processed; a value left here would leak into
    // the item's next pass through the queue.
    EXPECT_EQ(HOItem::OUTCOME_NONE, pKey->nOutcome);
    EXPECT_EQ(1, pScene->m_nFoundCount);
    EXPECT_EQ(1, pScene->m_nFoundEffects);
    EXPECT_EQ(0, pScene->m_bBusy);
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
    EXPECT_FALSE(pScene->m_pProcessingItem);
    // The script's text keeps "$ITEM" as written.
    EXPECT_EQ(KEL::String("say $Item and $ITEM"), pScene->getAction("key:click")->lCommands.getAt(0).join(" "));
}

TEST_F(CommandQueueTest, ACommandThatTakesTimeHoldsTheQueueUntilItReportsItsEnd)
{
    // "wait" does not end by itself in the test scene, so the click returns with the command still
    // open until finish() reports its end.
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo wait\nDo say after\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    pScene->onItemClicked(pKey);
    EXPECT_EQ((Log{"key: wait"}), pScene->takeLog());
    EXPECT_EQ(1, pScene->m_bBusy);
    // The two flags mean different things. m_bProcessingCommand says that a command is open,
    // m_bInProcessCommands that the command loop is on the call stack. While a command waits the
    // first is set and the second clear, which is what lets the later finish enter the loop again.
    EXPECT_TRUE(pScene->m_bProcessingCommand);
    EXPECT_FALSE(pScene->m_bInProcessCommands);
    EXPECT_EQ(pKey, pScene->m_pProcessingItem);
    // A second click while busy only queues.
    pScene->onItemClicked(pKey);
    EXPECT_TRUE(pScene->takeLog().empty());
    // An item stands in the pending list once, however many events wait on it; the second click is
    // kept in the item's own action list.
    EXPECT_EQ(1, pScene->m_lPendingItems.getLength());

    pScene->finish();
    // One finish() does three things here: it applies the open "wait", runs "say after" to its
    // end, and then begins the queued second click, whose "wait" is the last entry and holds the
    // queue again.
    EXPECT_EQ((Log{"apply key: wait", "key: say after", "apply key: say after", "key: wait"}), pScene->takeLog());
    pScene->finish();
    EXPECT_EQ((Log{"apply key: wait", "key: say after", "apply key: say after"}), pScene->takeLog());
    EXPECT_EQ(0, pScene->m_bBusy);
    // No "find": the click outcome puts it back in the scene.
    EXPECT_EQ(HOItem::STATE_INSCENE, pKey->nState);
}

TEST_F(CommandQueueTest, AnItemACommandBringsInIsProcessedCompletelyFirst)
{
    // "Starting false" keeps the cup out of the scene until "add cup" is applied. The cup then
    // becomes the tail of the queue, so both its Add commands run before the key's second command,
    // although the key's action began earlier.
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo add cup\nDo say key done\n"
                               "Group late\nStarting false\nItem cup\nAction Add\nDo say cup one\nDo say cup two\n",
                               {"key", "cup"});
    pScene->onItemClicked(pScene->item("key"));
    EXPECT_EQ((Log{"key: add cup", "apply key: add cup", "cup: say cup one", "apply cup: say cup one",
                   "cup: say cup two", "apply cup: say cup two", "key: say key done", "apply key: say key done"}),
              pScene->takeLog());
    EXPECT_TRUE(pScene->m_hSceneItems.hasKey("cup"));
}

TEST_F(CommandQueueTest, EventsOnOneItemRunInTheOrderQueued)
{
    TestScene* pScene = placed("Group\nItem key\nAction One\nDo say one\nAction Two\nDo say two\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    // triggerAction() only queues. Action names match without regard to case: "TWO" is stored as
    // "key:two".
    pScene->triggerAction(pKey, "one", HOItemPtr());
    pScene->triggerAction(pKey, "TWO", HOItemPtr());
    EXPECT_EQ(1, pScene->m_lPendingItems.getLength());
    EXPECT_EQ(KEL::String("key:one key:two"), pKey->lPendingActions.join(" "));
    // No command is open at this point, so the call simply starts the queue, and both actions run
    // one after the other.
    pScene->completeCommand();
    EXPECT_EQ((Log{"key: say one", "apply key: say one", "key: say two", "apply key: say two"}), pScene->takeLog());
}

TEST_F(CommandQueueTest, AnItemWithoutAnApplicableActionStillTakesItsOutcome)
{
    // The condition fails, so "find" does not run and the item has no commands. It must still pass
    // through its outcome, or it would stay in the queue and keep the scene busy.
    TestScene* pScene = placed("Group\nItem key\nAction Click\nCondition never\nDo find\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    pScene->onItemClicked(pKey);
    EXPECT_TRUE(pScene->takeLog().empty());
    EXPECT_EQ(HOItem::STATE_INSCENE, pKey->nState);
    EXPECT_EQ(0, pScene->m_bBusy);
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
    EXPECT_TRUE(pKey->lPendingActions.isEmpty());
}

TEST_F(CommandQueueTest, TheDoneCallbackMustNameTheProcessingItem)
{
    // The second item's name consists of printf directives, to show that names are put into
    // messages as data and not as a format.
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo wait\nItem %n%s\n", {"key", "%n%s"});
    HOItemPtr pKey = pScene->item("key");
    // Nothing processed: a null item only runs the (empty) queue.
    pScene->onCallback(HiddenObjectCore::CB_COMMAND_DONE, nullptr);
    EXPECT_EQ("CB_COMMAND_DONE for item 'key'; processing item is NULL",
              failure([&] { pScene->onCallback(HiddenObjectCore::CB_COMMAND_DONE, pKey.getObject()); }));
    pScene->onItemClicked(pKey);
    // Script text reaches the message as it is written.
    HOItemPtr pOdd = pScene->item("%n%s");
    EXPECT_EQ("CB_COMMAND_DONE for item '%n%s'; processing item is 'key'",
              failure([&] { pScene->onCallback(HiddenObjectCore::CB_COMMAND_DONE, pOdd.getObject()); }));
    EXPECT_EQ("CB_COMMAND_DONE for item NULL; processing item is 'key'",
              failure([&] { pScene->onCallback(HiddenObjectCore::CB_COMMAND_DONE, nullptr); }));
    // The refused calls above left the command open, so the matching item can still end it. With
    // nothing else pending, the scene is idle again.
    pScene->onCallback(HiddenObjectCore::CB_COMMAND_DONE, pKey.getObject());
    EXPECT_EQ(0, pScene->m_bBusy);
}

TEST_F(CommandQueueTest, BrokenCommandImplementationsTripTheInvariants)
{
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo reenter\nDo wait\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    // These three checks run on an idle scene: no command is open and no item is being processed,
    // so each call breaks its own precondition.
    EXPECT_EQ("Assertion failed : m_bProcessingCommand", failure([&] { pScene->finishCommand(); }));
    EXPECT_EQ("Assertion failed : notNULL(pItem) && m_pProcessingItem == pItem",
              failure([&] { pScene->startNextCommand(pKey); }));
    EXPECT_EQ("Assertion failed : m_pProcessingItem == pItem", failure([&] { pScene->onItemProcessed(pKey); }));
    // The hook returns true for a command it has dealt with; false leaves the command to the test
    // scene. Calling processCommands() from inside a command start enters the loop a second time
    // while the first is still on the stack.
    pScene->m_onCommand = [pScene](HOItemPtr, KEL::List<KEL::String>& lTokens) {
        if (lTokens.getAt(0) != "reenter")
            return false;
        pScene->processCommands();
        return true;
    };
    EXPECT_EQ("Assertion failed : !m_bInProcessCommands", failure([&] { pScene->onItemClicked(pKey); }));
}

TEST_F(CommandQueueTest, AnApplyThatStartsACommandIsRefused)
{
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo rogue\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    // The added "wait" gives startNextCommand() something to start. It stays open after the apply,
    // where the queue requires that no command is open.
    pScene->m_onApply = [pScene](HOItemPtr pItem, KEL::List<KEL::String>&) {
        pItem->lActionCommands.addTail(KEL::List<KEL::String>(KEL::String("wait")));
        pScene->startNextCommand(pItem);
    };
    EXPECT_EQ("Assertion failed : !m_bProcessingCommand", failure([&] { pScene->onItemClicked(pKey); }));
}

TEST_F(CommandQueueTest, ARunOfInstantCommandsIsBoundedAndNamesItemAndAction)
{
    // "fire click" queues the very action it belongs to, so every run produces the next one and
    // the queue cannot empty. Without a bound the click would not return.
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo fire click\n", {"key"});
    HOItemPtr pKey = pScene->item("key");
    EXPECT_EQ("HiddenObjectCore::processCommands : more than 10000 commands in one run (item 'key', action "
              "'key:click')",
              failure([&] { pScene->onItemClicked(pKey); }));
    // Exactly the bound ran.
    int nStarted = 0;
    // The comparison adds 1 for each matching start entry. The count must equal the bound: the
    // command after the last permitted one is refused before it starts.
    for (std::string const& s : pScene->takeLog())
        nStarted += s == "key: fire click";
    EXPECT_EQ(HiddenObjectCore::MAX_COMMANDS_PER_RUN, nStarted);
}

TEST_F(CommandQueueTest, APostponedMiniGameResumesWithTheSameCommandOnTheNextClick)
{
    suspendtest::registerTestPuzzle();
    TestScene* pScene =
        placed("Group\nItem safe\nAction Click\nDo startminigame TestPuzzle lock safe.txt\nDo find\n", {"safe"});
    // The scene engine's own command starts the mini-game through a real host.
    pScene->m_onCommand = [pScene](HOItemPtr pItem, KEL::List<KEL::String>& lTokens) {
        if (lTokens.getAt(0) != "startminigame")
            return false;
        // The qualified name calls the engine's own implementation directly instead of the test
        // scene's override, so a real mode is created and pushed.
        pScene->HiddenObjectCore::runCommand(pItem, lTokens);
        return true;
    };
    SuspendableModeManager* pHost = new SuspendableModeManager;
    pScene->setMiniGameHost(pHost);
    HOItemPtr pSafe = pScene->item("safe");
    // The event log is shared between tests; it is cleared so that the count of "lock.onInit"
    // below covers this mini-game alone.
    enginetest::events().clear();
    pScene->onItemClicked(pSafe);
    EXPECT_EQ((Log{"safe: startminigame TestPuzzle lock safe.txt"}), pScene->takeLog());
    auto* pGame = dynamic_cast<suspendtest::TestPuzzle*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pGame);
    EXPECT_EQ("lock", pGame->label());
    EXPECT_EQ(std::vector<std::string>{"safe.txt"}, pGame->m_vFiles);

    pScene->onCallback(HiddenObjectCore::CB_MINIGAME_LATER, static_cast<GameMode*>(pGame));
    EXPECT_EQ(pGame, pHost->getSuspendedMode("lock"));
    EXPECT_EQ(GameMode::MS_SUSPENDED, pGame->getState());
    // Putting the game aside frees the queue but keeps the item's work: the earlier state is
    // saved, and both commands remain, "startminigame" still at the front and "find" behind it.
    EXPECT_EQ(HOItem::STATE_POSTPONED, pSafe->nState);
    EXPECT_EQ(HOItem::STATE_INSCENE, pSafe->nSavedState);
    EXPECT_EQ(0, pSafe->nSavedOutcome);
    EXPECT_EQ(0, pScene->m_bBusy);
    EXPECT_FALSE(pScene->m_bProcessingCommand);
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
    EXPECT_EQ(2, pSafe->lActionCommands.getLength());

    // A click on a postponed item restores its saved state and runs the front command again
    // instead of queuing the click action. The host then hands back the mode suspended under
    // "lock".
    pScene->onItemClicked(pSafe);
    EXPECT_EQ((Log{"safe: startminigame TestPuzzle lock safe.txt"}), pScene->takeLog());
    EXPECT_EQ(HOItem::STATE_INSCENE, pSafe->nState);
    // The same puzzle again, initialised once.
    EXPECT_EQ(static_cast<GameMode*>(pGame), m_pApp->getTopMode());
    EXPECT_EQ(1, std::count(enginetest::events().begin(), enginetest::events().end(), "lock.onInit"));
    // Solved: the rest of the action runs.
    pScene->onCallback(HiddenObjectCore::CB_MINIGAME_SOLVED, nullptr);
    EXPECT_EQ((Log{"apply safe: startminigame TestPuzzle lock safe.txt", "safe: find", "apply safe: find"}),
              pScene->takeLog());
    EXPECT_EQ(HOItem::STATE_FOUND, pSafe->nState);
}

TEST_F(CommandQueueTest, AMiniGamePutAsideThatIsNotSuspendableNamesTheItem)
{
    TestScene* pScene = placed("Group\nItem safe\nAction Click\nDo startgame lock\n", {"safe"});
    pScene->setMiniGameHost(new SuspendableModeManager);
    pScene->onItemClicked(pScene->item("safe"));
    // A plain mode without suspend support, which the callback must refuse by naming the item
    // rather than treat as suspendable.
    enginetest::RecordingMode game("lock");
    EXPECT_EQ("HiddenObjectCore::onCallback : item 'safe': the mini-game put aside is not a suspendable mode",
              failure([&] { pScene->onCallback(HiddenObjectCore::CB_MINIGAME_LATER, static_cast<GameMode*>(&game)); }));
}

TEST_F(CommandQueueTest, SkippedAndFinishedMiniGamesEndTheCommandLikeASolvedOne)
{
    for (int nId : {HiddenObjectCore::CB_MINIGAME_SKIPPED, HiddenObjectCore::CB_MINIGAME_FINISHED}) {
        // A new scene for each id, so the result of the first pass cannot carry over into the
        // second.
        TestScene* pScene = placed("Group\nItem safe\nAction Click\nDo startgame lock\n", {"safe"});
        pScene->onItemClicked(pScene->item("safe"));
        pScene->onCallback(nId, nullptr);
        EXPECT_EQ((Log{"safe: startgame lock", "apply safe: startgame lock"}), pScene->takeLog()) << nId;
        EXPECT_EQ(0, pScene->m_bBusy);
        // Unknown ids are ignored.
        pScene->onCallback(4242, nullptr);
    }
}

TEST_F(CommandQueueTest, FadeOutAndScopeCallbacksApplyWithoutTouchingTheQueue)
{
    TestScene* pScene = placed("Group\nItem key\n", {"key"});
    pScene->onCallback(HiddenObjectCore::CB_ITEM_FADED_OUT, pScene->item("key").getObject());
    // The removal goes straight to apply with a null item. There is no start entry, so a command
    // that is open on some item would not be disturbed.
    EXPECT_EQ((Log{"apply NULL: removeitem key"}), pScene->takeLog());
    EXPECT_FALSE(pScene->m_bProcessingCommand);
    int nRefreshes = pScene->m_nScopeRefreshes;
    pScene->onCallback(HiddenObjectCore::CB_TOGGLE_SCOPE, nullptr);
    EXPECT_TRUE(pScene->m_bScopeEffectsEnabled);
    EXPECT_EQ(nRefreshes + 1, pScene->m_nScopeRefreshes);
}

TEST_F(CommandQueueTest, AfterLoadingTheTailItemRunsItsFrontCommandAgain)
{
    TestScene* pScene = placed("Group\nItem key\nItem cup\n", {"key", "cup"});
    HOItemPtr pKey = pScene->item("key");
    HOItemPtr pCup = pScene->item("cup");
    // Builds by hand the state a loaded game can have: the key with a command left to run, the cup
    // with just an outcome. The key is added last and so goes first.
    pKey->lActionCommands.addTail(KEL::List<KEL::String>(KEL::String("say"), KEL::String("again")));
    pCup->nOutcome = 2;
    pScene->m_lPendingItems.addTail(pCup);
    pScene->m_lPendingItems.addTail(pKey);
    pScene->processNextItem();
    EXPECT_EQ((Log{"key: say again", "apply key: say again"}), pScene->takeLog());
    // Then the queue went on to the cup, which had nothing left.
    EXPECT_EQ(HOItem::STATE_FOUND, pCup->nState);
    EXPECT_TRUE(pScene->m_lPendingItems.isEmpty());
}

TEST_F(CommandQueueTest, DumpWritesThePendingItemsWithTheirActionsAndCommands)
{
    TestScene* pScene = placed("Group\nItem key\nAction Click\nDo wait 2\nDo say %s done\nAction Select\nDo x\n"
                               "Item cup\nAction Click\nDo say cup\n",
                               {"key", "cup"});
    HOItemPtr pKey = pScene->item("key");
    pScene->onItemClicked(pKey);
    // Queued while "wait 2" is open, so the dump shows key:select as a pending action beside the
    // commands of the click already under way.
    pScene->triggerAction(pKey, "Select", HOItemPtr());
    pScene->triggerAction(pScene->item("cup"), "Click", HOItemPtr());
    pScene->dump();
    std::string sLog = logText();
    // The running "wait 2" is still listed, since a command stays at the front of its item's list
    // until it ends. "%s" must come out unchanged, which shows that the dump does not use script
    // text as a format.
    EXPECT_NE(std::string::npos, sLog.find("Item: key\n\tAction: key:select\n\t\tCommand: wait 2\n"
                                           "\t\tCommand: say %s done\nItem: cup\n\tAction: cup:click\n"))
        << sLog;
}

} // namespace
