// The scope effect and the magnifying glass: the lens rectangles, the
// pieces cut from the source sprites, redraws, enabling; the glass's square
// and view; a scene with a MagGlass line drawing its sprites at half size
// and moving the lens with the pointer.
#include "ho/scene/magglass.h"
#include "ho/testutil/base_scene_util.h"

#include <gtest/gtest.h>

namespace {

using namespace scenetest;

class ScopeEffectTest : public BaseSceneFixture {
};

TEST_F(ScopeEffectTest, TheLensIsASquareWithBandsOfStrips)
{
    BaseScene* pScene = base("", {}, false);
    ScopeEffect lens(pScene, 0);
    lens.buildLens(100, 0);
    KEL::List<Rect> const& l = lens.getLensRects();
    ASSERT_GT(l.getLength(), 5);
    EXPECT_EQ(Rect(-70, -70, 70, 70), l.getAt(0));
    EXPECT_EQ(0, (l.getLength() - 1) % 4);
    // Right, left, below, above; they reach the radius.
    Rect right = l.getAt(1);
    EXPECT_EQ(70, right.left);
    EXPECT_EQ(Rect(-right.right, right.top, -right.left, right.bottom), l.getAt(2));
    EXPECT_EQ(100, l.getAt(l.getLength() - 4).right);
    int nThin = l.getLength();
    lens.buildLens(100, 20);
    EXPECT_EQ(Rect(-84, -84, 84, 84), lens.getLensRects().getAt(0));
    EXPECT_LT(lens.getLensRects().getLength(), nThin);
    // A square that covers the circle is all there is.
    lens.buildLens(10, 10);
    EXPECT_EQ(1, lens.getLensRects().getLength());
}

TEST_F(ScopeEffectTest, PiecesAreCutUnderTheLensAndRedrawnOnce)
{
    BaseScene* pScene = base("", {}, false);
    addSolidPicture("src", 100, 100, Color(9, 9, 9, 255));
    SpritePtr pSource = new Sprite("src", 0, 0, 5);
    ScopeEffect lens(pScene, 100);
    lens.buildLens(10, 10);
    lens.setMagnification(2.0f);
    lens.addSprite(pSource, 7);
    int nBefore = lens.getRebuildCount();
    lens.setPosition(Point(50, 50));
    EXPECT_EQ(nBefore + 1, lens.getRebuildCount());
    ASSERT_EQ(1, lens.getPieces().getLength());
    SpritePtr pPiece = lens.getPieces().getAt(0);
    EXPECT_EQ(107, pPiece->getZOrder());
    EXPECT_FLOAT_EQ(2.0f, pPiece->getScaleX());
    // The square -14..14 at magnification 2 takes the rectangle from
    // column 43 to column 57.
    EXPECT_EQ(Point(36, 36), pPiece->getPosition());
    EXPECT_EQ(14, pPiece->getImage()->getWidth());
    EXPECT_TRUE(pScene->getSprites().containsValue(pPiece));

    // Far away from the picture: no pieces.
    lens.setPosition(Point(500, 500));
    EXPECT_TRUE(lens.getPieces().isEmpty());
    lens.setPosition(Point(50, 50));
    // Disabled: hidden, and redraws do nothing.
    lens.setEnabled(false);
    EXPECT_FALSE(lens.getPieces().getAt(0)->isVisible());
    int nCount = lens.getRebuildCount();
    lens.rebuild();
    EXPECT_EQ(nCount, lens.getRebuildCount());
    lens.setEnabled(true);
    EXPECT_TRUE(lens.getPieces().getAt(0)->isVisible());
    // A sprite never added: no redraw.
    lens.removeSprite(new Sprite("src", 0, 0, 5));
    EXPECT_EQ(nCount, lens.getRebuildCount());
    lens.removeSprite(pSource);
    EXPECT_TRUE(lens.getPieces().isEmpty());
}

TEST_F(ScopeEffectTest, TheGlassShowsItsSquareAndMovesItsFrame)
{
    BaseScene* pScene = base("", {}, false);
    addSolidPicture("rim", 20, 20, Color(1, 1, 1, 255));
    MagnifyingGlass glass(pScene, 2.0f, 90, 100, 0, 500, GameApp::getInstance()->getImage("rim"));
    EXPECT_EQ(Rect(-70, -70, 70, 70), glass.getGlassRect());
    ScopeEffect plain(pScene, 0);
    plain.buildLens(90, 10);
    EXPECT_EQ(plain.getLensRects().getLength(), glass.getLensRects().getLength());
    glass.setPosition(Point(400, 300));
    EXPECT_EQ(Rect(365, 265, 435, 335), glass.getViewRect());
    EXPECT_EQ(Point(400, 300), glass.getFrame()->getPosition());
    glass.setEnabled(false);
    EXPECT_FALSE(glass.getFrame()->isVisible());
    glass.setEnabled(true);
    EXPECT_TRUE(glass.getFrame()->isVisible());
}

TEST_F(ScopeEffectTest, AMagGlassSceneDrawsSmallAndTheLensFollowsThePointer)
{
    addSolidPicture("rim", 20, 20, Color(1, 1, 1, 255));
    addItemPicture("key_f", Rect(10, 10, 20, 20), Color(200, 0, 0, 255));
    addItemPicture("cup_f", Rect(30, 10, 40, 20), Color(0, 200, 0, 255));
    addScript("glass.hos", "MagGlass rim 10 10 2.0 30 40 0 900\nBackground bg\nGroup things\nItem key\nItem cup\n"
                           "Tag noscopeeffect\n");
    BaseScene* pScene = new BaseScene;
    m_vScenes.push_back(pScene);
    pScene->onInit();
    pScene->loadScene("glass.hos");
    pScene->buildFindList();
    EXPECT_TRUE(pScene->m_bScopeEffectsEnabled);
    EXPECT_FLOAT_EQ(0.5f, pScene->getBackground()->getScaleX());
    EXPECT_FLOAT_EQ(0.5f, pScene->item("key")->pSprite->getScaleX());
    EXPECT_FLOAT_EQ(1.0f, pScene->item("cup")->pSprite->getScaleX());
    m_pApp->setMousePosition(40, 30);
    pScene->onMouseMove(40, 30);
    int nPieces = 0;
    for (int i = 0; i < pScene->getSprites().getLength(); ++i)
        nPieces += pScene->getSprites().getAt(i)->getZOrder() == pScene->getBackground()->getZOrder() + 2;
    EXPECT_GT(nPieces, 0) << "the background's pieces";
    // Disabled by the command: the lens hides.
    pScene->run("key", "disablescopeeffect");
    for (int i = 0; i < pScene->getSprites().getLength(); ++i) {
        if (pScene->getSprites().getAt(i)->getZOrder() == 900) {
            EXPECT_FALSE(pScene->getSprites().getAt(i)->isVisible());
        }
    }
}

} // namespace
