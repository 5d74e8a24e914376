// The full-screen display layer, shaped like DirectDraw: a display object takes a
// window into exclusive full screen at a display mode, and holds the primary
// surface (the visible picture), off-screen surfaces, palettes for 8 bits or
// fewer and source colour keys; fast copies move pixels between surfaces of one
// format.  The mode is not set on the monitor: the window goes desktop full screen
// and shows the mode's picture scaled and letterboxed, the depth being emulated in
// software (16 bits are 5-6-5).  Surfaces can be lost (a renderer reset, or a
// test) and are then restored empty.
//
// Threads: calls marked "main thread" use SDL and run only on the thread that runs
// the windows (elsewhere they fail with PLAT_DDERR_WRONGTHREAD); every other call
// may come from any thread, the layer serialising them with a lock of its own.
// No call of the layer calls back into its caller while it holds that lock.
//
// Values of flags, caps and result codes are DirectDraw's where it has them.
#pragma once
#include "platform/PlatGdi.h"
#include "platform/PlatWindow.h"

#include <cstdint>

struct PlatDDModule;  // the loaded display library
struct PlatDD;        // a display object
struct PlatDDSurface; // a surface
struct PlatDDPalette; // a palette

typedef int32_t PlatDDResult;
enum : int32_t {
    PLAT_DD_OK = 0,
    PLAT_DDERR_GENERIC,
    PLAT_DDERR_INVALIDOBJECT, // not a live object of the layer
    PLAT_DDERR_INVALIDPARAMS,
    PLAT_DDERR_OUTOFMEMORY,
    PLAT_DDERR_WRONGTHREAD, // a main-thread call from another thread
    PLAT_DDERR_NOEXCLUSIVEMODE,
    PLAT_DDERR_EXCLUSIVEMODEALREADYSET,
    PLAT_DDERR_UNSUPPORTEDMODE, // size, depth or refresh rate not offered
    PLAT_DDERR_WRONGMODE,       // the display mode changed since the surface was made
    PLAT_DDERR_PRIMARYSURFACEALREADYEXISTS,
    PLAT_DDERR_INVALIDPIXELFORMAT,
    PLAT_DDERR_INVALIDRECT,
    PLAT_DDERR_NOCOLORKEY,
    PLAT_DDERR_SURFACELOST,
    PLAT_DDERR_SURFACEBUSY, // locked
    PLAT_DDERR_NOTLOCKED,
    PLAT_DDERR_WASSTILLDRAWING
};

// ---- pixel formats and surface descriptions ----

enum : uint32_t {
    PLAT_DDPF_ALPHAPIXELS = 0x00000001,
    PLAT_DDPF_PALETTEINDEXED4 = 0x00000008,
    PLAT_DDPF_PALETTEINDEXED8 = 0x00000020,
    PLAT_DDPF_RGB = 0x00000040,
    PLAT_DDPF_PALETTEINDEXED1 = 0x00000800,
    PLAT_DDPF_PALETTEINDEXED2 = 0x00001000
};

// RGB: bitCount 16, 24 or 32 with contiguous, non-overlapping masks.  Palettised:
// one PALETTEINDEXED flag and its bitCount (1, 2, 4 or 8), no masks.
struct PlatDDPixelFormat {
    uint32_t flags;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask; // with PLAT_DDPF_ALPHAPIXELS
};

// Which fields of a description are valid.
enum : uint32_t {
    PLAT_DDSD_CAPS = 0x00000001,
    PLAT_DDSD_HEIGHT = 0x00000002,
    PLAT_DDSD_WIDTH = 0x00000004,
    PLAT_DDSD_PITCH = 0x00000008,
    PLAT_DDSD_LPSURFACE = 0x00000800,
    PLAT_DDSD_PIXELFORMAT = 0x00001000,
    PLAT_DDSD_REFRESHRATE = 0x00040000
};

// Surface caps.  System or video memory and the 3D flag are recorded only: every
// surface is plain memory.
enum : uint32_t {
    PLAT_DDSCAPS_OFFSCREENPLAIN = 0x00000040,
    PLAT_DDSCAPS_PRIMARYSURFACE = 0x00000200,
    PLAT_DDSCAPS_SYSTEMMEMORY = 0x00000800,
    PLAT_DDSCAPS_3DDEVICE = 0x00002000,
    PLAT_DDSCAPS_VIDEOMEMORY = 0x00004000
};

struct PlatDDSurfaceDesc {
    uint32_t flags; // PLAT_DDSD_*
    int32_t width;
    int32_t height;
    int32_t pitch;        // bytes from one row to the next
    uint32_t refreshRate; // display modes
    void* surface;        // the pixels, set by a lock
    PlatDDPixelFormat pixelFormat;
    uint32_t caps; // PLAT_DDSCAPS_*
};

// ---- the library ----

typedef PlatDDResult (*PlatDDCreateFunc)(PlatDD** out);

// Loads the display library (it is part of the program, so only a test failure
// makes this null) and finds its creation entry (null likewise).
PlatDDModule* PlatDDLoadLibrary();
PlatDDCreateFunc PlatDDGetCreateFunc(PlatDDModule* module);
void PlatDDFreeLibrary(PlatDDModule* module);

// The creation entry: a new display object with one reference.  Main thread.
PlatDDResult PlatDDCreate(PlatDD** out);

// ---- the display object ----

enum : uint32_t {
    PLAT_DDCAPS_BLT = 0x00000040,
    PLAT_DDCAPS_COLORKEY = 0x00400000,
    PLAT_DDCAPS_PALETTE = 0x02000000
};
struct PlatDDCaps {
    uint32_t caps; // PLAT_DDCAPS_*
};
PlatDDResult PlatDDGetCaps(PlatDD* dd, PlatDDCaps* out);

// Cooperative levels.  Exclusive full screen needs both FULLSCREEN and EXCLUSIVE
// and a window; NORMAL gives the display back.  The other flags are recorded.
enum : uint32_t {
    PLAT_DDSCL_FULLSCREEN = 0x00000001,
    PLAT_DDSCL_ALLOWREBOOT = 0x00000002,
    PLAT_DDSCL_NOWINDOWCHANGES = 0x00000004,
    PLAT_DDSCL_NORMAL = 0x00000008,
    PLAT_DDSCL_EXCLUSIVE = 0x00000010,
    PLAT_DDSCL_MULTITHREADED = 0x00000400,
    PLAT_DDSCL_FPUSETUP = 0x00000800
};
// One display object at a time may hold a window exclusively
// (PLAT_DDERR_EXCLUSIVEMODEALREADYSET).  Giving the display back leaves full
// screen.  Main thread.
PlatDDResult PlatDDSetCooperativeLevel(PlatDD* dd, void* hwnd, uint32_t flags);

// Sets the mode (exclusive level needed): width and height 1 to 4096, 8, 16, 24 or
// 32 bits per pixel, refresh rate 0 (the default) or one that PlatDDEnumDisplayModes
// lists.  The window is sized to the mode (messages are sent as by
// PlatSetWindowPos), goes desktop full screen and starts black.  A new mode loses
// every surface made in the old one.  flags must be 0.  Main thread.
PlatDDResult PlatDDSetDisplayMode(PlatDD* dd, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate,
                                  uint32_t flags);
// The current mode: width, height, pixel format and refresh rate (PLAT_DDERR_GENERIC
// before a mode is set).
PlatDDResult PlatDDGetDisplayMode(PlatDD* dd, PlatDDSurfaceDesc* out);

// Calls fn once per mode offered (sizes up to the desktop's, each depth, the
// refresh rate 60) while it returns PLAT_DDENUMRET_OK.  flags must be 0.  The layer
// holds no lock during the calls.  Main thread.
enum : int32_t {
    PLAT_DDENUMRET_CANCEL = 0,
    PLAT_DDENUMRET_OK = 1
};
typedef int32_t (*PlatDDEnumModesFunc)(const PlatDDSurfaceDesc* mode, void* user);
PlatDDResult PlatDDEnumDisplayModes(PlatDD* dd, uint32_t flags, PlatDDEnumModesFunc fn, void* user);

// Creates a surface.  The primary (caps PRIMARYSURFACE, nothing else needed) has the
// mode's size and format; one per display object, after the mode is set.  An
// off-screen surface needs width and height (1 to 16384, at most 256 MiB) and takes
// the given pixel format or else the mode's (32-bit 8-8-8 without a mode).  Pixels
// start at 0.  Rows are padded (the pitch comes from the description or the lock,
// never from the width).
PlatDDResult PlatDDCreateSurface(PlatDD* dd, const PlatDDSurfaceDesc* desc, PlatDDSurface** out);

// Palette caps: exactly one size.  ALLOW256 is recorded.
enum : uint32_t {
    PLAT_DDPCAPS_4BIT = 0x00000001,
    PLAT_DDPCAPS_8BIT = 0x00000004,
    PLAT_DDPCAPS_ALLOW256 = 0x00000040,
    PLAT_DDPCAPS_1BIT = 0x00000100,
    PLAT_DDPCAPS_2BIT = 0x00000200
};
// A palette of 2, 4, 16 or 256 entries copied from entries (red, green, blue,
// flags records).
PlatDDResult PlatDDCreatePalette(PlatDD* dd, uint32_t caps, const PlatPaletteEntry* entries, PlatDDPalette** out);

// Drops one reference and returns how many are left.  Surfaces and palettes hold
// one each on their display object; the last release gives the display back and
// leaves full screen.  Main thread.
uint32_t PlatDDRelease(PlatDD* dd);

// Puts what changed on each exclusive display object's primary since the last
// call into its window's picture (converted to the window's colours), so that the
// next PlatPresent shows it.  Call it once per main-loop pass: drawings of other
// threads become visible only here.  Main thread (elsewhere it does nothing).
void PlatDDShowPrimary();

// ---- surfaces ----

PlatDDResult PlatDDSurfaceGetCaps(PlatDDSurface* s, uint32_t* caps);
// Size, pitch, pixel format and caps.
PlatDDResult PlatDDSurfaceGetDesc(PlatDDSurface* s, PlatDDSurfaceDesc* out);

// Locks the whole surface (rect must be null): out gets the description with the
// pixel address.  Lost: PLAT_DDERR_SURFACELOST; locked already: SURFACEBUSY.
// flags: 0, or PLAT_DDLOCK_WAIT to wait out a busy device instead of returning
// PLAT_DDERR_WASSTILLDRAWING.
enum : uint32_t {
    PLAT_DDLOCK_WAIT = 0x00000001
};
PlatDDResult PlatDDSurfaceLock(PlatDDSurface* s, const PlatRect* rect, PlatDDSurfaceDesc* out, uint32_t flags);
// rect must be null.  The pixel address is invalid afterwards.
PlatDDResult PlatDDSurfaceUnlock(PlatDDSurface* s, const PlatRect* rect);

// Source colour key: pixels of a raw value in [low, high] are not copied by a
// keyed fast copy.  A null key removes it.
enum : uint32_t {
    PLAT_DDCKEY_SRCBLT = 0x00000008
};
struct PlatDDColorKey {
    uint32_t low;
    uint32_t high;
};
PlatDDResult PlatDDSurfaceSetColorKey(PlatDDSurface* s, uint32_t flags, const PlatDDColorKey* key);

// Attaches a palette to a palettised surface (its size must match the depth); null
// detaches.  The surface keeps a reference.  The primary's palette colours the
// screen; without one an 8-bit screen shows index i as grey i.
PlatDDResult PlatDDSurfaceSetPalette(PlatDDSurface* s, PlatDDPalette* palette);

// Copies the source rectangle (right and bottom exclusive; null: the whole source)
// to (x, y) of the destination: same pixel format, no scaling, both surfaces
// unlocked and not lost, both rectangles inside their surfaces (else
// PLAT_DDERR_INVALIDRECT).  A surface may copy onto itself (overlaps are handled).
// PLAT_DDBLTFAST_WAIT waits out a busy device.
enum : uint32_t {
    PLAT_DDBLTFAST_NOCOLORKEY = 0x00000000,
    PLAT_DDBLTFAST_SRCCOLORKEY = 0x00000001,
    PLAT_DDBLTFAST_WAIT = 0x00000010
};
PlatDDResult PlatDDSurfaceBltFast(PlatDDSurface* dst, int32_t x, int32_t y, PlatDDSurface* src, const PlatRect* srcRect,
                                  uint32_t flags);

// PLAT_DD_OK, or PLAT_DDERR_SURFACELOST when the surface must be restored.
PlatDDResult PlatDDSurfaceIsLost(PlatDDSurface* s);
// Gives a lost surface its memory back, all pixels 0 (nothing for one that is not
// lost).  The primary fails with PLAT_DDERR_WRONGMODE when its display object no
// longer holds the mode it was made in.
PlatDDResult PlatDDSurfaceRestore(PlatDDSurface* s);

uint32_t PlatDDSurfaceRelease(PlatDDSurface* s);

// ---- palettes ----

// Entries [start, start + count) in or out; the range must lie in the palette.
// flags must be 0.
PlatDDResult PlatDDPaletteSetEntries(PlatDDPalette* p, uint32_t flags, uint32_t start, uint32_t count,
                                     const PlatPaletteEntry* entries);
PlatDDResult PlatDDPaletteGetEntries(PlatDDPalette* p, uint32_t flags, uint32_t start, uint32_t count,
                                     PlatPaletteEntry* out);
uint32_t PlatDDPaletteRelease(PlatDDPalette* p);
