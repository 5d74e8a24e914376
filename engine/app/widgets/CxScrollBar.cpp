// CxScrollBar: parts, position, page areas, pointer handling and the repeat of
// held buttons and page clicks.
#include "app/widgets/CxScrollBar.h"
#include "foundation/kivmisc.h"

// Turns presses, drags and timer ticks into changes of one integer position. Presses on the bar
// itself arrive in OnLButtonDown, those on its arrow buttons in OnNotify; both record a mode that
// OnTimer reads to repeat the step while the press lasts. These paths meet in SetScrollPos, which
// ignores a disabled bar and otherwise has ApplyScrollPos clamp the value, move the thumb and tell
// the parent. The drawing side maps position to pixels in ThumbAlong, the dragging side maps
// pixels back in PositionAlong. A position of -1 means that none has been applied yet.
CxScrollBar::CxScrollBar()
    : m_pDecButton(nullptr),
      m_pIncButton(nullptr),
      m_pThumb(nullptr),
      m_ptDrag(0, 0),
      m_nMin(0),
      m_nMax(0),
      m_nPos(-1),
      m_nLineStep(1),
      m_nPageStep(1),
      m_nDecButtonWidth(0),
      m_nCount(0),
      m_nMode(KIV_SB_IDLE),
      m_nRepeatPeriod(100),
      m_nRepeatCountdown(0),
      m_nRepeatDelay(4),
      m_bHeld(0)
{
    m_nKind |= KIV_KIND_SCROLLBAR;
    m_RepeatTimer.SetListener(this);
}

CxScrollBar::~CxScrollBar()
{
    // The timer calls back into this object, so it stops before the parts go.
    m_RepeatTimer.Stop();
    delete m_pDecButton;
    delete m_pIncButton;
    delete m_pThumb;
}

// ---------------------------------------------------------------------------
// Parts

int32_t CxScrollBar::Load(const char* pszLeft, const char* pszRight, const char* pszThumb)
{
    if (pszLeft)
        LoadLeftButton(pszLeft);
    if (pszRight)
        LoadRightButton(pszRight);
    if (pszThumb)
        LoadThumb(pszThumb);
    return m_nError;
}

CxDrawSurface* CxScrollBar::LoadSurface(const char* pszPath)
{
    CxDrawSurface* surface = new CxDrawSurface;
    if (!surface) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface");
        return nullptr;
    }
    if (surface->Load(pszPath, 0) != 0) {
        // Copied before the delete, since the code is stored in the surface.
        m_nError = surface->m_nError; // reported by the surface
        delete surface;
        return nullptr;
    }
    return surface;
}

int32_t CxScrollBar::LoadLeftButton(const char* pszPath)
{
    CxDrawSurface* surface = LoadSurface(pszPath);
    return surface ? LoadLeftButton(surface) : m_nError;
}

int32_t CxScrollBar::LoadRightButton(const char* pszPath)
{
    CxDrawSurface* surface = LoadSurface(pszPath);
    return surface ? LoadRightButton(surface) : m_nError;
}

int32_t CxScrollBar::LoadThumb(const char* pszPath)
{
    CxDrawSurface* surface = LoadSurface(pszPath);
    return surface ? LoadThumb(surface) : m_nError;
}

CxButton* CxScrollBar::MakeButton(CxDrawSurface* pSurface)
{
    CxButton* button = new CxButton;
    if (!button) {
        delete pSurface; // taken by the call, so it is not left behind
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxButton");
        return nullptr;
    }
    button->AttachTo(this);
    button->SetImage(pSurface, KIV_BTN_STATES);
    return button;
}

int32_t CxScrollBar::LoadLeftButton(CxDrawSurface* pSurface)
{
    if (!pSurface) {
        SetError(this, KIV_ERR_UNKNOWN, "Invalid DisplaySurface passed to CxScrollBar::LoadLeftButton()");
        return m_nError;
    }
    // The old button goes only after the argument check, so a null surface leaves it in place.
    delete m_pDecButton;
    m_pDecButton = MakeButton(pSurface);
    if (!m_pDecButton)
        return m_nError;
    // Centred vertically: a button 16 high in a bar 20 high gets y = 2. The size comes from the
    // image, so MakeButton has to run first.
    m_pDecButton->SetPosition(0, (GetHeight() - m_pDecButton->GetHeight()) / 2, KIV_ANCHOR_TOPLEFT);
    m_pDecButton->Open();
    m_nDecButtonWidth = m_pDecButton->GetWidth();
    ArrangeButtons();
    return m_nError;
}

int32_t CxScrollBar::LoadRightButton(CxDrawSurface* pSurface)
{
    if (!pSurface) {
        SetError(this, KIV_ERR_UNKNOWN, "Invalid DisplaySurface passed to CxScrollBar::LoadLeftButton()");
        return m_nError;
    }
    delete m_pIncButton;
    m_pIncButton = MakeButton(pSurface);
    if (!m_pIncButton)
        return m_nError;
    m_pIncButton->SetPosition(GetWidth() - m_pIncButton->GetWidth() - 1, (GetHeight() - m_pIncButton->GetHeight()) / 2,
                              KIV_ANCHOR_TOPLEFT);
    m_pIncButton->Open();
    ArrangeButtons();
    return m_nError;
}

int32_t CxScrollBar::LoadThumb(CxDrawSurface* pSurface)
{
    // Unlike the buttons, the old thumb goes before the argument is checked, so a null surface
    // leaves the bar without one.
    delete m_pThumb;
    m_pThumb = nullptr;
    if (!pSurface) {
        SetError(this, KIV_ERR_ARGUMENT, "Invalid DisplaySurface passed to CxScrollBar::LoadLeftButton()");
        return m_nError;
    }
    CxSprite* thumb = new CxSprite;
    if (!thumb) {
        delete pSurface;
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxButton");
        return m_nError;
    }
    thumb->SetImage(pSurface, 1);
    thumb->AttachTo(this);
    m_pThumb = thumb;
    // Places the new thumb. Without a range the position -1 is only clamped to 0 and nothing is
    // shown; as it is then no longer -1, a later SetScrollRange places the thumb.
    return SetScrollPos(m_nPos);
}

void CxScrollBar::ArrangeButtons() {}

int32_t CxScrollBar::Enable()
{
    if (m_pDecButton)
        m_pDecButton->Enable();
    if (m_pIncButton)
        m_pIncButton->Enable();
    if (m_pThumb)
        m_pThumb->Show();
    return CxSprite::Enable();
}

int32_t CxScrollBar::Disable()
{
    CxSprite::Disable();
    if (m_pDecButton)
        m_pDecButton->Disable();
    if (m_pIncButton)
        m_pIncButton->Disable();
    if (m_pThumb)
        m_pThumb->Hide();
    return m_nError;
}

// ---------------------------------------------------------------------------
// Position

void CxScrollBar::SetScrollRange(int32_t nMin, int32_t nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    // Both ends belong to the range: 0 to 10 gives 11 positions.
    m_nCount = nMax - nMin + 1;
    // With no position applied yet, setting the range neither moves the thumb nor notifies the
    // parent.
    if (m_nPos != -1)
        SetScrollPos(m_nPos);
}

int32_t CxScrollBar::GetScrollPos() const { return m_nPos; }

int32_t CxScrollBar::SetScrollPos(int32_t nPos)
{
    if (!IsEnabled())
        return m_nError;
    return ApplyScrollPos(nPos);
}

int32_t CxScrollBar::ApplyScrollPos(int32_t nPos)
{
    const int32_t old = m_nPos;
    m_nPos = Clamp(nPos);
    // Without a range the position is still clamped and stored, but no thumb moves and the parent
    // hears nothing.
    if (m_nCount <= 0)
        return m_nError;
    if (m_pThumb) {
        // A disabled (vertical) bar keeps its thumb hidden while the position moves.
        if (IsEnabled())
            m_pThumb->Show(ThumbPoint(), KIV_ANCHOR_TOPLEFT);
        else
            m_pThumb->SetPosition(ThumbPoint(), KIV_ANCHOR_TOPLEFT);
    }
    // Only a real change is reported, so a parent that sets the same position again from its
    // handler causes no loop.
    if (m_nPos != old && m_pParent)
        m_pParent->OnNotify(KIV_NOTIFY_SCROLLBAR, this, m_nPos, 0);
    return m_nError;
}

int32_t CxScrollBar::ThumbAlong(int32_t nLength, int32_t nDec, int32_t nInc, int32_t nThumb) const
{
    int32_t at = nDec;
    // In a bar of 200 with buttons of 16, a thumb of 10 and the range 0 to 10, position 5 gives 16
    // + 158 * 5 / 10 = 95. Multiplying first keeps the fraction; a single position stays at the
    // start and avoids dividing by zero.
    if (m_nCount > 1)
        at = nDec + (nLength - nInc - nDec - nThumb) * (m_nPos - m_nMin) / (m_nCount - 1);
    // In the same bar position 10 gives 174, which is cut to 173. If the bar is too short for its
    // parts, the start after the decrement button wins.
    if (at > nLength - nInc - nThumb - 1)
        at = nLength - nInc - nThumb - 1;
    return at < nDec ? nDec : at;
}

CxPoint CxScrollBar::ThumbPoint() const
{
    const int32_t x = ThumbAlong(GetWidth(), PartWidth(m_pDecButton), PartWidth(m_pIncButton), PartWidth(m_pThumb));
    return CxPoint(x, GetHeight() / 2 - PartHeight(m_pThumb) / 2);
}

CxRect CxScrollBar::GetLeftPageRect() const
{
    // RectHas counts the right and bottom edges as inside, so an empty rectangle needs -1 there.
    if (m_nCount <= 0)
        return CxRect(0, 0, -1, -1);
    const int32_t dw = PartWidth(m_pDecButton), iw = PartWidth(m_pIncButton);
    const int32_t cell = (GetWidth() - iw - dw) / m_nCount;
    // A bar of 200 with buttons of 16 and 11 positions has cells of 15, so at position 5 this area
    // spans 16 to 90 and the right one starts at 91. At the minimum the right edge falls before
    // the left, so nothing hits it.
    return CxRect(dw, 0, cell * (m_nPos - m_nMin) + dw - 1, GetHeight() - 1);
}

CxRect CxScrollBar::GetRightPageRect() const
{
    if (m_nCount <= 0)
        return CxRect(0, 0, -1, -1);
    const int32_t dw = PartWidth(m_pDecButton), iw = PartWidth(m_pIncButton);
    const int32_t cell = (GetWidth() - iw - dw) / m_nCount;
    return CxRect(cell * (m_nPos - m_nMin) + dw, 0, GetWidth() - iw - 1, GetHeight() - 1);
}

int32_t CxScrollBar::PositionAlong(const CxPoint& pt, int32_t nAt, int32_t nLength, int32_t nDec, int32_t nInc) const
{
    // While held, points outside the bar still count, so a drag can run past its edges.
    if (!m_bHeld && !RectHas(CxRect(0, 0, GetWidth() - 1, GetHeight() - 1), pt))
        return m_nPos;
    if (!m_pDecButton || !m_pIncButton)
        return m_nPos;
    const int32_t track = nLength - nDec - nInc;
    if (track <= 0)
        return m_nPos; // no track to map onto
    // With a track of 168 and 11 positions from 0, x = 100 gives 84 * 11 / 168 = 5. The far end
    // gives 11, which Clamp brings back to 10.
    return Clamp(m_nMin + (nAt - nDec) * m_nCount / track);
}

int32_t CxScrollBar::PositionFromPoint(const CxPoint& pt) const
{
    return PositionAlong(pt, pt.x, GetWidth(), PartWidth(m_pDecButton), PartWidth(m_pIncButton));
}

// ---------------------------------------------------------------------------
// Pointer and buttons

CxDisplayObject* CxScrollBar::HitTest(const CxPoint& screenPt, uint32_t nKindMask)
{
    // Keeps a drag with the bar even when the pointer crosses its buttons.
    if (HasCapture())
        return this;
    return CxSprite::HitTest(screenPt, nKindMask);
}

void CxScrollBar::StartRepeat()
{
    m_RepeatTimer.SetPeriod(static_cast<uint32_t>(m_nRepeatPeriod));
    m_RepeatTimer.Start(0);
    m_nRepeatCountdown = m_nRepeatDelay;
}

void CxScrollBar::StopRepeat() { m_RepeatTimer.Stop(); }

int32_t CxScrollBar::OnLButtonDown(uint32_t, const CxPoint& pt)
{
    if (!IsEnabled())
        return 1;
    m_ptDrag = pt;
    bool paged = false;
    // The thumb is tested first because it lies over the page areas.
    if (m_pThumb && m_pThumb->ContainsPoint(pt, 1)) {
        m_nMode = KIV_SB_DRAG;
    } else if (RectHas(GetLeftPageRect(), pt)) {
        m_nMode = KIV_SB_PAGE_BACK;
        SetScrollPos(m_nPos - m_nPageStep);
        paged = true;
    } else if (RectHas(GetRightPageRect(), pt)) {
        m_nMode = KIV_SB_PAGE_FORWARD;
        SetScrollPos(m_nPos + m_nPageStep);
        paged = true;
    }
    m_bHeld = 1;
    SetCapture();
    // Only page clicks need the timer here; a drag follows the pointer's moves.
    if (paged)
        StartRepeat();
    return 1;
}

int32_t CxScrollBar::OnMouseMove(uint32_t, const CxPoint& pt)
{
    if (!m_bHeld)
        return 1;
    // Recorded in every mode, because OnTimer checks the page areas against it.
    m_ptDrag = pt;
    if (m_nMode == KIV_SB_DRAG)
        SetScrollPos(PositionFromPoint(pt));
    return 1;
}

int32_t CxScrollBar::OnLButtonUp(uint32_t, const CxPoint& pt)
{
    if (!m_bHeld)
        return 1;
    StopRepeat();
    m_bHeld = 0;
    ReleaseCapture();
    // The bar no longer counts as held here, so a release outside it keeps the position of the
    // last move.
    if (m_nMode == KIV_SB_DRAG)
        SetScrollPos(PositionFromPoint(pt));
    m_nMode = KIV_SB_IDLE;
    return 1;
}

void CxScrollBar::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t)
{
    if (nType != KIV_NOTIFY_BUTTON || !pSender)
        return;
    const bool dec = pSender == m_pDecButton;
    if (!dec && pSender != m_pIncButton)
        return;
    const int32_t mode = dec ? KIV_SB_LINE_BACK : KIV_SB_LINE_FORWARD;
    if (nCode == KIV_BN_PRESSED) {
        m_nMode = mode;
        SetScrollPos(dec ? m_nPos - m_nLineStep : m_nPos + m_nLineStep);
        StartRepeat();
    } else if (nCode == KIV_BN_RELEASED && m_nMode == mode) {
        StopRepeat();
        m_nMode = KIV_SB_IDLE;
    }
}

void CxScrollBar::OnTimer(CxTimerCallBack* pTimer)
{
    if (pTimer != &m_RepeatTimer)
        return;
    // The delay of 4 uses up four ticks, so the fifth tick makes the first repeat. The countdown
    // then stays below 1 and each tick acts until StartRepeat sets it again.
    if (m_nRepeatCountdown < 1) {
        switch (m_nMode) {
        case KIV_SB_LINE_BACK:
            SetScrollPos(m_nPos - m_nLineStep);
            break;
        case KIV_SB_LINE_FORWARD:
            SetScrollPos(m_nPos + m_nLineStep);
            break;
        case KIV_SB_PAGE_BACK:
            if (RectHas(GetLeftPageRect(), m_ptDrag))
                SetScrollPos(m_nPos - m_nPageStep);
            break;
        case KIV_SB_PAGE_FORWARD:
            // Paging stops once the area has moved past the pointer: with cells of 15 after a
            // button of 16 and the pointer at 120, the area starts at 106 for position 6 and at
            // 121 for position 7, so a page step of 1 halts at 7.
            if (RectHas(GetRightPageRect(), m_ptDrag))
                SetScrollPos(m_nPos + m_nPageStep);
            break;
        default:
            break;
        }
    }
    m_nRepeatCountdown--;
}
