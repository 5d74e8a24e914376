// CxCheckButton: a button that each press turns checked (down) or unchecked (up).
#pragma once
#include "app/widgets/CxButton.h"

class CxCheckButton : public CxButton {
public:
    CxCheckButton();
    ~CxCheckButton() override;

    // State 1 when checked, else state 0.
    virtual int32_t SetCheck(bool bChecked);
    // Checked in states 1 and 3.
    virtual bool IsChecked() const;

    // The pointer-over part of the state follows the pointer; the down part stays.
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    // Toggles the check.
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    // Nothing: the press has toggled the button.
    int32_t OnLButtonUp(uint32_t nFlags, const CxPoint& pt) override;
};
