// The per-window picture: CPU frame, streaming texture, render and present.
#include "platform/PlatFrameInternal.h"
#include "platform/PlatRectInternal.h"

#include <cstdlib>
#include <cstring>

namespace {

const uint32_t kBlack = 0xFF000000u;

uint32_t* NewPixels(int32_t width, int32_t height)
{
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint32_t* p = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    if (p)
        for (size_t i = 0; i < count; ++i)
            p[i] = kBlack;
    return p;
}

SDL_Texture* NewTexture(SDL_Renderer* renderer, int32_t width, int32_t height)
{
    if (!renderer)
        return nullptr;
    SDL_RenderSetLogicalSize(renderer, width, height);
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

} // namespace

int PlatFrameInit(PlatFrame* frame, SDL_Window* window, int32_t width, int32_t height)
{
    std::memset(frame, 0, sizeof(*frame));
    frame->pixels = NewPixels(width, height);
    frame->presented = NewPixels(width, height);
    if (!frame->pixels || !frame->presented) {
        PlatFrameFree(frame);
        return 0;
    }
    frame->width = width;
    frame->height = height;
    // No PRESENTVSYNC: the main loop never waits for the display.
    frame->renderer = SDL_CreateRenderer(window, -1, 0);
    frame->texture = NewTexture(frame->renderer, width, height);
    frame->dirty = PlatRectMake(0, 0, width, height);
    return 1;
}

void PlatFrameFree(PlatFrame* frame)
{
    if (frame->texture)
        SDL_DestroyTexture(frame->texture);
    if (frame->renderer)
        SDL_DestroyRenderer(frame->renderer);
    std::free(frame->pixels);
    std::free(frame->presented);
    std::memset(frame, 0, sizeof(*frame));
}

int PlatFrameResize(PlatFrame* frame, int32_t width, int32_t height)
{
    uint32_t* pixels = NewPixels(width, height);
    uint32_t* presented = NewPixels(width, height);
    if (!pixels || !presented) {
        std::free(pixels);
        std::free(presented);
        return 0;
    }
    std::free(frame->pixels);
    std::free(frame->presented);
    frame->pixels = pixels;
    frame->presented = presented;
    frame->width = width;
    frame->height = height;
    if (frame->texture)
        SDL_DestroyTexture(frame->texture);
    frame->texture = NewTexture(frame->renderer, width, height);
    frame->dirty = PlatRectMake(0, 0, width, height);
    return 1;
}

void PlatFrameTouch(PlatFrame* frame, const PlatRect& rect) { frame->dirty = PlatRectUnion(frame->dirty, rect); }

void PlatFramePresent(PlatFrame* frame)
{
    const PlatRect d = frame->dirty;
    if (PlatRectEmpty(d) && !frame->needsRender)
        return;
    if (!PlatRectEmpty(d)) {
        const size_t w = static_cast<size_t>(d.right - d.left);
        for (int32_t y = d.top; y < d.bottom; ++y) {
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(frame->width) + static_cast<size_t>(d.left);
            std::memcpy(frame->presented + at, frame->pixels + at, w * sizeof(uint32_t));
        }
        if (frame->texture) {
            SDL_Rect r{d.left, d.top, d.right - d.left, d.bottom - d.top};
            SDL_UpdateTexture(frame->texture, &r, PlatFrameRow(frame, d.top) + d.left, frame->width * 4);
        }
    }
    if (frame->renderer && frame->texture) {
        SDL_SetRenderDrawColor(frame->renderer, 0, 0, 0, 255);
        SDL_RenderClear(frame->renderer);
        SDL_RenderCopy(frame->renderer, frame->texture, nullptr, nullptr);
        SDL_RenderPresent(frame->renderer);
    }
    frame->dirty = PlatRectNone();
    frame->needsRender = false;
    ++frame->presentCount;
}
