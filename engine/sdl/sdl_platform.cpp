#include "engine/sdl/sdl_platform.h"

#include "engine/app/internet.h"

#include "engine/sound/audiodriver.h"
#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_theora.h"
#include "engine/sdl/sdl_threads.h"
#include "engine/sdl/sdl_truetype.h"
#include "engine/ui/theme.h"
#include "engine/sdl/sdl_video_base.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdlib.h>

namespace {

// SDL 1.2 key symbols and modifier bits the pump looks for.
const int KEY_Q = 113;          // SDLK_q
const int KEY_F4 = 285;         // SDLK_F4
const int MOD_LEFT_META = 0x0400;  // KMOD_LMETA, the Command key on a Mac
const int MOD_ALT = 0x0300;     // KMOD_LALT | KMOD_RALT

// The engine's button flag of each SDL button number 0 to 5.
const int s_aButtonFlags[6] = {0, 1, 2, 4, 8, 16};

} // namespace

SDLPlatform::SDLPlatform()
    : m_pApp(nullptr), m_pVideoDriver(nullptr), m_pAudioDriver(nullptr), m_pImageFactory(new SDLImageFactory),
      m_ptMouseOffset(0.0f, 0.0f),
      m_ptMouseScale(0.0f, 0.0f), m_nMouseX(0), m_nMouseY(0), m_bActive(true), m_nInputFlags(0),
      m_hJoysticks(97)
{
    KEL_FUNC();
    m_pApp = GameApp::getInstance();
    m_pTTFFactory = new SDLTTFFactory();
    Theme::registerFontFactory("TrueType", m_pTTFFactory.getObject());
}

SDLPlatform::~SDLPlatform()
{
    KEL_FUNC();
    shutdown();
}

void SDLPlatform::createDefaultDrivers()
{
    KEL_FUNC();
    setVideoDriver(new OGLVideoDriver());
    SDLAudioDriver* pAudio = new SDLAudioDriver();
    pAudio->setChunkSize(2048);
    pAudio->setFrequency(44100);
    setAudioDriver(pAudio);
}

void SDLPlatform::setVideoDriver(IVideoDriver* pDriver)
{
    KEL_FUNC();
    KEL_ASSERT(!m_pVideoDriver);
    m_pVideoDriver = pDriver;
    if (SDLVideoDriverBase* pBase = dynamic_cast<SDLVideoDriverBase*>(pDriver))
        pBase->setPlatform(this);
    pDriver->setVideoFactor(getVideoFactor());
}

void SDLPlatform::setAudioDriver(IAudioDriver* pDriver)
{
    KEL_FUNC();
    KEL_ASSERT(!m_pAudioDriver);
    m_pAudioDriver = pDriver;
}

void SDLPlatform::init()
{
    KEL_FUNC();
    // Keep the screen saver off while the game runs.
    setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "0", 1);
    // With its cursor hidden in a grabbed full screen SDL would read the
    // pointer as relative motion and sum it up, so that where the pointer
    // lands would depend on where it was before: it stays absolute.
    setenv("SDL_MOUSE_RELATIVE", "0", 1);
    // No subsystem starts here: the drivers start video and audio.
    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0)
        KEL_THROW(FatalErrorException, KEL::String::format("Could not initialize SDL : %s", SDL_GetError()));
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
}

void SDLPlatform::shutdown()
{
    KEL_FUNC();
    if (GameApp::getInstance() != nullptr) {
        int nHits = SDLTTFFactory::s_nFontCacheHits;
        int nMisses = SDLTTFFactory::s_nFontCacheMisses;
        float fRatio = nHits + nMisses > 0 ? (float)(nHits * 100.0 / (nHits + nMisses)) : 0.0f;
        GameApp::log("S: Font cache : %d hits (%.1lf%%), %d misses\n", nHits, (double)fRatio, nMisses);
    }
    IMG_Quit();
    // The cached fonts hold the factory; they go first.
    if (notNULL(m_pTTFFactory))
        m_pTTFFactory->clearCache();
    m_pTTFFactory = KEL::SmartPtr<SDLTTFFactory>();
    Theme::unregisterFontFactory("TrueType");
    if (m_pVideoDriver)
        m_pVideoDriver->shutdown();
    if (m_pAudioDriver)
        m_pAudioDriver->shutdown();
    delete m_pImageFactory;
    m_pImageFactory = nullptr;
    delete m_pVideoDriver;
    m_pVideoDriver = nullptr;
    delete m_pAudioDriver;
    m_pAudioDriver = nullptr;

    KEL::List<_SDL_Joystick*> lJoysticks = m_hJoysticks.getValues();
    for (int i = 0; i < lJoysticks.size(); ++i)
        SDL_JoystickClose(lJoysticks[i]);
    m_hJoysticks.removeAll();
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_WasInit(0))
        SDL_Quit();
}

char const* SDLPlatform::getName()
{
    return "SDL Platform v1.0";
}

uint32_t SDLPlatform::getTicks()
{
    return SDL_GetTicks();
}

void SDLPlatform::delay(uint32_t nMilliseconds)
{
    KEL_FUNC();
    SDL_Delay(nMilliseconds);
}

bool SDLPlatform::isMouseButtonDown(int nButton)
{
    KEL_FUNC();
    int nState = SDL_GetMouseState(nullptr, nullptr) & 0xFF;
    if (nButton < 1 || nButton > 8)
        return false;
    return (nState & (1 << (nButton - 1))) != 0;
}

bool SDLPlatform::isKeyDown(int nKey)
{
    KEL_FUNC();
    int nCount = 0;
    Uint8* pKeys = SDL_GetKeyState(&nCount);
    if (!pKeys || nKey < 0 || nKey >= nCount)
        return false;
    return pKeys[nKey] == 1;
}

int SDLPlatform::getModState()
{
    return (int)SDL_GetModState();
}

int SDLPlatform::getDelayConstant()
{
    return 500;
}

void SDLPlatform::getMousePosition(int* pX, int* pY)
{
    KEL_FUNC();
    *pX = m_nMouseX;
    *pY = m_nMouseY;
}

void SDLPlatform::setMousePosition(int nX, int nY)
{
    KEL_FUNC();
    int nWindowX = (int)(m_ptMouseOffset.x + (float)nX * m_ptMouseScale.x);
    int nWindowY = (int)(m_ptMouseOffset.y + (float)nY * m_ptMouseScale.y);
    SDL_WarpMouse((Uint16)nWindowX, (Uint16)nWindowY);
    m_nMouseX = nX;
    m_nMouseY = nY;
}

bool SDLPlatform::mapWindowPoint(int nRawX, int nRawY, int* pX, int* pY)
{
    KEL_FUNC();
    *pX = (int)((float)(nRawX - (int)m_ptMouseOffset.x) / m_ptMouseScale.x);
    *pY = (int)((float)(nRawY - (int)m_ptMouseOffset.y) / m_ptMouseScale.y);
    if (!m_pVideoDriver || !m_pVideoDriver->isFullscreen())
        return true;

    // Full screen: the pointer stays inside the picture.
    int nWidth = 0;
    int nHeight = 0;
    m_pVideoDriver->getSize(&nWidth, &nHeight);
    int nX = *pX < 0 ? 0 : (*pX > nWidth - 1 ? nWidth - 1 : *pX);
    int nY = *pY < 0 ? 0 : (*pY > nHeight - 1 ? nHeight - 1 : *pY);
    bool bInside = nX == *pX && nY == *pY;
    *pX = nX;
    *pY = nY;
    return bInside;
}

bool SDLPlatform::updateMousePosition()
{
    KEL_FUNC();
    if (m_nInputFlags & IF_RAW_BUTTON_POSITION)
        return true;
    int nRawX = 0;
    int nRawY = 0;
    SDL_GetMouseState(&nRawX, &nRawY);
    int nX = 0;
    int nY = 0;
    bool bInside = mapWindowPoint(nRawX, nRawY, &nX, &nY);
    m_nMouseX = nX;
    m_nMouseY = nY;
    if (!bInside) {
        // Put the real pointer back into the picture.
        setMousePosition(nX, nY);
        return false;
    }
    return true;
}

void SDLPlatform::updateMouseMapping()
{
    KEL_FUNC();
    if (SDLVideoDriverBase* pBase = dynamic_cast<SDLVideoDriverBase*>(m_pVideoDriver)) {
        m_ptMouseOffset = pBase->getMouseOffset();
        m_ptMouseScale = pBase->getMouseScale();
    }
}

int SDLPlatform::getJoystickCount()
{
    KEL_FUNC();
    return SDL_NumJoysticks();
}

char const* SDLPlatform::getJoystickName(int nIndex)
{
    KEL_FUNC();
    return SDL_JoystickName(nIndex);
}

_SDL_Joystick* SDLPlatform::openJoystick(int nIndex)
{
    KEL_FUNC();
    if (m_hJoysticks.hasKey(nIndex))
        return m_hJoysticks.getAt(nIndex);
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return nullptr;
    SDL_Joystick* pJoystick = SDL_JoystickOpen(nIndex);
    if (pJoystick)
        m_hJoysticks.setAt(nIndex, pJoystick);
    return pJoystick;
}

int SDLPlatform::getJoystickAxisCount(int nJoystick)
{
    KEL_FUNC();
    SDL_Joystick* pJoystick = openJoystick(nJoystick);
    return pJoystick ? SDL_JoystickNumAxes(pJoystick) : 0;
}

int SDLPlatform::getJoystickButtonCount(int nJoystick)
{
    KEL_FUNC();
    SDL_Joystick* pJoystick = openJoystick(nJoystick);
    return pJoystick ? SDL_JoystickNumButtons(pJoystick) : 0;
}

float SDLPlatform::getJoystickAxis(int nAxis, int nJoystick)
{
    KEL_FUNC();
    SDL_Joystick* pJoystick = openJoystick(nJoystick);
    return pJoystick ? (float)SDL_JoystickGetAxis(pJoystick, nAxis) : 0.0f;
}

bool SDLPlatform::isJoystickButtonDown(int nButton, int nJoystick)
{
    KEL_FUNC();
    SDL_Joystick* pJoystick = openJoystick(nJoystick);
    return pJoystick ? SDL_JoystickGetButton(pJoystick, nButton) != 0 : false;
}

bool SDLPlatform::openURL(char const* psAddress)
{
    KEL_FUNC();
    KEL::String sAddress(psAddress);
    if (!launchWebAddress(sAddress))
        return false;
    // The browser comes up over a window, not over a full screen: leave it
    // now and come back when the game is activated again.
    IVideoDriver* pVideo = getVideoDriver();
    if (pVideo && pVideo->isFullscreen()) {
        pVideo->setFullscreen(false);
        if (GameApp* pApp = GameApp::getInstance())
            pApp->setFullscreenOnActivate();
    }
    SDL_WM_IconifyWindow();
    return true;
}

MutexImpl* SDLPlatform::createMutex()
{
    KEL_FUNC();
    return new SDLMutexImpl();
}

IVideoSpriteImpl* SDLPlatform::createVideoStream()
{
    KEL_FUNC();
    return new SDLTheoraVideo();
}

IVideoDriver* SDLPlatform::getVideoDriver()
{
    return m_pVideoDriver;
}

IAudioDriver* SDLPlatform::getAudioDriver()
{
    return m_pAudioDriver;
}

ImageFactory* SDLPlatform::getImageFactory()
{
    return m_pImageFactory;
}

// ---- Event pump

int SDLPlatform::buttonFlag(int nButton)
{
    if (nButton < 0 || nButton >= (int)(sizeof(s_aButtonFlags) / sizeof(s_aButtonFlags[0])))
        return 0;
    return s_aButtonFlags[nButton];
}

void SDLPlatform::handleActiveEvent(int nState, int nGain)
{
    KEL_FUNC();
    // Whatever the window lost meanwhile is drawn again.
    if (IVideoDriver* pVideo = getVideoDriver())
        pVideo->invalidatePicture();
    // The current state decides, not the event's gain flag.
    bool bFocused = (SDL_GetAppState() & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) == (SDL_APPINPUTFOCUS | SDL_APPACTIVE);
    if (bFocused && !m_bActive) {
        m_pApp->onActivate();
        if (IAudioDriver* pAudio = m_pApp->getAudioDriver())
            pAudio->pauseAll(false);
    } else if (!bFocused && m_bActive) {
        m_pApp->onDeactivate();
        if (IAudioDriver* pAudio = m_pApp->getAudioDriver())
            pAudio->pauseAll(true);
    }
    m_bActive = bFocused;
    // The pointer entered or left the window.
    if (nState & SDL_APPMOUSEFOCUS) {
        if (nGain)
            m_pApp->applyCustomCursorSetting();
        else
            m_pApp->disableCustomCursor();
    }
}

void SDLPlatform::handleKeyDown(int nKey, int nModifiers, int nUnicode)
{
    KEL_FUNC();
    // Command-Q (the left Command key only) and Alt-F4 are quit requests,
    // never key presses.
    if (nKey == KEY_Q && (nModifiers & MOD_LEFT_META)) {
        m_pApp->dispatchQuitRequest();
        return;
    }
    if (nKey == KEY_F4 && (nModifiers & MOD_ALT)) {
        m_pApp->dispatchQuitRequest();
        return;
    }
    // A consumed key types no character.
    if (!m_pApp->dispatchKeyDown(nKey, nModifiers) && nUnicode != 0)
        m_pApp->dispatchChar(nUnicode);
}

void SDLPlatform::pumpEvents()
{
    KEL_FUNC();
    // Motion since the last move the application was sent.
    bool bMoved = false;
    bool bInside = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_ACTIVEEVENT:
            handleActiveEvent(event.active.state, event.active.gain);
            break;
        case SDL_KEYDOWN:
            handleKeyDown((int)event.key.keysym.sym, (int)event.key.keysym.mod, (int)event.key.keysym.unicode);
            break;
        case SDL_KEYUP:
            m_pApp->dispatchKeyUp((int)event.key.keysym.sym, (int)event.key.keysym.mod);
            break;
        case SDL_MOUSEMOTION:
            // Sent once, after the queue is empty.
            bMoved = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Buttons beyond the wheel have no flag and are not passed on.
            int nFlag = buttonFlag(event.button.button);
            if (nFlag == 0 && event.button.button != 0)
                break;
            if (m_nInputFlags & IF_RAW_BUTTON_POSITION) {
                m_nMouseX = event.button.x;
                m_nMouseY = event.button.y;
                m_pApp->dispatchMouseMove(m_nMouseX, m_nMouseY, true);
            } else {
                // A button (the wheel too) acts where the pointer was when
                // it was pressed, which the modes learn from a move first
                // when the pointer got there in this frame.
                int nX = 0;
                int nY = 0;
                mapWindowPoint(event.button.x, event.button.y, &nX, &nY);
                if (bMoved || nX != m_nMouseX || nY != m_nMouseY) {
                    m_nMouseX = nX;
                    m_nMouseY = nY;
                    m_pApp->dispatchMouseMove(nX, nY, true);
                    bMoved = false;
                }
            }
            if (event.type == SDL_MOUSEBUTTONDOWN)
                m_pApp->dispatchMouseButtonDown(nFlag, m_nMouseX, m_nMouseY);
            else
                m_pApp->dispatchMouseButtonUp(nFlag, m_nMouseX, m_nMouseY);
            break;
        }
        case SDL_QUIT:
            m_pApp->dispatchQuitRequest();
            break;
        case SDL_VIDEOEXPOSE:
        case SDL_VIDEORESIZE:
            // The window's contents must be drawn again.
            if (IVideoDriver* pVideo = getVideoDriver())
                pVideo->invalidatePicture();
            break;
        default:
            break;
        }
    }
    bInside = updateMousePosition();
    // Motion after the frame's last button gives one move at the end.
    if (bMoved && bInside)
        m_pApp->dispatchMouseMove(m_nMouseX, m_nMouseY, true);
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_JoystickUpdate();
}
