// SDLMutexImpl: the SDL platform's lock, an SDL mutex.
#ifndef ENGINE_SDL_SDL_THREADS_H
#define ENGINE_SDL_SDL_THREADS_H

#include "engine/app/threads.h"

struct SDL_mutex;

class SDLMutexImpl : public MutexImpl {
public:
    // Throws KEL::AssertFailException "Assertion failed : m_pMutex" when
    // SDL cannot make the mutex.
    SDLMutexImpl();
    virtual ~SDLMutexImpl();
    virtual void lock();
    virtual void unlock();

private:
    SDLMutexImpl(SDLMutexImpl const&) = delete;
    SDLMutexImpl& operator=(SDLMutexImpl const&) = delete;

    SDL_mutex* m_pMutex; // owned
};

#endif // ENGINE_SDL_SDL_THREADS_H
