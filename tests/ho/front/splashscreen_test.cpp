// The splash screen over a base mode: its black tiles, the fade, shown and
// fade-out phases of image logos frame by frame, movie entries, skipping by
// click and keys, and its end.
#include "engine/testutil/modes_test_util.h"

#include "ho/front/splashscreen.h"
#include "kel/error.h"

#include <gtest/gtest.h>

using namespace modestest;

namespace {

class SplashTest : public ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        // The splash stops all sound when it comes on top.
        m_pApp->m_pAudioDriver = &m_audio;
        m_pBase = push("menu");
        m_pLogo = makeImage(100, 50);
        m_pApp->addImage("logo", m_pLogo, true);
        m_pApp->addImage("other", makeImage(60, 40), true);
        m_pSplash = new SplashScreen;
    }

    void TearDown() override
    {
        // A splash never pushed is the test's own.
        if (m_pSplash->getState() == GameMode::MS_NEW)
            delete m_pSplash;
        ModesFixture::TearDown();
    }

    void pushSplash() { m_pApp->pushMode(m_pSplash); }
    void step(float fSeconds = 0.016f) { m_pApp->update(fSeconds); }
    bool splashOnTop() const { return m_pApp->getTopMode() == m_pSplash; }
    int logoAlpha() const { return m_pLogo->getSurfaceAlpha(); }

    enginetest::FakeAudioDriver m_audio;
    enginetest::RecordingMode* m_pBase = nullptr;
    ImagePtr m_pLogo;
    SplashScreen* m_pSplash = nullptr;
};

TEST_F(SplashTest, CoversTheScreenWithBlackTilesAndEndsOnTheFirstUpdateWhenEmpty)
{
    EXPECT_FALSE(m_pApp->isQuitConfirmationEnabled());
    pushSplash();
    // 4 x 3 tiles of 200 x 200, column by column, all of one image.
    KEL::List<KEL::SmartPtr<Sprite> > const& tiles = m_pSplash->getTiles();
    ASSERT_EQ(12, tiles.getLength());
    EXPECT_EQ(0.0f, tiles.getAt(0)->getPosition().x);
    EXPECT_EQ(200.0f, tiles.getAt(1)->getPosition().y);
    EXPECT_EQ(600.0f, tiles.getAt(11)->getPosition().x);
    EXPECT_EQ(400.0f, tiles.getAt(11)->getPosition().y);
    EXPECT_TRUE(tiles.getAt(0)->getImage() == tiles.getAt(11)->getImage());
    EXPECT_EQ(200, tiles.getAt(0)->getImage()->getWidth());

    step();
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    // From the end of the splash on, quitting asks the application first.
    EXPECT_TRUE(m_pApp->isQuitConfirmationEnabled());
}

TEST_F(SplashTest, AnImageLogoFadesInStaysAndFadesOutFrameByFrame)
{
    m_pSplash->addLogo("logo", 1.05f, nullptr);
    pushSplash();
    step(0.1f);
    // Centred, over the tiles, starting its fade on its first frame.
    ASSERT_TRUE(m_pSplash->getLogoSprite());
    EXPECT_EQ(350.0f, m_pSplash->getLogoSprite()->getPosition().x);
    EXPECT_EQ(275.0f, m_pSplash->getLogoSprite()->getPosition().y);
    EXPECT_EQ(1, m_pSplash->getLogoSprite()->getZOrder());
    EXPECT_EQ(SplashScreen::SS_FADE_IN, m_pSplash->getLogoState());
    EXPECT_NEAR(51.2f, m_pSplash->getOpacity(), 0.01f);
    EXPECT_EQ(51, logoAlpha());

    // 512 units a second: above 255 on the fifth frame of 0.1 s, clamped.
    for (int i = 0; i < 4; ++i)
        step(0.1f);
    EXPECT_EQ(SplashScreen::SS_SHOWN, m_pSplash->getLogoState());
    EXPECT_EQ(255, logoAlpha());

    // The shown time, ended when the time left drops below 0.
    for (int i = 0; i < 10; ++i)
        step(0.1f);
    EXPECT_EQ(SplashScreen::SS_SHOWN, m_pSplash->getLogoState());
    step(0.1f);
    EXPECT_EQ(SplashScreen::SS_FADE_OUT, m_pSplash->getLogoState());
    step(0.1f);
    EXPECT_EQ(203, logoAlpha());
    for (int i = 0; i < 3; ++i)
        step(0.1f);
    EXPECT_EQ(50, logoAlpha());
    EXPECT_TRUE(m_pSplash->getLogoSprite());
    step(0.1f);
    // Below 0: the logo leaves, its image keeps the last opacity written.
    EXPECT_FALSE(m_pSplash->getLogoSprite());
    EXPECT_EQ(50, logoAlpha());
    EXPECT_TRUE(splashOnTop());
    step(0.1f);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
}

TEST_F(SplashTest, AFadeOfNoTimeReachesFullOpacityOnTheFirstFrame)
{
    m_pSplash->addLogo("logo", 0.0f, 2.0f, -1.0f, nullptr);
    pushSplash();
    step();
    EXPECT_EQ(SplashScreen::SS_SHOWN, m_pSplash->getLogoState());
    EXPECT_EQ(255, logoAlpha());
}

TEST_F(SplashTest, EachClickOrKeyReleaseSkipsOneLogo)
{
    m_pSplash->addLogo("logo", 3.0f, nullptr);
    m_pSplash->addLogo("other", 3.0f, nullptr);
    m_pSplash->addLogo("logo", 3.0f, nullptr);
    m_pSplash->addLogo("other", 3.0f, nullptr);
    pushSplash();
    step();
    EXPECT_EQ(std::string("logo"), (char const*)m_pSplash->getCurrentLogo()->m_sFileName);

    // Two clicks in one frame skip one logo; the next starts on the next
    // update.
    EXPECT_TRUE(m_pSplash->onMouseButtonUp(1, 10, 10));
    EXPECT_TRUE(m_pSplash->onMouseButtonUp(4, 10, 10));
    EXPECT_FALSE(m_pSplash->getLogoSprite());
    step();
    EXPECT_EQ(std::string("other"), (char const*)m_pSplash->getCurrentLogo()->m_sFileName);
    EXPECT_EQ(2, m_pSplash->getQueueLength());

    // Keys: only the releases of Escape, Return and Space, never consumed.
    EXPECT_FALSE(m_pSplash->onKeyDown(32, 0));
    EXPECT_FALSE(m_pSplash->onKeyUp(97, 0));
    EXPECT_TRUE(m_pSplash->getLogoSprite());
    struct {
        int nKey;
        int nQueueAfter;
    } const keys[] = {{27, 1}, {13, 0}, {32, 0}};
    for (auto const& k : keys) {
        EXPECT_FALSE(m_pSplash->onKeyUp(k.nKey, 0));
        EXPECT_FALSE(m_pSplash->getLogoSprite()) << k.nKey;
        step();
        EXPECT_EQ(k.nQueueAfter, m_pSplash->getQueueLength());
    }
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
}

TEST_F(SplashTest, MovieEntriesByTheirExactEnding)
{
    struct {
        char const* psName;
        bool bAccepted;
    } const names[] = {{"logo.ogv", true}, {"logo.flv", true}, {"logo.OGV", false}, {"ogv", false}, {"", false}};
    for (auto const& n : names) {
        SplashScreen splash;
        if (n.bAccepted) {
            splash.addMovieLogo(n.psName);
            EXPECT_EQ(1, splash.getQueueLength());
        } else {
            try {
                splash.addMovieLogo(n.psName);
                ADD_FAILURE() << n.psName;
            } catch (KEL::FatalErrorException& e) {
                EXPECT_EQ(KEL::String::format("Unsupported file extension: %s\n",
                                              (char const*)KEL::String(n.psName).right(4)),
                          KEL::String(e.getMessage()));
            }
            EXPECT_EQ(0, splash.getQueueLength());
        }
    }
}

TEST_F(SplashTest, AFlashLogoAndAMovieThatCannotBeOpenedEndAtOnce)
{
    m_pSplash->addMovieLogo("intro.flv");
    // No provider has this movie; the next one exists nowhere either.
    m_pSplash->addMovieLogo("missing.ogv");
    m_pSplash->addLogo("logo", 3.0f, nullptr);
    pushSplash();
    step();
    // The Flash entry started and ended in the same frame.
    EXPECT_EQ(SplashScreen::SS_FLASH, m_pSplash->getLogoState());
    EXPECT_FALSE(m_pSplash->getLogoSprite());
    step();
    EXPECT_EQ(std::string("missing.ogv"), (char const*)m_pSplash->getCurrentLogo()->m_sFileName);
    EXPECT_FALSE(m_pSplash->getLogoSprite());
    step();
    EXPECT_EQ(std::string("logo"), (char const*)m_pSplash->getCurrentLogo()->m_sFileName);
    EXPECT_TRUE(m_pSplash->getLogoSprite());
}

} // namespace
