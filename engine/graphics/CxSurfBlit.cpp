// Blits: clipping of both rectangles (with the scaled case), key resolution, the
// cache locks and the dispatch to one blitter per pair of depths; FastCopy.
#include "graphics/CxSurf.h"

#include "graphics/CxSurfaceLock.h"

#include <cassert>
#include <cstring>

void FastCopy(void* pDest, const void* pSrc, size_t nCount)
{
    assert(nCount == 0 || static_cast<uint8_t*>(pDest) + nCount <= static_cast<const uint8_t*>(pSrc) ||
           static_cast<const uint8_t*>(pSrc) + nCount <= static_cast<uint8_t*>(pDest));
    // The C library's copy aligns and moves wide words itself, as integers, so every
    // bit pattern (signalling NaNs included) arrives unchanged; it runs at twice the
    // speed of a hand-written 32-byte loop here.
    if (nCount)
        std::memcpy(pDest, pSrc, nCount);
}

namespace {
// Rounding of the scaled clip: the nearest integer, halves away from zero.
inline int32_t RoundAway(double v) { return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5); }

inline int32_t ClampToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// The blitter of the pair of depths; both surfaces are locked.
void Dispatch(CxDrawSurface& src, CxDrawSurface* pDest, const CxRect& D, const CxRect& S, int32_t nKey,
              const ST_BLIT_EFFECT* pFx)
{
    int sb = src.GetBitsPerPixel(), db = pDest->GetBitsPerPixel();
    if (sb == 8 && db == 8) {
        src.Blt8To8(pDest, &D, &S, nKey, pFx);
    } else if (sb == 8 && db == 16) {
        // The table holds pixels of one 16-bit format: another destination format
        // needs it built again.
        if (!src.GetLookupTable() || src.GetLookupFormat() != pDest->GetPixelFormat())
            src.BuildLookupTable(pDest->GetPixelFormat());
        src.Blt8To16(pDest, &D, &S, nKey, pFx);
    } else if (sb == 8 && db == 24) {
        src.Blt8To24(pDest, &D, &S, nKey, pFx);
    } else if (sb == 8 && db == 32) {
        src.Blt8To32(pDest, &D, &S, nKey, pFx);
    } else if (sb == 16 && db == 16) {
        src.Blt16To16(pDest, &D, &S, nKey, pFx);
    } else if (sb == 24 && db == 16) {
        src.Blt24To16(pDest, &D, &S, nKey, pFx);
    } else if (sb == 24 && db == 24) {
        src.Blt24To24(pDest, &D, &S, nKey, pFx);
    } else if (sb == 32 && db == 16) {
        src.Blt32To16(pDest, &D, &S, nKey, pFx);
    } else if (sb == 32 && db == 32) {
        src.Blt32To32(pDest, &D, &S, nKey, pFx);
    } else {
        src.BltGeneric(pDest, &D, &S, nKey, pFx);
    }
}

// Byte ranges of the two rectangles' rows in one pixel memory overlap.
bool SpansOverlap(CxDrawSurface& a, const CxRect& ra, CxDrawSurface& b, const CxRect& rb)
{
    const uint8_t* a0 = a.GetPixelAddress(ra.left, ra.top);
    const uint8_t* a1 = a.GetPixelAddress(ra.right, ra.bottom) + 4;
    const uint8_t* b0 = b.GetPixelAddress(rb.left, rb.top);
    const uint8_t* b1 = b.GetPixelAddress(rb.right, rb.bottom) + 4;
    return a0 < b1 && b0 < a1;
}
} // namespace

int32_t CxDrawSurface::BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                             const ST_BLIT_EFFECT* pFx)
{
    int64_t w = pSrc ? int64_t(pSrc->right) - pSrc->left + 1 : m_nWidth;
    int64_t h = pSrc ? int64_t(pSrc->bottom) - pSrc->top + 1 : m_nHeight;
    CxRect D(x, y, ClampToInt32(x + w - 1), ClampToInt32(y + h - 1));
    return Blt(pDest, &D, pSrc, nKey, pFx);
}

int32_t CxDrawSurface::Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                           const ST_BLIT_EFFECT* pFx)
{
    if (!pDest || m_nError || pDest->m_nError || (pFx && pFx->op == BLTFX_NOTHING))
        return m_nError;
    if (nKey == KIV_NO_KEY)
        nKey = GetColorKey();

    CxRect whole(0, 0, m_nWidth - 1, m_nHeight - 1);
    CxRect D = pDestRect ? *pDestRect : whole;
    CxRect S = pSrc ? *pSrc : whole;

    // Destination clip; the source follows, in proportion when the blit scales.
    CxRect R;
    if (!R.Intersect(D, CxRect(0, 0, pDest->GetWidth() - 1, pDest->GetHeight() - 1)))
        return m_nError;
    int64_t Dw = int64_t(D.right) - D.left + 1, Dh = int64_t(D.bottom) - D.top + 1;
    int64_t Sw = int64_t(S.right) - S.left + 1, Sh = int64_t(S.bottom) - S.top + 1;
    if ((Dw == Sw && Dh == Sh) || (R.left == D.left && R.top == D.top && R.right == D.right && R.bottom == D.bottom)) {
        S.left = ClampToInt32(int64_t(S.left) + R.left - D.left);
        S.top = ClampToInt32(int64_t(S.top) + R.top - D.top);
        S.right = ClampToInt32(int64_t(S.right) + R.right - D.right);
        S.bottom = ClampToInt32(int64_t(S.bottom) + R.bottom - D.bottom);
    } else {
        S.left += RoundAway(double(Sw) * (double(int64_t(R.left) - D.left) / double(Dw)));
        S.right += RoundAway(double(Sw) * (double(int64_t(R.right) - D.right) / double(Dw)));
        S.top += RoundAway(double(Sh) * (double(int64_t(R.top) - D.top) / double(Dh)));
        S.bottom += RoundAway(double(Sh) * (double(int64_t(R.bottom) - D.bottom) / double(Dh)));
    }
    D = R;

    // Source clip: the destination moves by whole source pixels.
    if (!R.Intersect(S, whole))
        return m_nError;
    D.left = ClampToInt32(int64_t(D.left) + R.left - S.left);
    D.top = ClampToInt32(int64_t(D.top) + R.top - S.top);
    D.right = ClampToInt32(int64_t(D.right) + R.right - S.right);
    D.bottom = ClampToInt32(int64_t(D.bottom) + R.bottom - S.bottom);
    S = R;
    if (D.IsEmpty())
        return m_nError;

    CxSurfaceLock lockSrc(*this);
    if (!lockSrc.Ok())
        return m_nError;
    CxSurfaceLock lockDest(*pDest);
    if (!lockDest.Ok())
        return m_nError;

    if (pFx && pFx->op == BLTFX_CALLBACK) {
        if (pFx->pfnBlt)
            pFx->pfnBlt(this, pDest, &D, &S, nKey, pFx->b, pFx->c);
        return m_nError;
    }
    if (pDest->GetBits() == GetBits() && SpansOverlap(*this, S, *pDest, D)) {
        // Source and target share the pixels: the blitters read and write in one
        // pass, so the source is read from a copy of itself.
        CxDrawSurface copy(*this);
        CxSurfaceLock lockCopy(copy);
        if (!copy.GetError() && lockCopy.Ok())
            Dispatch(copy, pDest, D, S, nKey, pFx);
        return m_nError;
    }
    Dispatch(*this, pDest, D, S, nKey, pFx);
    return m_nError;
}
