// GameApp: start-up of the platform, the window, the sound, the caches'
// loaders, the system images and the theme; and the joystick queries that
// the application forwards to the platform.
#include "engine/app/gameapp.h"

#include "engine/app/platform.h"
#include "engine/gfx/videodriver.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/audiodriver.h"
#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

#include <stdlib.h>

void GameApp::initPlatform(int nWidth, int nHeight, int nFlags, KEL::SmartPtr<Image> pIcon)
{
    KEL_FUNC();
    if (nFlags == IPF_FROM_CONFIG)
        nFlags = getConfigVideoFlags();
    if (!m_pPlatform)
        KEL_THROW(FatalErrorException, "No platform specified");

    log("G: Init platform : ");
    log("%s", m_pPlatform->getName());
    log("\n");
    m_pPlatform->init();

    IVideoDriver* pVideo = m_pPlatform->getVideoDriver();
    if (!pVideo)
        KEL_THROW(FatalErrorException, "No video driver specified");
    log("G: Init video : ");
    log("%s", pVideo->getName());
    log("\n");
    pVideo->init(pIcon);
    // A mode that cannot be set falls back inside the driver, which logs
    // what it did; start-up goes on with whatever it opened.
    pVideo->setVideoMode(nWidth, nHeight, nFlags);
    Sprite::setVideoDriver(pVideo);
    setCustomCursor(isCustomCursorEnabled());

    IAudioDriver* pAudio = m_pPlatform->getAudioDriver();
    bool bSoundWanted = (nFlags & IPF_NO_SOUND) == 0 && pAudio != nullptr;
    m_bAudioEnabled = bSoundWanted && pAudio->init();
    log("G: Init audio : %s\n", m_bAudioEnabled ? "OK" : (bSoundWanted ? "FAIL" : "DISABLED"));
    // A second start-up must not leak the first one's silent driver or
    // soundtrack manager.
    if (m_bOwnAudioDriver)
        delete m_pAudioDriver;
    m_pAudioDriver = nullptr;
    m_bOwnAudioDriver = false;
    if (m_bAudioEnabled) {
        m_pAudioDriver = pAudio;
    } else {
        m_pAudioDriver = new DummyAudioDriver();
        m_pAudioDriver->init();
        m_bOwnAudioDriver = true;
        log("G: Using dummy audio driver\n");
    }
    delete m_pSoundtrackManager;
    m_pSoundtrackManager = new SoundtrackManager();

    m_cImageCache.setLoader(m_pPlatform->getImageFactory());
    m_cSampleCache.setLoader(m_pAudioDriver->getSampleLoader());
    m_cMusicCache.setLoader(m_pAudioDriver->getMusicLoader());

    BitmapFont::registerFactory();
    SimpleFont::registerFactory();
    initSystemImages();
    // The theme's default font is made from the built-in font picture, so
    // the image loader and the built-in resources come first.
    setTheme(new Theme());

    setMusicVolume(KEL::String::toInt(getConfig("MusicVolume")));
    setSoundVolume(KEL::String::toInt(getConfig("SoundVolume")));
    KEL::Random::seedCLibrary();
    setFrameRate(60);
    setMaxFrameTime(0.05f, 2);
    log("G: Init done\n");
}

// ---------------------------------------------------------------------------
// Joysticks

int GameApp::getJoystickCount()
{
    return m_pPlatform->getJoystickCount();
}

KEL::String GameApp::getJoystickName(int nIndex)
{
    return KEL::String(m_pPlatform->getJoystickName(nIndex));
}

int GameApp::getJoystickAxisCount(int nJoystick)
{
    return m_pPlatform->getJoystickAxisCount(nJoystick);
}

int GameApp::getJoystickButtonCount(int nJoystick)
{
    return m_pPlatform->getJoystickButtonCount(nJoystick);
}

float GameApp::getJoystickAxis(int nAxis, int nJoystick)
{
    return m_pPlatform->getJoystickAxis(nAxis, nJoystick);
}

bool GameApp::isJoystickButtonDown(int nButton, int nJoystick)
{
    return m_pPlatform->isJoystickButtonDown(nButton, nJoystick);
}
