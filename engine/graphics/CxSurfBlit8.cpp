// Blitters of 8-bit sources: 8 to 8 (plain, scaled, half-column mix, key fill,
// silhouette), 8 to 16 through the source's lookup table, and 8 to 24 / 32 through
// its palette; the raw block copies under them.
#include "graphics/CxSurf.h"
#include "graphics/CxSurfBlit8.h"
#include "graphics/CxSurfBlitHelpers.h"
#include "graphics/CxSurfSimd.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Raw block copies

void CopyRect8(uint8_t* pDest, const uint8_t* pSrc, int32_t nDestOffset, int32_t nSrcOffset, int32_t nWidth,
               int32_t nHeight, int32_t nDestPitch, int32_t nSrcPitch)
{
    uint8_t* d = pDest + nDestOffset;
    // Offsets and pitches count bytes, which are also pixels at this depth. The pitch may exceed
    // nWidth, so the bytes between rows are left alone.
    const uint8_t* s = pSrc + nSrcOffset;
    // A height of zero or less copies nothing. The width must not be negative, because the cast to
    // size_t would turn it into a huge count, and memcpy needs source and destination rows that do
    // not overlap.
    for (int32_t y = 0; y < nHeight; y++, d += nDestPitch, s += nSrcPitch)
        std::memcpy(d, s, static_cast<size_t>(nWidth));
}

namespace {
// Tests one byte at a time, so it takes any width; the caller uses it whenever the MMX path does
// not apply.
void CopyRowKeyed8(uint8_t* d, const uint8_t* s, int32_t nWidth, uint8_t nKey)
{
    for (int32_t x = 0; x < nWidth; x++)
        if (s[x] != nKey)
            d[x] = s[x];
}

#if KIV_HAVE_MMX
// Eight bytes per step from the row's right end: key bytes keep the destination.
void CopyRowKeyed8MMX(uint8_t* d, const uint8_t* s, int32_t nWidth, uint8_t nKey)
{
    const __m64 key = _mm_set1_pi8(static_cast<char>(nKey));
    // The loop ends once fewer than 8 bytes remain, and those leftmost bytes are never written:
    // width 20 handles x = 12 and 4, then stops, leaving bytes 0 to 3. Callers must therefore pass
    // a multiple of 8.
    for (int32_t x = nWidth - 8; x >= 0; x -= 8) {
        __m64 sv, dv;
        // Loading and storing through memcpy puts no alignment demand on the row pointers.
        std::memcpy(&sv, s + x, 8);
        std::memcpy(&dv, d + x, 8);
        // Each byte lane becomes 0xFF where the source equals the key and 0 elsewhere. The next
        // line uses that as a selector: the destination passes through the 0xFF lanes, the source
        // through the others.
        __m64 isKey = _mm_cmpeq_pi8(sv, key);
        __m64 out = _mm_or_si64(_mm_and_si64(isKey, dv), _mm_andnot_si64(isKey, sv));
        std::memcpy(d + x, &out, 8);
    }
}
#endif
} // namespace

void CopyRectKeyed8(uint8_t* pDest, const uint8_t* pSrc, int32_t nDestOffset, int32_t nSrcOffset, int32_t nWidth,
                    int32_t nHeight, int32_t nDestPitch, int32_t nSrcPitch, uint8_t nKey)
{
    uint8_t* d = pDest + nDestOffset;
    const uint8_t* s = pSrc + nSrcOffset;
#if KIV_HAVE_MMX
    if (g_bMMX && nWidth % 8 == 0) {
        for (int32_t y = 0; y < nHeight; y++, d += nDestPitch, s += nSrcPitch)
            CopyRowKeyed8MMX(d, s, nWidth, nKey);
        // MMX registers share state with the x87 floating-point unit, so later x87 code could go
        // wrong without this reset. Once after the last row is enough, as no floating-point work
        // happens between rows.
        _mm_empty();
        return;
    }
#endif
    for (int32_t y = 0; y < nHeight; y++, d += nDestPitch, s += nSrcPitch)
        CopyRowKeyed8(d, s, nWidth, nKey);
}

// ---------------------------------------------------------------------------
// Plain 8-bit blit

namespace {
// Scaled without a key and equal widths, the destination taller than the source: rows
// are filled from both ends towards the middle, so the pattern is mirrored about the
// middle row (3 rows to 8 give 0 0 0 1 1 2 2 2).
void StretchRowsSymmetric8(uint8_t* pDest, const CxRect& D, int32_t nDestPitch, const uint8_t* pSrc, const CxRect& S,
                           int32_t nSrcPitch, int64_t stepY)
{
    // The caller comes here only when h exceeds the source height, so h is at least 2 and the loop
    // below runs at least once.
    const int32_t w = D.Width(), h = D.Height(), half = h / 2;
    auto copyRow = [&](int32_t dy, int32_t sy) {
        std::memcpy(BlitRowAt<uint8_t>(pDest, nDestPitch, dy, D.left), BlitRowAt<uint8_t>(pSrc, nSrcPitch, sy, S.left),
                    static_cast<size_t>(w));
    };
    int32_t o = 0;
    for (int32_t j = 0; j < half; j++) {
        // One offset serves both ends, counted down from the top and up from the bottom. For 3
        // rows to 8, stepY is 24576, so j = 0 to 3 gives offsets 0, 0, 0, 1.
        o = static_cast<int32_t>((int64_t(j) * stepY) >> 16);
        copyRow(D.top + j, S.top + o);
        copyRow(D.bottom - j, S.bottom - o);
    }
    // An odd height leaves one middle row that the pairs do not reach; it repeats the source row
    // of the last lower copy.
    if (h & 1)
        copyRow(D.top + half, S.bottom - o);
}
} // namespace

void Blt8Plain(uint8_t* pDest, const CxRect& D, int32_t nDestPitch, const uint8_t* pSrc, const CxRect& S,
               int32_t nSrcPitch, int32_t nKey)
{
    const int32_t w = D.Width(), h = D.Height();
    if (BlitEqualSize(D, S)) {
        const int32_t dOff = D.top * nDestPitch + D.left, sOff = S.top * nSrcPitch + S.left;
        // Narrowing the key to a byte happens only after the test for no key, since -1 would
        // otherwise become 255 and hide that index.
        if (nKey == KIV_NO_KEY)
            CopyRect8(pDest, pSrc, dOff, sOff, w, h, nDestPitch, nSrcPitch);
        else
            CopyRectKeyed8(pDest, pSrc, dOff, sOff, w, h, nDestPitch, nSrcPitch, static_cast<uint8_t>(nKey));
        return;
    }
    if (nKey != KIV_NO_KEY) {
        const uint8_t key = static_cast<uint8_t>(nKey);
        // The -1 is the flip base and means that source rows are not mirrored; it is unrelated to
        // the key.
        ForEachSample<uint8_t, uint8_t>(pDest, nDestPitch, D, pSrc, nSrcPitch, S, -1, [key](uint8_t& d, uint8_t s) {
            if (s != key)
                d = s;
        });
        return;
    }
    const int64_t stepY = BlitScaleStep(S.Height(), h);
    if (S.Width() != w) {
        // A row that samples the same source row as the one above is a copy of it.
        const int64_t stepX = BlitScaleStep(S.Width(), w);
        // No clipped source row is -1, so the first row is always sampled in full.
        int32_t prevRow = -1;
        // Positions are 16.16 fixed point held in 64 bits, so coordinates above 32767 do not
        // overflow. Stretching 2 rows to 5 gives a step of 26214 and source rows 0, 0, 0, 1, 1.
        int64_t accY = int64_t(S.top) << 16;
        for (int32_t j = 0; j < h; j++, accY += stepY) {
            const int32_t sy = static_cast<int32_t>(accY >> 16);
            uint8_t* d = BlitRowAt<uint8_t>(pDest, nDestPitch, D.top + j, D.left);
            if (sy == prevRow) {
                // The row above is already finished, scaled columns included, so copying it saves
                // sampling every column again.
                std::memcpy(d, d - nDestPitch, static_cast<size_t>(w));
                continue;
            }
            // The row starts at column 0 because accX already includes S.left; adding the left
            // edge here too would count it twice.
            const uint8_t* s = BlitRow(pSrc, nSrcPitch, sy);
            int64_t accX = int64_t(S.left) << 16;
            for (int32_t i = 0; i < w; i++, accX += stepX)
                d[i] = s[accX >> 16];
            prevRow = sy;
        }
        return;
    }
    // Widths match from here on, so whole rows can be copied. Equal heights were handled earlier,
    // so this branch drops rows: 5 rows to 3 takes source rows 0, 1 and 3.
    if (h <= S.Height()) {
        for (int32_t j = 0; j < h; j++) {
            const int32_t sy = S.top + static_cast<int32_t>((int64_t(j) * stepY) >> 16);
            std::memcpy(BlitRowAt<uint8_t>(pDest, nDestPitch, D.top + j, D.left),
                        BlitRowAt<uint8_t>(pSrc, nSrcPitch, sy, S.left), static_cast<size_t>(w));
        }
        return;
    }
    // Only an unkeyed stretch in height alone is mirrored; keyed or width-changing blits sample
    // from the top down.
    StretchRowsSymmetric8(pDest, D, nDestPitch, pSrc, S, nSrcPitch, stepY);
}

// ---------------------------------------------------------------------------
// 8 to 8

void CxDrawSurface::Blt8To8(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                            const ST_BLIT_EFFECT* pFx)
{
    const CxRect& D = *pD;
    const CxRect& S = *pS;
    const BlitPixels px(*this, *pDest);
    if (!px.Ok())
        return;
    const int32_t op = BlitOp(pFx);
    if (op == BLTFX_COPY || op == BLTFX_COPY11) {
        Blt8Plain(px.dest, D, px.destPitch, px.src, S, px.srcPitch, nKey);
        return;
    }
    // Key fill and silhouette compare the key as a whole number: -1 matches no byte.
    const uint8_t a = pFx ? static_cast<uint8_t>(pFx->a) : 0;
    // Unlike Blt8Plain, which keeps the low byte, a key of 0x105 matches nothing here instead of
    // index 5.
    auto keyFill = [nKey, a](uint8_t& d, uint8_t s) { d = (s == nKey) ? a : s; };
    auto silhouette = [nKey, a](uint8_t& d, uint8_t s) {
        if (s != nKey)
            d = a;
    };
    // A scaled blit draws something for every op: those without a scaled rule, and key fill or
    // silhouette without a key, become a plain copy. At equal size an op without a rule draws
    // nothing.
    if (!BlitEqualSize(D, S)) {
        if (nKey != KIV_NO_KEY && op == BLTFX_KEYFILL)
            px.EachSample<uint8_t, uint8_t>(D, S, -1, keyFill);
        else if (nKey != KIV_NO_KEY && op == BLTFX_SILHOUETTE)
            px.EachSample<uint8_t, uint8_t>(D, S, -1, silhouette);
        else
            Blt8Plain(px.dest, D, px.destPitch, px.src, S, px.srcPitch, nKey);
        return;
    }
    switch (op) {
    case BLTFX_HALFMIX:
        // Every other column, counted from the right end of D, takes the source.
        for (int32_t y = 0; y < D.Height(); y++) {
            // Width 5 writes columns 4, 2, 0 and width 4 writes 3, 1, so the pattern shifts with
            // the right edge of D. Nothing is averaged; the skipped columns keep the destination.
            const uint8_t* s = px.SrcRow<uint8_t>(S.top + y, S.left);
            uint8_t* d = px.DestRow<uint8_t>(D.top + y, D.left);
            for (int32_t x = D.Width() - 1; x >= 0; x -= 2)
                if (s[x] != nKey)
                    d[x] = s[x];
        }
        break;
    case BLTFX_KEYFILL:
        px.EachPixel<uint8_t, uint8_t>(D, S, keyFill);
        break;
    // Without a key every pixel differs from -1, so the whole rectangle is filled with a, whereas
    // the scaled case copies the source.
    case BLTFX_SILHOUETTE:
        px.EachPixel<uint8_t, uint8_t>(D, S, silhouette);
        break;
    default:
        break; // no 8-bit rule for the other ops
    }
}

// ---------------------------------------------------------------------------
// 8 to 16

void CxDrawSurface::Blt8To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                             const ST_BLIT_EFFECT* pFx)
{
    const CxRect& D = *pD;
    const CxRect& S = *pS;
    const BlitPixels px(*this, *pDest);
    // Indexed directly by the source byte, so it must cover every index in use. Without a table
    // nothing is drawn, even for the half mix, which does not read it.
    const uint16_t* table = m_pLookup;
    if (!px.Ok() || !table)
        return;
    const bool keyed = nKey != KIV_NO_KEY;
    auto lookUp = [=](uint16_t& d, uint8_t s) {
        if (!keyed || s != nKey)
            d = table[s];
    };
    if (!BlitEqualSize(D, S)) {
        px.EachSample<uint16_t, uint8_t>(D, S, -1, lookUp); // the op is ignored
        return;
    }
    const int32_t op = BlitOp(pFx);
    if (op == BLTFX_COPY) {
        px.EachPixel<uint16_t, uint8_t>(D, S, lookUp);
    } else if (op == BLTFX_HALFMIX) {
        // The palette colour packed in the destination's own widths, mixed half and half.
        const ColorFields f(pDest->m_nRedBits, pDest->m_nGreenBits, pDest->m_nBlueBits);
        // Clearing the bit shifted in from the neighbouring field keeps the two halves from
        // carrying over. In a 5-6-5 format, white on white is 0x7BEF + 0x7BEF = 0xF7DE, slightly
        // darker than 0xFFFF.
        const uint16_t m = HalfMixMask(pDest->m_nGreenBits);
        uint16_t packed[256];
        for (int i = 0; i < 256; i++)
            packed[i] = f.Pack8(m_aPalette[i * 3], m_aPalette[i * 3 + 1], m_aPalette[i * 3 + 2]);
        px.EachPixel<uint16_t, uint8_t>(D, S, [&](uint16_t& d, uint8_t s) {
            if (!keyed || s != nKey)
                d = static_cast<uint16_t>(((packed[s] >> 1) & m) + ((d >> 1) & m));
        });
    } else if (keyed && op == BLTFX_KEYFILL) {
        // The op is not 0 here, so pFx cannot be null. The fill value is written as a raw
        // destination pixel, without passing through the table.
        const uint16_t a = static_cast<uint16_t>(pFx->a);
        px.EachPixel<uint16_t, uint8_t>(D, S, [=](uint16_t& d, uint8_t s) { d = (s == nKey) ? a : table[s]; });
    } else if (keyed && op == BLTFX_SILHOUETTE) {
        const uint16_t a = static_cast<uint16_t>(pFx->a);
        px.EachPixel<uint16_t, uint8_t>(D, S, [=](uint16_t& d, uint8_t s) {
            if (s != nKey)
                d = a;
        });
    } else {
        // Also takes key fill and silhouette without a key. The generic silhouette decodes pFx->a
        // as a source pixel, unlike the raw value written above.
        BltGeneric(pDest, pD, pS, nKey, pFx);
    }
}

// ---------------------------------------------------------------------------
// 8 to 24 and 8 to 32: the palette colour of every index that is not the key; the
// op is ignored.

void CxDrawSurface::Blt8To24(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                             const ST_BLIT_EFFECT* pFx)
{
    // A scaled blit ends here with nothing drawn, as BltGeneric also refuses unequal sizes.
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    const BlitPixels px(*this, *pDest);
    for (int32_t y = 0; y < pD->Height(); y++) {
        const uint8_t* s = px.SrcRow<uint8_t>(pS->top + y, pS->left);
        uint8_t* d = px.DestAt(pD->top + y, pD->left, 3);
        for (int32_t x = 0; x < pD->Width(); x++, d += 3) {
            if (s[x] == nKey)
                continue;
            // Palette entries are stored red, green, blue, while the pixel is written blue first:
            // entry 10, 20, 30 becomes bytes 30, 20, 10.
            const uint8_t* rgb = m_aPalette + s[x] * 3;
            d[0] = rgb[2];
            d[1] = rgb[1];
            d[2] = rgb[0];
        }
    }
}

void CxDrawSurface::Blt8To32(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                             const ST_BLIT_EFFECT* pFx)
{
    if (!EqualSizeOrGeneric(*this, pDest, pD, pS, nKey, pFx))
        return;
    // The alpha byte stays 0.
    const uint8_t* pal = m_aPalette;
    // Keyed pixels keep their old alpha byte, while drawn ones get 0, so a later BLTFX_SRCALPHA
    // blit from this surface to a 32-bit one skips them as fully transparent.
    BlitPixels(*this, *pDest).EachPixel<uint32_t, uint8_t>(*pD, *pS, [=](uint32_t& d, uint8_t s) {
        if (s == nKey)
            return;
        const uint8_t* rgb = pal + s * 3;
        d = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    });
}
