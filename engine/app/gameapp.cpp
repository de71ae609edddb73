/*
 * Runs the game: run calls the init hook, repeats frame until quit sets the run state, then calls
 * onExit, which saves the settings. A frame waits for its start tick, updates the mode stack from
 * the top, feeds the audio side, pumps events, draws, deletes ended modes and shows queued
 * warnings. runModal calls frame again from inside a frame, so both levels share the stack, the
 * ended modes and the warning queue, and deletion is left to the outer one. Mouse, key and screen
 * services need a platform set beforehand. Logging and failure reports are static and work without
 * an instance.
 */
#include "engine/app/gameapp.h"

#include "engine/sound/audiodriver.h"
#include "engine/gfx/color.h"
#include "engine/app/dialogmode.h"
#include "engine/app/gamemode.h"
#include "engine/app/modetransition.h"
#include "engine/gfx/image.h"
#include "engine/app/platform.h"
#include "engine/gfx/point.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/theme.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/filereplace.h"
#include "kel/folders.h"
#include "kel/logfile.h"
#include "kel/resource.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

char const* const ENGINE_VERSION = "1.5.0";
char const* const DEFAULT_LOG_NAME = "corvane.log";

// The application as every service of the lower folders; null uninstalls.
void installServices(GameApp* pApp)
{
    // The one pointer converts to a different base class for each service. A null pointer stays
    // null through these conversions, which is what lets the destructor uninstall with the same
    // function.
    Service<IPictures>::install(pApp);
    Service<IResources>::install(pApp);
    Service<ISounds>::install(pApp);
    Service<IAnimations>::install(pApp);
    Service<IUiServices>::install(pApp);
}

// The log of the lower folders: GameApp::log, which needs no instance, and
// the instance's runtime warnings while there is one.
class AppLog : public IEngineLog {
public:
    // The text goes in as an argument and not as the format, so a percent sign inside it is
    // written as it stands.
    void writeLog(char const* psText) override { GameApp::log("%s", psText); }
    void addRuntimeWarningText(int nLevel, char const* psText) override
    {
        // Without an instance the warning is dropped altogether: the log line for it is written by
        // addRuntimeWarning, which is then not reached.
        if (GameApp* pApp = GameApp::getInstance())
            pApp->addRuntimeWarning(nLevel, "%s", psText);
    }
};

// Static, because openLog installs its address as the log service and the lower folders may go on
// using it after the application object is gone.
AppLog s_appLog;

} // namespace

// ---------------------------------------------------------------------------
// Holders

InputHandlerHolder::~InputHandlerHolder()
{
}

void InputHandlerHolder::addInputHandler(IInputHandler* pHandler)
{
    KEL_FUNC();
    m_lInputHandlers.addTail(pHandler);
}

void InputHandlerHolder::removeInputHandler(IInputHandler* pHandler)
{
    KEL_FUNC();
    m_lInputHandlers.removeValue(pHandler);
}

KEL::List<IInputHandler*> InputHandlerHolder::getInputHandlers() const
{
    return m_lInputHandlers;
}

UpdateTargetHolder::~UpdateTargetHolder()
{
}

void UpdateTargetHolder::addUpdateTarget(IUpdateTarget* pTarget)
{
    KEL_FUNC();
    m_lUpdateTargets.addTail(pTarget);
}

void UpdateTargetHolder::removeUpdateTarget(IUpdateTarget* pTarget)
{
    KEL_FUNC();
    m_lUpdateTargets.removeValue(pTarget);
}

KEL::List<IUpdateTarget*> UpdateTargetHolder::getUpdateTargets() const
{
    return m_lUpdateTargets;
}

GlobalEventListenerHolder::~GlobalEventListenerHolder()
{
}

void GlobalEventListenerHolder::addGlobalEventListener(IGlobalEventListener* pListener)
{
    KEL_FUNC();
    m_lGlobalEventListeners.addTail(pListener);
}

void GlobalEventListenerHolder::removeGlobalEventListener(IGlobalEventListener* pListener)
{
    KEL_FUNC();
    m_lGlobalEventListeners.removeValue(pListener);
}

KEL::List<IGlobalEventListener*> GlobalEventListenerHolder::getGlobalEventListeners() const
{
    return m_lGlobalEventListeners;
}

// ---------------------------------------------------------------------------
// Construction and destruction

GameApp* GameApp::s_pInstance = nullptr;
KEL::LogFile* GameApp::s_pLogFile = nullptr;
KEL::String GameApp::s_sUserFolderFailure;
// A bare file name, in force until another path is set; static, so the path can be chosen before
// the application object is created.
KEL::String GameApp::s_sConfigFile("config.dat");

GameApp::GameApp()
    : m_pPlatform(nullptr),
      m_nRunState(0),
      m_nExitCode(0),
      m_bAudioEnabled(false),
      m_hStrings(97),
      m_hImageAliases(97),
      m_hResourceAliases(97),
      m_nSoundVolume(0),
      m_nMusicVolume(0),
      m_pAudioDriver(nullptr),
      m_bOwnAudioDriver(false),
      m_pSoundtrackManager(nullptr),
      m_bQuitPending(false),
      m_bQuitConfirmation(false),
      m_bRestoreFullscreen(false),
      m_bQuietStackChanges(false),
      m_bStackChanged(false),
      m_nConfigStatus(0),
      // Start-up sets the rate before the first frame; until then frames
      // run at 60 per second too.
      m_nFrameRate(60),
      m_nFrameInterval(1000 / 60),
      m_nFrameCount(0),
      m_bRender(true),
      m_bPurgeAfterEndedModes(false),
      m_bTrimPending(false),
      m_bSkipUpdate(false),
      m_fMaxFrameTime(100.0f),
      m_nLongFramePolicy(0),
      m_hConfig(97),
      m_nWarningThreshold(0),
      m_hAnimations(97),
      m_hAnimationPreloads(97),
      m_bAnimationPreloadPending(false)
{
    KEL_FUNC();
    // Published first, so that code reached from the rest of the constructor already finds the
    // instance and its services.
    s_pInstance = this;
    installServices(this);
    resetState();
    // A log opened before construction, through setLogFile or openLog, is kept; the default name
    // serves when there is none yet.
    if (!s_pLogFile)
        openLog(DEFAULT_LOG_NAME);
    log("G: Init Brindlewood Works Corvane %s\n", ENGINE_VERSION);
    // 32767 is 0x7FFF, and storing it with bits 12 to 15 cleared leaves 0x0FFF, which is 4095.
    // Until the threshold is lowered, warnings of a smaller level are logged but open no dialog.
    setRuntimeWarningThreshold(RWS_NO_MESSAGES);
}

GameApp::~GameApp()
{
    KEL_FUNC();
    log("\n");
    log("G: Shutdown\n");
    log("G: ...modes\n");
    // The modes go first, while every service they may use still exists.
    KEL::List<GameMode*> lModes(m_lModes);
    // The stack is emptied before the modes are deleted, so a mode's destructor that asks for the
    // top mode gets null and not a mode already destroyed.
    m_lModes.removeAll();
    lModes.deleteAll();
    // Modes ended after the last frame (a frame left by an exception, or
    // no frame at all) have not been deleted yet.
    m_lEndedModes.deleteAll();
    // The theme's fonts and images go while their platform still exists.
    m_pTheme = KEL::SmartPtr<Theme>();

    log("G: ...resources\n");
    m_pAnimationPreload = KEL::SmartPtr<AnimationLoader>();
    m_hAnimationPreloads.removeAll();
    m_hAnimations.removeAll();
    m_lResourceProviders.deleteAll();

    log("G: ...platform\n");
    delete m_pPlatform;
    m_pPlatform = nullptr;
    // The audio driver is deleted here only when the application was marked as its owner;
    // otherwise the pointer is just dropped.
    if (m_bOwnAudioDriver)
        delete m_pAudioDriver;
    m_pAudioDriver = nullptr;
    delete m_pSoundtrackManager;
    m_pSoundtrackManager = nullptr;

    s_pInstance = nullptr;
    installServices(nullptr);
    // Must come after the deletions above, because it overwrites the platform and audio driver
    // pointers without deleting what they point to.
    resetState();
    // The log is static and is not closed with the instance, so this last line still reaches it.
    log("G: Quit\n");
}

// Serves both the constructor and the destructor. It frees neither the platform nor the audio
// driver, so whoever calls it must have dealt with them first. The mode stack, the configuration
// table, the caches, the frame rate and the warning threshold are left as they are.
void GameApp::resetState()
{
    KEL_FUNC();
    m_nConfigStatus = 0;
    m_pTheme = KEL::SmartPtr<Theme>();
    m_bStackChanged = false;
    m_bRender = true;
    m_nRunState = 0;
    m_bAudioEnabled = false;
    m_nExitCode = 0;
    m_nFrameCount = 0;
    m_nSoundVolume = 0;
    m_nMusicVolume = 0;
    m_pPlatform = nullptr;
    m_pAudioDriver = nullptr;
    m_bOwnAudioDriver = false;
    m_bQuitPending = false;
    m_bQuitConfirmation = false;
    m_bRestoreFullscreen = false;
    m_bQuietStackChanges = false;
    m_bSkipUpdate = false;
    m_fMaxFrameTime = 100.0f;
    m_nLongFramePolicy = 0;
}

// ---------------------------------------------------------------------------
// Hooks

void GameApp::init()
{
}

void GameApp::onExit()
{
    KEL_FUNC();
    // The listeners run before the settings are stored and saved, so configuration values they set
    // in their exit call still get into the file.
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i) {
        IGlobalEventListener* pListener = lListeners.getAt(i);
        pListener->onExit();
    }
    setConfig("Fullscreen", isFullscreen() ? "TRUE" : "FALSE");
    // With sound off the volume entries of the table keep their earlier values, so a run without
    // sound does not overwrite what the player had chosen.
    if (m_bAudioEnabled) {
        setConfig("SoundVolume", KEL::String::format("%d", m_nSoundVolume));
        setConfig("MusicVolume", KEL::String::format("%d", m_nMusicVolume));
    }
    saveConfig();
}

void GameApp::onUpdate(float)
{
}

void GameApp::onVideoModeChanged()
{
    KEL_FUNC();
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i) {
        IGlobalEventListener* pListener = lListeners.getAt(i);
        pListener->onVideoModeChanged();
    }
}

void GameApp::onVideoModeChangeError()
{
    KEL_FUNC();
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i) {
        IGlobalEventListener* pListener = lListeners.getAt(i);
        pListener->onVideoModeChangeError();
    }
}

void GameApp::disableCustomCursor()
{
    KEL_FUNC();
    getVideoDriver()->setCustomCursor(false);
}

KEL::List<IGlobalEventListener*> GameApp::collectGlobalEventListeners() const
{
    KEL_FUNC();
    // A copy of the application's own list, so appending the modes' listeners does not change what
    // is registered. There is no check for duplicates: a listener registered in two places appears
    // twice and is called twice.
    KEL::List<IGlobalEventListener*> lListeners = getGlobalEventListeners();
    for (int i = 0; i < m_lModes.getLength(); ++i) {
        GameMode* pMode = m_lModes.getAt(i);
        lListeners.append(pMode->getGlobalEventListeners());
        lListeners.addTail(pMode);
    }
    return lListeners;
}

// ---------------------------------------------------------------------------
// Access

GameApp* GameApp::getInstance()
{
    return s_pInstance;
}

GameApp** GameApp::getInstanceSlot()
{
    // The address of the pointer itself, so the holder sees a later change of instance and can
    // also make one.
    return &s_pInstance;
}

void GameApp::setPlatform(IPlatform* pPlatform)
{
    m_pPlatform = pPlatform;
}

IPlatform* GameApp::getPlatform() const
{
    return m_pPlatform;
}

IVideoDriver* GameApp::getVideoDriver() const
{
    return m_pPlatform ? m_pPlatform->getVideoDriver() : nullptr;
}

IAudioDriver* GameApp::getAudioDriver() const
{
    return m_pAudioDriver;
}

bool GameApp::isAudioEnabled() const
{
    return m_bAudioEnabled;
}

int GameApp::getConfigStatus() const
{
    return m_nConfigStatus;
}

KEL::List<KEL::String> GameApp::getArgs() const
{
    return m_lArgs;
}

void GameApp::setArgs(KEL::List<KEL::String> const& lArgs)
{
    KEL_FUNC();
    m_lArgs = lArgs;
}

// ---------------------------------------------------------------------------
// Run loop and frame

int GameApp::run()
{
    KEL_FUNC();
    init();
    // init has opened the window by now. If the driver's state differs from the configured one,
    // the wanted mode was not reached and the listeners are told. Both sides work without a
    // platform, so this may stand before the assertion.
    if (isFullscreen() != isFullscreenConfigured())
        onVideoModeChangeError();
    KEL_ASSERT(getPlatform() != NULL);

    uint32_t nLast = m_pPlatform->getTicks();
    // The first frame starts one full interval from now, 16 ms at 60 frames per second. If init
    // already called quit, the loop below runs no frame, but the exit hook still follows.
    uint32_t nNext = nLast + (uint32_t)m_nFrameInterval;
    while (m_nRunState != 1)
        frame(nLast, nNext, false);

    onExit();
    // The last picture is black.
    getVideoDriver()->clear(Color(0, 0, 0, 255));
    getVideoDriver()->present();
    return m_nExitCode;
}

void GameApp::frame(uint32_t& nLast, uint32_t& nNext, bool bNested)
{
    KEL_FUNC();
    uint32_t nNow = m_pPlatform->getTicks();
    // The difference is taken unsigned and read as signed, so it survives the wrap of the tick
    // counter: with nNext 5 and nNow 0xFFFFFFFB it is 10, and the frame waits 10 ms. A late frame,
    // say nNext 1000 and nNow 1020, gives -20 and does not wait.
    if ((int32_t)(nNext - nNow) > 0)
        m_pPlatform->delay(nNext - nNow);

    // Read again because the delay may last longer than asked; the elapsed time has to be the real
    // one.
    nNow = m_pPlatform->getTicks();
    float fSeconds = (float)((double)(int32_t)(nNow - nLast) / 1000.0);

    // With an empty stack nothing is updated, not even the application's own targets or its
    // onUpdate hook.
    if (!m_bSkipUpdate && getTopMode()) {
        int nCount = 1;
        float fUpdate = fSeconds;
        // With a limit of 0.05 s and a frame of 0.2 s, policy 0 updates with 0.2, policy 1 does
        // not update and policy 2 updates with 0.05. The time cut off is not made up later.
        if (fSeconds > m_fMaxFrameTime) {
            if (m_nLongFramePolicy == 1)
                nCount = 0;
            else if (m_nLongFramePolicy == 2)
                fUpdate = m_fMaxFrameTime;
        }
        for (int i = 0; i < nCount; ++i)
            update(fUpdate);
    }

    // The audio side always gets the real elapsed time: the soundtrack
    // manager first, then the driver.
    if (m_bAudioEnabled) {
        if (m_pSoundtrackManager)
            m_pSoundtrackManager->update(fSeconds);
        // Called without a null test: m_bAudioEnabled may be true only while an audio driver is
        // set.
        m_pAudioDriver->update(fSeconds);
    }

    // Events come after the update and before drawing: input changes the picture of this frame,
    // and the modes' update sees it in the next one.
    m_pPlatform->pumpEvents();

    // Drawn and presented only when the picture would change: an idle
    // screen sleeps to its next frame.
    if (m_bRender && getTopMode() && getVideoDriver()->needsRender())
        getVideoDriver()->render();

    m_bSkipUpdate = false;
    ++m_nFrameCount;
    // Counted from the actual start and not from the planned one, so lost time is not caught up by
    // a burst of short frames. A frame planned for 1000 that started at 1020 is followed by one at
    // 1036, not 1016.
    nNext = nNow + (uint32_t)m_nFrameInterval;
    nLast = nNow;

    // A nested frame runs below code of the outer frame, possibly below a method of the very mode
    // that has just ended, so deleting here would pull the object from under its caller.
    if (!bNested) {
        KEL::List<GameMode*> lEnded(m_lEndedModes);
        // Emptied before the deletion, so a mode that a destructor ends goes into the fresh list
        // and waits for the next outer frame.
        m_lEndedModes.removeAll();
        lEnded.deleteAll();
        if (m_bPurgeAfterEndedModes) {
            m_bPurgeAfterEndedModes = false;
            purgeUnusedResources();
        }
        // After the purge, since a purge asks for a trim; in this order the memory it freed is
        // handed back in the same frame.
        if (m_bTrimPending) {
            m_bTrimPending = false;
            trimHeap();
        }
    }
    // The warnings queued up to now, in one modal message; frames go on
    // (nested) until the player closes it, and a warning queued meanwhile
    // opens a further message on top.
    if (!m_lWarningQueue.isEmpty()) {
        KEL::String sText("RUNTIME WARNINGS\n\n");
        for (int i = 0; i < m_lWarningQueue.getLength(); ++i) {
            sText += m_lWarningQueue.getAt(i);
            sText += "\n";
        }
        // Has to happen before runModal: its nested frames reach this same block, and a queue
        // still filled would open the same message again and again.
        m_lWarningQueue.removeAll();
        DlgMessage* pDialog = new DlgMessage(nullptr, sText, RWS_DIALOG_ID);
        pDialog->setFrameStyle("System::DefaultFrame");
        if (notNULL(m_pTheme))
            pDialog->setFont(m_pTheme->getFont("System::DefaultFont"));
        // The dialog is handed to the mode stack here, which takes care of its deletion; it must
        // not be deleted in this block.
        runModal(pDialog);
    }
}

void GameApp::update(float fSeconds)
{
    KEL_FUNC();
    // The walk runs over a copy, so a target that is unregistered during it is still called in
    // this round and must live until the walk is over.
    KEL::List<IUpdateTarget*> lTargets = getUpdateTargets();
    for (int i = 0; i < lTargets.getLength(); ++i) {
        IUpdateTarget* pTarget = lTargets.getAt(i);
        pTarget->onUpdate(fSeconds);
    }

    // The live stack, by index: modes that leave or arrive during the walk
    // shift what the following indexes reach.
    int nIndex = 0;
    while (nIndex < m_lModes.getLength()) {
        GameMode* pMode = m_lModes.getAt(nIndex);
        // Read before the mode's own code runs, since that code may change its flags or end it.
        // The flag counts for an inactive mode too: such a mode is passed over, but it still
        // decides whether the walk goes deeper.
        bool bUpdateBelow = (pMode->getFlags() & GameMode::MF_UPDATE_BELOW) != 0;
        if (pMode->isActive()) {
            KEL::List<IUpdateTarget*> lModeTargets = pMode->getUpdateTargets();
            for (int i = 0; i < lModeTargets.getLength(); ++i) {
                IUpdateTarget* pTarget = lModeTargets.getAt(i);
                pTarget->onUpdate(fSeconds);
            }
            pMode->update(fSeconds);
        }
        if (!bUpdateBelow)
            break;
        ++nIndex;
        // A mode pushed during the update moves the current one down by one. With A over B, A
        // pushes N and the stack is N, A, B: index 1 is A again, which is skipped, and the walk
        // goes on with B at 2.
        while (nIndex < m_lModes.getLength() && m_lModes.getAt(nIndex) == pMode)
            ++nIndex;
    }

    onUpdate(fSeconds);
}

void GameApp::setFrameRate(int nFramesPerSecond)
{
    m_nFrameRate = nFramesPerSecond;
    // Whole milliseconds: 60 frames give 16 ms, in effect up to 62.5 frames per second. A rate
    // below 1 or above 1000 gives 0, and frames then follow each other without waiting.
    m_nFrameInterval = nFramesPerSecond >= 1 ? 1000 / nFramesPerSecond : 0;
}

int GameApp::getFrameRate() const
{
    return m_nFrameRate;
}

void GameApp::setMaxFrameTime(float fSeconds, int nPolicy)
{
    m_fMaxFrameTime = fSeconds;
    m_nLongFramePolicy = nPolicy;
}

int GameApp::getFrameCount() const
{
    return m_nFrameCount;
}

void GameApp::setRenderEnabled(bool bRender)
{
    m_bRender = bRender;
}

void GameApp::setSkipUpdate(bool bSkip)
{
    m_bSkipUpdate = bSkip;
}

void GameApp::quit(int nExitCode)
{
    KEL_FUNC();
    m_nExitCode = nExitCode;
    m_nRunState = 1;
}

void GameApp::addRuntimeWarning(int nLevel, char const* psFormat, ...)
{
    KEL_FUNC();
    va_list args;
    va_start(args, psFormat);
    KEL::String sText = KEL::String::vformat(psFormat, args);
    va_end(args);

    log("G: WARNING: %s\n", (char const*)sText);

    // All four bits must be set: 0xF005 is level 5 shown once, while 0x1005 is an ordinary
    // warning. Both are compared as level 5, because the bits are cleared next.
    bool bOnce = (nLevel & RWS_ONCE_MASK) == RWS_ONCE_MASK;
    nLevel &= ~RWS_ONCE_MASK;
    KEL_ASSERT(nLevel < RWS_NO_MESSAGES);

    bool bShow = nLevel >= m_nWarningThreshold && (!bOnce || !m_lWarningHistory.containsValue(sText));
    if (bShow)
        m_lWarningQueue.addTail(sText);
    // Entered after the test, or a warning would find itself in the history. Texts that were not
    // shown are entered too, so a once-only warning first raised below the threshold stays hidden
    // even if the threshold is lowered later.
    m_lWarningHistory.addTail(sText);
}

void GameApp::setRuntimeWarningThreshold(int nLevel)
{
    m_nWarningThreshold = nLevel & ~RWS_ONCE_MASK;
}

// ---------------------------------------------------------------------------
// Mode stack

GameMode* GameApp::getTopMode() const
{
    return m_lModes.isEmpty() ? nullptr : m_lModes.getHead();
}

GameMode* GameApp::getModeAt(int nIndex) const
{
    KEL_FUNC();
    return m_lModes.getAt(nIndex);
}

int GameApp::getLowestDrawnModeIndex() const
{
    KEL_FUNC();
    int nLength = m_lModes.getLength();
    for (int i = 0; i < nLength; ++i) {
        // With a modal dialog on top, which has this flag, then a mode without it and a third
        // below, the result is 1 and the third is not drawn.
        if (!(m_lModes.getAt(i)->getFlags() & GameMode::MF_DRAW_BELOW))
            return i;
    }
    return nLength - 1;
}

void GameApp::pushMode(GameMode* pMode)
{
    KEL_FUNC();
    KEL_ASSERT(pMode != NULL);
    // Ending one entry of a mode that stood twice on the stack would delete
    // it while the other entry still refers to it.
    KEL_ASSERT(!m_lModes.containsValue(pMode));
    // A mode that ended in this frame and comes back before the frame is
    // over is no longer deleted at its end.
    m_lEndedModes.removeValue(pMode);

    // The old top is told while it is still the top, before the new mode enters the stack.
    if (!m_lModes.isEmpty() && !m_bQuietStackChanges)
        getTopMode()->notifyCovered(pMode);
    // On the stack before onInit, so that a mode pushed from inside onInit lands above this one.
    m_lModes.addHead(pMode);
    m_bStackChanged = true;
    // A mode that was suspended and comes back is no longer new, so it is activated without being
    // initialised a second time.
    if (pMode->getState() == GameMode::MS_NEW)
        pMode->onInit();
    pMode->setState(GameMode::MS_ON_STACK);
    // onInit may have pushed another mode over this one.
    if (getTopMode() == pMode && !m_bQuietStackChanges)
        pMode->notifyActivated();
    // The pointer may now rest on something else without having moved. This asks the platform for
    // the position, so modes can be pushed only once a platform is set.
    resendMousePosition();
}

void GameApp::pushModeWithTransition(GameMode* pTarget, ModeTransition* pTransition)
{
    KEL_FUNC();
    KEL_ASSERT(pTransition);
    pTransition->setup(true, pTarget, false);
    // The old top is told that the transition covers it, not the target, which is not yet on the
    // stack.
    pushMode(pTransition);
}

void GameApp::endMode(GameMode* pMode)
{
    KEL_FUNC();
    // The mode must be on the stack; its position is looked up, so it may also leave from below
    // the top.
    m_lModes.remove(m_lModes.indexOf(pMode));
    m_bStackChanged = true;
    // A mode that was only suspended is not queued for deletion: it leaves the stack alive and can
    // be pushed again.
    if (pMode->getState() == GameMode::MS_ENDED)
        m_lEndedModes.addTail(pMode);
    if (!m_lModes.isEmpty()) {
        // Whatever is on top now is notified, also when the mode that left was further down and
        // the top has not changed.
        if (!m_bQuietStackChanges)
            getTopMode()->notifyActivated();
        resendMousePosition();
    }
}

void GameApp::resendMousePosition()
{
    KEL_FUNC();
    int nX = 0;
    int nY = 0;
    getMousePosition(&nX, &nY);
    dispatchMouseMove(nX, nY, false);
}

void GameApp::runModal(GameMode* pDialog)
{
    KEL_FUNC();
    // Replaces the flags the dialog had. Modes below stay visible through MF_DRAW_BELOW, but
    // without the flags that let updates and input through they stand still until the dialog is
    // gone.
    pDialog->setFlags(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW);
    pushMode(pDialog);
    // The nested frames keep a clock of their own. The outer frame's next elapsed time therefore
    // covers the whole life of the dialog, which is where the long-frame policy matters.
    uint32_t nLast = m_pPlatform->getTicks();
    uint32_t nNext = nLast + (uint32_t)m_nFrameInterval;
    // A quit ends the nested frames too, so that the run loop sees it in
    // the same frame.
    while (getTopMode() == pDialog && m_nRunState == 0)
        frame(nLast, nNext, true);
}

void GameApp::setQuietStackChanges(bool bQuiet)
{
    m_bQuietStackChanges = bQuiet;
}

// ---------------------------------------------------------------------------
// Input routing

// The dispatchers and the application-wide events are in gameapp_input.cpp.

void GameApp::setFullscreenOnActivate()
{
    m_bRestoreFullscreen = true;
}

// ---------------------------------------------------------------------------
// Small services

uint32_t GameApp::getTicks()
{
    return m_pPlatform->getTicks();
}

void GameApp::getMousePosition(int* pX, int* pY)
{
    KEL_FUNC();
    int nX = 0;
    int nY = 0;
    m_pPlatform->getMousePosition(&nX, &nY);
    if (pX)
        *pX = nX;
    if (pY)
        *pY = nY;
}

Point GameApp::getMousePosition()
{
    KEL_FUNC();
    int nX = 0;
    int nY = 0;
    getMousePosition(&nX, &nY);
    return Point((float)nX, (float)nY);
}

void GameApp::setMousePosition(int nX, int nY)
{
    KEL_FUNC();
    m_pPlatform->setMousePosition(nX, nY);
}

bool GameApp::isMouseButtonDown(int nButton)
{
    return m_pPlatform->isMouseButtonDown(nButton);
}

bool GameApp::isKeyDown(int nKey)
{
    return m_pPlatform->isKeyDown(nKey);
}

int GameApp::getModState()
{
    return m_pPlatform->getModState();
}

bool GameApp::isFullscreen() const
{
    IVideoDriver* pDriver = getVideoDriver();
    return pDriver ? pDriver->isFullscreen() : false;
}

void GameApp::setFullscreen(bool bFullscreen)
{
    KEL_FUNC();
    IVideoDriver* pDriver = getVideoDriver();
    if (!pDriver)
        return;
    pDriver->setFullscreen(bFullscreen);
    // Success is judged by asking the driver for its state afterwards. Asking for the mode already
    // in use therefore counts as a change, and the listeners are told.
    if (isFullscreen() == bFullscreen)
        onVideoModeChanged();
    else
        onVideoModeChangeError();
}

void GameApp::iconify()
{
    KEL_FUNC();
    getVideoDriver()->iconify();
    onVideoModeChanged();
}

void GameApp::leaveFullscreen()
{
    KEL_FUNC();
    GameApp* pApp = getInstance();
    if (pApp && pApp->isFullscreen()) {
        // Set only when full screen is really being left, so a game that ran in a window stays in
        // it at the next activation.
        pApp->setFullscreenOnActivate();
        pApp->setFullscreen(false);
    }
}

int GameApp::getScreenWidth()
{
    return getVideoDriver()->getWidth();
}

int GameApp::getScreenHeight()
{
    return getVideoDriver()->getHeight();
}

void GameApp::getScreenSize(int* pWidth, int* pHeight)
{
    getVideoDriver()->getSize(pWidth, pHeight);
}

void GameApp::setCaption(char const* psCaption)
{
    KEL_FUNC();
    getVideoDriver()->setCaption(psCaption);
}

void GameApp::setCursorVisible(bool bVisible)
{
    KEL_FUNC();
    getVideoDriver()->setCursorVisible(bVisible);
}

bool GameApp::isCursorVisible()
{
    return getVideoDriver()->isCursorVisible();
}

void GameApp::setMusicVolume(int nVolume)
{
    KEL_FUNC();
    // Kept even without a driver, so the getter reports the wanted volume. The value is not
    // clamped here; 128 reaches the driver as about 0.5.
    m_nMusicVolume = nVolume;
    if (m_pAudioDriver)
        m_pAudioDriver->setMusicVolume((float)nVolume / 255.0f);
}

void GameApp::setSoundVolume(int nVolume)
{
    KEL_FUNC();
    m_nSoundVolume = nVolume;
    if (m_pAudioDriver)
        m_pAudioDriver->setSoundVolume((float)nVolume / 255.0f);
}

int GameApp::getMusicVolume() const
{
    return m_nMusicVolume;
}

int GameApp::getSoundVolume() const
{
    return m_nSoundVolume;
}

int GameApp::playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel)
{
    KEL_FUNC();
    // Before the platform is up there is no driver: nothing plays.
    if (!m_pAudioDriver)
        return -1;
    // The result is the channel really used, which with nChannel -1 is known only now, so the
    // panning has to be set after the start.
    int nResult = m_pAudioDriver->playSample(pSample, bLoop, nChannel);
    // A channel panned earlier plays centred again.
    if (nResult != -1)
        m_pAudioDriver->setChannelPanning(nResult, 255, 255);
    return nResult;
}

void GameApp::setSoundPanning(int nChannel, int nPan)
{
    KEL_FUNC();
    if (!m_pAudioDriver)
        return;
    // The two sides add up to 255: a pan of 64 gives left 191 and right 64. Values outside 0 to
    // 255 wrap in the casts, 300 giving left 211 and right 44, so the caller must keep the range.
    m_pAudioDriver->setChannelPanning(nChannel, (unsigned char)(255 - nPan), (unsigned char)nPan);
}

void GameApp::playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop)
{
    KEL_FUNC();
    if (!m_pAudioDriver)
        return;
    m_pAudioDriver->playMusic(pMusic, bLoop);
}

void GameApp::stopMusic()
{
    KEL_FUNC();
    if (!m_pAudioDriver)
        return;
    m_pAudioDriver->stopMusic(0.0f);
}

void GameApp::stopSound(int nChannel)
{
    KEL_FUNC();
    if (!m_pAudioDriver)
        return;
    m_pAudioDriver->stopChannel(nChannel, 0.0f);
}

void GameApp::stopAllSounds()
{
    KEL_FUNC();
    stopSound(-1);
}

void GameApp::reportMissingResource(char const*)
{
}

KEL::String GameApp::getEnv(char const* psName)
{
    KEL_FUNC();
    return KEL::String(getenv(psName));
}

void GameApp::setConfigFilePath(char const* psPath)
{
    KEL_FUNC();
    s_sConfigFile = psPath;
}

void GameApp::emergencyExit(char const* psWhat)
{
    static bool s_bEntered = false;
    if (s_bEntered)
        exit(1);
    // Set before anything that could fail, so that a failure inside the report or the shutdown
    // ends the process and does not start over.
    s_bEntered = true;
    // Reported before the shutdown, so the reason is on standard error even if the shutdown does
    // not return.
    reportFailure(psWhat ? psWhat : "Emergency exit");
    if (s_pInstance && s_pInstance->m_pPlatform)
        s_pInstance->m_pPlatform->shutdown();
    // onExit is not called on this path, so settings changed since the last save are not written.
    exit(1);
}

// ---------------------------------------------------------------------------
// Configuration table

void GameApp::clearConfig()
{
    KEL_FUNC();
    m_hConfig.removeAll();
}

KEL::String GameApp::getConfig(char const* psKey) const
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    if (!m_hConfig.hasKey(sKey))
        return KEL::String();
    return m_hConfig.getAt(sKey);
}

void GameApp::setConfig(char const* psKey, char const* psValue)
{
    KEL_FUNC();
    m_hConfig.setAt(KEL::String(psKey), KEL::String(psValue));
}

bool GameApp::isFullscreenConfigured() const
{
    KEL_FUNC();
    // Any spelling of the case counts, "true" as well as "TRUE"; an absent key reads as empty and
    // so means a window.
    return getConfig("Fullscreen").toUpper() == "TRUE";
}

// ---------------------------------------------------------------------------
// Log

void GameApp::setLogFile(char const* psBase, char const* psFolder)
{
    KEL_FUNC();
    // Also records in s_sUserFolderFailure why no folder was found, for getUserFolderFailure to
    // return.
    KEL::String sFolder = KEL::getUserDataFolder(psFolder, &s_sUserFolderFailure);
    if (sFolder.getLength() == 0) {
        // No log goes to the level above: the start ends naming the level.
        closeLog();
        return;
    }
    // Joined, not formatted: a formatted text would cut a long path.
    KEL::String const sPath = sFolder + psBase + ".log";
    openLog(sPath);
    // Said once: every line after finds the same place.
    KEL::String sWhy;
    // A trial opening that creates the file if needed but writes nothing; O_APPEND without
    // truncation keeps an existing log's content.
    int nFd = KEL::FileReplace::openFollowing(sPath, O_WRONLY | O_APPEND | O_CREAT, 0666, &sWhy);
    if (nFd >= 0) {
        close(nFd);
    } else if (errno == EINVAL || sWhy != strerror(errno)) {
        // A place that holds what takes no log (a named pipe, a file the
        // user may not write, another user's file or link), not a folder
        // that takes no new file, which the failures name.
        fprintf(stderr, "%s: no log is written to %s: %s\n", program_invocation_short_name, (char const*)sPath,
                (char const*)sWhy);
        fflush(stderr);
    }
}

KEL::String GameApp::getUserFolderFailure()
{
    return s_sUserFolderFailure;
}

void GameApp::openLog(char const* psPath)
{
    KEL_FUNC();
    closeLog();
    s_pLogFile = new KEL::LogFile(psPath);
    // The service stays installed when the log is closed. Writes through it then end in log, which
    // returns at once because closeLog sets the file pointer to null.
    Service<IEngineLog>::install(&s_appLog);
}

void GameApp::closeLog()
{
    KEL_FUNC();
    delete s_pLogFile;
    s_pLogFile = nullptr;
}

KEL::String GameApp::getLogPath()
{
    KEL_FUNC();
    if (!s_pLogFile)
        return KEL::String("dummy.log");
    return s_pLogFile->getFileName();
}

void GameApp::log(char const* psFormat, ...)
{
    KEL_FUNC();
    if (!s_pLogFile)
        return;
    va_list args;
    va_start(args, psFormat);
    KEL::String sText = KEL::String::vformat(psFormat, args);
    va_end(args);
    s_pLogFile->write(sText.getLength(), (char const*)sText);
}

void GameApp::reportFailure(char const* psWhat)
{
    KEL_FUNC();
    KEL::String sWhere;
    if (!s_pLogFile) {
        sWhere = "no log is kept";
    } else {
        // Only a log that took the last line written to it is named as the
        // place to look (a full disk takes none).
        KEL::String sPath = s_pLogFile->getFileName();
        int nError = s_pLogFile->getLastError();
        KEL::String sWhy = s_pLogFile->getLastFailure();
        // No error on record says nothing about the file's state now, so it is opened once more
        // for appending; a failure here puts the reason into sWhy and its number into nError.
        if (nError == 0) {
            int nFd = KEL::FileReplace::openFollowing(sPath, O_WRONLY | O_APPEND | O_CREAT, 0666, &sWhy);
            if (nFd >= 0)
                close(nFd);
            else
                nError = errno;
        }
        if (nError == 0)
            sWhere = KEL::String("see the log ") + sPath;
        else
            sWhere = KEL::String("no log could be written to ") + sPath + ": " +
                     (sWhy.getLength() > 0 ? sWhy : KEL::String(strerror(nError)));
    }
    // The text may hold line ends (an exception's message): one line.
    KEL::String sWhat = KEL::String(psWhat ? psWhat : "").replace("\r", " ").replace("\n", " ").trim();
    // A resource lookup's message, which the log keeps, in words.
    struct Kind {
        // Ends with a space, so that what follows the prefix begins directly with the resource's
        // name.
        char const* psPrefix;
        char const* psWord;
    };
    static Kind const aKinds[] = {{"[image] ", "picture"}, {"[sample] ", "sound"}};
    for (Kind const& kind : aKinds) {
        KEL::String sPrefix(kind.psPrefix);
        if (sWhat.left(sPrefix.getLength()) != sPrefix)
            continue;
        KEL::String sRest = sWhat.substring(sPrefix.getLength());
        // The first " (" separates name and detail. "[image] logo (bad data)" becomes "the picture
        // logo could not be loaded (bad data)", and "[image] logo" becomes "the picture logo is
        // missing from the game's data". A name that itself contains " (" is split there.
        int nDetail = sRest.find(" (", 0);
        if (nDetail < 0)
            sWhat = KEL::String("the ") + kind.psWord + " " + sRest + " is missing from the game's data";
        else
            sWhat = KEL::String("the ") + kind.psWord + " " + sRest.left(nDetail) + " could not be loaded" +
                    sRest.substring(nDetail);
        // sWhat has been rewritten and must not be tested against the remaining prefixes.
        break;
    }
    fprintf(stderr, "%s: %s; %s\n", program_invocation_short_name, (char const*)sWhat, (char const*)sWhere);
    fflush(stderr);
}

void GameApp::showErrorMessage(char const* psTitle, char const* psText)
{
    KEL_FUNC();
    printf("%s\n%s\n", psTitle, psText);
    fflush(stdout);
}
