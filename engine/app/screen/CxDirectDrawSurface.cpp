// CxDirectDrawSurface: a surface of the full-screen layer behind the drawing
// surface.  The cache lock maps its pixels; fast copies between two of them stay
// in the layer.
#include "app/screen/CxDirectDrawSurface.h"

#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "platform/PlatDDraw.h"

#include <cstring>

// Keeps a drawing surface's pixels in a display-layer surface that AllocData creates through the
// shared g_pDirectDraw and FreeData releases. The pixels have an address only while mapped, so
// m_pBits doubles as the mapped flag: the first Lock, or a save or restore of the temp file, maps
// them through MapSurface, and UnlockSurface clears it again. Blits to another surface of this
// kind go to the layer without mapping, and others fall back to the base class. Colour key and
// palette are stored in the base first and passed on once a layer surface exists.
PlatDD* g_pDirectDraw = nullptr;

namespace {

// Builds a mask of nBits ones moved up by nShift. For 5-6-5 pixels, red is ChannelMask(5, 11) = 31
// << 11 = 0xF800 and green is ChannelMask(6, 5) = 63 << 5 = 0x07E0.
uint32_t ChannelMask(int32_t nBits, int32_t nShift) { return nBits <= 0 ? 0u : ((1u << nBits) - 1u) << nShift; }

uint32_t IndexedFlag(int32_t nBpp)
{
    switch (nBpp) {
    case 1:
        return PLAT_DDPF_PALETTEINDEXED1;
    case 2:
        return PLAT_DDPF_PALETTEINDEXED2;
    case 4:
        return PLAT_DDPF_PALETTEINDEXED4;
    default:
        return PLAT_DDPF_PALETTEINDEXED8;
    }
}

uint32_t PaletteCaps(int32_t nBpp)
{
    switch (nBpp) {
    case 1:
        return PLAT_DDPCAPS_1BIT;
    case 2:
        return PLAT_DDPCAPS_2BIT;
    case 4:
        return PLAT_DDPCAPS_4BIT;
    default:
        return PLAT_DDPCAPS_8BIT | PLAT_DDPCAPS_ALLOW256;
    }
}

// The full-screen surface behind a destination, when it is one.
CxDirectDrawSurface* AsDirectDraw(CxDrawSurface* pSurface)
{
    // The flag is tested first and the cast then confirms the type, so a surface that carries the
    // flag but is of another class also gives null.
    if (!pSurface || !pSurface->TestUserFlags(KIV_SURF_DIRECTDRAW))
        return nullptr;
    return dynamic_cast<CxDirectDrawSurface*>(pSurface);
}

} // namespace

CxDirectDrawSurface::CxDirectDrawSurface()
    : m_pSurface(nullptr),
      m_pDDPalette(nullptr),
      m_b3DDevice(false),
      m_bSystemMemory(false),
      m_bQuietErrors(false),
      m_bRestored(false)
{
    // AsDirectDraw looks for this flag, so without it blits onto this surface would take the base
    // class path.
    SetUserFlags(KIV_SURF_DIRECTDRAW);
}

CxDirectDrawSurface::~CxDirectDrawSurface()
{
    // Here, not in the base destructor: only this class can release the layer's
    // surface (the base would free the mapped pixels as its own).
    Destroy();
}

PlatDDSurface* CxDirectDrawSurface::GetDirectDrawSurface() { return m_pSurface; }
void CxDirectDrawSurface::Set3DDevice(bool bOn) { m_b3DDevice = bOn; }
bool CxDirectDrawSurface::Is3DDevice() { return m_b3DDevice; }
void CxDirectDrawSurface::SetSystemMemory(bool bOn) { m_bSystemMemory = bOn; }
bool CxDirectDrawSurface::IsSystemMemory() { return m_bSystemMemory; }

void CxDirectDrawSurface::Fail(int32_t nCode, const char* pszText)
{
    if (!m_bQuietErrors) {
        SetError(this, nCode, "%s", pszText);
        return;
    }
    // The code is stored even when quiet, so methods that return or test m_nError still see the
    // failure.
    m_nError = nCode;
    ConsolePrintf("\n%s (error %ld)", pszText, static_cast<long>(nCode));
}

// ---------------------------------------------------------------------------
// Mapping the pixels

int32_t CxDirectDrawSurface::MapSurface(PlatDDSurface* pSurface, bool bReport)
{
    if (!pSurface) {
        if (bReport)
            Fail(KIV_ERR_UNKNOWN, "No surface available.");
        return PLAT_DDERR_INVALIDOBJECT;
    }
    // An existing mapping is kept as it is, so the layer is not locked a second time.
    if (m_pBits)
        return PLAT_DD_OK;
    // The lost state has to be read before the restore, because a restored surface no longer
    // reports it.
    const bool bLost = PlatDDSurfaceIsLost(pSurface) == PLAT_DDERR_SURFACELOST;
    PlatDDResult r = PlatDDSurfaceRestore(pSurface);
    if (r != PLAT_DD_OK)
        return r; // stays unmapped; a later lock tries again
    // Set before the lock is tried, so the loss of the picture is remembered even if that lock
    // then fails.
    if (bLost)
        m_bRestored.store(true);
    PlatDDSurfaceDesc desc;
    // Waits without a limit until pending drawing on the surface ends; any other result leaves the
    // loop.
    do
        r = PlatDDSurfaceLock(pSurface, nullptr, &desc, 0);
    while (r == PLAT_DDERR_WASSTILLDRAWING);
    if (r != PLAT_DD_OK) {
        if (bReport)
            Fail(KIV_ERR_UNKNOWN, "Could not lock surface.");
        return r;
    }
    m_pBits = static_cast<uint8_t*>(desc.surface);
    // The pitch of the lock: the primary's rows differ from the back surface's.
    m_nPitch = desc.pitch;
    // Counted in whole rows of the pitch, which may be wider than the picture: a pitch of 1280 and
    // 480 rows give 614400 bytes.
    m_nBitsSize = static_cast<uint32_t>(desc.pitch) * static_cast<uint32_t>(desc.height);
    return PLAT_DD_OK;
}

int32_t CxDirectDrawSurface::LockSurface(PlatDDSurface* pSurface)
{
    // The result of the mapping is dropped, so after a failed restore only a null m_pBits tells
    // the caller that nothing is mapped.
    MapSurface(pSurface, true);
    return m_nError;
}

void CxDirectDrawSurface::UnlockSurface(PlatDDSurface* pSurface)
{
    // Does nothing when no mapping was made, so a failed lock can still be paired with an unlock.
    if (!pSurface || !m_pBits)
        return;
    PlatDDSurfaceUnlock(pSurface, nullptr);
    m_pBits = nullptr;
    m_nBitsSize = 0;
}

// ---------------------------------------------------------------------------
// Blits, key and palette

void CxDirectDrawSurface::FastCopyTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc)
{
    // The unchecked cast relies on the callers, which have tested pDest with AsDirectDraw.
    CxDirectDrawSurface* pTarget = static_cast<CxDirectDrawSurface*>(pDest);
    if (!m_pSurface || !pTarget->m_pSurface)
        return;
    // CxRect includes its last pixel: a 640x480 surface gives (0, 0, 639, 479), which becomes (0,
    // 0, 640, 480) for the layer.
    const CxRect src = pSrc ? *pSrc : CxRect(0, 0, m_nWidth - 1, m_nHeight - 1);
    // The layer's rectangles end one past the last pixel.
    const PlatRect rect{src.left, src.top, src.right + 1, src.bottom + 1};
    const uint32_t flags = m_nColorKey != KIV_NO_KEY ? PLAT_DDBLTFAST_SRCCOLORKEY : PLAT_DDBLTFAST_NOCOLORKEY;
    PlatDDSurfaceBltFast(pTarget->m_pSurface, x, y, m_pSurface, &rect, flags);
}

int32_t CxDirectDrawSurface::BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                                   const ST_BLIT_EFFECT* pFx)
{
    if (!AsDirectDraw(pDest))
        return CxDrawSurface::BltTo(pDest, x, y, pSrc, nKey, pFx);
    FastCopyTo(pDest, x, y, pSrc);
    return m_nError;
}

int32_t CxDirectDrawSurface::Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                                 const ST_BLIT_EFFECT* pFx)
{
    if (!AsDirectDraw(pDest))
        return CxDrawSurface::Blt(pDest, pDestRect, pSrc, nKey, pFx);
    const CxPoint at = pDestRect ? pDestRect->TopLeft() : CxPoint(0, 0);
    FastCopyTo(pDest, at.x, at.y, pSrc);
    return m_nError;
}

void CxDirectDrawSurface::SetColorKey(int32_t nKey)
{
    CxDrawSurface::SetColorKey(nKey);
    if (!m_pSurface)
        return;
    // -1 means no key: as a key value it would match white at 16 bits.
    const PlatDDColorKey key{static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey)};
    // Low and high ends of the key range are equal, so exactly one colour is transparent.
    PlatDDSurfaceSetColorKey(m_pSurface, PLAT_DDCKEY_SRCBLT, nKey == KIV_NO_KEY ? nullptr : &key);
}

void CxDirectDrawSurface::SetPalette(const uint8_t* pRGB)
{
    CxDrawSurface::SetPalette(pRGB);
    // Colours set before the layer's surface exists stay in m_aPalette, and AllocData hands them
    // over later.
    if (m_nBpp > 8 || m_nBpp < 1 || !m_pSurface)
        return;
    // Only the depth's 2^depth entries: a smaller palette holds no more.
    const uint32_t nCount = 1u << m_nBpp;
    PlatPaletteEntry entries[256];
    for (uint32_t i = 0; i < nCount; i++)
        entries[i] = PlatPaletteEntry{m_aPalette[i * 3], m_aPalette[i * 3 + 1], m_aPalette[i * 3 + 2], 0};
    // An existing palette object is changed in place and stays attached to the surface.
    if (m_pDDPalette) {
        PlatDDPaletteSetEntries(m_pDDPalette, 0, 0, nCount, entries);
        return;
    }
    if (!g_pDirectDraw)
        return;
    if (PlatDDCreatePalette(g_pDirectDraw, PaletteCaps(m_nBpp), entries, &m_pDDPalette) != PLAT_DD_OK) {
        m_pDDPalette = nullptr;
        Fail(KIV_ERR_UNKNOWN, "DirectDraw::CreatePalette() failed");
        return;
    }
    PlatDDSurfaceSetPalette(m_pSurface, m_pDDPalette);
}

// ---------------------------------------------------------------------------
// Cache

int CxDirectDrawSurface::Lock()
{
    m_nLockCount++;
    // Touch comes before m_pSurface is read, so a surface made during that call is the one that
    // gets locked.
    const int r = Touch();
    if (m_nLockCount == 1)
        LockSurface(m_pSurface);
    return r;
}

void CxDirectDrawSurface::Unlock()
{
    // Tested before the count drops, so only the outermost of nested locks unmaps the pixels.
    if (m_nLockCount == 1)
        UnlockSurface(m_pSurface);
    m_nLockCount--;
}

int CxDirectDrawSurface::IsLocked() { return (m_pBits && m_nLockCount > 0) ? 1 : 0; }

int CxDirectDrawSurface::AllocData()
{
    // Without a display object this still returns 1 if no error is set, and m_pSurface stays null.
    if (m_nError || !g_pDirectDraw)
        return m_nError == 0;
    PlatDDSurfaceDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.flags = PLAT_DDSD_CAPS | PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT | PLAT_DDSD_PIXELFORMAT;
    desc.width = m_nWidth;
    desc.height = m_nHeight;
    if (m_nBpp <= 8) {
        // A palettised surface of its own depth, not the display's format.
        desc.pixelFormat.flags = IndexedFlag(m_nBpp);
        desc.pixelFormat.bitCount = static_cast<uint32_t>(m_nBpp);
    } else {
        desc.pixelFormat.flags = PLAT_DDPF_RGB;
        desc.pixelFormat.bitCount = static_cast<uint32_t>(m_nBpp);
        desc.pixelFormat.redMask = ChannelMask(m_nRedBits, m_nGreenBits + m_nBlueBits);
        desc.pixelFormat.greenMask = ChannelMask(m_nGreenBits, m_nBlueBits);
        desc.pixelFormat.blueMask = ChannelMask(m_nBlueBits, 0);
    }
    desc.caps = PLAT_DDSCAPS_OFFSCREENPLAIN | (m_b3DDevice ? PLAT_DDSCAPS_3DDEVICE : 0u) |
                (m_bSystemMemory ? PLAT_DDSCAPS_SYSTEMMEMORY : 0u);
    PlatDDSurface* pSurface = nullptr;
    if (PlatDDCreateSurface(g_pDirectDraw, &desc, &pSurface) != PLAT_DD_OK || !pSurface) {
        Fail(KIV_ERR_UNKNOWN, "Unable to create DirectDraw Surface");
        return 0;
    }
    PlatDDSurfaceDesc got;
    if (PlatDDSurfaceGetDesc(pSurface, &got) == PLAT_DD_OK)
        m_nPitch = got.pitch;
    m_pSurface = pSurface;
    // Key and palette are sent again because a new layer surface has neither; both calls need
    // m_pSurface to be set already.
    SetColorKey(m_nColorKey);
    if (m_nBpp <= 8)
        SetPalette(m_aPalette);
    return m_nError == 0;
}

void CxDirectDrawSurface::FreeData()
{
    if (m_pDDPalette)
        PlatDDPaletteRelease(m_pDDPalette);
    m_pDDPalette = nullptr;
    if (m_pSurface)
        PlatDDSurfaceRelease(m_pSurface);
    m_pSurface = nullptr;
    m_pBits = nullptr;
    m_nBitsSize = 0;
}

int CxDirectDrawSurface::SaveToFile()
{
    if (m_pBits || !m_pSurface)
        return CxCachedObject::SaveToFile();
    // This temporary mapping leaves m_nLockCount alone and is undone below, so the surface ends up
    // unmapped as it was before.
    if (MapSurface(m_pSurface, false) != PLAT_DD_OK)
        return 0; // nothing reachable to save
    const int r = CxCachedObject::SaveToFile();
    UnlockSurface(m_pSurface);
    return r;
}

int CxDirectDrawSurface::RestoreFromFile()
{
    // Mapping is worthwhile only when there is a file to read and the pixels are not mapped yet.
    if (!HasTempFile() || m_pBits || !m_pSurface)
        return CxCachedObject::RestoreFromFile();
    if (MapSurface(m_pSurface, false) != PLAT_DD_OK)
        return CxCachedObject::RestoreFromFile(); // the file goes; the pixels start empty
    const int r = CxCachedObject::RestoreFromFile();
    UnlockSurface(m_pSurface);
    return r;
}
