// The rectangles a screen's present puts on the monitor around the engine-drawn
// cursor: the requested one, grown over the cursor's new and old rectangles where
// they touch it, and those of the two it did not take in.
#pragma once
#include "foundation/CxRect.h"

#include <cstdint>

struct ST_CURSOR_PRESENT {
    CxRect rcMain;     // the request, merged with what overlapped it
    CxRect rcExtra[2]; // further rectangles to present (empty ones left out)
    int nExtra;
};

// What a present of pRect covers on a screen of w x h: the whole screen for null,
// else the rectangle clipped to it (empty when it lies outside).
CxRect PresentArea(const CxRect* pRect, int32_t nWidth, int32_t nHeight);

// r: the requested rectangle (clipped, may be empty); rcNew: where the cursor is
// drawn now; rcOld: where it was put on the monitor last.  The new one merges when
// it overlaps r; the old one when it overlaps r, and then the new one again when
// it overlaps the grown r.  Of the two left over, the new one is presented grown
// over an overlapping old one, else each on its own.
void PlanCursorPresent(const CxRect& r, const CxRect& rcNew, const CxRect& rcOld, ST_CURSOR_PRESENT& out);
