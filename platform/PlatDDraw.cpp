// The full-screen layer's library, display objects, cooperative level, display
// modes and their enumeration, and the creation of surfaces and palettes.
#include "platform/PlatDDrawInternal.h"
#include "platform/PlatRectInternal.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Display objects, surfaces and palettes live in three linked lists under one recursive lock, and
// calls look a handed-in pointer up before using it. Each surface and palette holds a reference on
// its display object, which therefore outlives them. The way to a primary surface is PlatDDCreate,
// an exclusive cooperative level, a display mode and then PlatDDCreateSurface; the later steps
// refuse if an earlier one is absent. Mode changes touch the window outside the lock and then look
// everything up again. PlatDDInjected can make a call fail for tests.
const uint32_t kMagicDD = 0x44446F62u;      // "DDob"
const uint32_t kMagicSurface = 0x44537266u; // "DSrf"
const uint32_t kMagicPalette = 0x4450616Cu; // "DPal"
const int32_t kMaxModeSide = 4096;
const int32_t kMaxSurfaceSide = 16384;
const size_t kMaxSurfaceBytes = size_t(256) << 20;
const int32_t kListedRefresh = 60;
// Rows are aligned and padded like video memory, the primary's longer still, as
// a display's scan lines may be: no caller can get away with assuming a pitch.
const size_t kRowAlign = 16;
const size_t kRowExtra = 16;
const size_t kPrimaryExtra = 64;

struct ModeSize {
    int32_t width;
    int32_t height;
};
const ModeSize kModeSizes[] = {{320, 200}, {320, 240}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
const int32_t kModeDepths[] = {8, 16, 24, 32};

// Heads of the lists; new records go in front. Read and change them only while holding
// PlatDDMutex.
PlatDD* g_objects = nullptr;
PlatDDSurface* g_surfaces = nullptr;
PlatDDPalette* g_palettes = nullptr;

// Compares addresses before reading anything from the item, so a pointer to a freed record is not
// dereferenced. The magic is checked only on a record found in the list.
template <class T>
T* FindIn(T* list, T* item, uint32_t magic)
{
    if (!item)
        return nullptr;
    for (T* x = list; x; x = x->next)
        if (x == item)
            return x->magic == magic ? x : nullptr;
    return nullptr;
}

// Walks the links rather than the records, so removing the head needs no special case. An item
// that is not in the list changes nothing.
template <class T>
void Unlink(T*& list, T* item)
{
    for (T** link = &list; *link; link = &(*link)->next)
        if (*link == item) {
            *link = item->next;
            return;
        }
}

// A 321-byte row is rounded up to 336, then gets 16 more bytes for 352, or 64 more for 400 on the
// primary.
size_t PitchOf(int32_t width, uint32_t bitCount, bool primary)
{
    size_t row = PlatDDRowBytes(width, bitCount);
    row = (row + kRowAlign - 1) / kRowAlign * kRowAlign;
    return row + (primary ? kPrimaryExtra : kRowExtra);
}

// Zero leaves the rate open; PlatDDGetDisplayMode then reports kListedRefresh.
bool RefreshOffered(int32_t rate) { return rate == 0 || rate == kListedRefresh; }

// Returns a listed surface with one reference, having added one to the display object. On null
// nothing stays allocated and the object's count is unchanged. Width and height must be positive.
PlatDDSurface* NewSurface(PlatDD* dd, int32_t width, int32_t height, const PlatDDPixelFormat& format, uint32_t caps,
                          bool primary)
{
    const size_t pitch = PitchOf(width, format.bitCount, primary);
    const size_t size = pitch * static_cast<size_t>(height);
    // The side limits alone are not enough: 16384 by 16384 pixels at 32 bits pass them but need
    // about 1 GB.
    if (size > kMaxSurfaceBytes)
        return nullptr;
    // Plain C allocation: the engine's allocator may purge its cache on a failure,
    // which calls back into this layer.
    uint8_t* bits = static_cast<uint8_t*>(std::calloc(size, 1));
    // The zeroed record leaves the fields not set below, such as the palette and the lost flag, at
    // null or false.
    PlatDDSurface* s = bits ? static_cast<PlatDDSurface*>(std::calloc(1, sizeof(PlatDDSurface))) : nullptr;
    if (!s) {
        std::free(bits);
        return nullptr;
    }
    s->magic = kMagicSurface;
    s->refs = 1;
    s->owner = dd;
    s->caps = caps;
    s->width = width;
    s->height = height;
    s->pitch = static_cast<int32_t>(pitch);
    s->format = format;
    s->bits = bits;
    s->size = size;
    // The whole area starts out dirty.
    s->dirty = PlatRectMake(0, 0, width, height);
    s->next = g_surfaces;
    g_surfaces = s;
    dd->refs++;
    return s;
}

// Size and format come from the current mode; a size in the caller's description is not consulted.
// The object can have one primary at a time.
PlatDDResult CreatePrimary(PlatDD* dd, PlatDDSurface** out)
{
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_CREATEPRIMARY))
        return r;
    if (!dd->exclusive || !dd->modeSet)
        return PLAT_DDERR_NOEXCLUSIVEMODE;
    if (dd->primary)
        return PLAT_DDERR_PRIMARYSURFACEALREADYEXISTS;
    PlatDDSurface* s =
        NewSurface(dd, dd->width, dd->height, dd->format, PLAT_DDSCAPS_PRIMARYSURFACE | PLAT_DDSCAPS_VIDEOMEMORY, true);
    if (!s)
        return PLAT_DDERR_OUTOFMEMORY;
    // Notes the mode this surface was made for; PlatDDSetDisplayMode raises the object's number
    // with each change.
    s->modeId = dd->modeId;
    // A plain pointer without a reference, which PlatDDSurfaceRelease clears when the surface
    // goes.
    dd->primary = s;
    *out = s;
    return PLAT_DD_OK;
}

PlatDDResult CreateOffscreen(PlatDD* dd, const PlatDDSurfaceDesc* desc, PlatDDSurface** out)
{
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_CREATESURFACE))
        return r;
    // Width and height count only when their flags are set, so both flags are required before the
    // values are looked at.
    const uint32_t need = PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT;
    if ((desc->flags & need) != need || desc->width < 1 || desc->height < 1 || desc->width > kMaxSurfaceSide ||
        desc->height > kMaxSurfaceSide)
        return PLAT_DDERR_INVALIDPARAMS;
    PlatDDPixelFormat format;
    // The caller's own format wins, then that of the current mode; before any mode is set, 32 bits
    // serve as the default.
    if (desc->flags & PLAT_DDSD_PIXELFORMAT) {
        format = desc->pixelFormat;
        if (!PlatDDFormatValid(format))
            return PLAT_DDERR_INVALIDPIXELFORMAT;
    } else if (dd->modeSet) {
        format = dd->format;
    } else {
        const uint32_t none[3] = {0, 0, 0};
        format = PlatDDDisplayFormat(32, none);
    }
    uint32_t caps = (desc->flags & PLAT_DDSD_CAPS) ? desc->caps : 0u;
    caps |= PLAT_DDSCAPS_OFFSCREENPLAIN;
    // A surface not asked for in system memory is reported as video memory, though NewSurface
    // allocates both kinds the same way.
    if (!(caps & PLAT_DDSCAPS_SYSTEMMEMORY))
        caps |= PLAT_DDSCAPS_VIDEOMEMORY;
    PlatDDSurface* s = NewSurface(dd, desc->width, desc->height, format, caps, false);
    if (!s)
        return PLAT_DDERR_OUTOFMEMORY;
    *out = s;
    return PLAT_DD_OK;
}

// Only the four size flags are looked at; other bits do not affect the result.
uint32_t PaletteSize(uint32_t caps)
{
    switch (caps & (PLAT_DDPCAPS_1BIT | PLAT_DDPCAPS_2BIT | PLAT_DDPCAPS_4BIT | PLAT_DDPCAPS_8BIT)) {
    case PLAT_DDPCAPS_1BIT:
        return 2;
    case PLAT_DDPCAPS_2BIT:
        return 4;
    case PLAT_DDPCAPS_4BIT:
        return 16;
    case PLAT_DDPCAPS_8BIT:
        return 256;
    default:
        return 0; // none, or more than one
    }
}

// For an object without references. It leaves the list before its memory is freed, so later
// lookups cannot find it.
void FreeObject(PlatDD* dd)
{
    Unlink(g_objects, dd);
    dd->magic = 0;
    std::free(dd);
}

// Exclusive use is shared out across all display objects. The object itself is left out, so it can
// set its exclusive level again.
bool AnyExclusiveOtherThan(const PlatDD* dd)
{
    for (PlatDD* o = g_objects; o; o = o->next)
        if (o != dd && o->exclusive)
            return true;
    return false;
}

// Every surface of the display object lost (a new mode).
void LoseSurfacesOf(const PlatDD* dd)
{
    // Only the flag changes; the records and their pixels stay allocated until their holders
    // release them.
    for (PlatDDSurface* s = g_surfaces; s; s = s->next)
        if (s->owner == dd)
            s->lost = true;
}

void FillDesc(PlatDDSurfaceDesc* out, int32_t width, int32_t height, const PlatDDPixelFormat& format, int32_t refresh)
{
    // Clearing first makes the fields whose flags are not set read as zero.
    std::memset(out, 0, sizeof(*out));
    out->flags = PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT | PLAT_DDSD_PIXELFORMAT | PLAT_DDSD_REFRESHRATE;
    out->width = width;
    out->height = height;
    out->pixelFormat = format;
    out->refreshRate = static_cast<uint32_t>(refresh);
}

// The window the object holds, looked up again: it may have been destroyed.
PlatWnd* WindowOf(void* hwnd, uint32_t sdlId)
{
    // The id comparison rejects a handle that now belongs to a different window.
    PlatWnd* w = PlatWndFromHandle(hwnd);
    return w && w->sdlId == sdlId ? w : nullptr;
}

} // namespace

// ---- records ----

std::recursive_mutex& PlatDDMutex()
{
    // Built in static storage and never destroyed: records may be released by
    // static destructors of the engine.
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    // Recursive because releases nest: PlatDDSurfaceRelease calls PlatDDPaletteRelease, which
    // locks again on the same thread.
    static std::recursive_mutex* m = new (storage) std::recursive_mutex;
    return *m;
}

// These lookups take no lock. The caller must hold it, and keep holding it while using the record.
PlatDD* PlatDDFind(PlatDD* dd) { return FindIn(g_objects, dd, kMagicDD); }
PlatDDSurface* PlatDDFindSurface(PlatDDSurface* s) { return FindIn(g_surfaces, s, kMagicSurface); }
PlatDDPalette* PlatDDFindPalette(PlatDDPalette* p) { return FindIn(g_palettes, p, kMagicPalette); }
PlatDD* PlatDDFirst() { return g_objects; }
PlatDDSurface* PlatDDFirstSurface() { return g_surfaces; }

PlatWnd* PlatDDWindow(const PlatDD* dd) { return WindowOf(dd->hwnd, dd->sdlId); }

void PlatDDLeaveFullscreen(void* hwnd, uint32_t sdlId)
{
    // On another thread the window is left as it is, since SDL window calls belong to the video
    // thread.
    if (!PlatOnVideoThread())
        return;
    if (PlatWnd* w = WindowOf(hwnd, sdlId))
        SDL_SetWindowFullscreen(w->sdl, 0);
}

// Expects a listed object and the lock held. A result of 0 means the object is gone and must not
// be touched.
uint32_t PlatDDDropRef(PlatDD* dd)
{
    if (--dd->refs > 0)
        return dd->refs;
    // Copied now because the record is freed before the window is handled.
    void* hwnd = dd->fullscreen ? dd->hwnd : nullptr;
    const uint32_t sdlId = dd->sdlId;
    FreeObject(dd);
    // The watch runs only while objects exist; PlatDDCreate starts it again with the next first
    // one.
    if (!g_objects)
        PlatDDWatchResets(false);
    // The lock is recursive and this runs inside it; SDL posts the window's new
    // size as events only, so nothing of the caller runs here.
    if (hwnd)
        PlatDDLeaveFullscreen(hwnd, sdlId);
    return 0;
}

// ---- library ----

struct PlatDDModule {
    uint32_t magic;
};

PlatDDModule* PlatDDLoadLibrary()
{
    if (PlatDDInjected(PLAT_DDTEST_LOADLIBRARY))
        return nullptr;
    // Every load returns this same static module, which is why PlatDDFreeLibrary has nothing to
    // do.
    static PlatDDModule module{0x4444446Cu};
    return &module;
}

PlatDDCreateFunc PlatDDGetCreateFunc(PlatDDModule* module)
{
    if (PlatDDInjected(PLAT_DDTEST_GETCREATE) || !module)
        return nullptr;
    return PlatDDCreate;
}

void PlatDDFreeLibrary(PlatDDModule*) {}

// ---- display objects ----

PlatDDResult PlatDDCreate(PlatDD** out)
{
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_CREATE))
        return r;
    // If this is not the video thread yet, starting video may make it so. The second test turns
    // away a thread for which that did not happen.
    if (!PlatOnVideoThread() && !(PlatVideoInit() && PlatOnVideoThread()))
        return PLAT_DDERR_WRONGTHREAD;
    PlatDD* dd = static_cast<PlatDD*>(std::calloc(1, sizeof(PlatDD)));
    if (!dd)
        return PLAT_DDERR_OUTOFMEMORY;
    dd->magic = kMagicDD;
    dd->refs = 1;
    PlatDDGuard lock(PlatDDMutex());
    // Must be tested before the new object is linked, or the list would not look empty for the
    // first one.
    if (!g_objects)
        PlatDDWatchResets(true);
    dd->next = g_objects;
    g_objects = dd;
    *out = dd;
    return PLAT_DD_OK;
}

PlatDDResult PlatDDGetCaps(PlatDD* dd, PlatDDCaps* out)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFind(dd))
        return PLAT_DDERR_INVALIDOBJECT;
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_GETCAPS))
        return r;
    out->caps = PLAT_DDCAPS_BLT | PLAT_DDCAPS_COLORKEY | PLAT_DDCAPS_PALETTE;
    return PLAT_DD_OK;
}

uint32_t PlatDDRelease(PlatDD* dd)
{
    PlatDDGuard lock(PlatDDMutex());
    // A pointer that is not in the list gives 0 and is not read.
    if (!PlatDDFind(dd))
        return 0;
    return PlatDDDropRef(dd);
}

PlatDDResult PlatDDSetCooperativeLevel(PlatDD* dd, void* hwnd, uint32_t flags)
{
    if (!PlatOnVideoThread())
        return PLAT_DDERR_WRONGTHREAD;
    // Carries the window out of the locked block, so that leaving full screen happens after the
    // lock is released.
    void* leaveHwnd = nullptr;
    uint32_t leaveId = 0;
    {
        PlatDDGuard lock(PlatDDMutex());
        if (!PlatDDFind(dd))
            return PLAT_DDERR_INVALIDOBJECT;
        if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_COOPERATIVELEVEL))
            return r;
        const uint32_t exclusive = PLAT_DDSCL_FULLSCREEN | PLAT_DDSCL_EXCLUSIVE;
        // Either flag counts as a wish for exclusive use, but both are then needed and the normal
        // flag is excluded. Full screen alone is refused, and so is a call with none of the three.
        const bool wantsExclusive = (flags & exclusive) != 0;
        if (wantsExclusive && ((flags & exclusive) != exclusive || (flags & PLAT_DDSCL_NORMAL)))
            return PLAT_DDERR_INVALIDPARAMS;
        if (!wantsExclusive && !(flags & PLAT_DDSCL_NORMAL))
            return PLAT_DDERR_INVALIDPARAMS;
        if (wantsExclusive) {
            PlatWnd* w = PlatWndFromHandle(hwnd);
            if (!w)
                return PLAT_DDERR_INVALIDPARAMS;
            if (AnyExclusiveOtherThan(dd))
                return PLAT_DDERR_EXCLUSIVEMODEALREADYSET;
            // Only records the window; nothing changes on screen until PlatDDSetDisplayMode.
            dd->hwnd = hwnd;
            dd->sdlId = w->sdlId;
            dd->exclusive = true;
            dd->level = flags;
            return PLAT_DD_OK;
        }
        // Read before the fields below change, because the caller may pass a different window to
        // replace this one.
        if (dd->fullscreen) {
            leaveHwnd = dd->hwnd;
            leaveId = dd->sdlId;
        }
        dd->exclusive = false;
        dd->fullscreen = false;
        dd->level = flags;
        // A null window keeps the one recorded earlier. The mode also stays recorded, so it still
        // supplies the default format for offscreen surfaces.
        if (hwnd) {
            dd->hwnd = hwnd;
            PlatWnd* w = PlatWndFromHandle(hwnd);
            dd->sdlId = w ? w->sdlId : 0;
        }
    }
    if (leaveHwnd)
        PlatDDLeaveFullscreen(leaveHwnd, leaveId);
    return PLAT_DD_OK;
}

// Checks under the lock, changes the window without it, then records the mode under the lock
// again. A failure before the last phase leaves the recorded mode and the surfaces as they were,
// although the window may already have a new size.
PlatDDResult PlatDDSetDisplayMode(PlatDD* dd, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate,
                                  uint32_t flags)
{
    if (!PlatOnVideoThread())
        return PLAT_DDERR_WRONGTHREAD;
    void* hwnd = nullptr;
    uint32_t sdlId = 0;
    {
        PlatDDGuard lock(PlatDDMutex());
        if (!PlatDDFind(dd))
            return PLAT_DDERR_INVALIDOBJECT;
        if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_DISPLAYMODE))
            return r;
        if (flags != 0)
            return PLAT_DDERR_INVALIDPARAMS;
        if (!dd->exclusive || !PlatDDWindow(dd))
            return PLAT_DDERR_NOEXCLUSIVEMODE;
        if (width < 1 || height < 1 || width > kMaxModeSide || height > kMaxModeSide ||
            (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
            !RefreshOffered(refreshRate))
            return PLAT_DDERR_UNSUPPORTEDMODE;
        hwnd = dd->hwnd;
        sdlId = dd->sdlId;
    }
    // The window is sized outside the lock: its procedure runs meanwhile.
    PlatWnd* w = WindowOf(hwnd, sdlId);
    if (w && (w->width != width || w->height != height))
        PlatSetWindowPos(hwnd, 0, 0, width, height, 0);
    // The resize can run the window's procedure, which may destroy the window or choose another
    // size, so the old pointer is not reused and the size is checked.
    w = WindowOf(hwnd, sdlId);
    if (!w || w->width != width || w->height != height)
        return PLAT_DDERR_GENERIC;
    if (SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return PLAT_DDERR_GENERIC;
    // The screen starts black, as after a mode switch.
    for (int32_t y = 0; y < w->frame.height; ++y) {
        uint32_t* row = PlatFrameRow(&w->frame, y);
        for (int32_t x = 0; x < w->frame.width; ++x)
            row[x] = 0xFF000000u;
    }
    // Marks the whole frame as changed before the redraw is asked for.
    PlatFrameTouch(&w->frame, PlatRectMake(0, 0, w->frame.width, w->frame.height));
    PlatFrameRedraw(&w->frame);

    PlatDDGuard lock(PlatDDMutex());
    // The object may have been released while the lock was open.
    if (!PlatDDFind(dd))
        return PLAT_DDERR_INVALIDOBJECT;
    uint32_t masks[3];
    PlatDDMasks16(masks);
    // Every existing surface of the object is lost, offscreen ones included, even when the new
    // mode equals the old one.
    LoseSurfacesOf(dd);
    dd->fullscreen = true;
    dd->modeSet = true;
    dd->modeId++;
    dd->width = width;
    dd->height = height;
    dd->refreshRate = refreshRate;
    dd->format = PlatDDDisplayFormat(bitsPerPixel, masks);
    return PLAT_DD_OK;
}

PlatDDResult PlatDDGetDisplayMode(PlatDD* dd, PlatDDSurfaceDesc* out)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFind(dd))
        return PLAT_DDERR_INVALIDOBJECT;
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    if (!dd->modeSet)
        return PLAT_DDERR_GENERIC;
    FillDesc(out, dd->width, dd->height, dd->format, dd->refreshRate ? dd->refreshRate : kListedRefresh);
    out->flags |= PLAT_DDSD_PITCH;
    // The same pitch that CreatePrimary would give its surface in this mode, the longer primary
    // padding included.
    out->pitch = static_cast<int32_t>(PitchOf(dd->width, dd->format.bitCount, true));
    return PLAT_DD_OK;
}

PlatDDResult PlatDDEnumDisplayModes(PlatDD* dd, uint32_t flags, PlatDDEnumModesFunc fn, void* user)
{
    if (!PlatOnVideoThread())
        return PLAT_DDERR_WRONGTHREAD;
    uint32_t masks[3];
    {
        PlatDDGuard lock(PlatDDMutex());
        if (!PlatDDFind(dd))
            return PLAT_DDERR_INVALIDOBJECT;
        if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_ENUMMODES))
            return r;
        if (flags != 0 || !fn)
            return PLAT_DDERR_INVALIDPARAMS;
        // Fetched under the lock, because the loop below calls fn without it.
        PlatDDMasks16(masks);
    }
    int32_t deskWidth = 0;
    int32_t deskHeight = 0;
    int32_t deskBits = 0;
    if (!PlatDesktopMode(&deskWidth, &deskHeight, &deskBits))
        return PLAT_DDERR_GENERIC;
    // Tells whether the table already has the desktop's size, so that it is not listed twice.
    bool deskListed = false;
    for (const ModeSize& size : kModeSizes)
        deskListed |= size.width == deskWidth && size.height == deskHeight;
    const size_t count = sizeof(kModeSizes) / sizeof(kModeSizes[0]);
    // The extra round at i == count is the desktop's own size. A 1366 by 768 desktop gets six
    // table sizes plus its own, each in four depths: 28 calls. With 1024 by 768 the own size is
    // already listed, which leaves 24.
    for (size_t i = 0; i <= count; ++i) {
        // The table's sizes that fit the desktop, then the desktop's own.
        ModeSize size = i < count ? kModeSizes[i] : ModeSize{deskWidth, deskHeight};
        if (i < count && (size.width > deskWidth || size.height > deskHeight))
            continue;
        if (i == count && (deskListed || size.width > kMaxModeSide || size.height > kMaxModeSide))
            continue;
        for (int32_t depth : kModeDepths) {
            // Lives for one call only, so fn must copy what it wants to keep.
            PlatDDSurfaceDesc mode;
            FillDesc(&mode, size.width, size.height, PlatDDDisplayFormat(depth, masks), kListedRefresh);
            // Stopping early is a normal end, not an error.
            if (fn(&mode, user) == PLAT_DDENUMRET_CANCEL)
                return PLAT_DD_OK;
        }
    }
    return PLAT_DD_OK;
}

PlatDDResult PlatDDCreateSurface(PlatDD* dd, const PlatDDSurfaceDesc* desc, PlatDDSurface** out)
{
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    *out = nullptr;
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFind(dd))
        return PLAT_DDERR_INVALIDOBJECT;
    if (!desc)
        return PLAT_DDERR_INVALIDPARAMS;
    // The caps field is read only when its flag says that it is filled in.
    const bool primary = (desc->flags & PLAT_DDSD_CAPS) && (desc->caps & PLAT_DDSCAPS_PRIMARYSURFACE);
    return primary ? CreatePrimary(dd, out) : CreateOffscreen(dd, desc, out);
}

PlatDDResult PlatDDCreatePalette(PlatDD* dd, uint32_t caps, const PlatPaletteEntry* entries, PlatDDPalette** out)
{
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    *out = nullptr;
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFind(dd))
        return PLAT_DDERR_INVALIDOBJECT;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_CREATEPALETTE))
        return r;
    const uint32_t count = PaletteSize(caps);
    // An unclear size is refused like a missing table. The caller must supply as many entries as
    // the caps name, 256 for the 8-bit kind, since all of them are copied.
    if (!count || !entries)
        return PLAT_DDERR_INVALIDPARAMS;
    PlatDDPalette* p = static_cast<PlatDDPalette*>(std::calloc(1, sizeof(PlatDDPalette)));
    if (!p)
        return PLAT_DDERR_OUTOFMEMORY;
    p->magic = kMagicPalette;
    p->refs = 1;
    p->owner = dd;
    p->caps = caps;
    p->count = count;
    std::memcpy(p->entries, entries, count * sizeof(PlatPaletteEntry));
    p->version = 1;
    p->next = g_palettes;
    g_palettes = p;
    // Balanced by PlatDDDropRef when the palette's last reference goes.
    dd->refs++;
    *out = p;
    return PLAT_DD_OK;
}

// ---- releases of surfaces and palettes ----

uint32_t PlatDDPaletteRelease(PlatDDPalette* p)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFindPalette(p))
        return 0;
    if (--p->refs > 0)
        return p->refs;
    // Saved before the free. The owner's reference is dropped last, because that may free the
    // display object too.
    PlatDD* owner = p->owner;
    Unlink(g_palettes, p);
    p->magic = 0;
    std::free(p);
    PlatDDDropRef(owner);
    return 0;
}

uint32_t PlatDDSurfaceRelease(PlatDDSurface* s)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFindSurface(s))
        return 0;
    if (--s->refs > 0)
        return s->refs;
    PlatDD* owner = s->owner;
    // Makes room for a new primary; otherwise CreatePrimary would keep refusing and the pointer
    // would dangle.
    if (owner->primary == s)
        owner->primary = nullptr;
    PlatDDPalette* palette = s->palette;
    Unlink(g_surfaces, s);
    s->magic = 0;
    std::free(s->bits);
    std::free(s);
    // The surface holds a reference on its palette. Its reference on the owner is still in place
    // here and keeps the owner alive until the last step.
    if (palette)
        PlatDDPaletteRelease(palette);
    PlatDDDropRef(owner);
    return 0;
}
