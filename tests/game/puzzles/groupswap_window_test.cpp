// The group-swap puzzle in a real window with real X input: the shipped
// sample played to its win (select, drop the selection, swap with its
// slide, clicks on a sliding group ignored, right and wrong pictures, the
// lit jars, the pop and fade of right groups, 501 once), the least-right
// shuffle, and every error of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/swap_variant_util.h"
#include "kel/testutil/table_rows.h"

#include "game/puzzles/pz-groupswap.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <set>


namespace {

// Plays the group-swap puzzle through its own mouse handling, then tests its shuffle and its
// definition reader directly. The puzzle subclass makes the solved count readable and, through its
// counting base, the sounds played and solved callbacks heard, so a test can tell one event from
// two. The window tests launch it from a definition, click the sprite an item shows at that moment
// and run frames until the group's state follows. The shuffle test needs no definition: it builds
// bare items and containers and calls the static functions under a fixed random seed.
class Swaps : public swapvariant::Counted<PuzzleGroupSwap> {
public:
    using PuzzleGroupSwap::m_nSolved;
    using Counted::Counted;
};

// The search and the click helper rest on one rule of a group: the item at index i stands in the
// container at index i. A swap therefore exchanges list entries as well as positions.
class GroupSwap : public swapvariant::VariantFixture {
protected:
    // The index of the first item standing in a container it does not
    // accept, and of the item that container wants; false when all are right.
    static bool nextSwap(SwapGroupPtr pGroup, int& nWrong, int& nWanted)
    {
        // Runs over the items and not the containers, since a row may have more containers than
        // items and the spare ones hold nothing to check.
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            KEL::String sName = pGroup->m_lContainers.getAt(i)->m_sName;
            if (pGroup->m_lItems.getAt(i)->accepts(sName))
                continue;
            // The first acceptor is taken, even if it is right where it stands. It can't be item i
            // itself, which has just refused this name.
            for (int j = 0; j < pGroup->m_lItems.getLength(); ++j)
                if (pGroup->m_lItems.getAt(j)->accepts(sName)) {
                    nWrong = i;
                    nWanted = j;
                    return true;
                }
        }
        // Also reached when no item accepts the container of a wrong place, so false alone doesn't
        // prove a win. The sample test checks the solved counts separately.
        return false;
    }
    // The sprite is looked up at each click because an item has two pictures, and which one is
    // shown changes when the item becomes right or wrong.
    bool clickItem(SwapItemPtr pItem) { return clickSprite(PuzzleGroupSwap::shownSprite(pItem)); }
};

TEST_F(GroupSwap, TheSampleIsPlayedToItsWinWithRealClicks)
{
    Swaps* pPuzzle = launch<Swaps>("groupswap%frame", "gs_sample.pzl", "jars");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(KEL::String("groupswap%frame::jars"), pPuzzle->getName());
    ASSERT_EQ(2, pPuzzle->getGroups().getLength());
    // An ASSERT in this lambda leaves only the lambda, not the test.
    testrows::eachIndex(2, [&](int g) {
        SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(g);
        ASSERT_EQ(3, pGroup->m_lItems.getLength());
        // A set, because the shuffle has changed the list order while the hidden sprites' z-orders
        // follow the order of declaration: 103 + 0, 103 + 1 and 103 + 2, in whatever order the
        // items now stand.
        std::set<int> hiddenZ;
        for (int i = 0; i < 3; ++i) {
            SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
            // The hidden picture is the opposite of the item's state: a right item hides its wrong
            // picture, and a wrong item its right one.
            SpritePtr pHidden = pItem->m_bCorrect ? pItem->m_pWrongSprite : pItem->m_pCorrectSprite;
            hiddenZ.insert(pHidden->getZOrder());
            EXPECT_EQ(PuzzleGroupSwap::ITEM_Z, PuzzleGroupSwap::shownSprite(pItem)->getZOrder());
            EXPECT_FALSE(pHidden->isVisible());
            EXPECT_EQ(pGroup->m_lItemLocations.getAt(i), pItem->m_ptPosition);
            SpritePtr pLit = pGroup->m_lContainers.getAt(i)->m_pCorrectSprite;
            // A container may have no lit picture. Where it has one, that sprite belongs to the
            // puzzle exactly while the item standing there is right.
            EXPECT_TRUE(isNULL(pLit) || pPuzzle->hasSprite(pLit) == pItem->m_bCorrect);
        }
        EXPECT_EQ((std::set<int>{103, 104, 105}), hiddenZ) << "103 plus the items declared before";
        // The second row's wrong pictures are the right ones at half opacity.
        if (g == 1) {
            EXPECT_FLOAT_EQ(0.5f, pGroup->m_lItems.getAt(0)->m_pWrongSprite->getAlpha());
        }
    });
    EXPECT_FALSE(pPuzzle->isSolvedReported()) << "the shuffle leaves items wrong";
    frame();

    // Select and drop the selection again: the ring comes and goes, the
    // pick-up sound once.
    SwapGroupPtr pFirst = pPuzzle->getGroups().getAt(0);
    SwapItemPtr pItem = pFirst->m_lItems.getAt(0);
    ASSERT_TRUE(clickItem(pItem));
    // The click arrives as a real input event, so the test runs on until the selection appears
    // instead of reading it straight after the click.
    ASSERT_TRUE(until([&] { return pFirst->m_pSelected == pItem; }));
    EXPECT_TRUE(pPuzzle->hasSprite(pFirst->m_pHighlight));
    EXPECT_EQ(pItem->m_ptPosition, pFirst->m_pHighlight->getPosition());
    EXPECT_EQ(PuzzleGroupSwap::HIGHLIGHT_Z, pFirst->m_pHighlight->getZOrder());
    ASSERT_TRUE(clickItem(pItem));
    ASSERT_TRUE(until([&] { return isNULL(pFirst->m_pSelected); }));
    EXPECT_FALSE(pPuzzle->hasSprite(pFirst->m_pHighlight));
    EXPECT_EQ(1, pPuzzle->m_pPickUp->m_nPlays);

    // Every group put right by swaps.
    int nSwaps = 0;
    // The swap count runs across both groups, so the limit inside the loop allows ten swaps in
    // all; needing an eleventh fails the test instead of looping on.
    for (int g = 0; g < 2; ++g) {
        SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(g);
        int nWrong = 0, nWanted = 0;
        while (nextSwap(pGroup, nWrong, nWanted)) {
            ASSERT_LT(nSwaps, 10);
            // The wanted item is clicked first, which makes it the selected one. It then moves to
            // the wrong place and must be right there, while the item it replaces may still be
            // wrong and is found by the next search.
            SwapItemPtr pA = pGroup->m_lItems.getAt(nWanted);
            SwapItemPtr pB = pGroup->m_lItems.getAt(nWrong);
            // Both positions are copied before the clicks, because the items' own positions are
            // exchanged as soon as the swap starts.
            Point from = pA->m_ptPosition, to = pB->m_ptPosition;
            ASSERT_TRUE(clickItem(pA));
            ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pA; }));
            ASSERT_TRUE(clickItem(pB));
            ASSERT_TRUE(until([&] { return pGroup->m_bBusy; }));
            ++nSwaps;
            EXPECT_EQ(PuzzleGroupSwap::MOVING_SELECTED_Z, PuzzleGroupSwap::shownSprite(pA)->getZOrder());
            EXPECT_EQ(PuzzleGroupSwap::MOVING_CLICKED_Z, PuzzleGroupSwap::shownSprite(pB)->getZOrder());
            // The model is already in its final state while the sprites still slide: positions and
            // list entries are exchanged and the selection is cleared. Only the busy flag and the
            // moving z-orders tell that the slide is running.
            EXPECT_EQ(to, pA->m_ptPosition);
            EXPECT_EQ(from, pB->m_ptPosition);
            EXPECT_EQ(pA, pGroup->m_lItems.getAt(nWrong));
            EXPECT_TRUE(isNULL(pGroup->m_pSelected));
            // A press on the sliding group does nothing.
            pPuzzle->onMouseButtonDown(1, (int)centreOf(PuzzleGroupSwap::shownSprite(pB)).x,
                                       (int)centreOf(PuzzleGroupSwap::shownSprite(pB)).y);
            // The press goes straight to the handler, not through the window, so its effect can be
            // read at once. An accepted press would have selected pB.
            EXPECT_TRUE(isNULL(pGroup->m_pSelected));
            frame(250);
            EXPECT_TRUE(pGroup->m_bBusy) << "half way";
            ASSERT_TRUE(framesUntil([&] { return !pGroup->m_bBusy; }, 60));
            // Positions are top left corners, so the centre of a 40 x 40 piece lies 20 further
            // each way: a piece put at (100, 200) has its centre at (120, 220).
            EXPECT_EQ(to + Point(20, 20), centreOf(PuzzleGroupSwap::shownSprite(pA))) << "40 x 40 pieces";
            EXPECT_TRUE(pA->m_bCorrect);
            EXPECT_EQ(PuzzleGroupSwap::ITEM_Z, PuzzleGroupSwap::shownSprite(pA)->getZOrder());
            if (g == 1) {
                // nWrong still names the place pA moved to, as the next search has not yet
                // overwritten it. The lit sprite replaces the plain one, so both are checked.
                SwapContainerPtr pJar = pGroup->m_lContainers.getAt(nWrong);
                EXPECT_TRUE(pPuzzle->hasSprite(pJar->m_pCorrectSprite)) << "the lit jar";
                EXPECT_FALSE(pPuzzle->hasSprite(pJar->m_pSprite));
            }
        }
    }
    // The selection dropped at the start and the presses during slides add no swap sound.
    EXPECT_EQ(nSwaps, pPuzzle->m_pSwap->m_nPlays);
    // One report for the whole puzzle, not one for each group.
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);

    // The pieces of the row solved last show their own colour on the
    // screen, then pop and fade (the first row, right for longer, has
    // replayed its effect at every check and faded meanwhile).
    SwapGroupPtr pLast = pPuzzle->getGroups().getAt(1);
    SpritePtr pShown = pLast->m_lItems.getAt(0)->m_pCorrectSprite;
    // With the row solved, item 0 matches container 0, so the container's name gives the expected
    // colour without relying on a fixed order.
    KEL::String sColour = pLast->m_lContainers.getAt(0)->m_sName;
    Point centre = centreOf(pShown);
    // A very short frame draws the piece before its effect has visibly changed it.
    frame(1);
    tilestest::RGB rgb = pixel((int)centre.x, (int)centre.y);
    // Any name other than red or green is expected to be blue.
    tilestest::RGB expected = sColour == "red" ? tilestest::RGB{200, 40, 40}
                              : sColour == "green" ? tilestest::RGB{40, 160, 60} : tilestest::RGB{40, 80, 200};
    EXPECT_EQ(expected.r, rgb.r) << sColour;
    EXPECT_EQ(expected.g, rgb.g) << sColour;
    EXPECT_EQ(expected.b, rgb.b) << sColour;
    for (int i = 0; i < 3; ++i)
        frame(50);
    // The effect is sampled on its way: about 1.8 times the size after 150 ms, back to full size
    // after 300 ms, and about half opacity another 500 ms later. The tolerances absorb the extra 1
    // ms frame above.
    EXPECT_NEAR(1.8f, pShown->getScaleX(), 0.02f);
    for (int i = 0; i < 3; ++i)
        frame(50);
    EXPECT_NEAR(1.0f, pShown->getScaleX(), 0.02f);
    for (int i = 0; i < 10; ++i)
        frame(50);
    EXPECT_NEAR(0.5f, pShown->getAlpha(), 0.06f);
    // Later clicks are consumed and change nothing.
    EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, (int)centre.x, (int)centre.y));
    EXPECT_TRUE(isNULL(pFirst->m_pSelected));
    GameMode* pAsMode = pPuzzle; // taken while the puzzle lives
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 200));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
}

// Four items in a row, each accepting its own container and the next: an
// arrangement without a right item exists but is not found at once.
TEST_F(GroupSwap, TheShuffleKeepsTheLeastRightOfItsTriesAndAlwaysEnds)
{
    // Fills both lists from a rule: item i gets the name of each container c for which accepts(i,
    // c) holds. The items have no sprites, as only the names matter to the order.
    auto row = [](int nItems, std::function<bool(int, int)> const& accepts, KEL::List<SwapItemPtr>& lItems,
                  KEL::List<SwapContainerPtr>& lContainers) {
        for (int c = 0; c < nItems; ++c) {
            SwapContainerPtr pContainer = new SwapContainer();
            pContainer->m_sName = KEL::String::format("c%d", c);
            lContainers.addTail(pContainer);
        }
        for (int i = 0; i < nItems; ++i) {
            SwapItemPtr pItem = new SwapItem();
            for (int c = 0; c < nItems; ++c)
                if (accepts(i, c))
                    pItem->m_lContainers.addTail(KEL::String::format("c%d", c));
            lItems.addTail(pItem);
        }
    };
    // Makes the shuffles repeatable. The seed is cleared at the end so that later tests don't
    // inherit it, and a failed ASSERT inside the row lambda still gets there.
    KEL::Random::setFixedSeed(7);
    struct Case {
        char const* psWhat;
        int nItems;
        std::function<bool(int, int)> accepts;
        int nLeast; // the fewest right any arrangement can have
    };
    // In the first row all four are wrong if item i stands in container i + 2, counted round: 0 in
    // 2, 1 in 3, 2 in 0, 3 in 1. In the second, item 0 is right anywhere, while 1 and 2 can both
    // be wrong, which leaves 1.
    Case const cases[] = {
        {"own and next", 4, [](int i, int c) { return c == i || c == (i + 1) % 4; }, 0},
        {"one accepts all", 3, [](int i, int c) { return i == 0 || c == i; }, 1},
        {"all accept all", 2, [](int, int) { return true; }, 2},
        {"a single item", 1, [](int, int) { return true; }, 1},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        KEL::List<SwapItemPtr> lItems;
        KEL::List<SwapContainerPtr> lContainers;
        row(c.nItems, c.accepts, lItems, lContainers);
        for (int nStart = 0; nStart < 100; ++nStart) {
            KEL::List<int> lTries;
            // lTries receives the number of right items of each arrangement tried, in order, so
            // the choice can be checked against all the tries.
            KEL::List<SwapItemPtr> lOrder = PuzzleGroupSwap::leastRightOrder(lItems, lContainers, &lTries);
            ASSERT_EQ(c.nItems, lOrder.getLength());
            int nChosen = PuzzleGroupSwap::countRight(lOrder, lContainers);
            // Starts at the highest count possible, every item right.
            int nBest = c.nItems;
            for (int i = 0; i < lTries.getLength(); ++i)
                nBest = std::min(nBest, lTries.getAt(i));
            EXPECT_EQ(nBest, nChosen);
            EXPECT_LE(nChosen, lTries.getAt(0)) << "never worse than the first arrangement";
            // A lower bound and not an equality, because random tries may miss the best
            // arrangement.
            EXPECT_GE(nChosen, c.nLeast);
            // Branches on the result and not on nLeast: a run that found no all-wrong order must
            // have used up its tries, even where such an order exists.
            if (nChosen == 0) {
                EXPECT_EQ(0, lTries.getTail()) << "stops at the first without a right item";
            } else {
                EXPECT_EQ(100, lTries.getLength()) << "a hundred tries when none leaves all wrong";
            }
            // With the length equal to c.nItems, finding each of the distinct items proves that
            // none was lost or doubled.
            for (int i = 0; i < c.nItems; ++i)
                EXPECT_NE(-1, lOrder.indexOf(lItems.getAt(i)));
        }
    });
    KEL::Random::clearFixedSeed();
}

TEST_F(GroupSwap, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string const sRow = "Group\nItemHighlight gs_ring\nContainer gs_jar_red red\nContLocation 0 0\n"
                             "ItemLocation 0 0\nItem gs_piece_red\nItemContainer red\n";
    // The keyword counts as a token, so "ContLocation 1" has two of the three it needs. That case
    // has no Group either, yet reports the tokens, which shows that their number is checked first.
    swapvariant::ErrorCase const cases[] = {
        {"Container gs_jar_red red\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"RandomizeContainers\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"ContLocation 1\n", "Assertion failed : lTokens.size() >= 3"},
        {"Group\nContainer gs_jar_red\n", "Assertion failed : lTokens.size() >= 3"},
        {"Group\nItemLocation 5\n", "Assertion failed : lTokens.size() >= 3"},
        {"Group\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Group\nItemContainer red\n", "Assertion failed : notNULL(pCtx->pItem)"},
        {"ItemHighlight gs_ring\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"SfxPickUp\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSwap\n", "Assertion failed : lTokens.size() >= 2"},
        {"Group\nItemHighlight gs_ring\nItem gs_piece_red\nContLocation 0 0\nItemLocation 0 0\n",
         "PuzzleGroupSwap : the group has fewer containers than items in 'bad.pzl' at line 1"},
        {"Group\nItemHighlight gs_ring\nContainer gs_jar_red red\nItem gs_piece_red\nItemLocation 0 0\n",
         "PuzzleGroupSwap : the group has fewer ContLocation lines than containers in 'bad.pzl' at line 1"},
        {"Group\nItemHighlight gs_ring\nContainer gs_jar_red red\nContLocation 0 0\nItem gs_piece_red\n",
         "PuzzleGroupSwap : the group has fewer ItemLocation lines than items in 'bad.pzl' at line 1"},
        {sRow + "Group\nContainer gs_jar_red red\nContLocation 0 0\nItemLocation 0 0\nItem gs_piece_red\n",
         "PuzzleGroupSwap : the group has an item without a highlight (no ItemHighlight for it or its group) in "
         "'bad.pzl' at line 8"},
        {sRow, "no error"},
        // A row with more containers and places than items is good.
        {sRow + "Container gs_jar_blue blue\nContLocation 9 9\nItemLocation 9 9\n", "no error"},
        {"group\nitemhighlight gs_ring\ncontainer gs_jar_red red\ncontlocation 0 0\nitemlocation 0 0\n"
         "ITEM gs_piece_red\nITEMCONTAINER red\n",
         "no error"},
    };
    expectErrors<PuzzleGroupSwap>(cases);
}

TEST_F(GroupSwap, NamesMatchExactlyAndAGroupOfNoneIsSolvedAtOnce)
{
    // Accepted names are case-sensitive: "Red" is not "red", so the lone
    // item stays wrong; an item may accept several containers.
    script("names.pzl", "Group\nItemHighlight gs_ring\nContainer gs_jar_red red\nContainer gs_jar_blue blue\n"
                        "ContLocation 0 0\nContLocation 100 0\nItemLocation 0 0\nItemLocation 100 0\n"
                        "Item gs_piece_red\nItemContainer Red\nItem gs_piece_blue\nItemContainer blue\n"
                        "ItemContainer red\nItemHighlight gs_jar_green\nSfxSwap STEP\n");
    Swaps* pPuzzle = launch<Swaps>("groupswap", "names.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    // The shuffle may leave the two items in either order, so the red one is recognised by its
    // single accepted name; the blue one accepts two.
    SwapItemPtr pRed = pGroup->m_lItems.getTail()->m_lContainers.getLength() == 1 ? pGroup->m_lItems.getTail()
                                                                                 : pGroup->m_lItems.getAt(0);
    EXPECT_FALSE(pRed->m_bCorrect);
    // Holds for every shuffle, since no container is named "Red".
    EXPECT_FALSE(pPuzzle->isSolvedReported());
    // The highlight after an Item line is that item's; the group keeps its own.
    SwapItemPtr pBlue = pRed == pGroup->m_lItems.getAt(0) ? pGroup->m_lItems.getAt(1) : pGroup->m_lItems.getAt(0);
    ASSERT_TRUE(notNULL(pBlue->m_pHighlight));
    EXPECT_TRUE(isNULL(pRed->m_pHighlight));
    EXPECT_EQ(KEL::String("gs_ring"), pGroup->m_pHighlight->getImage()->getName());
    // Selecting the blue piece shows its own highlight.
    Point blue = centreOf(PuzzleGroupSwap::shownSprite(pBlue));
    ASSERT_TRUE(clickAt((int)blue.x, (int)blue.y));
    ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pBlue; }));
    EXPECT_TRUE(pPuzzle->hasSprite(pBlue->m_pHighlight));
    EXPECT_FALSE(pPuzzle->hasSprite(pGroup->m_pHighlight));
    // With the red piece never right this puzzle can't end by being solved, so it is ended here
    // before the next launch.
    pPuzzle->end();
    frame();

    // No Group line at all: with nothing left to put right, the puzzle is solved and reports it
    // once, without a click.
    script("none.pzl", "SfxWin chime\n");
    Swaps* pEmpty = launch<Swaps>("groupswap", "none.pzl", "empty");
    ASSERT_NE(nullptr, pEmpty);
    EXPECT_TRUE(pEmpty->isSolvedReported());
    EXPECT_EQ(1, pEmpty->m_nSolvedHeard);
}

} // namespace
