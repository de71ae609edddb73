// IPlatform: the engine's only door to the operating system. It owns the
// video driver, the audio driver and the image factory, pumps input events,
// gives time and sleeps, answers input-state questions, opens web addresses
// and creates platform objects. GameApp owns the platform.
#ifndef ENGINE_PLATFORM_H
#define ENGINE_PLATFORM_H

#include "engine/app/videodriver.h"

#include <stdint.h>

class IAudioDriver;
class IVideoSpriteImpl;
class ImageFactory;
class MutexImpl;

class IPlatform {
public:
    IPlatform() : m_fVideoFactor(1.0f) {}
    virtual ~IPlatform() {}

    virtual void createDefaultDrivers() = 0;
    // The window scale factor; passed on to the video driver when there is one.
    virtual void setVideoFactor(float fFactor)
    {
        m_fVideoFactor = fFactor;
        if (IVideoDriver* pDriver = getVideoDriver())
            pDriver->setVideoFactor(fFactor);
    }
    virtual float getVideoFactor() { return m_fVideoFactor; }
    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual char const* getName() = 0;
    // Hands every pending event to the application's dispatchers.
    virtual void pumpEvents() = 0;
    virtual uint32_t getTicks() = 0;
    virtual void delay(uint32_t nMilliseconds) = 0;
    virtual bool isMouseButtonDown(int nButton) = 0;
    virtual bool isKeyDown(int nKey) = 0;
    virtual int getModState() = 0;
    virtual int getDelayConstant() = 0;
    virtual void getMousePosition(int* pX, int* pY) = 0;
    virtual void setMousePosition(int nX, int nY) = 0;
    virtual int getJoystickCount() = 0;
    virtual char const* getJoystickName(int nIndex) = 0;
    virtual int getJoystickAxisCount(int nJoystick) = 0;
    virtual int getJoystickButtonCount(int nJoystick) = 0;
    virtual float getJoystickAxis(int nAxis, int nJoystick) = 0;
    virtual bool isJoystickButtonDown(int nButton, int nJoystick) = 0;
    // Hands the address to the browser; false (and nothing else changed)
    // when no browser could be started.
    virtual bool openURL(char const* psAddress) = 0;
    virtual MutexImpl* createMutex() = 0;
    virtual IVideoSpriteImpl* createVideoStream() = 0;
    virtual IVideoDriver* getVideoDriver() = 0;
    virtual IAudioDriver* getAudioDriver() = 0;
    virtual ImageFactory* getImageFactory() = 0;

protected:
    float m_fVideoFactor;
};

#endif // ENGINE_PLATFORM_H
