// Hit tests on real pictures: the sample content's star (soft edges on
// transparency, trimmed to its visible pixels in a 96 x 96 canvas) as SDL
// loads it, picked by a mode's input lookup over a sprite below it.
#include "engine/testutil/surface_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"

using namespace surfacetest;

namespace {

::testing::Environment* const s_pSDL = ::testing::AddGlobalTestEnvironment(new SDLEnvironment);

class SpriteHitTest : public SurfaceFixture {
protected:
    void SetUp() override
    {
        SurfaceFixture::SetUp();
        m_pMode = new enginetest::RecordingMode("M");
    }
    void TearDown() override
    {
        delete m_pMode;
        SurfaceFixture::TearDown();
    }

    // The star, trimmed, with the points that tell the modes apart (image
    // coordinates): an opaque one, a fully transparent one among the stored
    // pixels, and one of the canvas outside them.
    ImagePtr star()
    {
        ImagePtr pStar(m_pPlatform->getImageFactory()->load("star"));
        pStar->trim();
        Rect block = pStar->getContentsRect();
        EXPECT_GT(block.left, 0) << "the star's canvas has a transparent border";
        m_clear = Point(-1.0f, -1.0f);
        for (int y = block.top; y < block.bottom && m_clear.x < 0.0f; ++y)
            for (int x = block.left; x < block.right && m_clear.x < 0.0f; ++x)
                if (pStar->getPixel(x, y).a == 0)
                    m_clear = Point((float)x + 0.5f, (float)y + 0.5f);
        EXPECT_GE(m_clear.x, 0.0f) << "no transparent stored pixel";
        EXPECT_EQ(255, pStar->getPixel(48, 48).a);
        m_solid = Point(48.5f, 48.5f);
        m_border = Point(0.5f, 0.5f);
        return pStar;
    }

    enginetest::RecordingMode* m_pMode = nullptr;
    Point m_solid, m_clear, m_border;
};

TEST_F(SpriteHitTest, HitModesOnALoadedPicture)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    ImagePtr pStar = star();
    // At (200, 100), twice the size: image point q is at (200, 100) + 2q.
    SpritePtr pSprite = new Sprite(pStar, 200, 100, 0);
    pSprite->setScale(2.0f);
    auto screen = [](Point const& q) { return Point(200.0f + 2.0f * q.x, 100.0f + 2.0f * q.y); };
    struct {
        int nMode;
        bool bSolid, bClear, bBorder, bOutside;
    } const cases[] = {
        {Sprite::HIT_OPAQUE, true, false, false, false},
        {Sprite::HIT_CONTENTS, true, true, false, false},
        {Sprite::HIT_IMAGE, true, true, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode);
        pSprite->setHitMode(c.nMode);
        EXPECT_EQ(c.bSolid, pSprite->hitTest(screen(m_solid)));
        EXPECT_EQ(c.bClear, pSprite->hitTest(screen(m_clear)));
        EXPECT_EQ(c.bBorder, pSprite->hitTest(screen(m_border)));
        EXPECT_EQ(c.bOutside, pSprite->hitTest(screen(Point(96.5f, 40.0f))));
    }
}

TEST_F(SpriteHitTest, TheModePicksTheSpriteThatTheHitModeAccepts)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    ImagePtr pStar = star();
    SpritePtr pBelow = new Sprite(m_pPlatform->getImageFactory()->createImage(200, 200, false), 0, 0, 0);
    SpritePtr pAbove = new Sprite(pStar, 0, 0, 1);
    m_pMode->addInputSprite(pBelow);
    m_pMode->addInputSprite(pAbove);
    auto at = [this](Point const& p) { return m_pMode->findInputSpriteAt((int)p.x, (int)p.y); };

    EXPECT_EQ(pAbove, at(m_solid));
    EXPECT_EQ(pBelow, at(m_clear)) << "a transparent pixel of the star lets the click through";
    EXPECT_EQ(pBelow, at(m_border));
    pAbove->setHitMode(Sprite::HIT_CONTENTS);
    EXPECT_EQ(pAbove, at(m_clear));
    EXPECT_EQ(pBelow, at(m_border));
    pAbove->setHitMode(Sprite::HIT_IMAGE);
    EXPECT_EQ(pAbove, at(m_border));
    m_pMode->removeAllSprites();
}

} // namespace
