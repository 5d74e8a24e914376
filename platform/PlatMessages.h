// The process message queue and the input state the platform keeps (PlatMessages.cpp):
// posting and reading messages, key state by virtual key, the pointer position, the
// system cursor's show counter, the active window and the system message box; and
// the message numbers with their parameter packing (Windows values).  Event
// translation (the SDL window) feeds the queue, the key state and the pointer.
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
// Pumps pending window-system events into the queue, then removes the window's
// oldest queued message of that number, leaving every other message in place.
// Returns 1 when there was one.  For loops that dispatch nothing but must still
// see one message (the close request).
int PlatTakeQueuedMessage(void* hwnd, uint32_t message);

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

// ---- the active window and the message box ----

// The active window of the process (null = none).
void PlatSetActiveWindow(void* hwnd);
void* PlatGetActiveWindow();

// A modal message box with a stop icon and one OK button: SDL's when SDL video is
// initialised and not the dummy driver, else the caption and text on stderr.  Not
// shown while a quit request waits; SIGINT and SIGTERM end the program while it is
// up (PlatChoiceBox.h).
void PlatMessageBox(const char* caption, const char* text);

// Reads the show counter without changing it (applied to SDL when video starts).
int PlatGetCursorShowCount();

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
