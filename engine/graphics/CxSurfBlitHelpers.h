// Pieces shared by the blitters: the nearest-neighbour sampling of scaled blits,
// the 16-bit field layout of a pixel format, and row addressing.
#pragma once
#include "graphics/CxSurf.h"

#include <cassert>
#include <cstdint>

// ---------------------------------------------------------------------------
// Row addressing: row y of a buffer, as bytes or as pixels of type T.

inline uint8_t* BlitRow(uint8_t* pBits, int32_t nPitch, int32_t y) { return pBits + int64_t(y) * nPitch; }

inline const uint8_t* BlitRow(const uint8_t* pBits, int32_t nPitch, int32_t y) { return pBits + int64_t(y) * nPitch; }

template <typename T>
inline T* BlitRowAt(uint8_t* pBits, int32_t nPitch, int32_t y, int32_t x)
{
    return reinterpret_cast<T*>(BlitRow(pBits, nPitch, y)) + x;
}

template <typename T>
inline const T* BlitRowAt(const uint8_t* pBits, int32_t nPitch, int32_t y, int32_t x)
{
    return reinterpret_cast<const T*>(BlitRow(pBits, nPitch, y)) + x;
}

inline bool BlitEqualSize(const CxRect& D, const CxRect& S)
{
    return D.Width() == S.Width() && D.Height() == S.Height();
}

// The op of an effect record; no record counts as op 0.
inline int32_t BlitOp(const ST_BLIT_EFFECT* pFx) { return pFx ? pFx->op : BLTFX_COPY; }

// ---------------------------------------------------------------------------
// Nearest-neighbour scaling: 16.16 ratios source / destination, truncated.  Row j of
// D takes source row (S.top * 65536 + j * stepY) >> 16, column i source column
// (S.left * 65536 + i * stepX) >> 16; every sample lies inside S.

inline int64_t BlitScaleStep(int32_t nSrc, int32_t nDest)
{
    assert(nSrc > 0 && nDest > 0);
    // FixedDiv(src * 65536, dest * 65536), in 64 bits so that no width overflows.
    return (int64_t(nSrc) << 16) / nDest;
}

// Calls fn(destPixel, sourcePixel) for every pixel of D with its sampled source pixel.
// nFlipBase >= 0 mirrors the source rows: row r is read as row nFlipBase - r.
template <typename TD, typename TS, typename Fn>
void ForEachSample(uint8_t* pDest, int32_t nDestPitch, const CxRect& D, const uint8_t* pSrc, int32_t nSrcPitch,
                   const CxRect& S, int32_t nFlipBase, Fn fn)
{
    const int64_t stepX = BlitScaleStep(S.Width(), D.Width());
    const int64_t stepY = BlitScaleStep(S.Height(), D.Height());
    const int32_t w = D.Width(), h = D.Height();
    int64_t accY = int64_t(S.top) << 16;
    for (int32_t j = 0; j < h; j++, accY += stepY) {
        int32_t sy = static_cast<int32_t>(accY >> 16);
        if (nFlipBase >= 0)
            sy = nFlipBase - sy;
        const TS* s = BlitRowAt<TS>(pSrc, nSrcPitch, sy, 0);
        TD* d = BlitRowAt<TD>(pDest, nDestPitch, D.top + j, D.left);
        int64_t accX = int64_t(S.left) << 16;
        for (int32_t i = 0; i < w; i++, accX += stepX)
            fn(d[i], s[accX >> 16]);
    }
}

// Calls fn(destPixel, sourcePixel) for every pixel of an equal-size blit.
template <typename TD, typename TS, typename Fn>
void ForEachPixel(uint8_t* pDest, int32_t nDestPitch, const CxRect& D, const uint8_t* pSrc, int32_t nSrcPitch,
                  const CxRect& S, Fn fn)
{
    const int32_t w = D.Width(), h = D.Height();
    for (int32_t y = 0; y < h; y++) {
        const TS* s = BlitRowAt<TS>(pSrc, nSrcPitch, S.top + y, S.left);
        TD* d = BlitRowAt<TD>(pDest, nDestPitch, D.top + y, D.left);
        for (int32_t x = 0; x < w; x++)
            fn(d[x], s[x]);
    }
}

// The two pixel buffers of a blit with their pitches, and the walks over them.
struct BlitPixels {
    uint8_t* dest;
    int32_t destPitch;
    const uint8_t* src;
    int32_t srcPitch;

    BlitPixels(CxDrawSurface& source, CxDrawSurface& destination)
        : dest(destination.GetBits()),
          destPitch(destination.GetPitch()),
          src(source.GetBits()),
          srcPitch(source.GetPitch())
    {
    }
    // Both surfaces have pixel memory (the caller holds both locks).
    bool Ok() const { return dest && src; }

    template <typename T>
    T* DestRow(int32_t y, int32_t x) const
    {
        return BlitRowAt<T>(dest, destPitch, y, x);
    }
    template <typename T>
    const T* SrcRow(int32_t y, int32_t x) const
    {
        return BlitRowAt<T>(src, srcPitch, y, x);
    }
    // Byte addresses of pixel x of row y at nBytes bytes per pixel.
    uint8_t* DestAt(int32_t y, int32_t x, int nBytes) const
    {
        return BlitRow(dest, destPitch, y) + int64_t(x) * nBytes;
    }
    const uint8_t* SrcAt(int32_t y, int32_t x, int nBytes) const
    {
        return BlitRow(src, srcPitch, y) + int64_t(x) * nBytes;
    }

    template <typename TD, typename TS, typename Fn>
    void EachPixel(const CxRect& D, const CxRect& S, Fn fn) const
    {
        ForEachPixel<TD, TS>(dest, destPitch, D, src, srcPitch, S, fn);
    }
    template <typename TD, typename TS, typename Fn>
    void EachSample(const CxRect& D, const CxRect& S, int32_t nFlipBase, Fn fn) const
    {
        ForEachSample<TD, TS>(dest, destPitch, D, src, srcPitch, S, nFlipBase, fn);
    }
};

// The prologue of the blitters that work only at equal size: a scaled blit goes to
// BltGeneric (which draws nothing for it).  True when the pixels may be worked on.
inline bool EqualSizeOrGeneric(CxDrawSurface& src, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS,
                               int32_t nKey, const ST_BLIT_EFFECT* pFx)
{
    if (!BlitEqualSize(*pD, *pS)) {
        src.BltGeneric(pDest, pD, pS, nKey, pFx);
        return false;
    }
    return BlitPixels(src, *pDest).Ok();
}

// ---------------------------------------------------------------------------
// The three colour fields of a pixel format: red above green above blue (16-bit
// formats, and the 8-bit fields of a 32-bit pixel).

struct ColorFields {
    int R, G, B;         // widths
    uint32_t mR, mG, mB; // masks of the field values (not shifted)
    int shR, shG;        // positions of red and green; blue sits at bit 0

    ColorFields(int r, int g, int b)
        : R(r),
          G(g),
          B(b),
          mR((1u << r) - 1),
          mG((1u << g) - 1),
          mB((1u << b) - 1),
          shR(g + b),
          shG(b)
    {
    }

    uint32_t Red(uint32_t v) const { return (v >> shR) & mR; }
    uint32_t Green(uint32_t v) const { return (v >> shG) & mG; }
    uint32_t Blue(uint32_t v) const { return v & mB; }
    uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) const { return static_cast<uint16_t>(r << shR | g << shG | b); }
    // Channels widened to 8 bits with zero low bits (31 in 5 bits becomes 248).
    uint32_t Red8(uint32_t v) const { return Red(v) << (8 - R); }
    uint32_t Green8(uint32_t v) const { return Green(v) << (8 - G); }
    uint32_t Blue8(uint32_t v) const { return Blue(v) << (8 - B); }
    // 8-bit channels narrowed by truncation and packed.
    uint16_t Pack8(uint32_t r, uint32_t g, uint32_t b) const { return Pack(r >> (8 - R), g >> (8 - G), b >> (8 - B)); }
    // The same packing without the 16-bit limit (8-bit fields of a 32-bit pixel).
    uint32_t PackWide8(uint32_t r, uint32_t g, uint32_t b) const
    {
        return (r >> (8 - R)) << shR | (g >> (8 - G)) << shG | (b >> (8 - B));
    }
};

// Half-mix mask: clears the low bit of every field after a shift right by one.
inline uint16_t HalfMixMask(int nGreenBits) { return nGreenBits == 6 ? 0x7BEF : 0x3DEF; }

inline int32_t ClampChannel(int32_t v, int32_t nMax) { return v < 0 ? 0 : (v > nMax ? nMax : v); }
