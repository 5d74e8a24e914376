// The window layer (PlatSdlWindow.cpp, events in PlatSdlEvents.cpp): window classes
// and windows, sending and dispatching, painting and presenting.  Windows are SDL
// windows; events become messages in the process queue when the queue is read
// (PlatPumpEvents).  Messages are in PlatMessages.h, desktop queries and system
// cursors in PlatDesktop.h.
#pragma once
#include "platform/PlatMessages.h"
#include "platform/PlatRect.h"

#include <cstdint>

// ---- window classes ----

// The window procedure: one message in, its result out.
typedef intptr_t (*PlatWndProc)(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Class styles.  Only CS_DBLCLKS changes behaviour: without it a second click
// arrives as a button-down, not as a double click.
enum {
    PLAT_CS_VREDRAW = 0x0001,
    PLAT_CS_HREDRAW = 0x0002,
    PLAT_CS_DBLCLKS = 0x0008,
    PLAT_CS_OWNDC = 0x0020
};

struct PlatWndClass {
    const char* name;     // class name, case-sensitive, at most 255 characters
    uint32_t style;       // PLAT_CS_*
    PlatWndProc proc;     // required
    const char* iconName; // kept for the record; windows show SDL's default icon
};

// Registers a class for the process.  Returns 1, or 0 when the name is empty or
// taken, the procedure is missing or the table (32 classes) is full.
int PlatRegisterClass(const PlatWndClass* cls);

// ---- windows ----

// Window styles.  A popup without caption is a borderless window; a caption gives
// the window manager's frame, which lies outside the window rectangle (frame
// metrics are 0); a sizing frame makes the window resizable by the user (the
// picture is scaled, the client size stays).
enum {
    PLAT_WS_POPUP = 0x80000000u,
    PLAT_WS_VISIBLE = 0x10000000u,
    PLAT_WS_CAPTION = 0x00C00000u,
    PLAT_WS_SYSMENU = 0x00080000u,
    PLAT_WS_THICKFRAME = 0x00040000u,
    PLAT_WS_MINIMIZEBOX = 0x00020000u,
    PLAT_WS_MAXIMIZEBOX = 0x00010000u
};

// Creates a hidden window (shown at once with PLAT_WS_VISIBLE) whose client
// area is width x height at (x, y) on the screen.  The client size is the
// window's logical size: SDL scales the picture to whatever size the window
// manager gives the window, and pointer positions are mapped back to it.  No
// message is sent during creation.  Returns null when the class is unknown, the
// size is not positive or SDL cannot make the window.
void* PlatCreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y, int32_t width,
                       int32_t height);
// Destroys the window.  The active window first gets WM_ACTIVATE (inactive) and
// WM_ACTIVATEAPP (0), sent; its queued messages are dropped.  Returns 0 for a
// handle that is not a window.
int PlatDestroyWindow(void* hwnd);
int PlatIsWindow(void* hwnd);

// PlatShowWindow commands.
enum {
    PLAT_SW_HIDE = 0,
    PLAT_SW_SHOWNORMAL = 1,
    PLAT_SW_SHOWMINIMIZED = 2,
    PLAT_SW_MAXIMIZE = 3,
    PLAT_SW_SHOW = 5,
    PLAT_SW_MINIMIZE = 6,
    PLAT_SW_RESTORE = 9
};
// Shows, hides, minimizes, maximizes or restores the window.  Messages are sent
// (the window procedure runs before the call returns): showing activates the
// window (WM_ACTIVATEAPP 1, then WM_ACTIVATE) unless it is active, the first show
// then sends WM_SIZE and WM_MOVE, and a state change sends WM_SIZE with its
// SIZE_* kind; minimizing or hiding the active window deactivates it
// (WM_ACTIVATE inactive, then WM_ACTIVATEAPP 0).  Shown windows are invalidated
// (WM_PAINT follows).  Returns whether the window was visible before.
int PlatShowWindow(void* hwnd, int command);

// Window rectangle (screen coordinates of the client area, frames being the window
// manager's) and client rectangle (0, 0, width, height).  0 for a non-window.
int PlatGetWindowRect(void* hwnd, PlatRect* rect);
int PlatGetClientRect(void* hwnd, PlatRect* rect);
int PlatClientToScreen(void* hwnd, int32_t* x, int32_t* y);
int PlatScreenToClient(void* hwnd, int32_t* x, int32_t* y);
int PlatSetWindowText(void* hwnd, const char* text);

// PlatSetWindowPos flags.
enum {
    PLAT_SWP_NOSIZE = 0x0001,
    PLAT_SWP_NOMOVE = 0x0002,
    PLAT_SWP_TOPMOST = 0x10000,  // keep the window above others
    PLAT_SWP_NOTOPMOST = 0x20000 // stop keeping it above others
};
// Moves and/or sizes the window.  A change sends WM_SIZE (restored, the new client
// size) and WM_MOVE (the new client position); a new size clears the picture and
// invalidates the window.
int PlatSetWindowPos(void* hwnd, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
// The same; repaint != 0 also invalidates the whole window.
int PlatMoveWindow(void* hwnd, int32_t x, int32_t y, int32_t width, int32_t height, int repaint);
// Raises the window and gives it the keyboard; a visible inactive window is
// activated (messages sent as by PlatShowWindow).  Returns the window that had
// the focus before (the active window), or null.
void* PlatSetFocus(void* hwnd);

// ---- sending and dispatching ----

// Calls the window's procedure at once and returns its result (0 for a handle
// that is not a window).
intptr_t PlatSendMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Hands a message taken from the queue to its window's procedure; messages for no
// window or a destroyed one are dropped (result 0).
intptr_t PlatDispatchMessage(const PlatMessage* msg);
// What a window does with a message it does not handle: WM_PAINT validates,
// WM_ERASEBKGND and WM_NCACTIVATE return 1, WM_CLOSE destroys the window,
// WM_SYSCOMMAND minimizes, maximizes, restores or sends WM_CLOSE; 0 otherwise.
intptr_t PlatDefWindowProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Moves pending SDL events into the queue as messages.  Runs only on the thread
// that started video (else it does nothing), and is called by PlatPeekMessage and
// PlatGetAsyncKeyState, so polling either sees the newest input.  Never waits.
//   focus gained: WM_ACTIVATEAPP (1), then WM_ACTIVATE (active); lost: WM_ACTIVATE
//     (inactive), then WM_ACTIVATEAPP (0); each only when the state changes
//   minimize/maximize/restore: WM_SIZE with SIZE_*; restore after minimize is
//     preceded by WM_SYSCOMMAND SC_RESTORE; move: WM_MOVE (when it changed)
//   resize by the user: WM_SIZE with the (unchanged) logical client size, the
//     picture being scaled; expose and resize: the whole client area invalidated
//     (WM_PAINT)
//   close button, SDL's quit (also SIGINT and SIGTERM): WM_CLOSE, never WM_QUIT
//   pointer leaving the window: WM_NCMOUSEMOVE (screen point)
//   motion, buttons, wheel: WM_MOUSEMOVE, WM_[LRM]BUTTON*, WM_MOUSEWHEEL with the
//     client point (logical coordinates, may be negative) and the MK_* flags;
//     double clicks only for classes with PLAT_CS_DBLCLKS
//   keys: WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held and
//     for F10; WM_CHAR for Backspace (8), Tab (9), Enter (13), Esc (27) and
//     Ctrl+letter (1-26), WM_SYSCHAR for Alt+character; text input gives WM_CHAR
//     for other characters (Latin-1 range only), none while Ctrl or Alt is held
void PlatPumpEvents();
// Drops the window's queued input messages (keys, characters, mouse) and its
// pending paint (validating the window), pumping first; activation, size, move,
// close and every other message stay queued.  Null: every window.
void PlatFlushMessages(void* hwnd);

// ---- painting ----

struct PlatDC; // a device context (PlatGdi.h)

// The update region is one rectangle (the bounds of everything invalidated).
// While it is not empty, PlatPeekMessage returns WM_PAINT for the window whenever
// the queue is otherwise empty (the message stays until the window is validated).
int PlatInvalidateRect(void* hwnd, const PlatRect* rect, int erase); // null: whole client
int PlatValidateRect(void* hwnd, const PlatRect* rect);              // null: whole client

struct PlatPaintStruct {
    PlatDC* dc;
    int erase;        // 1 when the background still needs erasing
    PlatRect rcPaint; // the update rectangle, empty when nothing was invalid
};
// Starts painting: sends WM_ERASEBKGND when an erase is pending, fills ps with the
// window's DC and update rectangle and validates the window.  Null when hwnd is
// not a window.
PlatDC* PlatBeginPaint(void* hwnd, PlatPaintStruct* ps);
int PlatEndPaint(void* hwnd, const PlatPaintStruct* ps);

// Shows on screen what was copied to every window since the last call (one
// render and present per window, vsync off, never waits).  Call it once per
// main-loop pass, and after drawing outside the loop (a prompt that only polls the
// keys) so that the drawing becomes visible.
void PlatPresent();
