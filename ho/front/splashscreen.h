// SplashScreen: the start-up logo sequence. A mode over a black screen that
// shows a queue of logos one after another: an image logo fades in, stays
// and fades out (optionally with a music track), a movie logo plays to its
// end. A click or Escape, Return or Space ends the logo on screen; when the
// queue is empty the mode ends and the mode below comes back.
#ifndef HO_SPLASHSCREEN_H
#define HO_SPLASHSCREEN_H

#include "engine/app/gamemode.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

class FlashSprite;
class Sprite;
class VideoSprite;

// One queued logo.
struct SSLogoInfo {
    enum {
        KIND_IMAGE = 0,
        KIND_FLASH = 1,  // ".flv"
        KIND_THEORA = 2  // ".ogv"
    };

    SSLogoInfo() : m_nKind(KIND_IMAGE), m_fFadeInSpeed(0.0f), m_fShowTime(0.0f), m_fFadeOutSpeed(0.0f) {}

    KEL::String m_sFileName;   // image name or movie resource name
    int32_t m_nKind;
    float m_fFadeInSpeed;      // opacity units per second
    float m_fShowTime;         // seconds at full opacity
    float m_fFadeOutSpeed;     // opacity units per second
    KEL::String m_sSoundtrack; // empty: no music
};

class SplashScreen : public GameMode {
public:
    enum {
        SS_FADE_IN = 0,
        SS_SHOWN = 1,
        SS_FADE_OUT = 2,
        SS_FLASH = 3,
        SS_THEORA = 4
    };

    SplashScreen();
    virtual ~SplashScreen();

    // An image logo with its fade times (raised to at least 0.0001 s) and
    // the seconds it stays; psSoundtrack may be null (no music).
    void addLogo(char const* psImage, float fFadeIn, float fShow, float fFadeOut, char const* psSoundtrack);
    // The same with half-second fades.
    void addLogo(char const* psImage, float fShow, char const* psSoundtrack);
    // A movie logo: the name must end in ".ogv" or ".flv" exactly, else
    // FatalErrorException "Unsupported file extension: <ending>".
    void addMovieLogo(char const* psMovie);
    // Ends the logo on screen, if any.
    void skipLogo();

    virtual void onInit();
    virtual void onEnd();
    virtual void onActivated();
    virtual void onUpdate(float fSeconds);
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);

    // For tests and tools.
    int getLogoState() const { return m_nLogoState; }
    float getOpacity() const { return m_fOpacity; }
    int getQueueLength() const { return m_lQueue.getLength(); }
    SSLogoInfo const* getCurrentLogo() const { return m_pCurrent; }
    KEL::SmartPtr<Sprite> getLogoSprite() const { return m_pLogoSprite; }
    KEL::List<KEL::SmartPtr<Sprite> > const& getTiles() const { return m_lTiles; }

private:
    SplashScreen(SplashScreen const&) = delete;
    SplashScreen& operator=(SplashScreen const&) = delete;

    // Takes the head of the queue and puts it on screen.
    void startNextLogo();
    void stepLogo(float fSeconds);

    KEL::List<SSLogoInfo*> m_lQueue; // owned
    SSLogoInfo* m_pCurrent;          // owned
    KEL::SmartPtr<Sprite> m_pLogoSprite;
    KEL::List<KEL::SmartPtr<Sprite> > m_lTiles;
    KEL::SmartPtr<FlashSprite> m_pFlashSprite;
    KEL::SmartPtr<VideoSprite> m_pVideoSprite;
    int32_t m_nLogoState;
    float m_fTimeLeft;
    float m_fOpacity;
};

#endif // HO_SPLASHSCREEN_H
