// Mode transitions on the fake platform: the two phases, the swap with and
// without deferred activation, the ending of a mode through its exit
// transition, the clamping of long frames and the fade's own ends.
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "engine/app/modetransition.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace enginetest;

namespace {

// The fake platform with an image factory, so that the fade can make its
// overlay.
class ImageFakePlatform : public FakePlatform {
public:
    ImageFactory* getImageFactory() override { return &m_factory; }

private:
    imagetest::TestImageFactory m_factory;
};

// A fade that records its hooks and its deletion.
class RecordingFade : public TrnFadeToBlack {
public:
    explicit RecordingFade(std::string const& sName) : m_sName(sName) {}
    ~RecordingFade() override { record(m_sName + ".deleted"); }
    ModeTransition* clone() override { return new RecordingFade(m_sName + "'"); }
    void onActivated() override { record(m_sName + ".onActivated"); }
    void onInit() override
    {
        record(m_sName + ".onInit");
        TrnFadeToBlack::onInit();
    }
    std::string m_sName;
};

class TransitionTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Replace the fake platform by one that makes images.
        delete m_pPlatform;
        m_pPlatform = new ImageFakePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
    }

    // Updates with the seconds until the top mode is no transition, at
    // most nMax times; the number of updates.
    int updateUntilNoTransition(float fSeconds, int nMax = 1000)
    {
        int n = 0;
        while (n < nMax && dynamic_cast<ModeTransition*>(m_pApp->getTopMode())) {
            m_pApp->update(fSeconds);
            ++n;
        }
        return n;
    }

    static bool contains(std::vector<std::string> const& v, std::string const& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static long indexOf(std::vector<std::string> const& v, std::string const& s)
    {
        auto it = std::find(v.begin(), v.end(), s);
        return it == v.end() ? -1 : (long)(it - v.begin());
    }
};

// A ends itself through a fade: it stays on the stack under the outgoing
// phase, ends at the swap, and B below it is activated only when the
// incoming copy ends.
TEST_F(TransitionTest, EndingThroughAFadeSwapsAtTheMiddleAndActivatesBelowAtTheEnd)
{
    RecordingMode* pB = new RecordingMode("B");
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pB);
    m_pApp->pushMode(pA);
    RecordingFade* pFade = new RecordingFade("T");
    EXPECT_EQ(7, pFade->getFlags());
    pA->endModeWithTransition(pFade);
    EXPECT_EQ(pFade, m_pApp->getTopMode());
    EXPECT_EQ(pA, m_pApp->getModeAt(1));
    EXPECT_TRUE(pFade->isOutgoing());
    EXPECT_EQ(pA, pFade->getTarget());
    EXPECT_TRUE(pFade->getEndTarget());
    std::vector<std::string> ev = takeEvents();
    EXPECT_FALSE(contains(ev, "A.onEnd")) << "A ends at the swap, not when the fade is pushed";

    // 1/60 s steps: the overlay reaches 1.0 after 30 of them.
    int nOutgoing = 0;
    while (m_pApp->getTopMode() == pFade && nOutgoing < 100) {
        m_pApp->update(1.0f / 60.0f);
        ++nOutgoing;
    }
    EXPECT_NEAR(30, nOutgoing, 1);
    ev = takeEvents();
    EXPECT_TRUE(contains(ev, "A.onEnd"));
    EXPECT_TRUE(contains(ev, "A.onEnded"));
    EXPECT_FALSE(contains(ev, "B.onActivated")) << "defer activation: B waits for the end";
    EXPECT_TRUE(contains(ev, "T'.onInit"));
    EXPECT_TRUE(contains(ev, "T'.onActivated"));

    ModeTransition* pIncoming = dynamic_cast<ModeTransition*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pIncoming);
    EXPECT_NE((ModeTransition*)pFade, pIncoming);
    EXPECT_NE(nullptr, dynamic_cast<RecordingFade*>(pIncoming));
    EXPECT_FALSE(pIncoming->isOutgoing());
    EXPECT_EQ(nullptr, pIncoming->getTarget());
    EXPECT_TRUE(pIncoming->getDeferActivation());
    EXPECT_EQ(pB, m_pApp->getModeAt(1));
    EXPECT_FLOAT_EQ(1.0f, static_cast<TrnFadeToBlack*>(pIncoming)->getAlpha());

    int nIncoming = updateUntilNoTransition(1.0f / 60.0f);
    EXPECT_NEAR(30, nIncoming, 1);
    EXPECT_EQ(pB, m_pApp->getTopMode());
    ev = takeEvents();
    EXPECT_EQ(1, std::count(ev.begin(), ev.end(), std::string("B.onActivated")));

    runFrame();
    ev = takeEvents();
    EXPECT_TRUE(contains(ev, "A.deleted"));
    EXPECT_TRUE(contains(ev, "T'.deleted"));
}

// Pushing B behind a fade without deferred activation: B is covered-free,
// initialised and activated at the swap, and nothing is activated at the end.
TEST_F(TransitionTest, PushingWithoutDeferredActivationActivatesTheTargetAtTheSwap)
{
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pA);
    RecordingMode* pB = new RecordingMode("B");
    RecordingFade* pFade = new RecordingFade("T");
    pFade->setDeferActivation(false);
    m_pApp->pushModeWithTransition(pB, pFade);
    EXPECT_FALSE(pFade->getEndTarget());
    takeEvents();
    while (m_pApp->getTopMode() == pFade)
        m_pApp->update(0.05f);
    std::vector<std::string> ev = takeEvents();
    // Order at the swap: the fade leaves quietly, A is covered by B, B is
    // initialised and activated; the incoming copy then comes quietly.
    long nCovered = indexOf(ev, "A.onCovered(B)");
    long nInit = indexOf(ev, "B.onInit");
    long nActivated = indexOf(ev, "B.onActivated");
    ASSERT_GE(nCovered, 0);
    EXPECT_LT(nCovered, nInit);
    EXPECT_LT(nInit, nActivated);
    EXPECT_FALSE(contains(ev, "A.onActivated"));
    EXPECT_FALSE(contains(ev, "T'.onActivated")) << "the copy is pushed quietly";
    EXPECT_FALSE(contains(ev, "A.onEnd"));
    EXPECT_EQ(pA, m_pApp->getModeAt(2));

    updateUntilNoTransition(0.05f);
    EXPECT_EQ(pB, m_pApp->getTopMode());
    ev = takeEvents();
    EXPECT_FALSE(contains(ev, "B.onActivated")) << "activated at the swap already";
}

// A long frame advances a fade by 1/30 s only, so each phase takes 15
// updates however slow the frames are; the fade ends only at its ends: a
// first step of no time (two frames on one tick) swaps nothing.
TEST_F(TransitionTest, LongFramesAreClampedAndAZeroStepDoesNotSwap)
{
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pA);
    TrnFadeToBlack* pFade = new TrnFadeToBlack;
    pA->endModeWithTransition(pFade);
    for (int i = 0; i < 3; ++i)
        m_pApp->update(0.0f);
    EXPECT_EQ(pFade, m_pApp->getTopMode());
    EXPECT_FLOAT_EQ(0.0f, pFade->getAlpha());
    EXPECT_FLOAT_EQ(0.0f, pFade->getOverlay()->getAlpha());

    int nOutgoing = 0;
    while (m_pApp->getTopMode() == pFade && nOutgoing < 100) {
        m_pApp->update(0.2f);
        ++nOutgoing;
    }
    EXPECT_GE(nOutgoing, 15);
    EXPECT_LE(nOutgoing, 16);
    // The incoming copy starts opaque and also ignores a zero step.
    TrnFadeToBlack* pIncoming = dynamic_cast<TrnFadeToBlack*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pIncoming);
    m_pApp->update(0.0f);
    EXPECT_EQ(pIncoming, m_pApp->getTopMode());
    int nIncoming = updateUntilNoTransition(0.2f);
    EXPECT_GE(nIncoming, 15);
    EXPECT_LE(nIncoming, 16);
    EXPECT_EQ(nullptr, m_pApp->getTopMode());
}

// The overlay: a tenth of the screen, black, scaled by ten at (0, 0).
TEST_F(TransitionTest, TheFadeOverlayCoversTheScreen)
{
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pA);
    TrnFadeToBlack* pFade = new TrnFadeToBlack;
    pA->endModeWithTransition(pFade);
    SpritePtr pOverlay = pFade->getOverlay();
    ASSERT_TRUE(pOverlay);
    EXPECT_TRUE(pFade->hasSprite(pOverlay));
    EXPECT_EQ(80, pOverlay->getImage()->getWidth());
    EXPECT_EQ(60, pOverlay->getImage()->getHeight());
    EXPECT_FALSE(pOverlay->getImage()->hasAlphaChannel());
    float fX = 0, fY = 0;
    pOverlay->getScale(&fX, &fY);
    EXPECT_FLOAT_EQ(10.0f, fX);
    EXPECT_FLOAT_EQ(10.0f, fY);
    EXPECT_EQ(0, pOverlay->getZ());
    Color c = pOverlay->getImage()->getPixel(40, 30);
    EXPECT_EQ(0, c.getR() + c.getG() + c.getB());
}

// A mode's exit transition runs instead of ending the mode at once; the
// mode owns it until then, and replacing it deletes the one held.
TEST_F(TransitionTest, AnExitTransitionEndsTheModeThroughIt)
{
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pA);
    pA->setExitTransition(new RecordingFade("first"));
    RecordingFade* pSecond = new RecordingFade("second");
    pA->setExitTransition(pSecond);
    EXPECT_TRUE(contains(takeEvents(), "first.deleted"));

    pA->endMode();
    EXPECT_EQ(pSecond, m_pApp->getTopMode());
    EXPECT_EQ(nullptr, pA->getExitTransition());
    EXPECT_EQ(GameMode::MS_ON_STACK, pA->getState());
    EXPECT_FALSE(contains(takeEvents(), "A.onEnd"));
    updateUntilNoTransition(0.05f);
    EXPECT_EQ(GameMode::MS_ENDED, pA->getState());
    EXPECT_TRUE(m_pApp->getTopMode() == nullptr);
    runFrame();
}

// A transition still held when its mode is deleted goes with it.
TEST_F(TransitionTest, AHeldExitTransitionIsDeletedWithTheMode)
{
    RecordingMode* pA = ownMode("A");
    pA->setExitTransition(new RecordingFade("held"));
    m_ownModes.clear();
    delete pA;
    EXPECT_TRUE(contains(takeEvents(), "held.deleted"));
}

TEST_F(TransitionTest, ANullTransitionIsRefused)
{
    RecordingMode* pA = new RecordingMode("A");
    m_pApp->pushMode(pA);
    RecordingMode* pB = ownMode("B");
    for (int nCase = 0; nCase < 2; ++nCase) {
        SCOPED_TRACE(nCase);
        try {
            if (nCase == 0)
                m_pApp->pushModeWithTransition(pB, nullptr);
            else
                pA->endModeWithTransition(nullptr);
            ADD_FAILURE() << "no exception";
        } catch (KEL::AssertFailException& e) {
            EXPECT_NE(nullptr, strstr(e.getMessage(), "Assertion failed : pTransition")) << e.getMessage();
        }
        EXPECT_EQ(pA, m_pApp->getTopMode());
        EXPECT_EQ(1, m_pApp->getModeAt(0) == pA ? 1 : 0);
    }
}

} // namespace
