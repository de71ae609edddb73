// The run loop draws and presents only the frames whose picture changes:
// in an OpenGL window, a screen left as it is is not drawn again, and
// every kind of change (a controller, a label's text, an image's pixels,
// the sprite's own attributes, the mode stack, the cursor) is drawn in the
// very frame it happens, exactly as a full redraw would draw it.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/anim/spritecontroller.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tilestest;

namespace {

// Moves its sprite once, on its first update, and is done.
class MoveOnce : public SpriteController {
public:
    explicit MoveOnce(Point const& to) : m_to(to) {}
    bool update(float, SpritePtr pSprite) override
    {
        pSprite->setPosition(m_to);
        return true;
    }

private:
    Point m_to;
};

class StillFrames : public DrawFixture {
public:
    // For the table of changes.
    ImagePtr square(int nSize, Color const& color) { return solid(nSize, nSize, color); }
    SpritePtr put(ImagePtr pImage, float fX, float fY, int nZ = 0) { return add(pImage, fX, fY, nZ); }
    GameMode* mode() const { return m_pMode; }
    GameApp* app() const { return m_pApp; }

protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // Each drawn picture starts black, so that it depends on nothing
        // but what is drawn.
        m_pMode->addFlags(GameMode::MF_CLEAR_SCREEN);
    }
    void TearDown() override
    {
        if (m_pApp)
            m_pApp->setTheme(KEL::SmartPtr<Theme>());
        Theme::unregisterFontFactory("BitmapFont");
        Theme::unregisterFontFactory("SimpleFont");
        DrawFixture::TearDown();
    }

    // One frame of the run loop as it is, nothing cleared or forced.
    void step()
    {
        uint32_t nLast = m_pApp->getTicks();
        uint32_t nNext = nLast;
        m_pApp->frame(nLast, nNext, false);
    }
    int drawn() const { return m_pDriver->m_nFrames; }

    // The picture drawn from scratch: what a frame must have shown.
    std::vector<unsigned char> redrawn()
    {
        m_pDriver->invalidatePicture();
        int nBefore = drawn();
        step();
        EXPECT_EQ(nBefore + 1, drawn());
        return m_pDriver->m_vFrame;
    }
};

TEST_F(StillFrames, AScreenLeftAsItIsIsNotDrawnAgainUntilItsWindowNeedsIt)
{
    add(solid(40, 40, Color(255, 0, 0, 255)), 100.0f, 100.0f);
    step();
    int nDrawn = drawn();
    ASSERT_GE(nDrawn, 1);
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(nDrawn, drawn());
    EXPECT_TRUE(near(RGB{255, 0, 0}, pixel(120, 120)));
    // An expose or an activation forgets the picture: drawn once, then
    // still again.
    m_pDriver->invalidatePicture();
    step();
    step();
    EXPECT_EQ(nDrawn + 1, drawn());
    // So does a clear or a present by anyone but the run loop.
    m_pDriver->clear(Color(0, 0, 255, 255));
    step();
    step();
    EXPECT_EQ(nDrawn + 2, drawn());
    EXPECT_TRUE(near(RGB{255, 0, 0}, pixel(120, 120)));
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(300, 300)));
}

struct Change {
    char const* psName;
    // What is on the screen; the sprite returned is the one changed.
    std::function<SpritePtr(StillFrames*)> setup;
    std::function<void(StillFrames*, SpritePtr)> change;
};

TEST_F(StillFrames, EveryChangeIsDrawnInItsFrameAsAFullRedrawDrawsIt)
{
    auto red = [](StillFrames* p) {
        return p->put(p->square(40, Color(255, 0, 0, 255)), 100.0f, 100.0f);
    };
    std::vector<Change> changes = {
        {"moved by a controller", red,
         [](StillFrames*, SpritePtr s) { s->addController(new MoveOnce(Point(300.0f, 200.0f))); }},
        {"moved", red, [](StillFrames*, SpritePtr s) { s->setPosition(Point(101.0f, 100.0f)); }},
        {"faded", red, [](StillFrames*, SpritePtr s) { s->setAlpha(0.5f); }},
        {"tinted", red, [](StillFrames*, SpritePtr s) { s->setTint(Color(128, 128, 128, 255)); }},
        {"turned", red, [](StillFrames*, SpritePtr s) { s->setAngle(30.0f); }},
        {"scaled", red, [](StillFrames*, SpritePtr s) { s->setScale(1.5f); }},
        {"hidden", red, [](StillFrames*, SpritePtr s) { s->setVisible(false); }},
        {"clipped", red, [](StillFrames*, SpritePtr s) { s->setClipRect(Rect(100, 100, 120, 120)); }},
        {"blended",
         [](StillFrames* p) {
             p->put(p->square(40, Color(0, 255, 0, 255)), 110.0f, 110.0f, -1);
             return p->put(p->square(40, Color(255, 0, 0, 255)), 100.0f, 100.0f, 0);
         },
         [](StillFrames*, SpritePtr s) { s->setBlendMode(Sprite::BLEND_ADDITIVE); }},
        {"re-imaged", red,
         [](StillFrames* p, SpritePtr s) { s->setImage(p->square(40, Color(0, 255, 0, 255))); }},
        {"pixels rewritten", red, [](StillFrames*, SpritePtr s) { s->getImage()->fill(Color(0, 0, 255, 255)); }},
        // setPixel is for images being built: the writer tells when it is done.
        {"one pixel rewritten", red,
         [](StillFrames*, SpritePtr s) {
             s->getImage()->setPixel(5, 5, Color(255, 255, 255, 255));
             s->getImage()->onPixelsChanged();
         }},
        {"insertion point moved", red, [](StillFrames*, SpritePtr s) { s->getImage()->setInsPoint(10, 10); }},
        {"removed", red, [](StillFrames* p, SpritePtr s) { p->mode()->removeSprite(s); }},
        {"raised over another",
         [](StillFrames* p) {
             SpritePtr s = p->put(p->square(40, Color(255, 0, 0, 255)), 100.0f, 100.0f, 0);
             p->put(p->square(40, Color(0, 255, 0, 255)), 110.0f, 110.0f, 1);
             return s;
         },
         [](StillFrames*, SpritePtr s) { s->setZOrder(2); }},
        {"added", red,
         [](StillFrames* p, SpritePtr) {
             p->put(p->square(20, Color(255, 255, 0, 255)), 400.0f, 300.0f);
         }},
        {"a label's text",
         [](StillFrames* p) {
             SpritePtr s = new Label("ab", 50, 50, 0);
             p->mode()->addSprite(s);
             return s;
         },
         [](StillFrames*, SpritePtr s) { static_cast<Label*>(s.getObject())->setText("ab cd ef"); }},
        {"a mode pushed over", red,
         [](StillFrames* p, SpritePtr) {
             GameMode* pTop = new GameMode;
             pTop->addFlags(GameMode::MF_CLEAR_SCREEN);
             p->app()->pushMode(pTop);
             pTop->addSprite(new Sprite(p->square(30, Color(0, 255, 255, 255)), 200, 200, 0));
         }},
    };
    for (Change const& c : changes) {
        SCOPED_TRACE(c.psName);
        while (m_pApp->getTopMode() != m_pMode)
            m_pApp->getTopMode()->endMode();
        m_pMode->removeAllSprites();
        SpritePtr pSprite = c.setup(this);
        step();
        std::vector<unsigned char> vBefore = m_pDriver->m_vFrame;
        int nDrawn = drawn();
        step();
        step();
        EXPECT_EQ(nDrawn, drawn()) << "a still screen was drawn again";
        c.change(this, pSprite);
        step();
        EXPECT_EQ(nDrawn + 1, drawn()) << "the change was not drawn";
        std::vector<unsigned char> vShown = m_pDriver->m_vFrame;
        EXPECT_NE(vBefore, vShown) << "the picture did not change";
        EXPECT_TRUE(vShown == redrawn()) << "the frame shown is not the full redraw";
        step();
        EXPECT_EQ(nDrawn + 2, drawn()) << "drawn again after the change";
    }
}

TEST_F(StillFrames, TheCustomCursorIsDrawnWhereverTheMouseMoves)
{
    add(solid(40, 40, Color(255, 0, 0, 255)), 100.0f, 100.0f);
    m_pDriver->setCursorImage(solid(8, 8, Color(0, 255, 0, 255)).getObject());
    m_pDriver->setCustomCursor(true);
    m_pDriver->setCursorVisible(true);
    sdltest::XInput input;
    input.moveInWindow(400, 300);
    ASSERT_TRUE(sdltest::pumpUntil([this] { step(); }, [this] { return m_pApp->getMousePosition() == Point(400, 300); }));
    step();
    int nDrawn = drawn();
    EXPECT_TRUE(near(RGB{0, 255, 0}, pixel(402, 302)));
    step();
    step();
    EXPECT_EQ(nDrawn, drawn());
    input.moveInWindow(500, 200);
    ASSERT_TRUE(sdltest::pumpUntil([this] { step(); }, [this] { return m_pApp->getMousePosition() == Point(500, 200); }));
    EXPECT_GT(drawn(), nDrawn);
    EXPECT_TRUE(near(RGB{0, 255, 0}, pixel(502, 202)));
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(402, 302)));
    std::vector<unsigned char> vShown = m_pDriver->m_vFrame;
    EXPECT_TRUE(vShown == redrawn());
}

} // namespace
