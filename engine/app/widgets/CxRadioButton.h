// CxRadioButton: a button that latches down when pressed and stays down until
// something else (its CxRadioGroup) sets it up again.
#pragma once
#include "app/widgets/CxButton.h"

class CxRadioButton : public CxButton {
public:
    CxRadioButton();
    ~CxRadioButton() override;

    // The pointer-over part of the state follows the pointer; the down part stays.
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    // Latches the button (state 3) unless it is down already.
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    // Nothing: the press has latched the button.
    int32_t OnLButtonUp(uint32_t nFlags, const CxPoint& pt) override;
};
