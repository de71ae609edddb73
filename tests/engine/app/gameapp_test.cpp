// The run loop and the frame, the update walk, the modal loop, runtime
// warnings and the application object's small services, over the fake
// platform (no SDL).
#include "engine/testutil/engine_test_util.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

using namespace enginetest;

namespace {

using Events = std::vector<std::string>;

// Keeps each elapsed time it gets and then records its name. The hook runs last, so whatever it
// causes appears after the name in the event list.
class NamedTarget : public IUpdateTarget {
public:
    explicit NamedTarget(std::string const& sName) : m_sName(sName) {}
    void onUpdate(float fSeconds) override
    {
        m_seconds.push_back(fSeconds);
        record(m_sName);
        // The hook is optional. Tests set it to change the application in the middle of a walk.
        if (m_onUpdate)
            m_onUpdate();
    }
    std::string m_sName;
    std::vector<float> m_seconds;
    std::function<void()> m_onUpdate;
};

// Adds a suffix for the event to its own name, so one event list shows both who was told and what
// they were told.
class NamedListener : public IGlobalEventListener {
public:
    explicit NamedListener(std::string const& sName) : m_sName(sName) {}
    void onExit() override { record(m_sName + ".exit"); }
    void onVideoModeChanged() override { record(m_sName + ".changed"); }
    void onVideoModeChangeError() override { record(m_sName + ".error"); }
    std::string m_sName;
};

// A recording mode that also records the global events it gets.
class ListeningMode : public RecordingMode {
public:
    explicit ListeningMode(std::string const& sName) : RecordingMode(sName) {}
    void onExit() override { record(m_sName + ".exit"); }
    void onVideoModeChanged() override { record(m_sName + ".changed"); }
    void onVideoModeChangeError() override { record(m_sName + ".error"); }
};

// Drives single frames on the fixture's fake clock. The tests set or read m_nLast (the tick of the
// last frame) and m_nNext (the deadline of the next one) directly, so no real time passes.
class FrameTest : public AppFixture {
protected:
    // m_pMode is created but not pushed, because several tests need an empty stack or push it at a
    // moment of their own.
    void SetUp() override
    {
        AppFixture::SetUp();
        m_pApp->setFrameRate(60);
        m_pMode = new RecordingMode("A");
        m_pApp->addUpdateTarget(&m_target);
    }
    void TearDown() override
    {
        // The application owns the mode once it was pushed.
        if (m_pMode->getState() == GameMode::MS_NEW)
            delete m_pMode;
        // The target is a member of this fixture and the application holds only its address, so it
        // is unhooked while both still exist. Tests that have already removed it pass through here
        // again without harm.
        if (m_pApp)
            m_pApp->removeUpdateTarget(&m_target);
        AppFixture::TearDown();
    }

    // The next frame's elapsed time is nMilliseconds, without waiting.
    void stall(uint32_t nMilliseconds)
    {
        // The deadline is set to the present, so the frame has nothing to wait for, and the last
        // tick is moved back. With the clock at 1000 and nMilliseconds 200, m_nLast becomes 800
        // and the frame measures 0.2 seconds.
        m_nNext = m_pPlatform->m_nNow;
        m_nLast = m_pPlatform->m_nNow - nMilliseconds;
    }

    // Frames need the driver and the flag together here. Tests that set only m_pAudioDriver reach
    // the driver through direct calls, but the exit code then does not count the audio as real.
    void enableAudio()
    {
        m_pApp->m_pAudioDriver = &m_audio;
        m_pApp->m_bAudioEnabled = true;
    }

    // Its state is read in TearDown, so a test must not let a frame delete this mode.
    RecordingMode* m_pMode;
    NamedTarget m_target{"target"};
    FakeAudioDriver m_audio;
};

// The fake clock starts at 1000 and one frame at 60 per second lasts 1000 / 60 = 16 whole
// milliseconds.
TEST_F(FrameTest, WaitsForTheDeadlineAndCountsFromTheTickRead)
{
    m_pApp->pushMode(m_pMode);
    EXPECT_EQ(60, m_pApp->getFrameRate());

    // The wait moves the clock to 1016. That tick becomes m_nLast, the elapsed time is 1016 - 1000
    // = 16 ms, and the next deadline is 1016 + 16 = 1032.
    runFrame();
    EXPECT_EQ(std::vector<uint32_t>{16}, m_pPlatform->m_delays);
    EXPECT_FLOAT_EQ(0.016f, m_target.m_seconds.at(0));
    EXPECT_EQ(1016u, m_nLast);
    EXPECT_EQ(1032u, m_nNext);
    EXPECT_EQ(1, m_pApp->getFrameCount());

    // A frame that starts 5 ms late does not wait, and the next deadline
    // counts from its own start.
    m_pPlatform->m_nNow = m_nNext + 5;
    // The clock stands at 1037, past the deadline of 1032, so no second delay joins the list. The
    // elapsed time is 1037 - 1016 = 21 ms. The new deadline is 1053, not 1048, so lost time is not
    // caught up.
    runFrame();
    EXPECT_EQ(std::vector<uint32_t>{16}, m_pPlatform->m_delays);
    EXPECT_FLOAT_EQ(0.021f, m_target.m_seconds.at(1));
    EXPECT_EQ(1037u + 16u, m_nNext);
}

// Zero means no limit and must not end up as a divisor when the frame length is worked out.
TEST_F(FrameTest, FrameRateZeroNeverWaits)
{
    m_pApp->setFrameRate(0);
    // Takes away a deadline that may still lie ahead of the clock, which the first frame would
    // otherwise wait for.
    m_nNext = m_nLast;
    m_pApp->pushMode(m_pMode);
    for (int i = 0; i < 3; ++i)
        runFrame();
    EXPECT_TRUE(m_pPlatform->m_delays.empty());
    EXPECT_EQ(0, m_pApp->getFrameRate());
}

// One frame under setMaxFrameTime with a maximum of 0.05 seconds. Policy 0 passes the long time
// on, 1 drops the update, and 2 cuts the time down to the maximum.
struct LongFrameCase {
    // In milliseconds, as stall() takes it, while the expected values are in seconds.
    uint32_t nElapsed;
    int nPolicy;
    std::vector<float> update; // what the update targets get (none: skipped)
};

// The cases share one application and one mode, so the recorded times are cleared before each
// frame and every case sees exactly one frame.
TEST_F(FrameTest, LongFramePolicies)
{
    LongFrameCase const cases[] = {
        {200, 0, {0.2f}},
        {200, 1, {}},
        {200, 2, {0.05f}},
        {50, 1, {0.05f}}, // exactly the maximum is not over it
        {50, 2, {0.05f}},
        {200, 7, {0.2f}}, // an unknown policy acts as 0
    };
    m_pApp->pushMode(m_pMode);
    enableAudio();
    for (auto const& c : cases) {
        // Policies 1 and 2 act only above the maximum: 50 ms gives 0.05, which still reaches the
        // targets whole under both.
        m_pApp->setMaxFrameTime(0.05f, c.nPolicy);
        m_target.m_seconds.clear();
        m_audio.m_updates.clear();
        stall(c.nElapsed);
        runFrame();
        EXPECT_EQ(c.update, m_target.m_seconds) << c.nElapsed << " ms, policy " << c.nPolicy;
        // The audio side always gets the real elapsed time.
        EXPECT_EQ(std::vector<float>{(float)(c.nElapsed / 1000.0)}, m_audio.m_updates);
    }
}

// The target is registered, yet it is not called: without a mode the frame leaves out the update
// and the render. It still waits for its deadline, serves the audio, pumps events and counts as a
// frame.
TEST_F(FrameTest, EmptyStackWaitsPlaysAndPumpsOnly)
{
    enableAudio();
    runFrame();
    EXPECT_EQ((Events{"audio", "pump"}), takeEvents());
    EXPECT_EQ(std::vector<uint32_t>{16}, m_pPlatform->m_delays);
    EXPECT_EQ(1, m_pApp->getFrameCount());
}

// Events are pumped after the update and before the render. A change made by an input event can
// therefore show in this frame's picture, but an update sees it only in the next frame.
TEST_F(FrameTest, FrameOrder)
{
    enableAudio();
    m_pApp->pushMode(m_pMode);
    // Drops what the push recorded, so the list below holds one frame and nothing else.
    takeEvents();
    runFrame();
    EXPECT_EQ((Events{"target", "A.onUpdate", "app.onUpdate", "audio", "pump", "render"}), takeEvents());
}

// Rendering and updating are switched separately. Disabled rendering lasts until it is enabled
// again, while a skipped update covers one frame only.
TEST_F(FrameTest, RenderSwitchAndSkippedUpdate)
{
    m_pApp->pushMode(m_pMode);
    m_pApp->setRenderEnabled(false);
    runFrame();
    EXPECT_EQ(0, m_pVideo->m_nRenders);
    EXPECT_EQ(1, m_pMode->m_nUpdates);

    m_pApp->setRenderEnabled(true);
    m_pApp->setSkipUpdate(true);
    // Both frames render but just one of them updates, so the update count goes from 1 to 2
    // without a call to setSkipUpdate(false).
    runFrame();
    runFrame();
    EXPECT_EQ(2, m_pVideo->m_nRenders);
    EXPECT_EQ(2, m_pMode->m_nUpdates);
}

// The walk goes down from the top for as long as each mode has MF_UPDATE_BELOW. Being inactive
// keeps a mode from its own update but does not stop the walk.
TEST_F(FrameTest, UpdateWalkFollowsFlagEight)
{
    // Stack from the top: T (passes updates on), M (inactive, passes on),
    // B (stops the walk), X.
    RecordingMode* pX = new RecordingMode("X");
    RecordingMode* pB = new RecordingMode("B");
    RecordingMode* pM = new RecordingMode("M");
    RecordingMode* pT = new RecordingMode("T");
    pT->addFlags(GameMode::MF_UPDATE_BELOW);
    // setFlags replaces the whole set, so this is what takes MF_ACTIVE away from M.
    pM->setFlags(GameMode::MF_VISIBLE | GameMode::MF_UPDATE_BELOW);
    NamedTarget modeTarget("T.target");
    NamedTarget lateTarget("late");
    pT->addUpdateTarget(&modeTarget);
    // A target added during the walk is not part of this frame's walk.
    m_target.m_onUpdate = [this, &lateTarget]() { m_pApp->addUpdateTarget(&lateTarget); };
    // Pushed from the bottom up, which leaves T on top.
    for (RecordingMode* pMode : {pX, pB, pM, pT})
        m_pApp->pushMode(pMode);
    takeEvents();

    // A direct call to update() and not a frame, so neither a pump nor a render shows up. The
    // application's targets come first, then each mode's targets followed by the mode itself, and
    // the application's own hook closes the walk.
    m_pApp->update(0.25f);
    EXPECT_EQ((Events{"target", "T.target", "T.onUpdate", "B.onUpdate", "app.onUpdate"}), takeEvents());
    // The hook refers to a local target, so it is cleared before that target goes out of scope.
    m_target.m_onUpdate = nullptr;
    m_pApp->removeUpdateTarget(&lateTarget);
    // The walk added the target once, so this second removal finds nothing and has to be harmless.
    m_pApp->removeUpdateTarget(&lateTarget);
    // T lives on with the application, while modeTarget ends with this function.
    pT->removeUpdateTarget(&modeTarget);
}

// runModal is called from inside A's update and runs whole frames of its own until the dialog has
// ended. The outer frame then goes on from where it was: three nested frames and the outer one
// make four.
TEST_F(FrameTest, ModalLoopRunsNestedFrames)
{
    bool bDialogDeleted = false;
    RecordingMode* pDialog = new RecordingMode("D", &bDialogDeleted);
    // The dialog ends itself in its third update. That nested frame still pumps and renders before
    // runModal returns.
    pDialog->m_onUpdate = [pDialog]() {
        if (pDialog->m_nUpdates == 3)
            pDialog->endMode();
    };
    bool bStarted = false;
    m_pMode->m_onUpdate = [&]() {
        // Keeps a further update of A from running the same dialog again.
        if (bStarted)
            return;
        bStarted = true;
        // Nested frames leave ended modes alone. The dialog is deleted at the end of the outer
        // frame, so the caller can still read a result from it after this call.
        m_pApp->runModal(pDialog);
        // The dialog has ended but is still a valid object here.
        record("A.modal returned, dialog state " + std::to_string(pDialog->getState()) + ", flags " +
               std::to_string(pDialog->getFlags()) + (bDialogDeleted ? ", deleted" : ""));
    };
    m_pApp->removeUpdateTarget(&m_target);
    m_pApp->pushMode(m_pMode);
    takeEvents();

    runFrame();
    // The dialog's flags read 7 although a new mode has 3 and the test sets none: the modal run
    // adds bit 4. A is updated once only, because the dialog does not pass updates on.
    EXPECT_EQ((Events{"A.onUpdate", "A.onCovered(D)", "D.onInit", "D.onActivated",
                      "D.onUpdate", "app.onUpdate", "pump", "render",
                      "D.onUpdate", "app.onUpdate", "pump", "render",
                      "D.onUpdate", "D.onEnd", "A.onActivated", "D.onEnded", "app.onUpdate", "pump", "render",
                      "A.modal returned, dialog state 3, flags 7",
                      "app.onUpdate", "pump", "render", "D.deleted"}),
              takeEvents());
    EXPECT_EQ(4, m_pApp->getFrameCount());
    EXPECT_EQ(1, m_pMode->m_nUpdates);
}

// The loop runs only while the dialog is on top. The dialog has not ended here. It stays on the
// stack below the new mode, and the caller gets control back after one frame.
TEST_F(FrameTest, ModalLoopEndsWhenCovered)
{
    RecordingMode* pDialog = new RecordingMode("D");
    RecordingMode* pOver = new RecordingMode("over");
    // This must run only once, since pushing a mode that is already on the stack fails an
    // assertion. The loop ending after the first frame ensures that.
    pDialog->m_onUpdate = [this, pOver]() { m_pApp->pushMode(pOver); };
    m_pApp->pushMode(m_pMode);
    m_pApp->runModal(pDialog);
    EXPECT_EQ(pOver, m_pApp->getTopMode());
    EXPECT_EQ(pDialog, m_pApp->getModeAt(1));
    EXPECT_EQ(1, m_pApp->getFrameCount());
}

// quit() does not cut a frame short. The nested frame it came in is completed and counted, and
// then the modal loop returns without ending the dialog.
TEST_F(FrameTest, ModalLoopEndsWhenTheApplicationQuits)
{
    RecordingMode* pDialog = new RecordingMode("D");
    int nUpdates = 0;
    pDialog->m_onUpdate = [&]() {
        if (++nUpdates == 2)
            m_pApp->quit(3);
    };
    m_pApp->pushMode(m_pMode);
    m_pApp->runModal(pDialog);
    // The quit came in the second nested frame, with the dialog still open.
    EXPECT_EQ(2, m_pApp->getFrameCount());
    EXPECT_EQ(pDialog, m_pApp->getTopMode());
}

// --- run

TEST_F(FrameTest, RunUntilQuit)
{
    bool bDeleted = false;
    RecordingMode* pB = new RecordingMode("B", &bDeleted);
    m_pApp->removeUpdateTarget(&m_target);
    // Modes are pushed from the init hook because run() calls it before the first frame.
    m_pApp->m_onInit = [&]() {
        m_pApp->pushMode(m_pMode);
        m_pApp->pushMode(pB);
    };
    // Third frame: an event ends B and quits; the frame still renders and
    // deletes B before the loop ends.
    int nPumps = 0;
    m_pPlatform->m_onPump = [&]() {
        if (++nPumps == 3) {
            pB->endMode();
            m_pApp->quit(7);
        }
    };
    // run() returns the code that was given to quit().
    EXPECT_EQ(7, m_pApp->run());
    EXPECT_EQ(3, m_pApp->getFrameCount());
    EXPECT_TRUE(bDeleted);
    Events events = takeEvents();
    // The check below steps back nine events from the end, which is valid only if there are that
    // many.
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ("app.init", events.front());
    // These are the last frame from its pump on, followed by the exit: the loop is left only after
    // B is deleted, then the exit hook runs, and last the screen is cleared to black and shown.
    EXPECT_EQ((Events{"pump", "B.onEnd", "A.onActivated", "B.onEnded", "render", "B.deleted", "app.onExit", "clear 0,0,0,255",
                      "present"}),
              Events(events.end() - 9, events.end()));
}

// A quit from the init hook keeps the loop from running a single frame, but the exit hook and the
// final black screen still come, and the code is returned as usual.
TEST_F(FrameTest, QuitBeforeRunSkipsTheLoop)
{
    m_pApp->removeUpdateTarget(&m_target);
    m_pApp->m_onInit = [this]() { m_pApp->quit(3); };
    EXPECT_EQ(3, m_pApp->run());
    EXPECT_EQ((Events{"app.init", "app.onExit", "clear 0,0,0,255", "present"}), takeEvents());
    EXPECT_EQ(0, m_pApp->getFrameCount());
}

// The assertion stops run() before it can do anything that needs the platform. Its text holds the
// condition as written in the source, so a change to that condition changes this message too.
TEST_F(FrameTest, RunNeedsAPlatform)
{
    m_pApp->removeUpdateTarget(&m_target);
    m_pApp->setPlatform(nullptr);
    try {
        m_pApp->run();
        FAIL() << "no exception";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : getPlatform() != NULL", e.getMessage());
    }
    // setPlatform(nullptr) took the platform away from the application, so the test has to delete
    // it.
    delete m_pPlatform;
}

// Without a driver each of these calls has to return quietly. playSample answers -1, the same
// value it gives when no channel could be had.
TEST_F(FrameTest, AudioCallsBeforeThePlatformIsUpDoNothing)
{
    // The fixture's application has not been started: it has no driver.
    ASSERT_EQ(nullptr, m_pApp->getAudioDriver());
    m_pApp->stopAllSounds();
    m_pApp->stopSound(3);
    m_pApp->stopMusic();
    m_pApp->stopAllAudio();
    m_pApp->setSoundPanning(0, 128);
    m_pApp->playMusic(KEL::SmartPtr<Music>(), false);
    EXPECT_EQ(-1, m_pApp->playSample(KEL::SmartPtr<Sample>(), false, -1));
}

// run() compares the configured mode with what the display really does and reports a difference in
// either direction as a video mode error. Upper and lower case do not matter: "true" with a
// windowed display counts as a mismatch.
TEST_F(FrameTest, RunReportsADisplayThatDisagreesWithTheConfiguration)
{
    struct {
        char const* psConfigured;
        bool bFullscreen;
        int nErrors;
    } const cases[] = {{"true", false, 1}, {"TRUE", true, 0}, {"FALSE", false, 0}, {"FALSE", true, 1}};
    NamedListener listener("L");
    m_pApp->addGlobalEventListener(&listener);
    m_pApp->removeUpdateTarget(&m_target);
    for (auto const& c : cases) {
        // Must be set anew for each case, because the exit at the end of run() writes the
        // display's state back under this key.
        m_pApp->setConfig("Fullscreen", c.psConfigured);
        m_pVideo->m_bFullscreen = c.bFullscreen;
        m_pApp->m_onInit = [this]() { m_pApp->quit(0); };
        takeEvents();
        m_pApp->run();
        Events events = takeEvents();
        EXPECT_EQ(c.nErrors, std::count(events.begin(), events.end(), "L.error")) << c.psConfigured;
    }
    // The listener is a local, so the application must not keep its address.
    m_pApp->removeGlobalEventListener(&listener);
}

// A line logged in each frame would swamp the log. The text is taken after the push, so only what
// the 50 frames add would make a difference.
TEST_F(FrameTest, NoFramePathLogs)
{
    m_pApp->pushMode(m_pMode);
    enableAudio();
    std::string sBefore = logText();
    for (int i = 0; i < 50; ++i)
        runFrame();
    EXPECT_EQ(sBefore, logText());
}

// --- Global events

TEST_F(FrameTest, GlobalEventsReachTheApplicationThenEveryModeFromTheTop)
{
    m_pApp->removeUpdateTarget(&m_target);
    // The listener called "app" records "app.exit", while the application's hook records
    // "app.onExit", which keeps the two apart in the lists below.
    NamedListener appListener("app"), lowerListener("A.listener");
    ListeningMode* pA = new ListeningMode("A");
    ListeningMode* pB = new ListeningMode("B");
    pB->setFlags(0); // flags do not matter
    pA->addGlobalEventListener(&lowerListener);
    m_pApp->addGlobalEventListener(&appListener);
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    takeEvents();

    m_pApp->onExit();
    EXPECT_EQ((Events{"app.onExit", "app.exit", "B.exit", "A.listener.exit", "A.exit"}), takeEvents());

    m_pApp->setFullscreen(true);
    EXPECT_EQ((Events{"app.changed", "B.changed", "A.listener.changed", "A.changed"}), takeEvents());
    m_pVideo->m_bCanFullscreen = false;
    // Put back to windowed, so that the request below is again a request to change the mode, this
    // time one the display refuses.
    m_pVideo->m_bFullscreen = false;
    m_pApp->setFullscreen(true);
    EXPECT_EQ((Events{"app.error", "B.error", "A.listener.error", "A.error"}), takeEvents());

    // Minimising the window is announced as a video mode change as well.
    m_pApp->iconify();
    EXPECT_EQ((Events{"iconify", "app.changed", "B.changed", "A.listener.changed", "A.changed"}), takeEvents());
    m_pApp->removeGlobalEventListener(&appListener);
    pA->removeGlobalEventListener(&lowerListener);
}

// Exit writes the display state in both rounds, but the volumes only when the audio is enabled. A
// run without sound thus keeps the volumes configured earlier.
TEST_F(FrameTest, ExitStoresTheDisplayAndTheVolumesOfRealAudio)
{
    m_pApp->removeUpdateTarget(&m_target);
    m_pApp->m_pAudioDriver = &m_audio;
    m_pApp->setSoundVolume(17);
    m_pApp->setMusicVolume(200);
    // 255 differs from the live volumes of 17 and 200, so it shows whether exit has written the
    // value or left it.
    m_pApp->setConfig("SoundVolume", "255");
    m_pApp->setConfig("MusicVolume", "255");
    m_pVideo->m_bFullscreen = true;
    m_pApp->onExit();
    EXPECT_EQ("TRUE", std::string(m_pApp->getConfig("Fullscreen")));
    EXPECT_EQ("255", std::string(m_pApp->getConfig("SoundVolume")));

    m_pApp->m_bAudioEnabled = true;
    m_pVideo->m_bFullscreen = false;
    m_pApp->onExit();
    EXPECT_EQ("FALSE", std::string(m_pApp->getConfig("Fullscreen")));
    EXPECT_EQ("17", std::string(m_pApp->getConfig("SoundVolume")));
    EXPECT_EQ("200", std::string(m_pApp->getConfig("MusicVolume")));
}

// --- Runtime warnings

class WarningTest : public AppFixture {
};

// Logging and the history do not depend on the level. Only the queue does: level 0 is below the
// starting threshold of 4095, so the warning is not queued.
TEST_F(WarningTest, LoggedAlwaysQueuedAtTheThreshold)
{
    EXPECT_EQ(4095, m_pApp->m_nWarningThreshold);
    m_pApp->addRuntimeWarning(0, "missing %s (%d%%)", "door", 50);
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: missing door (50%)\n"));
    EXPECT_EQ(1, m_pApp->m_lWarningHistory.getLength());
    EXPECT_EQ(0, m_pApp->m_lWarningQueue.getLength());

    // The text is written as it is, not used as a format again.
    m_pApp->addRuntimeWarning(0, "%s", "100% sure %d");
    // Formatting the finished text a second time would make %d read an argument that was not
    // passed.
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: 100% sure %d\n"));
}

// The low twelve bits are the level, which is shown from the threshold on. Bits 12 to 15 all set
// together mean once only. 0xF005 with threshold 5 has level 5: it is queued the first time, and
// its repeat is not.
TEST_F(WarningTest, LevelsAndOnceOnlyWarnings)
{
    struct {
        int nThreshold;
        int nLevel;
        bool bShownFirst;
        bool bShownAgain;
    } const cases[] = {
        {0, 0, true, true},
        {4095, 32767, true, true},    // 0x7FFF is a plain level 4095
        {4095, 0xFFFF, true, false},  // once-only level 4095
        {5, 0xF000 | 5, true, false}, // once-only
        {5, 0xF000 | 4, false, false},
        {5, 0x7000 | 5, true, true},  // only some of the four bits: not once-only
        {5, 0x1000 | 4, false, false}, // bits 12 to 15 are not part of the level
        {5, -1, false, false},         // negative levels stay negative: never assert, never shown
    };
    int nCase = 0;
    for (auto const& c : cases) {
        m_pApp->setRuntimeWarningThreshold(c.nThreshold);
        // Only the queue is emptied. The history grows over all cases, which the last check relies
        // on.
        m_pApp->m_lWarningQueue.removeAll();
        // The number makes each text unique. Once-only warnings are compared with the history, so
        // a text shared between cases would be taken for a repeat.
        KEL::String sText = KEL::String::format("warning %d", nCase++);
        m_pApp->addRuntimeWarning(c.nLevel, "%s", (char const*)sText);
        EXPECT_EQ(c.bShownFirst ? 1 : 0, m_pApp->m_lWarningQueue.getLength()) << "level " << c.nLevel;
        m_pApp->addRuntimeWarning(c.nLevel, "%s", (char const*)sText);
        // Counts both calls together: 2 for a plain warning that is shown, 1 for a once-only
        // warning, 0 for one below the threshold.
        EXPECT_EQ((c.bShownFirst ? 1 : 0) + (c.bShownAgain ? 1 : 0), m_pApp->m_lWarningQueue.getLength())
            << "level " << c.nLevel;
    }
    // Every warning is remembered, shown or not.
    EXPECT_EQ(2 * nCase, m_pApp->m_lWarningHistory.getLength());
}

// The repeat is recognised by its text alone. Level 9 would pass the threshold of 0, but the same
// text already came at level 0, so the queue stays at one.
TEST_F(WarningTest, OnceOnlyLooksAtEveryEarlierLevel)
{
    m_pApp->setRuntimeWarningThreshold(0);
    m_pApp->addRuntimeWarning(0, "same");
    m_pApp->addRuntimeWarning(0xF000 | 9, "same");
    EXPECT_EQ(1, m_pApp->m_lWarningQueue.getLength());
}

// 65536 is bit 16, which is not removed with bits 12 to 15, so the level is out of range. The text
// is logged before the check, so it is not lost, while the history and the queue stay untouched.
TEST_F(WarningTest, LevelAboveBitFifteenAssertsAfterLogging)
{
    try {
        m_pApp->addRuntimeWarning(65536, "too high");
        FAIL() << "no exception";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : nLevel < RWS_NO_MESSAGES", e.getMessage());
    }
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: too high\n"));
    EXPECT_EQ(0, m_pApp->m_lWarningHistory.getLength());
    EXPECT_EQ(0, m_pApp->m_lWarningQueue.getLength());
}

// 32767 is 0x7FFF and loses 0x7000, which leaves 4095. Bit 16 is kept, so 0x1F005 becomes 0x10005,
// a threshold above any level that gets past the assertion.
TEST_F(WarningTest, ThresholdDropsBitsTwelveToFifteen)
{
    m_pApp->setRuntimeWarningThreshold(32767);
    EXPECT_EQ(4095, m_pApp->m_nWarningThreshold);
    m_pApp->setRuntimeWarningThreshold(0x1F005);
    EXPECT_EQ(0x10005, m_pApp->m_nWarningThreshold);
}

// --- Holders and services

class ServicesTest : public AppFixture {
protected:
    // Not connected at first. A test that needs it sets m_pAudioDriver itself.
    FakeAudioDriver m_audio;
};

// Records the call before it takes itself off the holder, so a walk that reaches it always leaves
// a trace.
class SelfRemovingHandler : public IInputHandler {
public:
    SelfRemovingHandler(std::string const& sName, InputHandlerHolder* pHolder) : m_sName(sName), m_pHolder(pHolder)
    {
    }
    bool onMouseMove(int, int) override
    {
        record(m_sName);
        if (m_bRemove)
            m_pHolder->removeInputHandler(this);
        // Returning false lets the walk go on to the handlers after this one.
        return false;
    }
    std::string m_sName;
    InputHandlerHolder* m_pHolder;
    bool m_bRemove = false;
};

// A handler added twice is called twice. The walk uses a copy of the list, so removals take effect
// only from the next walk on.
TEST_F(ServicesTest, HoldersKeepDuplicatesAndWalkCopies)
{
    SelfRemovingHandler first("first", m_pApp), second("second", m_pApp);
    m_pApp->addInputHandler(&first);
    m_pApp->addInputHandler(&second);
    m_pApp->addInputHandler(&first);
    m_pApp->resendMousePosition();
    EXPECT_EQ((Events{"first", "second", "first"}), takeEvents());

    // A handler that removes itself during the walk does not hide the rest.
    first.m_bRemove = true;
    // On the live list, the first removal would move "second" into the place just visited and the
    // walk would pass over it. On the copy all three calls happen, and together they remove both
    // entries of "first".
    m_pApp->resendMousePosition();
    EXPECT_EQ((Events{"first", "second", "first"}), takeEvents());
    m_pApp->resendMousePosition();
    EXPECT_EQ((Events{"second"}), takeEvents());
    m_pApp->removeInputHandler(&second);
    m_pApp->removeInputHandler(&second); // absent: nothing
    EXPECT_EQ(0, m_pApp->getInputHandlers().getLength());
}

// The application keeps the whole number and hands the driver that number divided by 255. Nothing
// is clamped here: 300 is read back as 300 and reaches the driver as about 1.18.
TEST_F(ServicesTest, Volumes)
{
    m_pApp->m_pAudioDriver = &m_audio;
    m_pApp->setMusicVolume(128);
    m_pApp->setSoundVolume(300);
    EXPECT_EQ(128, m_pApp->getMusicVolume());
    EXPECT_EQ(300, m_pApp->getSoundVolume());
    EXPECT_EQ(std::vector<float>{128 / 255.0f}, m_audio.m_musicVolumes);
    EXPECT_EQ(std::vector<float>{300 / 255.0f}, m_audio.m_soundVolumes);

    // Before an audio driver exists the volumes are only kept.
    m_pApp->m_pAudioDriver = nullptr;
    m_pApp->setMusicVolume(7);
    m_pApp->setSoundVolume(9);
    EXPECT_EQ(7, m_pApp->getMusicVolume());
    EXPECT_EQ(9, m_pApp->getSoundVolume());
}

// A sample that gets a channel is centred right after it starts, so it does not take over panning
// left on that channel by an earlier sound.
TEST_F(ServicesTest, SamplesPlayCentredAndStopAtOnce)
{
    m_pApp->m_pAudioDriver = &m_audio;
    EXPECT_EQ(5, m_pApp->playSample(KEL::SmartPtr<Sample>(), true, -1));
    // The fake now has no channel to give. The -1 is passed on to the caller and no panning call
    // follows, as the list below shows.
    m_audio.m_nChannelToPlay = -1;
    EXPECT_EQ(-1, m_pApp->playSample(KEL::SmartPtr<Sample>(), false, 3));
    m_pApp->setSoundPanning(4, 0);
    // Panning 200 gives the left side 255 - 200 = 55 and the right side 200. Panning 0 gives 255
    // and 0.
    m_pApp->setSoundPanning(4, 200);
    m_pApp->stopAllSounds();
    m_pApp->stopSound(2);
    m_pApp->playMusic(KEL::SmartPtr<Music>(), true);
    m_pApp->stopMusic();
    // Stopping all sounds goes to the driver as channel -1, and each stop carries a time of zero.
    EXPECT_EQ((std::vector<std::string>{"play -1 loop", "pan 5 255 255", "play 3", "pan 4 255 0", "pan 4 55 200",
                                        "stop -1 0.000000", "stop 2 0.000000", "music loop",
                                        "stop music 0.000000"}),
              m_audio.m_calls);
}

// leaveFullscreen is static and finds the application by itself, so it can be called where no
// object is at hand.
TEST_F(ServicesTest, FullScreenServices)
{
    EXPECT_FALSE(m_pApp->isFullscreen());
    GameApp::leaveFullscreen(); // windowed: nothing
    m_pApp->setFullscreen(true);
    EXPECT_TRUE(m_pApp->isFullscreen());
    GameApp::leaveFullscreen();
    EXPECT_FALSE(m_pApp->isFullscreen());

    // Without a platform: false and nothing happens.
    m_pApp->setPlatform(nullptr);
    EXPECT_FALSE(m_pApp->isFullscreen());
    m_pApp->setFullscreen(true);
    EXPECT_EQ(nullptr, m_pApp->getVideoDriver());
    delete m_pPlatform;
}

// getMousePosition accepts null for either coordinate, so a caller can ask for just one of them.
TEST_F(ServicesTest, PlatformQueries)
{
    m_pPlatform->m_nMouseX = 40;
    m_pPlatform->m_nMouseY = 50;
    int nX = 0, nY = 0;
    m_pApp->getMousePosition(&nX, nullptr);
    m_pApp->getMousePosition(nullptr, &nY);
    EXPECT_EQ(40, nX);
    EXPECT_EQ(50, nY);
    m_pApp->setMousePosition(7, 8);
    EXPECT_EQ(7, m_pPlatform->m_nMouseX);
    EXPECT_TRUE(m_pApp->isMouseButtonDown(3));
    EXPECT_TRUE(m_pApp->isKeyDown(97));
    EXPECT_EQ(0x0100, m_pApp->getModState());
    EXPECT_EQ(1000u, m_pApp->getTicks());
    int nWidth = 0, nHeight = 0;
    m_pApp->getScreenSize(&nWidth, &nHeight);
    EXPECT_EQ(800, nWidth);
    EXPECT_EQ(600, m_pApp->getScreenHeight());
    m_pApp->disableCustomCursor();
    EXPECT_FALSE(m_pVideo->m_bCustomCursor);
}

// An argument added to the caller's list after setArgs must not show up in the application.
TEST_F(ServicesTest, ArgumentsAreCopies)
{
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("--lang");
    lArgs.addTail("fr");
    m_pApp->setArgs(lArgs);
    lArgs.addTail("--hidden");
    EXPECT_EQ(2, m_pApp->getArgs().getLength());
    EXPECT_EQ("fr", std::string(m_pApp->getArgs().getAt(1)));
}

TEST_F(ServicesTest, Environment)
{
    setenv("ENGINE_TEST_VALUE", "x y", 1);
    // Removes the variable in case the surrounding environment happens to define it.
    unsetenv("ENGINE_TEST_MISSING");
    EXPECT_EQ("x y", std::string(GameApp::getEnv("ENGINE_TEST_VALUE")));
    EXPECT_EQ("", std::string(GameApp::getEnv("ENGINE_TEST_MISSING")));
}

// The value is compared without regard to case, so "True" counts as full screen. clearConfig takes
// out what was set.
TEST_F(ServicesTest, ConfigurationTable)
{
    EXPECT_EQ("", std::string(m_pApp->getConfig("Fullscreen")));
    EXPECT_FALSE(m_pApp->isFullscreenConfigured());
    m_pApp->setConfig("Fullscreen", "True");
    EXPECT_TRUE(m_pApp->isFullscreenConfigured());
    m_pApp->clearConfig();
    EXPECT_EQ("", std::string(m_pApp->getConfig("Fullscreen")));
}

// The failure line on standard error: a missing picture or sound told
// in words (the message itself, which the log keeps, stays as it is),
// other messages as they are; the log named only when it took the last
// line written to it, else why it could not be written.
TEST(FailureLine, SaysWhatIsMissingInWordsAndNamesOnlyALogThatWasWritten)
{
    // mkdtemp writes the folder's real name over the six X, so this has to be a writable array and
    // not a pointer to a literal.
    char acFolder[] = "/tmp/failure_line_XXXXXX";
    ASSERT_TRUE(mkdtemp(acFolder));
    std::string const sLog = std::string(acFolder) + "/tav.log";
    // The folder "missing" is not created, so opening this log fails with the system's "No such
    // file or directory".
    std::string const sNoLog = std::string(acFolder) + "/missing/tav.log";
    // The expected line leaves out the program name and the final newline, which are added in the
    // comparison. A name alone after the tag means missing, while a reason in parentheses means it
    // could not be loaded. A newline inside the reason becomes a space, so the report stays on one
    // line.
    struct Case {
        std::string sLog;
        char const* psWhat;
        std::string sLine;
    } const cases[] = {
        {sLog, "[image] r_teapot_f", "the picture r_teapot_f is missing from the game's data; see the log " + sLog},
        {sLog, "[image] junk (Surface::loadFromResource : Can't load junk.png [surface.cpp:12]\n)",
         "the picture junk could not be loaded (Surface::loadFromResource : Can't load junk.png [surface.cpp:12] ); "
         "see the log " + sLog},
        {sLog, "[sample] boom", "the sound boom is missing from the game's data; see the log " + sLog},
        {sLog, "Resource file map.dat not found [2]", "Resource file map.dat not found [2]; see the log " + sLog},
        {sNoLog, "[image] r_teapot_f",
         "the picture r_teapot_f is missing from the game's data; no log could be written to " + sNoLog +
             ": No such file or directory"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psWhat);
        GameApp::openLog(c.sLog.c_str());
        // The report names the log only if the last line written to it got there, so a line has to
        // be written first.
        GameApp::log("M: a line\n");
        // Capturing starts only now, so that just the output of reportFailure is compared.
        testing::internal::CaptureStderr();
        GameApp::reportFailure(c.psWhat);
        std::string sLine = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(program_invocation_short_name) + ": " + c.sLine + "\n", sLine);
        // Each case opens a log of its own, and the last one must be closed before the folder is
        // removed.
        GameApp::closeLog();
    }
    std::string sCommand = std::string("rm -rf '") + acFolder + "'";
    EXPECT_EQ(0, system(sCommand.c_str()));
}

// The reason goes to standard error first; a second entry (here from
// inside the platform's shutdown) exits at once.
TEST(EmergencyExitDeathTest, ShutsThePlatformDownOnce)
{
    // In this style the child process starts the test program afresh for this test instead of
    // going on from a fork of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so the objects it creates end with that process. The pattern is
    // anchored at both ends, so any extra output makes the test fail.
    EXPECT_EXIT(
        {
            GameApp::openLog("/dev/null");
            TestApp* pApp = new TestApp;
            FakePlatform* pPlatform = new FakePlatform;
            pApp->setPlatform(pPlatform);
            pPlatform->m_onShutdown = []() {
                fprintf(stderr, "shutdown begins\n");
                // The second entry, made while the first is still shutting the platform down. It
                // has to end the process here and not start the shutdown again.
                GameApp::emergencyExit();
                // Would appear in the output if the inner call returned, and the pattern would
                // then no longer match.
                fprintf(stderr, "shutdown goes on\n");
            };
            GameApp::emergencyExit("The display went away");
        },
        ::testing::ExitedWithCode(1),
        "^engine_gameapp_test: The display went away; see the log /dev/null\nshutdown begins\n$");
}

} // namespace
