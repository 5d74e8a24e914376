// Platform-internal: the window records behind window handles, shared by the
// window calls, the event translation, the device contexts and the test interface.
#pragma once
#include "platform/PlatFrameInternal.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

#include <SDL.h>

struct PlatWnd {
    PlatWnd* next;
    PlatWndProc proc;
    uint32_t classStyle;
    uint32_t style;
    SDL_Window* sdl;
    uint32_t sdlId;
    int32_t x; // client origin on the screen
    int32_t y;
    int32_t width; // client (logical) size
    int32_t height;
    int32_t outWidth; // the SDL window's size on screen, which the picture is scaled to
    int32_t outHeight;
    bool visible;
    bool everShown;
    bool minimized;
    bool maximized;
    bool destroying;
    PlatRect update; // invalid part of the client area (empty: none)
    bool erasePending;
    PlatFrame frame;
    PlatDC* dc; // the window's own device context
};

// The live window of the handle, or null.
PlatWnd* PlatWndFromHandle(void* hwnd);
// The window of an SDL window id, or null.
PlatWnd* PlatWndFromSdlId(uint32_t id);
// The live windows, oldest first (next links).
PlatWnd* PlatWndFirst();
// The window that has the activation (null: the application is inactive).
PlatWnd* PlatWndActive();

// State messages are sent (window calls: the procedure runs at once) or posted
// (event translation: they queue like input).
enum PlatDelivery {
    PLAT_POST,
    PLAT_SEND
};
void PlatWndDeliver(PlatWnd* w, PlatDelivery how, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Activation changes, skipped when nothing changes.
void PlatWndActivate(PlatWnd* w, PlatDelivery how);
void PlatWndDeactivate(PlatWnd* w, PlatDelivery how);
// Minimized / maximized / restored (PLAT_SIZE_*), with WM_SIZE; skipped when the
// state is already that one.  A posted restore from minimized is preceded by
// WM_SYSCOMMAND SC_RESTORE.
void PlatWndSetSizeState(PlatWnd* w, int sizeKind, PlatDelivery how);

// Video: started on one thread, which alone pumps events and runs windows.
bool PlatVideoIsUp();
bool PlatOnVideoThread();
// Desktop mode: 0 without video.
int PlatDesktopMode(int32_t* width, int32_t* height, int32_t* bitsPerPixel);
// Windows made after SDL reported a quit while no window existed get WM_CLOSE.
bool PlatTakePendingQuit();
// Pumps, then tells whether a quit request waits: a WM_CLOSE in the queue, or SDL's
// quit while no window exists (nothing is taken).
bool PlatQuitWaiting();
// Tells the event translation to forget its input state (video shutdown).
void PlatEventsReset();
// Frees every window without messages (video shutdown).
void PlatWndDestroyAll();
// Frees the SDL cursor shapes (video shutdown).
void PlatCursorsRelease();

// A WM_PAINT for the first visible window with an invalid area, which stays
// invalid until validated (video thread only; 0 when none).
int PlatTakePaintMessage(PlatMessage* msg);
// Queue helper (PlatWindow.cpp): removes the window's (every window's for null) queued messages that drop()
// accepts.
void PlatDiscardMessagesIf(void* hwnd, bool (*drop)(uint32_t message));
// Whether a message of that number is queued for any window (PlatMessages.cpp).
bool PlatQueueHolds(uint32_t message);

// Device contexts of windows (PlatGdi.cpp).
PlatDC* PlatGdiCreateWindowDC(PlatWnd* w);
void PlatGdiDestroyWindowDC(PlatDC* dc);
