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

#include "engine/anim/animation.h"
#include "engine/anim/animations.h"
#include "engine/anim/animationrw.h"
#include "engine/app/rescache.h"
#include "engine/core/callbacktarget.h"
#include "engine/core/log.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"
#include "engine/sound/sounds.h"
#include "engine/ui/uiservices.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class GameMode;
class IAudioDriver;
class IPlatform;
class IVideoSpriteImpl;
class ImageFactory;
class IVideoDriver;
class Image;
class ModeTransition;
class Music;
class Point;
class Sample;
class SoundtrackManager;
class Theme;

namespace KEL {
class LogFile;
class Resource;
class ResourceProvider;
class Stream;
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

// The application implements the service interfaces of the engine's lower
// folders (pictures, resources, sounds, animations, the controls' texts,
// theme and mouse) with its own members, and installs itself as each of
// them while it lives. Their log (IEngineLog) is installed with the first
// log opened: it writes with log() and warns through the instance.
class GameApp : public GlobalEventListenerHolder,
                public InputHandlerHolder,
                public UpdateTargetHolder,
                public IPictures,
                public IResources,
                public ISounds,
                public IAnimations,
                public IUiServices {
public:
    enum {
        // Exclusive upper bound of a runtime-warning level.
        RWS_NO_MESSAGES = 32767,
        // Level bits that mark a warning shown once only (all four set).
        RWS_ONCE_MASK = 0xF000,
        // Callback id of the runtime-warning dialog.
        RWS_DIALOG_ID = 1234
    };

    // Start-up flags of initPlatform beside the video-mode flags (1 full
    // screen, 12 the depth bits, 16 borderless, 32 stencil).
    enum {
        // Start without sound: the silent driver is used.
        IPF_NO_SOUND = 2,
        // Take full screen and depth from the configuration instead.
        IPF_FROM_CONFIG = (int)0xF0000000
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
    // An unconsumed quit request: with quit confirmation onQuitConfirm
    // (once until clearQuitPending), else quit(1).
    virtual void requestQuit();
    // A key press nobody consumed; the answer becomes dispatchKeyDown's.
    virtual bool onUnhandledKeyDown(int nKey, int nModifiers);
    virtual void onUnhandledKeyUp(int nKey, int nModifiers);
    // The application came to the front (full screen restored when it was
    // left on deactivation, the themed cursor back) or went to the back;
    // every global event listener is told.
    virtual void onActivate();
    virtual void onDeactivate();
    // Asks the player whether to quit; empty in the engine.
    virtual void onQuitConfirm();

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
    // Null until start-up has created it.
    SoundtrackManager* getSoundtrackManager() const;
    int getConfigStatus() const;
    KEL::List<KEL::String> getArgs() const;
    void setArgs(KEL::List<KEL::String> const& lArgs);

    // ---- Start-up
    // Starts the platform, opens the window (or full screen) with the
    // start-up flags, starts the sound or falls back to the silent driver,
    // creates the soundtrack manager, connects the caches to their loaders,
    // registers the glyph-font classes, the system images and the built-in
    // resources, installs a fresh theme, applies the configured volumes,
    // seeds the C library's generator and sets 60 frames per second with
    // frames clamped to 0.05 s. No platform, or a platform without a video
    // driver, throws FatalErrorException.
    void initPlatform(int nWidth, int nHeight, int nFlags, KEL::SmartPtr<Image> pIcon);
    // The platform's joysticks, unchanged.
    int getJoystickCount();
    KEL::String getJoystickName(int nIndex);
    int getJoystickAxisCount(int nJoystick);
    int getJoystickButtonCount(int nJoystick);
    float getJoystickAxis(int nAxis, int nJoystick);
    bool isJoystickButtonDown(int nButton, int nJoystick);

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
    // Pushes the transition, set up to lead to pTarget: the transition
    // pushes the target itself at its swap.
    void pushModeWithTransition(GameMode* pTarget, ModeTransition* pTransition);
    // Takes a mode off the stack; called by GameMode::endMode and
    // GameMode::suspendMode only, after they set the mode's state.
    void endMode(GameMode* pMode);
    void resendMousePosition();
    // Pushes the dialog (flags 7) and runs nested frames until it is no
    // longer the top mode or the application quits.
    void runModal(GameMode* pDialog);
    // While set, pushes and removals notify no mode.
    void setQuietStackChanges(bool bQuiet);

    // ---- Input routing
    // Each event goes to the application's input handlers, then down a
    // copy of the stack from the top: in each mode that qualifies (active;
    // for buttons also accepting the button) to its sprite step, its own
    // handlers and the mode itself, until one consumes it; the walk does
    // not go below a mode without flag 16. Key and button releases are
    // dropped after a push or removal of a mode until the next press or
    // activation.
    // Alt+Return toggles full screen before anyone sees it. Returns whether
    // the key was consumed (the event pump then sends no character).
    bool dispatchKeyDown(int nKey, int nModifiers);
    void dispatchKeyUp(int nKey, int nModifiers);
    void dispatchChar(int nChar);
    // The mouse move of a frame (bReal) or a re-sent position after a stack
    // change (not bReal), which only updates the modes' hover sprites.
    void dispatchMouseMove(int nX, int nY, bool bReal);
    // Button flags: 1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down.
    void dispatchMouseButtonDown(int nButton, int nX, int nY);
    void dispatchMouseButtonUp(int nButton, int nX, int nY);
    // Offered to every global event listener (the application's, then each
    // mode's own and the mode, top first); requestQuit when none consumes it.
    void dispatchQuitRequest();
    // Return with either Alt key: full screen is toggled, true.
    bool handleFullscreenKey(int nKey, int nModifiers);
    void setQuitConfirmation(bool bConfirm);
    bool isQuitConfirmationEnabled() const;
    // The next quit request asks for confirmation again.
    void clearQuitPending();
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
    // The soundtrack manager's selection: stop it, stop it and every
    // channel, its current track, a context by name (switch modes as
    // SoundtrackManager::setContext).
    void stopSoundtrack();
    void stopAllAudio();
    KEL::String getSoundtrack() const;
    void setSoundtrackContext(char const* psName, int nMode);
    // Plays one music file as the only track of the context "TEMP-CONTEXT",
    // looping or once; nothing when it is the current track already.
    void playSoundtrack(char const* psName, bool bLoop);
    // Lookups report missing resources here; nothing happens in the engine.
    void reportMissingResource(char const* psMessage);
    // Empty when the variable is not set.
    static KEL::String getEnv(char const* psName);
    static void setConfigFilePath(char const* psPath);
    // Ends the process with status 1 after shutting the platform down and
    // telling on standard error what failed (reportFailure); a second
    // entry (from inside the shutdown) exits at once.
    static void emergencyExit(char const* psWhat = nullptr);
    // One line on standard error for a failure that ends the program:
    // "<program>: <what>; see the log <path>", or why no log could be
    // written there (also when the last line sent to the log did not
    // reach it). A missing picture or sound ("[image] <name>") is told
    // in words: "the picture <name> is missing from the game's data", or
    // "... could not be loaded (<detail>)".
    static void reportFailure(char const* psWhat);

    // ---- Configuration table
    void clearConfig();
    // Empty when the key is absent.
    KEL::String getConfig(char const* psKey) const;
    void setConfig(char const* psKey, char const* psValue);
    bool isFullscreenConfigured() const;

    // ---- Configuration file
    // The per-user folder of psFolder (parts separated by "\\") followed
    // by psBase and ".dat" becomes the configuration file's path.
    static void setConfigFile(char const* psBase, char const* psFolder);
    // Clears the table, sets the defaults, merges the file, clamps the
    // volumes to 0..255 and saves at once.
    void loadConfig();
    // Merges the file's pairs into the table; status 3 without a file (or
    // with a device or anything else that is not a regular file), 2 for
    // one that cannot be read or whose table acceptConfigTable refuses
    // (merged all the same), a copy kept as <file>.bad either way, else 1;
    // <file> is where a link at the path leads.
    void readConfigFile(char const* psPath);
    // Whether a table that read whole holds sound data: the engine takes
    // every one; a game refuses one whose data of its own does not decode
    // and says why in sWhy.
    virtual bool acceptConfigTable(KEL::Hash<KEL::String, KEL::String> const& hTable, KEL::String& sWhy);
    // Reads the table of a configuration file from the stream's current
    // position into hTable; false when the bytes are not a whole table
    // (hTable may then hold part of them). The stream is not owned.
    static bool readConfigTable(KEL::Stream* pStream, KEL::Hash<KEL::String, KEL::String>& hTable);
    void saveConfig();
    // Replaces the file (where a link at the path leads: the link stays)
    // as KEL::FileReplace does: through a synced temporary file beside it,
    // or written in place where a rename would not keep what the file is;
    // failures raise.
    void writeConfigFile(char const* psPath);
    // Tidies up after saves of the file (as writeConfigFile) that were cut
    // off: puts the file saved before back from the copy a save written in
    // place keeps, where the file is no whole configuration (the cut one
    // is kept as <file>.bad), and deletes the temporary files
    // "<file>.tmp.XXXXXX" of saves cut off before their rename. An older
    // save put back is said in the log and on standard error. Where a copy
    // that may hold the only whole save cannot be read, nothing is changed
    // and the reading of the file that follows (loadConfig) raises, naming
    // the copy. Only for the one copy of the game that holds the user
    // folder's lock: another copy's save in progress would lose its file.
    static void removeConfigLeftovers(char const* psPath);
    // Of the configuration file set with setConfigFile or
    // setConfigFilePath.
    static void removeConfigLeftovers();
    virtual void setDefaultConfig();
    // Only the exact value "NO" turns the custom cursor off.
    bool isCustomCursorEnabled() const;
    // Full screen (1) or-ed with the depth bits of "BPP".
    int getConfigVideoFlags() const;
    // Asks the video driver and stores what it accepted.
    void setCustomCursor(bool bOn);
    virtual void applyCustomCursorSetting();

    // ---- Resource providers and lookups
    // Both log "G: +<path>" and register a provider at the head or the tail.
    void addResourceFolder(char const* psPath, bool bAtHead);
    // A pack that does not exist raises FatalErrorException.
    void addResourceFile(char const* psPath, bool bAtHead);
    // The application owns the provider from here on.
    void addResourceProvider(KEL::ResourceProvider* pProvider, bool bAtHead);
    void loadAliases(KEL::ResourceProvider* pProvider);
    void loadAliasFile(KEL::Resource* pResource, KEL::Hash<KEL::String, KEL::String>& hTarget);
    // The name (after the resource aliases) with the first extension that a
    // provider accepts, as that provider reports it; providers are asked in
    // order, each with every extension. Empty when none has it. The
    // extension list ends with a null entry; null means the name alone.
    KEL::String locateResource(char const* psName, KEL::ResourceProvider** pResFile,
                               char const* const* ppExtensions);
    KEL::String findResource(char const* psName, char const* const* ppExtensions = nullptr);
    bool hasResource(char const* psName);
    // Raises ResourceException when no provider has the name.
    KEL::SmartPtr<KEL::Resource> getResource(char const* psName);
    KEL::List<KEL::String> getResourceNames();
    void dumpResourceNames();
    // A run of lookups over every provider (KEL::ResourceProvider's
    // beginLookupRun), such as an image with its side files. Runs nest; the
    // outermost end ends it. LookupRun opens one for its lifetime.
    void beginLookupRun();
    void endLookupRun();
    class LookupRun {
    public:
        explicit LookupRun(GameApp* pApp) : m_pApp(pApp) { m_pApp->beginLookupRun(); }
        ~LookupRun() { m_pApp->endLookupRun(); }
        LookupRun(LookupRun const&) = delete;
        LookupRun& operator=(LookupRun const&) = delete;

    private:
        GameApp* m_pApp;
    };

    // ---- Resource caches
    // A missing image raises FatalErrorException "[image] <name>" above
    // runtime-warning threshold 5, else yields a placeholder.
    KEL::SmartPtr<Image> getImage(char const* psName);
    // Aliases and cache; a miss is loaded with the factory's flagged load.
    KEL::SmartPtr<Image> loadImage(char const* psName, bool bDisplayFormat);
    bool hasImage(char const* psName);
    bool isImageCached(char const* psName);
    KEL::List<KEL::String> getCachedImageNames();
    bool removeCachedImage(char const* psName);
    // Drops the unused images that an earlier getCachedImageNames did not list.
    void removeCachedImagesExcept(KEL::List<KEL::String> const& lKeep);
    void purgeUnusedImages();
    // Returns whether caching was on before.
    bool setImageCacheEnabled(bool bEnabled);
    // Enters the image under the lower-cased name.
    void addImage(char const* psName, KEL::SmartPtr<Image> pImage, bool bPinned);
    // A blank image from the platform's image factory.
    KEL::SmartPtr<Image> createImage(int nWidth, int nHeight, bool bAlpha);
    // The platform's image factory and a new movie decoder (owned by the
    // caller); null without a platform.
    ImageFactory* getImageFactory();
    IVideoSpriteImpl* createVideoStream();
    KEL::SmartPtr<Sample> getSample(char const* psName);
    bool hasSample(char const* psName);
    bool removeCachedSample(char const* psName);
    void purgeUnusedSamples();
    KEL::SmartPtr<Music> getMusic(char const* psName);
    bool hasMusic(char const* psName);
    bool removeCachedMusic(char const* psName);
    void purgeUnusedMusic();
    // Run while ended modes wait for their deletion at the end of the
    // frame (a screen's return to the top purges as the screen above it
    // ends), it runs once more after they are deleted, so that what only
    // they held leaves the caches too.
    void purgeUnusedResources();
    // Hands the memory freed so far back to the system; a purge has it done
    // at the end of the frame it runs in.
    void trimHeap();
    void dumpCacheStats();
    ResCache<Image>& getImageCache() { return m_cImageCache; }

    // ---- Animations
    // The cached animation of the key, else the script loaded whole (or the
    // preload of the key finished at once), named by the key and cached.
    // Without a key the key is the script name followed by "-" and each
    // parameter. Loader errors pass to the caller and nothing is cached.
    KEL::SmartPtr<Animation> getAnimation(char const* psScript);
    KEL::SmartPtr<Animation> getAnimation(char const* psScript, KEL::List<KEL::String> const& lParams);
    KEL::SmartPtr<Animation> getAnimation(char const* psScript, char const* psKey,
                                          KEL::List<KEL::String> const& lParams);
    // Queues the script for loading a step at a time, unless its key is
    // cached or queued already.
    void preloadAnimation(char const* psScript);
    void preloadAnimation(char const* psScript, KEL::List<KEL::String> const& lParams);
    void preloadAnimation(char const* psScript, char const* psKey, KEL::List<KEL::String> const& lParams);
    // One loading step of the queue; the frame does not call it.
    void updateAnimationPreload();
    bool isAnimationCached(char const* psKey);
    KEL::List<KEL::String> getCachedAnimationNames();
    // Drops the key, held elsewhere or not.
    void removeCachedAnimation(char const* psKey);
    // Drops the animations that nothing but the cache holds.
    void purgeUnusedAnimations();
    static KEL::String makeAnimationKey(char const* psScript, KEL::List<KEL::String> const& lParams);
    ResCache<Sample>& getSampleCache() { return m_cSampleCache; }
    ResCache<Music>& getMusicCache() { return m_cMusicCache; }

    // ---- Theme and cursor
    // A copy of the current theme (null until one is set).
    KEL::SmartPtr<Theme> getTheme() const;
    // Makes the theme current and shows its default cursor.
    void setTheme(KEL::SmartPtr<Theme> pTheme);
    // A new theme loaded from the file becomes current.
    void reloadTheme(char const* psFileName);
    // The video driver's cursor image (nothing without a driver).
    void setCursorImage(KEL::SmartPtr<Image> pImage);
    // The pinned system images ("greyoverlaypatch", "empty") and the
    // built-in resources (the system font's picture) at the head of the
    // provider list.
    void initSystemImages();

    // ---- String tables and language
    // Adds the pairs of a string table: spreadsheet XML when the name ends
    // in ".xml" (any case), else key-value text.
    void loadStringTable(char const* psName);
    // The text of the upper-cased key, else the key exactly as passed.
    char const* getString(char const* psKey) const;
    bool hasString(char const* psKey) const;
    // Data text that takes one number: its first "%d" (or "%i", "%u")
    // becomes the number and every "%%" a "%"; the text is never used as a
    // format, so any other "%" stays as it is.
    static KEL::String fillNumber(char const* psText, int nValue);
    KEL::List<KEL::String> getStringKeys() const;
    void dumpStringNames();
    // The argument after the first "--lang", else "en".
    KEL::String getCommandLineLanguage() const;
    // Language code to the folder entries that match each pattern (an
    // empty slot where none did); without bKeepIncomplete, codes missing
    // an entry are dropped.
    KEL::Hash<KEL::String, KEL::List<KEL::String> > getInstalledLanguages(KEL::List<KEL::String> const& lPatterns,
                                                                           char const* psDefault,
                                                                           bool bKeepIncomplete);
    KEL::String pickLanguage(KEL::Hash<KEL::String, KEL::List<KEL::String> > const& hInstalled,
                             KEL::List<KEL::String> const& lPreferred);
    // Chooses and stores the language; returns its entry names in pattern
    // order. No complete language throws FatalErrorException.
    KEL::List<KEL::String> chooseLanguage(KEL::List<KEL::String> const& lPatterns,
                                          KEL::List<KEL::String> const& lPreferred, char const* psDefault);
    KEL::String getPreferredLanguage(KEL::List<KEL::String> const& lPatterns,
                                     KEL::List<KEL::String> const& lPreferred, char const* psDefault);
    KEL::String getLanguage() const;

    // ---- Log
    // Opens <per-user folder of psFolder>/<psBase>.log. Where the folder
    // cannot be made (getUserFolderFailure) no log is opened; where the
    // log's place takes no log (a named pipe, a socket, a folder, another
    // user's file in a shared sticky folder), standard error says so once
    // and the game goes on without one.
    static void setLogFile(char const* psBase, char const* psFolder);
    // Why the last setConfigFile or setLogFile found no per-user folder
    // (a level that is no folder or cannot be made, named); empty when it
    // found one. A start ends on it: nothing is written above the folder.
    static KEL::String getUserFolderFailure();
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
    static KEL::String s_sUserFolderFailure;

    IPlatform* m_pPlatform;                              // owned
    uint8_t m_nRunState;                                 // 0 running, 1 quit
    int32_t m_nExitCode;
    KEL::List<GameMode*> m_lModes;                       // index 0 is the top
    KEL::List<GameMode*> m_lEndedModes;                  // deleted at the end of the frame
    bool m_bAudioEnabled;
    KEL::List<KEL::ResourceProvider*> m_lResourceProviders; // owned
    int32_t m_nLookupRuns = 0;                           // runs of lookups open
    ResCache<Image> m_cImageCache;
    ResCache<Sample> m_cSampleCache;
    ResCache<Music> m_cMusicCache;
    KEL::Hash<KEL::String, KEL::String> m_hStrings;
    KEL::Hash<KEL::String, KEL::String> m_hImageAliases;
    KEL::Hash<KEL::String, KEL::String> m_hResourceAliases;
    int32_t m_nSoundVolume;
    int32_t m_nMusicVolume;
    IAudioDriver* m_pAudioDriver;
    bool m_bOwnAudioDriver;
    SoundtrackManager* m_pSoundtrackManager;             // owned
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
    bool m_bPurgeAfterEndedModes; // purge again once the ended modes are deleted
    bool m_bTrimPending;          // hand freed memory back at the end of the frame
    bool m_bSkipUpdate;
    float m_fMaxFrameTime;
    int32_t m_nLongFramePolicy;
    KEL::String m_sLanguage;
    KEL::List<KEL::String> m_lArgs;
    KEL::Hash<KEL::String, KEL::String> m_hConfig;
    KEL::SmartPtr<Theme> m_pTheme;
    KEL::List<KEL::String> m_lWarningHistory;
    KEL::List<KEL::String> m_lWarningQueue;
    int32_t m_nWarningThreshold;
    KEL::Hash<KEL::String, KEL::SmartPtr<Animation> > m_hAnimations;
    KEL::Hash<KEL::String, KEL::SmartPtr<AnimationLoader> > m_hAnimationPreloads;
    KEL::SmartPtr<AnimationLoader> m_pAnimationPreload;
    KEL::String m_sAnimationPreloadKey;
    bool m_bAnimationPreloadPending;
};

// The two readers of string tables: the pairs of a text go into the table.
// psName names the table in errors. The text form: "KEY value" lines with
// "#" comments, the escapes \n \r \t \\ and "\#" decoded in one pass, a
// key "." continuing the previous key. The XML form: the texts of the data
// elements of a spreadsheet's rows and cells, in pairs of key and value.
void loadStringTableText(char const* psText, KEL::Hash<KEL::String, KEL::String>* pTable,
                         char const* psName = nullptr);
void loadStringTableXml(char const* psText, KEL::Hash<KEL::String, KEL::String>* pTable);
// The escapes of a value in one left-to-right pass.
KEL::String decodeStringEscapes(KEL::String const& sValue);

#endif // ENGINE_GAMEAPP_H
