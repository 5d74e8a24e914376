// Surfaces and palettes of the full-screen layer: descriptions, lock and unlock,
// colour keys, palettes, the fast copy, loss and restore.
#include "platform/PlatDDrawInternal.h"
#include "platform/PlatRectInternal.h"

#include <cstring>

namespace {

// The memset comes first, so the surface pointer stays null and the flags name exactly the fields
// filled here. PlatDDSurfaceLock adds the pointer and its flag afterwards. Callers hold the mutex
// and have already found the surface live.
void Describe(const PlatDDSurface* s, PlatDDSurfaceDesc* out)
{
    std::memset(out, 0, sizeof(*out));
    out->flags = PLAT_DDSD_CAPS | PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT | PLAT_DDSD_PITCH | PLAT_DDSD_PIXELFORMAT;
    out->width = s->width;
    out->height = s->height;
    out->pitch = s->pitch;
    out->pixelFormat = s->format;
    out->caps = s->caps;
}

bool IsPrimary(const PlatDDSurface* s) { return s->owner->primary == s; }

// The dirty area is one rectangle that grows by union. A change to an off-screen surface leaves no
// mark.
void MarkChanged(PlatDDSurface* s, const PlatRect& r)
{
    if (IsPrimary(s))
        s->dirty = PlatRectUnion(s->dirty, r);
}

PlatRect Whole(const PlatDDSurface* s) { return PlatRectMake(0, 0, s->width, s->height); }

// An injected "still drawing" is waited out by callers that asked to wait (up to
// a bound, in case a test made it permanent).
PlatDDResult Injected(PlatDDTestCall call, bool wait)
{
    PlatDDResult r = PlatDDInjected(call);
    // One first try plus at most 1000 repeats. With three "still drawing" results queued, a
    // waiting caller gets the fourth result, while one that did not ask to wait gets the first.
    // Any other result ends the loop at once.
    for (int i = 0; wait && r == PLAT_DDERR_WASSTILLDRAWING && i < 1000; ++i)
        r = PlatDDInjected(call);
    return r;
}

// Locked, and the surface's record when it is live; also applies a renderer reset.
PlatDDSurface* Live(PlatDDSurface* s)
{
    // The reset goes first so that the lost flag callers test next is current. The pointer comes
    // from outside and must not be read before the lookup has found it.
    PlatDDApplyReset();
    return PlatDDFindSurface(s);
}

} // namespace

PlatDDResult PlatDDSurfaceGetCaps(PlatDDSurface* s, uint32_t* caps)
{
    // The guard holds the mutex until the function returns, so the early returns below release it
    // too.
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    if (!caps)
        return PLAT_DDERR_INVALIDPARAMS;
    *caps = s->caps;
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceGetDesc(PlatDDSurface* s, PlatDDSurfaceDesc* out)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    if (!out)
        return PLAT_DDERR_INVALIDPARAMS;
    // The lost flag is not tested: a lost surface can still be described.
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_GETDESC))
        return r;
    Describe(s, out);
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceLock(PlatDDSurface* s, const PlatRect* rect, PlatDDSurfaceDesc* out, uint32_t flags)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    // Locks cover the whole surface. A rectangle is refused even when it spans all of it, as is
    // any flag besides the wait one.
    if (rect || !out || (flags & ~PLAT_DDLOCK_WAIT))
        return PLAT_DDERR_INVALIDPARAMS;
    if (PlatDDResult r = Injected(PLAT_DDTEST_LOCK, (flags & PLAT_DDLOCK_WAIT) != 0))
        return r;
    if (s->lost)
        return PLAT_DDERR_SURFACELOST;
    if (s->locked)
        return PLAT_DDERR_SURFACEBUSY;
    // This flag outlives the mutex, which is released on return while the caller still writes
    // through the pointer. Until PlatDDSurfaceUnlock clears it, a second lock or a fast copy
    // touching this surface gets PLAT_DDERR_SURFACEBUSY.
    s->locked = true;
    Describe(s, out);
    out->flags |= PLAT_DDSD_LPSURFACE;
    out->surface = s->bits;
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceUnlock(PlatDDSurface* s, const PlatRect* rect)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    if (rect)
        return PLAT_DDERR_INVALIDPARAMS;
    if (!s->locked)
        return PLAT_DDERR_NOTLOCKED;
    // Loss is not tested here, so a lock taken before the surface was lost can still be ended.
    s->locked = false;
    // Anything may have been written through the lock.
    MarkChanged(s, Whole(s));
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceSetColorKey(PlatDDSurface* s, uint32_t flags, const PlatDDColorKey* key)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    // A null key is valid and removes the key. A range with low equal to high is one colour; low 5
    // with high 3 is refused.
    if (flags != PLAT_DDCKEY_SRCBLT || (key && key->low > key->high))
        return PLAT_DDERR_INVALIDPARAMS;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_SETCOLORKEY))
        return r;
    s->hasKey = key != nullptr;
    s->keyLow = key ? key->low : 0u;
    s->keyHigh = key ? key->high : 0u;
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceSetPalette(PlatDDSurface* s, PlatDDPalette* palette)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    if (palette && !PlatDDFindPalette(palette))
        return PLAT_DDERR_INVALIDOBJECT;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_SETPALETTE))
        return r;
    if (s->format.flags & PLAT_DDPF_RGB)
        return PLAT_DDERR_INVALIDPIXELFORMAT;
    // The palette must cover every pixel value of the surface: 8 bits per pixel need exactly 256
    // entries. Null skips the test and detaches the current palette.
    if (palette && palette->count != (1u << s->format.bitCount))
        return PLAT_DDERR_INVALIDPIXELFORMAT;
    // Setting the same palette again changes neither the reference count nor the dirty area.
    if (palette == s->palette)
        return PLAT_DD_OK;
    // The surface holds one reference to its palette. The new one is counted and stored before the
    // old one is released, so the surface never points at a palette it has given up.
    if (palette)
        palette->refs++;
    PlatDDPalette* old = s->palette;
    s->palette = palette;
    if (old)
        PlatDDPaletteRelease(old);
    MarkChanged(s, Whole(s));
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceBltFast(PlatDDSurface* dst, int32_t x, int32_t y, PlatDDSurface* src, const PlatRect* srcRect,
                                  uint32_t flags)
{
    PlatDDGuard lock(PlatDDMutex());
    // Live has already applied a pending reset for both surfaces, so the source needs only the
    // lookup.
    if (!Live(dst) || !PlatDDFindSurface(src))
        return PLAT_DDERR_INVALIDOBJECT;
    if (flags & ~(PLAT_DDBLTFAST_SRCCOLORKEY | PLAT_DDBLTFAST_WAIT))
        return PLAT_DDERR_INVALIDPARAMS;
    if (PlatDDResult r = Injected(PLAT_DDTEST_BLTFAST, (flags & PLAT_DDBLTFAST_WAIT) != 0))
        return r;
    if (dst->lost || src->lost)
        return PLAT_DDERR_SURFACELOST;
    if (dst->locked || src->locked)
        return PLAT_DDERR_SURFACEBUSY;
    if (!PlatDDFormatSame(dst->format, src->format))
        return PLAT_DDERR_INVALIDPIXELFORMAT;
    const PlatRect r = srcRect ? *srcRect : Whole(src);
    // Nothing is clipped: an empty source rectangle, or one reaching outside the source, fails the
    // call. The destination is held to the same rule below. With a width of 640 and w = 100, x =
    // 540 is the last column accepted.
    if (PlatRectEmpty(r) || !PlatRectContains(Whole(src), r))
        return PLAT_DDERR_INVALIDRECT;
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    // 64-bit sums: x and y are the caller's.
    if (x < 0 || y < 0 || int64_t(x) + w > dst->width || int64_t(y) + h > dst->height)
        return PLAT_DDERR_INVALIDRECT;
    const bool keyed = (flags & PLAT_DDBLTFAST_SRCCOLORKEY) != 0;
    // Asking for a keyed copy from a surface without a key is an error, not a plain copy.
    if (keyed && !src->hasKey)
        return PLAT_DDERR_NOCOLORKEY;
    PlatDDCopyPixels(dst, x, y, src, r.left, r.top, w, h, keyed);
    // The 32-bit sums cannot overflow here, because the bounds test above has passed.
    MarkChanged(dst, PlatRectMake(x, y, x + w, y + h));
    return PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceIsLost(PlatDDSurface* s)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    return s->lost ? PLAT_DDERR_SURFACELOST : PLAT_DD_OK;
}

PlatDDResult PlatDDSurfaceRestore(PlatDDSurface* s)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!Live(s))
        return PLAT_DDERR_INVALIDOBJECT;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_RESTORE))
        return r;
    if (!s->lost)
        return PLAT_DD_OK;
    const PlatDD* dd = s->owner;
    // A lost primary comes back only while its owner is exclusive, has a mode set and is in the
    // mode the surface carries. Off-screen surfaces skip this test.
    if (IsPrimary(s) && (!dd->exclusive || !dd->modeSet || s->modeId != dd->modeId))
        return PLAT_DDERR_WRONGMODE;
    // The old picture is not recovered. The surface comes back zeroed, and the caller has to draw
    // it again.
    std::memset(s->bits, 0, s->size);
    s->lost = false;
    MarkChanged(s, Whole(s));
    return PLAT_DD_OK;
}

// ---- palettes ----

PlatDDResult PlatDDPaletteSetEntries(PlatDDPalette* p, uint32_t flags, uint32_t start, uint32_t count,
                                     const PlatPaletteEntry* entries)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFindPalette(p))
        return PLAT_DDERR_INVALIDOBJECT;
    // Subtracting avoids a sum that could wrap: start 1 with count 0xFFFFFFFF would add up to 0.
    // With 256 entries and start 250, at most 6 may follow. A start equal to the size passes with
    // count 0 and copies nothing.
    if (flags != 0 || !entries || start > p->count || count > p->count - start)
        return PLAT_DDERR_INVALIDPARAMS;
    if (PlatDDResult r = PlatDDInjected(PLAT_DDTEST_SETENTRIES))
        return r;
    std::memcpy(p->entries + start, entries, count * sizeof(PlatPaletteEntry));
    // The new version number is the only trace of the change left here; no surface is marked
    // dirty.
    p->version++;
    return PLAT_DD_OK;
}

PlatDDResult PlatDDPaletteGetEntries(PlatDDPalette* p, uint32_t flags, uint32_t start, uint32_t count,
                                     PlatPaletteEntry* out)
{
    PlatDDGuard lock(PlatDDMutex());
    if (!PlatDDFindPalette(p))
        return PLAT_DDERR_INVALIDOBJECT;
    if (flags != 0 || !out || start > p->count || count > p->count - start)
        return PLAT_DDERR_INVALIDPARAMS;
    // The range test above keeps this read inside the table, and out must have room for count
    // entries.
    std::memcpy(out, p->entries + start, count * sizeof(PlatPaletteEntry));
    return PLAT_DD_OK;
}
