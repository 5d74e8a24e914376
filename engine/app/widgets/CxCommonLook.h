// The engine's common look: the palette indexes of its grey panels, the bevelled
// boxes they are drawn with and the font of its labels.
#pragma once
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;
class CxFont;

// Colours of the common look: indexes of the default palette (8-bit images).
enum : uint32_t {
    KIV_COMMON_BLACK = 0,      // dark outer frame, label text
    KIV_COMMON_GREY = 7,       // panel and face fill, light outer frame
    KIV_COMMON_DARKGREY = 248, // dark inner frame, disabled label
    KIV_COMMON_BLUE = 252,     // label under the pointer
    KIV_COMMON_MAGENTA = 253,  // transparent background of the message box's texts
    KIV_COMMON_WHITE = 255     // light inner frame
};

// Fills the rectangle, then draws its outer edges (top and left in one colour,
// right and bottom in the other) and the edges of the rectangle one pixel inside
// it the same way.  Lines go top, left, right, bottom, so the bottom-left and
// top-right corners take the right / bottom colour.  Colours are taken as 8 bits.
void DrawBevelBox(CxDrawSurface* pSurface, const CxRect& r, uint32_t nFill, uint32_t nOuterTopLeft,
                  uint32_t nOuterBottomRight, uint32_t nInnerTopLeft, uint32_t nInnerBottomRight);
// A grey panel that stands out / is pressed in.
void DrawRaisedPanel(CxDrawSurface* pSurface, const CxRect& r);
void DrawSunkenPanel(CxDrawSurface* pSurface, const CxRect& r);

// The font of common-look labels: the font with id 0, which is normally none, so
// text drawing falls back on the default font.
CxFont* GetCommonFont();
