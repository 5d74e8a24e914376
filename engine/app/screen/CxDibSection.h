// CxDibSection: a drawing surface whose pixels live in a DIB section of a memory
// device context; blits between two of them go through the platform's BitBlt.
#pragma once
#include "graphics/CxSurf.h"

struct PlatDC;
struct PlatBitmap;
struct PlatPalette;

class CxDibSection : public CxDrawSurface {
public:
    // Sets user flag 2 (a DIB section) and clears the other user flags.
    CxDibSection();
    ~CxDibSection() override;

    // To another DIB section: a raw copy of the source rectangle's size at (x, y);
    // key and effect are ignored.  Otherwise the surface blit.
    int32_t BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                  const ST_BLIT_EFFECT* pFx) override;
    // To another DIB section: a raw copy of the destination rectangle's size from
    // the source rectangle's top-left (no scaling, key and effect ignored).
    int32_t Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                const ST_BLIT_EFFECT* pFx) override;

    // Creates the DIB section (rows top-down, padded to 4 bytes) and its memory
    // context; true when the surface has no error afterwards.
    int AllocData() override;
    // Puts back what the memory context held, deletes it and the DIB section.
    void FreeData() override;

    // The memory context holding the section (null while there is none).
    PlatDC* GetMemoryDC() const { return m_hMemDC; }
    // The window context used when the section is created (null: the screen's).
    PlatDC* GetWindowDC() const { return m_hWindowDC; }

protected:
    // The platform copy of w x h pixels from (sx, sy) of this surface to (x, y) of
    // a DIB-section destination.
    void CopyToSection(CxDrawSurface* pDest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy);

    PlatDC* m_hMemDC;
    PlatBitmap* m_hBitmap;
    PlatBitmap* m_hOldBitmap;
    PlatPalette* m_hOldPalette; // selected back into the memory context when freed
    PlatDC* m_hWindowDC;        // set by the window screen
};
