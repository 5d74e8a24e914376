// CxDrawSurface: construction, creation, copies, pixel formats, the palette and its
// 8-to-16-bit lookup table, depth conversion and the cache payload.
#include "graphics/CxSurf.h"

#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurfaceLock.h"

#include <cassert>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

// Keeps a surface's description (size, depth, pitch, format, palette) apart from its pixel memory.
// CreateSurface only records the description; the memory comes from AllocData, which sizes it from
// pitch times height, and goes through FreeData, both acting as the cache payload. Code that reads
// or writes pixels therefore takes a CxSurfaceLock first and only then uses m_pBits. The channel
// widths set by SetPixelFormat drive packing in RGBToPixel and unpacking in DecodePixel, and depth
// conversion chains the two through a temporary copy. The external flag marks memory owned by the
// caller, which AllocData and FreeData leave untouched.
uint8_t g_nScreenPixelFormat = 0;
int g_bMMX = 0;
int g_bSSE2 = 0;

namespace {
// Set after the first surface has probed the processor, so later constructions reuse g_bMMX and
// g_bSSE2.
bool s_bMMXProbed = false;

// The 20 system colours: entries 0-9 and 246-255 of the default palette.
const uint8_t kSystemLow[10][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
const uint8_t kSystemHigh[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

// Channel widths (red, green, blue) of a 16-bit format code for re-packing: 5-5-5
// unless the code widens one channel to 6.
void Widths16(int32_t nFormat, int& r, int& g, int& b)
{
    r = g = b = 5;
    if (nFormat == KIV_PF_565)
        g = 6;
    else if (nFormat == KIV_PF_556)
        b = 6;
    else if (nFormat == KIV_PF_655)
        r = 6;
}

// The 16-bit format of code 0: the screen's, 5-5-5 before a screen exists.
int32_t DefaultFormat16() { return g_nScreenPixelFormat ? int32_t(g_nScreenPixelFormat) : int32_t(KIV_PF_555); }

// A 32-bit shift of a 32-bit value is undefined in C++, hence the separate case. Mask(5) is 31 and
// Mask(0) is 0.
inline uint32_t Mask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }
} // namespace

// Returns 0 when CPUID leaf 1 is not available and on processors other than x86, so callers then
// stay on their plain code path.
int KivHasMMX()
{
    // Processor feature word of CPUID leaf 1, bit 23.
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return (edx & (1u << 23)) ? 1 : 0;
#endif
    return 0;
}

int KivHasSSE2()
{
    // Processor feature word of CPUID leaf 1, bit 26.
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return (edx & (1u << 26)) ? 1 : 0;
#endif
    return 0;
}

void SetDefaultPalette(uint8_t* pPalette)
{
    assert(pPalette);
    // The grey ramp fills all 256 entries first; the system colours then overwrite both ends, so
    // the order matters.
    for (int i = 0; i < 256; i++)
        pPalette[i * 3] = pPalette[i * 3 + 1] = pPalette[i * 3 + 2] = static_cast<uint8_t>(i);
    std::memcpy(pPalette, kSystemLow, sizeof(kSystemLow));
    // The upper block starts at byte 738 and its 30 bytes end exactly at 768, the size of the
    // palette.
    std::memcpy(pPalette + 246 * 3, kSystemHigh, sizeof(kSystemHigh));
}

uint8_t NearestColor(const uint8_t* pPalette, int32_t r, int32_t g, int32_t b, int32_t nCount)
{
    if (nCount > 256)
        nCount = 256;
    // Larger than any distance between two 8-bit colours (3 * 255 * 255 = 195075), so for such
    // input the first entry is always accepted. The strict comparison below keeps the lowest index
    // on a tie.
    int32_t best = 3 * 65536;
    int index = 0;
    for (int i = 0; i < nCount; i++) {
        int32_t dr = r - pPalette[i * 3], dg = g - pPalette[i * 3 + 1], db = b - pPalette[i * 3 + 2];
        int32_t d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return static_cast<uint8_t>(index);
}

bool CxDrawSurface::IsPixelDepth(int32_t nBpp)
{
    return nBpp == 1 || nBpp == 2 || nBpp == 4 || nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32;
}

// The product is formed in 64 bits so that a large width cannot wrap before the range check. Rows
// get no alignment padding: 3 pixels at 24 bits take 9 bytes. Below 8 bits the extra byte depends
// on the width alone: 10 pixels at 1 bit give 1 + 1 = 2, and 10 pixels at 4 bits give 5 + 1 = 6.
int32_t CxDrawSurface::PitchForWidth(int32_t nWidth, int32_t nBpp)
{
    int64_t pitch = int64_t(nWidth) * nBpp / 8;
    if (nBpp < 8 && nWidth % 8 != 0)
        pitch++;
    if (pitch > INT32_MAX || pitch < INT32_MIN)
        return -1;
    return static_cast<int32_t>(pitch);
}

// ---------------------------------------------------------------------------
// Construction and destruction

void CxDrawSurface::InitMembers()
{
    if (!s_bMMXProbed) {
        // Stays with KivHasMMX until system information item 2 answers this.
        g_bMMX = KivHasMMX();
        g_bSSE2 = KivHasSSE2();
        s_bMMXProbed = true;
    }
    // The cache reads and restores the pixels through these two locations.
    m_ppData = reinterpret_cast<void**>(&m_pBits);
    // Both addresses point into this very object, so they must be set for each instance and never
    // copied from another surface.
    m_pnSize = &m_nBitsSize;
    SetDefaultPalette(m_aPalette);
    m_pLookup = nullptr;
    m_nLookupFormat = 0;
    m_pBits = nullptr;
    m_nBitsSize = 0;
    m_nUserData = 0;
    m_nWidth = m_nHeight = m_nBpp = m_nPitch = 0;
    m_nColorKey = KIV_NO_KEY;
    m_nPixelFormat = 0;
    m_nAlphaBits = m_nRedBits = m_nGreenBits = m_nBlueBits = 0;
    m_nFlags = 0;
}

CxDrawSurface::CxDrawSurface() { InitMembers(); }

CxDrawSurface::CxDrawSurface(int32_t nWidth, int32_t nHeight, int32_t nBpp, uint8_t* pBits, int32_t nFormat)
{
    InitMembers();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBpp = nBpp;
    m_nPitch = PitchForWidth(nWidth, nBpp);
    // The pointer and the flag must be in place before CreateSurface, which calls Destroy: with
    // the flag set, FreeData neither deletes the caller's memory nor clears m_pBits.
    if (pBits) {
        m_pBits = pBits;
        m_nFlags |= KIV_SURF_EXTERNAL;
    }
    CreateSurface(nWidth, nHeight, nBpp, -1);
    // Has to follow CreateSurface, which resets the format to the default of the depth.
    SetPixelFormat(nFormat);
}

// The bases are default-constructed on purpose: the new surface starts with its own error and
// cache state, and only the picture and its description are taken over.
CxDrawSurface::CxDrawSurface(const CxDrawSurface& other) : CxError(), CxObject(), CxCachedObject()
{
    InitMembers();
    TakeCopyOf(other);
}

CxDrawSurface::~CxDrawSurface()
{
    CxDrawSurface::Destroy();
    // Destroy keeps the lookup table, so it is released separately.
    FreeLookupTable();
    m_strName.Empty();
}

// ---------------------------------------------------------------------------
// Creation, copies, destruction

CxDrawSurface& CxDrawSurface::Copy(const CxDrawSurface& other)
{
    // Copying onto itself must stop here, because Destroy would drop the very pixels that are to
    // be read.
    if (&other == this)
        return *this;
    Destroy();
    FreeLookupTable();
    // Cleared only after Destroy: while the flag is set, FreeData leaves caller-owned memory
    // alone. From here on the surface allocates its own pixels.
    m_nFlags &= ~KIV_SURF_EXTERNAL;
    TakeCopyOf(other);
    return *this;
}

// The name, the owner's flags and the lookup table are not taken over.
void CxDrawSurface::TakeCopyOf(const CxDrawSurface& other)
{
    m_nWidth = other.GetWidth();
    m_nHeight = other.GetHeight();
    m_nBpp = other.GetBitsPerPixel();
    m_nPitch = other.GetPitch();
    m_nColorKey = other.GetColorKey();
    m_nUserData = other.GetUserData();
    FastCopy(m_aPalette, other.m_aPalette, sizeof(m_aPalette));
    // The other surface's pitch is passed on instead of being recomputed, since CopyBitsTo copies
    // raw bytes and needs the same row layout. The format is set afterwards because CreateSurface
    // resets it.
    CreateSurface(m_nWidth, m_nHeight, m_nBpp, m_nPitch);
    SetPixelFormat(other.GetPixelFormat());
    // Locking is no change of the other surface's value.
    const_cast<CxDrawSurface&>(other).CopyBitsTo(*this);
}

// An earlier error makes this return before the new size is stored, but after Destroy has already
// run. No pixel memory is allocated here, so success does not yet mean that the memory can be had.
int32_t CxDrawSurface::CreateSurface(int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nPitch)
{
    Destroy();
    if (m_nError)
        return m_nError;
    m_nHeight = nHeight;
    m_nWidth = nWidth;
    m_nBpp = nBpp;
    // The default format depends on the depth, so m_nBpp must already hold the new value.
    SetPixelFormat(KIV_PF_DEFAULT);
    m_nPitch = nPitch != -1 ? nPitch : PitchForWidth(nWidth, nBpp);
    Touch();
    m_nFlags |= KIV_SURF_CREATED;
    return m_nError;
}

// Size, depth, pitch, palette and lookup table survive; ConvertDepth relies on this when it
// recreates the surface with the old width and height.
int32_t CxDrawSurface::Destroy()
{
    Unload(0);
    // Pixels parked in a temp file are dropped too: they must not come back into
    // a surface that is created anew.
    if (HasTempFile()) {
        RemoveFile(m_strTempPath);
        m_strTempPath.Empty();
    }
    m_nFlags &= ~KIV_SURF_CREATED;
    return m_nError;
}

// Returns null if this surface already has an error or no object could be allocated. When
// CreateSurface fails, the new object is still returned and the error is recorded on this surface,
// so the caller has to delete it in that case too. The clone does not take over the colour key,
// user data or name.
CxDrawSurface* CxDrawSurface::Clone(const CxRect& r)
{
    if (m_nError)
        return nullptr;
    CxDrawSurface* pNew = new CxDrawSurface();
    if (!pNew) {
        SetError(this, KIV_ERR_NOMEMORY, "Unable to allocate a new CxDrawSurface");
        return nullptr;
    }
    if (pNew->CreateSurface(r.Width(), r.Height(), m_nBpp, -1) != 0) {
        SetError(this, KIV_ERR_NOMEMORY, "CreateSurface() failed");
        return pNew;
    }
    if (m_nBpp <= 8)
        pNew->SetPalette(m_aPalette);
    else
        pNew->SetPixelFormat(m_nPixelFormat);
    BltTo(pNew, 0, 0, &r, KIV_NO_KEY, nullptr);
    return pNew;
}

// Only the total size is checked, not the pitch: the bytes are copied as one block, so rows line
// up only if both surfaces have the same pitch. A larger destination keeps its remaining bytes.
int32_t CxDrawSurface::CopyBitsTo(CxDrawSurface& dest)
{
    if (m_nError || dest.m_nError)
        return m_nError;
    int64_t bytes = int64_t(m_nPitch) * m_nHeight;
    // The destination must hold every byte copied (its own layout's size).
    if (bytes <= 0)
        return m_nError;
    if (int64_t(dest.GetPitch()) * dest.GetHeight() < bytes)
        return KIV_ERR_ARGUMENT; // copies nothing; neither surface takes the code
    CxSurfaceLock lockSrc(*this);
    if (!lockSrc.Ok())
        return m_nError;
    CxSurfaceLock lockDest(dest);
    // Two surfaces can wrap the same caller memory; FastCopy does not allow overlapping ranges,
    // and there would be nothing to copy.
    if (lockDest.Ok() && dest.GetBits() != GetBits())
        FastCopy(dest.GetBits(), GetBits(), static_cast<size_t>(bytes));
    return m_nError;
}

// ---------------------------------------------------------------------------
// Accessors

uint8_t* CxDrawSurface::GetBits() { return m_pBits; }
uint8_t* CxDrawSurface::GetPixelAddress(const CxPoint& pt) { return GetPixelAddress(pt.x, pt.y); }
uint8_t* CxDrawSurface::GetPixelAddress(int32_t x, int32_t y)
{
    // The pixels must be locked, or m_pBits may be null. With a pitch of 1280 at 16 bits, pixel
    // (3, 2) lies at 2 * 1280 + 6 = 2566. Below 8 bits the result is the byte holding the pixel: x
    // = 5 at 4 bits gives byte 2.
    return m_pBits + int64_t(y) * m_nPitch + int64_t(x) * m_nBpp / 8;
}
CxSize CxDrawSurface::GetSize() const { return CxSize(m_nWidth, m_nHeight); }
// Right and bottom are inclusive: a 640 x 480 surface gives (0, 0, 639, 479).
void CxDrawSurface::GetRect(CxRect& out) const { out.Set(0, 0, m_nWidth - 1, m_nHeight - 1); }
int32_t CxDrawSurface::GetWidth() const { return m_nWidth; }
int32_t CxDrawSurface::GetHeight() const { return m_nHeight; }
int32_t CxDrawSurface::GetBitsPerPixel() const { return m_nBpp; }
int32_t CxDrawSurface::GetPitch() const { return m_nPitch; }
int32_t CxDrawSurface::GetRedBits() const { return m_nRedBits; }
int32_t CxDrawSurface::GetGreenBits() const { return m_nGreenBits; }
int32_t CxDrawSurface::GetBlueBits() const { return m_nBlueBits; }
int32_t CxDrawSurface::GetAlphaBits() const { return m_nAlphaBits; }

// Both arguments are ignored, so the negation in LockUnlockReverse changes nothing here.
int32_t CxDrawSurface::LockUnlock(int32_t, int32_t)
{
    if (m_nError)
        return m_nError;
    Lock();
    Unlock();
    return m_nError;
}

int32_t CxDrawSurface::LockUnlockReverse(int32_t n, int32_t nIgnored) { return LockUnlock(-n, nIgnored); }

uint32_t CxDrawSurface::SetUserFlags(uint32_t nFlags)
{
    uint32_t previous = m_nFlags;
    m_nFlags = (m_nFlags & ~KIV_SURF_USERMASK) | (nFlags & KIV_SURF_USERMASK);
    return previous;
}
uint32_t CxDrawSurface::GetUserFlags() const { return m_nFlags & KIV_SURF_USERMASK; }
bool CxDrawSurface::TestUserFlags(uint32_t nMask) const
{
    // Bits 30 and 31 are removed from the question, so a mask made only of them, like a mask of 0,
    // yields true.
    nMask &= KIV_SURF_USERMASK;
    return (m_nFlags & nMask) == nMask;
}
bool CxDrawSurface::IsCreated() const { return (m_nFlags & KIV_SURF_CREATED) != 0; }
void CxDrawSurface::SetUserData(int32_t nValue) { m_nUserData = nValue; }
int32_t CxDrawSurface::GetUserData() const { return m_nUserData; }
void CxDrawSurface::SetColorKey(int32_t nKey) { m_nColorKey = nKey; }
int32_t CxDrawSurface::GetColorKey() const { return m_nColorKey; }
int32_t CxDrawSurface::GetPixelFormat() const { return m_nPixelFormat; }
void CxDrawSurface::SetExternalBits(bool bExternal)
{
    if (bExternal)
        m_nFlags |= KIV_SURF_EXTERNAL;
    else
        m_nFlags &= ~KIV_SURF_EXTERNAL;
}
bool CxDrawSurface::HasExternalBits() const { return (m_nFlags & KIV_SURF_EXTERNAL) != 0; }
void CxDrawSurface::SetName(const CxString& name) { m_strName = name; }
void CxDrawSurface::GetName(CxString& out) const { out = m_strName; }
void CxDrawSurface::SetPitch(int32_t n) { m_nPitch = n; }
void CxDrawSurface::SetBitsPerPixel(int32_t n) { m_nBpp = n; }
void CxDrawSurface::SetWidth(int32_t n) { m_nWidth = n; }
void CxDrawSurface::SetHeight(int32_t n) { m_nHeight = n; }
uint8_t* CxDrawSurface::GetPalette() { return m_aPalette; }

void CxDrawSurface::SetPalette(const uint8_t* pRGB)
{
    // A caller may edit the array from GetPalette in place and pass it back. The copy is then
    // skipped, but the lookup table is still dropped, since its entries were computed from the old
    // colours.
    if (pRGB != m_aPalette)
        FastCopy(m_aPalette, pRGB, sizeof(m_aPalette));
    FreeLookupTable();
}

// Uses m_nBpp both to resolve the default and to choose the alpha width of 8-8-8, so the depth has
// to be set first. Only the description changes; ConvertPixelFormat is the one that rewrites
// pixels. At a depth with no default the code stays 0 and the widths keep their values.
void CxDrawSurface::SetPixelFormat(int32_t nFormat)
{
    if (nFormat == KIV_PF_DEFAULT) {
        if (m_nBpp >= 1 && m_nBpp <= 8)
            nFormat = KIV_PF_PALETTE;
        else if (m_nBpp == 16)
            nFormat = DefaultFormat16();
        else if (m_nBpp == 24 || m_nBpp == 32)
            nFormat = KIV_PF_888;
    }
    m_nPixelFormat = static_cast<uint8_t>(nFormat);
    auto widths = [this](int a, int r, int g, int b) {
        m_nAlphaBits = static_cast<uint8_t>(a);
        m_nRedBits = static_cast<uint8_t>(r);
        m_nGreenBits = static_cast<uint8_t>(g);
        m_nBlueBits = static_cast<uint8_t>(b);
    };
    switch (nFormat) {
    case KIV_PF_555:
    case KIV_PF_555B:
        widths(0, 5, 5, 5);
        break;
    case KIV_PF_565:
        widths(0, 5, 6, 5);
        break;
    case KIV_PF_556:
        widths(0, 5, 5, 6);
        break;
    case KIV_PF_655:
        widths(0, 6, 5, 5);
        break;
    case KIV_PF_888:
        widths(m_nBpp == 32 ? 8 : 0, 8, 8, 8);
        break;
    case KIV_PF_4444:
        widths(4, 4, 4, 4);
        break;
    case KIV_PF_PALETTE:
        widths(0, 0, 0, 0);
        break;
    default:
        break; // stored; the widths stay
    }
}

// ---------------------------------------------------------------------------
// Colours

uint32_t CxDrawSurface::RGBToPixel(int32_t r, int32_t g, int32_t b) const
{
    // Components wrap instead of being clamped: 256 becomes 0.
    r &= 255;
    g &= 255;
    b &= 255;
    if (m_nBpp < 9)
        return 0;
    // 24-bit values carry red in the low byte, the reverse of the order used at 16 and 32 bits.
    if (m_nBpp == 24)
        return uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r);
    int R = m_nRedBits, G = m_nGreenBits, B = m_nBlueBits;
    // Each channel keeps its top bits and the alpha bits stay 0. In 5-6-5, (255, 128, 0) becomes
    // 31 << 11 | 32 << 5 | 0 = 0xFC00.
    return (uint32_t(r) >> (8 - R)) << (G + B) | (uint32_t(g) >> (8 - G)) << B | (uint32_t(b) >> (8 - B));
}

// The index wraps at 256. On a surface of 8 bits or fewer the result is 0, as RGBToPixel has no
// packed form there.
uint32_t CxDrawSurface::PaletteIndexToPixel(int32_t nIndex) const
{
    const uint8_t* e = m_aPalette + (nIndex & 255) * 3;
    return RGBToPixel(e[0], e[1], e[2]);
}

void CxDrawSurface::DecodePixel(uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const
{
    int R = m_nRedBits, G = m_nGreenBits, B = m_nBlueBits;
    switch (m_nBpp) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const uint8_t* e = m_aPalette + (v & 255) * 3;
        r = e[0];
        g = e[1];
        b = e[2];
        a = 255;
        break;
    }
    case 16:
        // The channel is moved back to the top of the byte with zeros below, so full intensity
        // does not return to 255: 0xFC00 in 5-6-5 decodes to (248, 128, 0).
        r = static_cast<uint8_t>(((v >> (G + B)) & Mask(R)) << (8 - R));
        g = static_cast<uint8_t>(((v >> B) & Mask(G)) << (8 - G));
        b = static_cast<uint8_t>((v & Mask(B)) << (8 - B));
        // Alpha is whatever lies above red and is not scaled to 8 bits: 0 or 1 in 5-5-5, always 0
        // in 5-6-5.
        a = static_cast<uint8_t>((v >> (R + G + B)) & 255);
        break;
    case 24: // value 0xBBGGRR: the first byte in memory is blue
        r = static_cast<uint8_t>(v);
        g = static_cast<uint8_t>(v >> 8);
        b = static_cast<uint8_t>(v >> 16);
        a = 255;
        break;
    case 32:
        // No shift up to 8 bits is made, so this relies on the widths being 8 each, as KIV_PF_888
        // sets them.
        r = static_cast<uint8_t>((v >> (G + B)) & Mask(R));
        g = static_cast<uint8_t>((v >> B) & Mask(G));
        b = static_cast<uint8_t>(v & Mask(B));
        a = static_cast<uint8_t>((v >> (R + G + B)) & 255);
        break;
    default:
        r = g = b = a = 0;
        break;
    }
}

// Does nothing but free the old table above 8 bits. The table is a snapshot of the palette, so it
// has to be rebuilt after the colours change.
int32_t CxDrawSurface::BuildLookupTable(int32_t nFormat)
{
    FreeLookupTable();
    if (m_nBpp < 1 || m_nBpp > 8)
        return m_nError;
    int entries = 1 << m_nBpp;
    m_pLookup = new uint16_t[entries];
    if (!m_pLookup)
        return m_nError;
    m_nLookupFormat = nFormat;
    int r, g, b;
    Widths16(nFormat, r, g, b);
    for (int i = 0; i < entries; i++) {
        const uint8_t* e = m_aPalette + i * 3;
        // In 5-6-5 the entry (166, 202, 240) becomes 20 << 11 | 50 << 5 | 30 = 0xA65E.
        m_pLookup[i] = static_cast<uint16_t>((e[0] >> (8 - r)) << (g + b) | (e[1] >> (8 - g)) << b | (e[2] >> (8 - b)));
    }
    return m_nError;
}

void CxDrawSurface::FreeLookupTable()
{
    delete[] m_pLookup;
    // m_nLookupFormat keeps its last value, so the null pointer is what tells that no table
    // exists.
    m_pLookup = nullptr;
}

// ---------------------------------------------------------------------------
// Conversions

int32_t CxDrawSurface::ConvertPixelFormat(int32_t nFormat)
{
    // Code 0 is the default 16-bit format (the screen's, else 5-5-5), never stored.
    if (nFormat == KIV_PF_DEFAULT)
        nFormat = DefaultFormat16();
    if (m_nBpp != 16 || nFormat == m_nPixelFormat)
        return m_nError;
    int R, G, B;
    Widths16(nFormat, R, G, B);
    // The old widths are needed to unpack every pixel, so the members are replaced only after the
    // loop.
    int oR = m_nRedBits, oG = m_nGreenBits, oB = m_nBlueBits;
    // Widening shifts in zeros and narrowing drops low bits: 31 goes from 5 to 6 bits as 62, and
    // 63 goes from 6 to 5 bits as 31.
    auto resize = [](uint32_t c, int from, int to) { return from > to ? c >> (from - to) : c << (to - from); };
    {
        CxSurfaceLock lock(*this);
        if (lock.Ok()) {
            for (int32_t y = 0; y < m_nHeight; y++) {
                uint8_t* row = m_pBits + int64_t(y) * m_nPitch;
                // Runs over the whole pitch, so pixels in any row padding are converted as well.
                for (int32_t x = 0; x < m_nPitch / 2; x++) {
                    uint16_t v;
                    std::memcpy(&v, row + x * 2, 2);
                    uint32_t r = resize((uint32_t(v) >> (oG + oB)) & Mask(oR), oR, R);
                    uint32_t g = resize((uint32_t(v) >> oB) & Mask(oG), oG, G);
                    uint32_t b = resize(v & Mask(oB), oB, B);
                    // Only the three colour channels are put back together. Going from 5-6-5 to
                    // 5-5-5, 0xFC00 gives 31 << 10 | 16 << 5 = 0x7E00.
                    v = static_cast<uint16_t>(r << (G + B) | g << B | b);
                    std::memcpy(row + x * 2, &v, 2);
                }
            }
        }
    }
    m_nPixelFormat = static_cast<uint8_t>(nFormat);
    m_nRedBits = static_cast<uint8_t>(R);
    m_nGreenBits = static_cast<uint8_t>(G);
    m_nBlueBits = static_cast<uint8_t>(B);
    return m_nError;
}

int32_t CxDrawSurface::ConvertToScreenFormat() { return ConvertPixelFormat(g_nScreenPixelFormat); }

// Works from a full copy, because the new pixels take the place of the old ones. Each pixel is
// decoded by the copy's depth, format and palette, then encoded by those of this surface.
int32_t CxDrawSurface::ConvertDepth(int32_t nBpp, int32_t nFormat)
{
    if (m_nError || (nBpp == m_nBpp && nFormat == m_nPixelFormat))
        return m_nError;
    CxDrawSurface copy(*this);
    CxSurfaceLock lockCopy(copy);
    if (copy.GetError() || !lockCopy.Ok())
        return m_nError;
    // Must run while the external flag is still set, so that FreeData does not delete the caller's
    // memory.
    Destroy();
    // New memory of the new size: caller-owned pixels are left as they are.
    m_nFlags &= ~KIV_SURF_EXTERNAL;
    if (CreateSurface(m_nWidth, m_nHeight, nBpp, -1) != 0)
        return m_nError;
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return m_nError;
    if (nBpp == 16)
        SetPixelFormat(nFormat);
    // The palette is computed from the copy, which still holds the original colours, and is
    // limited to the entries that the new depth can index, such as 16 at 4 bits.
    if (nBpp <= 8)
        copy.BuildOptimalPalette(m_aPalette, 0, 1 << nBpp);
    // The palette may just have been written directly, without SetPalette, so a table from the old
    // colours must go.
    FreeLookupTable();
    for (int32_t y = 0; y < m_nHeight; y++) {
        for (int32_t x = 0; x < m_nWidth; x++) {
            uint8_t r, g, b, a;
            copy.DecodePixel(copy.ReadPixel(x, y), r, g, b, a);
            uint32_t v;
            // The same entry limit as for the palette keeps the index within the pixel's bits.
            if (nBpp <= 8)
                v = NearestColor(m_aPalette, r, g, b, 1 << nBpp);
            else if (nBpp == 24)
                v = uint32_t(b) << 16 | uint32_t(g) << 8 | r;
            else if (nBpp == 32)
                v = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            else
                v = RGBToPixel(r, g, b);
            WritePixel(x, y, v);
        }
    }
    return m_nError;
}

// ---------------------------------------------------------------------------
// Cache payload

int CxDrawSurface::AllocData()
{
    if (m_nError)
        return 0;
    if (m_nFlags & KIV_SURF_EXTERNAL)
        return 1;
    int64_t bytes = int64_t(m_nPitch) * m_nHeight;
    // A pitch of -1 from PitchForWidth ends here as an error. The 64-bit product keeps the limit
    // reliable: 20000 x 20000 at 32 bits needs 1600000000 bytes and is refused. The limit also
    // ensures that the size fits m_nBitsSize.
    if (m_nPitch < 0 || m_nHeight < 0 || m_nWidth < 0 || bytes > KIV_MAX_SURFACE_BYTES) {
        SetError(this, KIV_ERR_NOMEMORY, "Unable to allocate %ld bytes for m_pBits", static_cast<long>(bytes));
        return 0;
    }
    m_pBits = nullptr;
    m_nBitsSize = 0;
    // An empty surface succeeds with m_pBits null, so success alone does not promise a usable
    // pointer.
    if (bytes == 0)
        return 1;
    // The memory is not cleared; pixels are undefined until something is written.
    m_pBits = new uint8_t[static_cast<size_t>(bytes)];
    if (!m_pBits) {
        SetError(this, KIV_ERR_NOMEMORY, "Unable to allocate %ld bytes for m_pBits", static_cast<long>(bytes));
        return 0;
    }
    m_nBitsSize = static_cast<uint32_t>(bytes);
    return 1;
}

void CxDrawSurface::FreeData()
{
    if (m_nFlags & KIV_SURF_EXTERNAL)
        return;
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nBitsSize = 0;
}

// ---------------------------------------------------------------------------

bool CxDrawSurface::ClipToSurface(const CxRect* pRect, CxRect& out) const
{
    // Built with inclusive edges like GetRect, so the result can be used directly as first and
    // last column and row.
    CxRect whole(0, 0, m_nWidth - 1, m_nHeight - 1);
    if (!pRect) {
        out = whole;
        return !out.IsEmpty();
    }
    return out.Intersect(*pRect, whole) != 0;
}
