// The engine's own command words: what each starts, when it ends and what
// it leaves behind; the failures with their messages; the item effects
// (fades, the found bounce, the hint copy) and fitting a sprite into a
// rectangle.
#include "ho/testutil/base_scene_util.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

// Runs command words against a small scene and checks what they leave behind in conditions, tags,
// inventory, hand, sprites and the command queue. study() or base() makes the scene and run()
// gives one command to a named item, the caller. Tests that need several commands in a row fill
// lActionCommands and m_lPendingItems themselves and call completeCommand() to set the queue
// going. m_bBusy tells whether a command still holds the queue: a wait keeps it at 1 until enough
// time has passed, a mini-game until its callback comes. Effects advance through update(), so
// their tests step the time and measure the sprite.
class SceneCommandsTest : public BaseSceneFixture {
protected:
    // Holds one item of each kind the commands treat differently: key and cup are hidden objects,
    // can is an inventory item in a group that does not start, and door is a scene item. The
    // colour tag follows "Item cup" and so belongs to the cup alone, which lets a tag selector
    // tell it from the key.
    BaseScene* study()
    {
        return base("Group things\nItem key\nItem cup\nTag colour blue\n"
                    "Group bag\nStarting false\nClass inventory\nItem can\nAction UsedWith\nDo setcondition oiled\n"
                    "Group walls\nClass sceneitem\nItem door\n",
                    {"key", "cup", "can", "door"});
    }
};

TEST_F(SceneCommandsTest, ConditionsTagsAndInventoryTakeEffectWhenTheCommandEnds)
{
    BaseScene* pScene = study();
    pScene->run("key", "SetCondition Ready");
    // The same condition in other letters must not be added twice: both are stored as "ready", so
    // the joined list has one word.
    pScene->run("key", "setcondition READY");
    pScene->run("key", "setglobalcondition Won");
    // Clearing a condition that was never set does nothing and raises no error.
    pScene->run("key", "clearcondition never");
    EXPECT_EQ(KEL::String("ready"), pScene->m_lConditions.join(" "));
    EXPECT_EQ(KEL::String("won"), pScene->m_lGlobalConditions.join(" "));
    pScene->run("key", "clearglobalcondition WON");
    EXPECT_TRUE(pScene->m_lGlobalConditions.isEmpty());

    // The first argument is a selector, so one command can tag several items; here it matches only
    // the cup. Tag name and value are both stored in lower case.
    pScene->run("key", "settag tag:colour=blue Shiny Yes");
    EXPECT_EQ(KEL::String("yes"), pScene->item("cup")->hTags.getAt("shiny"));
    EXPECT_FALSE(pScene->item("key")->hTags.hasKey("shiny"));
    pScene->run("key", "removetag cup SHINY");
    pScene->run("key", "removetag cup absent");
    EXPECT_FALSE(pScene->item("cup")->hTags.hasKey("shiny"));

    pScene->run("key", "addtoinventory CAN");
    ASSERT_EQ(1, pScene->m_lInventory.getLength());
    pScene->selectItem(pScene->item("can"));
    // Removing the held item drops it from the hand too.
    pScene->run("key", "removefrominventory can");
    // The inventory is kept both as a list and as a hash by id, and removal must clear the two
    // together, along with the held item and its sprite.
    EXPECT_TRUE(pScene->m_lInventory.isEmpty());
    EXPECT_FALSE(pScene->m_hInventory.hasKey("can"));
    EXPECT_FALSE(pScene->getSelectedItem());
    EXPECT_FALSE(pScene->m_pSelectedSprite);
    // Removing an item that is no longer in the inventory is allowed.
    pScene->run("key", "removefrominventory can");

    pScene->run("key", "removeitem cup");
    EXPECT_FALSE(pScene->m_hSceneItems.hasKey("cup"));
    pScene->run("key", "additem cup");
    EXPECT_TRUE(pScene->m_hSceneItems.hasKey("cup"));
    EXPECT_EQ(0, pScene->m_bBusy);
}

TEST_F(SceneCommandsTest, FindAndClickActOnTheNamedItem)
{
    BaseScene* pScene = study();
    // The door is the caller, but the item named as argument is the one found; without an
    // argument, find acts on the caller itself.
    pScene->run("door", "find KEY");
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->item("key")->nState);
    EXPECT_EQ(1, pScene->m_nFoundCount);
    EXPECT_EQ(HOItem::STATE_INSCENE, pScene->item("door")->nState);
    // The found effect: at z 111, fading.
    EXPECT_EQ(111, pScene->item("key")->pSprite->getZOrder());

    struct Case {
        char const* psItem;
        char const* psCommand;
        char const* psMessage;
    };
    // The rows rely on the key having been found above: "find key" fails with class 2 and state 2,
    // a hidden object already found. Plain "find" fails on the door, class 1 and state 0, a scene
    // item. Most commands look up ids ignoring case, but playsequence takes "DOOR" literally and
    // misses "door".
    const Case cases[] = {
        {"door", "find key", "Find : can't handle item with class 2 and state 2"},
        {"door", "find", "Find : can't handle item with class 1 and state 0"},
        {"door", "find nothing", "Item 'nothing' not found"},
        {"door", "click NOTHING", "Item 'nothing' not found"},
        {"door", "jump now", "processCommand : unknown command jump"},
        {"door", "playsample chime twice", "Invalid command twice\n"},
        {"door", "setselection", "List index out of range : 0 (have 0)"},
        {"door", "setselection ghost", "Hash key not found : \"ghost\""},
        {"door", "startminigame lock door1", "HiddenObjectCore::runCommand : startminigame 'door1' of item 'door': "
                                             "the scene has no mini-game host"},
        {"door", "playsequence door open", "HiddenObjectCore::runCommand : playsequence 'open': item 'door' has no "
                                           "animation"},
        {"door", "playsequence DOOR open", "Hash key not found : \"DOOR\""},
    };
    for (Case const& c : cases) {
        std::string sMessage = failure([&] { pScene->run(c.psItem, c.psCommand); });
        // Looks for the expected text anywhere in the message, so words around it do not matter.
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << c.psCommand << ": " << sMessage;
        // The failed command stays at the front; clear the queue.
        HOItemPtr pItem = pScene->item(c.psItem);
        // The exception cuts the queue off in the middle of a command, so the list, the waiting
        // and current items and the flags are all put back by hand. Otherwise the next row could
        // meet this row's command instead of its own.
        pItem->lActionCommands.removeAll();
        pScene->m_lPendingItems.removeAll();
        pScene->m_pProcessingItem = nullptr;
        pScene->m_bBusy = 0;
        pScene->m_bProcessingCommand = false;
        pScene->m_bInProcessCommands = false;
    }

    // The tag counts by being there; its value may be empty.
    pScene->setItemTag(pScene->item("cup"), "notclickable", "");
    EXPECT_NE(std::string::npos, failure([&] { pScene->run("door", "click cup"); })
                                     .find("Tried to Click NOT_CLICKABLE item 'cup'"));
}

TEST_F(SceneCommandsTest, CallRunsTheMostSpecificActionBeforeTheRestOfTheCaller)
{
    // Three actions share the name greet, for the scene, the group and the key, and each sets a
    // different condition, so the resulting words tell which one ran.
    BaseScene* pScene = base("Action greet\nDo setcondition plain\n"
                             "Group things\nAction greet\nDo setcondition group\n"
                             "Item key\nAction greet\nDo setcondition item_first\nDo setcondition item_second\n"
                             "Item cup\n",
                             {"key", "cup"});
    HOItemPtr pKey = pScene->item("key");
    pKey->lActionCommands.addTail(KEL::String("call greet ifexists").split(" "));
    pKey->lActionCommands.addTail(KEL::String("setcondition after").split(" "));
    // Calling an action that exists nowhere passes quietly, even without "ifexists".
    pKey->lActionCommands.addTail(KEL::String("call missing").split(" "));
    pScene->m_lPendingItems.addTail(pKey);
    pScene->completeCommand();
    // The commands of the called action go in front of what the caller still has waiting, in their
    // own order: both item words come before "after". The group and scene actions do not run as
    // well.
    EXPECT_EQ(KEL::String("item_first item_second after"), pScene->m_lConditions.join(" "));
    pScene->m_lConditions.removeAll();
    pScene->run("cup", "call Greet");
    // The cup has no greet of its own, so the call falls back to its group and stops there;
    // "plain" is not reached.
    EXPECT_EQ(KEL::String("group"), pScene->m_lConditions.join(" "));
}

TEST_F(SceneCommandsTest, WaitAndWaitingSamplesHoldTheQueue)
{
    BaseScene* pScene = study();
    HOItemPtr pKey = pScene->item("key");
    pKey->lActionCommands.addTail(KEL::String("wait 2.5").split(" "));
    pKey->lActionCommands.addTail(KEL::String("setcondition waited").split(" "));
    pScene->m_lPendingItems.addTail(pKey);
    pScene->completeCommand();
    // The wait has begun but not ended, so the queue stays busy and the setcondition behind it
    // must not run yet.
    EXPECT_EQ(1, pScene->m_bBusy);
    pScene->onUpdate(1.0f);
    pScene->onUpdate(1.0f);
    EXPECT_TRUE(pScene->m_lConditions.isEmpty());
    // 1.0 + 1.0 leaves half a second of the 2.5, and this step reaches the end exactly. The next
    // command then runs within the same update.
    pScene->onUpdate(0.5f);
    EXPECT_EQ(KEL::String("waited"), pScene->m_lConditions.join(" "));
    EXPECT_EQ(0, pScene->m_bBusy);

    // Sounds themselves are tried in the window test, with a real mixer.
    pScene->run("key", "playrandomsample birds 1 2 tweet chirp");
    // Unlike wait, a random sample goes on in the background and does not hold the queue.
    EXPECT_EQ(0, pScene->m_bBusy);
    ASSERT_EQ(1, pScene->m_lRandomSamples.getLength());
    // The members are tweet and chirp; the name birds and the two numbers are not counted.
    EXPECT_EQ(2, pScene->m_lRandomSamples.getAt(0)->getMemberCount());
    EXPECT_TRUE(pScene->m_lRandomSamples.getAt(0)->isLooping());
    pScene->run("key", "stopsample birds");
    // The stopped entry remains in the list, so it is still read at index 0. It counts as stopped
    // once any one of the three signs is gone.
    EXPECT_FALSE(pScene->m_lRandomSamples.getAt(0)->isLooping() && pScene->m_lRandomSamples.getAt(0)->isPlaying() &&
                 pScene->m_lRandomSamples.getAt(0)->getPendingDelay() >= 0.0f);
}

TEST_F(SceneCommandsTest, TheMiniGameCommandEndsWhenTheMiniGameReports)
{
    BaseScene* pScene = study();
    // The puzzle type must be registered and the host set before the command runs; without a host,
    // startminigame fails with an error.
    suspendtest::registerTestPuzzle();
    pScene->setMiniGameHost(new SuspendableModeManager);
    pScene->selectItem(pScene->item("can"));
    pScene->run("key", "startminigame TestPuzzle Door1 x y");
    // Type and name lower-cased, the rest the definition files.
    auto* pGame = dynamic_cast<suspendtest::TestPuzzle*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pGame);
    EXPECT_EQ("door1", pGame->label());
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), pGame->m_vFiles);
    // Starting a mini-game empties the hand, though the can was selected just before.
    EXPECT_FALSE(pScene->getSelectedItem());
    EXPECT_EQ(1, pScene->m_bBusy);
    // Stands in for the mini-game's own report. Only this lets the command end, however long the
    // game has been on top.
    pScene->onCallback(HiddenObjectCore::CB_MINIGAME_SOLVED, nullptr);
    EXPECT_EQ(0, pScene->m_bBusy);
}

TEST_F(SceneCommandsTest, SelectionAndScopeCommands)
{
    BaseScene* pScene = study();
    pScene->run("key", "enablescopeeffect");
    EXPECT_TRUE(pScene->m_bScopeEffectsEnabled);
    // Taking an item in hand turns the scope effects off.
    pScene->run("key", "setselection CAN");
    EXPECT_FALSE(pScene->m_bScopeEffectsEnabled);
    EXPECT_EQ(pScene->item("can"), pScene->getSelectedItem());
    pScene->run("key", "clearselection");
    EXPECT_FALSE(pScene->getSelectedItem());
    pScene->run("key", "enablescopeeffect");
    pScene->run("key", "DisableScopeEffect");
    EXPECT_FALSE(pScene->m_bScopeEffectsEnabled);
}

TEST_F(SceneCommandsTest, FadesTakeAnItemInAndOut)
{
    BaseScene* pScene = study();
    HOItemPtr pCup = pScene->item("cup");
    // Showing and hiding each know their own effect names, so "fadein" is unknown when hiding.
    EXPECT_EQ("Unknown effect", failure([&] { pScene->showItemEffect(pCup, "sparkle"); }));
    EXPECT_EQ("Unknown effect", failure([&] { pScene->hideItemEffect(pCup, "fadein"); }));

    pScene->run("key", "removeitem cup FadeOut");
    // It stays, unclickable, until the fade has run.
    EXPECT_TRUE(pScene->m_hSceneItems.hasKey("cup"));
    EXPECT_TRUE(pCup->hTags.hasKey("notclickable"));
    pScene->update(0.25f);
    // The fade runs evenly from 1.0 down to 0.25 in half a second, so halfway through it is 1.0 -
    // 0.75 / 2 = 0.625.
    EXPECT_NEAR(0.625f, pCup->pSprite->getAlpha(), 0.02f);
    pScene->update(0.3f);
    // The step before went past the end of the fade at 0.55 s; this short one gives the scene
    // another update in which to have taken the cup out.
    pScene->update(0.01f);
    EXPECT_FALSE(pScene->m_hSceneItems.hasKey("cup"));
    // The sprite keeps the final alpha of the fade, which is 0.25 and not 0.
    EXPECT_NEAR(0.25f, pCup->pSprite->getAlpha(), 0.02f);

    // The fade-out put this tag on the cup; it is taken off so that the item comes back clickable.
    pCup->hTags.removeKey("notclickable");
    pScene->run("key", "additem cup fadein");
    // Fading in places the item at once and then raises its alpha, the reverse of fading out,
    // where the item leaves only at the end.
    EXPECT_TRUE(pScene->m_hSceneItems.hasKey("cup"));
    EXPECT_NEAR(0.25f, pCup->pSprite->getAlpha(), 0.02f);
    pScene->update(0.5f);
    pScene->update(0.01f);
    EXPECT_NEAR(1.0f, pCup->pSprite->getAlpha(), 0.02f);
}

TEST_F(SceneCommandsTest, TheFoundEffectBouncesAndFadesAtTheBackgroundsCentre)
{
    BaseScene* pScene = study();
    HOItemPtr pKey = pScene->item("key");
    pScene->run("key", "find");
    SpritePtr pSprite = pKey->pSprite;
    EXPECT_EQ(111, pSprite->getZOrder());
    EXPECT_EQ(pKey->pImage, pSprite->getImage());
    // The found effect starts this timer; the hint effect leaves it alone.
    EXPECT_FALSE(pScene->m_pScopeRefreshTimer->isDone());
    // The found picture is centred on its insertion point: it now sits at
    // the centre of the background.
    Point c = pSprite->getContentsBoundingRect().getCenter();
    EXPECT_NEAR(CANVAS_WIDTH / 2, c.x, 1.0f);
    EXPECT_NEAR(CANVAS_HEIGHT / 2, c.y, 1.0f);
    pScene->update(0.15f);
    // The times add up over the steps: the bounce peaks near 1.8 at 0.15 s and is back to normal
    // size at 0.3 s.
    EXPECT_NEAR(1.8f, pSprite->getScaleX(), 0.05f);
    pScene->update(0.15f);
    EXPECT_NEAR(1.0f, pSprite->getScaleX(), 0.05f);
    pScene->update(0.5f);
    // At 0.8 s half of the alpha is left and at 1.4 s none, which fits a fade of one second
    // starting when the bounce ends at 0.3 s.
    EXPECT_NEAR(0.5f, pSprite->getAlpha(), 0.05f);
    pScene->update(0.6f);
    EXPECT_NEAR(0.0f, pSprite->getAlpha(), 0.01f);
}

TEST_F(SceneCommandsTest, HintsPlayTheCopyEffectOnAHintableItem)
{
    BaseScene* pScene = study();
    // Items are hintable unless the script says otherwise.
    for (char const* psId : {"key", "cup", "door"})
        pScene->removeItemTag(pScene->item(psId), "Hintable");
    EXPECT_FALSE(pScene->pickHintItem());
    pScene->setItemTag(pScene->item("cup"), "hintable", "");
    pScene->setItemTag(pScene->item("key"), "hintable", "no");
    // With the key found and the door no longer hintable, the cup is the one candidate, so the
    // result does not depend on a random draw.
    pScene->item("key")->nState = HOItem::STATE_FOUND;
    int nSprites = pScene->getSprites().getLength();
    EXPECT_TRUE(pScene->pickHintItem());
    EXPECT_EQ(1, pScene->m_nCopyEffects);
    // A copy at z 111; the item itself keeps its place and order.
    EXPECT_EQ(nSprites + 1, pScene->getSprites().getLength());
    EXPECT_NE(111, pScene->item("cup")->pSprite->getZOrder());
    EXPECT_TRUE(pScene->m_pScopeRefreshTimer->isDone());
    // Two seconds in small steps, long enough for the copy's effect to end and its sprite to leave
    // the mode.
    for (int i = 0; i < 20; ++i)
        pScene->update(0.1f);
    EXPECT_EQ(nSprites, pScene->getSprites().getLength()) << "the copy leaves when its effect ends";
    pScene->item("cup")->nState = HOItem::STATE_SHOWN;
    // An item merely shown as clutter is not to be found, so it gets no hint even though it is
    // still hintable.
    EXPECT_FALSE(pScene->pickHintItem());
}

TEST_F(SceneCommandsTest, RemainingItemsAreThoseStillToBeFound)
{
    BaseScene* pScene = study();
    pScene->item("key")->nState = HOItem::STATE_FOUND;
    pScene->item("cup")->nState = HOItem::STATE_HIDDEN;
    // An empty group pointer means all groups. The caller owns the returned list, hence the
    // unique_ptr. The hidden cup still counts as remaining, while the found key, the scene item
    // and the inventory item do not.
    std::unique_ptr<HOItemList> pAll(pScene->getRemainingItems(HOGroupPtr()));
    EXPECT_EQ("cup", TestScene::ids(*pAll));
    pScene->item("key")->nState = HOItem::STATE_POSTPONED;
    std::unique_ptr<HOItemList> pThings(pScene->getRemainingItems(pScene->item("key")->pGroup));
    // A postponed item counts as remaining too, so the key is back in the list, here limited to
    // its own group.
    EXPECT_EQ("key cup", TestScene::ids(*pThings));
}

TEST_F(SceneCommandsTest, FitSpriteToRectShrinksButNeverEnlarges)
{
    BaseScene* pScene = study();
    (void)pScene;
    addSolidPicture("box", 40, 20, Color(1, 2, 3, 255));
    SpritePtr pSprite = new Sprite("box", 0, 0, 5);
    pScene->fitSpriteToRect(pSprite, Rect(100, 100, 200, 200));
    // The 40 x 20 picture could grow 2.5 times in a 100 x 100 rectangle, but the scale stops at 1.
    EXPECT_FLOAT_EQ(1.0f, pSprite->getScaleX());
    EXPECT_EQ(Point(150.0f, 150.0f), pSprite->getPosition());
    // Centred on (150, 150), half the width and height to each side: 150 - 20 = 130 and 150 - 10 =
    // 140.
    EXPECT_EQ(Rect(130, 140, 170, 160), pSprite->getContentsBoundingRect());
    pScene->fitSpriteToRect(pSprite, Rect(0, 0, 20, 100));
    // The tighter side decides: 20 / 40 = 0.5 across against 100 / 20 = 5 down.
    EXPECT_FLOAT_EQ(0.5f, pSprite->getScaleX());
}

} // namespace
