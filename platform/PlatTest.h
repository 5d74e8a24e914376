// Test hooks of the platform (library kivplatform_testing, linked by tests only):
// headless video, the clock measurement of system detection, synthetic SDL events
// (they go through the same translation as real input) and read-back of what was
// presented.  The test clock (PlatKernel.h), the scripted answers of the button
// message box (PlatChoiceBox.h) and the full-screen layer's injected failures
// (PlatDDrawTest.h) are in the same library.
#pragma once
#include "platform/PlatKernel.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

#include <cstddef>
#include <cstdint>

// System detection measures the processor clock over this interval in test
// programs (20 ms unless set; 0: the program's full second).  Takes effect on the
// process's first detection.
void PlatTestSetClockMeasureMs(uint32_t ms);
uint32_t PlatTestClockMeasureMs();

// Selects SDL's dummy video driver (no display needed) unless the environment's
// SDL_VIDEODRIVER names one.  Call before video starts.
void PlatTestSetHeadless();

// Modifier state carried by a synthetic key event.
enum {
    PLAT_TEST_SHIFT = 0x01,
    PLAT_TEST_CTRL = 0x02,
    PLAT_TEST_ALT = 0x04,
    PLAT_TEST_CAPS = 0x08,
    PLAT_TEST_NUM = 0x10
};

// A key event for the window.  keyName is SDL's name of the key ("A", "Return",
// "Escape", "F4", "Left", "Left Shift", "Keypad 7", "Space", "[" ...); its key
// symbol is that of the US layout.  mods are the modifiers after the event, as
// SDL reports them.  0 for an unknown name.
int PlatTestPushKey(void* hwnd, const char* keyName, int down, uint32_t mods, int repeat);
// Typed text (UTF-8, up to 31 bytes), as the input method delivers it.
int PlatTestPushText(void* hwnd, const char* utf8);
// Pointer events at a client point (logical coordinates).  buttons: 1 left,
// 2 middle, 3 right; held: PLAT_MK_*BUTTON flags held during a motion.
int PlatTestPushMouseMotion(void* hwnd, int32_t x, int32_t y, uint32_t held);
int PlatTestPushMouseButton(void* hwnd, int button, int down, int clicks, int32_t x, int32_t y);
// Wheel notches, positive away from the user (fractions for smooth scrolling).
int PlatTestPushMouseWheel(void* hwnd, float notches);

enum PlatTestWindowEvent {
    PLAT_TEST_FOCUS_GAINED,
    PLAT_TEST_FOCUS_LOST,
    PLAT_TEST_MINIMIZED,
    PLAT_TEST_MAXIMIZED,
    PLAT_TEST_RESTORED,
    PLAT_TEST_MOVED,   // a, b: the new position
    PLAT_TEST_RESIZED, // a, b: the window's new size on screen
    PLAT_TEST_EXPOSED,
    PLAT_TEST_ENTER,
    PLAT_TEST_LEAVE,
    PLAT_TEST_CLOSE
};
int PlatTestPushWindowEvent(void* hwnd, PlatTestWindowEvent event, int32_t a, int32_t b);
// SDL's quit (what SIGINT and SIGTERM give).
int PlatTestPushQuit();

// The window's last presented frame, pixels 0xFFRRGGBB, rows top-down: its size in
// *width and *height, and min(capacity, width * height) pixels copied to out (out
// may be null).  Returns the number of presents so far (0: none yet), 0 for a
// non-window.
uint32_t PlatTestReadFrame(void* hwnd, uint32_t* out, size_t capacity, int32_t* width, int32_t* height);
// Whether windows made from now on keep their presented frame for PlatTestReadFrame
// (on in test programs; a benchmark turns it off to time the program's present).
// Without it PlatTestReadFrame copies nothing.
void PlatTestSetFrameReadBack(int on);
// Reads back what SDL's renderer draws for the window now (its output size):
// 1 when it could, 0 when the driver has no renderer or the buffer is too small.
int PlatTestReadRenderer(void* hwnd, uint32_t* out, size_t capacity, int32_t* width, int32_t* height);

// Whether the calling thread obeys file permission bits as any user does (on) or
// with the superuser's override (off, the start): tests of read-only folders and
// files run as root in CI.  Drops or raises CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH in the thread's effective set; processes forked meanwhile
// inherit the setting.  Returns 1 when permission bits now bind this thread (always
// for a user without the override), 0 when the override could not be dropped.
int PlatTestObeyFilePermissions(int on);
