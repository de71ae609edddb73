// Video cutscenes in a real window with the sample movies of our encoder:
// a 600-pixel movie centred with four black bands, a movie at the screen's
// edge without empty bands, the 3-second jump of a click, Escape and Space
// on skippable and unskippable movies, several movies in a row, the skip
// button, pausing when the application or the mode is not active, a movie
// that cannot be opened, and the frame rate of 30 while the mode lives.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/story/videocutscenemode.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB BLACK{0, 0, 0};
const RGB LETTERBOX_RED{120, 30, 40};

class VideoCutsceneTest : public storytest::StoryFixture {
protected:
    VideoCutsceneMode* play(VideoCutsceneMode* pMode)
    {
        m_pApp->pushMode(pMode);
        return pMode;
    }
    // Frames of 1/30 s until the mode has a movie.
    void startMovie(VideoCutsceneMode* pMode)
    {
        for (int i = 0; i < 5 && !pMode->getVideo(); ++i)
            step(1.0f / 30.0f);
    }
    int bands(VideoCutsceneMode* pMode)
    {
        int n = 0;
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i)
            n += lSprites.getAt(i)->getZOrder() == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(VideoCutsceneTest, AMovieOf600PixelsIsCentredWithFourBlackBands)
{
    m_pBase->addSprite(new Sprite(solid(800, 600, Color(200, 200, 200, 255)), 0, 0, 0));
    EXPECT_EQ(60, m_pApp->getFrameRate());
    VideoCutsceneMode* pMode = play(new VideoCutsceneMode("letterbox.ogv", 0, 0, 1.0f, true));
    EXPECT_EQ(30, m_pApp->getFrameRate());
    EXPECT_EQ(0, pMode->getFlags() & (GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW | GameMode::MF_INPUT_BELOW));
    EXPECT_FALSE(pMode->getSkipButton()->isEnabled());
    startMovie(pMode);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(600, pMode->getVideo()->getWidth());
    EXPECT_EQ(450, pMode->getVideo()->getHeight());
    EXPECT_EQ(Point(100, 75), pMode->getVideo()->getPosition());
    EXPECT_EQ(4, bands(pMode));
    steps(3, 1.0f / 30.0f);
    EXPECT_TRUE(pMode->getSkipButton()->isEnabled());
    // The bands cover the grey screen below all round; the movie shows in
    // the middle.
    for (auto xy : std::vector<std::pair<int, int> >{{50, 300}, {750, 300}, {400, 30}, {400, 570}, {5, 5}})
        EXPECT_TRUE(near(BLACK, pixel(xy.first, xy.second))) << xy.first << "," << xy.second;
    EXPECT_TRUE(near(LETTERBOX_RED, pixel(400, 300), 12));
    EXPECT_TRUE(near(LETTERBOX_RED, pixel(105, 80), 12));

    // One second in, a click continues from about four seconds.
    while (pMode->getVideo()->getTime() < 1.0f)
        step(1.0f / 30.0f);
    clickAt(400, 300);
    EXPECT_NEAR(4.0f, pMode->getVideo()->getTime(), 0.15f);
    steps(2, 1.0f / 30.0f);
    // The square of second 4 is shown at (20 + 160, 20) of the movie.
    EXPECT_TRUE(near(RGB{230, 230, 120}, pixel(100 + 195, 75 + 35), 16));

    // Escape skips it; it was the last, so the mode ends; once it is
    // deleted the frame rate is 60 again.
    EXPECT_EQ(30, m_pApp->getFrameRate());
    tapKey(XK_Escape);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    step();
    EXPECT_EQ(60, m_pApp->getFrameRate());
}

// The logo movie and the case movies of the sample content, as the case
// list plays them (at 0, 0): centred in black bands, their scene reaching
// every corner of the 600 x 450 picture.
TEST_F(VideoCutsceneTest, TheStoryMoviesShowCentredAndWhole)
{
    testrows::eachRow({"quillmark.ogv", "harbour.ogv", "letter.ogv", "street_night.ogv"}, [&](char const* psMovie) {
        SCOPED_TRACE(psMovie);
        VideoCutsceneMode* pMode = play(new VideoCutsceneMode(psMovie, 0, 0, 1.0f, true));
        startMovie(pMode);
        ASSERT_TRUE(pMode->getVideo());
        EXPECT_EQ(600, pMode->getVideo()->getWidth());
        EXPECT_EQ(450, pMode->getVideo()->getHeight());
        EXPECT_EQ(Point(100, 75), pMode->getVideo()->getPosition());
        // Past the fade in, the middle of the story.
        while (pMode->getVideo() && pMode->getVideo()->getTime() < 2.5f)
            step(1.0f / 30.0f);
        ASSERT_TRUE(pMode->getVideo());
        for (auto xy : std::vector<std::pair<int, int> >{{95, 300}, {705, 300}, {400, 70}, {400, 530}, {5, 5}})
            EXPECT_TRUE(near(BLACK, pixel(xy.first, xy.second))) << xy.first << "," << xy.second;
        // Inside the picture, near each corner: the scene, not black.
        for (auto xy : std::vector<std::pair<int, int> >{{110, 85}, {690, 85}, {110, 515}, {690, 515}}) {
            RGB c = pixel(xy.first, xy.second);
            EXPECT_GT(c.r + c.g + c.b, 20) << xy.first << "," << xy.second;
        }
        std::string sName(psMovie);
        saveFrame("movie_" + sName.substr(0, sName.size() - 4));
        pMode->onCallback(VideoCutsceneMode::CB_SKIP_BUTTON, nullptr);
        step();
        EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    });
}

TEST_F(VideoCutsceneTest, AMovieAtTheScreensEdgeGetsNoEmptyBands)
{
    VideoCutsceneMode* pMode = play(new VideoCutsceneMode("shapes.ogv", 0, 0, 1.0f, true));
    startMovie(pMode);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(Point(0, 0), pMode->getVideo()->getPosition());
    // 320 x 240 at the top left: the bottom and the right band only.
    EXPECT_EQ(2, bands(pMode));
    pMode->onCallback(VideoCutsceneMode::CB_SKIP_BUTTON, nullptr);
    step();
}

TEST_F(VideoCutsceneTest, MoviesPlayInTurnAndOnlySkippableOnesYieldToTheKeys)
{
    VideoCutsceneMode* pMode = new VideoCutsceneMode("solid444.ogv", 0, 0, 1.0f, false);
    pMode->addVideo("shapes.ogv", 0, 0, 1.0f, true);
    pMode->addVideo("solid444.ogv", 10, 20, 1.0f, true);
    play(pMode);
    startMovie(pMode);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(128, pMode->getVideo()->getWidth());
    EXPECT_FALSE(pMode->isSkippable());
    // Not skippable: the keys do nothing.
    tapKey(XK_Escape);
    tapKey(XK_space);
    EXPECT_EQ(128, pMode->getVideo() ? pMode->getVideo()->getWidth() : -1);
    // It plays to its end (1 s); one frame without a movie, then the next.
    int nFrames = 0;
    while (pMode->getVideo() && nFrames < 100) {
        step(1.0f / 30.0f);
        ++nFrames;
    }
    EXPECT_NEAR(30, nFrames, 3);
    EXPECT_FALSE(pMode->getVideo());
    step(1.0f / 30.0f);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(320, pMode->getVideo()->getWidth());
    // Space skips a skippable movie; the next comes with the next update.
    tapKey(XK_space);
    EXPECT_FALSE(pMode->getVideo());
    step(1.0f / 30.0f);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(Point(10, 20), pMode->getVideo()->getPosition());
    EXPECT_EQ(0, pMode->getQueuedCount());
    // After the last one ends, the mode ends in the following update.
    while (pMode->getVideo())
        step(1.0f / 30.0f);
    EXPECT_EQ(pMode, m_pApp->getTopMode());
    step(1.0f / 30.0f);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_FALSE(m_pBase->heardInput());
}

TEST_F(VideoCutsceneTest, TheSkipButtonEndsEvenUnskippableMoviesWithMoreQueued)
{
    VideoCutsceneMode* pMode = new VideoCutsceneMode("shapes.ogv", 0, 0, 1.0f, false);
    pMode->addVideo("solid444.ogv", 0, 0, 1.0f, false);
    play(pMode);
    startMovie(pMode);
    step(1.0f / 30.0f);
    Rect rc = pMode->getSkipButton()->getBoundingRect();
    EXPECT_EQ(686, rc.left);
    EXPECT_EQ(529, rc.top);
    ASSERT_TRUE(pMode->getSkipButton()->isEnabled());
    clickAt(rc.left + 20, rc.top + 20);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    step();
}

TEST_F(VideoCutsceneTest, TheMoviePausesWhileTheApplicationOrTheModeIsInactive)
{
    VideoCutsceneMode* pMode = play(new VideoCutsceneMode("shapes.ogv", 0, 0, 1.0f, true));
    startMovie(pMode);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_TRUE(pMode->getVideo()->isPlaying());
    // Focus events may not come without a window manager: the
    // application's own entry points stand for them.
    m_pApp->onDeactivate();
    EXPECT_FALSE(pMode->getVideo()->isPlaying());
    float fTime = pMode->getVideo()->getTime();
    steps(10, 1.0f / 30.0f);
    EXPECT_EQ(fTime, pMode->getVideo()->getTime());
    m_pApp->onActivate();
    EXPECT_TRUE(pMode->getVideo()->isPlaying());
    // A mode pushed over it pauses it until it is the top mode again.
    storytest::BaseMode* pOver = new storytest::BaseMode;
    m_pApp->pushMode(pOver);
    EXPECT_FALSE(pMode->getVideo()->isPlaying());
    pOver->endMode();
    EXPECT_TRUE(pMode->getVideo()->isPlaying());
    // Quit from the in-game menu: the player goes back to the main menu.
    TAVProfile profile;
    profile.m_bQuitToMenu = false;
    g_pProfile = &profile;
    pMode->onCallback(VideoCutsceneMode::CB_QUIT_TO_MAIN_MENU, nullptr);
    g_pProfile = nullptr;
    EXPECT_TRUE(profile.m_bQuitToMenu);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    step();
}

TEST_F(VideoCutsceneTest, AMovieThatCannotBeOpenedIsPassedOver)
{
    VideoCutsceneMode* pMode = new VideoCutsceneMode("nosuchmovie.ogv", 0, 0, 1.0f, true);
    pMode->addVideo("../gamedata/shapes.ogv", 0, 0, 1.0f, true);
    pMode->addVideo("solid444.ogv", 0, 0, 1.0f, true);
    play(pMode);
    step(1.0f / 30.0f);
    EXPECT_FALSE(pMode->getVideo());
    step(1.0f / 30.0f);
    EXPECT_FALSE(pMode->getVideo());
    step(1.0f / 30.0f);
    ASSERT_TRUE(pMode->getVideo());
    EXPECT_EQ(128, pMode->getVideo()->getWidth());
    pMode->onCallback(VideoCutsceneMode::CB_SKIP_BUTTON, nullptr);
    step();
    // Nothing left to play at all: the mode ends by itself.
    VideoCutsceneMode* pEmpty = play(new VideoCutsceneMode("nosuchmovie.ogv", 0, 0, 1.0f, true));
    steps(3, 1.0f / 30.0f);
    EXPECT_NE(pEmpty, m_pApp->getTopMode());
    EXPECT_EQ(60, m_pApp->getFrameRate());
}

} // namespace
