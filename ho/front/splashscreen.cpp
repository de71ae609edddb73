/*
 * Plays a queue of logo pictures and movies over a tiled backdrop and ends the mode once the queue
 * is empty. The add methods fill the queue with heap-allocated entries; onUpdate takes one out
 * whenever no logo is on screen and otherwise advances the current one. m_pLogoSprite is the
 * shared signal: non-null means a logo is running, and clearing it, by a finished fade or movie or
 * by user input, makes the next update move on. m_nLogoState selects the step to run, and
 * startNextLogo sets it together with the sprite that step uses.
 */
#include "ho/front/splashscreen.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/flashsprite.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/videosprite.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <string.h>

namespace {

// Opacity units per second of a fade of that many seconds. 256 rather
// than 255 so that the last step of a fade always reaches full opacity.
float fadeSpeed(float fSeconds)
{
    // The negated test also catches NaN, which a plain "less than" would let through. A fade of 0
    // seconds becomes 256 / 0.0001 = 2560000 units per second, so it is over within a single
    // ordinary frame.
    if (!(fSeconds >= 0.0001f))
        fSeconds = 0.0001f;
    return 256.0f / fSeconds;
}

// Edge of the black tiles behind the logos.
int const TILE_SIZE = 200;

} // namespace

SplashScreen::SplashScreen()
    : m_pCurrent(nullptr), m_nLogoState(SS_FADE_IN), m_fTimeLeft(0.0f), m_fOpacity(0.0f)
{
    KEL_FUNC();
}

// Entries are raw pointers owned here: those still waiting belong to the queue, the one popped
// last to m_pCurrent, so both have to be deleted.
SplashScreen::~SplashScreen()
{
    KEL_FUNC();
    m_lQueue.deleteAll();
    delete m_pCurrent;
    m_pCurrent = nullptr;
    m_pLogoSprite = KEL::SmartPtr<Sprite>();
    m_pFlashSprite = KEL::SmartPtr<FlashSprite>();
    m_pVideoSprite = KEL::SmartPtr<VideoSprite>();
    m_lTiles.removeAll();
}

// Null strings are stored as empty ones. The fade lengths are turned into speeds here, so stepLogo
// only has to multiply by the frame time: 0.5 seconds gives 512 units per second.
void SplashScreen::addLogo(char const* psImage, float fFadeIn, float fShow, float fFadeOut, char const* psSoundtrack)
{
    KEL_FUNC();
    SSLogoInfo* pInfo = new SSLogoInfo;
    pInfo->m_sFileName = psImage ? psImage : "";
    pInfo->m_nKind = SSLogoInfo::KIND_IMAGE;
    pInfo->m_fFadeInSpeed = fadeSpeed(fFadeIn);
    pInfo->m_fShowTime = fShow;
    pInfo->m_fFadeOutSpeed = fadeSpeed(fFadeOut);
    pInfo->m_sSoundtrack = psSoundtrack ? psSoundtrack : "";
    m_lQueue.addTail(pInfo);
}

void SplashScreen::addLogo(char const* psImage, float fShow, char const* psSoundtrack)
{
    KEL_FUNC();
    addLogo(psImage, 0.5f, fShow, 0.5f, psSoundtrack);
}

// The kind comes from the last four characters, compared case-sensitively, so "intro.OGV" throws.
// The check precedes the allocation, so a throw leaves no entry behind. Fade and show times are
// not set because the movie states never read them.
void SplashScreen::addMovieLogo(char const* psMovie)
{
    KEL_FUNC();
    KEL::String sName(psMovie ? psMovie : "");
    KEL::String sEnding = sName.right(4);
    int nKind;
    if (strcmp(sEnding, ".ogv") == 0)
        nKind = SSLogoInfo::KIND_THEORA;
    else if (strcmp(sEnding, ".flv") == 0)
        nKind = SSLogoInfo::KIND_FLASH;
    else
        KEL_THROW(FatalErrorException, KEL::String::format("Unsupported file extension: %s\n", (char const*)sEnding));
    SSLogoInfo* pInfo = new SSLogoInfo;
    pInfo->m_sFileName = sName;
    pInfo->m_nKind = nKind;
    m_lQueue.addTail(pInfo);
}

// Ends only the current logo; the rest of the queue still plays. It is also the normal end of a
// picture's fade-out. The null test makes input that arrives between two logos harmless.
void SplashScreen::skipLogo()
{
    KEL_FUNC();
    if (!m_pLogoSprite)
        return;
    removeSprite(m_pLogoSprite);
    m_pLogoSprite = KEL::SmartPtr<Sprite>();
}

void SplashScreen::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->setCursorVisible(false);
    // One black picture shared by every tile; the last column and row may
    // reach past the edge of the screen.
    KEL::SmartPtr<Image> pTile = createImage(TILE_SIZE, TILE_SIZE, false);
    int nWidth = pApp->getScreenWidth();
    int nHeight = pApp->getScreenHeight();
    // The tiles lie at z-order 0, below the logos at 1. A screen 1024 wide gets six columns, at x
    // = 0 to 1000.
    for (int x = 0; x < nWidth; x += pTile->getWidth()) {
        for (int y = 0; y < nHeight; y += pTile->getHeight()) {
            KEL::SmartPtr<Sprite> pSprite(new Sprite(pTile, x, y, 0));
            addSprite(pSprite);
            m_lTiles.addTail(pSprite);
        }
    }
}

void SplashScreen::onActivated()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->stopAllAudio();
    pApp->setCursorVisible(false);
}

void SplashScreen::onEnd()
{
    KEL_FUNC();
    // From here on a quit request goes through the application's
    // confirmation hook. The sprites go with the mode.
    getApp()->setQuitConfirmation(true);
}

// A logo that starts successfully is also stepped in the same frame. With nothing queued, the
// first update ends the mode.
void SplashScreen::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (!m_pLogoSprite) {
        if (m_lQueue.isEmpty()) {
            endMode();
            return;
        }
        startNextLogo();
        // A logo that could not be put on screen gives way to the next
        // one on the next frame.
        if (!m_pLogoSprite)
            return;
    }
    stepLogo(fSeconds);
}

// The queue must not be empty. The popped entry stays alive in m_pCurrent while its logo runs,
// since stepLogo reads the fade speeds from it. Returning with m_pLogoSprite still null tells
// onUpdate that this entry failed.
void SplashScreen::startNextLogo()
{
    KEL_FUNC();
    delete m_pCurrent;
    m_pCurrent = m_lQueue.pop();
    GameApp* pApp = getApp();

    switch (m_pCurrent->m_nKind) {
    case SSLogoInfo::KIND_IMAGE: {
        m_fTimeLeft = m_pCurrent->m_fShowTime;
        KEL::SmartPtr<Image> pImage = getImage(m_pCurrent->m_sFileName);
        // The fade-in starts from fully transparent, matching m_fOpacity = 0 below.
        pImage->setSurfaceAlpha(0);
        int nHalfWidth = pApp->getScreenWidth() / 2;
        int nHalfHeight = pApp->getScreenHeight() / 2;
        float fScale = pImage->getPixelScale();
        // Dividing by the pixel scale turns the image size into screen units before centring. On a
        // screen 800 wide, an image of 600 pixels at scale 2 covers 300 units, so x = 400 - 150 =
        // 250.
        int x = (int)(nHalfWidth + ((float)pImage->getWidth() / fScale) * -0.5f);
        int y = (int)(nHalfHeight + ((float)pImage->getHeight() / fScale) * -0.5f);
        m_pLogoSprite = addSprite(KEL::SmartPtr<Sprite>(new Sprite(pImage, x, y, 1)));
        m_fOpacity = 0.0f;
        m_nLogoState = SS_FADE_IN;
        // Without a soundtrack name the audio is left alone, so starting this logo does not itself
        // stop what is already playing.
        if (m_pCurrent->m_sSoundtrack.getLength() > 0)
            pApp->playSoundtrack(m_pCurrent->m_sSoundtrack, true);
        break;
    }
    case SSLogoInfo::KIND_FLASH: {
        m_pFlashSprite = KEL::SmartPtr<FlashSprite>(new FlashSprite(m_pCurrent->m_sFileName, 0, 0, 1, false));
        addSprite(m_pFlashSprite);
        // Both pointers refer to one sprite: the typed one is for playback calls, the base one
        // marks a logo as running.
        m_pLogoSprite = m_pFlashSprite;
        m_pFlashSprite->setScale(1.0f);
        m_pFlashSprite->play();
        m_nLogoState = SS_FLASH;
        break;
    }
    case SSLogoInfo::KIND_THEORA: {
        KEL::String sPath = pApp->findResource(m_pCurrent->m_sFileName);
        if (sPath.getLength() == 0) {
            // Reported like every missing resource; the entry ends at once.
            pApp->reportMissingResource(
                KEL::String::format("[movie] %s", (char const*)m_pCurrent->m_sFileName));
            return;
        }
        int nWidth = pApp->getScreenWidth();
        int nHeight = pApp->getScreenHeight();
        m_pVideoSprite = KEL::SmartPtr<VideoSprite>(new VideoSprite(sPath));
        if (!m_pVideoSprite->isPlaying()) {
            // The movie could not be opened (the sprite has reported it):
            // it would never finish, so the entry ends at once.
            return;
        }
        addSprite(m_pVideoSprite);
        m_pLogoSprite = m_pVideoSprite;
        // A 640x480 movie on an 800x600 screen lands at (80, 60); one larger than the screen gets
        // negative coordinates and is cropped evenly.
        m_pVideoSprite->setPosition((nWidth - m_pVideoSprite->getWidth()) / 2,
                                    (nHeight - m_pVideoSprite->getHeight()) / 2);
        m_pVideoSprite->setZOrder(1);
        m_nLogoState = SS_THEORA;
        break;
    }
    default:
        break;
    }
}

// Needs a running logo: the states use m_pCurrent and the sprites without null checks. At most one
// state change happens per call, and time left over is not carried into the next state.
void SplashScreen::stepLogo(float fSeconds)
{
    KEL_FUNC();
    switch (m_nLogoState) {
    case SS_FADE_IN:
        m_fOpacity += fSeconds * m_pCurrent->m_fFadeInSpeed;
        // Clamping comes before the cast, as 256 would wrap to 0 in an unsigned char and blank the
        // picture for a frame. At 512 units per second, 0.5 seconds adds up to 256, which passes
        // this test.
        if (m_fOpacity > 255.0f) {
            m_fOpacity = 255.0f;
            m_nLogoState = SS_SHOWN;
        }
        m_pLogoSprite->getImage()->setSurfaceAlpha((unsigned char)(int)m_fOpacity);
        break;
    case SS_SHOWN:
        m_fTimeLeft -= fSeconds;
        // The test is strict, but a show time of 0 still ends on the first step with a positive
        // frame time.
        if (m_fTimeLeft < 0.0f)
            m_nLogoState = SS_FADE_OUT;
        break;
    case SS_FADE_OUT:
        m_fOpacity -= fSeconds * m_pCurrent->m_fFadeOutSpeed;
        // Negative opacity is never cast; the sprite is removed instead.
        if (m_fOpacity < 0.0f)
            skipLogo();
        else
            m_pLogoSprite->getImage()->setSurfaceAlpha((unsigned char)(int)m_fOpacity);
        break;
    case SS_FLASH:
        m_pFlashSprite->update(fSeconds);
        // A movie that loops would keep playing, so the first completed loop counts as its end
        // too.
        if (!m_pFlashSprite->isPlaying() || m_pFlashSprite->getLoopCount() > 0) {
            removeSprite(m_pFlashSprite);
            m_pFlashSprite = KEL::SmartPtr<FlashSprite>();
            m_pLogoSprite = KEL::SmartPtr<Sprite>();
        }
        break;
    case SS_THEORA:
        m_pVideoSprite->update(fSeconds);
        if (m_pVideoSprite->isFinished()) {
            removeSprite(m_pVideoSprite);
            m_pVideoSprite = KEL::SmartPtr<VideoSprite>();
            m_pLogoSprite = KEL::SmartPtr<Sprite>();
        }
        break;
    default:
        break;
    }
}

// 27, 13 and 32 are the ASCII codes of Escape, carriage return and space. The key is reported as
// not consumed even when it skips a logo, unlike the mouse release below.
bool SplashScreen::onKeyUp(int nKey, int nModifiers)
{
    KEL_FUNC();
    (void)nModifiers;
    if (nKey == 27 || nKey == 13 || nKey == 32)
        skipLogo();
    return false;
}

// Any button at any position skips, and the release is consumed even when no logo is running.
bool SplashScreen::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    (void)nButton;
    (void)nX;
    (void)nY;
    skipLogo();
    return true;
}
