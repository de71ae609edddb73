// Tip popups in a real window: the default layout, the move away from a
// first help arrow inside the popup (written back into the layout), the
// animated arrows, the pass-through rectangles that let a real click close
// the tip and reach the screen below, the OK button, the second-case
// background, modes pushed over a tip, and the cursor.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/gfx/animsprite.h"
#include "game/story/tavtipmode.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB TIP_PAPER{230, 210, 160};
const RGB CONGRATS{200, 230, 160};

class TipPopupTest : public storytest::StoryFixture {
protected:
    TAVTipMode* show(char const* psText, TAVTipData* pData)
    {
        TAVTipMode* pTip = new TAVTipMode(psText, pData);
        m_pApp->pushMode(pTip);
        return pTip;
    }
    static Point topLeft(Sprite* pSprite) { return pSprite->getPosition() - pSprite->getImage()->getInsPoint(); }
    static Point centreOf(Sprite* pSprite)
    {
        return topLeft(pSprite) +
               Point((float)pSprite->getImage()->getWidth() / 2.0f, (float)pSprite->getImage()->getHeight() / 2.0f);
    }
    static Sprite* background(TAVTipMode* pTip) { return pTip->getSprites().getAt(0).getObject(); }
    static KEL::SmartPtr<Arrow> arrow(float fX, float fY, float fAngle = 0.0f)
    {
        KEL::SmartPtr<Arrow> pArrow = new Arrow;
        pArrow->m_ptTarget = Point(fX, fY);
        pArrow->m_fAngle = fAngle;
        return pArrow;
    }
};

TEST_F(TipPopupTest, WithoutALayoutTheTipIsCentredWithItsOkButton)
{
    TAVTipMode* pTip = show("A short tip.", nullptr);
    ASSERT_NE(nullptr, pTip->getTipData());
    EXPECT_EQ(Point(400, 300), pTip->getTipData()->m_ptPosition);
    EXPECT_EQ(GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW,
              pTip->getFlags() & (GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW | GameMode::MF_INPUT_BELOW));
    steps(50);
    EXPECT_EQ(Point(400, 300), centreOf(background(pTip)));
    std::vector<Label*> labels = spritesOf<Label>(pTip);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(Point(288, 220), topLeft(labels[0]));
    EXPECT_EQ(10, labels[0]->getLineCount());
    ASSERT_TRUE(pTip->getButton());
    EXPECT_EQ(Point(345, 422), pTip->getButton()->getPosition());
    EXPECT_EQ(1.0f, pTip->getButton()->getAlpha());
    EXPECT_TRUE(near(TIP_PAPER, pixel(400, 160)));

    // Clicks beside the button and keys stay with the tip.
    clickAt(300, 200);
    tapKey(XK_Escape);
    EXPECT_EQ(pTip, m_pApp->getTopMode());
    EXPECT_FALSE(m_pBase->heardInput());
    clickAt(345 + 20, 422 + 10);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_FALSE(m_pBase->heardInput());
}

TEST_F(TipPopupTest, AFirstArrowInsideThePopupMovesItAHundredPixelsAway)
{
    struct {
        std::vector<Point> arrows;
        Point centre;
    } const cases[] = {
        // An arrow 60 pixels left of the centre: the popup moves right.
        {{Point(340, 300)}, Point(500, 300)},
        // Below and right, on a 3-4-5 line: 60 left and 80 up.
        {{Point(430, 340)}, Point(340, 220)},
        // Outside the popup's 300 x 300: nothing moves.
        {{Point(100, 100)}, Point(400, 300)},
        // Exactly at the centre: no direction, nothing moves.
        {{Point(400, 300)}, Point(400, 300)},
        // The second arrow is never looked at.
        {{Point(100, 100), Point(340, 300)}, Point(400, 300)},
    };
    testrows::eachRow(cases, [&](auto const& c) {
        KEL::SmartPtr<TAVTipData> pData = new TAVTipData;
        for (Point const& p : c.arrows)
            pData->m_lArrows.addTail(arrow(p.x, p.y, 90.0f));
        TAVTipMode* pTip = show("Look here.", pData.getObject());
        steps(40);
        EXPECT_NEAR(c.centre.x, pData->m_ptPosition.x, 0.01f);
        EXPECT_NEAR(c.centre.y, pData->m_ptPosition.y, 0.01f);
        Point shown = centreOf(background(pTip));
        EXPECT_NEAR(c.centre.x, shown.x, 1.0f);
        EXPECT_NEAR(c.centre.y, shown.y, 1.0f);
        // The text and the button follow the moved centre.
        EXPECT_NEAR(c.centre.x - 55, pTip->getButton()->getPosition().x, 0.01f);
        // One animated arrow per entry, 25 pixels above its point, turned.
        std::vector<AnimSprite*> arrows = spritesOf<AnimSprite>(pTip);
        ASSERT_EQ(c.arrows.size(), arrows.size());
        for (AnimSprite* pArrow : arrows) {
            EXPECT_EQ(90.0f, pArrow->getAngle());
            EXPECT_EQ(1, pArrow->getZOrder());
        }
        EXPECT_EQ(c.arrows.back() + Point(0, -25), arrows[0]->getPosition());
        pTip->onCallback(0, nullptr);
        step();
    });
}

TEST_F(TipPopupTest, AClickInAPassThroughRectangleClosesTheTipAndReachesTheScreenBelow)
{
    KEL::SmartPtr<TAVTipData> pData = new TAVTipData;
    pData->m_ptPosition = Point(476, 300);
    pData->m_lPassRects.addTail(Rect(150, 500, 250, 560));
    pData->m_lArrows.addTail(arrow(200, 530));
    TAVTipMode* pTip = show("Click the ribbon.", pData.getObject());
    EXPECT_TRUE(pTip->getFlags() & GameMode::MF_INPUT_BELOW);
    steps(40);
    // Elsewhere: consumed, the tip stays.
    clickAt(600, 100);
    EXPECT_EQ(pTip, m_pApp->getTopMode());
    EXPECT_EQ(0, m_pBase->count("up 1 600,100"));
    // Inside the rectangle: the tip closes and the same release goes on.
    clickAt(200, 530);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_EQ(1, m_pBase->count("up 1 200,530"));
    // The right edge is outside.
    EXPECT_TRUE(Rect(150, 500, 250, 560).pointInside(150, 500));
    EXPECT_FALSE(Rect(150, 500, 250, 560).pointInside(250, 530));
}

TEST_F(TipPopupTest, WithoutTheOkButtonOnlyARectangleCloses)
{
    KEL::SmartPtr<TAVTipData> pData = new TAVTipData;
    pData->m_bShowOkButton = false;
    pData->m_bShowCursor = false;
    pData->m_lPassRects.addTail(Rect(0, 0, 100, 100));
    TAVTipMode* pTip = show("No button.", pData.getObject());
    // The build hides the cursor; the next update shows it again.
    EXPECT_FALSE(m_pApp->isCursorVisible());
    step();
    EXPECT_TRUE(m_pApp->isCursorVisible());
    EXPECT_FALSE(pTip->getButton());
    EXPECT_TRUE(spritesOf<Button>(pTip).empty());
    EXPECT_FALSE(pTip->onMouseButtonUp(4, 50, 50));
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    step();
}

TEST_F(TipPopupTest, TheSecondCaseTipHasItsOwnBackgroundAndModesAboveATipCloseFirst)
{
    TAVTipMode* pTip = show(m_pApp->getString("TIP_SECOND_CASE"), nullptr);
    steps(40);
    EXPECT_EQ("ui_congrats_bg", std::string(background(pTip)->getImage()->getName()));
    EXPECT_EQ(Point(400, 300), centreOf(background(pTip)));
    EXPECT_TRUE(near(CONGRATS, pixel(400, 160)));
    storytest::BaseMode* pOver = new storytest::BaseMode;
    storytest::BaseMode* pOver2 = new storytest::BaseMode;
    m_pApp->pushMode(pOver);
    m_pApp->pushMode(pOver2);
    pTip->onCallback(0, nullptr);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_ANY_THROW(m_pApp->getModeAt(1));
    step();
}

} // namespace
