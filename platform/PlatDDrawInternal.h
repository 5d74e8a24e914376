// Platform-internal: the records behind display objects, surfaces and palettes,
// the layer's lock, the failure injection of the tests and the pixel helpers.
#pragma once
#include "platform/PlatDDraw.h"
#include "platform/PlatDDrawTest.h"
#include "platform/PlatGdiInternal.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

struct PlatDD {
    uint32_t magic;
    PlatDD* next;
    uint32_t refs;
    void* hwnd;     // the window held exclusively (null: none)
    uint32_t sdlId; // tells the window from a later one at the same address
    uint32_t level; // PLAT_DDSCL_* as set
    bool exclusive;
    bool modeSet;
    uint32_t modeId; // counts the modes set, so a primary knows its own
    int32_t width;
    int32_t height;
    int32_t refreshRate;
    PlatDDPixelFormat format;
    bool fullscreen; // the layer put the window into desktop full screen
    PlatDDSurface* primary;
};

struct PlatDDPalette {
    uint32_t magic;
    PlatDDPalette* next;
    uint32_t refs;
    PlatDD* owner;
    uint32_t caps;
    uint32_t count; // 2, 4, 16 or 256
    PlatPaletteEntry entries[256];
    uint32_t version; // grows with every change, so the screen knows to recolour
};

struct PlatDDSurface {
    uint32_t magic;
    PlatDDSurface* next;
    uint32_t refs;
    PlatDD* owner;
    uint32_t caps;
    int32_t width;
    int32_t height;
    int32_t pitch;
    PlatDDPixelFormat format;
    uint8_t* bits;
    size_t size;
    bool lost;
    bool locked;
    bool hasKey;
    uint32_t keyLow;
    uint32_t keyHigh;
    PlatDDPalette* palette;
    // The primary only:
    uint32_t modeId;             // the mode it was made in
    PlatRect dirty;              // changed since it was last shown
    PlatDDPalette* shownPalette; // palette and version of the last show
    uint32_t shownVersion;
};

// One lock for every record of the layer (recursive: a test may inspect from a
// callback).  Never held while calling out of the layer.
std::recursive_mutex& PlatDDMutex();
typedef std::lock_guard<std::recursive_mutex> PlatDDGuard;

// The live records (lock held).  Null for anything that is not one.
PlatDD* PlatDDFind(PlatDD* dd);
PlatDDSurface* PlatDDFindSurface(PlatDDSurface* s);
PlatDDPalette* PlatDDFindPalette(PlatDDPalette* p);
PlatDD* PlatDDFirst();
PlatDDSurface* PlatDDFirstSurface();

// Drops a reference of the display object; at 0 it is freed (lock held; the
// window is given back on the main thread).
uint32_t PlatDDDropRef(PlatDD* dd);
// The display object's window, or null when it is gone.
PlatWnd* PlatDDWindow(const PlatDD* dd);
// Leaves desktop full screen when the layer entered it.  Main thread, lock not held.
void PlatDDLeaveFullscreen(void* hwnd, uint32_t sdlId);

// Injected failures and call counts per call kind, and the 16-bit masks of new
// modes; the test library sets them.
struct PlatDDInjection {
    PlatDDResult result = PLAT_DD_OK;
    int32_t remaining = 0; // < 0: without end
    uint32_t calls = 0;
};
struct PlatDDTestState {
    std::mutex lock;
    PlatDDInjection calls[PLAT_DDTEST_CALLS];
    uint32_t masks16[3] = {0xF800u, 0x07E0u, 0x001Fu};
};
PlatDDTestState& PlatDDTestStateOf();

// Counts the call and returns the injected result (PLAT_DD_OK: none).  Lock not
// needed.
PlatDDResult PlatDDInjected(PlatDDTestCall call);
// The 16-bit masks of new modes.
void PlatDDMasks16(uint32_t masks[3]);

// A renderer reset seen by the event watch is applied: every surface lost (lock
// held).
void PlatDDApplyReset();
void PlatDDWatchResets(bool on);

// ---- pixel helpers (PlatDDrawPixels.cpp) ----

// Bytes of one row of width pixels, before padding.
size_t PlatDDRowBytes(int32_t width, uint32_t bitCount);
// Checks a pixel format; true when the layer can hold it.
bool PlatDDFormatValid(const PlatDDPixelFormat& f);
bool PlatDDFormatSame(const PlatDDPixelFormat& a, const PlatDDPixelFormat& b);
// The format of a display depth (16 bits: the given masks).
PlatDDPixelFormat PlatDDDisplayFormat(int32_t bitsPerPixel, const uint32_t masks16[3]);
// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst (one format, both
// rectangles inside); with a key, source pixels in [low, high] are skipped.
void PlatDDCopyPixels(PlatDDSurface* dst, int32_t dx, int32_t dy, const PlatDDSurface* src, int32_t sx, int32_t sy,
                      int32_t w, int32_t h, bool keyed);
