// The jigsaw in a real window, started by its type name through the
// launcher with the framework's frame: a four-piece picture solved with
// real X input (a join, a group moved onto its place, a right-click turn,
// drops on the goal) up to the end picture and 501; the grey tint and its
// undoing; the goal radius; double clicks; the end picture's four
// seconds; the group overlays' pulse; the strip; the definition numbers
// and errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/sccolor.h"
#include "ho/modes/spritedragger.h"
#include "ho/puzzles/pz-jigsaw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The sample four-piece picture (200 x 150, pieces of 100 x 75) at the
// Offset (300, 225); each piece starts in its own corner of the window.
// Piece 0 is the top left, 1 the top right, 2 the bottom left, 3 the
// bottom right; neighbours name each other.
std::string const s_quad = "Offset 300 225\n"
                           "SnapToBackground\n"
                           "ItemPiece jigsaw_1\nCanSnap 1\nCanSnap 2\n"
                           "ItemPiece jigsaw_2\nCanSnap 0\nCanSnap 3\n"
                           "ItemPiece jigsaw_3\nCanSnap 0\nCanSnap 3\n"
                           "ItemPiece jigsaw_4\nCanSnap 1\nCanSnap 2\n"
                           "StartPosition -200 -125\n"
                           "StartPosition 300 -125\n"
                           "StartPosition -200 225\n"
                           "StartPosition 300 225\n";

tilestest::RGB const s_red = {200, 60, 50};
tilestest::RGB const s_green = {60, 160, 70};
tilestest::RGB const s_endColour = {30, 170, 200};

tilestest::RGB dimmed(tilestest::RGB const& c)
{
    return tilestest::RGB{(unsigned char)(c.r * 192 / 255), (unsigned char)(c.g * 192 / 255),
                          (unsigned char)(c.b * 192 / 255)};
}

class Jigsaw : public puzzleplay::PuzzleWindowFixture {
protected:
    PuzzleJigsaw* startJigsaw(std::string const& sDefinition)
    {
        script("jig.pzl", sDefinition);
        PuzzleJigsaw* pJigsaw = start<PuzzleJigsaw>("Jigsaw", "jig.pzl");
        if (pJigsaw)
            pJigsaw->setSounds(m_pSelect = new puzzletest::CountingSound("select"),
                               m_pSnap = new puzzletest::CountingSound("snap"),
                               m_pRelease = new puzzletest::CountingSound("release"),
                               m_pDrag = new puzzletest::CountingSound("drag"),
                               m_pRotate = new puzzletest::CountingSound("rotate"), SoundSample::s_pEmpty);
        return pJigsaw;
    }
    // The message of the set-up of a definition (no push), or "no error".
    std::string setUpError(std::string const& sDefinition)
    {
        return DragWindowFixture::setUpError<PuzzleJigsaw>("Jigsaw", sDefinition);
    }
    Point position(PuzzleJigsaw* pJigsaw, int nPiece) { return pJigsaw->getPiece(nPiece)->getSprite()->getPosition(); }
    // Presses on the window point, drags the pointer by way of a point 20
    // pixels on to the target and lets go; true once the drop is done.
    bool drag(PuzzleJigsaw* pJigsaw, Point const& from, Point const& to)
    {
        int nX = (int)from.x, nY = (int)from.y;
        return moveTo(nX, nY) && press() && moveTo(nX + 20, nY + 20) && moveTo((int)to.x, (int)to.y) && release() &&
               until([&] { return !pJigsaw->getDragger()->isDragging(); });
    }
    // Drags the piece by its position so that it ends at the window point.
    bool dragPiece(PuzzleJigsaw* pJigsaw, int nPiece, Point const& to)
    {
        return drag(pJigsaw, position(pJigsaw, nPiece), to);
    }
    // The window point where the piece lies on its goal.
    Point goalOf(PuzzleJigsaw* pJigsaw, int nPiece)
    {
        return Point(300, 225) + pJigsaw->getPiece(nPiece)->getSprite()->getImage()->getInsPoint();
    }

    KEL::SmartPtr<puzzletest::CountingSound> m_pSelect;
    KEL::SmartPtr<puzzletest::CountingSound> m_pSnap;
    KEL::SmartPtr<puzzletest::CountingSound> m_pRelease;
    KEL::SmartPtr<puzzletest::CountingSound> m_pDrag;
    KEL::SmartPtr<puzzletest::CountingSound> m_pRotate;
};

TEST_F(Jigsaw, AFourPiecePictureIsSolvedByAJoinAGroupMoveATurnAndDropsUpToTheEndPicture)
{
    PuzzleJigsaw* pJigsaw = startJigsaw(s_quad + "RotatableJigsaw\nEndimage jigsaw_end\n");
    ASSERT_NE(nullptr, pJigsaw);
    ASSERT_EQ(4, pJigsaw->getPieceCount());
    // Upright pieces, but the bottom left one lying on its side.
    for (int i = 0; i < 4; ++i)
        pJigsaw->getPiece(i)->getSprite()->setAngle(i == 2 ? 270.0f : 0.0f);
    EXPECT_EQ(Point(100, 100), position(pJigsaw, 0)) << "the start position plus the offset";
    EXPECT_EQ(Point(50, 37), pJigsaw->getPiece(0)->getSprite()->getImage()->getInsPoint());
    EXPECT_EQ(Point(150, 37), pJigsaw->getPiece(1)->getSprite()->getImage()->getInsPoint());
    frame();

    // The top left piece dropped 10 pixels left of where it fits the top
    // right one: joined and aligned.
    Point fit = PuzzleJigsaw::pictureOrigin(pJigsaw->getPiece(1)) + Point(50, 37);
    ASSERT_TRUE(dragPiece(pJigsaw, 0, fit - Point(10, 0)));
    EXPECT_EQ(1, m_pSelect->m_nPlays);
    EXPECT_EQ(1, m_pDrag->m_nPlays) << "once, at the first move";
    EXPECT_EQ(1, m_pSnap->m_nPlays);
    ItemPiecePtr pTopLeft = pJigsaw->getPiece(0);
    ItemPiecePtr pTopRight = pJigsaw->getPiece(1);
    ASSERT_TRUE(notNULL(pTopLeft->m_pGroup));
    EXPECT_EQ(pTopLeft->m_pGroup, pTopRight->m_pGroup);
    EXPECT_EQ(ItemPiece::STATE_LINKED, pTopLeft->getState());
    EXPECT_EQ(fit, position(pJigsaw, 0));
    EXPECT_TRUE(pJigsaw->getDragger()->contains(DraggablePtr(pTopLeft->m_pGroup.getObject())));
    EXPECT_FALSE(pJigsaw->getDragger()->contains(DraggablePtr(pTopLeft.getObject())));

    // The pair picked up by its right piece and dropped near the goal: both
    // are fixed on their places.
    Point rightGoal = goalOf(pJigsaw, 1);
    ASSERT_TRUE(dragPiece(pJigsaw, 1, rightGoal + Point(12, -9)));
    EXPECT_EQ(2, m_pSelect->m_nPlays);
    EXPECT_EQ(1, m_pDrag->m_nPlays) << "no drag sound for a group";
    EXPECT_EQ(2, m_pSnap->m_nPlays);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(i)->getState()) << i;
        EXPECT_EQ(goalOf(pJigsaw, i), position(pJigsaw, i)) << i;
        EXPECT_EQ(10, pJigsaw->getPiece(i)->getSprite()->getZOrder()) << i;
        EXPECT_TRUE(isNULL(pJigsaw->getPiece(i)->m_pGroup)) << i;
    }
    frame();
    EXPECT_TRUE(tilestest::near(s_red, pixel(330, 280), 3)) << tilestest::text(pixel(330, 280));
    EXPECT_TRUE(tilestest::near(s_green, pixel(470, 280), 3)) << tilestest::text(pixel(470, 280));

    // A right click turns the lying piece upright about the clicked point
    // in a quarter of a second; the picture does not move.
    Point lying = position(pJigsaw, 2);
    ASSERT_TRUE(moveTo((int)lying.x, (int)lying.y));
    ASSERT_TRUE(clickButton(3, [&] { return pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_ROTATING; }));
    EXPECT_EQ(1, m_pRotate->m_nPlays);
    int nFrames = 0;
    while (pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_ROTATING && nFrames < 100) {
        frame();
        ++nFrames;
    }
    EXPECT_NEAR(16, nFrames, 1);
    EXPECT_FLOAT_EQ(360.0f, pJigsaw->getPiece(2)->getSprite()->getAngle());
    EXPECT_EQ(lying, position(pJigsaw, 2));
    EXPECT_EQ(ItemPiece::STATE_LOOSE, pJigsaw->getPiece(2)->getState()) << "far from its goal";
    EXPECT_EQ(1, m_pRelease->m_nPlays) << "the turn's release check snapped nothing";

    // The two last pieces dropped on their goals.
    ASSERT_TRUE(dragPiece(pJigsaw, 2, goalOf(pJigsaw, 2) + Point(-20, 15)));
    EXPECT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(2)->getState());
    EXPECT_EQ(PuzzleJigsaw::PLAY_IDLE, pJigsaw->getPlayState());
    ASSERT_TRUE(dragPiece(pJigsaw, 3, goalOf(pJigsaw, 3) + Point(25, 25)));
    EXPECT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(3)->getState());
    EXPECT_TRUE(pJigsaw->isComplete());
    EXPECT_EQ(PuzzleJigsaw::PLAY_END_IMAGE, pJigsaw->getPlayState());
    frame();
    EXPECT_TRUE(tilestest::near(s_endColour, pixel(400, 300), 3)) << tilestest::text(pixel(400, 300));
    EXPECT_TRUE(tilestest::near(tilestest::RGB{255, 255, 255}, pixel(302, 227), 3)) << "the end picture's frame";
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 800));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

TEST_F(Jigsaw, DimmedPiecesTurnWhiteWhenPlacedAndOtherModesLeaveTheTint)
{
    PuzzleJigsaw* pJigsaw = startJigsaw(s_quad);
    ASSERT_NE(nullptr, pJigsaw);
    EXPECT_EQ(PuzzleJigsaw::HIGHLIGHT_DIM, pJigsaw->getHighlightMode());
    for (int i = 0; i < 4; ++i) {
        Color tint = pJigsaw->getPiece(i)->getSprite()->getTint();
        EXPECT_TRUE(tint.r == 192 && tint.g == 192 && tint.b == 192 && tint.a == 255) << i;
    }
    frame();
    EXPECT_TRUE(tilestest::near(dimmed(s_red), pixel(100, 100), 3)) << tilestest::text(pixel(100, 100));
    ASSERT_TRUE(dragPiece(pJigsaw, 0, goalOf(pJigsaw, 0) + Point(5, 5)));
    ASSERT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(0)->getState());
    frame();
    EXPECT_TRUE(tilestest::near(s_red, pixel(350, 262), 3)) << tilestest::text(pixel(350, 262));
    EXPECT_TRUE(tilestest::near(dimmed(s_green), pixel(600, 100), 3)) << "the others stay grey";
    pJigsaw->end();
    frame();

    testrows::eachRow({"HighlightMode off\n", "HighlightMode CUSTOM\n", "NoHighlight\n"}, [&](char const* psMode) {
        SCOPED_TRACE(psMode);
        PuzzleJigsaw* pOther = startJigsaw(s_quad + psMode);
        ASSERT_NE(nullptr, pOther);
        Color tint = pOther->getPiece(0)->getSprite()->getTint();
        EXPECT_TRUE(tint.r == 255 && tint.g == 255 && tint.b == 255);
        pOther->placePiece(pOther->getPiece(0));
        frame();
        bool bCustom = pOther->getHighlightMode() == PuzzleJigsaw::HIGHLIGHT_CUSTOM;
        // The custom look is the piece's "_h" picture, drawn from the offset.
        EXPECT_EQ(bCustom ? "jigsaw_1_h" : "jigsaw_1", std::string(pOther->getPiece(0)->getSprite()->getImage()->getName()));
        tilestest::RGB lit = bCustom ? tilestest::RGB{240, 100, 90} : s_red;
        EXPECT_TRUE(tilestest::near(lit, pixel(350, 262), 3)) << tilestest::text(pixel(350, 262));
        pOther->end();
        frame();
    });
}

// Another mode pushed over the puzzle ends a drag where the pointer is;
// over an idle puzzle it picks nothing up.
TEST_F(Jigsaw, CoveringThePuzzleDropsTheDraggedPiece)
{
    PuzzleJigsaw* pJigsaw = startJigsaw(s_quad);
    ASSERT_NE(nullptr, pJigsaw);
    Point p = position(pJigsaw, 0);
    ASSERT_TRUE(moveTo((int)p.x, (int)p.y) && press() && moveTo((int)p.x + 30, (int)p.y + 20));
    ASSERT_TRUE(pJigsaw->getDragger()->isDragging());
    GameMode* pAbove = new GameMode;
    m_pApp->pushMode(pAbove);
    EXPECT_FALSE(pJigsaw->getDragger()->isDragging());
    EXPECT_EQ(p + Point(30, 20), position(pJigsaw, 0));
    EXPECT_EQ(1, m_pRelease->m_nPlays) << "the release check ran";
    ASSERT_TRUE(release());
    pAbove->endMode();
    frame();
    // Pressed and released on the piece: it is carried; dropped by a click.
    ASSERT_TRUE(clickAt((int)p.x + 30, (int)p.y + 20));
    ASSERT_TRUE(until([&] { return pJigsaw->getDragger()->isDragging(); }));
    ASSERT_TRUE(clickAt((int)p.x + 30, (int)p.y + 20));
    ASSERT_TRUE(until([&] { return !pJigsaw->getDragger()->isDragging(); }));
    pAbove = new GameMode;
    m_pApp->pushMode(pAbove);
    EXPECT_FALSE(pJigsaw->getDragger()->isDragging()) << "nothing is picked up";
    EXPECT_EQ(2, m_pRelease->m_nPlays);
}

// Picture origins closer than the goal radius fit; at the radius they do
// not. The same holds for the goal.
TEST_F(Jigsaw, TheGoalRadiusIsStrict)
{
    PuzzleJigsaw* pJigsaw = startJigsaw(s_quad);
    ASSERT_NE(nullptr, pJigsaw);
    ItemPiecePtr pLeft = pJigsaw->getPiece(0);
    ItemPiecePtr pRight = pJigsaw->getPiece(1);
    struct Case {
        float fDx;
        bool bFits;
    } const cases[] = {{40.0f, false}, {39.9f, true}, {0.0f, true}, {-40.0f, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fDx);
        pRight->getSprite()->setPosition(Point(500, 100));
        Point origin = PuzzleJigsaw::pictureOrigin(pRight);
        pLeft->getSprite()->setPosition(origin + Point(c.fDx, 0) + pLeft->getSprite()->getImage()->getInsPoint());
        EXPECT_EQ(c.bFits, pJigsaw->canSnapTo(pLeft, pRight));
        EXPECT_FALSE(pJigsaw->canSnapTo(pJigsaw->getPiece(3), pLeft)) << "not named by a CanSnap line";
        pLeft->getSprite()->setPosition(Point(300, 225 + c.fDx) + pLeft->getSprite()->getImage()->getInsPoint());
        EXPECT_EQ(c.bFits, pJigsaw->isAtGoal(pLeft));
    }
    // Turned pieces are at their goals only when upright.
    pLeft->getSprite()->setPosition(Point(300, 225) + pLeft->getSprite()->getImage()->getInsPoint());
    for (float fAngle : {90.0f, 359.9f, 360.0f, -360.0f, 0.9f}) {
        pLeft->getSprite()->setAngle(fAngle);
        EXPECT_EQ(fAngle == 360.0f || fAngle == -360.0f || fAngle == 0.9f, pJigsaw->isAtGoal(pLeft)) << fAngle;
    }
}

// Two left releases while a piece is carried: 200 ms apart they stop the
// carry and turn the piece a quarter; 400 ms apart they are a pick-up and
// a drop.
TEST_F(Jigsaw, ADoubleClickWhileCarryingTurnsThePiece)
{
    struct Case {
        uint32_t nGap;
        bool bTurns;
    } const cases[] = {{200, true}, {400, false}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.nGap);
        PuzzleJigsaw* pJigsaw = startJigsaw(s_quad + "DoubleClickRotate\n");
        ASSERT_NE(nullptr, pJigsaw);
        EXPECT_TRUE(pJigsaw->isRotatable());
        EXPECT_EQ(300, pJigsaw->getDoubleClickTime());
        SpritePtr pSprite = pJigsaw->getPiece(3)->getSprite();
        pSprite->setAngle(90.0f);
        Point p = position(pJigsaw, 3);
        ASSERT_TRUE(clickAt((int)p.x, (int)p.y));
        ASSERT_TRUE(until([&] { return pJigsaw->getDragger()->getState() == SpriteDragger::STATE_CARRYING; }));
        m_pPlatform->m_nNow += c.nGap;
        ASSERT_TRUE(press() && release());
        ASSERT_TRUE(until([&] { return !pJigsaw->getDragger()->isDragging(); }));
        EXPECT_EQ(c.bTurns ? PuzzleJigsaw::PLAY_ROTATING : PuzzleJigsaw::PLAY_IDLE, pJigsaw->getPlayState());
        ASSERT_TRUE(framesUntil([&] { return pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_IDLE; }));
        EXPECT_FLOAT_EQ(c.bTurns ? 180.0f : 90.0f, pSprite->getAngle());
        EXPECT_EQ(c.bTurns ? 1 : 0, m_pRotate->m_nPlays);
        // A right release turns back (the double-click puzzle's right
        // button turns the other way).
        ASSERT_TRUE(clickButton(3, [&] { return pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_ROTATING; }));
        ASSERT_TRUE(framesUntil([&] { return pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_IDLE; }));
        EXPECT_FLOAT_EQ(c.bTurns ? 90.0f : 0.0f, pSprite->getAngle());
        pJigsaw->end();
        frame();
    });
}

// The completing drop: with an end picture 501 comes four seconds later,
// without one at once.
TEST_F(Jigsaw, TheEndPictureShowsForFourSecondsBefore501)
{
    testrows::eachRow({true, false}, [&](bool bEndImage) {
        SCOPED_TRACE(bEndImage);
        PuzzleJigsaw* pJigsaw = startJigsaw(s_quad + (bEndImage ? "Endimage jigsaw_end\n" : ""));
        ASSERT_NE(nullptr, pJigsaw);
        for (int i = 0; i < 3; ++i)
            pJigsaw->placePiece(pJigsaw->getPiece(i));
        ASSERT_FALSE(pJigsaw->isComplete());
        ASSERT_TRUE(dragPiece(pJigsaw, 3, goalOf(pJigsaw, 3) + Point(3, 3)));
        if (!bEndImage) {
            EXPECT_EQ(PuzzleJigsaw::PLAY_FINISHED, pJigsaw->getPlayState());
            EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pJigsaw->getResult());
        } else {
            EXPECT_EQ(PuzzleJigsaw::PLAY_END_IMAGE, pJigsaw->getPlayState());
            EXPECT_TRUE(pJigsaw->getEndImage()->isVisible());
            EXPECT_EQ(Point(300, 225), pJigsaw->getEndImage()->getPosition());
            // Releases change nothing meanwhile.
            EXPECT_FALSE(pJigsaw->onMouseButtonUp(1, 400, 300));
            int nFrames = 0;
            while (pJigsaw->getResult() != PuzzleMode::RESULT_SOLVED && nFrames < 400) {
                frame();
                ++nFrames;
            }
            EXPECT_NEAR(250, nFrames, 1) << "4 s of 16 ms frames";
            EXPECT_EQ(PuzzleJigsaw::PLAY_FINISHED, pJigsaw->getPlayState());
        }
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 800));
    });
    EXPECT_EQ((std::vector<int>{501, 501}), m_pHost->m_ids);
}

// Groups 0 and 1 with overlays: the one of group 0 pulses, with a single
// controller on each of its sprites however often releases refresh it;
// once group 0 is placed the next release moves the pulse to group 1.
TEST_F(Jigsaw, TheNextGroupsOverlayPulsesWithOneControllerPerSprite)
{
    std::string sDefinition = s_quad +
                              "GroupOverlay 0 jigsaw_s_overlay0 jigsaw_s_overlay1\n"
                              "GroupOverlay 1 jigsaw_s_overlay1\n";
    // Pieces 0 and 1 form group 0, pieces 2 and 3 group 1.
    sDefinition.replace(sDefinition.find("ItemPiece jigsaw_2"), 18, "ItemPieceGroup 0\nItemPiece jigsaw_2\nItemPieceGroup 0");
    sDefinition.replace(sDefinition.find("ItemPiece jigsaw_4"), 18, "ItemPieceGroup 1\nItemPiece jigsaw_4\nItemPieceGroup 1");
    PuzzleJigsaw* pJigsaw = startJigsaw(sDefinition);
    ASSERT_NE(nullptr, pJigsaw);
    ASSERT_EQ(1, pJigsaw->getPiece(2)->m_nGroup);
    JigsawGroupOverlay* pFirst = pJigsaw->getGroupOverlay(0);
    JigsawGroupOverlay* pSecond = pJigsaw->getGroupOverlay(1);
    ASSERT_TRUE(pFirst && pSecond && isNULL(pSecond->pSecondSprite));
    EXPECT_EQ(2009, pFirst->pSprite->getZOrder());
    EXPECT_EQ(2008, pFirst->pSecondSprite->getZOrder());
    Point p = position(pJigsaw, 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(pJigsaw->onMouseButtonUp(4, (int)p.x, (int)p.y));
    EXPECT_TRUE(pFirst->pSprite->isVisible() && pFirst->pSecondSprite->isVisible());
    EXPECT_EQ(1, pFirst->pSprite->getControllerCount());
    EXPECT_EQ(1, pFirst->pSecondSprite->getControllerCount());
    EXPECT_NE(nullptr, pFirst->pSprite->findController<SCSinusoidAlpha>(0));
    EXPECT_FALSE(pSecond->pSprite->isVisible());
    EXPECT_EQ(0, pSecond->pSprite->getControllerCount());
    float fLowest = 1.0f, fHighest = 0.0f;
    for (int i = 0; i < 130; ++i) {
        frame();
        fLowest = std::min(fLowest, pFirst->pSprite->getAlpha());
        fHighest = std::max(fHighest, pFirst->pSprite->getAlpha());
    }
    EXPECT_NEAR(0.5f, fLowest, 0.02f);
    EXPECT_NEAR(1.0f, fHighest, 0.02f);

    // Group 1 on its goals first does not snap: it is not its turn.
    ASSERT_TRUE(dragPiece(pJigsaw, 2, goalOf(pJigsaw, 2)));
    EXPECT_EQ(ItemPiece::STATE_LOOSE, pJigsaw->getPiece(2)->getState());
    EXPECT_EQ(1, m_pRelease->m_nPlays);
    pJigsaw->placePiece(pJigsaw->getPiece(0));
    pJigsaw->placePiece(pJigsaw->getPiece(1));
    EXPECT_EQ(0, pJigsaw->getLastCompletedGroup());
    EXPECT_TRUE(pJigsaw->onMouseButtonUp(4, 10, 10));
    EXPECT_FALSE(pFirst->pSprite->isVisible() || pFirst->pSecondSprite->isVisible());
    EXPECT_TRUE(pSecond->pSprite->isVisible());
    EXPECT_EQ(1, pSecond->pSprite->getControllerCount());
}

// Joined pieces with fly-back set stay where they were joined; a drop that
// fits nothing flies home.
TEST_F(Jigsaw, WithFlybackOnlyPiecesThatFitNothingFlyHome)
{
    PuzzleJigsaw* pJigsaw = startJigsaw("Flyback true\nFlybackSpeed 1000\n" + s_quad);
    ASSERT_NE(nullptr, pJigsaw);
    Point home = position(pJigsaw, 3);
    ASSERT_TRUE(dragPiece(pJigsaw, 3, Point(600, 300)));
    EXPECT_EQ(1, m_pRelease->m_nPlays);
    ASSERT_TRUE(framesUntil([&] { return !pJigsaw->getDragger()->isFlyingBack(); }));
    EXPECT_EQ(home, position(pJigsaw, 3));
    // The bottom right piece joined to the top right one, which was never
    // picked up: neither flies anywhere.
    Point topRight = position(pJigsaw, 1);
    Point fit = PuzzleJigsaw::pictureOrigin(pJigsaw->getPiece(1)) + Point(150, 112);
    ASSERT_TRUE(dragPiece(pJigsaw, 3, fit + Point(6, 6)));
    EXPECT_EQ(1, m_pSnap->m_nPlays);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(topRight, position(pJigsaw, 1));
    EXPECT_EQ(fit, position(pJigsaw, 3));
    EXPECT_FALSE(pJigsaw->getDragger()->isFlyingBack());
}

// The strip of the shipped sample: four of six pieces in the slots, the
// arrows scroll, a piece out of its group's turn flies back to its slot,
// one in turn is fixed on its place and leaves the strip.
TEST_F(Jigsaw, TheStripShowsFourPiecesScrollsAndGivesUpPlacedOnes)
{
    PuzzleJigsaw* pJigsaw = start<PuzzleJigsaw>("Jigsaw", "sample_jigsaw_strip.pzl");
    ASSERT_NE(nullptr, pJigsaw);
    Inventory* pStrip = pJigsaw->getInventory();
    ASSERT_NE(nullptr, pStrip);
    int nShown = 0;
    for (int i = 0; i < 6; ++i) {
        ItemPiecePtr pPiece = pJigsaw->getPiece(i);
        if (pPiece->getSprite()->isVisible())
            ++nShown;
        EXPECT_EQ(pPiece->m_pInvImage, pPiece->getSprite()->getImage()) << i;
        EXPECT_FLOAT_EQ(0.0f, pPiece->getSprite()->getAngle());
    }
    EXPECT_EQ(4, nShown);
    // The slots are 160 pixels apart, centred at y 500.
    DraggablePtr pFirstShown = pStrip->getPieces().getAt(0);
    EXPECT_EQ(Point(160, 500), pFirstShown->getSprite()->getPosition());
    ASSERT_TRUE(clickFrameButton(pJigsaw->getNextButton()));
    EXPECT_EQ(1, pStrip->getFirst());
    EXPECT_FALSE(pFirstShown->getSprite()->isVisible());
    ASSERT_TRUE(clickFrameButton(pJigsaw->getPrevButton()));
    EXPECT_EQ(0, pStrip->getFirst());

    // Of the four pieces shown at least one is of the top row (group 0) and
    // one of the bottom row. The bottom row's dropped on its place is not
    // in turn and flies back to its slot; the top row's is fixed there and
    // leaves the strip.
    for (int nGroup : {1, 0}) {
        SCOPED_TRACE(nGroup);
        ItemPiece* pPiece = nullptr;
        for (int i = 0; i < pStrip->getVisibleCount() && !pPiece; ++i) {
            ItemPiece* pShown = static_cast<ItemPiece*>(pStrip->getPieces().getAt(i).getObject());
            if (pShown->m_nGroup == nGroup)
                pPiece = pShown;
        }
        ASSERT_NE(nullptr, pPiece);
        Point slot = pPiece->getSprite()->getPosition();
        Point goal = Point(280, 120) + pPiece->m_pImage->getInsPoint();
        ASSERT_TRUE(drag(pJigsaw, slot, goal + Point(4, 4)));
        EXPECT_EQ(pPiece->m_pImage, pPiece->getSprite()->getImage()) << "its own picture once picked up";
        if (nGroup == 1) {
            EXPECT_EQ(ItemPiece::STATE_LOOSE, pPiece->getState());
            ASSERT_TRUE(framesUntil([&] { return !pJigsaw->getDragger()->isFlyingBack(); }));
            EXPECT_EQ(slot, pPiece->getSprite()->getPosition());
            EXPECT_EQ(6, pStrip->getPieces().getLength());
        } else {
            EXPECT_EQ(ItemPiece::STATE_PLACED, pPiece->getState());
            EXPECT_EQ(goal, pPiece->getSprite()->getPosition());
            EXPECT_EQ(5, pStrip->getPieces().getLength());
            EXPECT_EQ(-1, pStrip->getPieces().indexOf(DraggablePtr(pPiece)));
        }
    }
}

// The joins, without the pointer: a piece put with its picture origin at a
// point and released there as the dragger would release it.
class JigsawJoins : public Jigsaw {
protected:
    void dropAt(PuzzleJigsaw* pJigsaw, int nPiece, Point const& origin)
    {
        ItemPiecePtr pPiece = pJigsaw->getPiece(nPiece);
        DraggablePtr pDraggable(pPiece.getObject());
        if (notNULL(pPiece->m_pGroup)) {
            Point delta = origin - PuzzleJigsaw::pictureOrigin(pPiece);
            pPiece->m_pGroup->moveBy(delta);
            ASSERT_TRUE(pPiece->m_pGroup->hitTest(pPiece->getSprite()->getPosition()));
            ASSERT_EQ(pDraggable, pPiece->m_pGroup->getHitLink());
            pDraggable = pPiece->m_pGroup.getObject();
        } else {
            pPiece->getSprite()->setPosition(origin + pPiece->getSprite()->getImage()->getInsPoint());
        }
        pJigsaw->getDragger()->setDraggable(pDraggable, false);
        pJigsaw->onPieceReleased();
    }
    Point originOf(PuzzleJigsaw* pJigsaw, int nPiece) { return PuzzleJigsaw::pictureOrigin(pJigsaw->getPiece(nPiece)); }
};

TEST_F(JigsawJoins, CanSnapIsOneWay)
{
    PuzzleJigsaw* pJigsaw = startJigsaw("ItemPiece jigsaw_1\nCanSnap 1\nItemPiece jigsaw_2\n"
                                        "StartPosition 100 100\nStartPosition 500 400\n");
    ASSERT_NE(nullptr, pJigsaw);
    dropAt(pJigsaw, 1, originOf(pJigsaw, 0) + Point(10, 0));
    EXPECT_TRUE(isNULL(pJigsaw->getPiece(1)->m_pGroup)) << "piece 1 names nobody";
    EXPECT_EQ(1, m_pRelease->m_nPlays);
    dropAt(pJigsaw, 0, originOf(pJigsaw, 1) + Point(0, -10));
    EXPECT_TRUE(notNULL(pJigsaw->getPiece(0)->m_pGroup));
    EXPECT_EQ(originOf(pJigsaw, 1), originOf(pJigsaw, 0)) << "aligned to the neighbour";
    EXPECT_EQ(1, m_pSnap->m_nPlays);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pJigsaw->getResult()) << "every CanSnap link inside one group";
}

TEST_F(JigsawJoins, TwoLinkedGroupsMergeIntoOneAndTheLastJoinPlaysTheSetSound)
{
    std::string sDefinition = s_quad;
    sDefinition.erase(sDefinition.find("SnapToBackground\n"), 17);
    PuzzleJigsaw* pJigsaw = startJigsaw(sDefinition);
    ASSERT_NE(nullptr, pJigsaw);
    KEL::SmartPtr<puzzletest::CountingSound> pSetComplete = new puzzletest::CountingSound("complete");
    pJigsaw->setSounds(m_pSelect, m_pSnap, m_pRelease, m_pDrag, m_pRotate, pSetComplete.getObject());
    dropAt(pJigsaw, 0, originOf(pJigsaw, 1) + Point(5, 5));
    dropAt(pJigsaw, 2, originOf(pJigsaw, 3) + Point(-5, 5));
    EXPECT_EQ(2, m_pSnap->m_nPlays);
    EXPECT_EQ(0, pSetComplete->m_nPlays);
    EXPECT_EQ(2, pJigsaw->getDragger()->getDraggables().getLength()) << "two linked groups";
    EXPECT_NE(PuzzleMode::RESULT_SOLVED, pJigsaw->getResult());
    dropAt(pJigsaw, 0, originOf(pJigsaw, 2) + Point(20, -20));
    KEL::SmartPtr<LinkedDraggable> pGroup = pJigsaw->getPiece(0)->m_pGroup;
    ASSERT_TRUE(notNULL(pGroup));
    EXPECT_EQ(4, pGroup->getLinks().getLength());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pGroup, pJigsaw->getPiece(i)->m_pGroup) << i;
        EXPECT_EQ(originOf(pJigsaw, 2), originOf(pJigsaw, i)) << i;
    }
    EXPECT_EQ(1, pJigsaw->getDragger()->getDraggables().getLength()) << "the dragger holds the one group";
    EXPECT_EQ(1, pSetComplete->m_nPlays);
    EXPECT_EQ(2, m_pSnap->m_nPlays);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pJigsaw->getResult()) << "complete away from the offset";
}

TEST_F(JigsawJoins, SequentialBuildFixesPiecesNextToPlacedNeighboursAndJoinsNothing)
{
    // No piece snaps to the background here.
    std::string sDefinition = s_quad + "SequentialBuild\n";
    sDefinition.erase(sDefinition.find("SnapToBackground\n"), 17);
    PuzzleJigsaw* pJigsaw = startJigsaw(sDefinition);
    ASSERT_NE(nullptr, pJigsaw);
    EXPECT_FALSE(pJigsaw->getPiece(1)->m_bSnapToBackground);
    dropAt(pJigsaw, 1, originOf(pJigsaw, 3) + Point(5, 0));
    EXPECT_EQ(ItemPiece::STATE_LOOSE, pJigsaw->getPiece(1)->getState()) << "next to a loose neighbour";
    EXPECT_TRUE(isNULL(pJigsaw->getPiece(1)->m_pGroup));
    pJigsaw->placePiece(pJigsaw->getPiece(0));
    dropAt(pJigsaw, 1, Point(300, 225) + Point(15, 10));
    EXPECT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(1)->getState());
    EXPECT_EQ(Point(300, 225), originOf(pJigsaw, 1));
    EXPECT_EQ(1, m_pSnap->m_nPlays);
}

TEST_F(Jigsaw, DefinitionNumbersAndFlags)
{
    PuzzleJigsaw* pJigsaw = startJigsaw("Offset 5.7 3.2\nStartArea 100 50 10 20\n"
                                        "itempiece jigsaw_1\nITEMPIECE jigsaw_2\nItemPiece jigsaw_3 7\n"
                                        "ItemPiece jigsaw_4 7 3\nSnapToBackground\n"
                                        "Highlight True\nGoalRadius 12.5\nHighlightSnapped false\n"
                                        "PieceArea Contents\nRotationTime 1.0\nDoubleClickRotate 450\n");
    ASSERT_NE(nullptr, pJigsaw);
    EXPECT_EQ(Rect(15, 23, 105, 53), pJigsaw->getStartArea());
    struct Piece {
        int nZ;
        int nLayer;
    } const pieces[] = {{1010, 0}, {1011, 1}, {1017, 7}, {1017, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i].nZ, pJigsaw->getPiece(i)->getZOrder()) << i;
        EXPECT_EQ(pieces[i].nLayer, pJigsaw->getPiece(i)->m_nLayer) << i;
        EXPECT_EQ(i == 3, pJigsaw->getPiece(i)->m_bSnapToBackground) << "only the piece before the line";
        EXPECT_EQ(Sprite::HIT_OPAQUE, pJigsaw->getPiece(i)->getSprite()->getHitMode()) << "PieceArea came after";
    }
    EXPECT_EQ("jigsaw_2", std::string(pJigsaw->getPiece(1)->m_sName));
    EXPECT_EQ(PuzzleJigsaw::HIGHLIGHT_CUSTOM, pJigsaw->getHighlightMode());
    EXPECT_NE(std::string::npos,
              logText().find("G: WARNING: PuzzleJigsaw : please change 'Highlight True' to 'HighlightMode Custom' in script"));
    EXPECT_FLOAT_EQ(12.5f, pJigsaw->getGoalRadius());
    EXPECT_FALSE(pJigsaw->isHighlightSnapped());
    EXPECT_EQ(Sprite::HIT_CONTENTS, pJigsaw->getPieceArea());
    EXPECT_FLOAT_EQ(1.0f, pJigsaw->getRotationTime());
    EXPECT_EQ(450, pJigsaw->getDoubleClickTime());
    EXPECT_TRUE(pJigsaw->isRotatable());
}

TEST_F(Jigsaw, DefinitionErrors)
{
    struct Case {
        char const* psDefinition;
        char const* psError;
    } const cases[] = {
        {"ItemPiece jigsaw_1\nPieceArea foo\n", "Unknown PieceArea type foo, expected Contents/Opaque/Image"},
        {"ItemPiece jigsaw_1\nHighlightMode Bright\n", "Unknown Highlight type 'bright'"},
        {"GroupOverlay 2 jigsaw_s_overlay0\nGroupOverlay 2 jigsaw_s_overlay1\n",
         "GroupOverlay already set for group 2"},
        {"Inventory 3 0 0 100\n", "Assertion failed : lTokens.size() >= 6"},
        {"PrevButton 10 10\n", "Assertion failed : lTokens.size() >= 4"},
        {"CanSnap 1\nItemPiece jigsaw_1\n", "Assertion failed : pCtx->pItem"},
        {"DummyPiece\n", "Assertion failed : pCtx->pItem"},
        {"ItemPiece\n", "Assertion failed : lTokens.size() >= 2"},
        {"StartPosition 4\n", "Assertion failed : lTokens.size() >= 3"},
        // Beyond the texts above: lines that would fail in mid-play.
        {"ItemPiece jigsaw_1\nCanSnap 1\n", "PuzzleJigsaw : CanSnap names piece 1 of 1 pieces in 'bad.pzl' at line 2"},
        {"ItemPiece jigsaw_1\nItemPiece jigsaw_2\nCanSnap -1\n",
         "PuzzleJigsaw : CanSnap names piece -1 of 2 pieces in 'bad.pzl' at line 3"},
        {"Inventory 0 0 0 100 100\n", "PuzzleJigsaw : an Inventory of 0 slots in 'bad.pzl' at line 1"},
        {"Inventory 2 0 0 100 100\nInventory 2 0 0 100 100\n",
         "PuzzleJigsaw : a second Inventory line in 'bad.pzl' at line 2"},
        {"ItemPiece jigsaw_1\nInventory 2 0 0 100 100\n",
         "PuzzleJigsaw : an Inventory line after ItemPiece lines in 'bad.pzl' at line 2"},
        {"ValidAreaBackground\n", "PuzzleJigsaw : ValidAreaBackground before any Background line in 'bad.pzl' at line 1"},
        {"Offset 10 10\n", "PuzzleJigsaw : no ItemPiece line in 'bad.pzl'"},
        {"ItemPiece jigsaw_1\nFlyback maybe\n", "Invalid boolean value 'maybe'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psDefinition);
        std::string sError = setUpError(c.psDefinition);
        EXPECT_EQ(0u, sError.find(c.psError)) << sError;
    }
    // Numbers out of their range name the line.
    for (char const* psLine : {"FlybackSpeed 0\n", "RotationTime -1\n", "DoubleClickRotate -5\n"}) {
        SCOPED_TRACE(psLine);
        std::string sError = setUpError(std::string("ItemPiece jigsaw_1\n") + psLine);
        EXPECT_NE(std::string::npos, sError.find("in 'bad.pzl' at line 2")) << sError;
    }
    // Start positions beyond the last piece are left over.
    EXPECT_EQ("no error", setUpError("ItemPiece jigsaw_1\nStartPosition 1 1\nStartPosition 2 2\n"));
}

} // namespace
