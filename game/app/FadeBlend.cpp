// The fade's mixing callbacks.  The plain path mixes in floating point with the
// source's channel widths; the MMX path mixes in 16-bit lanes with the fixed masks
// of 5-5-5 or 5-6-5 and finishes a row's last columns (fewer than four) plainly.
#include "game/app/FadeBlend.h"

#include "graphics/CxSurfSimd.h"

#include <algorithm>

namespace {

// One channel: its shift in the pixel and its mask at bit 0.
struct Channel {
    int shift;
    uint32_t mask;
};

struct Blit16 {
    uint8_t* dest;
    int32_t destPitch;
    const uint8_t* src;
    int32_t srcPitch;
    CxRect D, S;
    int32_t w, h;

    uint16_t* DestRow(int32_t y) const
    {
        return reinterpret_cast<uint16_t*>(dest + int64_t(D.top + y) * destPitch) + D.left;
    }
    const uint16_t* SrcRow(int32_t y) const
    {
        return reinterpret_cast<const uint16_t*>(src + int64_t(S.top + y) * srcPitch) + S.left;
    }
};

// The common size of the two rectangles, on 16-bit surfaces with pixels; false when
// there is nothing to do.
bool Prepare(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, Blit16& out)
{
    if (!pSrc || !pDest || !pD || !pS || pSrc->GetBitsPerPixel() != 16 || pDest->GetBitsPerPixel() != 16)
        return false;
    out.dest = pDest->GetBits();
    out.src = pSrc->GetBits();
    if (!out.dest || !out.src)
        return false;
    out.destPitch = pDest->GetPitch();
    out.srcPitch = pSrc->GetPitch();
    out.D = *pD;
    out.S = *pS;
    out.w = std::min(pD->Width(), pS->Width());
    out.h = std::min(pD->Height(), pS->Height());
    return out.w > 0 && out.h > 0;
}

// Columns x0..w-1 of every row: each field trunc(s * a + c * (1 - a)), a = level / 255.
void MixPlain(const Blit16& px, int32_t x0, const CxDrawSurface& src, int32_t b, int32_t level)
{
    const int R = src.GetRedBits(), G = src.GetGreenBits(), B = src.GetBlueBits();
    const Channel ch[3] = {{G + B, (1u << R) - 1}, {B, (1u << G) - 1}, {0, (1u << B) - 1}};
    const float a = float(level) * (1.0f / 255.0f);
    const float inv = 1.0f - a;
    float colour[3];
    for (int i = 0; i < 3; i++)
        colour[i] = float((uint32_t(b) >> ch[i].shift) & ch[i].mask) * inv;
    for (int32_t y = 0; y < px.h; y++) {
        uint16_t* d = px.DestRow(y);
        const uint16_t* s = px.SrcRow(y);
        for (int32_t x = x0; x < px.w; x++) {
            uint32_t out = 0;
            for (int i = 0; i < 3; i++) {
                const float field = float((uint32_t(s[x]) >> ch[i].shift) & ch[i].mask);
                out |= (uint32_t(field * a + colour[i]) & ch[i].mask) << ch[i].shift;
            }
            d[x] = static_cast<uint16_t>(out);
        }
    }
}

#if !KIV_HAVE_MMX
// The lane formula of one field, s and c at bit 0:
// c + ((((s - c + 64) * a) mod 65536) >> 8) - (a >> 2), in 16-bit arithmetic.
inline uint16_t LaneField(uint16_t s, uint16_t c, uint16_t a)
{
    const uint16_t x = static_cast<uint16_t>(s - c + 64);
    const uint16_t t = static_cast<uint16_t>(static_cast<uint16_t>(x * a) >> 8);
    return static_cast<uint16_t>(c + t - (a >> 2));
}
#endif

// The three fields of the lane path: 5-5-5 for format code 1, else 5-6-5.
void LaneMasks(const CxDrawSurface& src, uint16_t (&mask)[3], int (&shift)[3])
{
    const bool k555 = src.GetPixelFormat() == KIV_PF_555;
    mask[0] = k555 ? 0x7C00 : 0xF800;
    mask[1] = k555 ? 0x03E0 : 0x07E0;
    mask[2] = 0x001F;
    shift[0] = k555 ? 10 : 11;
    shift[1] = 5;
    shift[2] = 0;
}

#if KIV_HAVE_MMX
template <int kShift>
inline __m64 MmxField(__m64 sv, uint16_t mask, uint16_t c, __m64 a, __m64 quarter)
{
    typedef MmxOps O;
    const O::V m = O::Set(mask);
    const O::V sf = O::ShiftRight<kShift>(O::And(sv, m));
    const O::V cf = O::Set(c);
    const O::V t = O::ShiftRight<8>(O::MulLo(O::Add(O::Sub(sf, cf), O::Set(64)), a));
    return O::And(O::ShiftLeft<kShift>(O::Sub(O::Add(cf, t), quarter)), m);
}
#endif

// Whole groups of four pixels of every row by the lane formula.
void MixLanes(const Blit16& px, int32_t groups, const CxDrawSurface& src, int32_t b, int32_t level)
{
    uint16_t mask[3];
    int shift[3];
    LaneMasks(src, mask, shift);
    uint16_t c[3];
    for (int i = 0; i < 3; i++)
        c[i] = static_cast<uint16_t>((uint32_t(b) & mask[i]) >> shift[i]);
    const uint16_t a = static_cast<uint16_t>(level);
#if KIV_HAVE_MMX
    typedef MmxOps O;
    const O::V av = O::Set(a), quarter = O::Set(static_cast<uint16_t>(a >> 2));
    const bool k555 = shift[0] == 10;
    for (int32_t y = 0; y < px.h; y++) {
        uint16_t* d = px.DestRow(y);
        const uint16_t* s = px.SrcRow(y);
        for (int32_t g = 0; g < groups; g++) {
            const O::V sv = O::Load(s + g * 4);
            const O::V red =
                k555 ? MmxField<10>(sv, mask[0], c[0], av, quarter) : MmxField<11>(sv, mask[0], c[0], av, quarter);
            O::Store(d + g * 4, O::Or(red, O::Or(MmxField<5>(sv, mask[1], c[1], av, quarter),
                                                 MmxField<0>(sv, mask[2], c[2], av, quarter))));
        }
    }
    _mm_empty();
#else
    for (int32_t y = 0; y < px.h; y++) {
        uint16_t* d = px.DestRow(y);
        const uint16_t* s = px.SrcRow(y);
        for (int32_t x = 0; x < groups * 4; x++) {
            uint32_t out = 0;
            for (int i = 0; i < 3; i++) {
                const uint16_t sf = static_cast<uint16_t>((s[x] & mask[i]) >> shift[i]);
                out |= (uint32_t(LaneField(sf, c[i], a)) << shift[i]) & mask[i];
            }
            d[x] = static_cast<uint16_t>(out);
        }
    }
#endif
}

} // namespace

int32_t FadeBlend16(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t, int32_t b,
                    int32_t c)
{
    Blit16 px;
    if (Prepare(pSrc, pDest, pD, pS, px))
        MixPlain(px, 0, *pSrc, b, FadeLevel(c));
    return 0;
}

int32_t FadeBlend16MMX(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t,
                       int32_t b, int32_t c)
{
    Blit16 px;
    if (!Prepare(pSrc, pDest, pD, pS, px))
        return 0;
    const int32_t groups = px.w / 4;
    MixLanes(px, groups, *pSrc, b, FadeLevel(c));
    if (groups * 4 < px.w)
        MixPlain(px, groups * 4, *pSrc, b, FadeLevel(c));
    return 0;
}
