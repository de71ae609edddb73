// GameApp: the application object. One instance per process, reachable
// through GameApp::getInstance. It owns the platform (and through it the
// drivers), the stack of modes and the configuration table, drives the
// whole program from one loop (run, frame, update), writes the process log
// and offers the rest of the program a flat set of small services.
//
// The mode stack holds plain pointers, index 0 being the top. A mode pushed
// on the stack belongs to the application; a mode that ends leaves the
// stack at once and is deleted at the end of the outer frame, so walks over
// copies of the stack never meet a deleted mode.
#ifndef ENGINE_GAMEAPP_H
#define ENGINE_GAMEAPP_H

#include "engine/callbacktarget.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class GameMode;
class IAudioDriver;
class IPlatform;
class IVideoDriver;
class Music;
class Point;
class Sample;

namespace KEL {
class LogFile;
class ResourceProvider;
} // namespace KEL

// The three holder mix-ins of GameApp and GameMode: lists of interface
// pointers in the order of registration. A holder never owns what it lists;
// every walk over a holder works on the copy that the get operation returns,
// so a handler may register or unregister itself or others during a walk.
class InputHandlerHolder {
public:
    virtual ~InputHandlerHolder();
    // Appends at the tail; the same pointer may be added twice.
    virtual void addInputHandler(IInputHandler* pHandler);
    // Removes the first equal entry; nothing when absent.
    virtual void removeInputHandler(IInputHandler* pHandler);
    virtual KEL::List<IInputHandler*> getInputHandlers() const;

private:
    KEL::List<IInputHandler*> m_lInputHandlers;
};

class UpdateTargetHolder {
public:
    virtual ~UpdateTargetHolder();
    virtual void addUpdateTarget(IUpdateTarget* pTarget);
    virtual void removeUpdateTarget(IUpdateTarget* pTarget);
    virtual KEL::List<IUpdateTarget*> getUpdateTargets() const;

private:
    KEL::List<IUpdateTarget*> m_lUpdateTargets;
};

class GlobalEventListenerHolder {
public:
    virtual ~GlobalEventListenerHolder();
    virtual void addGlobalEventListener(IGlobalEventListener* pListener);
    virtual void removeGlobalEventListener(IGlobalEventListener* pListener);
    virtual KEL::List<IGlobalEventListener*> getGlobalEventListeners() const;

private:
    KEL::List<IGlobalEventListener*> m_lGlobalEventListeners;
};

class GameApp : public GlobalEventListenerHolder, public InputHandlerHolder, public UpdateTargetHolder {
public:
    enum {
        // Exclusive upper bound of a runtime-warning level.
        RWS_NO_MESSAGES = 32767,
        // Level bits that mark a warning shown once only (all four set).
        RWS_ONCE_MASK = 0xF000,
        // Callback id of the runtime-warning dialog.
        RWS_DIALOG_ID = 1234
    };

    GameApp();
    virtual ~GameApp();

    // ---- Hooks for the game's application class
    // Start-up; empty in the engine.
    virtual void init();
    // Called by run after its last frame: every global listener gets its
    // exit call and the current settings go into the configuration.
    virtual void onExit();
    // Last step of every update; empty in the engine.
    virtual void onUpdate(float fSeconds);
    // Tell every listener that the video mode changed, or failed to.
    virtual void onVideoModeChanged();
    virtual void onVideoModeChangeError();
    // The system cursor instead of the themed one.
    virtual void disableCustomCursor();

    // ---- Access
    static GameApp* getInstance();
    static GameApp** getInstanceSlot();
    // The application owns the platform from here on.
    void setPlatform(IPlatform* pPlatform);
    IPlatform* getPlatform() const;
    // Null when there is no platform.
    IVideoDriver* getVideoDriver() const;
    IAudioDriver* getAudioDriver() const;
    bool isAudioEnabled() const;
    int getConfigStatus() const;
    KEL::List<KEL::String> getArgs() const;
    void setArgs(KEL::List<KEL::String> const& lArgs);

    // ---- Run loop and frame
    // Init, frames until quit, exit hook, last picture; returns the exit code.
    int run();
    // One frame. nLast and nNext are the caller's tick of the previous frame
    // and the tick at which this frame may start; both are updated. A nested
    // frame (the modal loop) deletes no ended modes.
    void frame(uint32_t& nLast, uint32_t& nNext, bool bNested);
    // The update walk of one frame: the application's targets, then the
    // modes from the top as far as their flag 8 lets the walk go.
    void update(float fSeconds);
    void setFrameRate(int nFramesPerSecond);
    int getFrameRate() const;
    // Policy for a frame longer than fSeconds: 0 update with the real time,
    // 1 skip the update, 2 update with fSeconds.
    void setMaxFrameTime(float fSeconds, int nPolicy);
    int getFrameCount() const;
    void setRenderEnabled(bool bRender);
    // The next frame runs no update.
    void setSkipUpdate(bool bSkip);
    // The loop ends after the current frame; run returns nExitCode.
    void quit(int nExitCode);
    // Logs "G: WARNING: " and the text; at or above the threshold the text
    // is queued for the warning dialog. A level with all of bits 12 to 15
    // set is shown only when the same text never came before.
    void addRuntimeWarning(int nLevel, char const* psFormat, ...) __attribute__((format(printf, 3, 4)));
    // Stores the level with bits 12 to 15 cleared.
    void setRuntimeWarningThreshold(int nLevel);

    // ---- Mode stack
    // Null when the stack is empty.
    GameMode* getTopMode() const;
    // 0 is the top; an index outside the stack raises the list's error.
    GameMode* getModeAt(int nIndex) const;
    // The deepest index the renderer draws: the first mode from the top
    // without flag 4, else the bottom (-1 for an empty stack).
    int getLowestDrawnModeIndex() const;
    // Covers the old top, puts the mode on top, initialises it on its first
    // push and activates it. A mode already on the stack is refused.
    void pushMode(GameMode* pMode);
    // Takes a mode off the stack; called by GameMode::endMode and
    // GameMode::suspendMode only, after they set the mode's state.
    void endMode(GameMode* pMode);
    void resendMousePosition();
    // Pushes the dialog (flags 7) and runs nested frames until it is no
    // longer the top mode.
    void runModal(GameMode* pDialog);
    // While set, pushes and removals notify no mode.
    void setQuietStackChanges(bool bQuiet);

    // ---- Input routing
    // The mouse move of a frame (bReal) or a re-sent position after a stack
    // change (not bReal).
    void dispatchMouseMove(int nX, int nY, bool bReal);
    // Full screen comes back at the next activation.
    void setFullscreenOnActivate();

    // ---- Small services (those through the platform need one)
    uint32_t getTicks();
    // Either pointer may be null.
    void getMousePosition(int* pX, int* pY);
    Point getMousePosition();
    void setMousePosition(int nX, int nY);
    // SDL's button numbering (1 left, 2 middle, 3 right).
    bool isMouseButtonDown(int nButton);
    bool isKeyDown(int nKey);
    int getModState();
    // False without a platform.
    bool isFullscreen() const;
    void setFullscreen(bool bFullscreen);
    void iconify();
    static void leaveFullscreen();
    int getScreenWidth();
    int getScreenHeight();
    void getScreenSize(int* pWidth, int* pHeight);
    void setCaption(char const* psCaption);
    void setCursorVisible(bool bVisible);
    bool isCursorVisible();
    // Volumes are 0 to 255; the audio driver gets volume / 255.
    void setMusicVolume(int nVolume);
    void setSoundVolume(int nVolume);
    int getMusicVolume() const;
    int getSoundVolume() const;
    // Channel -1 takes any free channel; returns the channel or -1. The
    // channel plays centred.
    int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel);
    // 0 full left, 255 full right.
    void setSoundPanning(int nChannel, int nPan);
    void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop);
    void stopMusic();
    // Channel -1 stops every channel.
    void stopSound(int nChannel);
    void stopAllSounds();
    // Lookups report missing resources here; nothing happens in the engine.
    void reportMissingResource(char const* psMessage);
    // Empty when the variable is not set.
    static KEL::String getEnv(char const* psName);
    static void setConfigFilePath(char const* psPath);
    // Ends the process with status 1 after shutting the platform down;
    // a second entry (from inside the shutdown) exits at once.
    static void emergencyExit();

    // ---- Configuration table
    void clearConfig();
    // Empty when the key is absent.
    KEL::String getConfig(char const* psKey) const;
    void setConfig(char const* psKey, char const* psValue);
    bool isFullscreenConfigured() const;

    // ---- Log
    // Opens <per-user folder of psFolder>/<psBase>.log.
    static void setLogFile(char const* psBase, char const* psFolder);
    static void openLog(char const* psPath);
    static void closeLog();
    // "dummy.log" when no log is open.
    static KEL::String getLogPath();
    // Appends the formatted text (no line end added); nothing while no log
    // is open. The file is opened and closed again for every call.
    static void log(char const* psFormat, ...) __attribute__((format(printf, 1, 2)));
    // Title and text on standard output, each followed by a line end.
    static void showErrorMessage(char const* psTitle, char const* psText);

protected:
    void resetState();

    // Every global event listener in dispatch order: the application's,
    // then for each mode from the top the mode's own listeners and the mode.
    KEL::List<IGlobalEventListener*> collectGlobalEventListeners() const;

    static GameApp* s_pInstance;
    static KEL::LogFile* s_pLogFile;
    static KEL::String s_sConfigFile;

    IPlatform* m_pPlatform;                              // owned
    uint8_t m_nRunState;                                 // 0 running, 1 quit
    int32_t m_nExitCode;
    KEL::List<GameMode*> m_lModes;                       // index 0 is the top
    KEL::List<GameMode*> m_lEndedModes;                  // deleted at the end of the frame
    bool m_bAudioEnabled;
    KEL::List<KEL::ResourceProvider*> m_lResourceProviders; // owned
    KEL::Hash<KEL::String, KEL::String> m_hStrings;
    KEL::Hash<KEL::String, KEL::String> m_hImageAliases;
    KEL::Hash<KEL::String, KEL::String> m_hResourceAliases;
    int32_t m_nSoundVolume;
    int32_t m_nMusicVolume;
    IAudioDriver* m_pAudioDriver;
    bool m_bOwnAudioDriver;
    bool m_bQuitPending;
    bool m_bQuitConfirmation;
    bool m_bRestoreFullscreen;
    bool m_bQuietStackChanges;
    bool m_bStackChanged;
    int32_t m_nConfigStatus;
    int32_t m_nFrameRate;
    int32_t m_nFrameInterval;                            // milliseconds
    int32_t m_nFrameCount;
    bool m_bRender;
    bool m_bSkipUpdate;
    float m_fMaxFrameTime;
    int32_t m_nLongFramePolicy;
    KEL::String m_sLanguage;
    KEL::List<KEL::String> m_lArgs;
    KEL::Hash<KEL::String, KEL::String> m_hConfig;
    KEL::List<KEL::String> m_lWarningHistory;
    KEL::List<KEL::String> m_lWarningQueue;
    int32_t m_nWarningThreshold;
};

#endif // ENGINE_GAMEAPP_H
