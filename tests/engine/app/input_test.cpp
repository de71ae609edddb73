// Input and application events, driven through the application's
// dispatchers: the order in which handlers, sprites and modes see an event
// and who consumes it, flag 16 and inactive modes, the accepted buttons,
// hover, focus and capture, the guard against releases after a stack
// change, a walk whose modes change under it, Alt+Return, quit requests
// and activation.
#include "engine/testutil/modes_test_util.h"

#include <gtest/gtest.h>

using namespace modestest;

namespace {

// Records what reaches it as "<name>.<event>"; consumes what it is told to.
class Handler : public IInputHandler, public IGlobalEventListener {
public:
    explicit Handler(std::string const& sName) : m_sName(sName) {}

    std::string m_sName;
    bool m_bConsume = false;
    bool m_bConsumeQuit = false;
    std::function<void()> m_onDown;

    bool onKeyDown(int nKey, int) override { return add("keydown " + std::to_string(nKey)); }
    bool onKeyUp(int nKey, int) override { return add("keyup " + std::to_string(nKey)); }
    bool onChar(int nChar) override { return add("char " + std::to_string(nChar)); }
    bool onMouseMove(int nX, int nY) override { return add("move " + std::to_string(nX) + "," + std::to_string(nY)); }
    bool onMouseButtonDown(int nButton, int, int) override
    {
        if (m_onDown)
            m_onDown();
        return add("down " + std::to_string(nButton));
    }
    bool onMouseButtonUp(int nButton, int, int) override { return add("up " + std::to_string(nButton)); }
    bool onQuitRequest() override
    {
        record(m_sName + ".quit");
        return m_bConsumeQuit;
    }
    void onActivate() override { record(m_sName + ".activate"); }
    void onDeactivate() override { record(m_sName + ".deactivate"); }
    void onVideoModeChanged() override { record(m_sName + ".videomode"); }

private:
    bool add(std::string const& sEvent)
    {
        record(m_sName + "." + sEvent);
        return m_bConsume;
    }
};

// A mode that is its own recording handler as well.
class InputMode : public enginetest::RecordingMode {
public:
    explicit InputMode(std::string const& sName) : RecordingMode(sName), m_handler(sName) {}

    Handler m_handler;

    bool onKeyDown(int nKey, int nModifiers) override { return m_handler.onKeyDown(nKey, nModifiers); }
    bool onKeyUp(int nKey, int nModifiers) override { return m_handler.onKeyUp(nKey, nModifiers); }
    bool onChar(int nChar) override { return m_handler.onChar(nChar); }
    bool onMouseMove(int nX, int nY) override { return m_handler.onMouseMove(nX, nY); }
    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        return m_handler.onMouseButtonDown(nButton, nX, nY);
    }
    bool onMouseButtonUp(int nButton, int nX, int nY) override { return m_handler.onMouseButtonUp(nButton, nX, nY); }
    bool onQuitRequest() override { return m_handler.onQuitRequest(); }
    void onActivate() override { m_handler.onActivate(); }
    void onDeactivate() override { m_handler.onDeactivate(); }
};

class InputApp : public enginetest::TestApp {
public:
    using GameApp::m_bRestoreFullscreen;
    using GameApp::m_nExitCode;
    using GameApp::m_nRunState;

    bool m_bUnhandledAnswer = false;

    bool onUnhandledKeyDown(int nKey, int) override
    {
        record("app.unhandled keydown " + std::to_string(nKey));
        return m_bUnhandledAnswer;
    }
    void onUnhandledKeyUp(int nKey, int) override { record("app.unhandled keyup " + std::to_string(nKey)); }
    void onQuitConfirm() override { record("app.confirm"); }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        events().clear();
        GameApp::openLog(m_temp.file("test.log").c_str());
        m_pApp = new InputApp;
        m_pPlatform = new ImagePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
        m_pApp->addInputHandler(&m_global);
        m_pApp->addGlobalEventListener(&m_global);
        m_pScene = push("S");
        events().clear();
    }
    void TearDown() override
    {
        delete m_pApp;
        GameApp::closeLog();
        events().clear();
    }

    InputMode* push(std::string const& sName, int nFlags = GameMode::MF_DEFAULT)
    {
        InputMode* pMode = new InputMode(sName);
        pMode->setFlags(nFlags);
        m_pApp->pushMode(pMode);
        return pMode;
    }

    // An input sprite w x h at (x, y) of the mode.
    static RecordingSpritePtr addInput(GameMode* pMode, std::string const& sName, int nX, int nY, int nWidth = 10,
                                       int nHeight = 10)
    {
        RecordingSpritePtr pSprite = new RecordingSprite(sName, makeImage(nWidth, nHeight), nX, nY, 0);
        pMode->addInputSprite(pSprite);
        return pSprite;
    }

    void setMouse(int nX, int nY)
    {
        m_pPlatform->m_nMouseX = nX;
        m_pPlatform->m_nMouseY = nY;
    }

    // A real move of the mouse, as the event pump sends it.
    void moveTo(int nX, int nY)
    {
        setMouse(nX, nY);
        m_pApp->dispatchMouseMove(nX, nY, true);
    }

    Events take()
    {
        Events result = events();
        events().clear();
        return result;
    }

    enginetest::TempFolder m_temp;
    InputApp* m_pApp = nullptr;
    ImagePlatform* m_pPlatform = nullptr;
    enginetest::FakeVideoDriver* m_pVideo = nullptr;
    Handler m_global{"G"};
    InputMode* m_pScene = nullptr;
};

// ---------------------------------------------------------------------------
// Who sees an event, and who consumes it

TEST_F(InputTest, KeysAndCharactersGoToHandlersFocusModeHandlersAndTheMode)
{
    RecordingSpritePtr pFocus = addInput(m_pScene, "F", 0, 0);
    m_pScene->setFocusedSprite(pFocus);
    Handler modeHandler("H");
    m_pScene->addInputHandler(&modeHandler);
    enum { NOBODY, GLOBAL, FOCUS, MODE_HANDLER, MODE };
    struct {
        int nConsumer;
        Events downs;
        bool bResult;
    } const cases[] = {
        {NOBODY, {"G.keydown 97", "F.keydown 97", "H.keydown 97", "S.keydown 97", "app.unhandled keydown 97"}, false},
        {GLOBAL, {"G.keydown 97"}, true},
        {FOCUS, {"G.keydown 97", "F.keydown 97"}, true},
        {MODE_HANDLER, {"G.keydown 97", "F.keydown 97", "H.keydown 97"}, true},
        {MODE, {"G.keydown 97", "F.keydown 97", "H.keydown 97", "S.keydown 97"}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.nConsumer);
        m_global.m_bConsume = c.nConsumer == GLOBAL;
        pFocus->m_bConsumeKeys = c.nConsumer == FOCUS;
        modeHandler.m_bConsume = c.nConsumer == MODE_HANDLER;
        m_pScene->m_handler.m_bConsume = c.nConsumer == MODE;
        take();
        EXPECT_EQ(c.bResult, m_pApp->dispatchKeyDown(97, 0));
        EXPECT_EQ(c.downs, take());

        // Releases and characters take the same way; a release nobody
        // consumed reaches the unhandled hook, a character nothing.
        m_pApp->dispatchKeyUp(97, 0);
        Events ups;
        for (std::string s : c.downs) {
            size_t nAt = s.find("keydown");
            s.replace(nAt, 7, "keyup");
            ups.push_back(s);
        }
        EXPECT_EQ(ups, take());
        m_pApp->dispatchChar(97);
        Events chars;
        for (std::string s : c.downs) {
            if (s.compare(0, 4, "app.") == 0)
                continue;
            s.replace(s.find("keydown"), 7, "char");
            chars.push_back(s);
        }
        EXPECT_EQ(chars, take());
    }
    m_pScene->removeInputHandler(&modeHandler);
}

TEST_F(InputTest, UnhandledKeyHookAnswersForTheDispatcher)
{
    m_pApp->m_bUnhandledAnswer = true;
    EXPECT_TRUE(m_pApp->dispatchKeyDown(27, 0));
    EXPECT_EQ((Events{"G.keydown 27", "S.keydown 27", "app.unhandled keydown 27"}), take());
}

TEST_F(InputTest, AltReturnTogglesFullScreenBeforeAnyoneSeesIt)
{
    m_pApp->m_bStackChanged = true;
    for (int nAlt : {0x0100, 0x0200, 0x0300}) {
        SCOPED_TRACE(nAlt);
        bool bWasFullscreen = m_pVideo->m_bFullscreen;
        EXPECT_TRUE(m_pApp->dispatchKeyDown(13, nAlt | 0x1000));
        EXPECT_NE(bWasFullscreen, m_pVideo->m_bFullscreen);
        EXPECT_EQ((Events{"G.videomode"}), take());
    }
    // Nobody saw it, and the release guard is still up.
    EXPECT_TRUE(m_pApp->m_bStackChanged);
    // Return alone is an ordinary key.
    EXPECT_FALSE(m_pApp->dispatchKeyDown(13, 0x0001));
    EXPECT_EQ((Events{"G.keydown 13", "S.keydown 13", "app.unhandled keydown 13"}), take());
    EXPECT_TRUE(m_pVideo->m_bFullscreen);
    EXPECT_FALSE(m_pApp->handleFullscreenKey(10, 0x0100));
}

// ---------------------------------------------------------------------------
// The walk over the stack

TEST_F(InputTest, ADialogWithoutFlag16KeepsEverythingFromTheScene)
{
    RecordingSpritePtr pUnder = addInput(m_pScene, "under", 0, 0, 100, 100);
    m_pScene->setHoverSprite(SpritePtr());
    InputMode* pDialog = push("D", GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW);
    take();
    m_pApp->dispatchKeyDown(97, 0);
    m_pApp->dispatchChar(97);
    moveTo(5, 5);
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    m_pApp->dispatchMouseButtonUp(1, 5, 5);
    m_pApp->dispatchKeyUp(97, 0);
    EXPECT_EQ((Events{"G.keydown 97", "D.keydown 97", "app.unhandled keydown 97", "G.char 97", "D.char 97",
                      "G.move 5,5", "D.move 5,5", "G.down 1", "D.down 1", "G.up 1", "D.up 1", "G.keyup 97",
                      "D.keyup 97", "app.unhandled keyup 97"}),
              take());
    EXPECT_TRUE(isNULL(m_pScene->getHoverSprite()));

    // With flag 16 what the dialog leaves goes on down, hover included.
    pDialog->addFlags(GameMode::MF_INPUT_BELOW);
    moveTo(6, 6);
    EXPECT_EQ((Events{"G.move 6,6", "D.move 6,6", "under.enter", "under.move 6,6", "S.move 6,6"}), take());
    EXPECT_EQ(pUnder.getObject(), m_pScene->getHoverSprite().getObject());
}

TEST_F(InputTest, InactiveModesArePassedThroughUnasked)
{
    InputMode* pMiddle = push("Mid", GameMode::MF_VISIBLE | GameMode::MF_INPUT_BELOW);
    addInput(pMiddle, "midSprite", 0, 0, 100, 100);
    InputMode* pTop = push("Top", GameMode::MF_DEFAULT | GameMode::MF_INPUT_BELOW);
    (void)pTop;
    take();
    moveTo(5, 5);
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    EXPECT_EQ((Events{"G.move 5,5", "Top.move 5,5", "S.move 5,5", "G.down 1", "Top.down 1", "S.down 1"}), take());
    // An inactive mode without flag 16 still ends the walk.
    pMiddle->removeFlags(GameMode::MF_INPUT_BELOW);
    m_pApp->dispatchKeyDown(97, 0);
    EXPECT_EQ((Events{"G.keydown 97", "Top.keydown 97", "app.unhandled keydown 97"}), take());
}

TEST_F(InputTest, ButtonsOutsideTheMaskSkipTheWholeMode)
{
    RecordingSpritePtr pSceneSprite = addInput(m_pScene, "sceneSprite", 0, 0, 100, 100);
    InputMode* pTop = push("T");
    RecordingSpritePtr pTopSprite = addInput(pTop, "topSprite", 0, 0, 100, 100);
    Handler topHandler("TH");
    pTop->addInputHandler(&topHandler);
    pTop->setMouseButtonMask(1 | 2);
    setMouse(5, 5);
    m_pApp->resendMousePosition();
    take();

    // Not accepted, no flag 16: nobody but the application's handler.
    m_pApp->dispatchMouseButtonDown(4, 5, 5);
    m_pApp->dispatchMouseButtonUp(4, 5, 5);
    EXPECT_EQ((Events{"G.down 4", "G.up 4"}), take());
    // With flag 16 the walk goes on below it (the scene's hover sprite
    // comes with the next move).
    pTop->addFlags(GameMode::MF_INPUT_BELOW);
    m_pApp->resendMousePosition();
    take();
    m_pApp->dispatchMouseButtonDown(4, 5, 5);
    EXPECT_EQ((Events{"G.down 4", "sceneSprite.down 4", "S.down 4"}), take());
    // An accepted button goes through the top mode.
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    EXPECT_EQ((Events{"G.down 1", "topSprite.down 1", "TH.down 1", "T.down 1", "sceneSprite.down 1", "S.down 1"}),
              take());
    pTop->removeInputHandler(&topHandler);
}

TEST_F(InputTest, APressOnEmptySpaceTakesTheFocusFirst)
{
    RecordingSpritePtr pField = addInput(m_pScene, "field", 0, 0);
    m_pScene->setFocusedSprite(pField);
    moveTo(50, 50);
    take();
    m_pApp->dispatchMouseButtonDown(1, 50, 50);
    EXPECT_EQ((Events{"G.down 1", "field.blur", "S.down 1"}), take());
    EXPECT_TRUE(isNULL(m_pScene->getFocusedSprite()));
}

TEST_F(InputTest, MovesKeepTheHoverSpriteOfEachMode)
{
    setMouse(50, 50);
    RecordingSpritePtr a = addInput(m_pScene, "A", 0, 0);
    RecordingSpritePtr b = addInput(m_pScene, "B", 20, 0);
    take();
    moveTo(5, 5);
    EXPECT_EQ((Events{"G.move 5,5", "A.enter", "A.move 5,5", "S.move 5,5"}), take());
    moveTo(25, 5);
    EXPECT_EQ((Events{"G.move 25,5", "A.leave", "B.enter", "B.move 25,5", "S.move 25,5"}), take());
    // The focused sprite gets every move first, the hovered one after it;
    // a sprite that is both gets two.
    m_pScene->setFocusedSprite(a);
    take();
    moveTo(26, 5);
    EXPECT_EQ((Events{"G.move 26,5", "A.move 26,5", "B.move 26,5", "S.move 26,5"}), take());
    m_pScene->setFocusedSprite(b);
    take();
    moveTo(27, 5);
    EXPECT_EQ((Events{"G.move 27,5", "B.move 27,5", "B.move 27,5", "S.move 27,5"}), take());
    // A mode handler that consumes the move keeps it from the mode.
    m_pScene->setFocusedSprite(SpritePtr());
    Handler modeHandler("H");
    modeHandler.m_bConsume = true;
    m_pScene->addInputHandler(&modeHandler);
    take();
    moveTo(50, 50);
    EXPECT_EQ((Events{"G.move 50,50", "B.leave", "H.move 50,50"}), take());
    m_pScene->removeInputHandler(&modeHandler);
}

TEST_F(InputTest, AResentPositionOnlyUpdatesHover)
{
    RecordingSpritePtr a = addInput(m_pScene, "A", 0, 0);
    setMouse(50, 50);
    m_pApp->resendMousePosition();
    take();
    setMouse(5, 5);
    m_pApp->resendMousePosition();
    EXPECT_EQ((Events{"G.move 5,5", "A.enter", "A.move 5,5"}), take());
    // A push sends it again too: the new top's sprite under the mouse enters.
    InputMode* pTop = new InputMode("T");
    RecordingSpritePtr c = new RecordingSprite("C", makeImage(10, 10), 0, 0, 0);
    pTop->addInputSprite(c);
    take();
    m_pApp->pushMode(pTop);
    EXPECT_EQ((Events{"S.onCovered(T)", "T.onInit", "T.onActivated", "G.move 5,5", "C.enter", "C.move 5,5"}), take());
    // A global handler that consumes a move keeps it from every mode.
    m_global.m_bConsume = true;
    moveTo(6, 6);
    EXPECT_EQ((Events{"G.move 6,6"}), take());
}

TEST_F(InputTest, ReleasesGoToHoverAndFocusAndAPressedControlCapturesTheMouse)
{
    RecordingSpritePtr pButton = addInput(m_pScene, "button", 0, 0);
    RecordingSpritePtr pOther = addInput(m_pScene, "other", 20, 0);
    GameMode* pScene = m_pScene;
    RecordingSprite* pRaw = pButton.getObject();
    pButton->m_onDown = [pScene, pRaw] { pScene->setFocusedSprite(pRaw); };
    pButton->m_bConsumeDown = true;
    moveTo(5, 5);
    take();
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    EXPECT_EQ((Events{"G.down 1", "button.down 1", "button.focus"}), take());
    // Both hover and focus: two releases; not consumed, so the mode follows.
    m_pApp->dispatchMouseButtonUp(1, 5, 5);
    EXPECT_EQ((Events{"G.up 1", "button.up 1", "button.up 1", "S.up 1"}), take());
    // The mouse leaves the pressed control: it still gets the moves and the release.
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    moveTo(25, 5);
    take();
    moveTo(40, 40);
    EXPECT_EQ((Events{"G.move 40,40", "button.move 40,40", "other.leave", "S.move 40,40"}), take());
    pButton->m_bConsumeUp = true;
    m_pApp->dispatchMouseButtonUp(1, 40, 40);
    EXPECT_EQ((Events{"G.up 1", "button.up 1"}), take());
    // Over the other sprite, its consumed release still lets the focus have one.
    pButton->m_bConsumeUp = false;
    pOther->m_bConsumeUp = true;
    moveTo(25, 5);
    take();
    m_pApp->dispatchMouseButtonUp(1, 25, 5);
    EXPECT_EQ((Events{"G.up 1", "other.up 1", "button.up 1"}), take());
}

TEST_F(InputTest, ReleasesAfterAStackChangeAreDroppedUntilTheNextPress)
{
    RecordingSpritePtr pOpener = addInput(m_pScene, "opener", 0, 0);
    InputMode* pDialog = nullptr;
    pOpener->m_onDown = [this, &pDialog] { pDialog = push("D"); };
    moveTo(5, 5);
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    ASSERT_NE(nullptr, pDialog);
    take();
    // The release of the press that opened the dialog clicks nothing, not
    // even for the application's handlers; key releases are dropped too.
    m_pApp->dispatchMouseButtonUp(1, 5, 5);
    m_pApp->dispatchKeyUp(97, 0);
    EXPECT_TRUE(take().empty());
    // The next press clears the guard.
    m_pApp->dispatchMouseButtonDown(1, 5, 5);
    m_pApp->dispatchMouseButtonUp(1, 5, 5);
    EXPECT_EQ((Events{"G.down 1", "D.down 1", "G.up 1", "D.up 1"}), take());
    // Ending the dialog raises it again; a key press clears it.
    pDialog->endMode();
    take();
    m_pApp->dispatchKeyUp(97, 0);
    EXPECT_TRUE(take().empty());
    m_pApp->dispatchKeyDown(98, 0);
    m_pApp->dispatchKeyUp(98, 0);
    EXPECT_EQ((Events{"G.keydown 98", "S.keydown 98", "app.unhandled keydown 98", "G.keyup 98", "S.keyup 98",
                      "app.unhandled keyup 98"}),
              take());
    // So does activation.
    push("E")->endMode();
    EXPECT_TRUE(m_pApp->m_bStackChanged);
    m_pApp->onActivate();
    EXPECT_FALSE(m_pApp->m_bStackChanged);
}

TEST_F(InputTest, TheWalkGoesOnBelowAModeThatEndedAndSkipsRemovedOnes)
{
    InputMode* pMiddle = push("Mid");
    InputMode* pTop = push("Top", GameMode::MF_DEFAULT | GameMode::MF_INPUT_BELOW);
    // The top ends itself without consuming: the walk goes on below.
    pTop->m_handler.m_onDown = [pTop] { pTop->endMode(); };
    take();
    m_pApp->dispatchMouseButtonDown(1, 0, 0);
    EXPECT_EQ((Events{"G.down 1", "Top.onEnd", "Mid.onActivated", "G.move 0,0", "Top.onEnded", "Top.down 1",
                      "Mid.down 1"}),
              take());

    // Now the top takes the middle mode along: the removed middle mode is
    // passed over, its missing flag 16 notwithstanding.
    InputMode* pTop2 = push("Top2", GameMode::MF_DEFAULT | GameMode::MF_INPUT_BELOW);
    pTop2->m_handler.m_onDown = [pTop2, pMiddle] {
        pTop2->endMode();
        pMiddle->endMode();
    };
    take();
    m_pApp->dispatchMouseButtonDown(1, 0, 0);
    EXPECT_EQ((Events{"G.down 1", "Top2.onEnd", "Mid.onActivated", "G.move 0,0", "Top2.onEnded", "Mid.onEnd",
                      "S.onActivated", "G.move 0,0", "Mid.onEnded", "Top2.down 1", "S.down 1"}),
              take());
}

// ---------------------------------------------------------------------------
// Quit requests and activation

TEST_F(InputTest, QuitRequestsGoToEveryListenerUntilOneConsumes)
{
    Handler sceneListener("L");
    m_pScene->addGlobalEventListener(&sceneListener);
    InputMode* pDialog = push("D");
    pDialog->removeFlags(GameMode::MF_ACTIVE);
    take();

    m_pScene->m_handler.m_bConsumeQuit = true;
    m_pApp->dispatchQuitRequest();
    EXPECT_EQ((Events{"G.quit", "D.quit", "L.quit", "S.quit"}), take());
    EXPECT_EQ(0, m_pApp->m_nRunState);

    m_pScene->m_handler.m_bConsumeQuit = false;
    sceneListener.m_bConsumeQuit = true;
    m_pApp->dispatchQuitRequest();
    EXPECT_EQ((Events{"G.quit", "D.quit", "L.quit"}), take());

    // Nobody consumes it: the application quits with exit code 1.
    sceneListener.m_bConsumeQuit = false;
    m_pApp->dispatchQuitRequest();
    EXPECT_EQ((Events{"G.quit", "D.quit", "L.quit", "S.quit"}), take());
    EXPECT_EQ(1, m_pApp->m_nRunState);
    EXPECT_EQ(1, m_pApp->m_nExitCode);
    m_pScene->removeGlobalEventListener(&sceneListener);
}

TEST_F(InputTest, QuitConfirmationAsksOnceUntilCleared)
{
    EXPECT_FALSE(m_pApp->isQuitConfirmationEnabled());
    m_pApp->setQuitConfirmation(true);
    EXPECT_TRUE(m_pApp->isQuitConfirmationEnabled());
    m_pApp->dispatchQuitRequest();
    m_pApp->dispatchQuitRequest();
    EXPECT_EQ((Events{"G.quit", "S.quit", "app.confirm", "G.quit", "S.quit"}), take());
    EXPECT_EQ(0, m_pApp->m_nRunState);
    m_pApp->clearQuitPending();
    m_pApp->requestQuit();
    EXPECT_EQ((Events{"app.confirm"}), take());
    m_pApp->setQuitConfirmation(false);
    m_pApp->requestQuit();
    EXPECT_EQ(1, m_pApp->m_nRunState);
}

TEST_F(InputTest, DeactivatingInFullScreenReturnsToItOnActivation)
{
    m_pApp->setFullscreen(true);
    ASSERT_TRUE(m_pVideo->m_bFullscreen);
    take();
    m_pApp->onDeactivate();
    EXPECT_TRUE(m_pApp->m_bRestoreFullscreen);
    EXPECT_TRUE(m_pVideo->m_bFullscreen);
    EXPECT_FALSE(m_pVideo->m_bCustomCursor);
    EXPECT_EQ((Events{"G.deactivate", "S.deactivate"}), take());
    // Something else left full screen meanwhile.
    m_pVideo->m_bFullscreen = false;
    m_pApp->onActivate();
    EXPECT_TRUE(m_pVideo->m_bFullscreen);
    EXPECT_FALSE(m_pApp->m_bRestoreFullscreen);
    EXPECT_TRUE(m_pVideo->m_bCustomCursor);
    EXPECT_STREQ("YES", m_pApp->getConfig("CustomCursor"));
    EXPECT_EQ((Events{"G.videomode", "G.activate", "S.activate"}), take());

    // In a window nothing is remembered.
    m_pApp->setFullscreen(false);
    m_pApp->onDeactivate();
    EXPECT_FALSE(m_pApp->m_bRestoreFullscreen);
    m_pApp->onActivate();
    EXPECT_FALSE(m_pVideo->m_bFullscreen);
    // The configuration can keep the themed cursor off.
    m_pApp->setConfig("CustomCursor", "NO");
    m_pApp->onActivate();
    EXPECT_FALSE(m_pVideo->m_bCustomCursor);
}

} // namespace
