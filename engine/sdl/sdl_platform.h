// SDLPlatform: the platform over SDL 1.2. It starts and stops SDL, owns the
// video and audio drivers attached to it, pumps SDL's events into the
// application once per frame (mouse motion merged into one move, sent
// before a button that the pointer moved to and after the frame's other
// events), maps the pointer between window pixels and
// the logical screen, and answers time, input-state and joystick queries.
#ifndef ENGINE_SDL_SDL_PLATFORM_H
#define ENGINE_SDL_SDL_PLATFORM_H

#include "engine/app/platform.h"
#include "engine/gfx/point.h"
#include "kel/hash_impl.h"

class GameApp;
struct _SDL_Joystick;

class SDLImageFactory;

class SDLTTFFactory;

class SDLPlatform : public IPlatform {
public:
    // Bits of the input flags.
    enum {
        // Button events move the pointer to the event's own window
        // coordinates, unmapped.
        IF_RAW_BUTTON_POSITION = 1
    };

    // Binds the platform to the application that exists now.
    SDLPlatform();
    // Shuts down (drivers included) first.
    virtual ~SDLPlatform();

    virtual void createDefaultDrivers();
    // Sets SDL_VIDEO_ALLOW_SCREENSAVER=0 and starts SDL without any
    // subsystem (video and audio are started by their drivers), then the
    // joystick subsystem and SDL_image. Throws KEL::FatalErrorException
    // "Could not initialize SDL : <SDL error>" when SDL cannot start.
    virtual void init();
    // Shuts down and deletes the drivers, closes the joysticks and quits
    // SDL. May be called again; the second call finds nothing to stop.
    virtual void shutdown();
    virtual char const* getName();
    virtual void pumpEvents();
    virtual uint32_t getTicks();
    virtual void delay(uint32_t nMilliseconds);
    // SDL's numbering: 1 left, 2 middle, 3 right.
    virtual bool isMouseButtonDown(int nButton);
    // An SDL key symbol; false outside SDL's key table.
    virtual bool isKeyDown(int nKey);
    virtual int getModState();
    virtual int getDelayConstant();
    // The last known position in logical pixels.
    virtual void getMousePosition(int* pX, int* pY);
    // Moves the real pointer to the logical position.
    virtual void setMousePosition(int nX, int nY);
    virtual int getJoystickCount();
    virtual char const* getJoystickName(int nIndex);
    // The queries on a joystick that cannot be opened answer 0, 0.0 or false.
    virtual int getJoystickAxisCount(int nJoystick);
    virtual int getJoystickButtonCount(int nJoystick);
    // SDL's raw axis value, -32768 to 32767.
    virtual float getJoystickAxis(int nAxis, int nJoystick);
    virtual bool isJoystickButtonDown(int nButton, int nJoystick);
    // Starts the browser, then leaves full screen and iconifies the window
    // so that the browser comes up in front. When the browser cannot be
    // started the game stays as it was and the answer is false.
    virtual bool openURL(char const* psAddress);
    virtual MutexImpl* createMutex();
    virtual IVideoSpriteImpl* createVideoStream();
    virtual IVideoDriver* getVideoDriver();
    virtual IAudioDriver* getAudioDriver();
    virtual ImageFactory* getImageFactory();

    // Each driver is attached once; the platform owns it from then on.
    // A second one throws KEL::AssertFailException.
    void setVideoDriver(IVideoDriver* pDriver);
    void setAudioDriver(IAudioDriver* pDriver);
    GameApp* getApp() const { return m_pApp; }

    // Reads the pointer and maps it to logical pixels. In full screen a
    // position outside the picture is clamped, the pointer is warped back
    // and the result is false; otherwise true.
    bool updateMousePosition();
    // Maps a window position to logical pixels; in full screen a position
    // outside the picture is clamped into it and the result is false.
    bool mapWindowPoint(int nRawX, int nRawY, int* pX, int* pY);
    // Takes the mapping between window and logical pixels from the video
    // driver; the driver calls it after every mode change.
    void updateMouseMapping();
    // The joystick of the SDL index, opened on first use; null when it
    // cannot be opened (not remembered, so the next call tries again).
    _SDL_Joystick* openJoystick(int nIndex);

    // The mapping in use (window pixels of the logical origin, and window
    // pixels per logical pixel).
    Point getMouseOffset() const { return m_ptMouseOffset; }
    Point getMouseScale() const { return m_ptMouseScale; }
    int getInputFlags() const { return m_nInputFlags; }
    void setInputFlags(int nFlags) { m_nInputFlags = nFlags; }

private:
    SDLPlatform(SDLPlatform const&) = delete;
    SDLPlatform& operator=(SDLPlatform const&) = delete;

    void handleActiveEvent(int nState, int nGain);
    void handleKeyDown(int nKey, int nModifiers, int nUnicode);
    // The button flag of an SDL button number.
    static int buttonFlag(int nButton);

    GameApp* m_pApp;
    IVideoDriver* m_pVideoDriver; // owned
    IAudioDriver* m_pAudioDriver; // owned
    SDLImageFactory* m_pImageFactory; // owned
    Point m_ptMouseOffset;
    Point m_ptMouseScale;
    int32_t m_nMouseX;
    int32_t m_nMouseY;
    bool m_bActive;
    int32_t m_nInputFlags;
    KEL::Hash<int, _SDL_Joystick*> m_hJoysticks;
    // The factory of the font class "TrueType", registered while the
    // platform lives.
    KEL::SmartPtr<SDLTTFFactory> m_pTTFFactory;
};

#endif // ENGINE_SDL_SDL_PLATFORM_H
