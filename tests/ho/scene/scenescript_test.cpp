// The scene script: its keywords and their error texts, groups, items,
// actions and conditions, the pictures and sprites made after reading, and
// the action table.
#include "ho/testutil/scene_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

// Adds nothing to SceneFixture; the name of its own puts these tests in a suite that can be run by
// itself.
class SceneScriptTest : public SceneFixture {};

// One row of the table: a whole script with its lines parted by \n, and the full error text that
// loading it has to give. The texts are compared whole, so rewording a message breaks its row.
struct BadScript {
    char const* psScript;
    char const* psMessage;
};

// Several checks lie behind one another, so a row first sets up what the earlier checks ask for.
// "Group\nAction click\nDo" opens a group and an action to get past the scope check of 'Do' and
// reach its token count.
TEST_F(SceneScriptTest, BadLinesFailWithTheTextsOfTheKeywordTable)
{
    // The keyword itself counts as a token: "OffsettedBackground bg 1" has 3 where 4 are needed,
    // and the MagGlass row has 8 where 9 are needed. An unknown item class is reported in lower
    // case, an unknown command as it was written. The last row has no bad line; it fails because
    // the script as a whole has an item and no background.
    BadScript const aCases[] = {
        {"Background", "Assertion failed : lTokens.size() >= 2"},
        {"CenteredBackground", "Assertion failed : lTokens.size() >= 2"},
        {"OffsettedBackground bg 1", "Assertion failed : lTokens.size() >= 4"},
        {"MagGlass lens 1 2 3 4 5 6", "Assertion failed : lTokens.size() >= 9"},
        {"Pool", "Assertion failed : lTokens.size() >= 2"},
        {"GroupPool", "Assertion failed : lTokens.size() >= 2"},
        {"Global\nGlobal", "Assertion failed : isNULL(m_pGlobalGroup)"},
        {"Item key", "Assertion failed : pCtx->pGroup"},
        {"Group\nItem", "Assertion failed : lTokens.size() >= 2"},
        {"Class hiddenobject", "'Class' must be used in Group scope"},
        {"Group\nItem key\nClass sceneitem", "'Class' must be used in Group scope"},
        {"Group\nClass Widget", "Unsupported Item Class: widget"},
        {"Group\nAction", "Assertion failed : lTokens.size() >= 2"},
        {"Group\nDo find", "'Do' must be used in Action scope"},
        {"Group\nAction click\nDo", "Assertion failed : lTokens.size() >= 2"},
        {"Group\nCondition lit", "Assertion failed : pCtx->pAction"},
        {"Group\nLayer 2", "Assertion failed : notNULL(pCtx->pItem)"},
        {"Starting true", "Assertion failed : pCtx->pGroup || pCtx->pItem"},
        {"Group\nStarting maybe", "In valid argument for \"Starting\", should be \"true\" or \"false\""},
        {"Group\nHintable true", "Assertion failed : pCtx->pItem"},
        {"Group\nItem key\nHintable perhaps", "In valid argument for \"Hintable\", should be \"true\" or \"false\""},
        {"Tag", "Assertion failed : lTokens.size() >= 2"},
        {"Plural keys", "Assertion failed : pCtx->pGroup"},
        {"Animation", "Assertion failed : lTokens.size() >= 2"},
        {"Animation nothing.anim", "GameApp::getResource() : Resource 'nothing.anim' not found"},
        {"Group\nSelectedOffset 1 2", "SelectedOffset defined outside Item scope"},
        {"Group\nItem key\nSelectedOffset 1", "Assertion failed : lTokens.size() >= 3"},
        {"Group\nItem key\nAction click\nAction select click",
         "Assertion failed : !hasAction(sName) || getAction(sName) == pAction"},
        {"Frobnicate now", "Unknown command 'Frobnicate'"},
        {"Group\nItem key", "Scene 'test.hos' has items but no background"},
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the rows after it; the script is
    // printed to tell which row failed.
    for (BadScript const& c : aCases)
        EXPECT_EQ(c.psMessage, failure([&] { load(c.psScript); })) << c.psScript;
}

TEST_F(SceneScriptTest, AConditionThatDoesNotParseNamesItsTextAndTheParsersError)
{
    // The "and" has no right-hand side, so the expression cannot be parsed.
    std::string sMessage = failure([&] { load("Group\nAction click\nCondition lamp and"); });
    // A find result of 0 means the message starts with this text, with the condition quoted as
    // written.
    EXPECT_EQ(0u, sMessage.find("Invalid condition 'lamp and' : ")) << sMessage;
    // Something has to follow the prefix. The parser's own wording is left open here, so it can
    // change without breaking this test.
    EXPECT_GT(sMessage.size(), std::string("Invalid condition 'lamp and' : ").size());
}

TEST_F(SceneScriptTest, GroupsAreNamedByTheRestOfTheLineOrByTheirNumber)
{
    // GROUP shows that keywords ignore case, and the three spaces in the name shrink to one.
    // "Plural" applies to the group opened last, here the fourth.
    TestScene* pScene = load("Global\nGROUP Red   Tools\nGroup\nGroup\nPlural Keys");
    ASSERT_EQ(4, pScene->m_lAllGroups.getLength());
    HOGroupPtr pGlobal = pScene->group(0);
    EXPECT_EQ(KEL::String("$Global"), pGlobal->sName);
    EXPECT_EQ(KEL::String("$Global"), pGlobal->sPluralText);
    // The global group does not start by itself, while a plain group does unless its class or a
    // Starting line says otherwise.
    EXPECT_FALSE(pGlobal->bStarting);
    HOGroupPtr pTools = pScene->group(1);
    EXPECT_EQ(KEL::String("Red Tools"), pTools->sName);
    EXPECT_EQ(KEL::String("Red Tools"), pTools->sText);
    // Without a Plural line the plural text is the group's text followed by " x$N$".
    EXPECT_EQ(KEL::String("Red Tools x$N$"), pTools->sPluralText);
    EXPECT_TRUE(pTools->bStarting);
    // The number is the group's index in the list of all groups. The global group is 0 and Red
    // Tools is 1, so the first unnamed one is 2, not 1.
    EXPECT_EQ(KEL::String("(Group 2)"), pScene->group(2)->sName);
    EXPECT_EQ(KEL::String("(Group 3)"), pScene->group(3)->sName);
    EXPECT_EQ(KEL::String("Keys"), pScene->group(3)->sPluralText);
    // The global item is an item of its own group.
    EXPECT_EQ(KEL::String("$GlobalItem"), pScene->m_pGlobalItem->sId);
    EXPECT_EQ(HOItem::CLASS_GLOBAL, pScene->m_pGlobalItem->nClass);
    // The lookup has to return the very same object, not an equal one.
    EXPECT_EQ(pScene->m_pGlobalItem, pScene->item("$GlobalItem"));
}

TEST_F(SceneScriptTest, GroupTextsComeFromTheStringTables)
{
    // The keys are in upper case and the script uses lower case, so the lookup has to ignore case.
    addScript("strings.txt", "KEYS Three keys\nMANY_KEYS Keys: $N$\n");
    m_pApp->loadStringTable("strings.txt");
    TestScene* pScene = load("Group keys\nGroup coins\nPlural many_keys\n");
    // The name stays the word from the script; the string table changes just the text shown.
    EXPECT_EQ(KEL::String("keys"), pScene->group(0)->sName);
    EXPECT_EQ(KEL::String("Three keys"), pScene->group(0)->sText);
    // The default plural is built from the text already looked up, "Three keys", not from the name
    // "keys".
    EXPECT_EQ(KEL::String("Three keys x$N$"), pScene->group(0)->sPluralText);
    // "coins" has no entry in the table, so the word itself serves as the text.
    EXPECT_EQ(KEL::String("coins"), pScene->group(1)->sText);
    EXPECT_EQ(KEL::String("Keys: $N$"), pScene->group(1)->sPluralText);
}

TEST_F(SceneScriptTest, ItemsTakeTheirGroupsClassTagsAndStartingFlag)
{
    // The hidden objects have their picture under the name with "_f"; the scene item and the
    // inventory item below use the bare name.
    addItemPicture("hammer_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("saw_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("file_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("lamp", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addSolidPicture("oilcan", 40, 30, Color(90, 90, 90, 255));
    // The place of a line decides what it acts on. A Tag before the first Item of a group belongs
    // to the group and passes to its items; after an Item it belongs to that item alone. Layer,
    // Hintable, Action and SelectedOffset likewise go to the item read last.
    TestScene* pScene = load("Background bg\n"
                             "Group Tools\n"
                             "Tag Fixed\n"
                             "Tag Colour RED\n"
                             "Item Hammer extra words\n"
                             "Layer 3\n"
                             "Item saw\n"
                             "Hintable false\n"
                             "Tag size Big\n"
                             "Group Files\n"
                             "Item file\n"
                             "Group Scenery\n"
                             "Class sceneitem\n"
                             "Item lamp\n"
                             "Action Click\n"
                             "Do Say $ITEM Hello\n"
                             "Group Bag\n"
                             "Class inventory\n"
                             "Item oilcan\n"
                             "SelectedOffset 7 9\n"
                             "Group Late\n"
                             "Starting false\n");
    // "Hammer" is found as "hammer", and the extra words on its line do not become part of the id.
    HOItemPtr pHammer = pScene->item("hammer");
    EXPECT_EQ(HOItem::CLASS_HIDDENOBJECT, pHammer->nClass);
    EXPECT_EQ(3, pHammer->nLayer);
    EXPECT_EQ(pScene->group(0), pHammer->pGroup);
    EXPECT_TRUE(pHammer->hTags.hasKey("fixed"));
    // Tag names and values are stored in lower case: "Colour RED" becomes colour = red.
    EXPECT_EQ(KEL::String("red"), pHammer->hTags.getAt("colour"));
    // No line asks for this tag: a hidden object is hintable unless "Hintable false" takes the tag
    // away, as it does for the saw.
    EXPECT_TRUE(pHammer->hTags.hasKey("hintable"));
    HOItemPtr pSaw = pScene->item("saw");
    EXPECT_FALSE(pSaw->hTags.hasKey("hintable"));
    EXPECT_TRUE(pSaw->hTags.hasKey("fixed"));
    EXPECT_EQ(KEL::String("big"), pSaw->hTags.getAt("size"));
    // The saw's own tag must not reach its neighbour, so items of one group cannot share a single
    // tag table.
    EXPECT_FALSE(pHammer->hTags.hasKey("size"));
    // A Group line empties the tags given outside items.
    EXPECT_FALSE(pScene->item("file")->hTags.hasKey("fixed"));
    // Only the fixed group is one of the fixed groups.
    ASSERT_EQ(1, pScene->m_lFixedGroups.getLength());
    EXPECT_EQ(pScene->group(0), pScene->m_lFixedGroups.getAt(0));

    HOItemPtr pLamp = pScene->item("lamp");
    EXPECT_EQ(HOItem::CLASS_SCENEITEM, pLamp->nClass);
    // The class alone brings this tag and leaves out "hintable"; the script says neither.
    EXPECT_TRUE(pLamp->hTags.hasKey("notpenalty"));
    EXPECT_FALSE(pLamp->hTags.hasKey("hintable"));
    // Do tokens keep their case.
    HOAction* pClick = pScene->getAction("LAMP:click");
    // ASSERT, since the next check goes through the pointer.
    ASSERT_NE(nullptr, pClick);
    EXPECT_EQ(KEL::String("Say $ITEM Hello"), pClick->lCommands.getAt(0).join(" "));
    EXPECT_TRUE(pScene->group(2)->bStarting);

    HOItemPtr pCan = pScene->item("oilcan");
    EXPECT_EQ(HOItem::CLASS_INVENTORY, pCan->nClass);
    EXPECT_EQ(7, pCan->nSelectedOffsetX);
    EXPECT_EQ(9, pCan->nSelectedOffsetY);
    // Group 3 is the bag. It has no Starting line, so its inventory class is what keeps it from
    // starting; group 4 is off because of its own line.
    EXPECT_FALSE(pScene->group(3)->bStarting);
    EXPECT_FALSE(pScene->group(4)->bStarting);
    EXPECT_TRUE(pScene->group(4)->lItems.isEmpty());
    // An empty group is worth a warning, not an error.
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: Empty group 'Late'"));
}

TEST_F(SceneScriptTest, OneActionLineDeclaresOneActionUnderEachOfItsNames)
{
    addItemPicture("key_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    // Both Do lines follow a single Action line, so they are added to the one action that both
    // names lead to.
    TestScene* pScene = load("Background bg\nGroup\nItem key\nAction Click Select\nDo find\nDo say done\n");
    HOAction* pClick = pScene->getAction("key:click");
    ASSERT_NE(nullptr, pClick);
    EXPECT_EQ(pClick, pScene->getAction("key:select"));
    EXPECT_EQ(2, pClick->lCommands.getLength());
    HOItemPtr pKey = pScene->item("key");
    // The item's list has an entry per name, so the same pointer stands in it twice. Code that
    // walks this list must not take its length for the number of different actions.
    ASSERT_EQ(2, pKey->lActions.getLength());
    EXPECT_EQ(pClick, pKey->lActions.getAt(0));
    EXPECT_EQ(pClick, pKey->lActions.getAt(1));
    // It has a "find": no default click action was added.
    EXPECT_EQ(1, pScene->m_lActions.getLength());
}

TEST_F(SceneScriptTest, AHiddenObjectWithoutFindGetsAClickActionThatFindsIt)
{
    addItemPicture("key_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("cup_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("pen_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    // Three cases: the cup has a "find" through its group, written in upper case; the key has an
    // action of its own that does not find; the pen has no action at all.
    TestScene* pScene = load("Background bg\n"
                             "Group desk\nAction Found\nDo FIND\nItem cup\n"
                             "Group box\nItem key\nAction found\nDo say\n"
                             "Item pen\n");
    // The group's "find" counts for its items.
    EXPECT_FALSE(pScene->hasAction("cup:click"));
    // The key's "found" action does not count, because what matters is whether a "find" command is
    // there, not what the action is called.
    HOAction* pKeyClick = pScene->getAction("key:click");
    ASSERT_NE(nullptr, pKeyClick);
    ASSERT_EQ(1, pKeyClick->lCommands.getLength());
    EXPECT_EQ(KEL::String("find"), pKeyClick->lCommands.getAt(0).join(" "));
    // The added action is entered in the item's own list as well as in the scene's table.
    EXPECT_TRUE(pScene->item("key")->lActions.containsValue(pKeyClick));
    EXPECT_TRUE(pScene->hasAction("pen:click"));
}

TEST_F(SceneScriptTest, TheFirstAlternativeWhoseConditionsHoldIsTheAction)
{
    // Two Action lines with the same name make two alternatives under one key, kept in the order
    // of the script.
    TestScene* pScene = load("Global\n"
                             "Action Start\nCondition not broken and lit\nDo first\n"
                             "Action Start\nCondition\nDo second\n"
                             "Action End\nCondition broken\nDo never\n");
    // The table is keyed by item and action in lower case. It is read directly here because
    // getAction returns just the alternative that holds at the moment.
    HOAction* pFirst = pScene->m_hActions.getAt("$globalitem:start").getAt(0);
    HOAction* pSecond = pScene->m_hActions.getAt("$globalitem:start").getAt(1);
    // A Condition line without text adds nothing.
    EXPECT_TRUE(pSecond->lConditions.isEmpty());
    // "lit" is not set, so the first alternative fails and the second, which has no conditions, is
    // taken.
    EXPECT_EQ(pSecond, pScene->getAction("$GlobalItem:Start"));
    pScene->m_lConditions.addTail("lit");
    // Now both alternatives hold, and the earlier one wins. An alternative without conditions
    // therefore works as a fallback only when it comes last.
    EXPECT_EQ(pFirst, pScene->getAction("$globalitem:start"));
    // This condition goes into the global list: "not broken" has to look there as well as in the
    // scene's own list.
    pScene->m_lGlobalConditions.addTail("broken");
    EXPECT_EQ(pSecond, pScene->getAction("$globalitem:start"));
    // Its one condition, "broken", was set just above, so the action can be found now.
    EXPECT_NE(nullptr, pScene->getAction("$globalitem:end"));
    // An unknown name gives null rather than an error.
    EXPECT_EQ(nullptr, pScene->getAction("$globalitem:nothing"));
    EXPECT_FALSE(pScene->hasAction("$globalitem:nothing"));
}

TEST_F(SceneScriptTest, ConditionTreesAreWalkedByTheirOperators)
{
    // "a" is set in the scene's list and "b" in the global one, while "c" and "d" are in neither,
    // so "a and b" holds only if both lists are searched.
    TestScene* pScene = scene();
    pScene->m_lConditions.addTail("a");
    pScene->m_lGlobalConditions.addTail("b");
    KEL::ExpressionParser parser;
    struct Case {
        char const* psText;
        bool bValue;
    } const aCases[] = {
        {"a", true},          {"A", true},           {"c", false},        {"a and b", true},
        {"a and c", false},   {"c or b", true},      {"c or d", false},   {"not c", true},
        {"not (a or c)", false}, {"not (c or d) and (a or c)", true}, {"a AND b", true},
    };
    // A traced row: in "not (c or d) and (a or c)" the first bracket is false and "not" makes it
    // true, the second is true through a, so the whole is true.
    testrows::eachRow(aCases, [&](Case const& c) {
        KEL::Expression* pTree = parser.parse(c.psText);
        // Inside the lambda a failed ASSERT leaves just this call, before the null tree is used.
        ASSERT_NE(nullptr, pTree) << c.psText;
        EXPECT_EQ(c.bValue, pScene->evaluateCondition(pTree)) << c.psText;
        // The tree belongs to the caller once parse has returned it.
        delete pTree;
    });
    // Trees the parser never makes.
    KEL::Expression unary("maybe", new KEL::Expression("a"));
    // An operator the walk does not know has to raise an error, not count as false.
    EXPECT_EQ("Invalid unary operator 'maybe'", failure([&] { pScene->evaluateCondition(&unary); }));
    // The operator is given in upper case and reported in lower case, so it is converted before it
    // is compared.
    KEL::Expression binary(new KEL::Expression("a"), "XOR", new KEL::Expression("b"));
    EXPECT_EQ("Invalid binary operator 'xor'", failure([&] { pScene->evaluateCondition(&binary); }));
    // The operator is valid but its right side is missing. As "a" holds, the left side alone
    // cannot settle an "and".
    KEL::Expression broken(new KEL::Expression("a"), "and", nullptr);
    EXPECT_EQ("Broken expression tree", failure([&] { pScene->evaluateCondition(&broken); }));
}

TEST_F(SceneScriptTest, PoolLinesSetTheCountAndWhatItCounts)
{
    // Without a Pool line the size is -1, which keeps "not given" apart from a pool of 0.
    EXPECT_EQ(-1, load("Global")->m_nPoolSize);
    TestScene* pScene = load("Pool 0");
    EXPECT_EQ(0, pScene->m_nPoolSize);
    EXPECT_FALSE(pScene->m_bGroupPool);
    pScene = load("GroupPool 0");
    EXPECT_EQ(0, pScene->m_nPoolSize);
    EXPECT_TRUE(pScene->m_bGroupPool);
    // Reads the script a second time into the same scene; the size has to come out as 0 again.
    pScene->loadScene("test.hos");
    EXPECT_EQ(0, pScene->m_nPoolSize);
}

TEST_F(SceneScriptTest, ItemPicturesAreCentredOnTheBackgroundsCanvas)
{
    // A 40 x 20 picture at (300, 200) of an 800 x 600 canvas.
    addSolidPicture("box_f", 40, 20, Color(200, 0, 0, 255));
    addScript("box_f.spec", "vcanvas 800 600 300 200\n");
    addSolidPicture("box_p", 40, 20, Color(0, 200, 0, 255));
    addScript("box_p.spec", "vcanvas 800 600 300 200\n");
    // The hotspot reaches 10 pixels past the box on all sides: 290 to 350 across and 190 to 230
    // down, around 300 to 340 and 200 to 220.
    addSolidPicture("box_hs", 60, 40, Color(255, 255, 255, 255));
    addScript("box_hs.spec", "vcanvas 800 600 290 190\n");
    addItemPicture("vase_f", Rect(100, 100, 120, 140), Color(0, 0, 200, 255));
    addSolidPicture("bigbg", 800, 600, Color(10, 20, 30, 255));
    // The background is centred away from (400, 300), so its canvas starts at (100, 100) and not
    // at the origin. A position that forgets this shift shows up below.
    TestScene* pScene = load("OffsettedBackground BigBG 500 400\nGroup\nItem box\nItem vase\n");
    SpritePtr pBackground = pScene->getBackground();
    ASSERT_TRUE(pBackground);
    EXPECT_EQ(1, pBackground->getZOrder());
    EXPECT_EQ(pScene, pBackground->getMode());
    // The background's centre is on (500, 400).
    EXPECT_EQ(Rect(100, 100, 900, 700).toString(), pBackground->getBoundingRect().toString());

    HOItemPtr pBox = pScene->item("box");
    ASSERT_TRUE(pBox->pSprite);
    // The sprite shows the "_p" picture; the item's own picture is "_f",
    // anchored at its centre.
    EXPECT_EQ(KEL::String("box_p"), pBox->pSprite->getImage()->getName());
    EXPECT_EQ(KEL::String("box_f"), pBox->pImage->getName());
    // (400, 300) is the middle of the 800 x 600 canvas, not of the 40 x 20 pixels that can be
    // seen.
    EXPECT_EQ(400, pBox->pImage->getInsPointX());
    EXPECT_EQ(300, pBox->pImage->getInsPointY());
    // The value for an item without a Layer line, above the background's 1.
    EXPECT_EQ(11, pBox->pSprite->getZOrder());
    // The canvas lies on the background's canvas; the anchor is the centre
    // of the visible pixels.
    EXPECT_EQ(pBackground->getBoundingRect().toString(), pBox->pSprite->getBoundingRect().toString());
    // The visible box has its centre at 300 + 20 and 200 + 10 on the canvas; the canvas starts at
    // (100, 100), which gives (420, 310).
    EXPECT_EQ(Point(420, 310), pBox->pSprite->getPosition());
    EXPECT_EQ(Point(420, 310), pBox->getCenter());
    // The hotspot picture is the cached one, not a copy.
    EXPECT_EQ(m_pApp->getImage("box_hs"), pBox->pHotspotImage);
    EXPECT_EQ(Point(420, 310), pScene->getItemCenter(pBox));
    // A hidden object without "_p" shows its "_f" picture.
    HOItemPtr pVase = pScene->item("vase");
    EXPECT_EQ(KEL::String("vase_f"), pVase->pSprite->getImage()->getName());
    EXPECT_FALSE(pVase->pHotspotImage);
    // Sprites join the mode only when the item is placed.
    EXPECT_EQ(nullptr, pBox->pSprite->getMode());
}

TEST_F(SceneScriptTest, ImageNamesAndClassesOutsideTheTablesFail)
{
    // Of the lamp's possible pictures only "_f" exists, so the search has to run through to its
    // last choice.
    addItemPicture("lamp_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    TestScene* pScene = load("Background bg\nGroup\nClass sceneitem\nItem lamp\n");
    HOItemPtr pLamp = pScene->item("lamp");
    // A scene item without its own picture falls back to "_p", then "_f".
    EXPECT_EQ(KEL::String("lamp_f"), pLamp->pSprite->getImage()->getName());
    // The number picks the kind of picture: 2 adds "_hs", 1 adds "_p" for a hidden object, and 0
    // is the bare name for a scene item. The name comes back whether or not such a picture exists.
    EXPECT_EQ(KEL::String("lamp_hs"), pScene->getItemImageName(pLamp, 2));
    EXPECT_EQ(KEL::String("lamp"), pScene->getItemImageName(pLamp, 0));
    // The name is worked out from the class at the time of the call, so changing the field is
    // enough to get the other naming.
    pLamp->nClass = HOItem::CLASS_HIDDENOBJECT;
    EXPECT_EQ(KEL::String("lamp_p"), pScene->getItemImageName(pLamp, 1));
    EXPECT_EQ("Unknown ImageType 5", failure([&] { pScene->getItemImageName(pLamp, 5); }));
    // 9 is none of the item classes; making a sprite has to fail with the number in the text.
    pLamp->nClass = 9;
    EXPECT_EQ("Unknown Item Class : 9", failure([&] { pScene->createItemSprite(pLamp); }));
}

TEST_F(SceneScriptTest, TemplatesAndIncludesReachTheSceneKeywords)
{
    addItemPicture("coin1_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    addItemPicture("coin2_f", Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    // The braces list the values for $1, so this line runs the template twice, giving coin1 and
    // coin2 in that order.
    addScript("coins.inc", "Group coins\nTemplate coin {1,2}\n");
    // The template is defined before the Include, since the included file uses it. The Group line
    // in that file is where the coins end up.
    TestScene* pScene = load("DefTemplate coin\nItem coin$1\nTag value $1\nEndTemplate\n"
                             "Background bg\nInclude coins.inc\n");
    EXPECT_EQ("coin1 coin2", TestScene::ids(pScene->group(0)->lItems));
    // $1 is replaced in all lines of the body, so the tag value differs from coin to coin.
    EXPECT_EQ(KEL::String("2"), pScene->item("coin2")->hTags.getAt("value"));
    // A bracket left open can leave a line without tokens: it does nothing.
    EXPECT_EQ("", failure([&] { load("Global\n( open and\nPool 2\n"); }));
    // The Pool line after the bracket took effect, so reading went on as usual.
    EXPECT_EQ(2, m_pScene->m_nPoolSize);
}

} // namespace

namespace {

using namespace scenetest;

// Adds an animation with two sequences to the scene fixture, under a name that belongs to an item
// and under one that does not.
class SceneAnimationTest : public SceneFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the pictures and scripts below are added through what the base class
        // sets up.
        SceneFixture::SetUp();
        addSolidPicture("flame_a", 8, 8, Color(255, 0, 0, 255));
        addSolidPicture("flame_b", 8, 8, Color(0, 255, 0, 255));
        // At 10 frames a second a frame lasts 0.1 s. "default" loops over frames 0 and 1; "out"
        // does not loop and has a frame 2, which "default" lacks.
        std::string sAnim = "load flame_a\nload flame_b\nseq default loop fps 10\nadd flame_a\nadd flame_b\n"
                            "seq out fps 10\nadd flame_b\nadd flame_a\nadd flame_b\n";
        // An item called "lamp" picks this file up by its name alone; "fire.anim" has to be named
        // by an Animation line.
        addScript("lamp.anim", sAnim);
        addScript("fire.anim", sAnim);
    }
};

TEST_F(SceneAnimationTest, ASceneItemWithAnAnimationGetsOnlyItsAnimatedSprite)
{
    // A plain picture for the lamp exists as well, to show that the animation is preferred and the
    // picture left unused.
    addItemPicture("lamp", Rect(0, 0, 10, 10), Color(1, 2, 3, 255));
    TestScene* pScene = load("OffsettedBackground bg 30 40\nGroup\nClass sceneitem\nItem lamp\nLayer 2\n");
    HOItemPtr pLamp = pScene->item("lamp");
    ASSERT_TRUE(pLamp->pAnimSprite);
    // Both members point to one sprite. The cast brings the animated sprite to the base type so
    // that the two pointers can be compared.
    EXPECT_EQ(pLamp->pSprite.getObject(), static_cast<Sprite*>(pLamp->pAnimSprite.getObject()));
    EXPECT_FALSE(pLamp->pImage);
    EXPECT_FALSE(pLamp->pHotspotImage);
    // The animation is placed by the background's own position, which is off the origin here.
    EXPECT_EQ(pScene->getBackground()->getPosition(), pLamp->pSprite->getPosition());
    // Building the find list is what places the item; its sprite joins the mode then.
    pScene->buildFindList();
    EXPECT_EQ(pScene, pLamp->pSprite->getMode());
    // Layer 2 lifts the sprite by 2 above the 11 of an item without a Layer line.
    EXPECT_EQ(13, pLamp->pSprite->getZOrder());
    EXPECT_EQ(KEL::String("default"), pLamp->pAnimSprite->getSequence());
    EXPECT_NE(nullptr, pLamp->pAnimSprite->findController<SpriteController>(0));
    // Played by the mode's controller pass.
    pScene->updateControlledSprites(0.15f);
    EXPECT_EQ(1, pLamp->pAnimSprite->getFrame());
    // Out and in again: still one player.
    pScene->removeItem(pLamp, "");
    pScene->addItem(pLamp, "");
    // A second controller would move the animation on twice per update, so placing the item again
    // must not add one.
    EXPECT_EQ(1, pLamp->pAnimSprite->getControllerCount());
}

TEST_F(SceneAnimationTest, TheSavedFormKeepsTheSequenceAndFrameForThePlacing)
{
    TestScene* pScene = load("Background bg\nGroup\nClass sceneitem\nItem lamp\n");
    HOItemPtr pLamp = pScene->item("lamp");
    // The item is placed first and then taken off "default", so that the saved state differs from
    // what a fresh item shows.
    pScene->insertItem(pLamp);
    pLamp->pAnimSprite->setSequence("out", 0.0f, -1);
    // Frame 2 exists in "out" alone, so the number would make no sense if the sequence were lost
    // on the way.
    pLamp->pAnimSprite->setFrame(2, 0.0f);
    KEL::MemStream stream;
    {
        // The inner scope ends the streamer before the buffer is read further down.
        KEL::ObjectStreamer streamer(&stream, false);
        pLamp->persistTo(streamer);
    }
    // A fresh load gives an item that knows nothing of the changes above; what it shows later has
    // to come from the stream.
    TestScene* pRestored = load("Background bg\nGroup\nClass sceneitem\nItem lamp\n");
    HOItemPtr pCopy = pRestored->item("lamp");
    {
        // Reads the bytes written above, from their start and with their exact length.
        KEL::MemStream reader(stream.getBuffer(), stream.getSize());
        KEL::ObjectStreamer streamer(&reader, false);
        pCopy->persistFrom(streamer);
    }
    // Reading fills in the item's own fields; these hold the state until the item is placed.
    EXPECT_EQ(KEL::String("out"), pCopy->sAnimSequence);
    EXPECT_EQ(2, pCopy->nAnimFrame);
    // Placing has to take the sequence and frame from those fields instead of starting "default"
    // at frame 0.
    pRestored->insertItem(pCopy);
    EXPECT_EQ(KEL::String("out"), pCopy->pAnimSprite->getSequence());
    EXPECT_EQ(2, pCopy->pAnimSprite->getFrame());
}

TEST_F(SceneAnimationTest, SceneAnimationsLoopOnTheirOwn)
{
    // The number after the file name is optional. Both lines use the same file and still have to
    // give two separate sprites.
    TestScene* pScene = load("Animation fire.anim\nAnimation fire.anim 6\n");
    ASSERT_EQ(2, pScene->m_lAnimations.getLength());
    KEL::SmartPtr<AnimSprite> pFirst = pScene->m_lAnimations.getAt(0);
    // The z order is one more than the number in the script: 6 gives 7. Without a number it is 2,
    // as if 1 had been written.
    EXPECT_EQ(2, pFirst->getZOrder());
    EXPECT_EQ(7, pScene->m_lAnimations.getAt(1)->getZOrder());
    // Unlike an item's sprite, a scene animation is in the mode as soon as the script is loaded.
    EXPECT_EQ(pScene, pFirst->getMode());
    EXPECT_EQ(Point(0, 0), pFirst->getPosition());
    EXPECT_EQ(KEL::String("default"), pFirst->getSequence());
    pScene->updateControlledSprites(0.25f);
    EXPECT_EQ(0, pFirst->getFrame()) << "two frames of 0.1 s: back at the first";
    // Having come round to frame 0 is not the same as having stopped; the loop has to be running
    // still.
    EXPECT_TRUE(pFirst->isPlaying());
}

} // namespace
