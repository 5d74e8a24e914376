// The common look's bevelled boxes and label font.
#include "app/widgets/CxCommonLook.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"

#include <cassert>

namespace {

// Top and left in one colour, then right and bottom in the other.
void DrawBevelFrame(CxDrawSurface* pSurface, const CxRect& r, uint32_t nTopLeft, uint32_t nBottomRight)
{
    pSurface->Line(r.left, r.top, r.right, r.top, nTopLeft);
    pSurface->Line(r.left, r.top, r.left, r.bottom, nTopLeft);
    // These two lines come after the top and left ones because they overwrite the corners they
    // share with them.
    pSurface->Line(r.right, r.top, r.right, r.bottom, nBottomRight);
    pSurface->Line(r.left, r.bottom, r.right, r.bottom, nBottomRight);
}

} // namespace

void DrawBevelBox(CxDrawSurface* pSurface, const CxRect& r, uint32_t nFill, uint32_t nOuterTopLeft,
                  uint32_t nOuterBottomRight, uint32_t nInnerTopLeft, uint32_t nInnerBottomRight)
{
    assert(pSurface);
    // With NDEBUG the assert is gone, and this test alone turns a null surface into a no-op.
    if (!pSurface)
        return;
    pSurface->FillRect(&r, nFill & 0xFF);
    DrawBevelFrame(pSurface, r, nOuterTopLeft & 0xFF, nOuterBottomRight & 0xFF);
    // Right and bottom are inclusive, so a box of (0, 0, 74, 24) gets its inner frame on (1, 1,
    // 73, 23).
    const CxRect inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    DrawBevelFrame(pSurface, inner, nInnerTopLeft & 0xFF, nInnerBottomRight & 0xFF);
}

void DrawRaisedPanel(CxDrawSurface* pSurface, const CxRect& r)
{
    // The outer top and left edges equal the fill, so the light edge appears one pixel further in.
    DrawBevelBox(pSurface, r, KIV_COMMON_GREY, KIV_COMMON_GREY, KIV_COMMON_BLACK, KIV_COMMON_WHITE,
                 KIV_COMMON_DARKGREY);
}

void DrawSunkenPanel(CxDrawSurface* pSurface, const CxRect& r)
{
    // Dark edges at top and left with light ones opposite make the panel look pressed in.
    DrawBevelBox(pSurface, r, KIV_COMMON_GREY, KIV_COMMON_DARKGREY, KIV_COMMON_WHITE, KIV_COMMON_BLACK,
                 KIV_COMMON_GREY);
}

CxFont* GetCommonFont() { return FindFont(0); }
