// CxRadioButton: latching on press.
#include "app/widgets/CxRadioButton.h"

// Goes down on the press itself and ignores the release, so nothing here brings it up again.
CxRadioButton::CxRadioButton() { m_nKind |= KIV_KIND_RADIO; }

CxRadioButton::~CxRadioButton() {}

int32_t CxRadioButton::OnMouseMove(uint32_t, const CxPoint& pt) { return LatchingMouseMove(pt); }

int32_t CxRadioButton::OnLButtonDown(uint32_t, const CxPoint&)
{
    // A press on a button already down must not set its state again.
    if (m_nState == KIV_BTN_DISABLED || m_nState == KIV_BTN_DOWN || m_nState == KIV_BTN_DOWN_OVER)
        return 1;
    SetState(KIV_BTN_DOWN_OVER);
    ReleaseCapture();
    return 1;
}

int32_t CxRadioButton::OnLButtonUp(uint32_t, const CxPoint&) { return 1; }
