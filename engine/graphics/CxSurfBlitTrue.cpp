// Blitters of 24- and 32-bit sources (24 to 16 with its mirror fast path, 24 to 24,
// 32 to 16 with the alpha blend, 32 to 32 with the blends) and BltGeneric, the
// per-pixel blitter of every other depth pair and of the effects the fast
// blitters leave to it.
#include "graphics/CxSurf.h"
#include "graphics/CxSurfBlitHelpers.h"

#include <cstring>

namespace {
// trunc(d * (1 - w) + s * w) in double precision, kept to a channel.
inline int32_t Blend(int32_t d, int32_t s, double w)
{
    return ClampChannel(static_cast<int32_t>(d * (1.0 - w) + s * w), 255);
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

// ---------------------------------------------------------------------------
// 24 to 16

void CxDrawSurface::Blt24To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    if (nKey != KIV_NO_KEY || BlitOp(pFx) != BLTFX_MIRROR) {
        BltGeneric(pDest, pD, pS, nKey, pFx);
        return;
    }
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    // The whole surface turned upside down, seen through S and written inside D only:
    // row i of D takes source row (height - 1 - S.top - i), one row at a time.
    const BlitPixels px(*this, *pDest);
    const bool g6 = pDest->m_nGreenBits == 6;
    const int32_t flip = m_nHeight - 1;
    for (int32_t i = 0; i < pD->Height(); i++) {
        const uint8_t* s = px.SrcAt(flip - pS->top - i, pS->left, 3);
        uint16_t* d = px.DestRow<uint16_t>(pD->top + i, pD->left);
        for (int32_t x = 0; x < pD->Width(); x++, s += 3) {
            const uint32_t b = s[0], g = s[1], r = s[2];
            d[x] = static_cast<uint16_t>(g6 ? ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)
                                            : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        }
    }
}

// ---------------------------------------------------------------------------
// 24 to 24

void CxDrawSurface::Blt24To24(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    const BlitPixels px(*this, *pDest);
    const int32_t w = pD->Width();
    for (int32_t y = 0; y < pD->Height(); y++) {
        const uint8_t* s = px.SrcAt(pS->top + y, pS->left, 3);
        uint8_t* d = px.DestAt(pD->top + y, pD->left, 3);
        if (nKey == KIV_NO_KEY) {
            FastCopy(d, s, size_t(w) * 3);
            continue;
        }
        // This blitter reads the key as 0xRRGGBB (BltGeneric reads 0xBBGGRR).
        for (int32_t x = 0; x < w; x++, s += 3, d += 3)
            if ((uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]) != uint32_t(nKey))
                std::memcpy(d, s, 3);
    }
}

// ---------------------------------------------------------------------------
// 32 to 16

void CxDrawSurface::Blt32To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    const BlitPixels px(*this, *pDest);
    const ColorFields fd(pDest->m_nRedBits, pDest->m_nGreenBits, pDest->m_nBlueBits);
    const bool keyed = nKey != KIV_NO_KEY;
    if (!keyed && BlitOp(pFx) == BLTFX_SRCALPHA) {
        // Destination fields in their own widths: red is every bit above green and blue.
        const uint32_t gMask = pDest->m_nGreenBits == 6 ? 0x3F : 0x1F;
        px.EachPixel<uint16_t, uint32_t>(*pD, *pS, [&](uint16_t& d, uint32_t s) {
            const uint32_t sa = s >> 24;
            if (!sa)
                return;
            const float a = sa * (1.0f / 255.0f), inv = 1.0f - a;
            auto mix = [=](uint32_t dc, uint32_t sc) {
                return static_cast<uint32_t>(static_cast<int32_t>(dc * inv + sc * a));
            };
            d = fd.Pack(mix(d >> fd.shR, ((s >> 16) & 255) >> (8 - fd.R)),
                        mix((d >> fd.shG) & gMask, ((s >> 8) & 255) >> (8 - fd.G)),
                        mix(d & 0x1F, (s & 255) >> (8 - fd.B)));
        });
        return;
    }
    px.EachPixel<uint16_t, uint32_t>(*pD, *pS, [&](uint16_t& d, uint32_t s) {
        if (!keyed || s != uint32_t(nKey))
            d = fd.Pack8((s >> 16) & 255, (s >> 8) & 255, s & 255);
    });
}

// ---------------------------------------------------------------------------
// 32 to 32

void CxDrawSurface::Blt32To32(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                              const ST_BLIT_EFFECT* pFx)
{
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    const BlitPixels px(*this, *pDest);
    const int32_t op = BlitOp(pFx);
    const bool keyed = nKey != KIV_NO_KEY;
    const int32_t w = pD->Width();
    if (op == BLTFX_COPY && !keyed) {
        for (int32_t y = 0; y < pD->Height(); y++)
            FastCopy(px.DestAt(pD->top + y, pD->left, 4), px.SrcAt(pS->top + y, pS->left, 4), size_t(w) * 4);
        return;
    }
    if (op != BLTFX_COPY && op != BLTFX_HALFMIX && op != BLTFX_SRCALPHA && op != BLTFX_DESTALPHA &&
        op != BLTFX_SHAREDALPHA)
        return; // no 32-bit rule for the other ops
    for (int32_t y = 0; y < pD->Height(); y++) {
        const uint8_t* s = px.SrcAt(pS->top + y, pS->left, 4);
        uint8_t* d = px.DestAt(pD->top + y, pD->left, 4);
        for (int32_t x = 0; x < w; x++, s += 4, d += 4) {
            if (keyed && Load32(s) == uint32_t(nKey))
                continue;
            // The blends write bytes 0-2 and keep the destination's alpha byte.
            const int32_t sa = s[3], da = d[3];
            switch (op) {
            case BLTFX_COPY:
                std::memcpy(d, s, 4);
                break;
            case BLTFX_HALFMIX:
                for (int c = 0; c < 3; c++)
                    d[c] = static_cast<uint8_t>((s[c] >> 1) + (d[c] >> 1));
                break;
            case BLTFX_SRCALPHA:
                if (sa)
                    for (int c = 0; c < 3; c++)
                        d[c] = static_cast<uint8_t>(Blend(d[c], s[c], sa / 255.0));
                break;
            case BLTFX_DESTALPHA:
                for (int c = 0; c < 3; c++)
                    d[c] = static_cast<uint8_t>(Blend(s[c], d[c], da / 255.0));
                break;
            case BLTFX_SHAREDALPHA:
                if (sa) {
                    const double ws = sa / 255.0, wd = da / 255.0;
                    for (int c = 0; c < 3; c++)
                        d[c] = static_cast<uint8_t>(
                            ClampChannel(static_cast<int32_t>(s[c] * ws / (ws + wd) + d[c] * wd / (ws + wd)), 255));
                }
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Any depth pair, one pixel at a time (equal size only)

namespace {
struct Rgba {
    int32_t r, g, b, a;
};

// The generic blitter's op on one pixel's 8-bit channels; weights in double precision,
// results truncated toward zero.  The alpha is the source's.
Rgba ApplyOp(int32_t op, const ST_BLIT_EFFECT* pFx, const Rgba& s, const Rgba& d)
{
    double ws, wd;
    switch (op) {
    case BLTFX_HALFMIX:
        ws = wd = 0.5;
        break;
    case BLTFX_SRCALPHA:
        ws = s.a / 255.0;
        wd = 1.0 - ws;
        break;
    case BLTFX_FADE:
        ws = pFx->a / 255.0;
        wd = 1.0 - ws;
        break;
    case BLTFX_DESTALPHA:
        wd = d.a / 255.0;
        ws = 1.0 - wd;
        break;
    case BLTFX_DESTFADE:
        wd = pFx->a / 255.0;
        ws = 1.0 - wd;
        break;
    case BLTFX_SHAREDALPHA: {
        const double sa = s.a / 255.0, da = d.a / 255.0;
        ws = (sa == 0 && da == 0) ? 0.5 : sa / (sa + da);
        wd = (sa == 0 && da == 0) ? 0.5 : da / (sa + da);
        break;
    }
    case BLTFX_ADDRGB:
        return {ClampChannel(s.r + pFx->a, 255), ClampChannel(s.g + pFx->b, 255), ClampChannel(s.b + pFx->c, 255), s.a};
    default:
        return s; // the copies: 0, 1, 8, 9, 11, 12, 13
    }
    auto mix = [=](int32_t dc, int32_t sc) { return ClampChannel(static_cast<int32_t>(dc * wd + sc * ws), 255); };
    return {mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b), s.a};
}
} // namespace

void CxDrawSurface::BltGeneric(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                               const ST_BLIT_EFFECT* pFx)
{
    const CxRect& D = *pD;
    const CxRect& S = *pS;
    if (!BlitEqualSize(D, S) || !BlitPixels(*this, *pDest).Ok())
        return;
    const int32_t op = BlitOp(pFx);
    if (op < BLTFX_COPY || op > BLTFX_MASKTINT || op == BLTFX_NOTHING)
        return;
    const bool keyed = nKey != KIV_NO_KEY;
    const bool readsDest = op >= BLTFX_HALFMIX && op <= BLTFX_DESTFADE;
    const int32_t destBpp = pDest->m_nBpp;
    const ColorFields fd(pDest->m_nRedBits, pDest->m_nGreenBits, pDest->m_nBlueBits);
    auto decode = [](CxDrawSurface& surface, uint32_t v) {
        uint8_t r, g, b, a;
        surface.DecodePixel(v, r, g, b, a);
        return Rgba{r, g, b, a};
    };
    // Channels to a pixel of the destination's depth: a 32-bit destination takes the
    // alpha, palette depths the nearest of their 2^bpp colours.
    auto encode = [&](const Rgba& c) -> uint32_t {
        switch (destBpp) {
        case 16:
            return fd.Pack8(c.r, c.g, c.b);
        case 24:
            return uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | uint32_t(c.r);
        case 32:
            return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        default:
            return NearestColor(pDest->m_aPalette, c.r, c.g, c.b, 1 << (destBpp & 15));
        }
    };

    if (op != BLTFX_MASK && op != BLTFX_MASKTINT) {
        for (int32_t y = 0; y < D.Height(); y++)
            for (int32_t x = 0; x < D.Width(); x++) {
                uint32_t p = ReadPixel(S.left + x, S.top + y);
                if (keyed && p == uint32_t(nKey))
                    continue;
                if (op == BLTFX_SILHOUETTE)
                    p = uint32_t(pFx->a);
                const Rgba d = readsDest ? decode(*pDest, pDest->ReadPixel(D.left + x, D.top + y)) : Rgba{};
                pDest->WritePixel(D.left + x, D.top + y, encode(ApplyOp(op, pFx, decode(*this, p), d)));
            }
        return;
    }

    // Ops 15 and 16 read the mask surface at the destination's coordinates.
    CxDrawSurface* pMask = pFx->pMask;
    if (!pMask)
        return;
    pMask->Lock();
    if (pMask->IsLocked() && pMask->m_pBits) {
        const int32_t maskKey = pMask->GetColorKey(), destKey = pDest->GetColorKey();
        for (int32_t y = 0; y < D.Height(); y++)
            for (int32_t x = 0; x < D.Width(); x++) {
                const int32_t dx = D.left + x, dy = D.top + y;
                uint32_t p = ReadPixel(S.left + x, S.top + y);
                if (keyed && p == uint32_t(nKey))
                    continue;
                if (op == BLTFX_MASKTINT && pFx->b != -1)
                    p = uint32_t(pFx->b);
                // A mask smaller than the destination hides what lies outside it.
                if (dx >= pMask->m_nWidth || dy >= pMask->m_nHeight)
                    continue;
                const uint32_t m = pMask->ReadPixel(dx, dy);
                if (maskKey != KIV_NO_KEY && m == uint32_t(maskKey))
                    continue;
                uint32_t out = p; // op 15, and a tint of the destination's key: as it is
                if (op == BLTFX_MASKTINT && !(destKey != KIV_NO_KEY && p == uint32_t(destKey))) {
                    const Rgba sc = decode(*this, p), mc = decode(*pMask, m);
                    const Rgba t{ClampChannel(sc.r + mc.r - 128, 255), ClampChannel(sc.g + mc.g - 128, 255),
                                 ClampChannel(sc.b + mc.b - 128, 255), 0};
                    // At 32 bits the tint is packed in the destination's widths without
                    // alpha; palette depths take the mask pixel.
                    out = destBpp == 32 ? fd.PackWide8(t.r, t.g, t.b) : destBpp <= 8 ? m : encode(t);
                }
                pDest->WritePixel(dx, dy, out);
            }
    }
    pMask->Unlock();
}
