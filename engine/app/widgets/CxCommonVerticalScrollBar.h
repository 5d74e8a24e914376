// CxCommonVerticalScrollBar: a vertical scroll bar that draws its own parts in the
// common look: arrow buttons with triangles, a bevelled grey thumb and a
// checkered track.
#pragma once
#include "app/widgets/CxVerticalScrollBar.h"

class CxCommonVerticalScrollBar : public CxVerticalScrollBar {
public:
    int32_t Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId) override;
    int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                   int32_t nId) override;
};
