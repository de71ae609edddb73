// Soundtrack manager: contexts read from soundtrack scripts with their
// error texts, shuffled playlists, whole-second pauses counted from the end
// of a track, the context switch modes, environment and random sounds, the
// application's soundtrack services and the sample content's script. The
// sound goes to a recording driver (or the silent driver); no device opens.
#include "engine/sound/soundtrackmanager.h"

#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundsample.h"
#include "engine/sound/sounds.h"
#include "engine/testutil/engine_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/error.h"
#include "kel/random.h"
#include "kel/tokenfilereader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using enginetest::AppFixture;

// The null pointer ends each list, as no length is passed along with it. RecLoader hands the list
// to the application's resource lookup, so a script may name a file without its extension.
char const* const kSampleExts[] = {".ogg", ".wav", ".voc", nullptr};
char const* const kMusicExts[] = {".ogg", ".wav", ".xm", nullptr};

class RecSample : public Sample {
public:
    // Sets the name field inherited from Sample. RecordingDriver::playSample asks getName() for it
    // when it writes its log.
    explicit RecSample(char const* psName) { m_sName = psName; }
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
};

class RecMusic : public Music {
public:
    explicit RecMusic(char const* psName) : m_sName(psName) {}
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
    // A field of this class, so playMusic() has to cast the Music it gets back to RecMusic to read
    // it.
    std::string m_sName;
};

// Knows the names the test gives it and whatever the resource lookup finds
// with the extensions.
template <class Base, class Impl>
class RecLoader : public IResourceLoader<Base> {
public:
    explicit RecLoader(char const* const* ppExtensions) : m_ppExtensions(ppExtensions) {}
    // Makes an object for any name and never fails. Whether a name counts as missing is decided by
    // exists() alone.
    Base* load(char const* psName) override { return new Impl(psName); }
    bool exists(char const* psName) override
    {
        // The comparison is case-sensitive and the tests list their names in lower case. The
        // resource lookup runs only for names that are not listed, and an empty path means not
        // found.
        return m_known.count(psName) ||
               GameApp::getInstance()->findResource(psName, m_ppExtensions).getLength() > 0;
    }
    std::set<std::string> m_known;
    char const* const* m_ppExtensions;
};

// A mixer of eight channels that plays nothing: sounds play until the test
// ends or halts them, and music plays until the test ends it.
class RecordingDriver : public IAudioDriver {
public:
    // An entry has two silent states: after endChannel() it keeps its name with bPlaying false,
    // while after stopChannel() it is gone, name included.
    struct Channel {
        std::string sName;
        bool bPlaying = false;
    };

    // What the manager asked of the driver, in order. Starting and stopping sounds or music and
    // update() are logged; queries, volumes, positions and pauses are not, so they never disturb
    // an expected list.
    std::vector<std::string> m_calls;
    std::map<int, Channel> m_channels;
    bool m_bMusicPlaying = false;
    RecLoader<Sample, RecSample> m_sampleLoader{kSampleExts};
    RecLoader<Music, RecMusic> m_musicLoader{kMusicExts};

    bool init() override { return true; }
    void shutdown() override {}
    void setDisabled(bool) override {}
    int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) override
    {
        // -1 asks for the lowest free channel. Reading m_channels[i] creates a missing entry as
        // idle, so a channel never used counts as free. With all eight busy the result is -1 and
        // nothing is logged.
        if (nChannel == -1) {
            for (int i = 0; i < 8 && nChannel == -1; ++i)
                if (!m_channels[i].bPlaying)
                    nChannel = i;
            if (nChannel == -1)
                return -1;
        }
        std::string sName = (char const*)pSample->getName();
        // A channel named by the caller is taken over even while it plays, which is how the tests
        // cut a sound off.
        m_channels[nChannel] = Channel{sName, true};
        // The entry looks like "play wind 0 loop", or "play chime 0" for a single play. Tests take
        // the name and the channel number out of this text, so its format matters to them.
        m_calls.push_back("play " + sName + " " + std::to_string(nChannel) + (bLoop ? " loop" : ""));
        return nChannel;
    }
    void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop) override
    {
        m_bMusicPlaying = true;
        // The music must come from this driver's own loader, since the cast finds no RecMusic in
        // any other object.
        m_calls.push_back("music " + dynamic_cast<RecMusic*>(pMusic.getObject())->m_sName + (bLoop ? " loop" : ""));
    }
    void setMusicPosition(float) override {}
    float getSoundVolume() override { return 1.0f; }
    void setSoundVolume(float) override {}
    float getMusicVolume() override { return 1.0f; }
    void setMusicVolume(float) override {}
    void setChannelPanning(int, unsigned char, unsigned char) override {}
    void setChannelPosition(int, float, float) override {}
    KEL::String getChannelSampleName(int nChannel) override
    {
        auto it = m_channels.find(nChannel);
        // A channel never used or halted gives an empty name; one whose sound ended by itself
        // still gives the old name.
        return KEL::String(it == m_channels.end() ? "" : it->second.sName.c_str());
    }
    bool isChannelPlaying(int nChannel) override
    {
        auto it = m_channels.find(nChannel);
        return it != m_channels.end() && it->second.bPlaying;
    }
    void stopChannel(int nChannel, float) override
    {
        m_calls.push_back("stop " + std::to_string(nChannel));
        // -1 stands for every channel, as in SDL_mixer.
        if (nChannel == -1)
            m_channels.clear();
        else
            m_channels.erase(nChannel);
    }
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    bool isMusicPlaying() override { return m_bMusicPlaying; }
    void stopMusic(float) override
    {
        // Logged even when no music plays. Expected lists therefore hold "stop music" for a
        // context's very first start too.
        m_bMusicPlaying = false;
        m_calls.push_back("stop music");
    }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void pauseAll(bool) override {}
    IResourceLoader<Sample>* getSampleLoader() override { return &m_sampleLoader; }
    IResourceLoader<Music>* getMusicLoader() override { return &m_musicLoader; }
    void update(float) override { m_calls.push_back("update"); }

    // A sound that ends by itself keeps its sample name on the channel.
    void endChannel(int nChannel) { m_channels[nChannel].bPlaying = false; }

    std::vector<std::string> take()
    {
        std::vector<std::string> calls;
        // The swap leaves the log empty, so each expectation covers just the calls made since the
        // last take().
        calls.swap(m_calls);
        return calls;
    }
};

// The application's owned pointers, reached through a derived class.
struct AppAccess : GameApp {
    // A protected member may be named through the derived class, and the resulting member pointer
    // still has the type of a GameApp member. It therefore works on the real application object,
    // which is no AppAccess. The reference lets a test replace the pointer itself.
    static SoundtrackManager*& manager(GameApp* pApp) { return pApp->*(&AppAccess::m_pSoundtrackManager); }
    static bool& audioEnabled(GameApp* pApp) { return pApp->*(&AppAccess::m_bAudioEnabled); }
    static IAudioDriver*& driver(GameApp* pApp) { return pApp->*(&AppAccess::m_pAudioDriver); }
};

// The exception's text when it is an E, else a note of what happened.
template <class E>
std::string failureOf(std::function<void()> const& action)
{
    // The handler for E stands first because the KEL::Exception handler below would otherwise take
    // it as well. A wrong type comes back with a prefix, so comparing one string checks both type
    // and text, and a mismatch shows what was thrown.
    try {
        action();
    } catch (E& e) {
        return e.getMessage();
    } catch (KEL::Exception& e) {
        return std::string("other exception: ") + e.getMessage();
    }
    return "no exception";
}

std::vector<std::string> tracksOf(SMContext const* pContext)
{
    std::vector<std::string> tracks;
    for (int i = 0; i < pContext->lTracks.getLength(); ++i)
        tracks.push_back((char const*)pContext->lTracks.getAt(i));
    return tracks;
}

std::map<std::string, int> environmentOf(SMContext const* pContext)
{
    // Maps each sound's name to its channel, or to -1 when it has none. The sorted map makes the
    // result independent of the order in which the hash returns its keys.
    std::map<std::string, int> sounds;
    KEL::List<KEL::String> lKeys = pContext->hEnvironmentSounds.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        sounds[(char const*)lKeys.getAt(i)] = pContext->hEnvironmentSounds.getAt(lKeys.getAt(i));
    return sounds;
}

std::vector<std::string> randomSoundsOf(SMContext const* pContext)
{
    std::vector<std::string> sounds;
    for (int i = 0; i < pContext->lRandomSounds.getLength(); ++i) {
        SMRandomSound const* pSound = pContext->lRandomSounds.getAt(i);
        // The delays are cut to whole numbers to keep the text short: 4 and 8 give "chime 4 8",
        // but 0.5 would show as 0.
        sounds.push_back(std::string((char const*)pSound->sName) + " " + std::to_string((int)pSound->fMinDelay) +
                         " " + std::to_string((int)pSound->fMaxDelay));
    }
    return sounds;
}

using Calls = std::vector<std::string>;

} // namespace

class SoundtrackTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The seed has to be set before the manager is built, since a manager draws its track
        // order from the seed in force then. The driver also comes first, because the manager's
        // constructor asserts that there is one.
        KEL::Random::setFixedSeed(20240611u);
        m_pDriver = new RecordingDriver;
        m_pDriver->m_musicLoader.m_known = {"a", "b", "c", "calm", "storm", "x", "y", "z"};
        m_pDriver->m_sampleLoader.m_known = {"wind", "rain", "bird", "click", "chime"};
        useDriver(m_pDriver, true);
        m_pManager = newManager();
    }

    void TearDown() override
    {
        // The application deletes the manager, then the test its driver.
        AppFixture::TearDown();
        // The manager is gone by now, so nothing of it can still call the driver. Deleting
        // m_pDummy does nothing in the tests that leave it null.
        delete m_pDriver;
        delete m_pDummy;
        // Without this the fixed seed would stay in force for the tests that follow.
        KEL::Random::clearFixedSeed();
    }

    void useDriver(IAudioDriver* pDriver, bool bEnabled)
    {
        // The driver and the loaders of both caches change together, so that names are looked up
        // and loaded by the driver that will play them. A manager for the new driver is built
        // afterwards with newManager().
        AppAccess::driver(m_pApp) = pDriver;
        AppAccess::audioEnabled(m_pApp) = bEnabled;
        m_pApp->getSampleCache().setLoader(pDriver->getSampleLoader());
        m_pApp->getMusicCache().setLoader(pDriver->getMusicLoader());
    }

    // A manager over the current driver, owned by the application.
    SoundtrackManager* newManager()
    {
        // A reference to the application's own pointer, so the application deletes the new manager
        // at its end. The old manager dies here, which is why callers assign the result to
        // m_pManager at once.
        SoundtrackManager*& pSlot = AppAccess::manager(m_pApp);
        delete pSlot;
        pSlot = new SoundtrackManager;
        return pSlot;
    }

    void read(std::string const& sScript)
    {
        m_pManager->readLines(new KEL::TokenFileReader(sScript.c_str()), nullptr);
        // Drops the "stop music" that a finished script causes, so tests start with an empty log.
        // When the script throws, this line is not reached.
        m_pDriver->take();
    }

    // Updates in steps until the driver is asked for something; the seconds
    // that took (or -1 when nothing happened within the limit).
    float secondsUntilCall(float fStep, float fLimit)
    {
        // The time includes the step in which the call came, so the result is a multiple of fStep.
        // The log must be empty on entry, or a leftover call would end the loop after one step.
        // The new call stays in the log for the caller to take.
        float fTime = 0.0f;
        while (fTime < fLimit) {
            m_pManager->update(fStep);
            fTime += fStep;
            if (!m_pDriver->m_calls.empty())
                return fTime;
        }
        return -1.0f;
    }

    // Ends the track that plays and updates until the next one starts; the
    // track's name.
    std::string nextTrack()
    {
        // Just one short update follows the end of the track, so this suits contexts without a
        // pause. During a pause the result would be "unexpected: 0 calls".
        m_pDriver->m_bMusicPlaying = false;
        m_pManager->update(0.016f);
        Calls calls = m_pDriver->take();
        return calls.size() == 1 ? calls[0] : "unexpected: " + std::to_string(calls.size()) + " calls";
    }

    RecordingDriver* m_pDriver = nullptr;
    DummyAudioDriver* m_pDummy = nullptr;
    // Not owned here: it points to the manager that the application holds and deletes.
    SoundtrackManager* m_pManager = nullptr;
};

// ---------------------------------------------------------------------------
// Scripts

TEST_F(SoundtrackTest, ScriptFillsContextsWithLowerCasedNamesAndEndsWithNoneCurrent)
{
    // Calls readLines() directly because read() would throw away the "stop music" checked below.
    // The script mixes the case of its keywords, adds tokens after a context name, uses an unknown
    // keyword (FlyAway) and fills a template, where $1 becomes Click.
    m_pManager->readLines(new KEL::TokenFileReader("# the forest\n"
                                                   "context Forest extra tokens\n"
                                                   "BACKGROUNDMUSIC Calm\n"
                                                   "BackgroundMusic Missing\n"
                                                   "BackgroundMusicDelay 2.5 4\n"
                                                   "EnvironmentSound WIND\n"
                                                   "EnvironmentSound wind\n"
                                                   "EnvironmentSound nowhere\n"
                                                   "RandomSound nosuch 1 2\n"
                                                   "FlyAway 1 2 3\n"
                                                   "DefTemplate amb\n"
                                                   "RandomSound $1 1 2\n"
                                                   "EndTemplate\n"
                                                   "Template amb Click\n"
                                                   "Context Town\n"
                                                   "Loop false\n"),
                          nullptr);
    // The finished script leaves no context current and stops the music.
    EXPECT_EQ(Calls{"stop music"}, m_pDriver->take());
    EXPECT_EQ(nullptr, m_pManager->getCurrentContext());
    EXPECT_EQ(KEL::String(), m_pManager->getCurrentTrack());

    EXPECT_TRUE(m_pManager->hasContext("FOREST"));
    EXPECT_TRUE(m_pManager->hasContext("town"));
    EXPECT_FALSE(m_pManager->hasContext("Calm"));
    SMContext* pForest = m_pManager->findContext("forest");
    ASSERT_NE(nullptr, pForest);
    // Missing tracks and samples are skipped; the rest is lower-cased.
    EXPECT_EQ((std::vector<std::string>{"calm"}), tracksOf(pForest));
    // The index of the last track added: 0 with one track, and 1 in the test below that adds two.
    EXPECT_EQ(0, pForest->nNextIndex);
    EXPECT_EQ(2.5f, pForest->fMusicMinDelay);
    EXPECT_EQ(4.0f, pForest->fMusicMaxDelay);
    // WIND and wind become one key after lower-casing, so the sound is held once. -1 says that it
    // is not playing yet.
    EXPECT_EQ((std::map<std::string, int>{{"wind", -1}}), environmentOf(pForest));
    EXPECT_EQ((std::vector<std::string>{"click 1 2"}), randomSoundsOf(pForest));

    SMContext* pTown = m_pManager->findContext("Town");
    ASSERT_NE(nullptr, pTown);
    EXPECT_TRUE(tracksOf(pTown).empty());
    // "Loop false" is stored as a delay so large that it serves as a marker for no next track, not
    // as a separate flag.
    EXPECT_EQ(SM_NO_NEXT_TRACK_DELAY, pTown->fMusicMinDelay);
    EXPECT_EQ(2123456768.0f, pTown->fMusicMaxDelay);
}

TEST_F(SoundtrackTest, ScriptErrorsCarryTheirTexts)
{
    struct Case {
        char const* psScript;
        bool bAssert; // AssertFailException, else FatalErrorException
        char const* psMessage;
    };
    // Each row holds the smallest script that reaches its error: a keyword before any context, too
    // few tokens, a range whose first number is the greater one, or a name defined twice in
    // different case.
    Case const cases[] = {
        {"Context Forest\nContext forest\n", false, "Context forest already defined"},
        {"BackgroundMusic a\n", true, "Assertion failed : m_pContext"},
        {"Loop true\n", true, "Assertion failed : m_pContext"},
        {"BackgroundMusicDelay 1 2\n", true, "Assertion failed : m_pContext"},
        {"EnvironmentSound wind\n", true, "Assertion failed : m_pContext"},
        {"RandomSound click 1 2\n", true, "Assertion failed : m_pContext"},
        {"Context\n", true, "Assertion failed : lTokens.size() >= 2"},
        {"Context x\nBackgroundMusic\n", true, "Assertion failed : lTokens.size() >= 2"},
        {"Context x\nLoop\n", true, "Assertion failed : lTokens.size() >= 2"},
        {"Context x\nEnvironmentSound\n", true, "Assertion failed : lTokens.size() >= 2"},
        {"Context x\nBackgroundMusicDelay 1\n", true, "Assertion failed : lTokens.size() >= 3"},
        {"Context x\nRandomSound click 1\n", true, "Assertion failed : lTokens.size() >= 4"},
        {"Context x\nBackgroundMusicDelay 5 2\n", true,
         "Assertion failed : m_pContext->fMusicMinDelay <= m_pContext->fMusicMaxDelay"},
        {"Context x\nRandomSound click 5 2\n", true, "Assertion failed : pSound->fMinDelay <= pSound->fMaxDelay"},
    };
    for (Case const& c : cases) {
        // Contexts outlive a failed script and many rows define "x" again, so with a shared
        // manager the second of them would fail with "already defined".
        m_pManager = newManager();
        auto action = [&] { read(c.psScript); };
        // The exception type is a template argument, so the flag has to choose between two calls.
        // The right text in the wrong type fails too, because failureOf() puts a prefix before it.
        std::string sFailure = c.bAssert ? failureOf<KEL::AssertFailException>(action)
                                         : failureOf<KEL::FatalErrorException>(action);
        EXPECT_EQ(c.psMessage, sFailure) << c.psScript;
    }

    // A reversed range stays stored; a reversed random sound is not added.
    m_pManager = newManager();
    EXPECT_THROW(read("Context x\nBackgroundMusicDelay 5 2\n"), KEL::AssertFailException);
    EXPECT_EQ(5.0f, m_pManager->findContext("x")->fMusicMinDelay);
    EXPECT_EQ(2.0f, m_pManager->findContext("x")->fMusicMaxDelay);
    m_pManager = newManager();
    EXPECT_THROW(read("Context x\nRandomSound click 5 2\n"), KEL::AssertFailException);
    EXPECT_TRUE(randomSoundsOf(m_pManager->findContext("x")).empty());

    // Selecting an undefined context names it lower-cased.
    EXPECT_EQ("Music context 'nowhere' not defined",
              failureOf<KEL::FatalErrorException>([&] { m_pManager->setContext("NoWhere", 0); }));
}

TEST_F(SoundtrackTest, ConstructionAndUpdateNeedTheDriverAndTheApplication)
{
    AppAccess::driver(m_pApp) = nullptr;
    EXPECT_EQ("Assertion failed : m_pAD", failureOf<KEL::AssertFailException>([] { SoundtrackManager manager; }));
    // Put back before anything else runs, as the manager of SetUp is updated below and the
    // application is torn down later.
    AppAccess::driver(m_pApp) = m_pDriver;

    ISounds* pSounds = Service<ISounds>::get();
    Service<ISounds>::install(nullptr);
    // failureOf() turns the exception into text, so the next line is reached and the sound service
    // is installed again even though the update throws.
    std::string sFailure = failureOf<KEL::AssertFailException>([&] { m_pManager->update(0.0f); });
    Service<ISounds>::install(pSounds);
    EXPECT_EQ("Assertion failed : pSounds", sFailure);
}

TEST_F(SoundtrackTest, CreateContextReplacesAndAddTrackKeepsTheName)
{
    read("Context Mix\nBackgroundMusic a\nBackgroundMusic b\nBackgroundMusicDelay 1 2\n");
    // Unlike a second "Context" line in a script, which is an error, this call replaces the
    // context. It also makes the new one current, so addTrack() has a target.
    m_pManager->createContext("MIX");
    SMContext* pMix = m_pManager->findContext("mix");
    EXPECT_EQ(pMix, m_pManager->getCurrentContext());
    EXPECT_TRUE(tracksOf(pMix).empty());
    EXPECT_EQ(0.0f, pMix->fMusicMaxDelay);
    m_pManager->addTrack("X");
    m_pManager->addTrack("y");
    // The "X" stays upper case: names are lower-cased on the way through a script, not by
    // addTrack().
    EXPECT_EQ((std::vector<std::string>{"X", "y"}), tracksOf(pMix));
    EXPECT_EQ(1, pMix->nNextIndex);

    // After stop() no context is current, and both calls below need one.
    m_pManager->stop();
    EXPECT_EQ("Assertion failed : m_pContext", failureOf<KEL::AssertFailException>([&] { m_pManager->addTrack("a"); }));
    EXPECT_EQ("Assertion failed : m_pContext",
              failureOf<KEL::AssertFailException>([&] { m_pManager->setMusicDelay(0.0f, 1.0f); }));
}

// ---------------------------------------------------------------------------
// Music

TEST_F(SoundtrackTest, ShuffledTracksPlayEachOncePerPass)
{
    std::string const sScript = "Context Menu\nBackgroundMusic A\nBackgroundMusic b\nBackgroundMusic c\nLoop true\n";
    auto playPasses = [&](int nPasses) {
        std::vector<std::string> plays;
        m_pManager->setContext("MENU", 0);
        Calls first = m_pDriver->take();
        // The two calls are "stop music" and the first track, so back() is the play. The other 14
        // of the 15 plays come from nextTrack().
        EXPECT_EQ(2u, first.size());
        plays.push_back(first.back());
        while ((int)plays.size() < 3 * nPasses)
            plays.push_back(nextTrack());
        return plays;
    };
    read(sScript);
    std::vector<std::string> plays = playPasses(5);

    std::set<std::vector<std::string>> orders;
    for (int nPass = 0; nPass < 5; ++nPass) {
        // Pass n covers the plays 3n to 3n + 2; pass 2, for example, holds plays 6, 7 and 8.
        std::vector<std::string> pass(plays.begin() + 3 * nPass, plays.begin() + 3 * nPass + 3);
        orders.insert(pass);
        // Three plays that form a set of three names mean that no track came twice within the
        // pass.
        EXPECT_EQ((std::set<std::string>{"music a", "music b", "music c"}), std::set<std::string>(pass.begin(), pass.end()))
            << "pass " << nPass;
    }
    EXPECT_GT(orders.size(), 1u) << "every pass came in the same order";

    // A manager built under the same fixed seed draws the same order.
    m_pManager = newManager();
    read(sScript);
    EXPECT_EQ(plays, playPasses(5));
}

TEST_F(SoundtrackTest, PausesAreWholeSecondsCountedFromTheEndOfEachTrack)
{
    read("Context calm\nBackgroundMusic a\nBackgroundMusic b\nBackgroundMusicDelay 2.7 5.9\n");
    m_pManager->setContext("calm", 0);
    m_pDriver->take();
    // Exact floats can serve as set members here because every pause is a sum of steps of 0.25.
    std::set<float> pauses;
    for (int i = 0; i < 40; ++i) {
        // While the track plays the pause does not run.
        for (int j = 0; j < 10; ++j)
            m_pManager->update(10.0f);
        // 100 s have gone by, far more than the longest pause, so a pause that ran during the
        // track would have started another one.
        ASSERT_TRUE(m_pDriver->m_calls.empty());
        m_pDriver->m_bMusicPlaying = false;
        // A pause of 2 s is found after eight steps. The limit of 10 s lies above the longest
        // pause, so -1 would mean that no track followed.
        float fPause = secondsUntilCall(0.25f, 10.0f);
        pauses.insert(fPause);
        ASSERT_EQ(1u, m_pDriver->take().size());
    }
    // From the range 2.7 to 5.9 come the whole seconds 2 to 5, both ends included. Forty rounds
    // give each of the four values ample chance to turn up.
    EXPECT_EQ((std::set<float>{2.0f, 3.0f, 4.0f, 5.0f}), pauses);
}

TEST_F(SoundtrackTest, LoopTrueFollowsAtOnceAndLoopFalsePlaysOneTrack)
{
    read("Context again\nBackgroundMusic a\nLoop true\n"
         "Context once\nBackgroundMusic a\nBackgroundMusic b\nLoop false\n"
         "Context later\nBackgroundMusic a\nLoop false\nBackgroundMusicDelay 1 1\n");

    m_pManager->setContext("again", 0);
    EXPECT_EQ((Calls{"stop music", "music a"}), m_pDriver->take());
    EXPECT_EQ("music a", nextTrack());
    EXPECT_EQ(KEL::String("a"), m_pManager->getCurrentTrack());

    m_pManager->setContext("once", 0);
    // Just the count is checked, since the shuffle decides whether a or b comes first.
    ASSERT_EQ(2u, m_pDriver->take().size());
    m_pDriver->m_bMusicPlaying = false;
    for (int i = 0; i < 100; ++i)
        m_pManager->update(1.0e6f);
    EXPECT_TRUE(m_pDriver->take().empty());
    // After 100 updates of a million seconds each the value is unchanged, so the marker is not
    // counted down as a real pause would be.
    EXPECT_EQ(SM_NO_NEXT_TRACK_DELAY, m_pManager->getMusicDelay());

    // The later of Loop and BackgroundMusicDelay wins.
    m_pManager->setContext("later", 0);
    m_pDriver->take();
    m_pDriver->m_bMusicPlaying = false;
    // The delay of 1 s replaced the marker that "Loop false" had set, so the track follows after
    // four steps.
    EXPECT_EQ(1.0f, secondsUntilCall(0.25f, 5.0f));
}

TEST_F(SoundtrackTest, SwitchModesDecideWhatHappensToTheMusic)
{
    read("Context calm\nBackgroundMusic a\nBackgroundMusicDelay 3 3\n"
         "Context storm\nBackgroundMusic b\nBackgroundMusicDelay 3 3\n");

    // Mode 0 stops the music and starts the context's first track at once.
    m_pManager->setContext("calm", 0);
    EXPECT_EQ((Calls{"stop music", "music a"}), m_pDriver->take());
    // The current context while its music plays: nothing.
    m_pManager->setContext("calm", 0);
    // Written in another case, the name still means the current context.
    m_pManager->setContext("Calm", 1);
    EXPECT_TRUE(m_pDriver->take().empty());
    // The current context in its pause: the pause starts again per mode.
    m_pDriver->m_bMusicPlaying = false;
    // The context's pause is 3 s, so after this update it is still running and no track has
    // started.
    m_pManager->update(1.0f);
    m_pManager->setContext("calm", 0);
    EXPECT_EQ((Calls{"stop music", "music a"}), m_pDriver->take());

    // Mode 1: the old track plays to its end, the new one follows at once.
    m_pManager->setContext("storm", 1);
    m_pManager->update(100.0f);
    EXPECT_TRUE(m_pDriver->take().empty());
    // Context storm has a pause of 3 s, yet its track follows on the first short update: mode 1
    // skips the pause at the switch.
    EXPECT_EQ("music b", nextTrack());

    // Another mode: the pause that runs is kept.
    m_pDriver->m_bMusicPlaying = false;
    m_pManager->update(1.0f);
    m_pManager->setContext("calm", 2);
    EXPECT_TRUE(m_pDriver->take().empty());
    // One of the 3 s was used before the switch, so 2 s remain, or four steps of 0.5.
    EXPECT_EQ(2.0f, secondsUntilCall(0.5f, 5.0f));
    EXPECT_EQ((Calls{"music a"}), m_pDriver->take());
}

TEST_F(SoundtrackTest, AContextWithoutTracksPlaysNothing)
{
    read("Context quiet\n");
    m_pManager->setContext("quiet", 0);
    for (int i = 0; i < 10; ++i)
        m_pManager->update(10.0f);
    // The one call comes from the switch itself; 100 s of updates add nothing.
    EXPECT_EQ((Calls{"stop music"}), m_pDriver->take());
    EXPECT_EQ(KEL::String(), m_pManager->getCurrentTrack());

    // Nor does a random group without members when its delay runs out.
    KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("empty", 0.5f, 0.5f));
    // The delay runs out on the second of the ten updates below, with no member to play.
    pGroup->playLooped();
    auto run = [&] {
        for (int i = 0; i < 10; ++i)
            pGroup->update(0.25f);
    };
    EXPECT_NO_THROW(run());
    EXPECT_TRUE(m_pDriver->take().empty());
}

// ---------------------------------------------------------------------------
// Environment and random sounds

TEST_F(SoundtrackTest, EnvironmentSoundsLoopAndComeBackAfterBeingHalted)
{
    read("Context forest\nEnvironmentSound wind\nEnvironmentSound rain\n");
    m_pManager->setContext("forest", 0);
    std::map<std::string, int> channels = environmentOf(m_pManager->getCurrentContext());
    int nWind = channels.at("wind");
    int nRain = channels.at("rain");
    // Which of the two sounds starts first is not fixed, so the channels are read from the context
    // and compared as sets.
    EXPECT_EQ((std::set<int>{0, 1}), (std::set<int>{nWind, nRain}));
    Calls calls = m_pDriver->take();
    EXPECT_EQ((std::multiset<std::string>{"stop music", "play wind " + std::to_string(nWind) + " loop",
                                          "play rain " + std::to_string(nRain) + " loop"}),
              std::multiset<std::string>(calls.begin(), calls.end()));

    m_pManager->update(1.0f);
    // Both sounds still play, so the update leaves them alone instead of starting them a second
    // time.
    EXPECT_TRUE(m_pDriver->take().empty());
    // Halted from outside: looped again, on its own channel.
    m_pDriver->endChannel(nWind);
    m_pManager->update(0.016f);
    EXPECT_EQ((Calls{"play wind " + std::to_string(nWind) + " loop"}), m_pDriver->take());
}

TEST_F(SoundtrackTest, RandomSoundsFireAtIntervalsInTheirRange)
{
    read("Context r\nRandomSound click 2 5\n");
    m_pManager->setContext("r", 0);
    m_pDriver->take();
    std::vector<float> times;
    // 120 s of update time. Even if every interval took the full 5 s there would be about 24
    // plays, so the demand for 20 below leaves room.
    for (int i = 0; i < 12000; ++i) {
        m_pManager->update(0.01f);
        // Computed from the step count, because adding 0.01 thousands of times would let rounding
        // errors build up.
        float fTime = (i + 1) * 0.01f;
        Calls calls = m_pDriver->take();
        if (calls.empty())
            continue;
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(0u, calls[0].find("play click "));
        times.push_back(fTime);
        // The click ends before its next turn.
        m_pDriver->endChannel(m_pManager->getCurrentContext()->lRandomSounds.getAt(0)->nChannel);
    }
    ASSERT_GE(times.size(), 20u);
    // The first interval had a random part of it run already.
    EXPECT_LE(times[0], 5.01f);
    for (size_t i = 1; i < times.size(); ++i) {
        // The slack of two steps covers plays that are noticed at the end of a step and the
        // rounding of the times.
        EXPECT_GE(times[i] - times[i - 1], 2.0f - 0.02f) << i;
        EXPECT_LT(times[i] - times[i - 1], 5.0f + 0.02f) << i;
    }
}

TEST_F(SoundtrackTest, TheFirstPlaysOfAContextAreSpreadOverTheFirstInterval)
{
    // Equal bounds fix the interval at 4 s, so what differs between the sounds is where in it each
    // of them starts.
    read("Context r\nRandomSound click 4 4\nRandomSound chime 4 4\nRandomSound bird 4 4\n");
    m_pManager->setContext("r", 0);
    m_pDriver->take();
    // Sounds end at once here; the time of every play, by sample.
    std::map<std::string, std::vector<int>> plays;
    // 12 s hold three intervals of 4 s. A sound first played at step 150 plays again near 550 and
    // 950, which makes three plays wherever it starts.
    for (int nStep = 1; nStep <= 1200; ++nStep) {
        m_pManager->update(0.01f);
        for (std::string const& sCall : m_pDriver->take()) {
            // In "play click 0" the name starts at position 5 and the next space is at 10, so five
            // characters are taken. The channel is the number after the last space.
            std::string sName = sCall.substr(5, sCall.find(' ', 5) - 5);
            plays[sName].push_back(nStep);
            m_pDriver->endChannel(std::stoi(sCall.substr(sCall.rfind(' ') + 1)));
        }
    }
    std::set<int> firsts;
    testrows::eachRow(plays, [&](auto const& entry) {
        ASSERT_EQ(3u, entry.second.size()) << entry.first;
        EXPECT_LE(entry.second[0], 400) << entry.first;
        firsts.insert(entry.second[0]);
        // 400 steps of 0.01 s are one interval; rounding may move a play by one step.
        EXPECT_NEAR(400, entry.second[1] - entry.second[0], 1) << entry.first;
    });
    // Not one of them waited the whole first interval, and not together.
    EXPECT_EQ(3u, firsts.size());
    // The last element of the sorted set is the latest first play.
    EXPECT_LT(*firsts.rbegin(), 399);
}

TEST_F(SoundtrackTest, ARandomSoundStillSoundingIsSkippedButOneCutOffPlays)
{
    read("Context s\nRandomSound chime 1 1\n");
    m_pManager->setContext("s", 0);
    m_pDriver->take();
    // A result above 0 says that the chime came within the limit, as secondsUntilCall() returns -1
    // otherwise. The exact moment is random.
    EXPECT_GT(secondsUntilCall(0.125f, 1.0f), 0.0f);
    EXPECT_EQ((Calls{"play chime 0"}), m_pDriver->take());
    SMRandomSound* pChime = m_pManager->getCurrentContext()->lRandomSounds.getAt(0);
    EXPECT_EQ(0, pChime->nChannel);

    // The chime still sounds when its next turn comes: skipped.
    for (int i = 0; i < 8; ++i)
        m_pManager->update(0.25f);
    // 2 s have passed, so with an interval of 1 s two turns came and went while the chime was
    // sounding.
    EXPECT_TRUE(m_pDriver->take().empty());
    EXPECT_EQ(0, pChime->nChannel);

    // Another sample takes its channel: the next turn plays it elsewhere.
    m_pApp->playSample(m_pApp->getSample("click"), false, 0);
    m_pDriver->take();
    // The limit is slightly above 1 s, so that one more step is made after the eight that add up
    // to a full interval.
    EXPECT_GT(secondsUntilCall(0.125f, 1.01f), 0.0f);
    // The click keeps channel 0 busy, so the chime gets the next free channel.
    EXPECT_EQ((Calls{"play chime 1"}), m_pDriver->take());
    EXPECT_EQ(1, pChime->nChannel);
}

TEST_F(SoundtrackTest, LeavingAContextStopsOnlyItsOwnSoundsAndStopLeavesThemAlone)
{
    read("Context forest\nEnvironmentSound wind\nEnvironmentSound rain\nRandomSound chime 0.5 0.5\n"
         "Context town\nEnvironmentSound bird\n");
    m_pManager->setContext("forest", 0);
    // As long as the chime's whole interval, so its first play falls within this one update.
    m_pManager->update(0.5f);
    m_pDriver->take();
    SMContext* pForest = m_pManager->findContext("forest");
    std::map<std::string, int> channels = environmentOf(pForest);
    int nChime = pForest->lRandomSounds.getAt(0)->nChannel;
    ASSERT_NE(-1, nChime);
    // The rain's channel is taken by another sample.
    m_pApp->playSample(m_pApp->getSample("click"), false, channels["rain"]);
    m_pDriver->take();

    m_pManager->setContext("town", 0);
    Calls calls = m_pDriver->take();
    std::set<std::string> stops;
    for (std::string const& sCall : calls)
        if (sCall.rfind("stop ", 0) == 0)
            stops.insert(sCall);
    // The stop for the rain's channel is absent because that channel now holds the click. A set is
    // used since the order of the stops does not matter.
    EXPECT_EQ((std::set<std::string>{"stop " + std::to_string(channels["wind"]), "stop " + std::to_string(nChime),
                                     "stop music"}),
              stops);
    EXPECT_TRUE(m_pDriver->isChannelPlaying(channels["rain"]));
    // The rain's channel is forgotten like the others, although it was not stopped.
    EXPECT_EQ((std::map<std::string, int>{{"wind", -1}, {"rain", -1}}), environmentOf(pForest));
    EXPECT_EQ(-1, pForest->lRandomSounds.getAt(0)->nChannel);
    int nBird = environmentOf(m_pManager->getCurrentContext()).at("bird");
    EXPECT_TRUE(m_pDriver->isChannelPlaying(nBird));

    // stop ends the selection but not the sounds.
    m_pManager->stop();
    // With no current context the update starts nothing and restarts nothing, so "stop music"
    // stays the only call.
    m_pManager->update(1.0f);
    EXPECT_EQ((Calls{"stop music"}), m_pDriver->take());
    EXPECT_EQ(nullptr, m_pManager->getCurrentContext());
    EXPECT_TRUE(m_pDriver->isChannelPlaying(nBird));
}

// ---------------------------------------------------------------------------
// The application's services

TEST_F(SoundtrackTest, PlaySoundtrackPlaysOneTrackThroughATemporaryContext)
{
    m_pApp->playSoundtrack("x", true);
    // "stop music" comes twice, once more than when a script's context is selected with mode 0.
    EXPECT_EQ((Calls{"stop music", "stop music", "music x"}), m_pDriver->take());
    EXPECT_TRUE(m_pManager->hasContext("temp-context"));
    EXPECT_EQ(KEL::String("x"), m_pApp->getSoundtrack());
    m_pApp->playSoundtrack("x", true);
    // Asking for the track that already plays changes nothing; it does not start over.
    EXPECT_TRUE(m_pDriver->take().empty());
    // Looping: the track starts again on the first update after its end.
    EXPECT_EQ("music x", nextTrack());

    // Once: the track is not repeated, nor started again by name.
    m_pApp->playSoundtrack("y", false);
    EXPECT_EQ((Calls{"stop music", "stop music", "music y"}), m_pDriver->take());
    m_pDriver->m_bMusicPlaying = false;
    // Far longer than any pause used here. The request for the same name that follows starts
    // nothing either, although the track is over.
    m_pManager->update(1.0e6f);
    m_pApp->playSoundtrack("y", false);
    EXPECT_TRUE(m_pDriver->take().empty());

    m_pApp->stopAllAudio();
    // Channel -1 halts every sound at once, beyond those that the context started.
    EXPECT_EQ((Calls{"stop -1", "stop music"}), m_pDriver->take());
    EXPECT_EQ(KEL::String(), m_pApp->getSoundtrack());
    EXPECT_EQ(nullptr, m_pManager->getCurrentContext());
    EXPECT_EQ("Music context 'nowhere' not defined",
              failureOf<KEL::FatalErrorException>([&] { m_pApp->setSoundtrackContext("nowhere", 0); }));
}

TEST_F(SoundtrackTest, TheFrameUpdatesTheManagerBeforeTheDriverWhileAudioIsEnabled)
{
    read("Context calm\nBackgroundMusic a\nLoop true\n");
    m_pApp->setSoundtrackContext("calm", 0);
    m_pDriver->take();
    m_pDriver->m_bMusicPlaying = false;
    runFrame();
    // The order of the two entries is the point of the test: the manager starts the track, then
    // the driver gets its update in the same frame.
    EXPECT_EQ((Calls{"music a", "update"}), m_pDriver->take());

    // The track has ended, so a manager that was still updated would log "music a" here.
    m_pDriver->m_bMusicPlaying = false;
    AppAccess::audioEnabled(m_pApp) = false;
    runFrame();
    EXPECT_TRUE(m_pDriver->take().empty());
}

TEST_F(SoundtrackTest, TheDriversOlderSoundtrackCallsWarnAndForward)
{
    // RecordingDriver does not define this call, so the base class version runs. The calls it
    // causes match those of the application's playSoundtrack().
    m_pDriver->playSoundtrack("z", false);
    EXPECT_EQ((Calls{"stop music", "stop music", "music z"}), m_pDriver->take());
    EXPECT_EQ(KEL::String("z"), m_pDriver->getSoundtrack());
    std::string sLog = logText();
    EXPECT_NE(std::string::npos,
              sLog.find("G: WARNING: IAudioDriver::playSoundtrack() is deprecated. Please use the Soundtrack Manager.\n"));
    EXPECT_NE(std::string::npos,
              sLog.find("G: WARNING: IAudioDriver::getSoundtrack() is deprecated. Please use the Soundtrack Manager.\n"));
}

TEST_F(SoundtrackTest, WithTheSilentDriverAContextStartsASilentTrackAndNoSounds)
{
    // Kept in the fixture's field so that TearDown() deletes it after the application, as it does
    // with the recording driver.
    m_pDummy = new DummyAudioDriver;
    ASSERT_TRUE(m_pDummy->init());
    useDriver(m_pDummy, false);
    // The manager from SetUp() was built over the recording driver, so a new one has to follow the
    // change.
    m_pManager = newManager();
    // Must come before the script is read, since names that cannot be found then are skipped.
    m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
    read("Context scene\nBackgroundMusic track1.ogg\nEnvironmentSound wind.ogg\nRandomSound click.wav 0 0\n");
    m_pManager->setContext("scene", 0);
    // With delays of 0 the random sound is due in this update, yet it ends up without a channel,
    // as does the looped wind.
    m_pManager->update(1.0f);
    EXPECT_EQ(KEL::String("track1.ogg"), m_pManager->getCurrentTrack());
    SMContext* pScene = m_pManager->getCurrentContext();
    EXPECT_EQ((std::map<std::string, int>{{"wind.ogg", -1}}), environmentOf(pScene));
    EXPECT_EQ(-1, pScene->lRandomSounds.getAt(0)->nChannel);
}

// ---------------------------------------------------------------------------
// The sample content

TEST_F(SoundtrackTest, TheSampleScriptDefinesMenuAndScene)
{
    // With no listed names left, exists() depends on the files in the resource folder, so the
    // script's names must match real content.
    m_pDriver->m_musicLoader.m_known.clear();
    m_pDriver->m_sampleLoader.m_known.clear();
    m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
    m_pManager->readFile("soundtracks.txt", nullptr);
    m_pDriver->take();

    SMContext* pMenu = m_pManager->findContext("menu");
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ((std::vector<std::string>{"track1", "track2"}), tracksOf(pMenu));
    EXPECT_EQ(1.0f, pMenu->fMusicMinDelay);
    EXPECT_EQ(3.0f, pMenu->fMusicMaxDelay);
    EXPECT_TRUE(environmentOf(pMenu).empty());
    EXPECT_EQ((std::vector<std::string>{"chime 4 8"}), randomSoundsOf(pMenu));

    SMContext* pScene = m_pManager->findContext("scene");
    ASSERT_NE(nullptr, pScene);
    EXPECT_EQ((std::vector<std::string>{"track2"}), tracksOf(pScene));
    EXPECT_EQ(0.0f, pScene->fMusicMaxDelay);
    EXPECT_EQ((std::map<std::string, int>{{"wind", -1}}), environmentOf(pScene));
    EXPECT_EQ((std::vector<std::string>{"click 2 5"}), randomSoundsOf(pScene));

    m_pManager->setContext("scene", 0);
    // The exact order can be compared because the context has one track and one environment sound:
    // the music starts first, then the loop.
    EXPECT_EQ((Calls{"stop music", "music track2", "play wind 0 loop"}), m_pDriver->take());
}
