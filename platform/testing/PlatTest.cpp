// Headless test interface: the dummy driver, synthetic SDL events and frame
// read-back.
#include "platform/PlatTest.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace {

// Builds zeroed SDL events, fills them in and puts them on SDL's queue beside real input, and
// copies a window's picture back out. WindowId turns a handle into the SDL window id that
// window-bound events carry, or 0 when the handle has no live window. Pointer positions pass
// through WindowPoint first, and Push reduces the queue's answer to 1 or 0. The two readers differ
// in source: one copies the pixels kept in the window's PlatFrame, the other redraws its texture
// and reads the renderer.
uint32_t WindowId(void* hwnd)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    return w ? w->sdlId : 0;
}

// Test programs read their frames back.
const bool g_readBackOn = (g_platFrameReadBack = true);

// SDL_PushEvent gives 0 when an event filter drops the event and a negative value on error; both
// become 0 here.
int Push(SDL_Event& e) { return SDL_PushEvent(&e) == 1 ? 1 : 0; }

// The window pixel that SDL maps back to the logical point (the middle of the
// logical pixel): pushed pointer events pass through the renderer's scaling too.
void WindowPoint(void* hwnd, int32_t x, int32_t y, int32_t* wx, int32_t* wy)
{
    *wx = x;
    *wy = y;
    PlatWnd* w = PlatWndFromHandle(hwnd);
    int lw = 0, lh = 0;
    // Without a window or renderer there is no scaling to undo, so the logical point stands
    // unchanged.
    if (!w || !w->frame.renderer)
        return;
    SDL_RenderGetLogicalSize(w->frame.renderer, &lw, &lh);
    if (lw <= 0 || lh <= 0)
        return;
    // The middle of the logical pixel, which SDL's own mapping takes back to it;
    // SDL truncates, so points left of or above the picture go by the scale alone.
    int px = 0, py = 0, ox = 0, oy = 0;
    float sx = 1, sy = 1;
    // At scale 2 without borders, x = 10 becomes 10.5 * 2 = 21, which lies within window pixels 20
    // and 21 of that logical pixel.
    SDL_RenderLogicalToWindow(w->frame.renderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &px, &py);
    // Base for negative coordinates: at scale 2 without borders ox is 1, so x = -3 gives 1 +
    // floor(-6) = -5.
    SDL_RenderLogicalToWindow(w->frame.renderer, 0.5f, 0.5f, &ox, &oy);
    SDL_RenderGetScale(w->frame.renderer, &sx, &sy);
    *wx = x < 0 ? ox + static_cast<int32_t>(std::floor(static_cast<float>(x) * sx)) : px;
    *wy = y < 0 ? oy + static_cast<int32_t>(std::floor(static_cast<float>(y) * sy)) : py;
}

uint16_t SdlMods(uint32_t mods)
{
    uint16_t m = KMOD_NONE;
    if (mods & PLAT_TEST_SHIFT)
        m |= KMOD_LSHIFT;
    if (mods & PLAT_TEST_CTRL)
        m |= KMOD_LCTRL;
    if (mods & PLAT_TEST_ALT)
        m |= KMOD_LALT;
    if (mods & PLAT_TEST_CAPS)
        m |= KMOD_CAPS;
    if (mods & PLAT_TEST_NUM)
        m |= KMOD_NUM;
    return m;
}

} // namespace

// SDL reads this hint when its video starts, so the call has to come before that.
void PlatTestSetHeadless() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }

int PlatTestPushKey(void* hwnd, const char* keyName, int down, uint32_t mods, int repeat)
{
    SDL_Scancode scancode = SDL_GetScancodeFromName(keyName);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return 0;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId(hwnd);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = static_cast<Uint8>(repeat ? 1 : 0);
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromName(keyName);
    // A name that SDL knows only as a scancode gets the keycode derived from it, so sym is not
    // left unknown.
    if (e.key.keysym.sym == SDLK_UNKNOWN)
        e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    e.key.keysym.mod = SdlMods(mods);
    return Push(e);
}

int PlatTestPushText(void* hwnd, const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId(hwnd);
    // The last byte stays zero from the memset and ends the string, because strncpy adds no
    // terminator when the text fills its limit. Longer text is cut.
    std::strncpy(e.text.text, utf8 ? utf8 : "", sizeof(e.text.text) - 1);
    return Push(e);
}

int PlatTestPushMouseMotion(void* hwnd, int32_t x, int32_t y, uint32_t held)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId(hwnd);
    e.motion.state = ((held & PLAT_MK_LBUTTON) ? SDL_BUTTON_LMASK : 0u) |
                     ((held & PLAT_MK_RBUTTON) ? SDL_BUTTON_RMASK : 0u) |
                     ((held & PLAT_MK_MBUTTON) ? SDL_BUTTON_MMASK : 0u);
    WindowPoint(hwnd, x, y, &e.motion.x, &e.motion.y);
    return Push(e);
}

int PlatTestPushMouseButton(void* hwnd, int button, int down, int clicks, int32_t x, int32_t y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId(hwnd);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    WindowPoint(hwnd, x, y, &e.button.x, &e.button.y);
    return Push(e);
}

int PlatTestPushMouseWheel(void* hwnd, float notches)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId(hwnd);
    // The whole-number field truncates: 0.5 notches give y = 0, and only preciseY keeps the half.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

int PlatTestPushWindowEvent(void* hwnd, PlatTestWindowEvent event, int32_t a, int32_t b)
{
    // Indexed by the enum value, so the order has to match PlatTestWindowEvent. The entries are
    // one byte each, which makes sizeof the entry count in the check below.
    static const Uint8 kEvents[] = {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                                    SDL_WINDOWEVENT_MAXIMIZED,    SDL_WINDOWEVENT_RESTORED,   SDL_WINDOWEVENT_MOVED,
                                    SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED,    SDL_WINDOWEVENT_ENTER,
                                    SDL_WINDOWEVENT_LEAVE,        SDL_WINDOWEVENT_CLOSE};
    if (event < 0 || static_cast<size_t>(event) >= sizeof(kEvents))
        return 0;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId(hwnd);
    e.window.event = kEvents[event];
    e.window.data1 = a;
    e.window.data2 = b;
    return Push(e);
}

int PlatTestPushQuit()
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_QUIT;
    return Push(e);
}

uint32_t PlatTestReadFrame(void* hwnd, uint32_t* out, size_t capacity, int32_t* width, int32_t* height)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    const PlatFrame& f = w->frame;
    if (width)
        *width = f.width;
    if (height)
        *height = f.height;
    // The size is reported in full even when less is copied: a 640 x 480 frame has 307200 pixels,
    // and a capacity of 1000 takes the first 1000.
    size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    if (out && f.presented)
        std::memcpy(out, f.presented, sizeof(uint32_t) * (capacity < count ? capacity : count));
    return f.presentCount;
}

void PlatTestSetFrameReadBack(int on) { g_platFrameReadBack = on != 0; }

int PlatTestReadRenderer(void* hwnd, uint32_t* out, size_t capacity, int32_t* width, int32_t* height)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !w->frame.renderer || !w->frame.texture || !out)
        return 0;
    int ow = 0;
    int oh = 0;
    // Capacity counts pixels, and a buffer that is too small is refused here instead of being
    // filled in part.
    if (SDL_GetRendererOutputSize(w->frame.renderer, &ow, &oh) != 0 ||
        static_cast<size_t>(ow) * static_cast<size_t>(oh) > capacity)
        return 0;
    // The texture is drawn afresh because a back buffer's contents are undefined after a present;
    // the clear blackens any border beside the picture.
    SDL_SetRenderDrawColor(w->frame.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->frame.renderer);
    SDL_RenderCopy(w->frame.renderer, w->frame.texture, nullptr, nullptr);
    // Null reads the whole viewport; at a window size equal to the logical size
    // that is the whole output.
    int ok = SDL_RenderReadPixels(w->frame.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out, ow * 4) == 0;
    if (width)
        *width = ow;
    if (height)
        *height = oh;
    return ok;
}
