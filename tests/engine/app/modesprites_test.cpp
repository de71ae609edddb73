// The sprites of a mode: z layers and the order the renderer draws them in,
// removal, z changes, the input sprite under a point, hover and focus, the
// controller pass, the dim overlay, tooltips, particles, and what a sprite
// keeps when its mode drops it or dies.
#include "engine/testutil/modes_test_util.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <limits.h>

using namespace modestest;

namespace {

// Gives each test one pushed mode, "M", and an empty event log. The sprites, controllers and modes
// made by the helpers log their hooks as strings such as "a.added". takeEvents hands over what was
// logged since its last call, so a test calls it once to drop its setup noise and again to
// compare. draws is read separately and lists what one rendering drew.
class ModeSpritesTest : public ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        m_pMode = push("M");
        // Throws away the events that pushing the mode logged; otherwise they would head the first
        // comparison in every test.
        takeEvents();
    }

    // The z of each drawn layer, lowest first.
    std::vector<int> layerZs()
    {
        std::vector<int> result;
        SpriteLayers const& lLayers = m_pMode->getSpriteLayers();
        // The head's z stands for its whole layer, since the sprites of a layer share one z. This
        // relies on the mode dropping a layer together with its last sprite, as an empty one would
        // have no head to ask.
        for (int i = 0; i < lLayers.getLength(); ++i)
            result.push_back(lLayers.getAt(i)->getHead()->getZOrder());
        return result;
    }

    static std::vector<std::string> names(KEL::List<SpritePtr> const& lSprites)
    {
        std::vector<std::string> result;
        for (int i = 0; i < lSprites.getLength(); ++i) {
            // A sprite of another class is listed as "?" instead of being left out, so the length
            // and order of the result still match the mode's list.
            RecordingSprite* pSprite = dynamic_cast<RecordingSprite*>(lSprites.getAt(i).getObject());
            result.push_back(pSprite ? pSprite->m_sName : "?");
        }
        return result;
    }

    // Set by SetUp from what push returns; this fixture does not delete it.
    enginetest::RecordingMode* m_pMode = nullptr;
};

// ---------------------------------------------------------------------------
// Layers and drawing order

TEST_F(ModeSpritesTest, SpritesGoIntoLayersByZ)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 5);
    RecordingSpritePtr b = sprite("b", 0, 0, 1);
    RecordingSpritePtr c = sprite("c", 0, 0, 5);
    RecordingSpritePtr d = sprite("d", 0, 0, 3);
    for (SpritePtr p : {SpritePtr(a), SpritePtr(b), SpritePtr(c), SpritePtr(d)})
        EXPECT_EQ(p.getObject(), m_pMode->addSprite(p).getObject());
    EXPECT_EQ((Events{"a.added", "b.added", "c.added", "d.added"}), takeEvents());
    // Four sprites but three layers: a and c share z 5. c came later and went in at the head of
    // that layer, which is why the flattened list below reads b (1), d (3), c, a.
    EXPECT_EQ((std::vector<int>{1, 3, 5}), layerZs());
    EXPECT_EQ((Events{"b", "d", "c", "a"}), names(m_pMode->getSprites()));
    // Among equal z the sprite added last is drawn first, beneath the other.
    EXPECT_EQ((Events{"draw b", "draw d", "draw c", "draw a"}), draws());
    EXPECT_EQ(m_pMode, a->getMode());
    EXPECT_TRUE(m_pMode->hasSprite(a));
    EXPECT_FALSE(m_pMode->isInputSprite(a));
}

TEST_F(ModeSpritesTest, RendererSkipsHiddenSpritesAndSpritesWithoutImage)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    RecordingSpritePtr hidden = sprite("hidden", 0, 0, 0);
    RecordingSpritePtr clipped = sprite("clipped", 0, 0, 0);
    // A plain sprite that is given no image. It stays visible and in the mode, so only the missing
    // image can keep it out of the drawing.
    SpritePtr pEmpty = new Sprite(1, 1, 0);
    m_pMode->addSprite(a);
    m_pMode->addSprite(hidden);
    m_pMode->addSprite(clipped);
    m_pMode->addSprite(pEmpty);
    hidden->setVisible(false);
    // The sprite at the origin remains visible, but its clip rectangle begins at 500,500 and
    // leaves no part of it to draw.
    clipped->setClipRect(Rect(500, 500, 600, 600));
    EXPECT_EQ((Events{"draw a"}), draws());
}

TEST_F(ModeSpritesTest, RenderWalksTheDrawnModesBottomUp)
{
    m_pMode->addSprite(sprite("bottom", 0, 0, 0));
    enginetest::RecordingMode* pMiddle = push("Middle", GameMode::MF_DEFAULT | GameMode::MF_DRAW_BELOW);
    pMiddle->addSprite(sprite("middle", 0, 0, 0));
    // The clear flag on a mode that also draws what is below it fixes the order: lower modes
    // first, then the clear, then this mode's own sprites.
    enginetest::RecordingMode* pTop =
        push("Top", GameMode::MF_DEFAULT | GameMode::MF_DRAW_BELOW | GameMode::MF_CLEAR_SCREEN);
    // z sorts within one mode only. At -5 this sprite is still drawn after the z 0 sprites of the
    // modes beneath.
    pTop->addSprite(sprite("top", 0, 0, -5));
    EXPECT_EQ((Events{"draw bottom", "draw middle", "clear", "draw top"}), draws());
    // An inactive mode is not drawn and clears nothing.
    pTop->removeFlags(GameMode::MF_ACTIVE);
    EXPECT_EQ((Events{"draw bottom", "draw middle"}), draws());
    // Without the flag the walk down stops here, so "bottom" is no longer drawn although its mode
    // is still active.
    pMiddle->removeFlags(GameMode::MF_DRAW_BELOW);
    EXPECT_EQ((Events{"draw middle"}), draws());
}

TEST_F(ModeSpritesTest, RemovingSprites)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 1);
    RecordingSpritePtr b = sprite("b", 0, 0, 2);
    m_pMode->addSprite(a);
    m_pMode->addSprite(b);
    takeEvents();
    // The only sprite of a layer takes the layer with it.
    m_pMode->removeSprite(a);
    EXPECT_EQ((Events{"a.removed"}), takeEvents());
    EXPECT_EQ((std::vector<int>{2}), layerZs());
    EXPECT_FALSE(m_pMode->hasSprite(a));
    EXPECT_EQ(nullptr, a->getMode());
    // Sprites of no mode, and null, change nothing.
    m_pMode->removeSprite(a);
    m_pMode->removeSprite(sprite("stranger", 0, 0, 2));
    m_pMode->removeSprite(SpritePtr());
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_FALSE(m_pMode->hasSprite(SpritePtr()));
    EXPECT_EQ((Events{"b"}), names(m_pMode->getSprites()));
    // Once removed it can be added again.
    m_pMode->addSprite(a);
    EXPECT_EQ((std::vector<int>{1, 2}), layerZs());
}

TEST_F(ModeSpritesTest, ASpriteBelongsToOneModeAtATime)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 1);
    m_pMode->addSprite(a);
    enginetest::RecordingMode* pOther = ownMode("Other");
    // The comparison is with the exact assertion text, so renaming m_hDrawnLayer or rewording the
    // condition in the engine fails this test. The checks further down also show that the refused
    // add left the sprite in its first mode.
    try {
        pOther->addSprite(a);
        FAIL() << "a sprite of one mode went into another";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : !pSprite->m_hDrawnLayer", e.getMessage());
    }
    // Removing it through the wrong mode leaves it where it is.
    pOther->removeSprite(a);
    EXPECT_TRUE(m_pMode->hasSprite(a));
    EXPECT_EQ(m_pMode, a->getMode());
}

TEST_F(ModeSpritesTest, ChangingZMovesASpriteToTheHeadOfItsNewLayer)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 5);
    RecordingSpritePtr b = sprite("b", 0, 0, 5);
    RecordingSpritePtr c = sprite("c", 0, 0, 1);
    m_pMode->addSprite(a);
    m_pMode->addSprite(b);
    // c is kept in two sets of layers, the drawn ones and the input ones; the z change further
    // down has to reach both.
    m_pMode->addInputSprite(c);
    EXPECT_EQ((Events{"draw c", "draw b", "draw a"}), draws());
    // Away and back: now beneath its equal.
    a->setZOrder(9);
    EXPECT_EQ((std::vector<int>{1, 5, 9}), layerZs());
    // Layer 9 held only a and goes when a leaves it. Back at z 5, a enters at the head, ahead of
    // b, so the pair that was drawn b, a is now drawn a, b.
    a->setZOrder(5);
    EXPECT_EQ((std::vector<int>{1, 5}), layerZs());
    EXPECT_EQ((Events{"draw c", "draw a", "draw b"}), draws());
    // An input sprite is re-sorted in the input layers too.
    c->setZ(7);
    EXPECT_EQ(7, c->getZ());
    EXPECT_EQ((std::vector<int>{5, 7}), layerZs());
    // c is the mode's only input sprite, so the first input layer must be its own and must already
    // carry the new z.
    EXPECT_EQ(7, m_pMode->getInputSpriteLayers().getHead()->getHead()->getZOrder());
    // Setting the same z again re-sorts nothing.
    c->setZOrder(7);
    EXPECT_EQ((Events{"draw a", "draw b", "draw c"}), draws());
}

// ---------------------------------------------------------------------------
// Input sprites, hover and focus

TEST_F(ModeSpritesTest, FindInputSpritePrefersHigherZThenTheLastAdded)
{
    // The areas are chosen so that each point decides one case. high and low cover 0 to 20, and
    // high2, added later, covers 10 to 30. At 5,5 high beats low by z; at 15,15 high and high2 tie
    // on z 2 and the later one wins; at 25,25 only high2 is left.
    RecordingSpritePtr high = sprite("high", 0, 0, 2, 20, 20);
    RecordingSpritePtr low = sprite("low", 0, 0, 1, 20, 20);
    // Has the highest z and covers 5,5 too, yet is not found there: a sprite added with addSprite
    // is drawn but takes no part in the input search.
    RecordingSpritePtr drawnOnly = sprite("drawnOnly", 0, 0, 9, 20, 20);
    m_pMode->addInputSprite(high);
    m_pMode->addInputSprite(low);
    m_pMode->addSprite(drawnOnly);
    EXPECT_EQ(high.getObject(), m_pMode->findInputSpriteAt(5, 5).getObject());
    RecordingSpritePtr high2 = sprite("high2", 10, 10, 2, 20, 20);
    m_pMode->addInputSprite(high2);
    EXPECT_EQ(high2.getObject(), m_pMode->findInputSpriteAt(15, 15).getObject());
    EXPECT_EQ(high.getObject(), m_pMode->findInputSpriteAt(5, 5).getObject());
    EXPECT_EQ(high2.getObject(), m_pMode->findInputSpriteAt(25, 25).getObject());
    EXPECT_TRUE(isNULL(m_pMode->findInputSpriteAt(50, 50)));
    // addInputSprite put the sprites into the drawn layers as well.
    EXPECT_TRUE(m_pMode->hasSprite(low));
    EXPECT_TRUE(m_pMode->isInputSprite(low));
}

TEST_F(ModeSpritesTest, AddingAndRemovingInputSpritesSendsTheMouseAgain)
{
    enginetest::MoveRecorder moves;
    m_pApp->addInputHandler(&moves);
    // Set before the sprites are added, so that adding them is enough to find one under the mouse.
    // Both lie at the origin with equal z, hence b, the later one, becomes the hover sprite.
    setMouse(3, 4);
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    RecordingSpritePtr b = sprite("b", 0, 0, 0);
    m_pMode->addInputSprite(a);
    m_pMode->addInputSprite(b);
    EXPECT_EQ(b.getObject(), m_pMode->getHoverSprite().getObject());
    takeEvents();

    // Neither hover nor focus: no hook, the position all the same.
    m_pMode->removeInputSprite(a);
    // The application's handler sees the re-sent position before the hover sprite does, which
    // gives the two entries in this order.
    EXPECT_EQ((Events{"move 3,4", "b.move 3,4"}), takeEvents());
    EXPECT_FALSE(m_pMode->isInputSprite(a));
    EXPECT_TRUE(m_pMode->hasSprite(a));

    // The hover sprite leaves once; the re-sent position finds nothing.
    m_pMode->setFocusedSprite(b);
    takeEvents();
    m_pMode->removeInputSprite(b);
    // The leave and blur hooks run before the position is sent again. By then b is out of the
    // input layers, so no "b.move" follows.
    EXPECT_EQ((Events{"b.leave", "b.blur", "move 3,4"}), takeEvents());
    EXPECT_TRUE(isNULL(m_pMode->getHoverSprite()));
    EXPECT_TRUE(isNULL(m_pMode->getFocusedSprite()));
    // The application was given the address of a local object, so the recorder has to be
    // unregistered before it goes out of scope.
    m_pApp->removeInputHandler(&moves);
}

TEST_F(ModeSpritesTest, FocusGoesToTheNewSpriteBeforeTheOldOneLosesIt)
{
    // Neither sprite is added to the mode: setFocusedSprite works without that, and the log holds
    // focus events alone.
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    RecordingSpritePtr b = sprite("b", 0, 0, 0);
    m_pMode->setFocusedSprite(a);
    EXPECT_EQ((Events{"a.focus"}), takeEvents());
    // Giving the focus to the sprite that has it already must not run its hooks a second time.
    m_pMode->setFocusedSprite(a);
    EXPECT_TRUE(takeEvents().empty());
    m_pMode->setFocusedSprite(b);
    EXPECT_EQ((Events{"b.focus", "a.blur"}), takeEvents());
    m_pMode->setFocusedSprite(SpritePtr());
    EXPECT_EQ((Events{"b.blur"}), takeEvents());
    EXPECT_EQ(-1, m_pMode->getMouseButtonMask());
}

TEST_F(ModeSpritesTest, RemoveAllSpritesRunsNoHooksButLeavesNoTies)
{
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    RecordingSpritePtr b = sprite("b", 0, 0, 3);
    m_pMode->addInputSprite(a);
    m_pMode->addSprite(b);
    // From here the two sprites collect the ties that removeAllSprites has to cut: a controller,
    // hover and focus on a, a tooltip on b. One left behind would show up in the checks after the
    // call.
    a->addController(new RecordingController("c"));
    b->setTooltip("tip", Sprite::noPosition());
    m_pMode->setHoverSprite(a);
    m_pMode->setFocusedSprite(a);
    takeEvents();

    m_pMode->removeAllSprites();
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(m_pMode->getSprites().isEmpty());
    EXPECT_TRUE(m_pMode->getControlledSprites().isEmpty());
    EXPECT_EQ(0, m_pMode->getInputSpriteLayers().getLength());
    EXPECT_TRUE(isNULL(m_pMode->getHoverSprite()));
    EXPECT_TRUE(isNULL(m_pMode->getFocusedSprite()));
    EXPECT_FALSE(m_pMode->hasSprite(a));
    EXPECT_FALSE(m_pMode->isInputSprite(a));
    EXPECT_EQ(nullptr, a->getMode());
    EXPECT_EQ(nullptr, b->getMode());
    EXPECT_EQ(nullptr, b->getTooltip());
    // The controller stays with its sprite, which can join a mode again.
    EXPECT_EQ(1, a->getControllerCount());
    // a still has its controller, so joining the mode is enough to put it back among the
    // controlled sprites; no addController call is needed.
    m_pMode->addSprite(a);
    EXPECT_TRUE(m_pMode->getControlledSprites().containsValue(SpritePtr(a)));
}

TEST_F(ModeSpritesTest, ADeletedModeLeavesItsSpritesWithoutAMode)
{
    // This mode is not pushed. The test owns it and deletes it itself, so the cleanup seen
    // afterwards is the work of the destructor and not of endMode.
    GameMode* pMode = new GameMode;
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    RecordingSpritePtr b = sprite("b", 0, 0, 0);
    pMode->addSprite(a);
    pMode->addInputSprite(b);
    a->setTooltip("tip", Sprite::noPosition());
    b->addController(new RecordingController("c"));
    takeEvents();
    delete pMode;
    EXPECT_EQ(nullptr, a->getMode());
    EXPECT_EQ(nullptr, a->getTooltip());
    EXPECT_EQ(nullptr, b->getMode());
    // A sprite without a mode keeps its controllers.
    EXPECT_EQ(1, b->getControllerCount());
    // Called with neither a mode nor a tooltip handle left; it has to return without touching the
    // deleted mode.
    a->removeTooltip();
}

TEST_F(ModeSpritesTest, EndingAModeDropsItsSprites)
{
    GameMode* pMode = new GameMode;
    m_pApp->pushMode(pMode);
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    pMode->addSprite(a);
    takeEvents();
    pMode->endMode();
    // The mode is read after endMode, so ending a mode may empty it at once but must not delete it
    // within the call.
    EXPECT_TRUE(pMode->getSprites().isEmpty());
    EXPECT_EQ(nullptr, a->getMode());
}

// ---------------------------------------------------------------------------
// Controller pass and update order

TEST_F(ModeSpritesTest, ControllerPassRunsBySnapshotInZOrder)
{
    RecordingSpritePtr p = sprite("p", 0, 0, 2);
    RecordingSpritePtr q = sprite("q", 0, 0, 1);
    RecordingSpritePtr r = sprite("r", 0, 0, 2);
    for (RecordingSpritePtr s : {p, q, r})
        m_pMode->addSprite(s);
    // The second argument lets this controller finish after one update, which is why "p1.deleted"
    // already follows in the first pass. The controllers made without it keep running.
    p->addController(new RecordingController("p1", 1));
    q->addController(new RecordingController("q1"));
    r->addController(new RecordingController("r1"));
    // The controlled list is sorted by z, and a newcomer goes to the head of its equals: q has z
    // 1, then r stands before p because it got its controller later.
    EXPECT_EQ((Events{"q", "r", "p"}), names(m_pMode->getControlledSprites()));
    takeEvents();
    m_pMode->update(0.016f);
    // The log gives times in milliseconds, so 0.016 seconds reads as 16. The mode's own onUpdate
    // comes before the controllers.
    EXPECT_EQ((Events{"M.onUpdate", "q1.update 16", "r1.update 16", "p1.update 16", "p1.deleted"}), takeEvents());
    // p left in the pass that finished its last controller, and a new
    // controller brings it back at the head of its z.
    EXPECT_EQ((Events{"q", "r"}), names(m_pMode->getControlledSprites()));
    p->addController(new RecordingController("p2"));
    EXPECT_EQ((Events{"q", "p", "r"}), names(m_pMode->getControlledSprites()));
    // A change of z re-sorts the drawn layers only.
    q->setZOrder(5);
    EXPECT_EQ((Events{"q", "p", "r"}), names(m_pMode->getControlledSprites()));
    EXPECT_EQ((Events{"r", "p", "q"}), names(m_pMode->getSprites()));
}

TEST_F(ModeSpritesTest, ControllersMayRemoveSpritesDuringThePass)
{
    bool bDeleted = false;
    RecordingSpritePtr p = sprite("p", 0, 0, 1);
    p->m_pDeleted = &bDeleted;
    RecordingSpritePtr q = sprite("q", 0, 0, 2);
    m_pMode->addSprite(p);
    m_pMode->addSprite(q);
    RecordingController* pRemover = new RecordingController("remove");
    GameMode* pMode = m_pMode;
    // The lambda uses the sprite it is handed instead of capturing p. A captured smart pointer
    // would sit inside p's own controller and keep p alive, and the deletion check below would
    // fail.
    pRemover->m_onUpdate = [pMode](SpritePtr pSprite) { pMode->removeSprite(pSprite); };
    p->addController(pRemover);
    p->addController(new RecordingController("after"));
    q->addController(new RecordingController("q1"));
    // Drops the test's own reference, so that p can be deleted as soon as the mode and the running
    // pass let go of it.
    p = RecordingSpritePtr();
    takeEvents();
    m_pMode->update(0.01f);
    // The removed sprite finishes its pass, and the others go on.
    EXPECT_EQ((Events{"M.onUpdate", "remove.update 10", "p.removed", "after.update 10", "q1.update 10",
                      "remove.deleted", "after.deleted"}),
              takeEvents());
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ((Events{"q"}), names(m_pMode->getControlledSprites()));
}

TEST_F(ModeSpritesTest, ThePassKeepsItsSnapshotWhileSpritesComeAndGo)
{
    bool bDeleted = false;
    RecordingSpritePtr q = sprite("q", 0, 0, 1);
    RecordingSpritePtr r = sprite("r", 0, 0, 2);
    r->m_pDeleted = &bDeleted;
    RecordingSpritePtr s = sprite("s", 0, 0, 3);
    m_pMode->addSprite(q);
    m_pMode->addSprite(r);
    r->addController(new RecordingController("r1"));
    // The first pass takes r out (its last reference) and brings s in.
    RecordingController* pChanger = new RecordingController("change");
    GameMode* pMode = m_pMode;
    // A raw pointer, because a counted one inside the lambda would keep r alive past the pass. It
    // is valid during the first call only.
    Sprite* pR = r;
    // A counted copy this time: the test gives up s before the update, and the lambda must keep
    // that sprite alive until the mode takes it.
    RecordingSpritePtr pS = s;
    int nCalls = 0;
    pChanger->m_onUpdate = [pMode, pR, pS, &nCalls](SpritePtr) {
        // The controller runs in the second update too. Without this guard it would use the
        // pointer to the deleted r and add s to a mode it is already in.
        if (nCalls++ > 0)
            return;
        pMode->removeSprite(pR);
        pMode->addSprite(pS);
        pS->addController(new RecordingController("s1"));
    };
    q->addController(pChanger);
    r = RecordingSpritePtr();
    s = RecordingSpritePtr();
    takeEvents();
    m_pMode->update(0.01f);
    // r still runs in the pass that removed it and goes when the pass
    // ends; s waits for the next one.
    EXPECT_EQ((Events{"M.onUpdate", "change.update 10", "r.removed", "s.added", "s1.start", "r1.update 10", "r1.deleted"}),
              takeEvents());
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ((Events{"q", "s"}), names(m_pMode->getControlledSprites()));
    m_pMode->update(0.01f);
    // The second pass works from a fresh snapshot, so s1 runs for the first time and r1 is gone.
    EXPECT_EQ((Events{"M.onUpdate", "change.update 10", "s1.update 10"}), takeEvents());
}

TEST_F(ModeSpritesTest, ASpriteBringsItsControllersToItsNextMode)
{
    RecordingSpritePtr p = sprite("p", 0, 0, 1);
    m_pMode->addSprite(p);
    p->addController(new RecordingController("c"));
    m_pMode->removeSprite(p);
    EXPECT_TRUE(m_pMode->getControlledSprites().isEmpty());
    enginetest::RecordingMode* pOther = ownMode("Other");
    // addSprite finds the controller already attached and registers the sprite for this mode's
    // pass; the update below proves it without another addController call.
    pOther->addSprite(p);
    takeEvents();
    pOther->update(0.02f);
    EXPECT_EQ((Events{"Other.onUpdate", "c.update 20"}), takeEvents());
    pOther->removeSprite(p);
}

TEST_F(ModeSpritesTest, ControllersSeeWhatTheModesUpdateSet)
{
    RecordingSpritePtr p = sprite("p", 0, 0, 1);
    m_pMode->addSprite(p);
    RecordingController* pController = new RecordingController("c");
    float fSeen = 0.0f;
    pController->m_onUpdate = [&fSeen](SpritePtr pSprite) { fSeen = pSprite->getAlpha(); };
    p->addController(pController);
    m_pMode->m_onUpdate = [p] { p->setAlpha(0.3f); };
    m_pMode->update(0.01f);
    // An exact comparison is fine here, as the value is stored and read back without arithmetic.
    // If the controllers ran before the mode's onUpdate, fSeen would hold the earlier alpha.
    EXPECT_EQ(0.3f, fSeen);
}

// ---------------------------------------------------------------------------
// Dim overlay and particles

TEST_F(ModeSpritesTest, DimOverlayCoversTheScreenBelowEverything)
{
    // One above the overlay's z of -1000, the closest sprite that must still be drawn over it.
    m_pMode->addSprite(sprite("a", 0, 0, -999));
    SpritePtr pOverlay = m_pMode->addDimOverlay(0.5f);
    EXPECT_EQ(0.5f, pOverlay->getAlpha());
    EXPECT_EQ(-1000, pOverlay->getZOrder());
    EXPECT_TRUE(m_pMode->hasSprite(pOverlay));
    EXPECT_EQ(10, pOverlay->getImage()->getWidth());
    EXPECT_FALSE(pOverlay->getImage()->hasAlphaChannel());
    // The 10 pixel image is scaled by a ninth of the screen size, not a tenth, so it reaches past
    // the right and bottom edges. Its width is 10 x 800 / 9 = 888.9 and its height 10 x 600 / 9 =
    // 666.7, which the bounding rectangle cuts to 888 and 666.
    EXPECT_FLOAT_EQ(800.0f / 9.0f, pOverlay->getScaleX());
    EXPECT_FLOAT_EQ(600.0f / 9.0f, pOverlay->getScaleY());
    Rect r = pOverlay->getBoundingRect();
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(888, r.right);
    EXPECT_EQ(666, r.bottom);
    EXPECT_EQ((Events{"draw ?", "draw a"}), draws());
}

// Counts its living instances in an int that belongs to the test. That int must outlive the last
// particle, since the destructor still writes to it.
class CountingParticle : public Particle {
public:
    // Without sprite or sub-emitter: only its life is counted.
    explicit CountingParticle(int* pAlive)
        : Particle(nullptr, 0, 0, static_cast<ParticleEmitter*>(nullptr)), m_pAlive(pAlive)
    {
        ++*m_pAlive;
    }
    ~CountingParticle() override { --*m_pAlive; }
    int* m_pAlive;
};

TEST_F(ModeSpritesTest, ParticlesAreKeptInOrderUntilTheModeGoes)
{
    int nAlive = 0;
    GameMode* pMode = new GameMode;
    KEL::SmartPtr<Particle> pFirst = new CountingParticle(&nAlive);
    pMode->addParticle(pFirst);
    ParticleList lMore;
    KEL::SmartPtr<Particle> pSecond = new CountingParticle(&nAlive);
    lMore.addTail(pSecond);
    lMore.addTail(new CountingParticle(&nAlive));
    pMode->addParticles(lMore);
    // The mode must hold references of its own: with the list emptied here and both pointers reset
    // below, nothing else keeps the three particles alive.
    lMore.removeAll();
    ASSERT_EQ(3, pMode->getParticles().getLength());
    EXPECT_EQ(pFirst.getObject(), pMode->getParticles().getAt(0).getObject());
    EXPECT_EQ(pSecond.getObject(), pMode->getParticles().getAt(1).getObject());
    pFirst = KEL::SmartPtr<Particle>();
    pSecond = KEL::SmartPtr<Particle>();
    EXPECT_EQ(3, nAlive);
    delete pMode;
    EXPECT_EQ(0, nAlive);
}

// ---------------------------------------------------------------------------
// Tooltips

class TooltipTest : public ModeSpritesTest {
protected:
    void SetUp() override
    {
        ModeSpritesTest::SetUp();
        // The common tooltip covers 0,0 to 200,100 and has no fixed position, so it follows the
        // mouse. Points such as 50,60 lie inside it.
        m_hTooltip = addTip(Rect(0, 0, 200, 100), "first", Sprite::noPosition());
    }

    // A tooltip whose sprite shows a 100 x 30 image.
    void* addTip(Rect const& area, char const* psText, Point const& position)
    {
        void* hTooltip = m_pMode->addTooltip(area, psText, position);
        SpritePtr pSprite = m_pMode->getTooltipRecord(hTooltip)->m_pSprite;
        // Replaces the tooltip's image with one of known size, so that the expected positions do
        // not depend on how the text is drawn.
        pSprite->setImage(makeImage(100, 30));
        // Tests read visibility as the sign that the mode showed the tooltip, so it has to start
        // out hidden.
        pSprite->setVisible(false);
        return hTooltip;
    }

    // Looks the record up on every call and dereferences it, so the handle must belong to a
    // tooltip that still exists. A test that removes one fetches the sprite first.
    SpritePtr tipSprite(void* hTooltip) { return m_pMode->getTooltipRecord(hTooltip)->m_pSprite; }

    // A real mouse move as the input walk makes it.
    void moveTo(int nX, int nY)
    {
        // Both calls are needed: this one sets the position a tooltip is placed by when the delay
        // runs out, the next tells the mode that the mouse moved.
        setMouse(nX, nY);
        m_pMode->handleMouseMove(nX, nY);
    }

    void* m_hTooltip = nullptr;
};

TEST_F(TooltipTest, NewTooltipIsAHiddenSpriteOnTop)
{
    Tooltip* pTooltip = m_pMode->getTooltipRecord(m_hTooltip);
    EXPECT_STREQ("first", pTooltip->m_sText);
    EXPECT_TRUE(pTooltip->m_bEnabled);
    EXPECT_FALSE(pTooltip->m_bFixedPosition);
    EXPECT_TRUE(pTooltip->m_sStyle.getLength() == 0);
    SpritePtr pSprite = pTooltip->m_pSprite;
    EXPECT_FALSE(pSprite->isVisible());
    EXPECT_EQ(INT_MAX, pSprite->getZOrder());
    EXPECT_EQ(pSprite.getObject(), m_pMode->getSprites().getTail().getObject());
    EXPECT_EQ(0.25f, m_pMode->getTooltipDelay());
    EXPECT_EQ(25.0f, m_pMode->getTooltipOffset().x);
    EXPECT_EQ(25.0f, m_pMode->getTooltipOffset().y);
    // No theme, no "Tooltip" style.
    EXPECT_TRUE(m_pMode->getDefaultTooltipStyle().getLength() == 0);
    EXPECT_EQ(nullptr, m_pMode->getShownTooltip());
}

TEST_F(TooltipTest, ShowsAfterTheMouseRestedForTheDelay)
{
    moveTo(50, 60);
    // Rest time adds up over the updates: 0.2 is short of the 0.25 second delay, and another 0.1
    // makes 0.3 and passes it. The tooltip then appears at the mouse plus the offset, 50 + 25 = 75
    // and 60 + 25 = 85.
    m_pMode->update(0.2f);
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
    m_pMode->update(0.1f);
    EXPECT_TRUE(tipSprite(m_hTooltip)->isVisible());
    EXPECT_EQ(m_hTooltip, m_pMode->getShownTooltip());
    EXPECT_EQ(75.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(85.0f, tipSprite(m_hTooltip)->getPosition().y);
    // Resting on does nothing more; a move within the area drags it along.
    m_pMode->update(1.0f);
    moveTo(60, 70);
    EXPECT_TRUE(tipSprite(m_hTooltip)->isVisible());
    EXPECT_EQ(85.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(95.0f, tipSprite(m_hTooltip)->getPosition().y);
}

TEST_F(TooltipTest, StaysOnTheScreen)
{
    // Widened to the full screen, because the mouse position used next lies outside the original
    // area.
    m_pMode->setTooltipArea(m_hTooltip, Rect(0, 0, 800, 600));
    moveTo(750, 590);
    m_pMode->update(0.3f);
    // The offset would put it at 775, 615. An image of 100 x 30 on a screen of 800 x 600 can start
    // at 700, 570 at most, so both values are pulled back.
    EXPECT_EQ(700.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(570.0f, tipSprite(m_hTooltip)->getPosition().y);
    // A fixed position is pulled in the same way.
    m_pMode->hideTooltips();
    m_pMode->setTooltipPosition(m_hTooltip, Point(-20.0f, 590.0f));
    // Shows the tooltip at once, with no delay. The fixed point replaces the mouse position and
    // offset, and -20 is raised to 0 while 590 is lowered to 570.
    m_pMode->showTooltipAtMouse();
    EXPECT_EQ(0.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(570.0f, tipSprite(m_hTooltip)->getPosition().y);
    m_pMode->setTooltipPosition(m_hTooltip, Point(300.0f, 200.0f));
    m_pMode->showTooltipAtMouse();
    EXPECT_EQ(300.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(200.0f, tipSprite(m_hTooltip)->getPosition().y);
}

TEST_F(TooltipTest, DisabledTooltipsNeverShow)
{
    m_pMode->setTooltipEnabled(m_hTooltip, false);
    moveTo(50, 60);
    m_pMode->update(1.0f);
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
    EXPECT_EQ(nullptr, m_pMode->getShownTooltip());
}

TEST_F(TooltipTest, LeavingTheAreaSwitchesOrHides)
{
    void* hSecond = addTip(Rect(300, 300, 400, 400), "second", Sprite::noPosition());
    moveTo(50, 60);
    m_pMode->update(0.3f);
    ASSERT_EQ(m_hTooltip, m_pMode->getShownTooltip());
    // While one tooltip is shown, moving into the area of another switches without a new delay: no
    // update runs between this move and the checks.
    moveTo(350, 350);
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
    EXPECT_TRUE(tipSprite(hSecond)->isVisible());
    EXPECT_EQ(hSecond, m_pMode->getShownTooltip());
    moveTo(600, 50);
    EXPECT_FALSE(tipSprite(hSecond)->isVisible());
    EXPECT_EQ(nullptr, m_pMode->getShownTooltip());
    // The first enabled tooltip over the mouse wins where areas overlap.
    void* hThird = addTip(Rect(0, 0, 100, 100), "third", Sprite::noPosition());
    // Nothing is shown at this point, so the delay counts from the start again. Both areas contain
    // 20,20 and the tooltip added earlier is chosen.
    moveTo(20, 20);
    m_pMode->update(0.3f);
    EXPECT_EQ(m_hTooltip, m_pMode->getShownTooltip());
    EXPECT_FALSE(tipSprite(hThird)->isVisible());
}

TEST_F(TooltipTest, PositionWithoutAPointKeepsTheFixedFlag)
{
    Tooltip* pTooltip = m_pMode->getTooltipRecord(m_hTooltip);
    m_pMode->setTooltipPosition(m_hTooltip, Sprite::noPosition());
    EXPECT_FALSE(pTooltip->m_bFixedPosition);
    m_pMode->setTooltipPosition(m_hTooltip, Point(1.0f, 2.0f));
    EXPECT_TRUE(pTooltip->m_bFixedPosition);
    m_pMode->setTooltipPosition(m_hTooltip, Sprite::noPosition());
    EXPECT_TRUE(pTooltip->m_bFixedPosition);
    // The stored point is replaced even though the flag stays set; -1000 is the x of noPosition.
    EXPECT_EQ(-1000.0f, pTooltip->m_ptPosition.x);
    m_pMode->setTooltipPositionFixed(m_hTooltip, false);
    EXPECT_FALSE(pTooltip->m_bFixedPosition);
    void* hFixed = m_pMode->addTooltip(Rect(), "fixed", Point(7.0f, 8.0f));
    EXPECT_TRUE(m_pMode->getTooltipRecord(hFixed)->m_bFixedPosition);
}

TEST_F(TooltipTest, CoveringOrActivatingTheModeHidesTooltips)
{
    moveTo(50, 60);
    m_pMode->update(0.3f);
    ASSERT_TRUE(tipSprite(m_hTooltip)->isVisible());
    push("Dialog");
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
    // Works on a mode covered by another. It makes the tooltip visible again, so that the check
    // after endMode proves a second hiding, the one caused by the mode becoming active again.
    m_pMode->showTooltipAtMouse();
    ASSERT_TRUE(tipSprite(m_hTooltip)->isVisible());
    m_pApp->getTopMode()->endMode();
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
}

TEST_F(TooltipTest, DelayAndOffsetCanChange)
{
    m_pMode->setTooltipDelay(1.0f);
    m_pMode->setTooltipOffset(Point(-10.0f, 5.0f));
    setMouse(50, 60);
    // Just short of the new delay of 1.0; the next update brings the total to 1.1. The negative
    // offset then gives 50 - 10 = 40 and 60 + 5 = 65.
    m_pMode->update(0.9f);
    EXPECT_FALSE(tipSprite(m_hTooltip)->isVisible());
    m_pMode->update(0.2f);
    EXPECT_TRUE(tipSprite(m_hTooltip)->isVisible());
    EXPECT_EQ(40.0f, tipSprite(m_hTooltip)->getPosition().x);
    EXPECT_EQ(65.0f, tipSprite(m_hTooltip)->getPosition().y);
    m_pMode->setDefaultTooltipStyle("Plain");
    EXPECT_STREQ("Plain", m_pMode->getDefaultTooltipStyle());
}

TEST_F(TooltipTest, RemovingTooltips)
{
    moveTo(50, 60);
    m_pMode->update(0.3f);
    // Fetched before the removal, since the record can't be looked up by its handle afterwards.
    // The reference also keeps the sprite alive for the hasSprite check.
    SpritePtr pTipSprite = tipSprite(m_hTooltip);
    m_pMode->removeTooltip(m_hTooltip);
    EXPECT_EQ(nullptr, m_pMode->getShownTooltip());
    EXPECT_FALSE(m_pMode->hasSprite(pTipSprite));
    // Nothing to show any more.
    moveTo(51, 60);
    m_pMode->update(0.3f);
    EXPECT_EQ(nullptr, m_pMode->getShownTooltip());

    // Removed through the mode, the owner forgets its handle.
    RecordingSpritePtr b = sprite("b", 0, 0, 0);
    m_pMode->addSprite(b);
    b->setTooltip("b tip", Sprite::noPosition());
    m_pMode->removeTooltip(b->getTooltip());
    EXPECT_EQ(nullptr, b->getTooltip());

    // Removing them all also clears the handles of their sprites.
    RecordingSpritePtr a = sprite("a", 0, 0, 0);
    m_pMode->addSprite(a);
    a->setTooltip("a tip", Sprite::noPosition());
    addTip(Rect(0, 0, 10, 10), "another", Sprite::noPosition());
    // Taken while two tooltips exist, a's and "another", each with a sprite in the mode. Removing
    // them all must lower the count by exactly these two and leave a and b in place.
    int nSprites = m_pMode->getSprites().getLength();
    m_pMode->removeAllTooltips();
    EXPECT_EQ(nullptr, a->getTooltip());
    EXPECT_EQ(nSprites - 2, m_pMode->getSprites().getLength());
    // The cleared handle lets a take a new tooltip, one that does not depend on the removed
    // record.
    a->setTooltip("again", Sprite::noPosition());
    EXPECT_NE(nullptr, a->getTooltip());
}

} // namespace
