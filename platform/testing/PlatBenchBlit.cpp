// The benchmarks' reference blits over SDL_BlitSurface.
#include "platform/PlatBenchBlit.h"

#include <SDL.h>

// Wraps the caller's RGB565 pixels in an SDL surface without copying them, so the buffer has to
// outlive the wrapper, then sets the key and blend mode and copies whole surfaces.
struct PlatBenchSurface {
    SDL_Surface* sdl;
};

PlatBenchSurface* PlatBenchWrap565(void* bits, int width, int height, int pitch)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bits, width, height, 16, pitch, SDL_PIXELFORMAT_RGB565);
    return s ? new PlatBenchSurface{s} : nullptr;
}

void PlatBenchFree(PlatBenchSurface* surface)
{
    if (!surface)
        return;
    SDL_FreeSurface(surface->sdl);
    delete surface;
}

void PlatBenchSetBlitMode(PlatBenchSurface* src, bool keyed, uint16_t key, int alpha)
{
    SDL_SetColorKey(src->sdl, keyed ? SDL_TRUE : SDL_FALSE, key);
    // A negative alpha means a plain copy: blending goes off and the modulation returns to 255,
    // undoing an earlier setting.
    SDL_SetSurfaceAlphaMod(src->sdl, Uint8(alpha < 0 ? 255 : alpha));
    SDL_SetSurfaceBlendMode(src->sdl, alpha < 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

int PlatBenchBlit(PlatBenchSurface* src, PlatBenchSurface* dest)
{
    return SDL_BlitSurface(src->sdl, nullptr, dest->sdl, nullptr) == 0 ? 1 : 0;
}

const char* PlatBenchError() { return SDL_GetError(); }
