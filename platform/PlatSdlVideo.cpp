// SDL video start and stop, desktop queries, the screen saver and the system
// cursors.
#include "platform/PlatKernel.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> g_videoUp{false};
std::atomic<uint32_t> g_videoThread{0};
bool g_exitHookSet = false;

struct SystemCursor {
    uint32_t id;
    SDL_SystemCursor shape;
    SDL_Cursor* sdl;
    bool tried;
};
SystemCursor g_cursors[] = {{PLAT_IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW, nullptr, false},
                            {PLAT_IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM, nullptr, false},
                            {PLAT_IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT, nullptr, false},
                            {PLAT_IDC_NO, SDL_SYSTEM_CURSOR_NO, nullptr, false}};
SystemCursor* g_currentCursor = nullptr;

void ApplyCursor(SystemCursor* c)
{
    if (!c || !g_videoUp.load())
        return;
    if (!c->tried) {
        c->tried = true;
        c->sdl = SDL_CreateSystemCursor(c->shape); // null under drivers without cursors
    }
    if (c->sdl)
        SDL_SetCursor(c->sdl);
}

} // namespace

int PlatVideoInit()
{
    if (g_videoUp.load())
        return 1;
    // SDL would switch the screen saver off by itself; the application decides.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing the window is a WM_CLOSE, not a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The click that activates the window is a click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // SDL's software renderer: a 640 x 480 picture, scaled at most once a pass, costs
    // it less processor time than a GL driver's own threads, and a fraction of the
    // memory (SDL_RENDER_DRIVER in the environment still chooses another).  Its
    // window surface goes straight to the display: without the second hint SDL
    // probes OpenGL for it, which loads the whole GL driver to no use.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    g_videoThread.store(PlatGetCurrentThreadId());
    g_videoUp.store(true);
    SDL_EnableScreenSaver();
    SDL_ShowCursor(PlatGetCursorShowCount() >= 0 ? SDL_ENABLE : SDL_DISABLE);
    ApplyCursor(g_currentCursor);
    SDL_StartTextInput();
    if (!g_exitHookSet) {
        g_exitHookSet = true;
        std::atexit(PlatVideoShutdown);
    }
    return 1;
}

void PlatVideoShutdown()
{
    if (!g_videoUp.load())
        return;
    PlatWndDestroyAll();
    PlatCursorsRelease();
    PlatEventsReset();
    SDL_StopTextInput();
    g_videoUp.store(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool PlatVideoIsUp() { return g_videoUp.load(); }

bool PlatOnVideoThread() { return g_videoUp.load() && g_videoThread.load() == PlatGetCurrentThreadId(); }

int PlatDesktopMode(int32_t* width, int32_t* height, int32_t* bitsPerPixel)
{
    SDL_DisplayMode mode;
    if (!PlatVideoInit() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    *width = mode.w;
    *height = mode.h;
    // Bytes, not significant bits: a 24-bit colour desktop counts 32 bits, as on Windows.
    *bitsPerPixel = static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8;
    return 1;
}

int32_t PlatGetSystemMetrics(int index)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    switch (index) {
    case PLAT_SM_CXSCREEN:
        PlatDesktopMode(&width, &height, &bits);
        return width;
    case PLAT_SM_CYSCREEN:
        PlatDesktopMode(&width, &height, &bits);
        return height;
    default: // frames and caption: drawn by the window manager outside our rectangle
        return 0;
    }
}

int PlatGetWorkArea(PlatRect* rect)
{
    SDL_Rect r;
    if (!rect || !PlatVideoInit() || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return 0;
    *rect = PlatRect{r.x, r.y, r.x + r.w, r.y + r.h};
    return 1;
}

int PlatGetScreenSaverActive()
{
    if (!PlatVideoInit())
        return 1;
    return SDL_IsScreenSaverEnabled() ? 1 : 0;
}

void PlatSetScreenSaverActive(int active)
{
    if (!PlatVideoInit())
        return;
    if (active)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void* PlatLoadCursor(uint32_t id)
{
    for (SystemCursor& c : g_cursors)
        if (c.id == id)
            return &c;
    return nullptr;
}

void* PlatSetCursor(void* cursor)
{
    SystemCursor* previous = g_currentCursor;
    SystemCursor* next = nullptr;
    for (SystemCursor& c : g_cursors)
        if (&c == cursor)
            next = &c;
    g_currentCursor = next;
    ApplyCursor(next);
    return previous;
}

void* PlatGetCursor() { return g_currentCursor; }

void PlatCursorsRelease()
{
    for (SystemCursor& c : g_cursors) {
        if (c.sdl)
            SDL_FreeCursor(c.sdl);
        c.sdl = nullptr;
        c.tried = false;
    }
}
