// Test interface of the full-screen layer: injected failures, call counts, lost
// surfaces, the 16-bit layout and the window's state.
#include "platform/PlatDDrawInternal.h"
#include "platform/PlatDDrawTest.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <mutex>

// Sets and reads the state behind PlatDDTestStateOf, which holds a result, a remaining count and a
// call counter per call plus the 16-bit masks, under that state's own lock. Marking surfaces lost
// takes the layer's mutex instead, and the window query takes neither. Call values out of range
// are ignored or answered with 0.
void PlatDDTestFail(PlatDDTestCall call, PlatDDResult result, int32_t count)
{
    if (call < 0 || call >= PLAT_DDTEST_CALLS)
        return;
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    t.calls[call].result = result;
    t.calls[call].remaining = count;
}

uint32_t PlatDDTestCallCount(PlatDDTestCall call)
{
    if (call < 0 || call >= PLAT_DDTEST_CALLS)
        return 0;
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    return t.calls[call].calls;
}

void PlatDDTestReset()
{
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    // The call counters go back to 0 with the injected results, and the masks below return to
    // 5-6-5. Surfaces already marked lost stay lost.
    for (PlatDDInjection& i : t.calls)
        i = PlatDDInjection{PLAT_DD_OK, 0, 0};
    t.masks16[0] = 0xF800u;
    t.masks16[1] = 0x07E0u;
    t.masks16[2] = 0x001Fu;
}

void PlatDDTestLoseSurfaces()
{
    PlatDDGuard lock(PlatDDMutex());
    for (PlatDDSurface* s = PlatDDFirstSurface(); s; s = s->next)
        s->lost = true;
}

void PlatDDTestSet16BitMasks(uint32_t red, uint32_t green, uint32_t blue)
{
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    t.masks16[0] = red;
    t.masks16[1] = green;
    t.masks16[2] = blue;
}

int PlatDDTestWindowState(void* hwnd, int* fullscreen, int32_t* logicalWidth, int32_t* logicalHeight)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    const uint32_t flags = SDL_GetWindowFlags(w->sdl);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so the whole mask is
    // compared; a plain & would also accept exclusive full screen.
    if (fullscreen)
        *fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ? 1 : 0;
    int lw = 0;
    int lh = 0;
    if (w->frame.renderer)
        SDL_RenderGetLogicalSize(w->frame.renderer, &lw, &lh);
    if (logicalWidth)
        *logicalWidth = lw;
    if (logicalHeight)
        *logicalHeight = lh;
    return 1;
}
