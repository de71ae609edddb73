// The video sprite: a sprite that owns a movie decoder, shows its frames,
// passes on the player's sound volume, pauses, seeks forward and stops at
// the end of the movie with the last frame still shown; and movies on the
// screen of a real OpenGL window (the program runs its own X server).
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/testutil/movie_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/videosprite.h"

#include <SDL.h>

using namespace movietest;

class VideoSpriteTest : public MovieFixture {
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        // The silent driver: audio is not enabled, the movies run on the
        // time the updates give.
        openDummy();
        m_pApp->setSoundVolume(255);
    }

    KEL::SmartPtr<VideoSprite> makeSprite(char const* psName)
    {
        return KEL::SmartPtr<VideoSprite>(new VideoSprite(psName));
    }

    static SDLTheoraVideo* decoderOf(VideoSprite* pSprite)
    {
        return dynamic_cast<SDLTheoraVideo*>(pSprite->getDecoder());
    }
};

TEST_F(VideoSpriteTest, StartsPlayingAtOnceButShowsNothingBeforeTheFirstFrame)
{
    KEL::SmartPtr<VideoSprite> pSprite = makeSprite("shapes.ogv");
    SDLTheoraVideo* pDecoder = decoderOf(pSprite);
    ASSERT_NE(nullptr, pDecoder);
    EXPECT_TRUE(pSprite->isPlaying());
    EXPECT_TRUE(pDecoder->isPlaying());
    EXPECT_FALSE(pSprite->isFinished());
    EXPECT_FALSE(pSprite->isVisible());
    EXPECT_FALSE(pSprite->getImage());
    // The movie's size before any frame.
    EXPECT_EQ(320, pSprite->getWidth());
    EXPECT_EQ(240, pSprite->getHeight());
    // The movie's sound replaces the game's while it plays.
    EXPECT_TRUE(pSprite->isExclusiveAudio());
    EXPECT_TRUE(pDecoder->isExclusiveAudio());
    EXPECT_FLOAT_EQ(1.0f, pDecoder->getVolume());

    pSprite->update(0.05f);
    EXPECT_TRUE(pSprite->isVisible());
    ImagePtr pImage = pSprite->getImage();
    ASSERT_TRUE(pImage);
    EXPECT_EQ(320, pImage->getWidth());
    EXPECT_EQ(240, pImage->getHeight());
    EXPECT_EQ((void*)pDecoder->getPicture(), factory().m_pLastPixels);
    EXPECT_EQ(1, shapesFrameNumber(pDecoder->getPicture()));
    // No new frame due: the image stays.
    pSprite->update(0.01f);
    EXPECT_EQ(pImage, pSprite->getImage());
    EXPECT_FLOAT_EQ(0.06f, pSprite->getTime());
}

TEST_F(VideoSpriteTest, TheDecoderGetsTheMovieVolumeScaledByThePlayersSoundVolume)
{
    struct Case {
        int nSoundVolume;
        float fMovieVolume;
        float fExpected;
    } const cases[] = {
        {128, 1.0f, 128.0f / 255.0f},
        {255, 0.5f, 0.5f},
        {51, 0.5f, 0.1f},
        {0, 1.0f, 0.0f},
    };
    KEL::SmartPtr<VideoSprite> pSprite = makeSprite("shapes.ogv");
    SDLTheoraVideo* pDecoder = decoderOf(pSprite);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.nSoundVolume) + " x " + std::to_string(c.fMovieVolume));
        m_pApp->setSoundVolume(c.nSoundVolume);
        pSprite->setVolume(c.fMovieVolume);
        EXPECT_FLOAT_EQ(c.fMovieVolume, pSprite->getVolume());
        EXPECT_FLOAT_EQ(c.fExpected, pDecoder->getVolume());
    }
    // A change of the player's volume reaches the movie with the next update.
    m_pApp->setSoundVolume(255);
    pSprite->setVolume(1.0f);
    m_pApp->setSoundVolume(0);
    EXPECT_FLOAT_EQ(1.0f, pDecoder->getVolume());
    pSprite->update(0.01f);
    EXPECT_FLOAT_EQ(0.0f, pDecoder->getVolume());
}

TEST_F(VideoSpriteTest, PausingKeepsThePictureAndHoldsTheMovie)
{
    KEL::SmartPtr<VideoSprite> pSprite = makeSprite("shapes.ogv");
    SDLTheoraVideo* pDecoder = decoderOf(pSprite);
    pSprite->update(0.1f);
    ImagePtr pImage = pSprite->getImage();
    ASSERT_TRUE(pImage);
    pSprite->pause();
    EXPECT_FALSE(pSprite->isPlaying());
    EXPECT_FALSE(pDecoder->isPlaying());
    for (int i = 0; i < 5; ++i)
        pSprite->update(0.1f);
    EXPECT_FLOAT_EQ(0.1f, pSprite->getTime());
    EXPECT_EQ(pImage, pSprite->getImage());
    EXPECT_TRUE(pSprite->isVisible());
    // Resumed, the movie goes on from where it stood.
    pSprite->play();
    EXPECT_TRUE(pDecoder->isPlaying());
    pSprite->update(0.11f);
    EXPECT_FLOAT_EQ(0.21f, pSprite->getTime());
    EXPECT_EQ(5, shapesFrameNumber(pDecoder->getPicture()));
}

TEST_F(VideoSpriteTest, AtTheEndPlayingStopsAndTheLastFrameStays)
{
    // solid444: 15 frames, 1 s.
    KEL::SmartPtr<VideoSprite> pSprite = makeSprite("solid444.ogv");
    ImagePtr pLast;
    int nUpdates = 0;
    while (!pSprite->isFinished() && nUpdates < 100) {
        pSprite->update(0.05f);
        ++nUpdates;
        if (!pSprite->isFinished())
            pLast = pSprite->getImage();
    }
    ASSERT_TRUE(pSprite->isFinished());
    EXPECT_FALSE(pSprite->isPlaying());
    EXPECT_EQ(pLast, pSprite->getImage());
    EXPECT_TRUE(pSprite->isVisible());
    float fEnd = pSprite->getTime();
    EXPECT_GT(fEnd, 1.0f);
    // Finished stays finished; updates do nothing.
    pSprite->update(0.5f);
    EXPECT_TRUE(pSprite->isFinished());
    EXPECT_EQ(fEnd, pSprite->getTime());
    // Playing again: there is no rewind, so the next update ends it again.
    pSprite->play();
    EXPECT_FALSE(pSprite->isFinished());
    EXPECT_TRUE(pSprite->isPlaying());
    pSprite->update(0.05f);
    EXPECT_TRUE(pSprite->isFinished());
    EXPECT_FALSE(pSprite->isPlaying());
    EXPECT_EQ(pLast, pSprite->getImage());
}

TEST_F(VideoSpriteTest, SeeksForwardOnly)
{
    KEL::SmartPtr<VideoSprite> pSprite = makeSprite("shapes.ogv");
    pSprite->update(0.1f);
    pSprite->seek(1.01f);
    EXPECT_FLOAT_EQ(1.01f, pSprite->getTime());
    for (int i = 0; i < 20 && shapesFrameNumber(decoderOf(pSprite)->getPicture()) != 25; ++i)
        pSprite->update(0.0f);
    EXPECT_EQ(25, shapesFrameNumber(decoderOf(pSprite)->getPicture()));
    EXPECT_EQ("Theora : Backwards seek not implemented\n", exceptionMessage([&] { pSprite->seek(0.5f); }));
}

TEST_F(VideoSpriteTest, AMovieThatDoesNotOpenLeavesAnEmptySpriteThatNeverFinishes)
{
    for (bool bDecoders : {true, false}) {
        SCOPED_TRACE(bDecoders ? "missing file" : "no decoder");
        m_pMoviePlatform->m_bDecoders = bDecoders;
        KEL::SmartPtr<VideoSprite> pSprite = makeSprite("nosuchmovie.ogv");
        EXPECT_FALSE(pSprite->isPlaying());
        EXPECT_FALSE(pSprite->isFinished());
        EXPECT_EQ(0, pSprite->getWidth());
        EXPECT_EQ(0.0f, pSprite->getTime());
        EXPECT_FALSE(pSprite->isExclusiveAudio());
        pSprite->play();
        for (int i = 0; i < 5; ++i)
            pSprite->update(1.0f);
        EXPECT_FALSE(pSprite->isFinished());
        EXPECT_FALSE(pSprite->getImage());
        EXPECT_FALSE(pSprite->isVisible());
    }
}

TEST_F(VideoSpriteTest, ACorruptMovieThrowsOutOfTheConstructor)
{
    std::vector<Packet> packets = readPackets(sampleMovie("solid444.ogv"));
    packetOf(packets, theoraSerial(packets), 2).sData = std::string("\x82theora\x01\x02\x03", 10);
    writePackets(m_temp.file("broken.ogv"), packets);
    EXPECT_EQ("Error parsing Theora stream headers; corrupt stream?", exceptionMessage([&] { makeSprite("broken.ogv"); }));
}

// With sound the movie clock is the sound the mixer consumed.
class VideoSpriteSoundTest : public MovieFixture {
};

TEST_F(VideoSpriteSoundTest, WithSoundAPausedMovieContinuesWhereItsSoundStopped)
{
    openDriver(2048, 44100);
    m_pApp->setSoundVolume(255);
    KEL::SmartPtr<VideoSprite> pSprite(new VideoSprite("shapes.ogv"));
    ASSERT_TRUE(audiotest::waitFor([&] {
        pSprite->update(0.016f);
        return pSprite->getTime() > 0.2f;
    }));
    EXPECT_TRUE(pSprite->isVisible());
    pSprite->pause();
    SDL_LockAudio(); // a mixing pass that is running ends first
    SDL_UnlockAudio();
    float fStopped = pSprite->getTime();
    ImagePtr pImage = pSprite->getImage();
    for (int i = 0; i < 10; ++i) {
        pSprite->update(0.016f);
        audiotest::sleepMs(10);
    }
    EXPECT_EQ(fStopped, pSprite->getTime());
    EXPECT_EQ(pImage, pSprite->getImage());
    pSprite->play();
    EXPECT_TRUE(audiotest::waitFor([&] { return pSprite->getTime() > fStopped; }));
    EXPECT_LT(pSprite->getTime(), fStopped + 0.5f);
}

// ---------------------------------------------------------------------------
// On the screen

class VideoSpriteDrawTest : public tilestest::DrawFixture {
protected:
    KEL::SmartPtr<VideoSprite> addMovie(char const* psName, float fX, float fY)
    {
        KEL::SmartPtr<VideoSprite> pSprite(new VideoSprite(psName));
        pSprite->setPosition(fX, fY);
        m_pMode->addSprite(SpritePtr(pSprite.getObject()));
        return pSprite;
    }

    // The frame number of the movie "shapes" shown with its top left corner
    // at (nX, nY): eight squares along its top.
    int shownNumber(int nX, int nY)
    {
        int nNumber = 0;
        for (int i = 0; i < 8; ++i) {
            tilestest::RGB c = pixel(nX + 16 * (i + 1) + 8, nY + 24);
            nNumber = 2 * nNumber + ((c.r + c.g + c.b) / 3 > 128 ? 1 : 0);
        }
        return nNumber;
    }
};

TEST_F(VideoSpriteDrawTest, TheSolidMovieShowsItsConvertedColourOnTheScreen)
{
    KEL::SmartPtr<VideoSprite> pSprite = addMovie("solid444.ogv", 100.0f, 50.0f);
    frame(tilestest::RGB{0, 0, 255});
    // Nothing before the first frame.
    EXPECT_TRUE(tilestest::near(tilestest::RGB{0, 0, 255}, pixel(160, 100)));
    pSprite->update(0.05f);
    frame(tilestest::RGB{0, 0, 255});
    // Y' 152, Cb 96, Cr 184 become (228, 123, 97) over 128 x 96 pixels.
    tilestest::RGB const movie{228, 123, 97};
    for (auto const& p : std::vector<std::pair<int, int>>{{100, 50}, {227, 50}, {100, 145}, {227, 145}, {164, 98}})
        EXPECT_TRUE(tilestest::near(movie, pixel(p.first, p.second), 1)) << p.first << "," << p.second;
    for (auto const& p : std::vector<std::pair<int, int>>{{99, 60}, {228, 60}, {120, 49}, {120, 146}})
        EXPECT_TRUE(tilestest::near(tilestest::RGB{0, 0, 255}, pixel(p.first, p.second))) << p.first << "," << p.second;
}

TEST_F(VideoSpriteDrawTest, EveryNewFrameReachesTheScreen)
{
    KEL::SmartPtr<VideoSprite> pSprite = addMovie("shapes.ogv", 200.0f, 100.0f);
    for (float fTime : {0.05f, 0.41f, 1.01f, 1.53f}) {
        SCOPED_TRACE(fTime);
        pSprite->update(fTime - pSprite->getTime());
        frame();
        EXPECT_EQ((int)(fTime * 25.0f), shownNumber(200, 100));
    }
}

TEST_F(VideoSpriteDrawTest, AMovieCutShortEndsWithItsLastWholeFrameOnTheScreen)
{
    // A copy of "shapes" that stops in the middle of a page, with neither
    // stream's end mark.
    std::string const sShapes = enginetest::readFile(TAV_BINARY_DIR "/gamedata/shapes.ogv");
    std::vector<size_t> ends = pageEnds(sShapes);
    ASSERT_GT(ends.size(), 4u);
    size_t nMiddle = ends.size() / 2;
    std::string const sCut = sShapes.substr(0, ends[nMiddle] + (ends[nMiddle + 1] - ends[nMiddle]) / 2);
    int const nFrames = contentsOf(sCut).nFrames;
    ASSERT_GT(nFrames, 5);
    ASSERT_LT(nFrames, 45);
    writeFile(m_sFolder + "/cut.ogv", sCut);
    m_pApp->addResourceFolder(m_sFolder.c_str(), true);

    KEL::SmartPtr<VideoSprite> pSprite = addMovie("cut.ogv", 200.0f, 100.0f);
    int nUpdates = 0;
    while (!pSprite->isFinished() && nUpdates < 100) {
        pSprite->update(0.03f);
        ++nUpdates;
        frame();
    }
    ASSERT_TRUE(pSprite->isFinished());
    EXPECT_FALSE(pSprite->isPlaying());
    // Audio is not enabled: the end comes with the first update past the
    // last frame's time.
    EXPECT_GT(nUpdates * 0.03, nFrames / 25.0);
    EXPECT_LT((nUpdates - 1) * 0.03, nFrames / 25.0 + 1e-4);
    EXPECT_EQ(nFrames - 1, shownNumber(200, 100));
}
