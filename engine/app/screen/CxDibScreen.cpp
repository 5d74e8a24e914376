// CxDibScreen: the window screen.  Presenting copies rectangles of the DIB-section
// back surface to the window's device context; the engine cursor is drawn into
// the back surface for the copy and taken out again right after.
#include "app/screen/CxDibScreen.h"
#include "app/screen/CxCursorPresent.h"

#include "app/screen/CxCursor.h"
#include "app/screen/CxPal.h"
#include "app/frame/CxWindowApp.h"
#include "foundation/kivmisc.h"
#include "platform/PlatGdi.h"

namespace {

// The cursor rectangle of the previous present and whether the engine cursor was
// enabled then: shared by every window screen of the run, restarts included.
struct PresentCursorState {
    CxRect rcOld;
    bool bWasEnabled = false;
};

PresentCursorState& CursorState()
{
    static PresentCursorState s;
    return s;
}

} // namespace

CxDibScreen::CxDibScreen() {}

CxDibScreen::~CxDibScreen() {}

void CxDibScreen::ResetCursorState() { CursorState() = PresentCursorState(); }

int32_t CxDibScreen::Init(void* pInitData)
{
    SetWindow(pInitData);
    m_hWindowDC = PlatGetDC(m_hWnd);
    if (!m_hWindowDC) {
        SetError(this, KIV_ERR_UNKNOWN, " ::GetDC() failed");
        return m_nError;
    }
    // A 16-bit DIB section holds 5-5-5 pixels whatever the display runs in.
    CxWindowApp* pApp = CxWindowApp::GetWindowApp();
    if (pApp && pApp->GetDepth() == 16)
        g_nScreenPixelFormat = KIV_PF_555;
    return m_nError;
}

int32_t CxDibScreen::Shutdown()
{
    if (m_hWindowDC && m_hWnd)
        PlatReleaseDC(m_hWnd, m_hWindowDC);
    m_hWindowDC = nullptr;
    return m_nError;
}

CxDrawSurface* CxDibScreen::GetDrawSurface() { return this; }

int32_t CxDibScreen::SetPalette(CxOSPalette* pPalette)
{
    if (m_nError)
        return m_nError;
    if (!m_pPalette) {
        m_pPalette = pPalette;
        return m_nError;
    }
    m_pPalette = pPalette;
    PlatPalette* hPrevious = nullptr;
    if (m_hWindowDC && pPalette && pPalette->GetOSPalette()) {
        hPrevious = PlatSelectPalette(m_hWindowDC, pPalette->GetOSPalette(), 0);
        PlatRealizePalette(m_hWindowDC);
    }
    // A new section takes its colours from the palette now selected.
    if (IsCreated())
        CreateSurface(m_nWidth, m_nHeight, m_nBpp, m_nPitch);
    if (hPrevious)
        PlatSelectPalette(m_hWindowDC, hPrevious, 0);
    return m_nError;
}

int CxDibScreen::AllocData()
{
    // The section's colour table comes from the palette selected in the window's
    // context; without the screen's palette there, indices past the 20 static
    // colours would show black.
    PlatPalette* hOS = m_pPalette ? m_pPalette->GetOSPalette() : nullptr;
    PlatPalette* hPrevious = nullptr;
    if (m_hWindowDC && hOS && m_nBpp <= 8)
        hPrevious = PlatSelectPalette(m_hWindowDC, hOS, 0);
    int ok = CxDibSection::AllocData();
    if (hPrevious)
        PlatSelectPalette(m_hWindowDC, hPrevious, 0);
    // Drawing picks palette indices by colour: the surface palette must be the
    // screen's.
    if (ok && m_pPalette && m_nBpp <= 8) {
        const ST_PALENTRY* pEntries = m_pPalette->GetEntries();
        for (int i = 0; i < 256; i++) {
            m_aPalette[i * 3] = pEntries[i].red;
            m_aPalette[i * 3 + 1] = pEntries[i].green;
            m_aPalette[i * 3 + 2] = pEntries[i].blue;
        }
        FreeLookupTable();
    }
    return ok;
}

int32_t CxDibScreen::Present(const CxRect* pRect)
{
    if (m_nError)
        return m_nError;
    const CxRect r = PresentArea(pRect, m_nWidth, m_nHeight);
    if (r.IsEmpty() && !CursorNeedsRedraw())
        return m_nError;

    PresentCursorState& state = CursorState();
    CxRect rcCursor;
    const bool bActive = IsEngineCursorEnabled() || state.bWasEnabled;
    if (!m_hWindowDC)
        return m_nError;
    Lock();
    if (!IsLocked()) {
        Unlock();
        return m_nError;
    }

    if (bActive) {
        DrawEngineCursor(this);
        GetCursorRect(rcCursor);
        ST_CURSOR_PRESENT plan;
        PlanCursorPresent(r, rcCursor, state.rcOld, plan);
        CopyToWindow(plan.rcMain);
        for (int i = 0; i < plan.nExtra; i++)
            CopyToWindow(plan.rcExtra[i]);
        RestoreUnderCursor(this);
        state.bWasEnabled = IsEngineCursorEnabled() != 0;
    } else {
        CopyToWindow(r);
    }
    state.rcOld = rcCursor;
    Unlock();
    return m_nError;
}

void CxDibScreen::CopyToWindow(const CxRect& r)
{
    if (r.IsEmpty() || !m_hMemDC)
        return;
    PlatBitBlt(m_hWindowDC, r.left, r.top, r.Width(), r.Height(), m_hMemDC, r.left, r.top, PLAT_SRCCOPY);
}
