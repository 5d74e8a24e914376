// CxVerticalScrollBar: the scroll bar laid out top to bottom; its position follows
// also while it is disabled.
#pragma once
#include "app/widgets/CxScrollBar.h"

class CxVerticalScrollBar : public CxScrollBar {
public:
    int32_t SetScrollPos(int32_t nPos) override;
    CxRect GetLeftPageRect() const override;
    CxRect GetRightPageRect() const override;
    void ArrangeButtons() override;
    int32_t PositionFromPoint(const CxPoint& pt) const override;

protected:
    CxPoint ThumbPoint() const override;
};
