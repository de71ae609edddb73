// A pixel of an SDL surface (locked where its format needs it) as its
// red, green, blue and alpha, whatever the surface's pixel format.
#ifndef TESTS_ENGINE_SURFACE_PIXEL_H
#define TESTS_ENGINE_SURFACE_PIXEL_H

#include <SDL.h>

#include <stdint.h>
#include <string.h>

namespace surfacepixel {

struct RGBA {
    uint8_t r, g, b, a;
};

inline RGBA at(SDL_Surface* pSurface, int nX, int nY)
{
    uint8_t const* p = (uint8_t const*)pSurface->pixels + nY * pSurface->pitch + nX * pSurface->format->BytesPerPixel;
    Uint32 nValue = 0;
    memcpy(&nValue, p, pSurface->format->BytesPerPixel);
    RGBA c;
    SDL_GetRGBA(nValue, pSurface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace surfacepixel

#endif
