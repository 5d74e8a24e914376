// The event pump: SDL events become window messages in the process queue, with
// Windows' packing of points, key data and button flags.
#include "platform/PlatKeyMapInternal.h"
#include "platform/PlatRectInternal.h"
#include "platform/PlatWindow.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <cstring>

namespace {

struct InputState {
    uint16_t mods;    // SDL modifiers of the last key event
    uint32_t buttons; // PLAT_MK_*BUTTON held
    int32_t x;        // last client point of the pointer
    int32_t y;
    uint32_t lastKeyData; // key data of the last key press, for its characters
    bool scanDown[SDL_NUM_SCANCODES];
};

InputState g_input;
bool g_pumping = false;
bool g_quitPending = false;

int32_t Clamp16(int64_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : int32_t(v)); }

uint32_t KeyFlags()
{
    uint32_t flags = g_input.buttons;
    if (g_input.mods & KMOD_SHIFT)
        flags |= PLAT_MK_SHIFT;
    if (g_input.mods & KMOD_CTRL)
        flags |= PLAT_MK_CONTROL;
    return flags;
}

// The window an event is for: its own, or the active window for events that name
// none (the keyboard without focus).
PlatWnd* Target(uint32_t windowId)
{
    if (PlatWnd* w = PlatWndFromSdlId(windowId))
        return w;
    return windowId == 0 ? PlatWndActive() : nullptr;
}

// A virtual key stays down while any physical key giving it is down (two Shifts).
bool AnyDown(uint8_t vk, uint16_t mod)
{
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (g_input.scanDown[s] && PlatKeyLookup(static_cast<SDL_Scancode>(s), SDLK_UNKNOWN, mod).vk == vk)
            return true;
    return false;
}

void PointerMoved(PlatWnd* w, int32_t x, int32_t y)
{
    g_input.x = x;
    g_input.y = y;
    PlatSetPointerPos(w->x + x, w->y + y);
}

void OnKey(const SDL_KeyboardEvent& e)
{
    const SDL_Keysym& k = e.keysym;
    const bool down = e.type == SDL_KEYDOWN;
    g_input.mods = k.mod;
    PlatKeyInfo info = PlatKeyLookup(k.scancode, k.sym, k.mod);
    if (k.scancode >= 0 && k.scancode < SDL_NUM_SCANCODES)
        g_input.scanDown[k.scancode] = down;
    if (!info.vk)
        return;
    PlatSetKeyState(info.vk, down || AnyDown(info.vk, k.mod));
    PlatWnd* w = Target(e.windowID);
    if (!w)
        return;
    // Alt is held for the Alt key's own release too; SDL has cleared it by then.
    const bool alt = (k.mod & KMOD_ALT) != 0 || info.vk == PLAT_VK_MENU;
    const bool previous = down ? e.repeat != 0 : true;
    const uint32_t data = 1u | uint32_t(info.scan) << 16 | (info.extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u) |
                          (previous ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
    const bool sys = alt || info.vk == PLAT_VK_F10;
    const uint32_t message =
        down ? (sys ? PLAT_WM_SYSKEYDOWN : PLAT_WM_KEYDOWN) : (sys ? PLAT_WM_SYSKEYUP : PLAT_WM_KEYUP);
    PlatPostMessage(w, message, info.vk, static_cast<intptr_t>(data));
    if (!down)
        return;
    g_input.lastKeyData = data;
    const int c = PlatKeyChar(k.scancode, k.sym, k.mod);
    if (c >= 0)
        PlatPostMessage(w, (k.mod & KMOD_ALT) ? PLAT_WM_SYSCHAR : PLAT_WM_CHAR, static_cast<uintptr_t>(c),
                        static_cast<intptr_t>(data));
}

// Next code point of UTF-8 text (advances *p); malformed bytes give 0xFFFD.
uint32_t NextCodePoint(const char*& p)
{
    const uint8_t b = static_cast<uint8_t>(*p++);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    uint32_t cp = b & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if ((c & 0xC0u) != 0x80u)
            return 0xFFFD;
        cp = cp << 6 | (c & 0x3Fu);
        ++p;
    }
    return cp;
}

void OnText(const SDL_TextInputEvent& e)
{
    // Ctrl and Alt combinations give their characters from the key press.
    if (g_input.mods & (KMOD_CTRL | KMOD_ALT))
        return;
    PlatWnd* w = Target(e.windowID);
    if (!w)
        return;
    const intptr_t data = static_cast<intptr_t>(g_input.lastKeyData ? g_input.lastKeyData : 1u);
    for (const char* p = e.text; *p;) {
        const uint32_t cp = NextCodePoint(p);
        // Characters are bytes: the Latin-1 range is all they can hold.
        if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF))
            PlatPostMessage(w, PLAT_WM_CHAR, cp, data);
    }
}

void OnMotion(const SDL_MouseMotionEvent& e)
{
    PlatWnd* w = Target(e.windowID);
    if (!w)
        return;
    g_input.buttons = 0;
    if (e.state & SDL_BUTTON_LMASK)
        g_input.buttons |= PLAT_MK_LBUTTON;
    if (e.state & SDL_BUTTON_RMASK)
        g_input.buttons |= PLAT_MK_RBUTTON;
    if (e.state & SDL_BUTTON_MMASK)
        g_input.buttons |= PLAT_MK_MBUTTON;
    PointerMoved(w, e.x, e.y);
    PlatPostMessage(w, PLAT_WM_MOUSEMOVE, KeyFlags(), PlatMakeLParam(Clamp16(e.x), Clamp16(e.y)));
}

void OnButton(const SDL_MouseButtonEvent& e)
{
    PlatWnd* w = Target(e.windowID);
    if (!w)
        return;
    uint32_t flag = 0;
    uint32_t base = 0; // the button's down message; up and double click follow it
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        flag = PLAT_MK_LBUTTON;
        base = PLAT_WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        flag = PLAT_MK_RBUTTON;
        base = PLAT_WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        flag = PLAT_MK_MBUTTON;
        base = PLAT_WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        g_input.buttons |= flag;
    else
        g_input.buttons &= ~flag;
    PointerMoved(w, e.x, e.y);
    uint32_t message = base + (down ? 0u : 1u);
    // SDL counts on (3, 4, ...); Windows starts over after each double click.
    if (down && (w->classStyle & PLAT_CS_DBLCLKS) && e.clicks >= 2 && e.clicks % 2 == 0)
        message = base + 2u;
    PlatPostMessage(w, message, KeyFlags(), PlatMakeLParam(Clamp16(e.x), Clamp16(e.y)));
}

void OnWheel(const SDL_MouseWheelEvent& e)
{
    PlatWnd* w = Target(e.windowID);
    if (!w)
        return;
    float notches = e.preciseY != 0.0f ? e.preciseY : static_cast<float>(e.y);
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    const int32_t delta = Clamp16(static_cast<int64_t>(notches * PLAT_WHEEL_DELTA));
    if (delta == 0)
        return;
    const uintptr_t wParam = KeyFlags() | (static_cast<uintptr_t>(delta & 0xFFFF) << 16);
    PlatPostMessage(w, PLAT_WM_MOUSEWHEEL, wParam, PlatMakeLParam(Clamp16(g_input.x), Clamp16(g_input.y)));
}

void OnWindowEvent(const SDL_WindowEvent& e)
{
    PlatWnd* w = PlatWndFromSdlId(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        PlatFrameRedraw(&w->frame);
        PlatInvalidateRect(w, nullptr, 1);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The picture is scaled to the new size; the client size stays the logical one.
        PlatFrameRedraw(&w->frame);
        PlatInvalidateRect(w, nullptr, 1);
        if ((e.data1 == w->outWidth && e.data2 == w->outHeight) || w->minimized)
            break;
        w->outWidth = e.data1;
        w->outHeight = e.data2;
        PlatPostMessage(w, PLAT_WM_SIZE, w->maximized ? PLAT_SIZE_MAXIMIZED : PLAT_SIZE_RESTORED,
                        PlatMakeLParam(w->width, w->height));
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (e.data1 == w->x && e.data2 == w->y)
            break;
        w->x = e.data1;
        w->y = e.data2;
        PlatPostMessage(w, PLAT_WM_MOVE, 0, PlatMakeLParam(w->x, w->y));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        PlatWndSetSizeState(w, PLAT_SIZE_MINIMIZED, PLAT_POST);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        PlatWndSetSizeState(w, PLAT_SIZE_MAXIMIZED, PLAT_POST);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        PlatWndSetSizeState(w, PLAT_SIZE_RESTORED, PLAT_POST);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PlatWndActivate(w, PLAT_POST);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PlatWndDeactivate(w, PLAT_POST);
        break;
    case SDL_WINDOWEVENT_LEAVE: {
        int32_t sx = w->x + g_input.x;
        int32_t sy = w->y + g_input.y;
        PlatPostMessage(w, PLAT_WM_NCMOUSEMOVE, 0, PlatMakeLParam(Clamp16(sx), Clamp16(sy)));
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        PlatPostMessage(w, PLAT_WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void OnQuit()
{
    // SIGINT, SIGTERM or the session ending: close the application's first window,
    // so it shuts down (and saves) as if the user had closed it.
    if (PlatWnd* w = PlatWndFirst())
        PlatPostMessage(w, PLAT_WM_CLOSE, 0, 0);
    else
        g_quitPending = true;
}

void Translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        OnQuit();
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(e.key);
        break;
    case SDL_TEXTINPUT:
        OnText(e.text);
        break;
    case SDL_MOUSEMOTION:
        OnMotion(e.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnButton(e.button);
        break;
    case SDL_MOUSEWHEEL:
        OnWheel(e.wheel);
        break;
    default:
        break;
    }
}

} // namespace

void PlatPumpEvents()
{
    if (g_pumping || !PlatOnVideoThread())
        return;
    g_pumping = true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Translate(e);
    g_pumping = false;
}

bool PlatTakePendingQuit()
{
    bool pending = g_quitPending;
    g_quitPending = false;
    return pending;
}

bool PlatQuitWaiting()
{
    PlatPumpEvents();
    return g_quitPending || PlatQueueHolds(PLAT_WM_CLOSE);
}

void PlatEventsReset() { std::memset(&g_input, 0, sizeof(g_input)); }
