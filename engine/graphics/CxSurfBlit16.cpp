// The 16-to-16 blit, the engine's hot path: a dispatcher by op, key and scale, and
// the specialised blitters (copy, keyed copy, half mix, alpha blend, constant fade,
// mirror) with the remaining effects.  The half mix and the fade have MMX paths (the
// fade's also runs eight pixels at a time where the processor has SSE2, the same
// pixels); the fade's MMX path rounds differently from the plain one.  The keyed copy uses SSE2 when present.
#include "graphics/CxSurf.h"
#include "graphics/CxSurfBlitHelpers.h"
#include "graphics/CxSurfSimd.h"

#include <cstring>

namespace {
typedef void (CxDrawSurface::*PFN_BLT16)(CxDrawSurface*, const CxRect*, const CxRect*, int32_t, const ST_BLIT_EFFECT*);

// Blitter by op 0-12; columns: equal size without key, equal size with key, scaled
// without key, scaled with key.  Ops above 12 go to Blt16Effects.
const PFN_BLT16 kBlt16ByOp[13][4] = {
    {&CxDrawSurface::Blt16Copy, &CxDrawSurface::Blt16CopyKeyed, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Average, &CxDrawSurface::Blt16AverageKeyed, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16AlphaBlend, &CxDrawSurface::Blt16AlphaBlend, &CxDrawSurface::Blt16AlphaBlend,
     &CxDrawSurface::Blt16AlphaBlend},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Fade, &CxDrawSurface::Blt16Fade, &CxDrawSurface::Blt16Fade, &CxDrawSurface::Blt16Fade},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Effects,
     &CxDrawSurface::Blt16Effects},
    {&CxDrawSurface::Blt16Mirror, &CxDrawSurface::Blt16Effects, &CxDrawSurface::Blt16Mirror,
     &CxDrawSurface::Blt16Effects},
};

// A 16-bit key that no pixel can match (outside 0-0xFFFF) is no key for the compares.
inline bool IsKey16(int32_t nKey) { return nKey >= 0 && nKey <= 0xFFFF; }

// ---------------------------------------------------------------------------
// Half mix rows

void AverageRow(uint16_t* d, const uint16_t* s, int32_t w, uint16_t m)
{
    // Two pixels per 32-bit word: the mask's top bit is clear, so nothing crosses lanes.
    const uint32_t m2 = uint32_t(m) << 16 | m;
    int32_t x = 0;
    for (; x + 2 <= w; x += 2) {
        uint32_t sv, dv;
        std::memcpy(&sv, s + x, 4);
        std::memcpy(&dv, d + x, 4);
        const uint32_t out = ((sv >> 1) & m2) + ((dv >> 1) & m2);
        std::memcpy(d + x, &out, 4);
    }
    if (x < w)
        d[x] = static_cast<uint16_t>(((s[x] >> 1) & m) + ((d[x] >> 1) & m));
}

#if KIV_HAVE_MMX
// Four pixels per step from the row's right end; w is a multiple of 4.
void AverageRowMMX(uint16_t* d, const uint16_t* s, int32_t w, uint16_t m)
{
    typedef MmxOps O;
    const O::V mask = O::Set(m);
    for (int32_t x = w - 4; x >= 0; x -= 4) {
        const O::V half = O::And(O::ShiftRight<1>(O::Load(s + x)), mask);
        O::Store(d + x, O::Add(half, O::And(O::ShiftRight<1>(O::Load(d + x)), mask)));
    }
}

// ---------------------------------------------------------------------------
// Constant fade, MMX: per field d + ((((s - d + 64) * a) mod 65536) >> 8) - (a >> 2)
// in 16-bit lanes.  The same lanes run four pixels at a time with MMX or eight with
// SSE2; both give these pixels.

template <class Ops, bool k565>
class FadeLanes {
public:
    typedef typename Ops::V V;
    FadeLanes(int32_t a, bool keyed, uint16_t key)
        : m_mR(Ops::Set(k565 ? 0xF800 : 0x7C00)),
          m_mG(Ops::Set(k565 ? 0x07E0 : 0x03E0)),
          m_mB(Ops::Set(0x001F)),
          m_a(Ops::Set(static_cast<uint16_t>(a))),
          m_quarter(Ops::Set(static_cast<uint16_t>(a >> 2))),
          m_bias(Ops::Set(64)),
          m_key(Ops::Set(key)),
          m_keyed(keyed)
    {
    }

    // n pixels, a multiple of the lane count.
    void Run(uint16_t* d, const uint16_t* s, int32_t n) const
    {
        for (int32_t x = 0; x < n; x += Ops::kLanes) {
            const V sv = Ops::Load(s + x), dv = Ops::Load(d + x);
            V out = Ops::Or(Field < k565 ? 11 : 10 > (sv, dv, m_mR),
                            Ops::Or(Field<5>(sv, dv, m_mG), Field<0>(sv, dv, m_mB)));
            if (m_keyed)
                out = Ops::Select(Ops::CmpEq(sv, m_key), dv, out);
            Ops::Store(d + x, out);
        }
    }

private:
    template <int kShift>
    V Field(V sv, V dv, V mask) const
    {
        // The top field of 5-6-5 (shift 11) needs no masks: the shifts drop the rest.
        const bool top = kShift == 11;
        const V sf = Ops::template ShiftRight<kShift>(top ? sv : Ops::And(sv, mask));
        const V df = Ops::template ShiftRight<kShift>(top ? dv : Ops::And(dv, mask));
        const V x = Ops::Add(Ops::Sub(sf, df), m_bias);
        const V t = Ops::template ShiftRight<8>(Ops::MulLo(x, m_a));
        const V out = Ops::template ShiftLeft<kShift>(Ops::Sub(Ops::Add(df, t), m_quarter));
        return top ? out : Ops::And(out, mask);
    }

    V m_mR, m_mG, m_mB, m_a, m_quarter, m_bias, m_key;
    bool m_keyed;
};

#if KIV_HAVE_SSE2
// The same fade for a within 0-255, eight pixels at a time in fewer steps, giving the
// same pixels.  x = s - d + 64 stays within 1-127, so x * a stays below 65536 and
// t = (x * a mod 65536) >> 8 is exact.  Every field's result d + t - (a >> 2) stays
// inside its field, so the pixel is the destination's colour bits plus each t at its
// field's place, less a >> 2 at every field's place (all modulo 65536): no field is
// packed alone.  Red: t at bit k is the low word of x * (a << (k - 8)) with the bits
// below k cleared; green, left in place at bit 5: the high word of (x << 5) * (a << 8)
// with bits 0-4 cleared; blue: the high word of x * (a << 8).
template <bool k565>
class FadeLanesByteAlpha {
public:
    typedef Sse2Ops O;
    typedef O::V V;
    FadeLanesByteAlpha(int32_t a, bool keyed, uint16_t key)
        : m_mR(O::Set(0x7C00)),
          m_mG(O::Set(k565 ? 0x07E0 : 0x03E0)),
          m_mB(O::Set(0x001F)),
          m_mColour(O::Set(k565 ? 0xFFFF : 0x7FFF)),
          m_mRedPlace(O::Set(k565 ? 0xF800 : 0xFC00)),
          m_mGreenPlace(O::Set(0xFFE0)),
          m_aHigh(O::Set(static_cast<uint16_t>(a << 8))),
          m_aRed(O::Set(static_cast<uint16_t>(a << (k565 ? 3 : 2)))),
          m_quarters(O::Set(static_cast<uint16_t>((a >> 2) * (k565 ? 0x0821 : 0x0421)))),
          m_bias(O::Set(64)),
          m_biasGreen(O::Set(64 << 5)),
          m_key(O::Set(key)),
          m_keyed(keyed)
    {
    }

    // n pixels, a multiple of 8.
    void Run(uint16_t* d, const uint16_t* s, int32_t n) const
    {
        if (m_keyed)
            RunAs<true>(d, s, n);
        else
            RunAs<false>(d, s, n);
    }

private:
    template <bool kKeyed>
    void RunAs(uint16_t* d, const uint16_t* s, int32_t n) const
    {
        for (int32_t x = 0; x < n; x += O::kLanes) {
            const V sv = O::Load(s + x), dv = O::Load(d + x);
            // Red at bit 0 (5-5-5: the bit above it masked off first).
            V sr, dr;
            if constexpr (k565) {
                sr = O::ShiftRight<11>(sv);
                dr = O::ShiftRight<11>(dv);
            } else {
                sr = O::ShiftRight<10>(O::And(sv, m_mR));
                dr = O::ShiftRight<10>(O::And(dv, m_mR));
            }
            // Each t in its place; 5-5-5 red keeps bits 10-15, so the sum stays exact.
            const V tr = O::And(O::MulLo(O::Add(O::Sub(sr, dr), m_bias), m_aRed), m_mRedPlace);
            const V xg = O::Add(O::Sub(O::And(sv, m_mG), O::And(dv, m_mG)), m_biasGreen);
            const V tg = O::And(O::MulHi(xg, m_aHigh), m_mGreenPlace);
            const V tb = O::MulHi(O::Add(O::Sub(O::And(sv, m_mB), O::And(dv, m_mB)), m_bias), m_aHigh);
            V out = O::Sub(O::Add(O::Add(k565 ? dv : O::And(dv, m_mColour), tr), O::Add(tg, tb)), m_quarters);
            if constexpr (kKeyed)
                out = O::Select(O::CmpEq(sv, m_key), dv, out);
            O::Store(d + x, out);
        }
    }

    V m_mR, m_mG, m_mB, m_mColour, m_mRedPlace, m_mGreenPlace, m_aHigh, m_aRed, m_quarters, m_bias, m_biasGreen, m_key;
    bool m_keyed;
};
#endif

// k565: the masks of 5-6-5, else those of 5-5-5.  w is a multiple of 4.  With SSE2 the
// first w & ~7 pixels go eight at a time, the rest four at a time.
template <bool k565>
void FadeRowMMX(uint16_t* d, const uint16_t* s, int32_t w, int32_t a, bool keyed, uint16_t key, bool sse2)
{
    int32_t x = 0;
#if KIV_HAVE_SSE2
    if (sse2) {
        x = w & ~7;
        if (a >= 0 && a <= 255)
            FadeLanesByteAlpha<k565>(a, keyed, key).Run(d, s, x);
        else
            FadeLanes<Sse2Ops, k565>(a, keyed, key).Run(d, s, x);
    }
#else
    (void)sse2;
#endif
    if (x < w)
        FadeLanes<MmxOps, k565>(a, keyed, key).Run(d + x, s + x, w - x);
}
#endif

// Constant fade, plain: each field trunc(d * (1 - w) + s * w) with w = a / 255 in single
// precision, the fields in the source's widths.
void FadeRowPlain(uint16_t* d, const uint16_t* s, int32_t w, const ColorFields& f, float wgt, bool keyed, uint16_t key)
{
    const float inv = 1.0f - wgt;
    auto mix = [=](uint32_t dv, uint32_t sv, uint32_t mask) {
        return static_cast<uint32_t>(static_cast<int32_t>(float(dv) * inv + float(sv) * wgt)) & mask;
    };
    for (int32_t x = 0; x < w; x++) {
        const uint32_t sv = s[x], dv = d[x];
        if (keyed && sv == key)
            continue;
        d[x] = f.Pack(mix(f.Red(dv), f.Red(sv), f.mR), mix(f.Green(dv), f.Green(sv), f.mG),
                      mix(f.Blue(dv), f.Blue(sv), f.mB));
    }
}

// ---------------------------------------------------------------------------
// Channel add (op 10)

// Field units: each field plus its share of the 8-bit amount (a / 8 for a 5-bit field,
// a / 4 for a 6-bit one, truncated toward zero), clamped to the field.
struct AddFields16 {
    ColorFields f;
    int32_t addR, addG, addB;
    AddFields16(const ColorFields& fields, int32_t a, int32_t b, int32_t c)
        : f(fields),
          addR(a / (1 << (8 - f.R))),
          addG(b / (1 << (8 - f.G))),
          addB(c / (1 << (8 - f.B)))
    {
    }
    uint16_t operator()(uint32_t v) const
    {
        return f.Pack(ClampChannel(int32_t(f.Red(v)) + addR, int32_t(f.mR)),
                      ClampChannel(int32_t(f.Green(v)) + addG, int32_t(f.mG)),
                      ClampChannel(int32_t(f.Blue(v)) + addB, int32_t(f.mB)));
    }
};

// 8-bit units: the fields widened by zero fill, the amounts added, clamped to 0-255 and
// narrowed again, so -1 already lowers a non-zero field by one step.
struct AddChannels16 {
    ColorFields f;
    int32_t a, b, c;
    uint16_t operator()(uint32_t v) const
    {
        return f.Pack8(ClampChannel(int32_t(f.Red8(v)) + a, 255), ClampChannel(int32_t(f.Green8(v)) + b, 255),
                       ClampChannel(int32_t(f.Blue8(v)) + c, 255));
    }
};

// Keyed copy of one row: every source pixel not equal to the key.  Eight pixels at a
// time with SSE2 (all transparent: skipped; none: stored whole); otherwise runs of four
// transparent pixels are skipped with one compare.
void CopyRowKeyed16(uint16_t* d, const uint16_t* s, int32_t w, uint16_t key)
{
    int32_t x = 0;
#if KIV_HAVE_SSE2
    typedef Sse2Ops O;
    const O::V vkey = O::Set(key);
    for (; x + O::kLanes <= w; x += O::kLanes) {
        const O::V sv = O::Load(s + x), isKey = O::CmpEq(sv, vkey);
        const int mask = O::ByteMask(isKey);
        if (mask == 0xFFFF)
            continue;
        O::Store(d + x, mask ? O::Select(isKey, O::Load(d + x), sv) : sv);
    }
#endif
    const uint64_t key4 = key * 0x0001000100010001ull;
    while (x < w) {
        if (w - x >= 4) {
            uint64_t s4;
            std::memcpy(&s4, s + x, 8);
            if (s4 == key4) {
                x += 4;
                continue;
            }
        }
        if (s[x] != key)
            d[x] = s[x];
        x++;
    }
}

// Byte spans of two rectangles of 16-bit pixels overlap.
bool Spans16Overlap(const uint8_t* aBits, int32_t aPitch, const CxRect& a, const uint8_t* bBits, int32_t bPitch,
                    const CxRect& b)
{
    const uint8_t* a0 = aBits + int64_t(a.top) * aPitch + int64_t(a.left) * 2;
    const uint8_t* a1 = aBits + int64_t(a.bottom) * aPitch + int64_t(a.right + 1) * 2;
    const uint8_t* b0 = bBits + int64_t(b.top) * bPitch + int64_t(b.left) * 2;
    const uint8_t* b1 = bBits + int64_t(b.bottom) * bPitch + int64_t(b.right + 1) * 2;
    return a0 < b1 && b0 < a1;
}
} // namespace

// ---------------------------------------------------------------------------

void CxDrawSurface::Blt16To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    const int32_t op = BlitOp(pFx);
    if (op < 0 || op > BLTFX_MIRROR) {
        Blt16Effects(pDest, pD, pS, nKey, pFx);
        return;
    }
    const int column = (BlitEqualSize(*pD, *pS) ? 0 : 2) + (nKey != KIV_NO_KEY ? 1 : 0);
    (this->*kBlt16ByOp[op][column])(pDest, pD, pS, nKey, pFx);
}

void CxDrawSurface::Blt16Copy(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t, const ST_BLIT_EFFECT*)
{
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    // The bits as they are: a source in another 16-bit format is not converted.
    size_t bytes = size_t(pD->Width()) * 2;
    int32_t rows = pD->Height();
    // Rows that fill both pitches lie end to end in both surfaces: one block copy
    // moves them all (a whole screen at memcpy's speed instead of a call per row).
    // Overlapping pixels never get here: the blit reads them from a copy.
    if (int64_t(px.destPitch) == int64_t(bytes) && int64_t(px.srcPitch) == int64_t(bytes)) {
        bytes *= size_t(rows);
        rows = 1;
    }
    for (int32_t y = 0; y < rows; y++)
        FastCopy(px.DestRow<uint16_t>(pD->top + y, pD->left), px.SrcRow<uint16_t>(pS->top + y, pS->left), bytes);
}

void CxDrawSurface::Blt16CopyKeyed(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                                   const ST_BLIT_EFFECT* pFx)
{
    if (!IsKey16(nKey)) {
        Blt16Copy(pDest, pD, pS, nKey, pFx);
        return;
    }
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    for (int32_t y = 0; y < pD->Height(); y++)
        CopyRowKeyed16(px.DestRow<uint16_t>(pD->top + y, pD->left), px.SrcRow<uint16_t>(pS->top + y, pS->left),
                       pD->Width(), static_cast<uint16_t>(nKey));
}

void CxDrawSurface::Blt16Average(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t,
                                 const ST_BLIT_EFFECT*)
{
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    const uint16_t m = HalfMixMask(pDest->m_nGreenBits);
    const int32_t w = pD->Width();
    const bool mmx = KIV_HAVE_MMX && g_bMMX && w % 4 == 0;
    for (int32_t y = 0; y < pD->Height(); y++) {
        uint16_t* d = px.DestRow<uint16_t>(pD->top + y, pD->left);
        const uint16_t* s = px.SrcRow<uint16_t>(pS->top + y, pS->left);
#if KIV_HAVE_MMX
        if (mmx) {
            AverageRowMMX(d, s, w, m);
            continue;
        }
#endif
        AverageRow(d, s, w, m);
    }
#if KIV_HAVE_MMX
    if (mmx)
        _mm_empty();
#endif
}

void CxDrawSurface::Blt16AverageKeyed(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                                      const ST_BLIT_EFFECT*)
{
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    const uint16_t m = HalfMixMask(pDest->m_nGreenBits);
    px.EachPixel<uint16_t, uint16_t>(*pD, *pS, [=](uint16_t& d, uint16_t s) {
        if (s != nKey)
            d = static_cast<uint16_t>(((s >> 1) & m) + ((d >> 1) & m));
    });
}

void CxDrawSurface::Blt16AlphaBlend(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                                    const ST_BLIT_EFFECT* pFx)
{
    if (nKey != KIV_NO_KEY) {
        BltGeneric(pDest, pD, pS, nKey, pFx);
        return;
    }
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    const ColorFields fs(m_nRedBits, m_nGreenBits, m_nBlueBits);
    const ColorFields fd(pDest->m_nRedBits, pDest->m_nGreenBits, pDest->m_nBlueBits);
    // Alpha: the bits above the colour fields, scaled to 8 bits; none at 5-6-5.
    const int colourBits = fs.R + fs.G + fs.B, A = 16 - colourBits;
    if (A < 1 || A > 8)
        return;
    BlitPixels(*this, *pDest).EachPixel<uint16_t, uint16_t>(*pD, *pS, [&](uint16_t& d, uint16_t s) {
        const uint8_t sa = static_cast<uint8_t>((s >> colourBits) << (8 - A));
        if (!sa)
            return;
        const float w = sa * (1.0f / 255.0f), inv = 1.0f - w;
        auto mix = [=](uint32_t dc, uint32_t sc) {
            return static_cast<uint32_t>(static_cast<int32_t>(dc * inv + sc * w));
        };
        d = fd.Pack8(mix(fd.Red8(d), fs.Red8(s)), mix(fd.Green8(d), fs.Green8(s)), mix(fd.Blue8(d), fs.Blue8(s)));
    });
}

void CxDrawSurface::Blt16Fade(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    const BlitPixels px(*this, *pDest);
    if (!BlitEqualSize(*pD, *pS) || !pFx || !px.Ok())
        return;
    const int32_t a = pFx->a, w = pD->Width();
    const bool keyed = IsKey16(nKey);
    const uint16_t key = static_cast<uint16_t>(nKey);
    const bool mmx = KIV_HAVE_MMX && g_bMMX && w % 4 == 0;
    const bool sse2 = mmx && KIV_HAVE_SSE2 && g_bSSE2;
    // MMX: both surfaces are read with the masks of the source's format.
    const bool k565 = m_nPixelFormat != KIV_PF_555;
    const ColorFields f(m_nRedBits, m_nGreenBits, m_nBlueBits);
    const float wgt = float(a) * (1.0f / 255.0f);
    for (int32_t y = 0; y < pD->Height(); y++) {
        uint16_t* d = px.DestRow<uint16_t>(pD->top + y, pD->left);
        const uint16_t* s = px.SrcRow<uint16_t>(pS->top + y, pS->left);
#if KIV_HAVE_MMX
        if (mmx) {
            if (k565)
                FadeRowMMX<true>(d, s, w, a, keyed, key, sse2);
            else
                FadeRowMMX<false>(d, s, w, a, keyed, key, sse2);
            continue;
        }
#endif
        FadeRowPlain(d, s, w, f, wgt, keyed, key);
    }
#if KIV_HAVE_MMX
    if (mmx)
        _mm_empty();
#endif
}

void CxDrawSurface::Blt16Mirror(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                                const ST_BLIT_EFFECT* pFx)
{
    const CxRect& D = *pD;
    const CxRect& S = *pS;
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    // Rows are mirrored about the whole source surface, not about S.
    const int32_t flip = m_nHeight - 1;
    const CxRect read(S.left, flip - S.bottom, S.right, flip - S.top);
    if (Spans16Overlap(px.src, px.srcPitch, read, px.dest, px.destPitch, D)) {
        // The rows read are rows written: mirror from a copy.
        CxDrawSurface copy(*this);
        copy.Lock();
        if (!copy.GetError() && copy.IsLocked() && copy.GetBits())
            copy.Blt16Mirror(pDest, pD, pS, nKey, pFx);
        copy.Unlock();
        return;
    }
    if (BlitEqualSize(D, S)) {
        for (int32_t i = 0; i < D.Height(); i++)
            FastCopy(px.DestRow<uint16_t>(D.top + i, D.left), px.SrcRow<uint16_t>(flip - S.top - i, S.left),
                     size_t(D.Width()) * 2);
        return;
    }
    // Scaled: the nearest-neighbour sample of every pixel of D, its row mirrored.
    px.EachSample<uint16_t, uint16_t>(D, S, flip, [](uint16_t& d, uint16_t s) { d = s; });
}

void CxDrawSurface::Blt16Effects(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                                 const ST_BLIT_EFFECT* pFx)
{
    const CxRect& D = *pD;
    const CxRect& S = *pS;
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    const int32_t op = BlitOp(pFx);
    const bool keyed = nKey != KIV_NO_KEY, equal = BlitEqualSize(D, S);
    const ColorFields f(m_nRedBits, m_nGreenBits, m_nBlueBits);
    const uint16_t a = pFx ? static_cast<uint16_t>(pFx->a) : 0;
    // Every pixel of D with its source pixel, sampled when the blit scales.
    auto each = [&](auto fn) {
        if (equal)
            px.EachPixel<uint16_t, uint16_t>(D, S, fn);
        else
            px.EachSample<uint16_t, uint16_t>(D, S, -1, fn);
    };

    if (!keyed) {
        if (!equal) {
            each([](uint16_t& d, uint16_t s) { d = s; }); // the op is ignored
        } else if (op == BLTFX_ADDRGB) {
            // Both surfaces are taken to be in the source's format.
            const AddFields16 add(f, pFx->a, pFx->b, pFx->c);
            each([&](uint16_t& d, uint16_t s) { d = add(s); });
        } else {
            BltGeneric(pDest, pD, pS, KIV_NO_KEY, pFx);
        }
        return;
    }
    switch (op) {
    case BLTFX_ADDRGB: {
        const AddChannels16 add{f, pFx->a, pFx->b, pFx->c};
        each([&](uint16_t& d, uint16_t s) {
            if (s != nKey)
                d = add(s);
        });
        break;
    }
    case BLTFX_KEYFILL:
        each([nKey, a](uint16_t& d, uint16_t s) { d = (s == nKey) ? a : s; });
        break;
    case BLTFX_SILHOUETTE:
        each([nKey, a](uint16_t& d, uint16_t s) {
            if (s != nKey)
                d = a;
        });
        break;
    default:
        // Equal size: the masks (15, 16) and the generic ops; a keyed mirror is a keyed
        // copy.  Scaled: only the keyed copy; the other ops have no scaled keyed rule.
        if (equal)
            BltGeneric(pDest, pD, pS, nKey, pFx);
        else if (op == BLTFX_COPY)
            each([nKey](uint16_t& d, uint16_t s) {
                if (s != nKey)
                    d = s;
            });
        break;
    }
}
