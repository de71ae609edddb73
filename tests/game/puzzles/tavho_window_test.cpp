// The game's hidden-object puzzle in a real window with real X input: the
// sample room played to its win (three groups open as black silhouettes in
// the panel's cells, clicks on a closed group are wrong clicks, found items
// fly in an arc to their silhouette, a group closes 1.75 s after its last
// find and the next opens in its place, 501 heard once), descending layers,
// the brush-stroke hint, the talk-dialog commands and the Background lines;
// the talk-dialog keys of this puzzle and the magnifying-glass search checked
// where their scene is read.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/scmotion.h"
#include "engine/gfx/animsprite.h"
#include "game/puzzles/pz-magglass.h"
#include "game/puzzles/pz-tav-ho.h"
#include "game/story/talkdialog.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The puzzle under test with a few protected members opened up and two hooks overridden. Both
// hooks still run the base class's code, so the game plays on unchanged while the tests read what
// the hooks noted down.
class Room : public TAVPzHo {
public:
    using TAVPzHo::m_lMisclickTimes;
    using TAVPzHo::m_lSceneGroups;
    Room(char const* psName, KEL::List<KEL::String> const& lFiles) : TAVPzHo(psName, lFiles) {}
    // The base class handles the find first. The two positions are read in the same call, before
    // another frame can move the sprite, so they are the ends of the flight that findAndFollow
    // rebuilds. The cast has to succeed, because the group's icon is read without a null check.
    void onItemFound(HOItemPtr pItem) override
    {
        TAVPzHo::onItemFound(pItem);
        KEL::SmartPtr<TAVPzHoGroup> pGroup(dynamic_cast<TAVPzHoGroup*>(pItem->pGroup.getObject()));
        m_from[(char const*)pItem->sId] = pItem->pSprite->getPosition();
        m_to[(char const*)pItem->sId] = pGroup->m_pIcon->getPosition();
    }
    // Counts the solved callbacks that reach the puzzle itself, then passes every id on. This is a
    // different count from the one the host hears: the puzzle may send the id many times, while
    // the host is expected to hear it once.
    void onCallback(int nId, void* pData) override
    {
        m_nSolvedSent += nId == CB_SOLVED;
        TAVPzHo::onCallback(nId, pData);
    }
    // Searches all items, those of groups still closed included, and gives back a null pointer for
    // an unknown id. The tests that use the result directly rely on the id being in their scene.
    HOItemPtr item(char const* psId)
    {
        for (int i = 0; i < m_lAllItems.getLength(); ++i)
            if (m_lAllItems.getAt(i)->sId == psId)
                return m_lAllItems.getAt(i);
        return HOItemPtr();
    }
    // Looks through all groups of the scene and not just the open ones, so a test can hold a group
    // before it opens and after it has closed. Null comes back when no group has the name or when
    // it is of another type.
    KEL::SmartPtr<TAVPzHoGroup> group(char const* psName)
    {
        for (int i = 0; i < m_lSceneGroups.getLength(); ++i)
            if (m_lSceneGroups.getAt(i)->sName == psName)
                return KEL::SmartPtr<TAVPzHoGroup>(dynamic_cast<TAVPzHoGroup*>(m_lSceneGroups.getAt(i).getObject()));
        return KEL::SmartPtr<TAVPzHoGroup>();
    }
    // Start and end of each found item's flight, keyed by item id. Reading an id that was not
    // found yet would quietly insert a default point, so read them after the find.
    std::map<std::string, Point> m_from, m_to;
    int m_nSolvedSent = 0;
};

class TavHo : public gamepuzzle::GamePuzzleFixture {
protected:
    // An unknown id gives false instead of a null dereference, so the caller's ASSERT_TRUE reports
    // it.
    bool clickItem(Room* pRoom, char const* psId)
    {
        HOItemPtr pItem = pRoom->item(psId);
        return pItem && clickSprite(pItem->pSprite);
    }
    // Clicks the item, waits for its find, and follows its flight against
    // the arc through the expected peak.
    void findAndFollow(Room* pRoom, char const* psId)
    {
        SCOPED_TRACE(psId);
        HOItemPtr pItem = pRoom->item(psId);
        ASSERT_TRUE(clickItem(pRoom, psId));
        // The find may come many frames after the click, so the state is polled, for at most 600
        // frames. A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(framesUntil([&] { return pItem->nState == HOItem::STATE_FOUND; }, 600));
        EXPECT_EQ(TAVPzHo::FLIGHT_Z, pItem->pSprite->getZOrder());
        Point from = pRoom->m_from[psId], to = pRoom->m_to[psId];
        // Screen y grows downwards, so the smaller y is the higher end and the peak lies 100 above
        // it, cut to a whole number. With ends at 300 and 247.6 the peak is 147.6, cut to 147.
        float fPeak = (float)(int)(std::min(from.y, to.y) - 100.0f);
        SpritePtr pArc = new Sprite(0, 0, 0);
        // A bare sprite that is in no scene serves as the reference. It runs the expected parabola
        // for one second and is moved by hand below, in step with the real item.
        pArc->addController(new SCVerticalParabola(from, to, fPeak, 1.0f));
        // Twenty steps of 50 ms cover the whole second of the flight. The frame and the reference
        // must advance by the same time, or the two positions drift apart.
        for (int i = 0; i < 20; ++i) {
            frame(50);
            pArc->updateControllers(0.05f);
            EXPECT_NEAR(pArc->getPosition().x, pItem->pSprite->getPosition().x, 0.5f) << i;
            EXPECT_NEAR(pArc->getPosition().y, pItem->pSprite->getPosition().y, 0.5f) << i;
        }
        EXPECT_LE(pItem->pSprite->getAlpha(), 0.01f) << "faded out at the end of the flight";
    }
};

TEST_F(TavHo, TheSampleRoomIsPlayedToItsWinWithRealClicks)
{
    Room* pRoom = launch<Room>("hiddenobject%tabs", "tho_sample.pzl", "room");
    ASSERT_NE(nullptr, pRoom);
    // Descending layers from 100 in file order.
    char const* const apsItems[] = {"tho_star1", "tho_star2", "tho_key1", "tho_cup1", "tho_cup2", "tho_leaf1"};
    // The first item gets layer 100 and each later one a layer less, across group borders:
    // tho_star1 has 100, tho_key1 98 and tho_leaf1 95.
    testrows::eachIndex(6, [&](int i) {
        ASSERT_NE(nullptr, pRoom->item(apsItems[i]).getObject()) << apsItems[i];
        EXPECT_EQ(100 - i, pRoom->item(apsItems[i])->nLayer) << apsItems[i];
    });
    // The first three groups open, their silhouettes black in the cells.
    ASSERT_EQ(3, pRoom->getActiveGroups().getLength());
    char const* const apsOpen[] = {"tho_stars", "tho_keys", "tho_cups"};
    frame();
    testrows::eachIndex(3, [&](int n) {
        SCOPED_TRACE(apsOpen[n]);
        KEL::SmartPtr<TAVPzHoGroup> pGroup = pRoom->group(apsOpen[n]);
        ASSERT_TRUE(notNULL(pGroup));
        // At the start the active list has the groups in file order, which lets the index n stand
        // for both the list place and the panel cell.
        EXPECT_EQ(static_cast<HOGroup*>(pGroup.getObject()), pRoom->getActiveGroups().getAt(n).getObject());
        ASSERT_TRUE(notNULL(pGroup->m_pIcon));
        EXPECT_EQ(TAVPzHo::ICON_Z, pGroup->m_pIcon->getZOrder());
        Color tint = pGroup->m_pIcon->getTint();
        EXPECT_EQ(0, tint.r + tint.g + tint.b);
        EXPECT_EQ(255, tint.a);
        // Were the image shared with the item, blackening the silhouette would blacken the item in
        // the room too.
        EXPECT_TRUE(pGroup->m_pIcon->getImage() != pGroup->lItems.getAt(0)->pSprite->getImage()) << "a copy";
        // Cells are 100 wide and 70 high, one every 80 pixels. For n = 2 the cell runs from (22,
        // 372) to (122, 442). The checks below allow one pixel of rounding on each side.
        Rect cell(22, 212 + 80 * n, 122, 282 + 80 * n);
        Rect shown = pGroup->m_pIcon->getContentsBoundingRect();
        EXPECT_GE(shown.left, cell.left - 1);
        EXPECT_LE(shown.right, cell.right + 1);
        EXPECT_GE(shown.top, cell.top - 1);
        EXPECT_LE(shown.bottom, cell.bottom + 1);
        // A large picture is shrunk to fit its cell, but a small one is not enlarged.
        EXPECT_LE(pGroup->m_pIcon->getScaleX(), 1.0f);
        Point centre = shown.getCenter();
        tilestest::RGB rgb = pixel((int)centre.x, (int)centre.y);
        EXPECT_EQ(0, rgb.r + rgb.g + rgb.b) << "an opaque black silhouette";
        EXPECT_EQ(pGroup->m_ptIconHome, pGroup->m_pIcon->getPosition());
    });
    KEL::SmartPtr<TAVPzHoGroup> pLeaves = pRoom->group("tho_leaves");
    EXPECT_TRUE(isNULL(pLeaves->m_pIcon));

    // The closed group's leaf is a wrong click: nothing found.
    int nMisclicks = pRoom->m_lMisclickTimes.getLength();
    ASSERT_TRUE(clickItem(pRoom, "tho_leaf1"));
    ASSERT_TRUE(framesUntil([&] { return pRoom->m_lMisclickTimes.getLength() == nMisclicks + 1; }, 30));
    // A few more frames, so that a find arriving late would still be caught by the next check.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(HOItem::STATE_INSCENE, pRoom->item("tho_leaf1")->nState);

    // Both stars: they fly to their silhouette; the group closes 1.75 s
    // after the last find, and the leaves open in its cell.
    KEL::SmartPtr<TAVPzHoGroup> pStars = pRoom->group("tho_stars");
    // Kept before the group closes, to be compared with the place the leaves' silhouette takes
    // over.
    Point starsHome = pStars->m_ptIconHome;
    findAndFollow(pRoom, "tho_star1");
    ASSERT_TRUE(clickItem(pRoom, "tho_star2"));
    ASSERT_TRUE(framesUntil([&] { return pRoom->item("tho_star2")->nState == HOItem::STATE_FOUND; }, 600));
    // 33 frames of 50 ms make 1.65 s, just short of the 1.75 s. The four frames further down bring
    // it to 1.85 s, so the two checks enclose the moment of closing.
    for (int i = 0; i < 33; ++i)
        frame(50);
    EXPECT_TRUE(pRoom->getActiveGroups().containsValue(HOGroupPtr(pStars.getObject()))) << "at 1.65 s";
    EXPECT_EQ(255, pStars->m_pIcon->getTint().r) << "lit up";
    EXPECT_NEAR(0.4f, pStars->m_pIcon->getAlpha(), 0.1f) << "and dimming towards a quarter";
    for (int i = 0; i < 4; ++i)
        frame(50);
    EXPECT_FALSE(pRoom->getActiveGroups().containsValue(HOGroupPtr(pStars.getObject()))) << "by 1.85 s";
    EXPECT_FALSE(pRoom->hasSprite(pStars->m_pIcon));
    ASSERT_EQ(3, pRoom->getActiveGroups().getLength());
    // The new group is appended at the tail of the list although its silhouette takes the first
    // cell. From here on the list order no longer tells the cell.
    EXPECT_EQ(static_cast<HOGroup*>(pLeaves.getObject()), pRoom->getActiveGroups().getTail().getObject());
    ASSERT_TRUE(notNULL(pLeaves->m_pIcon));
    EXPECT_EQ(starsHome, pLeaves->m_pIcon->getPosition()) << "the freed cell";

    // The rest; solved once no group is left, 501 heard once by the host.
    char const* const apsRest[] = {"tho_key1", "tho_cup1", "tho_cup2", "tho_leaf1"};
    for (char const* psId : apsRest) {
        ASSERT_TRUE(clickItem(pRoom, psId)) << psId;
        ASSERT_TRUE(framesUntil([&] { return pRoom->item(psId)->nState == HOItem::STATE_FOUND; }, 600)) << psId;
    }
    // The last item is found, but its group stays active for its closing time, and the puzzle is
    // not solved before that.
    EXPECT_EQ(0, pRoom->m_nSolvedSent);
    ASSERT_TRUE(framesUntil([&] { return pRoom->getActiveGroups().isEmpty(); }, 300));
    ASSERT_TRUE(framesUntil([&] { return pRoom->isEnding(); }, 200));
    EXPECT_GE(pRoom->m_nSolvedSent, 1) << "sent on every frame until the ending has started";
    // Once the mode has left the stack the pointer is just compared by address and must not be
    // dereferenced.
    GameMode* pAsMode = pRoom; // taken while the puzzle lives
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 200));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
    EXPECT_EQ(1, (int)m_pHost->m_ids.size()) << "the one result";
}

TEST_F(TavHo, TheHintStrokesAnOpenHintableItemAndGoes)
{
    // Only the stars' group is open with a hintable item: the leaves wait.
    script("hint.pzl", "Offset 160 0\nBackground tho_room\nGroup tho_stars\nItem tho_star1\nHintable false\n"
                       "Group tho_keys\nItem tho_key1\nGroup tho_cups\nItem tho_cup1\nHintable false\n"
                       "Group tho_leaves\nItem tho_leaf1\n");
    // Three groups open at the start. The stars and the cups hold unhintable items and the leaves
    // come fourth, which leaves tho_key1 as the one item the hint can pick.
    Room* pRoom = launch<Room>("hiddenobject", "hint.pzl");
    ASSERT_NE(nullptr, pRoom);
    EXPECT_FALSE(pRoom->isHintable(pRoom->item("tho_star1")));
    EXPECT_FALSE(pRoom->isHintable(pRoom->item("tho_leaf1"))) << "its group is not open";
    EXPECT_TRUE(pRoom->isHintable(pRoom->item("tho_key1")));
    // The sprite count before the hint shows the stroke's arrival as one more, and its removal as
    // a return to this number.
    int nSprites = pRoom->getSprites().getLength();
    ASSERT_TRUE(pRoom->pickHintItem());
    KEL::List<SpritePtr> lSprites = pRoom->getSprites();
    ASSERT_EQ(nSprites + 1, lSprites.getLength());
    AnimSprite* pStroke = nullptr;
    for (int i = 0; i < lSprites.getLength(); ++i)
        if (AnimSprite* p = dynamic_cast<AnimSprite*>(lSprites.getAt(i).getObject()))
            pStroke = p;
    ASSERT_NE(nullptr, pStroke);
    int nItemZ = pRoom->item("tho_key1")->pSprite->getZOrder();
    // The stroke lies at 111 at least, and ten above an item that is higher than that: an item at
    // 99 gives 111, one at 120 gives 130.
    EXPECT_EQ(nItemZ > 111 ? nItemZ + 10 : 111, pStroke->getZOrder());
    Point centre = pRoom->item("tho_key1")->pSprite->getContentsBoundingRect().getCenter();
    // The centre is cut to whole pixels, so 203.5 becomes 203.
    EXPECT_EQ(Point((float)(int)centre.x, (float)(int)centre.y), pStroke->getPosition());
    // 30 frames of 50 ms reach 1.5 s, the middle of the fade, where alpha is one half. The
    // tolerance of 0.06 allows for about one frame.
    for (int i = 0; i < 30; ++i)
        frame(50);
    EXPECT_NEAR(0.5f, pStroke->getAlpha(), 0.06f) << "fading from 1 s to 2 s";
    ASSERT_TRUE(framesUntil([&] { return pRoom->getSprites().getLength() == nSprites; }, 40));
}

TEST_F(TavHo, ADialogCommandWaitsForItsTalkDialog)
{
    // The item's click action has two commands in a row. The second, the find, must not run while
    // the dialog opened by the first is still up.
    script("talk.pzl", "Offset 160 0\nBackground tho_room\nGroup tho_stars\nItem tho_star1\nAction Click\n"
                       "Do dialogpopupoffset general_popup 40 50 DLG_LETTER\nDo find\n"
                       "Group tho_keys\nItem tho_key1\n");
    Room* pRoom = launch<Room>("hiddenobject", "talk.pzl");
    ASSERT_NE(nullptr, pRoom);
    ASSERT_TRUE(clickItem(pRoom, "tho_star1"));
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr; }, 30));
    TalkDialog* pDialog = dynamic_cast<TalkDialog*>(m_pApp->getTopMode());
    EXPECT_EQ(2, pDialog->getLines().getLength());
    EXPECT_EQ(HOItem::STATE_INSCENE, pRoom->item("tho_star1")->nState) << "find waits for the dialog";
    for (int i = 0; i < 10; ++i)
        frame(50);
    // Through its pages to its end: then the find runs.
    for (int nPage = 0; nPage < 5 && m_pApp->getTopMode() == pDialog; ++nPage) {
        // The button is not there at once on each page, so it is waited for before the click.
        ASSERT_TRUE(framesUntil([&] { return notNULL(pDialog->getButton()); }, 60));
        ASSERT_TRUE(clickFrameButton(pDialog->getButton()));
        // The result is ignored on purpose: after a page that is not the last the dialog stays on
        // top, the wait runs out and the loop clicks the next page.
        framesUntil([&] { return m_pApp->getTopMode() != pDialog; }, 40);
    }
    EXPECT_EQ(static_cast<GameMode*>(pRoom), m_pApp->getTopMode());
    ASSERT_TRUE(framesUntil([&] { return pRoom->item("tho_star1")->nState == HOItem::STATE_FOUND; }, 60));
}

// Both scene puzzles with dialog commands refuse a key that names no string
// (and is no dialogue itself) when the scene is read, not when it is clicked.
TEST_F(TavHo, ADialogKeyThatNamesNoStringIsRefusedWhereTheSceneIsRead)
{
    struct Case {
        char const* psCommand;
        char const* psError; // after "<puzzle> : ", or "no error"
    };
    // Command words are matched in either case. A key of several words is joined again with single
    // spaces, so the double space in "no  such key" is gone from the message. Text counts as a
    // dialogue itself when each part between percent signs has a speaker, a bar and some words:
    // "anna|" lacks the words and "anna|Hello%tavish" lacks the bar in its second part. The same
    // unknown key after setcondition is not looked at.
    Case const cases[] = {
        {"Do dialog DLG_NOWHERE", "the dialogue 'DLG_NOWHERE' names no string in 'bad.pzl' at line 5"},
        {"DO DIALOGPOPUP general_popup DLG_NOWHERE",
         "the dialogue 'DLG_NOWHERE' names no string in 'bad.pzl' at line 5"},
        {"Do dialogpopupoffset general_popup 40 50 no  such key",
         "the dialogue 'no such key' names no string in 'bad.pzl' at line 5"},
        {"Do dialogpopup general_popup", "the dialogue '' names no string in 'bad.pzl' at line 5"},
        {"Do dialog anna|", "the dialogue 'anna|' names no string in 'bad.pzl' at line 5"},
        {"Do dialog anna|Hello%tavish", "the dialogue 'anna|Hello%tavish' names no string in 'bad.pzl' at line 5"},
        {"Do dialog DLG_LETTER", "no error"},
        {"Do dialogpopupoffset general_popup 40 50 DLG_LETTER", "no error"},
        {"Do dialog anna|Hello  there%tavish|Hi", "no error"},
        // The running item's id is known only when the command runs.
        {"Do dialog DLG_$ITEM", "no error"},
        {"Do setcondition DLG_NOWHERE", "no error"},
    };
    struct Puzzle {
        char const* psName;
        // A pointer to a member function lets one table run the same cases through two instances
        // of the setUpError template, one for each puzzle class.
        std::string (TavHo::*setUp)(char const*, std::string const&, char const*);
    };
    Puzzle const puzzles[] = {{"TAVPzHo", &TavHo::setUpError<TAVPzHo>},
                              {"PuzzleMagGlass", &TavHo::setUpError<PuzzleMagGlass>}};
    for (Puzzle const& puzzle : puzzles)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(puzzle.psName) + ": " + c.psCommand);
            // The command under test is the fifth line of the scene, after Background, Group, Item
            // and Action, which is the line number the expected messages give.
            std::string sScene =
                std::string("Background tho_room\nGroup tho_stars\nItem tho_star1\nAction Click\n") + c.psCommand +
                "\nDo find\nGroup tho_keys\nItem tho_key1\n";
            std::string sError = (this->*puzzle.setUp)("probe", sScene, "bad.pzl");
            std::string sExpected = c.psError;
            if (sExpected != "no error")
                sExpected = std::string(puzzle.psName) + " : " + sExpected;
            EXPECT_EQ(sExpected, sError);
        }
}

TEST_F(TavHo, TheBackgroundAndLayerLinesAndTheirErrors)
{
    struct Case {
        char const* psDefinition;
        char const* psError;
    };
    // Background takes either a name alone or a name with three numbers, so two tokens or five.
    // Three, four and six tokens fail the second check, and a line without a name fails the first.
    Case const cases[] = {
        {"Background\n", "Assertion failed : lTokens.size() >= 2"},
        {"Background tho_room 1\n", "Assertion failed : lTokens.size() == 5"},
        {"Background tho_room 1 2\n", "Assertion failed : lTokens.size() == 5"},
        {"Background tho_room 1 2 3 4\n", "Assertion failed : lTokens.size() == 5"},
        {"StartDescendingLayer\n", "Assertion failed : lTokens.size() >= 2"},
        {"Background tho_room\nGroup g\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Background tho_room 160 0 3\nGroup g\nItem tho_key1\n", "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psDefinition);
        EXPECT_EQ(c.psError, setUpError<TAVPzHo>("probe", c.psDefinition));
    }
    // Five tokens: at (x, y) without the offset, at its z; a later line
    // makes the background anew. A layer given after the item wins.
    script("bg.pzl", "Offset 50 50\nBackground tho_room 160 0 3\nStartDescendingLayer 10\nGroup g\n"
                     "Item tho_key1\nLayer 40\nItem tho_cup1\n");
    Room* pRoom = launch<Room>("hiddenobject", "bg.pzl");
    ASSERT_NE(nullptr, pRoom);
    // The qualified call names the core class's own accessor and bypasses an override in a derived
    // class.
    SpritePtr pBackground = pRoom->HiddenObjectCore::getBackground();
    // With the offset of 50 50 added the point would be (210, 50).
    EXPECT_EQ(Point(160, 0), pBackground->getPosition());
    EXPECT_EQ(3, pBackground->getZOrder());
    EXPECT_EQ(40, pRoom->item("tho_key1")->nLayer);
    // The count starts at 10 and tho_key1 uses that number up even though its own Layer line
    // replaces it with 40, so the next item gets 9.
    EXPECT_EQ(9, pRoom->item("tho_cup1")->nLayer);
}

} // namespace
