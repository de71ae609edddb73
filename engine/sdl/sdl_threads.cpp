/*
 * Wraps an SDL mutex that is created and destroyed with its object; lock and unlock pass straight
 * to SDL, whose mutexes the owning thread may lock again.
 */
#include "engine/sdl/sdl_threads.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <SDL.h>

SDLMutexImpl::SDLMutexImpl() : m_pMutex(nullptr)
{
    KEL_FUNC();
    m_pMutex = SDL_CreateMutex();
    KEL_ASSERT(m_pMutex);
}

SDLMutexImpl::~SDLMutexImpl()
{
    KEL_FUNC();
    if (m_pMutex) {
        SDL_DestroyMutex(m_pMutex);
        m_pMutex = nullptr;
    }
}

void SDLMutexImpl::lock()
{
    KEL_FUNC();
    SDL_mutexP(m_pMutex);
}

void SDLMutexImpl::unlock()
{
    KEL_FUNC();
    SDL_mutexV(m_pMutex);
}
