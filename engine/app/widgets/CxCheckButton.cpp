// CxCheckButton: toggling on press.
#include "app/widgets/CxCheckButton.h"

CxCheckButton::CxCheckButton() { m_nKind |= KIV_KIND_CHECK; }

CxCheckButton::~CxCheckButton() {}

int32_t CxCheckButton::SetCheck(bool bChecked) { return SetState(bChecked ? KIV_BTN_DOWN : KIV_BTN_UP); }

bool CxCheckButton::IsChecked() const { return m_nState == KIV_BTN_DOWN || m_nState == KIV_BTN_DOWN_OVER; }

int32_t CxCheckButton::OnMouseMove(uint32_t, const CxPoint& pt) { return LatchingMouseMove(pt); }

int32_t CxCheckButton::OnLButtonDown(uint32_t, const CxPoint&)
{
    if (m_nState == KIV_BTN_DISABLED)
        return 1;
    // Both results are pointer-over states, since the press happens on the button: DOWN_OVER goes
    // to OVER, and UP or OVER goes to DOWN_OVER.
    SetState(IsChecked() ? KIV_BTN_OVER : KIV_BTN_DOWN_OVER);
    // Released now because OnLButtonUp does nothing; the next move inside takes the capture again.
    ReleaseCapture();
    return 1;
}

int32_t CxCheckButton::OnLButtonUp(uint32_t, const CxPoint&) { return 1; }
