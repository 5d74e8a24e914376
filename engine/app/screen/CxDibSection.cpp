// CxDibSection: pixels in a DIB section selected into a memory device context;
// blits between two sections are the platform's raw BitBlt.
#include "app/screen/CxDibSection.h"

#include "foundation/kivmisc.h"
#include "graphics/CxSurfaceLock.h"
#include "platform/PlatGdi.h"

#include <cstring>

CxDibSection::CxDibSection()
    : m_hMemDC(nullptr),
      m_hBitmap(nullptr),
      m_hOldBitmap(nullptr),
      m_hOldPalette(nullptr),
      m_hWindowDC(nullptr)
{
    SetUserFlags(KIV_SURF_DIBSECTION);
}

CxDibSection::~CxDibSection()
{
    // Here, not in the base destructor: only this class can free the section.
    Destroy();
}

// ---------------------------------------------------------------------------
// Blits

void CxDibSection::CopyToSection(CxDrawSurface* pDest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                                 int32_t sy)
{
    CxDibSection* pSection = static_cast<CxDibSection*>(pDest);
    if (w < 1 || h < 1)
        return;
    // Both payloads may have been parked by the cache: the locks bring them back.
    CxSurfaceLock lockSrc(*this);
    CxSurfaceLock lockDest(*pDest);
    if (!m_hMemDC || !lockDest.Ok() || !pSection->GetMemoryDC())
        return;
    PlatBitBlt(pSection->GetMemoryDC(), x, y, w, h, m_hMemDC, sx, sy, PLAT_SRCCOPY);
}

int32_t CxDibSection::BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                            const ST_BLIT_EFFECT* pFx)
{
    // Only a real DIB section has a memory context to copy into; a surface that
    // merely carries the flag takes the surface blit.
    if (!pDest || !pDest->TestUserFlags(KIV_SURF_DIBSECTION) || !dynamic_cast<CxDibSection*>(pDest))
        return CxDrawSurface::BltTo(pDest, x, y, pSrc, nKey, pFx);
    CxRect src = pSrc ? *pSrc : CxRect(0, 0, m_nWidth - 1, m_nHeight - 1);
    CopyToSection(pDest, x, y, src.Width(), src.Height(), src.left, src.top);
    return m_nError;
}

int32_t CxDibSection::Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                          const ST_BLIT_EFFECT* pFx)
{
    if (!pDest || !pDest->TestUserFlags(KIV_SURF_DIBSECTION) || !dynamic_cast<CxDibSection*>(pDest))
        return CxDrawSurface::Blt(pDest, pDestRect, pSrc, nKey, pFx);
    CxRect dest = pDestRect ? *pDestRect : CxRect(0, 0, pDest->GetWidth() - 1, pDest->GetHeight() - 1);
    CxPoint from = pSrc ? pSrc->TopLeft() : CxPoint(0, 0);
    CopyToSection(pDest, dest.left, dest.top, dest.Width(), dest.Height(), from.x, from.y);
    return m_nError;
}

// ---------------------------------------------------------------------------
// Cache payload

int CxDibSection::AllocData()
{
    if (m_nError)
        return 0;
    m_pBits = nullptr;
    m_nBitsSize = 0;

    // Rows top-down; pixel values of 8 bits or fewer index the context's palette.
    PlatBitmapInfo info;
    std::memset(&info, 0, sizeof(info));
    info.header.size = 40;
    info.header.width = m_nWidth;
    info.header.height = -m_nHeight;
    info.header.planes = 1;
    info.header.bitCount = static_cast<uint16_t>(m_nBpp);
    info.header.compression = PLAT_BI_RGB;
    info.header.xPelsPerMeter = 150;
    info.header.yPelsPerMeter = 150;
    for (int i = 0; i < 256; i++)
        info.paletteIndices[i] = static_cast<uint16_t>(i);

    PlatDC* hDC = m_hWindowDC ? m_hWindowDC : PlatGetDC(nullptr);
    if (!hDC) {
        SetError(this, KIV_ERR_UNKNOWN, "::GetDC(NULL) failed");
        return 0;
    }
    // Rows padded to 4 bytes: (width * depth / 8 + 3) & ~3, with a partial last
    // byte (depths below 8) counted as a whole one, as the section stores it.
    const int64_t pitch = ((int64_t(m_nWidth) * m_nBpp + 31) / 32) * 4;
    const int64_t bytes = pitch * m_nHeight;
    void* pBits = nullptr;
    m_hBitmap = nullptr;
    if (m_nWidth > 0 && m_nHeight > 0 && bytes <= KIV_MAX_SURFACE_BYTES)
        m_hBitmap = PlatCreateDIBSection(hDC, &info, PLAT_DIB_PAL_COLORS, &pBits);
    if (!m_hBitmap) {
        SetError(this, KIV_ERR_NOMEMORY, "CreateDIBSection failed");
    } else {
        m_pBits = static_cast<uint8_t*>(pBits);
        m_nPitch = static_cast<int32_t>(pitch);
        m_nBitsSize = static_cast<uint32_t>(bytes);
        SetPixelFormat(m_nBpp == 16 ? KIV_PF_555 : KIV_PF_DEFAULT);
        m_hMemDC = PlatCreateCompatibleDC(hDC);
        if (m_hMemDC) {
            m_hOldBitmap = PlatSelectBitmap(m_hMemDC, m_hBitmap);
        } else {
            SetError(this, KIV_ERR_NOMEMORY, "CreateCompatibleDC() failed");
            // A failed payload is never freed by the cache: give the section back now.
            FreeData();
        }
    }
    if (hDC != m_hWindowDC)
        PlatReleaseDC(nullptr, hDC);
    return m_nError ? 0 : 1;
}

void CxDibSection::FreeData()
{
    if (m_hMemDC) {
        if (m_hOldPalette)
            PlatSelectPalette(m_hMemDC, m_hOldPalette, 0);
        if (m_hOldBitmap)
            PlatSelectBitmap(m_hMemDC, m_hOldBitmap);
        m_hOldPalette = nullptr;
        m_hOldBitmap = nullptr;
        PlatDeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hBitmap)
        PlatDeleteBitmap(m_hBitmap);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_nBitsSize = 0;
}
