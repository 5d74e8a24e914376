// The per-window picture: CPU frame, streaming texture, render and present.
#include "platform/PlatFrameInternal.h"
#include "platform/PlatRectInternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Opaque black, alpha included. NewPixels fills new buffers with it and ReportFirstPicture
// compares against it, so a zero-filled buffer would wrongly count as a picture.
const uint32_t kBlack = 0xFF000000u;

uint32_t* NewPixels(int32_t width, int32_t height)
{
    // Widened before multiplying, so a large frame does not overflow 32-bit arithmetic. The caller
    // owns the buffer and releases it with std::free.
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
    // Lets SDL scale the frame to the window with its proportions kept. The setting depends on the
    // frame size, so PlatFrameResize needs it applied again and gets that by coming through here.
    SDL_RenderSetLogicalSize(renderer, width, height);
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

// KIV_LAUNCH_NS, when set, is the launch time of the program (nanoseconds since
// 1970, as `date +%s%N` prints it): the first present of a picture that is not all
// black reports how long after the launch it came, for scripts/measure.
void ReportFirstPicture(const PlatFrame* frame, const PlatRect& d)
{
    // Shared by all frames: the report is made at most once per process.
    static bool pending = true;
    if (!pending)
        return;
    // Without the variable the check switches itself off for good, which spares later presents the
    // pixel scan.
    const char* launch = std::getenv("KIV_LAUNCH_NS");
    if (!launch || !*launch) {
        pending = false;
        return;
    }
    bool picture = false;
    // Only the part just presented is scanned, up to its first pixel that is not black. An
    // all-black part leaves the report pending for a later present.
    for (int32_t y = d.top; y < d.bottom && !picture; ++y) {
        const uint32_t* row = frame->pixels + static_cast<size_t>(y) * static_cast<size_t>(frame->width);
        for (int32_t x = d.left; x < d.right && !picture; ++x)
            picture = row[x] != kBlack;
    }
    if (!picture)
        return;
    pending = false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Both times are nanoseconds, so dividing the difference by 1e6 gives milliseconds: a present
    // 250000000 ns after launch prints 250.
    const double ms =
        (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::strtod(launch, nullptr)) / 1e6;
    std::fprintf(stderr, "\nfirst picture presented %.0f ms after launch\n", ms);
}

} // namespace

bool g_platFrameReadBack = false;

int PlatFrameInit(PlatFrame* frame, SDL_Window* window, int32_t width, int32_t height)
{
    // Cleared first so that PlatFrameFree can run on a half-built frame: whatever was not made yet
    // is null.
    std::memset(frame, 0, sizeof(*frame));
    frame->pixels = NewPixels(width, height);
    frame->presented = g_platFrameReadBack ? NewPixels(width, height) : nullptr;
    if (!frame->pixels || (g_platFrameReadBack && !frame->presented)) {
        PlatFrameFree(frame);
        return 0;
    }
    frame->width = width;
    frame->height = height;
    // No PRESENTVSYNC: the main loop never waits for the display.
    frame->renderer = SDL_CreateRenderer(window, -1, 0);
    // A missing renderer or texture is no failure here; PlatFramePresent skips the steps that need
    // them.
    frame->texture = NewTexture(frame->renderer, width, height);
    // A new texture has undefined contents, so the first present must upload the whole frame.
    frame->dirty = PlatRectMake(0, 0, width, height);
    return 1;
}

void PlatFrameFree(PlatFrame* frame)
{
    // The texture goes first, because destroying the renderer would destroy its textures too and
    // leave this pointer dangling.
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
    // Both new buffers are made before the old ones are released, so running out of memory leaves
    // the frame as it was.
    uint32_t* pixels = NewPixels(width, height);
    uint32_t* presented = g_platFrameReadBack ? NewPixels(width, height) : nullptr;
    if (!pixels || (g_platFrameReadBack && !presented)) {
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
    // A texture cannot change its size and is replaced; the renderer is kept.
    if (frame->texture)
        SDL_DestroyTexture(frame->texture);
    frame->texture = NewTexture(frame->renderer, width, height);
    frame->dirty = PlatRectMake(0, 0, width, height);
    return 1;
}

// PlatFramePresent uses the dirty rectangle as array bounds without clipping it, so the caller
// must keep it within the frame.
void PlatFrameTouch(PlatFrame* frame, const PlatRect& rect) { frame->dirty = PlatRectUnion(frame->dirty, rect); }

void PlatFramePresent(PlatFrame* frame)
{
    const PlatRect d = frame->dirty;
    if (PlatRectEmpty(d) && !frame->needsRender)
        return;
    if (!PlatRectEmpty(d)) {
        const size_t w = static_cast<size_t>(d.right - d.left);
        // Without read-back there is no presented buffer and the loop ends at once.
        for (int32_t y = d.top; frame->presented && y < d.bottom; ++y) {
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(frame->width) + static_cast<size_t>(d.left);
            std::memcpy(frame->presented + at, frame->pixels + at, w * sizeof(uint32_t));
        }
        if (frame->texture) {
            SDL_Rect r{d.left, d.top, d.right - d.left, d.bottom - d.top};
            // The pitch is that of a full frame row, 4 bytes a pixel, even when only part of each
            // row is uploaded.
            SDL_UpdateTexture(frame->texture, &r, PlatFrameRow(frame, d.top) + d.left, frame->width * 4);
        }
    }
    if (frame->renderer && frame->texture) {
        // Bars beside a scaled picture are cleared; a picture covering the whole
        // output needs no clearing first.
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(frame->renderer, &ow, &oh) != 0 || ow != frame->width || oh != frame->height) {
            SDL_SetRenderDrawColor(frame->renderer, 0, 0, 0, 255);
            SDL_RenderClear(frame->renderer);
        }
        // The whole texture is drawn even after a small upload, since the back buffer need not
        // survive the previous present.
        SDL_RenderCopy(frame->renderer, frame->texture, nullptr, nullptr);
        SDL_RenderPresent(frame->renderer);
    }
    // Comes after the present so that the reported time includes it. A bare redraw brings no new
    // pixels to look at.
    if (!PlatRectEmpty(d))
        ReportFirstPicture(frame, d);
    frame->dirty = PlatRectNone();
    frame->needsRender = false;
    // Counts presents without a renderer too, but not calls that returned early.
    ++frame->presentCount;
}
