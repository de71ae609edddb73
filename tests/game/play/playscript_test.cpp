// The play mode's side of the scene script: its eight commands, matched in
// any case and seen before the scene engine's keywords; the item kinds of
// activation, hints and the task-line groups.
#include "game/testutil/play_test_util.h"

#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

using playtest::PlayFixture;
using playtest::TestPlayMode;
using scenetest::addObjectPictures;
using scenetest::addSolidPicture;

namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name. Each test hands
// script text to read() and inspects the play mode it returns, while failure() runs a call and
// yields the message of the error raised.
class PlayScriptTest : public PlayFixture {};

TEST_F(PlayScriptTest, TheBackgroundSitsRightOfThePanelUnlessPlaced)
{
    // 660 wide, so that with the default x of 140 the picture ends at 800, the right edge of the
    // window.
    addSolidPicture("wall", 660, 600, Color(90, 60, 40, 255));
    TestPlayMode* pPlay = read("background wall\n");
    ASSERT_TRUE(pPlay->m_pBackground);
    EXPECT_EQ(Point(140.0f, 0.0f), pPlay->m_pBackground->getPosition());
    EXPECT_EQ(1, pPlay->m_pBackground->getZOrder());
    EXPECT_TRUE(pPlay->hasSprite(pPlay->m_pBackground));

    // The three numbers are x, y and z order. Given together they replace the defaults of 140, 0
    // and 1.
    pPlay = read("BACKGROUND wall 10 20 5\n");
    EXPECT_EQ(Point(10.0f, 20.0f), pPlay->m_pBackground->getPosition());
    EXPECT_EQ(5, pPlay->m_pBackground->getZOrder());

    // The command takes either the picture alone (two tokens) or all three numbers as well (five
    // tokens). Three or four tokens are refused, so a half-given position never falls back to the
    // defaults.
    for (char const* psLine : {"Background wall 10\n", "Background wall 10 20\n"})
        EXPECT_EQ("Assertion failed : lTokens.size() == 5", failure([&] { read(psLine); })) << psLine;
    EXPECT_EQ("Assertion failed : lTokens.size() >= 2", failure([&] { read("Background\n"); }));
}

TEST_F(PlayScriptTest, TasklineMusicAndPuzzleMarks)
{
    addObjectPictures({"safe"});
    TestPlayMode* pPlay = read("Background bg\nTaskline Find_Key TASK_KEY\n"
                               "Taskline Note open the drawer\n"
                               "BackgroundMusic track1 track2 track3\n"
                               "backgroundmusicdelay 5 10\n"
                               "Group safes\nItem safe\nAction Click\nDo markgrouplabel safe PUZZLE\n"
                               "Do markgrouplabel safe normal\n");
    // Only the two "Taskline" lines have made labels at this point. The group "safes" has none,
    // although it was read from the same script.
    ASSERT_EQ(2, pPlay->m_lTaskLabels.getLength());
    // The id keeps the case of the script, and TASK_KEY is looked up as a string key, which gives
    // "THE KEY".
    TAVUILabelPtr pKey = pPlay->m_lTaskLabels.getAt(0);
    EXPECT_EQ("Find_Key", pKey->m_sName);
    EXPECT_EQ("THE KEY", pKey->m_sText);
    EXPECT_EQ(TAVUILabel::KIND_TOP, pKey->m_nKind);
    EXPECT_EQ(PlayMode::s_colorNormal, pKey->m_cColor);
    EXPECT_FALSE(pKey->m_bCrossedOff);
    // A text that is no key is shown as written, in capitals.
    EXPECT_EQ("OPEN THE DRAWER", pPlay->m_lTaskLabels.getAt(1)->m_sText);

    EXPECT_EQ("track1 track2 track3", pPlay->m_lMusic.join(" "));
    // Counted from zero, so with three tracks this is the index of the last one.
    EXPECT_EQ(2, pPlay->m_nMusicNext);
    EXPECT_EQ(5, pPlay->getMusicMinDelay());
    EXPECT_EQ(10, pPlay->getMusicMaxDelay());
    // The "Do" lines still reach the action, and only "puzzle" marks count.
    EXPECT_EQ("safe", pPlay->getPuzzleItems().join(" "));
    // Both marks stay in the action as commands, though only the first one put "safe" on the
    // puzzle list.
    EXPECT_EQ(2, pPlay->item("safe")->lActions.getAt(0)->lCommands.getLength());

    // Equal bounds satisfy the check; only a minimum above the maximum, here 10 over 5, fails.
    EXPECT_EQ("Assertion failed : m_nMusicMinDelay <= m_nMusicMaxDelay",
              failure([&] { read("BackgroundMusicDelay 10 5\n"); }));
    EXPECT_EQ("Assertion failed : lTokens.size() >= 3", failure([&] { read("Taskline onlyid\n"); }));
}

TEST_F(PlayScriptTest, FoundDialogsTakeTheirPlacementKindAndText)
{
    // Four records but three names: the last two differ only in case and so share one key.
    TestPlayMode* pPlay = read("OnFound 2 dialog Safe_Note safe Look inside\n"
                               "OnFound popup pop1 Key img_key two words\n"
                               "OnFound last popup F_HAMMER hammer img_hammer ignored words\n"
                               "OnFound first dialog F_Hammer hammer\n");
    TAVHOSDialog* pNote = pPlay->getFoundDialog("safe_note");
    ASSERT_NE(nullptr, pNote);
    // A numbered placement is stored as an offset from PLACE_NTH, so the number can be recovered
    // by subtraction.
    EXPECT_EQ(TAVHOSDialog::PLACE_NTH + 2, pNote->m_nPlacement);
    EXPECT_EQ(TAVHOSDialog::TYPE_DIALOG, pNote->m_nType);
    EXPECT_EQ("safe", pNote->m_sItemId);
    EXPECT_EQ("Look inside", pNote->m_sText);

    TAVHOSDialog* pPop = pPlay->getFoundDialog("pop1");
    ASSERT_NE(nullptr, pPop);
    // With no placement word before the kind, the dialog gets PLACE_ANY.
    EXPECT_EQ(TAVHOSDialog::PLACE_ANY, pPop->m_nPlacement);
    EXPECT_EQ(TAVHOSDialog::TYPE_POPUP, pPop->m_nType);
    // The item id is put in lower case when the line is read, so "Key" becomes "key". The text
    // below keeps its first word, the picture's name.
    EXPECT_EQ("key", pPop->m_sItemId);
    EXPECT_EQ("img_key two words", pPop->m_sText);

    // A name that is a string key gives the text; a later record of the
    // same name takes the place of the earlier one.
    TAVHOSDialog* pHammer = pPlay->getFoundDialog("f_hammer");
    ASSERT_NE(nullptr, pHammer);
    EXPECT_EQ(TAVHOSDialog::PLACE_FIRST, pHammer->m_nPlacement);
    EXPECT_EQ(TAVHOSDialog::TYPE_DIALOG, pHammer->m_nType);
    EXPECT_EQ("A hammer, found.", pHammer->m_sText);
    EXPECT_EQ(3, pPlay->m_hFoundDialogs.getKeys().getLength());

    // For a popup the string found under the name replaces only the words after the picture, so
    // "img_hammer" stays in front and "ignored" is lost.
    pPlay = read("OnFound last popup F_HAMMER hammer img_hammer ignored\n");
    EXPECT_EQ("img_hammer A hammer, found.", pPlay->getFoundDialog("f_hammer")->m_sText);
    EXPECT_EQ(TAVHOSDialog::PLACE_LAST, pPlay->getFoundDialog("f_hammer")->m_nPlacement);

    EXPECT_EQ("OnFound: only 'dialog' or 'popup' supported.", failure([&] { read("OnFound mid talk a b c\n"); }));
}

TEST_F(PlayScriptTest, RandomSoundsStartPartWayIntoTheirFirstInterval)
{
    KEL::Random::setFixedSeed(11);
    // Equal bounds leave one possible interval, so the owl's duration can be compared exactly
    // while its elapsed time is still random. The crow's duration can only be checked against its
    // range.
    TestPlayMode* pPlay = read("RandomSound owl 4 4\nRandomSound crow 2 9\n");
    ASSERT_EQ(2, pPlay->m_lRandomSounds.getLength());
    RandomSound* pOwl = pPlay->m_lRandomSounds.getAt(0);
    EXPECT_EQ("owl", pOwl->sName);
    EXPECT_FLOAT_EQ(4.0f, pOwl->pTimer->getDuration());
    EXPECT_GE(pOwl->pTimer->getElapsed(), 0.0f);
    EXPECT_LT(pOwl->pTimer->getElapsed(), 4.0f);
    RandomSound* pCrow = pPlay->m_lRandomSounds.getAt(1);
    EXPECT_GE(pCrow->pTimer->getDuration(), 2.0f);
    EXPECT_LE(pCrow->pTimer->getDuration(), 9.0f);
    EXPECT_EQ("Assertion failed : pSound->nMinDelay <= pSound->nMaxDelay",
              failure([&] { read("RandomSound owl 5 4\n"); }));
}

TEST_F(PlayScriptTest, LinesOfATemplateAreOnlyRecordedUntilItRuns)
{
    addSolidPicture("wall", 660, 600, Color(90, 60, 40, 255));
    // While a template is being recorded, "$1" has no value yet. If the play mode acted on these
    // lines at once, it would look for a picture named "$1" and add a label for it.
    TestPlayMode* pPlay = read("DefTemplate room\nBackground $1\nTaskline t1 $1\nEndTemplate\n");
    EXPECT_FALSE(pPlay->m_pBackground);
    EXPECT_TRUE(pPlay->m_lTaskLabels.isEmpty());
    // The call puts "wall" in place of $1 in both lines, which then act like ordinary script
    // lines.
    pPlay = read("DefTemplate room\nBackground $1\nTaskline t1 $1\nEndTemplate\n@room wall\n");
    ASSERT_TRUE(pPlay->m_pBackground);
    EXPECT_EQ(Point(140.0f, 0.0f), pPlay->m_pBackground->getPosition());
    EXPECT_EQ("WALL", pPlay->m_lTaskLabels.getAt(0)->m_sText);
}

TEST_F(PlayScriptTest, ActivationMakesAReflectionHintableAndClickable)
{
    addObjectPictures({"cup", "cup_r", "vase"});
    // The partner of an item tagged "reflected" is found by name, the item's id plus "_r". "cup"
    // has one, "vase" does not.
    TestPlayMode* pPlay = read("Background bg\nGroup cups\nItem cup\nTag reflected\nItem cup_r\nTag notclickable\nHintable false\n"
                               "Group vases\nItem vase\nTag reflected\n");
    HOItemPtr pCup = pPlay->item("cup");
    HOItemPtr pReflection = pPlay->item("cup_r");
    // Play-mode items start inactive.
    EXPECT_FALSE(pCup->bActivated);
    pPlay->activateItem(pCup);
    EXPECT_TRUE(pCup->bActivated);
    EXPECT_TRUE(pReflection->hTags.hasKey("hintable"));
    EXPECT_FALSE(pReflection->hTags.hasKey("notclickable"));
    // Once active, nothing happens again.
    pPlay->setItemTag(pReflection, "notclickable", "");
    pPlay->activateItem(pCup);
    // A second activation that did its work again would have removed this tag, so its survival
    // shows the early return.
    EXPECT_TRUE(pReflection->hTags.hasKey("notclickable"));
    // The missing partner is noticed on activation, not while the script is read.
    EXPECT_EQ("Unknown item 'vase_r'", failure([&] { pPlay->activateItem(pPlay->item("vase")); }));
}

TEST_F(PlayScriptTest, WhatIsHintable)
{
    addObjectPictures({"a", "b", "c", "l", "u", "s", "under", "rb"});
    addSolidPicture("shelf", 40, 40, Color(1, 2, 3, 255));
    TestPlayMode* pPlay = read("Background bg\nGroup objects\nItem a\nItem b\n"
                               "Group letters\nItem l\nTag letter\n"
                               "Group ribbons\nItem rb\nTag ribbon\n"
                               "Group extra\nItem u\nTag unlisted\n"
                               "Group scenery\nClass sceneitem\nItem s\nTag hintable\nItem under\nHintable false\n");
    pPlay->buildFindList();
    HOItemPtr pA = pPlay->item("a");
    EXPECT_FALSE(pPlay->isHintable(pA)); // not active yet
    pPlay->activateItem(pA);
    EXPECT_TRUE(pPlay->isHintable(pA));
    // The state is set directly, so the item stays active and only its being found can change the
    // answer.
    pA->nState = HOItem::STATE_FOUND;
    EXPECT_FALSE(pPlay->isHintable(pA));
    // A letter never, even active and tagged hintable.
    pPlay->activateItem(pPlay->item("l"));
    EXPECT_FALSE(pPlay->isHintable(pPlay->item("l")));
    // Nor a ribbon.
    pPlay->activateItem(pPlay->item("rb"));
    EXPECT_FALSE(pPlay->isHintable(pPlay->item("rb")));
    // Unlisted objects follow the engine's rule, active or not.
    EXPECT_TRUE(pPlay->isHintable(pPlay->item("u")));
    // A scene item tagged hintable always, whatever its state.
    pPlay->item("s")->nState = HOItem::STATE_SHOWN;
    EXPECT_TRUE(pPlay->isHintable(pPlay->item("s")));

    // Below the blocker nothing is.
    HOItemPtr pB = pPlay->item("b");
    // Activated first, so that the blocker is the only thing left that can make it unhintable.
    pPlay->activateItem(pB);
    HOItemPtr pBlocker = pPlay->item("under");
    pPlay->setItemTag(pBlocker, "blocker", "");
    // One above the item's z order is enough to cover it. At an equal z order, tested below, the
    // item is hintable again, so the comparison is strict.
    pBlocker->pSprite->setZOrder(pB->pSprite->getZOrder() + 1);
    EXPECT_EQ(pBlocker, pPlay->findBlocker());
    EXPECT_FALSE(pPlay->isHintable(pB));
    pBlocker->pSprite->setZOrder(pB->pSprite->getZOrder());
    EXPECT_TRUE(pPlay->isHintable(pB));
    EXPECT_EQ("u", scenetest::TestScene::ids(pPlay->getUnlistedItems()));
}

TEST_F(PlayScriptTest, TaskLineGroupsSkipLettersRibbonsUnlistedAndFinishedGroups)
{
    addObjectPictures({"a", "b", "c", "d", "l", "r", "u", "f1", "f2", "q"});
    // Ten groups. Letters, ribbons, the unlisted one and "gd", whose only item is marked found
    // below, drop out, which leaves six.
    TestPlayMode* pPlay = read("Background bg\nGroup ga\nItem a\nGroup gb\nItem b\nGroup gc\nItem c\nGroup gd\nItem d\n"
                               "Group letters\nItem l\nTag letter\nGroup ribbons\nItem r\nTag ribbon\n"
                               "Group extra\nItem u\nTag unlisted\n"
                               "Group fixed1\nTag fixed\nItem f1\nGroup fixed2\nTag fixed\nItem f2\n"
                               "Group \"Quoted\nItem q\n");
    pPlay->buildFindList();
    pPlay->item("d")->nState = HOItem::STATE_FOUND;
    // Quoted first, fixed last in their order, the others in between.
    for (int nRun = 0; nRun < 5; ++nRun) {
        // Collected anew on each run, since the order of the middle groups is not fixed and one
        // run could pass by luck.
        HOGroupList lGroups = pPlay->collectOpenGroups();
        ASSERT_EQ(6, lGroups.getLength());
        // The quotation mark is part of the group's name and is what moves it to the front,
        // although the script lists it last.
        EXPECT_EQ("\"Quoted", lGroups.getAt(0)->sName);
        EXPECT_EQ("fixed1", lGroups.getAt(4)->sName);
        EXPECT_EQ("fixed2", lGroups.getAt(5)->sName);
        std::vector<std::string> vMiddle;
        for (int i = 1; i < 4; ++i)
            vMiddle.push_back((char const*)lGroups.getAt(i)->sName);
        // Sorted before the comparison, so the test requires the right three groups but no order
        // among them.
        std::sort(vMiddle.begin(), vMiddle.end());
        EXPECT_EQ((std::vector<std::string>{"ga", "gb", "gc"}), vMiddle);
    }
}

} // namespace
