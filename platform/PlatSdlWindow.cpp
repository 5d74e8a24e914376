// Windows over SDL: classes, creation, showing with synchronous activation,
// position and size, sending and dispatching, the default procedure, the update
// region with its paint messages, flushing and presenting.
#include "platform/PlatGdi.h"
#include "platform/PlatRectInternal.h"
#include "platform/PlatWindow.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <cstring>
#include <new>

namespace {

// Keeps a process-wide list of windows, each joining an SDL window to a window procedure, a
// drawing frame and a device context, and drives them by Windows' message rules. Direct calls send
// messages straight to the procedure, while the event pump posts such changes to the queue for
// PlatDispatchMessage. Painting is pulled: invalidation grows one update rectangle per window,
// PlatTakePaintMessage reports it while it is not empty, and PlatBeginPaint clears it. A procedure
// may destroy windows during a sent message, so code that goes on to use the record looks the
// handle up again first.
const int kMaxClasses = 32;
const int kMaxWindows = 64;
const int32_t kMaxWindowSide = 16384;

// Names are copied, so the caller's strings need not outlive registration. A filled slot is never
// released.
struct ClassRecord {
    bool used;
    char name[256];
    uint32_t style;
    PlatWndProc proc;
    char iconName[256];
};
ClassRecord g_classes[kMaxClasses];

PlatWnd* g_windows = nullptr; // oldest first
PlatWnd* g_active = nullptr;

void CopyText(char* out, size_t size, const char* text)
{
    if (!text)
        text = "";
    // strncpy writes no terminator when the text fills the space, so the next line adds one; 300
    // characters are cut to 255 in a 256-byte field.
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

const ClassRecord* FindClass(const char* name)
{
    if (!name)
        return nullptr;
    for (const ClassRecord& c : g_classes)
        if (c.used && std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

bool Alive(void* hwnd) { return PlatWndFromHandle(hwnd) != nullptr; }

// The minimized flag goes in the high word: PLAT_WA_ACTIVE on a minimized window gives 0x10001.
uintptr_t ActivateParam(uint32_t state, const PlatWnd* w) { return state | (w->minimized ? 0x10000u : 0u); }

intptr_t SizeParam(const PlatWnd* w) { return PlatMakeLParam(w->width, w->height); }
// Negative positions are packed in two's complement: x = -8 becomes 0xFFF8, which PlatPointX reads
// back as -8.
intptr_t MoveParam(const PlatWnd* w) { return PlatMakeLParam(w->x, w->y); }

// Delivers one message to every window; a window destroyed on the way is skipped.
void Broadcast(PlatDelivery how, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The handles are copied first because a procedure run by a send may destroy windows and cut
    // the links being followed.
    void* handles[kMaxWindows];
    int count = 0;
    for (PlatWnd* w = g_windows; w && count < kMaxWindows; w = w->next)
        handles[count++] = w;
    for (int i = 0; i < count; ++i)
        if (PlatWnd* w = PlatWndFromHandle(handles[i]))
            PlatWndDeliver(w, how, message, wParam, lParam);
}

void Unlink(PlatWnd* w)
{
    // link is the address of the pointer that leads to the record, either g_windows or a previous
    // next, so removing the head needs no special case.
    for (PlatWnd** link = &g_windows; *link; link = &(*link)->next)
        if (*link == w) {
            *link = w->next;
            return;
        }
}

void FreeWindow(PlatWnd* w)
{
    // Leaving the list first makes later lookups fail, and the frame is freed before the SDL
    // window it was made for. No procedure is called.
    Unlink(w);
    if (g_active == w) {
        g_active = nullptr;
        PlatSetActiveWindow(nullptr);
    }
    PlatDiscardMessages(w); // nothing may reach a later window at the same address
    PlatGdiDestroyWindowDC(w->dc);
    PlatFrameFree(&w->frame);
    SDL_DestroyWindow(w->sdl);
    delete w;
}

// Makes the window visible; true on its first show.
bool Reveal(PlatWnd* w)
{
    // Read before everShown is set. A window hidden and shown again gives false, so the first-show
    // messages go out at most once.
    bool first = !w->everShown;
    if (!w->visible) {
        SDL_ShowWindow(w->sdl);
        w->visible = true;
    }
    w->everShown = true;
    PlatFrameRedraw(&w->frame);
    return first;
}

bool IsInputOrPaint(uint32_t m)
{
    // The keyboard range ends at 0x0109, so PLAT_WM_SYSCHAR (0x0106) is dropped by a flush while
    // PLAT_WM_COMMAND (0x0111) stays queued.
    return (m >= PLAT_WM_KEYDOWN && m <= 0x0109) || (m >= PLAT_WM_MOUSEMOVE && m <= 0x020E) ||
           (m >= PLAT_WM_NCMOUSEMOVE && m <= 0x00AD) || m == PLAT_WM_PAINT;
}

} // namespace

// ---- records ----

PlatWnd* PlatWndFromHandle(void* hwnd)
{
    if (!hwnd)
        return nullptr;
    // Only addresses are compared and hwnd itself is never read through, so the handle of a window
    // already deleted may be tested here.
    for (PlatWnd* w = g_windows; w; w = w->next)
        if (w == hwnd)
            return w;
    return nullptr;
}

PlatWnd* PlatWndFromSdlId(uint32_t id)
{
    // SDL numbers windows from 1, so id 0 finds nothing.
    for (PlatWnd* w = g_windows; w; w = w->next)
        if (w->sdlId == id)
            return w;
    return nullptr;
}

PlatWnd* PlatWndFirst() { return g_windows; }
PlatWnd* PlatWndActive() { return g_active; }

void PlatWndDeliver(PlatWnd* w, PlatDelivery how, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Posting returns before the procedure runs. Sending runs it at once, and w may be gone when
    // the call returns.
    if (how == PLAT_POST)
        PlatPostMessage(w, message, wParam, lParam);
    else
        PlatSendMessage(w, message, wParam, lParam);
}

// Windows' order: WM_ACTIVATEAPP to the application's windows before WM_ACTIVATE
// when the application becomes active; WM_ACTIVATE before WM_ACTIVATEAPP when it
// stops being active.
void PlatWndActivate(PlatWnd* w, PlatDelivery how)
{
    // PlatShowWindow activates at once; SDL's later focus event for that window ends here, so the
    // messages are not repeated.
    if (!w || g_active == w)
        return;
    PlatWnd* previous = g_active;
    // Set before any message goes out, so a procedure that activates this window again returns at
    // the test above.
    g_active = w;
    PlatSetActiveWindow(w);
    // A switch between two of our windows leaves the application active: both get WM_ACTIVATE with
    // the other in lParam, and WM_ACTIVATEAPP is left out.
    if (previous)
        PlatWndDeliver(previous, how, PLAT_WM_ACTIVATE, ActivateParam(PLAT_WA_INACTIVE, previous),
                       reinterpret_cast<intptr_t>(w));
    else
        Broadcast(how, PLAT_WM_ACTIVATEAPP, 1, 0);
    // Posting runs no procedure, so only a message sent above can have destroyed w.
    if (how == PLAT_POST || Alive(w))
        PlatWndDeliver(w, how, PLAT_WM_ACTIVATE, ActivateParam(PLAT_WA_ACTIVE, w),
                       reinterpret_cast<intptr_t>(previous));
}

void PlatWndDeactivate(PlatWnd* w, PlatDelivery how)
{
    if (!w || g_active != w)
        return;
    g_active = nullptr;
    PlatSetActiveWindow(nullptr);
    PlatWndDeliver(w, how, PLAT_WM_ACTIVATE, ActivateParam(PLAT_WA_INACTIVE, w), 0);
    Broadcast(how, PLAT_WM_ACTIVATEAPP, 0, 0);
}

void PlatWndSetSizeState(PlatWnd* w, int sizeKind, PlatDelivery how)
{
    switch (sizeKind) {
    case PLAT_SIZE_MINIMIZED:
        if (w->minimized)
            return;
        w->minimized = true;
        PlatWndDeliver(w, how, PLAT_WM_SIZE, PLAT_SIZE_MINIMIZED, 0);
        return;
    case PLAT_SIZE_MAXIMIZED:
        // Minimizing leaves the maximized flag set, so the minimized test is what lets a return to
        // the maximized state be reported.
        if (w->maximized && !w->minimized)
            return;
        w->minimized = false;
        w->maximized = true;
        PlatWndDeliver(w, how, PLAT_WM_SIZE, PLAT_SIZE_MAXIMIZED, SizeParam(w));
        return;
    default: {
        if (!w->minimized && !w->maximized)
            return;
        const bool fromMinimized = w->minimized;
        w->minimized = false;
        w->maximized = false;
        // Once dispatched to PlatDefWindowProc this command calls PlatShowWindow, which normally
        // finds both flags already clear and so does not restore again.
        if (how == PLAT_POST && fromMinimized)
            PlatWndDeliver(w, how, PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0);
        PlatWndDeliver(w, how, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, SizeParam(w));
        return;
    }
    }
}

void PlatWndDestroyAll()
{
    while (g_windows)
        FreeWindow(g_windows);
}

// ---- classes and windows ----

int PlatRegisterClass(const PlatWndClass* cls)
{
    // PlatSendMessage calls the procedure without a null test, so a class without one is refused,
    // as is a name already registered.
    if (!cls || !cls->name || !cls->name[0] || !cls->proc || FindClass(cls->name))
        return 0;
    for (ClassRecord& c : g_classes) {
        if (c.used)
            continue;
        c.used = true;
        CopyText(c.name, sizeof(c.name), cls->name);
        CopyText(c.iconName, sizeof(c.iconName), cls->iconName);
        c.style = cls->style;
        c.proc = cls->proc;
        return 1;
    }
    return 0;
}

void* PlatCreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y, int32_t width,
                       int32_t height)
{
    const ClassRecord* cls = FindClass(className);
    if (!cls || width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide)
        return nullptr;
    if (!PlatVideoInit())
        return nullptr;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    // The whole mask must be set: a style with only some of the caption bits gives a borderless
    // window.
    if ((style & PLAT_WS_CAPTION) != PLAT_WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & PLAT_WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    PlatWnd* w = new (std::nothrow) PlatWnd;
    if (!w) {
        SDL_DestroyWindow(sdl);
        return nullptr;
    }
    // Clears the flags and the next link, which must be null for the list to end here. A member
    // that needs its constructor would be overwritten.
    std::memset(w, 0, sizeof(*w));
    w->proc = cls->proc;
    w->classStyle = cls->style;
    w->style = style;
    w->sdl = sdl;
    w->sdlId = SDL_GetWindowID(sdl);
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    w->outWidth = width;
    w->outHeight = height;
    w->update = PlatRectNone();
    // The record is not in the list yet, so each failure from here on undoes the earlier steps
    // itself instead of calling FreeWindow.
    if (!PlatFrameInit(&w->frame, sdl, width, height)) {
        SDL_DestroyWindow(sdl);
        delete w;
        return nullptr;
    }
    w->dc = PlatGdiCreateWindowDC(w);
    if (!w->dc) {
        PlatFrameFree(&w->frame);
        SDL_DestroyWindow(sdl);
        delete w;
        return nullptr;
    }
    // Appending keeps the oldest window first. It must happen before PlatShowWindow below, which
    // finds the window through this list.
    PlatWnd** link = &g_windows;
    while (*link)
        link = &(*link)->next;
    *link = w;
    // A quit that arrived while no window existed closes this one instead; taking it clears the
    // flag, so later windows are not affected.
    if (PlatTakePendingQuit())
        PlatPostMessage(w, PLAT_WM_CLOSE, 0, 0);
    if (style & PLAT_WS_VISIBLE)
        PlatShowWindow(w, PLAT_SW_SHOW);
    return w;
}

int PlatDestroyWindow(void* hwnd)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || w->destroying)
        return 0;
    // Deactivation sends messages, and a procedure that answers by destroying this window again is
    // turned away by the test above.
    w->destroying = true;
    PlatWndDeactivate(w, PLAT_SEND);
    if (Alive(hwnd))
        FreeWindow(w);
    return 1;
}

int PlatIsWindow(void* hwnd) { return Alive(hwnd) ? 1 : 0; }

int PlatShowWindow(void* hwnd, int command)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    const int wasVisible = w->visible ? 1 : 0;
    switch (command) {
    case PLAT_SW_HIDE:
        if (!w->visible)
            return 0;
        SDL_HideWindow(w->sdl);
        w->visible = false;
        PlatWndDeactivate(w, PLAT_SEND);
        return 1;
    case PLAT_SW_MINIMIZE:
    case PLAT_SW_SHOWMINIMIZED:
        Reveal(w);
        SDL_MinimizeWindow(w->sdl);
        // The size state changes before deactivation, so the WM_ACTIVATE that follows carries the
        // minimized flag: wParam 0x10000.
        PlatWndSetSizeState(w, PLAT_SIZE_MINIMIZED, PLAT_SEND);
        if (Alive(hwnd))
            PlatWndDeactivate(w, PLAT_SEND);
        return wasVisible;
    case PLAT_SW_MAXIMIZE: {
        const bool first = Reveal(w);
        SDL_MaximizeWindow(w->sdl);
        SDL_RaiseWindow(w->sdl);
        PlatWndActivate(w, PLAT_SEND);
        if (Alive(hwnd))
            PlatWndSetSizeState(w, PLAT_SIZE_MAXIMIZED, PLAT_SEND);
        if (first && Alive(hwnd))
            PlatSendMessage(w, PLAT_WM_MOVE, 0, MoveParam(w));
        if (Alive(hwnd))
            PlatInvalidateRect(w, nullptr, 1);
        return wasVisible;
    }
    default: {
        const bool first = Reveal(w);
        // PLAT_SW_SHOW keeps the current size state; the other commands that reach this branch
        // also end a minimized or maximized state.
        const bool restore = command != PLAT_SW_SHOW && (w->minimized || w->maximized);
        if (restore) {
            SDL_RestoreWindow(w->sdl);
            PlatWndSetSizeState(w, PLAT_SIZE_RESTORED, PLAT_SEND);
            if (!Alive(hwnd))
                return wasVisible;
        }
        SDL_RaiseWindow(w->sdl);
        PlatWndActivate(w, PLAT_SEND);
        if (first && Alive(hwnd))
            PlatSendMessage(w, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, SizeParam(w));
        if (first && Alive(hwnd))
            PlatSendMessage(w, PLAT_WM_MOVE, 0, MoveParam(w));
        if ((first || restore || !wasVisible) && Alive(hwnd))
            PlatInvalidateRect(w, nullptr, 1);
        return wasVisible;
    }
    }
}

// The window manager's frame is not counted, so this is the client area in screen coordinates: 640
// x 480 at 100, 50 gives 100, 50, 740, 530.
int PlatGetWindowRect(void* hwnd, PlatRect* rect)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !rect)
        return 0;
    *rect = PlatRectMake(w->x, w->y, w->x + w->width, w->y + w->height);
    return 1;
}

int PlatGetClientRect(void* hwnd, PlatRect* rect)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !rect)
        return 0;
    *rect = PlatRectMake(0, 0, w->width, w->height);
    return 1;
}

int PlatClientToScreen(void* hwnd, int32_t* x, int32_t* y)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !x || !y)
        return 0;
    *x += w->x;
    *y += w->y;
    return 1;
}

int PlatScreenToClient(void* hwnd, int32_t* x, int32_t* y)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !x || !y)
        return 0;
    *x -= w->x;
    *y -= w->y;
    return 1;
}

int PlatSetWindowText(void* hwnd, const char* text)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    SDL_SetWindowTitle(w->sdl, text ? text : "");
    return 1;
}

int PlatSetWindowPos(void* hwnd, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    const bool sizing = !(flags & PLAT_SWP_NOSIZE) && (width != w->width || height != w->height);
    const bool moving = !(flags & PLAT_SWP_NOMOVE) && (x != w->x || y != w->y);
    if (sizing && (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide))
        return 0;
    // The frame is resized first because this step can fail, and the record and the SDL window
    // still hold the old size then.
    if (sizing && !PlatFrameResize(&w->frame, width, height))
        return 0;
    if (flags & PLAT_SWP_TOPMOST)
        SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
    if (flags & PLAT_SWP_NOTOPMOST)
        SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
    if (sizing) {
        SDL_SetWindowSize(w->sdl, width, height);
        w->width = width;
        w->height = height;
        // With these stored, SDL's own size event for this change matches them and posts no second
        // WM_SIZE.
        w->outWidth = width;
        w->outHeight = height;
        w->update = PlatRectNone(); // the old region may lie outside the new size
        PlatInvalidateRect(w, nullptr, 1);
    }
    if (moving) {
        SDL_SetWindowPosition(w->sdl, x, y);
        w->x = x;
        w->y = y;
        PlatSendMessage(w, PLAT_WM_MOVE, 0, MoveParam(w));
    }
    if (sizing && Alive(hwnd))
        PlatSendMessage(w, PLAT_WM_SIZE, w->maximized ? PLAT_SIZE_MAXIMIZED : PLAT_SIZE_RESTORED, SizeParam(w));
    return 1;
}

int PlatMoveWindow(void* hwnd, int32_t x, int32_t y, int32_t width, int32_t height, int repaint)
{
    if (!PlatSetWindowPos(hwnd, x, y, width, height, 0))
        return 0;
    // PlatSetWindowPos invalidates only when the size changes, so a plain move needs this to
    // repaint.
    if (repaint)
        PlatInvalidateRect(hwnd, nullptr, 1);
    return 1;
}

void* PlatSetFocus(void* hwnd)
{
    PlatWnd* previous = g_active;
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return previous;
    SDL_RaiseWindow(w->sdl);
    if (w->visible)
        PlatWndActivate(w, PLAT_SEND);
    return previous;
}

// ---- sending and dispatching ----

intptr_t PlatSendMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A null handle, or one whose window has been destroyed, gives 0 without calling a procedure,
    // so leftover messages are dropped.
    PlatWnd* w = PlatWndFromHandle(hwnd);
    return w ? w->proc(hwnd, message, wParam, lParam) : 0;
}

intptr_t PlatDispatchMessage(const PlatMessage* msg)
{
    return msg ? PlatSendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

intptr_t PlatDefWindowProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case PLAT_WM_PAINT: {
        // Beginning the paint empties the update region; otherwise PlatTakePaintMessage would
        // report the same WM_PAINT again and again.
        PlatPaintStruct ps;
        if (PlatBeginPaint(hwnd, &ps))
            PlatEndPaint(hwnd, &ps);
        return 0;
    }
    // For WM_ERASEBKGND, 1 makes PlatBeginPaint set ps->erase to 0, although nothing is drawn
    // here.
    case PLAT_WM_ERASEBKGND:
    case PLAT_WM_NCACTIVATE:
        return 1;
    case PLAT_WM_CLOSE:
        PlatDestroyWindow(hwnd);
        return 0;
    case PLAT_WM_SYSCOMMAND:
        // The low four bits are ignored: 0xF123 is handled as PLAT_SC_RESTORE, 0xF120.
        switch (wParam & 0xFFF0u) {
        case PLAT_SC_MINIMIZE:
            PlatShowWindow(hwnd, PLAT_SW_MINIMIZE);
            break;
        case PLAT_SC_MAXIMIZE:
            PlatShowWindow(hwnd, PLAT_SW_MAXIMIZE);
            break;
        case PLAT_SC_RESTORE:
            PlatShowWindow(hwnd, PLAT_SW_RESTORE);
            break;
        case PLAT_SC_CLOSE:
            // Sent rather than destroying directly, so the window's own procedure can handle the
            // close first.
            PlatSendMessage(hwnd, PLAT_WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

void PlatFlushMessages(void* hwnd)
{
    PlatPumpEvents();
    PlatDiscardMessagesIf(hwnd, IsInputOrPaint);
    if (hwnd) {
        // Paint messages are made from the update region, so removing queued ones is not enough;
        // the region has to be emptied too.
        PlatValidateRect(hwnd, nullptr);
        return;
    }
    for (PlatWnd* w = g_windows; w; w = w->next)
        PlatValidateRect(w, nullptr);
}

// ---- painting ----

int PlatInvalidateRect(void* hwnd, const PlatRect* rect, int erase)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    const PlatRect client = PlatRectMake(0, 0, w->width, w->height);
    const PlatRect r = rect ? PlatRectIntersect(*rect, client) : client;
    if (PlatRectEmpty(r))
        return 1;
    // The region is one bounding rectangle: 0, 0, 10, 10 joined with 90, 90, 100, 100 gives 0, 0,
    // 100, 100, including the untouched area between.
    w->update = PlatRectUnion(w->update, r);
    // A later call with erase 0 does not withdraw an erase already asked for.
    if (erase)
        w->erasePending = true;
    return 1;
}

int PlatValidateRect(void* hwnd, const PlatRect* rect)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w)
        return 0;
    // One rectangle cannot be cut: a part is validated only when it covers the rest.
    if (!rect || PlatRectContains(*rect, w->update)) {
        w->update = PlatRectNone();
        w->erasePending = false;
    }
    return 1;
}

int PlatTakePaintMessage(PlatMessage* msg)
{
    if (!PlatOnVideoThread())
        return 0;
    for (PlatWnd* w = g_windows; w; w = w->next) {
        // A hidden window keeps its region, which is reported once the window is visible.
        if (!w->visible || PlatRectEmpty(w->update))
            continue;
        if (msg)
            *msg = PlatMessage{w, PLAT_WM_PAINT, 0, 0};
        return 1;
    }
    return 0;
}

PlatDC* PlatBeginPaint(void* hwnd, PlatPaintStruct* ps)
{
    PlatWnd* w = PlatWndFromHandle(hwnd);
    if (!w || !ps)
        return nullptr;
    PlatDC* dc = w->dc;
    const bool erase = w->erasePending;
    const PlatRect r = w->update;
    // Cleared before WM_ERASEBKGND is sent, so an invalidation made by that handler starts a new
    // region and is not lost.
    w->update = PlatRectNone();
    w->erasePending = false;
    int erased = 1;
    if (erase) {
        erased = PlatSendMessage(hwnd, PLAT_WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), 0) != 0;
        if (!Alive(hwnd))
            return nullptr;
    }
    ps->dc = dc;
    ps->erase = erased ? 0 : 1;
    ps->rcPaint = r;
    return dc;
}

// Nothing is released here: PlatBeginPaint has already emptied the region, and the device context
// lives as long as the window.
int PlatEndPaint(void* hwnd, const PlatPaintStruct*) { return Alive(hwnd) ? 1 : 0; }

void PlatPresent()
{
    // SDL's window and render calls belong to the thread that started video, so a call from
    // another thread does nothing.
    if (!PlatOnVideoThread())
        return;
    for (PlatWnd* w = g_windows; w; w = w->next)
        PlatFramePresent(&w->frame);
}
