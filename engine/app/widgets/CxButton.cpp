// CxButton: states, their notifications and the push button's mouse handling.
#include "app/widgets/CxButton.h"
#include "app/display/CxInput.h"

namespace {

bool InRect(const CxRect& r, const CxPoint& pt)
{
    // All four edges count as inside, so callers pass the last column and row, not the width and
    // height.
    return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

bool HasKind(uint32_t nKind, uint32_t nMask) { return (nKind & nMask) == nMask; }

} // namespace

CxButton::CxButton() : m_nState(KIV_BTN_UP), m_nKeptState(-1)
{
    m_nKind |= KIV_KIND_BUTTON;
    for (int32_t i = 0; i < KIV_BTN_STATES; i++)
        m_anStateFrames[i] = i;
    // A button image is a strip of five frames.
    m_nFrameCount = KIV_BTN_STATES;
}

CxButton::~CxButton() {}

void CxButton::SetStateFrames(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int32_t n4)
{
    m_anStateFrames[0] = n0;
    m_anStateFrames[1] = n1;
    m_anStateFrames[2] = n2;
    m_anStateFrames[3] = n3;
    m_anStateFrames[4] = n4;
}

int32_t CxButton::GetStateFrame(int32_t nState) const
{
    return nState >= 0 && nState < KIV_BTN_STATES ? m_anStateFrames[nState] : -1;
}

// ---------------------------------------------------------------------------
// States

void CxButton::NotifyParent(int32_t nCode)
{
    if (m_pParent)
        m_pParent->Notify(KIV_NOTIFY_BUTTON, this, nCode, 0);
}

// Up or down and pointer on or off are reported separately, so one change can send two codes: DOWN
// to OVER sends RELEASED then ENTERED, while DOWN_OVER to OVER sends only RELEASED.
void CxButton::NotifyStateChange(int32_t nOld, int32_t nNew)
{
    switch (nNew) {
    case KIV_BTN_UP:
        NotifyParent(nOld == KIV_BTN_OVER ? KIV_BN_LEFT : KIV_BN_RELEASED);
        break;
    case KIV_BTN_DOWN:
        NotifyParent(nOld == KIV_BTN_DOWN_OVER ? KIV_BN_LEFT : KIV_BN_PRESSED);
        break;
    case KIV_BTN_OVER:
        if (nOld != KIV_BTN_UP)
            NotifyParent(KIV_BN_RELEASED);
        if (nOld != KIV_BTN_DOWN_OVER)
            NotifyParent(KIV_BN_ENTERED);
        break;
    case KIV_BTN_DOWN_OVER:
        if (nOld != KIV_BTN_DOWN)
            NotifyParent(KIV_BN_PRESSED);
        if (nOld != KIV_BTN_OVER)
            NotifyParent(KIV_BN_ENTERED);
        break;
    case KIV_BTN_DISABLED:
        NotifyParent(KIV_BN_DISABLED);
        break;
    default:
        break;
    }
}

int32_t CxButton::SetState(int32_t nState)
{
    if (nState < 0 || nState >= KIV_BTN_STATES)
        return m_nError;
    const int32_t old = m_nState;
    // The state and frame are stored before the parent is told, so a handler that calls GetState
    // sees the new state. Setting the same state again refreshes the frame but sends nothing.
    m_nState = nState;
    SetFrame(m_anStateFrames[nState]);
    if (old != nState)
        NotifyStateChange(old, nState);
    return m_nError;
}

int32_t CxButton::GetState() const { return m_nState; }

int32_t CxButton::Enable()
{
    // Enabling a working button must not lose its state (a checked check button
    // would come back unchecked).
    if (IsEnabled() && m_nState != KIV_BTN_DISABLED)
        return m_nError;
    CxSprite::Enable();
    // A plain button never fills m_nKeptState, so it comes back up; a check button disabled in
    // state 1 comes back in state 1.
    SetState(m_nKeptState == -1 ? KIV_BTN_UP : m_nKeptState);
    return m_nError;
}

int32_t CxButton::Disable()
{
    // Done here because OnMouseMove returns early in the disabled state and would not give the
    // capture up.
    if (HasCapture())
        ReleaseCapture();
    const bool latching = HasKind(m_nKind, KIV_KIND_RADIO_BUTTON) || HasKind(m_nKind, KIV_KIND_CHECK_BUTTON);
    // A second Disable must not overwrite the kept state with KIV_BTN_DISABLED, or Enable would
    // restore the disabled state.
    if (m_nState != KIV_BTN_DISABLED && latching)
        m_nKeptState = m_nState;
    SetState(KIV_BTN_DISABLED);
    CxSprite::Disable();
    return m_nError;
}

int32_t CxButton::Hide()
{
    UnwindCapture();
    return CxSprite::Hide();
}

// ---------------------------------------------------------------------------
// The mouse

bool CxButton::IsInside(const CxPoint& pt)
{
    if (!m_bPixelHitTest) {
        CxRect visible;
        GetVisibleRect(visible);
        return InRect(visible, pt);
    }
    // ContainsPoint is given parent coordinates, so a copy is converted and the caller's point
    // stays as it was.
    CxPoint inParent = pt;
    ClientToParent(inParent);
    return ContainsPoint(inParent, 1) != 0;
}

bool CxButton::IsOnButton(const CxPoint& pt) const { return InRect(CxRect(0, 0, Width() - 1, Height() - 1), pt); }

int32_t CxButton::OnMouseMove(uint32_t, const CxPoint& pt)
{
    // A pressed button ignores the pointer until it is released.
    if (m_nState == KIV_BTN_DISABLED || m_nState == KIV_BTN_DOWN || m_nState == KIV_BTN_DOWN_OVER)
        return 1;
    if (IsInside(pt)) {
        // The capture keeps the pointer coming after it leaves the button.
        SetCapture();
        SetState(KIV_BTN_OVER);
    } else {
        ReleaseCapture();
        SetState(KIV_BTN_UP);
    }
    return 1;
}

int32_t CxButton::OnLButtonDown(uint32_t, const CxPoint&)
{
    // With the capture held, only the OVER state accepts a press; without it, any state but
    // disabled does.
    if (m_nState == KIV_BTN_DISABLED || (HasCapture() && m_nState != KIV_BTN_OVER))
        return 1;
    SetCapture();
    SetState(KIV_BTN_DOWN_OVER);
    return 1;
}

int32_t CxButton::OnLButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    // Without the capture the release does not belong to a press on this button, so the state
    // stays.
    if (!HasCapture())
        return 1;
    ReleaseCapture();
    if (!IsOnButton(pt)) {
        SetState(KIV_BTN_UP);
        // The change from DOWN_OVER to UP sends only RELEASED, so the code for leaving is sent
        // separately.
        NotifyParent(KIV_BN_LEFT);
        return 1;
    }
    // Saved first because SetState overwrites it, and only a button that was down counts as
    // clicked. A normal click sends RELEASED, then CLICKED.
    const int32_t before = m_nState;
    SetState(KIV_BTN_OVER);
    if (before == KIV_BTN_DOWN || before == KIV_BTN_DOWN_OVER)
        NotifyParent(KIV_BN_CLICKED);
    // The capture was released above, so this takes it again if the pointer is still inside.
    // IsInside can be stricter than IsOnButton, in which case the button goes up. If the parent
    // disabled the button while handling the click, the move changes nothing.
    OnMouseMove(nFlags, pt);
    return 1;
}

int32_t CxButton::LatchingMouseMove(const CxPoint& pt)
{
    if (m_nState == KIV_BTN_DISABLED)
        return 1;
    const bool down = m_nState == KIV_BTN_DOWN || m_nState == KIV_BTN_DOWN_OVER;
    if (IsInside(pt)) {
        SetCapture();
        SetState(down ? KIV_BTN_DOWN_OVER : KIV_BTN_OVER);
        return 1;
    }
    ReleaseCapture();
    // Only the pointer-over states change here: OVER goes to UP and DOWN_OVER to DOWN, so the
    // latch survives; UP and DOWN stay without a SetState call.
    if (m_nState == KIV_BTN_OVER)
        SetState(KIV_BTN_UP);
    else if (m_nState == KIV_BTN_DOWN_OVER)
        SetState(KIV_BTN_DOWN);
    return 1;
}
