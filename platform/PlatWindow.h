// Window-system services the engine asks of the platform: the process message
// queue, key state by virtual key, the pointer position, the system cursor's show
// counter, the active window and the system message box.  Event translation (the
// SDL window) feeds the queue, the key state and the pointer through the setters.
#pragma once
#include <cstdint>

// ---- messages ----

// One window message.  The window handle is the platform's window object (null =
// no window).
struct PlatMessage {
    void* hwnd;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Appends a message to the process queue (any thread).
void PlatPostMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Takes the oldest message without waiting.  Returns 1 with *msg filled, or 0 when
// the queue is empty.  Pending window-system events are pumped into the queue
// first (PlatPumpEvents), and an empty queue gives WM_PAINT for a window with an
// invalid area (left in place until the window is validated, see PlatBeginPaint).
int PlatPeekMessage(PlatMessage* msg);
// Removes every queued message of the window (of every window when null) unseen.
// (PlatFlushMessages, below, drops only input and paint.)
void PlatDiscardMessages(void* hwnd);

// ---- keys ----

// Virtual-key numbers (the values the Windows keyboard uses).  Digits and letters
// are their upper-case ASCII codes.
enum {
    PLAT_VK_BACK = 0x08,
    PLAT_VK_TAB = 0x09,
    PLAT_VK_RETURN = 0x0D,
    PLAT_VK_SHIFT = 0x10,
    PLAT_VK_CONTROL = 0x11,
    PLAT_VK_MENU = 0x12, // Alt
    PLAT_VK_PAUSE = 0x13,
    PLAT_VK_ESCAPE = 0x1B,
    PLAT_VK_SPACE = 0x20,
    PLAT_VK_PRIOR = 0x21, // Page Up
    PLAT_VK_NEXT = 0x22,  // Page Down
    PLAT_VK_END = 0x23,
    PLAT_VK_HOME = 0x24,
    PLAT_VK_LEFT = 0x25,
    PLAT_VK_UP = 0x26,
    PLAT_VK_RIGHT = 0x27,
    PLAT_VK_DOWN = 0x28,
    PLAT_VK_INSERT = 0x2D,
    PLAT_VK_DELETE = 0x2E,
    PLAT_VK_0 = 0x30, // .. PLAT_VK_9 = 0x39
    PLAT_VK_9 = 0x39,
    PLAT_VK_A = 0x41, // .. PLAT_VK_Z = 0x5A
    PLAT_VK_Z = 0x5A,
    PLAT_VK_F1 = 0x70, // .. PLAT_VK_F12 = 0x7B
    PLAT_VK_F12 = 0x7B,
    PLAT_VK_SCROLL = 0x91,
    PLAT_VK_COUNT = 256
};

// Bits of PlatGetAsyncKeyState.
enum {
    PLAT_KEY_DOWN = 0x8000,   // down now
    PLAT_KEY_PRESSED = 0x0001 // went down since the previous query of this key
};

// Records a key going down or up (event translation, tests).  Keys outside
// 0..255 are ignored.
void PlatSetKeyState(uint32_t vk, int down);
// The key's PLAT_KEY_* bits; the query clears the PLAT_KEY_PRESSED latch.  It
// pumps pending events first, so a loop that only polls keys sees new presses.
int PlatGetAsyncKeyState(uint32_t vk);

// ---- pointer ----

// The pointer position in screen coordinates; readable from any thread.
void PlatSetPointerPos(int32_t x, int32_t y);
void PlatGetPointerPos(int32_t* x, int32_t* y);

// ---- system cursor ----

// Raises (show != 0) or lowers the cursor's show counter and returns the new
// count; the cursor is visible while the count is 0 or more.  The start value is 0.
// Applied to SDL only while SDL video is initialised.
int PlatShowCursor(int show);

// ---- windows ----

// The active window of the process (null = none).
void PlatSetActiveWindow(void* hwnd);
void* PlatGetActiveWindow();

// A modal message box with a stop icon and one OK button: SDL's when SDL video is
// initialised and not the dummy driver, else the caption and text on stderr.
void PlatMessageBox(const char* caption, const char* text);

// Reads the show counter without changing it (applied to SDL when video starts).
int PlatGetCursorShowCount();

// ======================================================================
// The window layer: window classes and windows, message constants and their
// parameter packing, sending and dispatching, painting, system cursors and
// desktop queries.  Windows are SDL windows (PlatSdlWindow.cpp); events become
// messages in the process queue when the queue is read (PlatPumpEvents).
// Message, key-flag and virtual-key values are the Windows ones.
// ======================================================================

// A rectangle with right and bottom exclusive, as window rectangles are.
struct PlatRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// ---- message numbers ----
enum {
    PLAT_WM_NULL = 0x0000,
    PLAT_WM_MOVE = 0x0003,
    PLAT_WM_SIZE = 0x0005,
    PLAT_WM_ACTIVATE = 0x0006,
    PLAT_WM_PAINT = 0x000F,
    PLAT_WM_CLOSE = 0x0010,
    PLAT_WM_QUIT = 0x0012,
    PLAT_WM_ERASEBKGND = 0x0014,
    PLAT_WM_ACTIVATEAPP = 0x001C,
    PLAT_WM_SETCURSOR = 0x0020,
    PLAT_WM_NCCALCSIZE = 0x0083,
    PLAT_WM_NCACTIVATE = 0x0086,
    PLAT_WM_NCMOUSEMOVE = 0x00A0,
    PLAT_WM_KEYDOWN = 0x0100,
    PLAT_WM_KEYUP = 0x0101,
    PLAT_WM_CHAR = 0x0102,
    PLAT_WM_SYSKEYDOWN = 0x0104,
    PLAT_WM_SYSKEYUP = 0x0105,
    PLAT_WM_SYSCHAR = 0x0106,
    PLAT_WM_COMMAND = 0x0111,
    PLAT_WM_SYSCOMMAND = 0x0112,
    PLAT_WM_TIMER = 0x0113,
    PLAT_WM_MOUSEMOVE = 0x0200,
    PLAT_WM_LBUTTONDOWN = 0x0201,
    PLAT_WM_LBUTTONUP = 0x0202,
    PLAT_WM_LBUTTONDBLCLK = 0x0203,
    PLAT_WM_RBUTTONDOWN = 0x0204,
    PLAT_WM_RBUTTONUP = 0x0205,
    PLAT_WM_RBUTTONDBLCLK = 0x0206,
    PLAT_WM_MBUTTONDOWN = 0x0207,
    PLAT_WM_MBUTTONUP = 0x0208,
    PLAT_WM_MBUTTONDBLCLK = 0x0209,
    PLAT_WM_MOUSEWHEEL = 0x020A,
    PLAT_WM_QUERYNEWPALETTE = 0x030F,
    PLAT_MM_MCINOTIFY = 0x03B9,
    PLAT_WM_USER = 0x0400
};

// WM_SIZE wParam.
enum {
    PLAT_SIZE_RESTORED = 0,
    PLAT_SIZE_MINIMIZED = 1,
    PLAT_SIZE_MAXIMIZED = 2,
    PLAT_SIZE_MAXSHOW = 3,
    PLAT_SIZE_MAXHIDE = 4
};

// WM_ACTIVATE wParam: the state in the low word, nonzero high word = minimized.
enum {
    PLAT_WA_INACTIVE = 0,
    PLAT_WA_ACTIVE = 1,
    PLAT_WA_CLICKACTIVE = 2
};

// WM_SYSCOMMAND wParam (the layer sends SC_RESTORE when a minimized window is
// restored by the user).
enum {
    PLAT_SC_MINIMIZE = 0xF020,
    PLAT_SC_MAXIMIZE = 0xF030,
    PLAT_SC_CLOSE = 0xF060,
    PLAT_SC_RESTORE = 0xF120
};

// Mouse-message wParam: buttons and modifiers held.  WM_MOUSEWHEEL carries them
// in its low word and the signed wheel delta (PLAT_WHEEL_DELTA per notch, positive
// away from the user) in its high word.
enum {
    PLAT_MK_LBUTTON = 0x0001,
    PLAT_MK_RBUTTON = 0x0002,
    PLAT_MK_SHIFT = 0x0004,
    PLAT_MK_CONTROL = 0x0008,
    PLAT_MK_MBUTTON = 0x0010,
    PLAT_WHEEL_DELTA = 120
};

// Key messages: lParam bits 0-15 repeat count, 16-23 scan code, 24 extended key,
// 29 Alt held (context code), 30 key was down before, 31 key goes up.  These are
// the flags of the high word (PlatHiWord(lParam)).
enum {
    PLAT_KF_EXTENDED = 0x0100,
    PLAT_KF_ALTDOWN = 0x2000,
    PLAT_KF_REPEAT = 0x4000,
    PLAT_KF_UP = 0x8000
};

// Virtual keys beyond PLAT_VK_* above (Windows values, US layout).  Key-up and
// key-down messages carry them in wParam; characters come as WM_CHAR/WM_SYSCHAR.
enum {
    PLAT_VK_CLEAR = 0x0C, // keypad 5 without Num Lock
    PLAT_VK_CAPITAL = 0x14,
    PLAT_VK_SNAPSHOT = 0x2C,
    PLAT_VK_LWIN = 0x5B,
    PLAT_VK_RWIN = 0x5C,
    PLAT_VK_APPS = 0x5D,
    PLAT_VK_NUMPAD0 = 0x60, // .. PLAT_VK_NUMPAD9 = 0x69
    PLAT_VK_MULTIPLY = 0x6A,
    PLAT_VK_ADD = 0x6B,
    PLAT_VK_SUBTRACT = 0x6D,
    PLAT_VK_DECIMAL = 0x6E,
    PLAT_VK_DIVIDE = 0x6F,
    PLAT_VK_F10 = 0x79,
    PLAT_VK_NUMLOCK = 0x90,
    PLAT_VK_OEM_1 = 0xBA,      // ;:
    PLAT_VK_OEM_PLUS = 0xBB,   // =+
    PLAT_VK_OEM_COMMA = 0xBC,  // ,<
    PLAT_VK_OEM_MINUS = 0xBD,  // -_
    PLAT_VK_OEM_PERIOD = 0xBE, // .>
    PLAT_VK_OEM_2 = 0xBF,      // /?
    PLAT_VK_OEM_3 = 0xC0,      // `~
    PLAT_VK_OEM_4 = 0xDB,      // [{
    PLAT_VK_OEM_5 = 0xDC,      // \|
    PLAT_VK_OEM_6 = 0xDD,      // ]}
    PLAT_VK_OEM_7 = 0xDE,      // '"
    PLAT_VK_OEM_102 = 0xE2     // the extra key of 102-key keyboards
};

// Parameter packing.
inline uint32_t PlatLoWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFFu); }
inline uint32_t PlatHiWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFFu); }
// Two 16-bit halves (x or width low, y or height high), as point and size
// messages pack them.
inline intptr_t PlatMakeLParam(int32_t lo, int32_t hi)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(lo) & 0xFFFFu) | ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16));
}
// The signed 16-bit coordinates of a point message.
inline int32_t PlatPointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int32_t PlatPointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
// The signed wheel delta of WM_MOUSEWHEEL.
inline int32_t PlatWheelDelta(uintptr_t wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }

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

// ---- system cursors ----

// System cursor ids (Windows values).
enum {
    PLAT_IDC_ARROW = 32512,
    PLAT_IDC_IBEAM = 32513,
    PLAT_IDC_WAIT = 32514,
    PLAT_IDC_NO = 32648
};
// The shared cursor of the id (null for an unknown id).  Its SDL shape is made
// when the video driver has one; the handle works either way.
void* PlatLoadCursor(uint32_t id);
// Makes the cursor the pointer's shape; returns the previous cursor.  Null keeps
// the shape on screen and is only recorded.
void* PlatSetCursor(void* cursor);
void* PlatGetCursor();

// ---- desktop and system ----

// Starts SDL video once (the other calls here start it when needed).  Returns 1
// when video is up.  Stopped at exit, or by PlatVideoShutdown, which destroys every
// window first.
int PlatVideoInit();
void PlatVideoShutdown();

// PlatGetSystemMetrics indexes.  The screen size is the desktop's; frame and
// caption sizes are 0 because the window manager's frame lies outside the window
// rectangle.
enum {
    PLAT_SM_CXSCREEN = 0,
    PLAT_SM_CYSCREEN = 1,
    PLAT_SM_CYCAPTION = 4,
    PLAT_SM_CXFIXEDFRAME = 7,
    PLAT_SM_CYFIXEDFRAME = 8,
    PLAT_SM_CXFRAME = 32,
    PLAT_SM_CYFRAME = 33
};
int32_t PlatGetSystemMetrics(int index);
// The desktop area not taken by panels (screen coordinates).  0 without video.
int PlatGetWorkArea(PlatRect* rect);
// The screen saver: 1 while it may run.  Video starts with it allowed.
int PlatGetScreenSaverActive();
void PlatSetScreenSaverActive(int active);
