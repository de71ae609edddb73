// Modes on the application's stack: the order of their hooks on push,
// cover, activation, suspension and end, the stack's queries, and deferred
// deletion.
#include "engine/testutil/engine_test_util.h"
#include "kel/testutil/table_rows.h"

#include "kel/error.h"

#include <gtest/gtest.h>

#include <stdint.h>

using namespace enginetest;

namespace {

using Events = std::vector<std::string>;

// Writes an address the way the error messages do, with only its low 32 bits. The cast goes
// through uintptr_t because a 64-bit pointer cannot be cast directly to a smaller integer.
std::string hex(void const* p)
{
    return KEL::String::format("0x%08X", (unsigned int)(uintptr_t)p).getBuffer();
}

// The application sends the mouse position again after a stack change, and m_moves records it. The
// pointer stands still at 12,34, so each "move 12,34" marks the point where that happens among the
// hooks.
class ModeStackTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_pPlatform->m_nMouseX = 12;
        m_pPlatform->m_nMouseY = 34;
        m_pApp->addInputHandler(&m_moves);
    }
    void TearDown() override
    {
        // A test may delete the application itself and set the pointer to null.
        if (m_pApp)
            m_pApp->removeInputHandler(&m_moves);
        AppFixture::TearDown();
    }

    // A mode the application owns once it is pushed.
    RecordingMode* newMode(std::string const& sName, bool* pDeleted = nullptr)
    {
        return new RecordingMode(sName, pDeleted);
    }

    MoveRecorder m_moves;
};

// A new mode has flags 3, active and visible. Removing MF_ACTIVE takes away bit 1 and leaves 2
// with the two added bits. The mode is not pushed, so the test keeps ownership.
TEST_F(ModeStackTest, NewModeDefaults)
{
    RecordingMode* pMode = ownMode("A");
    EXPECT_EQ(3, pMode->getFlags());
    EXPECT_EQ(GameMode::MS_NEW, pMode->getState());
    EXPECT_TRUE(pMode->isActive());
    EXPECT_TRUE(pMode->isVisible());
    pMode->addFlags(GameMode::MF_DRAW_BELOW | GameMode::MF_INPUT_BELOW);
    pMode->removeFlags(GameMode::MF_ACTIVE);
    EXPECT_EQ(2 | 4 | 16, pMode->getFlags());
    EXPECT_FALSE(pMode->isActive());
}

// The old top is told that it is covered before the new mode is initialised. The mouse position
// comes after the activation, so the new top learns where the pointer is.
TEST_F(ModeStackTest, HookOrderOfPushCoverAndEnd)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B");
    m_pApp->pushMode(pA);
    EXPECT_EQ((Events{"A.onInit", "A.onActivated", "move 12,34"}), takeEvents());
    EXPECT_EQ(GameMode::MS_ON_STACK, pA->getState());

    m_pApp->pushMode(pB);
    EXPECT_EQ((Events{"A.onCovered(B)", "B.onInit", "B.onActivated", "move 12,34"}), takeEvents());
    EXPECT_EQ(pB, m_pApp->getTopMode());
    EXPECT_EQ(pA, m_pApp->getModeAt(1));

    // onEnd runs before the mode below is activated and onEnded after it. The mode is still a
    // valid object then and waits in the list of ended modes.
    pB->endMode();
    EXPECT_EQ((Events{"B.onEnd", "A.onActivated", "move 12,34", "B.onEnded"}), takeEvents());
    EXPECT_EQ(GameMode::MS_ENDED, pB->getState());
    EXPECT_EQ(pA, m_pApp->getTopMode());
    EXPECT_EQ(1, m_pApp->m_lEndedModes.getLength());
}

TEST_F(ModeStackTest, StackChangesSetTheReleaseGuard)
{
    RecordingMode* pA = newMode("A");
    m_pApp->pushMode(pA);
    EXPECT_TRUE(m_pApp->m_bStackChanged);
    // Reset between the two steps, so that the second check can only pass through the end of the
    // mode.
    m_pApp->m_bStackChanged = false;
    pA->endMode();
    EXPECT_TRUE(m_pApp->m_bStackChanged);
}

// Deletion is put off because a mode is often ended from its own code or from an event, with calls
// on it still under way.
TEST_F(ModeStackTest, EndedModeLivesUntilTheEndOfTheFrame)
{
    bool bDeleted = false;
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B", &bDeleted);
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    // B ends while the frame handles its events; the frame still renders
    // and deletes B only at its very end.
    m_pPlatform->m_onPump = [pB]() { pB->endMode(); };
    takeEvents();
    runFrame();
    EXPECT_TRUE(bDeleted);
    Events events = takeEvents();
    ASSERT_FALSE(events.empty());
    // The deletion comes after the render, as the very last event of the frame.
    EXPECT_EQ("B.deleted", events.back());
    EXPECT_EQ(0, m_pApp->m_lEndedModes.getLength());
}

// Pushing the mode takes it off the list of ended modes. If it stayed there, the end of the frame
// would delete a mode that is on the stack.
TEST_F(ModeStackTest, ModePushedAgainInTheFrameItEndedIsNotDeleted)
{
    bool bDeleted = false;
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B", &bDeleted);
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    m_pPlatform->m_onPump = [this, pB]() {
        pB->endMode();
        m_pApp->pushMode(pB);
    };
    runFrame();
    // Without this the next frame would end and push B once more, and the test would not show that
    // B survives an ordinary frame.
    m_pPlatform->m_onPump = nullptr;
    EXPECT_FALSE(bDeleted);
    EXPECT_EQ(pB, m_pApp->getTopMode());
    EXPECT_EQ(0, m_pApp->m_lEndedModes.getLength());
    runFrame();
    EXPECT_FALSE(bDeleted);
}

// With nobody left below there is no activation, and the mouse position is not sent either. The
// ended mode is still deleted by the next frame, although that frame has no mode to update.
TEST_F(ModeStackTest, EndingTheOnlyModeActivatesNobody)
{
    RecordingMode* pA = newMode("A");
    m_pApp->pushMode(pA);
    takeEvents();
    pA->endMode();
    EXPECT_EQ((Events{"A.onEnd", "A.onEnded"}), takeEvents());
    EXPECT_EQ(nullptr, m_pApp->getTopMode());

    // Frames over an empty stack neither update nor render.
    runFrame();
    EXPECT_EQ((Events{"pump", "A.deleted"}), takeEvents());
}

// A suspended mode gets a single hook and does not go on the list of ended modes, so frames leave
// it alive. When it comes back it is activated without a second onInit, so it keeps its state.
TEST_F(ModeStackTest, SuspendAndPushAgain)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = ownMode("B");
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    takeEvents();

    pB->suspendMode();
    EXPECT_EQ((Events{"B.onSuspend", "A.onActivated", "move 12,34"}), takeEvents());
    EXPECT_EQ(GameMode::MS_SUSPENDED, pB->getState());
    EXPECT_EQ(0, m_pApp->m_lEndedModes.getLength());
    runFrame();
    takeEvents();

    m_pApp->pushMode(pB);
    EXPECT_EQ((Events{"A.onCovered(B)", "B.onActivated", "move 12,34"}), takeEvents());
    EXPECT_EQ(GameMode::MS_ON_STACK, pB->getState());

    // The test keeps ownership of B: take it off the stack again.
    pB->suspendMode();
}

// The refusal comes before any hook or change: no event is recorded, B stays on top and A stays on
// the stack.
TEST_F(ModeStackTest, OnlyTheTopModeMayEndOrSuspend)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B");
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    takeEvents();

    // Both operations are called through a member pointer, as they share one rule and one message
    // that differs only in the operation's name.
    struct {
        char const* psOperation;
        void (GameMode::*pCall)();
    } const cases[] = {{"endMode", &GameMode::endMode}, {"suspendMode", &GameMode::suspendMode}};
    testrows::eachRow(cases, [&](auto const& c) {
        try {
            (pA->*c.pCall)();
            FAIL() << c.psOperation << " did not throw";
        } catch (KEL::FatalErrorException const& e) {
            EXPECT_EQ(std::string("Only the topmost mode can call ") + c.psOperation + "() [this = " + hex(pA) +
                          ", topmost = " + hex(pB) + "]",
                      e.getMessage());
        }
    });
    EXPECT_EQ(Events{}, takeEvents());
    EXPECT_EQ(pB, m_pApp->getTopMode());
    EXPECT_EQ(GameMode::MS_ON_STACK, pA->getState());
}

// With an empty stack the message has no topmost mode to name and prints a null address.
TEST_F(ModeStackTest, EndingAModeOffTheStackNamesANullTop)
{
    RecordingMode* pLoose = ownMode("loose");
    try {
        pLoose->endMode();
        FAIL() << "no exception";
    } catch (KEL::FatalErrorException const& e) {
        EXPECT_EQ("Only the topmost mode can call endMode() [this = " + hex(pLoose) + ", topmost = 0x00000000]",
                  std::string(e.getMessage()));
    }
}

// The check comes before the current top is covered, so a refused push leaves both the stack and
// the modes as they were.
TEST_F(ModeStackTest, PushingAModeTwiceIsRefused)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B");
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    takeEvents();
    try {
        m_pApp->pushMode(pA);
        FAIL() << "no exception";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : !m_lModes.containsValue(pMode)", e.getMessage());
    }
    EXPECT_EQ(Events{}, takeEvents());
    EXPECT_EQ(pB, m_pApp->getTopMode());
    EXPECT_EQ(pA, m_pApp->getModeAt(1));
    // Two modes have the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(m_pApp->getModeAt(2), KEL::FatalErrorException);
}

TEST_F(ModeStackTest, CloseModesAboveEndsTopFirst)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B");
    RecordingMode* pC = newMode("C");
    m_pApp->pushMode(pA);
    m_pApp->pushMode(pB);
    m_pApp->pushMode(pC);
    // Leaves out the mouse positions, so that the list shows the hooks alone.
    m_pApp->removeInputHandler(&m_moves);
    takeEvents();

    // The top mode has nothing above it, so the call does nothing.
    pC->closeModesAbove();
    EXPECT_EQ(Events{}, takeEvents());

    pA->closeModesAbove();
    // The modes are ended one by one, not as a group, so B is activated for a moment between the
    // end of C and its own end.
    EXPECT_EQ((Events{"C.onEnd", "B.onActivated", "C.onEnded", "B.onEnd", "A.onActivated", "B.onEnded"}),
              takeEvents());
    EXPECT_EQ(pA, m_pApp->getTopMode());
    m_pApp->addInputHandler(&m_moves);
}

// Modes are ended until the caller is on top. A caller that is not on the stack never gets there,
// so A and B have both ended before the assertion fails.
TEST_F(ModeStackTest, CloseModesAboveOffTheStackEndsEverything)
{
    RecordingMode* pLoose = ownMode("loose");
    m_pApp->pushMode(newMode("A"));
    m_pApp->pushMode(newMode("B"));
    try {
        pLoose->closeModesAbove();
        FAIL() << "no exception";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : this", e.getMessage());
    }
    EXPECT_EQ(nullptr, m_pApp->getTopMode());
    EXPECT_EQ(2, m_pApp->m_lEndedModes.getLength());
}

// The inner push runs to its end inside the outer one. Each of the two sends the mouse position,
// which gives two moves in a row, and the outer push then leaves out the activation of a mode that
// is no longer on top.
TEST_F(ModeStackTest, ModePushedFromOnInit)
{
    RecordingMode* pFirst = newMode("first");
    RecordingMode* pSecond = newMode("second");
    pFirst->m_onInit = [this, pSecond]() { m_pApp->pushMode(pSecond); };
    m_pApp->pushMode(pFirst);
    // The first mode is already on the stack when its onInit pushes, so it
    // is covered; it is not activated afterwards.
    EXPECT_EQ((Events{"first.onInit", "first.onCovered(second)", "second.onInit", "second.onActivated",
                      "move 12,34", "move 12,34"}),
              takeEvents());
    EXPECT_EQ(pSecond, m_pApp->getTopMode());
    EXPECT_EQ(GameMode::MS_ON_STACK, pFirst->getState());
}

// A quiet change leaves out onCovered and onActivated. The mode's own onInit, onEnd and onEnded
// still run, the mouse position is still sent, and the stack still counts as changed.
TEST_F(ModeStackTest, QuietChangesNotifyNobody)
{
    RecordingMode* pA = newMode("A");
    RecordingMode* pB = newMode("B");
    m_pApp->pushMode(pA);
    takeEvents();
    m_pApp->setQuietStackChanges(true);
    m_pApp->m_bStackChanged = false;
    m_pApp->pushMode(pB);
    EXPECT_EQ((Events{"B.onInit", "move 12,34"}), takeEvents());
    EXPECT_TRUE(m_pApp->m_bStackChanged);
    pB->endMode();
    EXPECT_EQ((Events{"B.onEnd", "move 12,34", "B.onEnded"}), takeEvents());
    m_pApp->setQuietStackChanges(false);
}

// Counts from the top at 0 and goes down while the modes have MF_DRAW_BELOW. An empty stack gives
// -1.
TEST_F(ModeStackTest, LowestDrawnModeIndex)
{
    EXPECT_EQ(-1, m_pApp->getLowestDrawnModeIndex());
    RecordingMode* pMenu = newMode("menu");
    RecordingMode* pScene = newMode("scene");
    RecordingMode* pDialog = newMode("dialog");
    pDialog->addFlags(GameMode::MF_DRAW_BELOW);
    m_pApp->pushMode(pMenu);
    m_pApp->pushMode(pScene);
    m_pApp->pushMode(pDialog);
    EXPECT_EQ(1, m_pApp->getLowestDrawnModeIndex());
    pScene->addFlags(GameMode::MF_DRAW_BELOW);
    EXPECT_EQ(2, m_pApp->getLowestDrawnModeIndex());
    pMenu->addFlags(GameMode::MF_DRAW_BELOW);
    // The menu is the lowest mode, so its flag leads nowhere and the index stays within the stack.
    EXPECT_EQ(2, m_pApp->getLowestDrawnModeIndex());
    pDialog->removeFlags(GameMode::MF_DRAW_BELOW);
    // The walk stops at the first mode without the flag, so the flags of the scene and the menu no
    // longer matter.
    EXPECT_EQ(0, m_pApp->getLowestDrawnModeIndex());
}

// With one mode only index 0 is valid. The message gives the index asked for and the number of
// modes.
TEST_F(ModeStackTest, ModeAtOutsideTheStack)
{
    m_pApp->pushMode(newMode("A"));
    try {
        m_pApp->getModeAt(1);
        FAIL() << "no exception";
    } catch (KEL::FatalErrorException const& e) {
        EXPECT_STREQ("List index out of range : 1 (have 1)", e.getMessage());
    }
}

TEST_F(ModeStackTest, RemovingAModeThatIsNotThere)
{
    m_pApp->pushMode(newMode("A"));
    RecordingMode* pLoose = ownMode("loose");
    try {
        // Called on the application and not on the mode, so the check for the topmost mode does
        // not come first. The search for the mode gives -1, and the list refuses that as an index.
        m_pApp->endMode(pLoose);
        FAIL() << "no exception";
    } catch (KEL::FatalErrorException const& e) {
        EXPECT_STREQ("List index out of range : -1 (have 1)", e.getMessage());
    }
}

// Modes still on the stack go with the application, top first.
TEST_F(ModeStackTest, ApplicationDeletesItsModesTopFirst)
{
    m_pApp->pushMode(newMode("A"));
    m_pApp->pushMode(newMode("B"));
    m_pApp->pushMode(newMode("C"));
    // Has to happen before the delete, because TearDown leaves this step out once there is no
    // application.
    m_pApp->removeInputHandler(&m_moves);
    takeEvents();
    delete m_pApp;
    // Tells TearDown that the application is gone, so that it does not use the deleted object.
    m_pApp = nullptr;
    EXPECT_EQ((Events{"C.deleted", "B.deleted", "A.deleted"}), takeEvents());
}

} // namespace
