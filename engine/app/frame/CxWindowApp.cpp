// CxWindowApp: construction, phases, the window, the screen and the palette.
#include "app/frame/CxWindowApp.h"
#include "app/screen/CxCursor.h"
#include "app/screen/CxDibScreen.h"
#include "app/screen/CxDirectDrawScreen.h"
#include "app/screen/CxPal.h"
#include "app/screen/CxScreenSurface.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "platform/PlatDisplayCheck.h"
#include "platform/PlatGdi.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

namespace {

// A window rectangle (right and bottom exclusive) as the engine keeps it.
CxRect Inclusive(const PlatRect& r) { return CxRect(r.left, r.top, r.right - 1, r.bottom - 1); }

// Touches only the given bit and leaves the rest of the word alone, so it serves both the
// configuration and the state flags.
void SetFlag(uint32_t& flags, uint32_t flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

} // namespace

// Only records the parameters; the window is made later, in Init. Rectangles here include their
// right and bottom edges, so x = 0 with a width of 640 gives right = 639.
CxWindowApp::CxWindowApp(const ST_APP_PARAMS& params)
    : CxApp(params.pszAppName, params.pszSettingsPath),
      m_pScreen(nullptr),
      m_pPalette(nullptr),
      m_rcInitial(params.x, params.y, params.x + params.nWidth - 1, params.y + params.nHeight - 1),
      m_nDepth(params.nDepth),
      m_nDesktopWidth(0),
      m_nDesktopHeight(0),
      m_nDesktopDepth(0),
      m_nRefreshRate(0),
      m_dwConfig(params.dwConfig),
      m_dwState(KIV_STATE_INPUT),
      m_hWnd(nullptr),
      m_bSystemArrowShown(0)
{
}

// The screen goes before the window whose handle it was given, and the palette last because the
// screen holds a pointer to it. Each step accepts that its object is already gone.
CxWindowApp::~CxWindowApp()
{
    // Normally Cleanup has released all of it already.
    DestroyScreen();
    DestroyMainWindow();
    delete m_pPalette;
    m_pPalette = nullptr;
}

// Null when there is no application object or it is not a window application.
CxWindowApp* CxWindowApp::GetWindowApp() { return dynamic_cast<CxWindowApp*>(g_pApp); }

// ---- phases ----

int CxWindowApp::Pump()
{
    PlatMessage msg;
    // At most one message is taken per pass, so a long queue drains over several passes while the
    // application's own work continues between them.
    if (PlatPeekMessage(&msg)) {
        // The quit message is not dispatched; 1 tells the caller to end the run. Every other path
        // returns 0.
        if (msg.message == PLAT_WM_QUIT)
            return 1;
        PlatDispatchMessage(&msg); // characters are made by the layer itself
    }
    // A minimized application still handles its messages, which is how it can learn of being
    // restored, but it does no frame work and presents nothing.
    if (m_dwState & KIV_STATE_MINIMIZED)
        return 0;
    CxApp::Pump();
    // What this pass copied to the window becomes visible.
    PlatPresent();
    return 0;
}

int32_t CxWindowApp::Init()
{
    // Has to come before CreateMainWindow, which compares and centers against the desktop size
    // read here.
    GetDisplayCaps();
    CxApp::Init();
    // The flag given at construction is the default; the setting can override it, and the result
    // is written back so that Start reads one final answer.
    int32_t custom = (m_dwConfig & KIV_CFG_CUSTOMCURSOR) ? 1 : 0;
    GetInt("Engine", "UseCustomCursor", &custom, custom);
    SetFlag(m_dwConfig, KIV_CFG_CUSTOMCURSOR, custom != 0);
    CreateMainWindow(&m_rcInitial);
    if (!(m_dwConfig & KIV_CFG_NOSHOW))
        ShowWindowNormal();
    return m_nError;
}

int32_t CxWindowApp::Start()
{
    CxApp::Start();
    // The back surface is null while no screen exists; the cursors then get a pixel format of 0.
    CxDrawSurface* pBack = GetBackSurface();
    InitCursors((m_dwConfig & KIV_CFG_CUSTOMCURSOR) ? 1 : 0, m_nDepth, pBack ? pBack->GetPixelFormat() : 0);
    SetCursorType(KIV_CURSOR_ARROW);
    return m_nError;
}

int32_t CxWindowApp::MainLoop() { return CxApp::MainLoop(); }

int32_t CxWindowApp::Stop()
{
    // Reverse of Start: the cursors were set up after the base started, so they go before it
    // stops.
    ShutdownCursors();
    return CxApp::Stop();
}

int32_t CxWindowApp::Cleanup()
{
    // Same order as the destructor. The pointers are cleared along the way, so the destructor
    // finds nothing left to release.
    DestroyScreen();
    DestroyMainWindow();
    delete m_pPalette;
    m_pPalette = nullptr;
    return CxApp::Cleanup();
}

// ---- desktop and window ----

void CxWindowApp::GetDisplayCaps()
{
    // A null window asks for the context of the whole desktop. If that fails, the sizes keep their
    // old values, which are 0 on the first call.
    PlatDC* dc = PlatGetDC(nullptr);
    if (!dc) {
        SetError(this, KIV_ERR_UNKNOWN, "Call to ::GetDC(NULL) failed");
        return;
    }
    m_nDesktopWidth = PlatGetDeviceCaps(dc, PLAT_HORZRES);
    m_nDesktopHeight = PlatGetDeviceCaps(dc, PLAT_VERTRES);
    m_nDesktopDepth = PlatGetDeviceCaps(dc, PLAT_BITSPIXEL);
    PlatReleaseDC(nullptr, dc);
}

void CxWindowApp::ShowWindowAs(int nCommand)
{
    // Once an error is recorded the window's show state is no longer changed, so a failed start
    // does not bring up a window.
    if (m_nError || !m_hWnd)
        return;
    PlatShowWindow(m_hWnd, nCommand);
}

void CxWindowApp::ShowWindowNormal() { ShowWindowAs(PLAT_SW_SHOWNORMAL); }
void CxWindowApp::HideWindow() { ShowWindowAs(PLAT_SW_HIDE); }
void CxWindowApp::MinimizeWindow() { ShowWindowAs(PLAT_SW_MINIMIZE); }
void CxWindowApp::MaximizeWindow() { ShowWindowAs(PLAT_SW_MAXIMIZE); }

void CxWindowApp::CenterWindow()
{
    MoveMainWindow((m_nDesktopWidth - GetClientWidth()) / 2, (m_nDesktopHeight - GetClientHeight()) / 2);
}

void CxWindowApp::MoveMainWindow(int32_t x, int32_t y)
{
    // Keeps the current size. The new position is not stored here; OnMove reads it back from the
    // window.
    PlatMoveWindow(m_hWnd, x, y, m_rcWindow.Width(), m_rcWindow.Height(), 1);
}

void CxWindowApp::SetWindowRect(const CxRect* pRect, int32_t)
{
    if (!pRect)
        return;
    PlatMoveWindow(m_hWnd, pRect->left, pRect->top, pRect->Width(), pRect->Height(), 1);
    m_rcWindow = *pRect;
    // Both edges are inclusive, so their plain difference is the last client coordinate: left 10
    // and right 649 give 0 to 639, a width of 640.
    m_rcClient = CxRect(0, 0, pRect->right - pRect->left, pRect->bottom - pRect->top);
}

CxRect& CxWindowApp::GetWindowRect() { return m_rcWindow; }
CxRect& CxWindowApp::GetClientRect() { return m_rcClient; }
int32_t CxWindowApp::GetClientWidth() { return m_rcClient.Width(); }
int32_t CxWindowApp::GetClientHeight() { return m_rcClient.Height(); }
int32_t CxWindowApp::GetDepth() { return m_nDepth; }
int32_t CxWindowApp::GetDesktopWidth() { return m_nDesktopWidth; }
int32_t CxWindowApp::GetDesktopHeight() { return m_nDesktopHeight; }
int32_t CxWindowApp::GetDesktopDepth() { return m_nDesktopDepth; }

void CxWindowApp::RegisterWindowClass()
{
    // Once per process and name: a second registration of the name is refused,
    // and the first one stands.
    PlatWndClass cls;
    cls.name = m_szAppName;
    cls.style = PLAT_CS_HREDRAW | PLAT_CS_VREDRAW | PLAT_CS_OWNDC;
    // A window receives double-click messages only if its class asks for them; without this style
    // the second press arrives as an ordinary button-down.
    if (m_dwConfig & KIV_CFG_DBLCLKS)
        cls.style |= PLAT_CS_DBLCLKS;
    cls.proc = StaticWindowProc;
    cls.iconName = "KIV_APP_ICON";
    PlatRegisterClass(&cls);
}

// Replaces any existing window. The rectangle starts as the wanted client size, grows by the
// frame, is centered if asked, and is finally replaced by what the window really got. On failure
// m_hWnd stays null and the error is set.
void CxWindowApp::CreateMainWindow(const CxRect* pRect)
{
    DestroyMainWindow();
    m_rcWindow = pRect ? *pRect : m_rcInitial;
    // The palette is made once and outlives the window, so making the window again keeps the
    // colors already set.
    if (!m_pPalette) {
        m_pPalette = new CxOSPalette;
        if (m_pPalette)
            m_pPalette->CreateDefault(KIV_PALMODE_NOCOLLAPSE);
        else
            SetError(this, KIV_ERR_UNKNOWN, "Could not allocate a new CxOSPalette");
    }
    int32_t ddraw = (m_dwConfig & KIV_CFG_DIRECTDRAW) ? 1 : 0;
    GetInt("Engine", "UseDirectDraw", &ddraw, ddraw);
    SetFlag(m_dwConfig, KIV_CFG_DIRECTDRAW, ddraw != 0);
    int32_t full = (m_dwConfig & KIV_CFG_FULLSCREEN) ? 1 : 0;
    GetInt("Engine", "FullScreen", &full, full);
    SetFlag(m_dwConfig, KIV_CFG_FULLSCREEN, full != 0);
    // Full screen takes the desktop's work area in place of the requested rectangle; if the query
    // fails, the request stands.
    if (m_dwConfig & KIV_CFG_FULLSCREEN) {
        PlatRect work;
        if (PlatGetWorkArea(&work))
            m_rcWindow = Inclusive(work);
    }
    RegisterWindowClass();

    uint32_t style = PLAT_WS_POPUP;
    CxRect rc = m_rcWindow;
    // A frame is added only if the desktop is larger in both directions. A 1024 by 768 request on
    // a 1024 by 768 desktop stays a bare popup, since a frame would push the client area off the
    // screen.
    if ((m_dwConfig & KIV_CFG_FRAMED) && m_nDesktopWidth > rc.Width() && m_nDesktopHeight > rc.Height()) {
        style |= PLAT_WS_CAPTION | PLAT_WS_MINIMIZEBOX;
        if (m_dwConfig & KIV_CFG_SYSMENU)
            style |= PLAT_WS_SYSMENU;
        int32_t caption = PlatGetSystemMetrics(PLAT_SM_CYCAPTION);
        if (m_dwConfig & KIV_CFG_RESIZABLE) {
            style |= PLAT_WS_THICKFRAME | PLAT_WS_MAXIMIZEBOX;
            // The frame is added around the wanted size so the client area keeps it. With 4-pixel
            // borders, right = 639 becomes 647: a window 648 wide around a client area of 640. The
            // caption adds to the height only.
            rc.right += 2 * PlatGetSystemMetrics(PLAT_SM_CXFRAME);
            rc.bottom += 2 * PlatGetSystemMetrics(PLAT_SM_CYFRAME) + caption;
        } else {
            rc.right += 2 * PlatGetSystemMetrics(PLAT_SM_CXFIXEDFRAME);
            rc.bottom += 2 * PlatGetSystemMetrics(PLAT_SM_CYFIXEDFRAME) + caption;
        }
    }
    if (m_dwConfig & KIV_CFG_CENTERED) {
        // The size is saved first because moving left and top would change what Width and Height
        // return. A 648-wide window on a 1024-wide desktop gets left = 188 and right = 835.
        const int32_t w = rc.Width();
        const int32_t h = rc.Height();
        rc.left = (m_nDesktopWidth - w) / 2;
        rc.top = (m_nDesktopHeight - h) / 2;
        rc.right = rc.left + w - 1;
        rc.bottom = rc.top + h - 1;
    }

    if (!PlatDisplayAvailable()) {
        SetError(this, KIV_ERR_UNKNOWN,
                 "No display found: DISPLAY and WAYLAND_DISPLAY are not set and no video "
                 "driver is chosen (SDL_VIDEODRIVER)");
        return;
    }
    m_hWnd = PlatCreateWindow(m_szAppName, m_szAppName, style, rc.left, rc.top, rc.Width(), rc.Height());
    if (!m_hWnd) {
        SetError(this, KIV_ERR_UNKNOWN, "Unable to CreateWindow(%s)", m_szAppName);
        return;
    }
    // The system may place or size the window differently from the request, so both rectangles are
    // read back. From here m_rcWindow includes the frame, while m_rcClient does not.
    PlatRect r;
    if (PlatGetWindowRect(m_hWnd, &r))
        m_rcWindow = Inclusive(r);
    if (PlatGetClientRect(m_hWnd, &r) && !m_nError)
        m_rcClient = Inclusive(r);
}

// May be called without a window; then only the capture flag is cleared.
void CxWindowApp::DestroyMainWindow()
{
    // The window's queued messages go with it: a close request among them still
    // ends the run (a restart that would make the next window is not made).
    if (m_hWnd)
        PollCloseRequest();
    ReleaseMouseCapture();
    if (m_hWnd)
        PlatDestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

// ---- screen and palette ----

CxDrawSurface* CxWindowApp::GetBackSurface() { return m_pScreen ? m_pScreen->GetDrawSurface() : nullptr; }

// Tries the DirectDraw screen if configured and falls back to the window screen. Does nothing once
// an error is recorded; otherwise the old screen is destroyed first.
void CxWindowApp::CreateScreen(int32_t nWidth, int32_t nHeight, int32_t nDepth)
{
    if (m_nError)
        return;
    DestroyScreen();
    // Cleared before the attempt, because the flag alone decides below whether the DirectDraw
    // screen is kept.
    m_dwState &= ~KIV_STATE_DDRAWLIVE;
    if (m_dwConfig & KIV_CFG_DIRECTDRAW) {
        CxDirectDrawScreen* pFull = new CxDirectDrawScreen;
        if (!pFull) {
            SetError(this, KIV_ERR_NOMEMORY, "Could not create a CxScreenSurface");
            return;
        }
        // Stored before it is initialized, so that DestroyScreen can shut it down and delete it if
        // a later step fails.
        m_pScreen = pFull;
        ST_SCREENMODE mode{m_hWnd, nWidth, nHeight, nDepth, m_nRefreshRate};
        if (pFull->Init(&mode) == 0) {
            m_pScreen->SetPalette(m_pPalette);
            if (pFull->CreateSurface(nWidth, nHeight, nDepth, -1) == 0)
                m_dwState |= KIV_STATE_DDRAWLIVE;
        }
        // A full screen that cannot be set up was traced: the window screen takes over.
        if (!(m_dwState & KIV_STATE_DDRAWLIVE))
            DestroyScreen();
    }
    // Reached without a screen either when DirectDraw is off or when its setup has just failed.
    if (!m_pScreen) {
        CxDibScreen* pDib = new CxDibScreen;
        if (!pDib) {
            SetError(this, KIV_ERR_NOMEMORY, "Could not create a CxScreenSurface");
            return;
        }
        m_pScreen = pDib;
        m_pScreen->Init(m_hWnd);
        m_pScreen->SetPalette(m_pPalette);
        m_pScreen->GetDrawSurface()->CreateSurface(nWidth, nHeight, nDepth, -1);
    }
    CxDrawSurface* pBack = m_pScreen->GetDrawSurface();
    // Clears the new surface and shows it at once, so no leftover contents appear before the first
    // drawn frame.
    pBack->FillRect(nullptr, 0);
    m_pScreen->Present(nullptr);
}

void CxWindowApp::DestroyScreen()
{
    if (!m_pScreen)
        return;
    m_pScreen->Shutdown();
    delete m_pScreen;
    m_pScreen = nullptr;
}

// The application owns the stored screen from here on: DestroyScreen shuts it down and deletes it.
void CxWindowApp::SetScreen(CxScreenSurface* pScreen) { m_pScreen = pScreen; }
CxScreenSurface* CxWindowApp::GetScreen() { return m_pScreen; }

// Takes ownership of the palette; null is ignored and the current one stays.
void CxWindowApp::SetPalette(CxOSPalette* pPalette)
{
    if (!pPalette)
        return;
    // Setting the palette already in use must not delete it, as the same pointer is stored again
    // just below.
    if (m_pPalette && m_pPalette != pPalette)
        delete m_pPalette;
    m_pPalette = pPalette;
    if (m_pScreen)
        m_pScreen->SetPalette(pPalette);
    // A live DirectDraw screen gets its colors through the screen object; otherwise the palette
    // must be realized in the window.
    if (!(m_dwState & KIV_STATE_DDRAWLIVE))
        RealizePaletteInWindow();
    InvalidateRect();
}

void CxWindowApp::RealizePaletteInWindow()
{
    PlatDC* dc = m_hWnd ? PlatGetDC(m_hWnd) : nullptr;
    if (!dc || !m_pPalette || !m_pPalette->GetOSPalette())
        return;
    // Realizing acts on the palette selected into the context, so the selection comes first.
    PlatSelectPalette(dc, m_pPalette->GetOSPalette(), 0);
    PlatRealizePalette(dc);
    PlatReleaseDC(m_hWnd, dc);
}

CxOSPalette* CxWindowApp::GetPalette() { return m_pPalette; }

void CxWindowApp::UpdateScreen() {}

void CxWindowApp::UpdateCursor()
{
    if (m_pScreen && !(m_dwState & KIV_STATE_MINIMIZED))
        m_pScreen->UpdateCursor();
}

// The value depends on the back surface's pixel format, so it should not be kept across a change
// of screen. Returns 0 without a screen, which can also be a real color.
uint32_t CxWindowApp::MakeScreenColor(int32_t r, int32_t g, int32_t b)
{
    CxDrawSurface* pBack = GetBackSurface();
    return pBack ? pBack->RGBToPixel(r, g, b) : 0;
}

// ---- input and small window services ----

void CxWindowApp::EnableInput(bool bEnable) { SetFlag(m_dwState, KIV_STATE_INPUT, bEnable); }
// Enabled is -1, not 1: test the result for nonzero.
int CxWindowApp::IsInputEnabled() { return (m_dwState & KIV_STATE_INPUT) ? -1 : 0; }

void CxWindowApp::SetFocus()
{
    if (m_hWnd)
        PlatSetFocus(m_hWnd);
}

void CxWindowApp::FlushMessages()
{
    if (m_hWnd)
        PlatFlushMessages(m_hWnd);
}

// Takes a waiting close message out of the queue without dispatching it. An earlier request is
// reported too, even when there is no window.
int CxWindowApp::PollCloseRequest()
{
    if (m_hWnd && PlatTakeQueuedMessage(m_hWnd, PLAT_WM_CLOSE))
        RequestClose();
    return IsCloseRequested();
}

void CxWindowApp::ValidateRect()
{
    if (m_hWnd)
        PlatValidateRect(m_hWnd, nullptr);
}

void CxWindowApp::InvalidateRect()
{
    if (m_hWnd)
        PlatInvalidateRect(m_hWnd, nullptr, 0);
}

void CxWindowApp::ReleaseMouseCapture()
{
    // The window takes no system capture; only the flag is kept.
    m_dwState &= ~KIV_STATE_CAPTURED;
}

// ---- notifications: the base does nothing with most of them ----

void CxWindowApp::OnKeyDown(int32_t, int32_t) {}
void CxWindowApp::OnKeyUp(int32_t, int32_t) {}
void CxWindowApp::OnTimer(uint32_t) {}
void CxWindowApp::OnMouseMove(uint32_t, const CxPoint*) {}
void CxWindowApp::OnMouseWheel(uint32_t, const CxPoint*, int32_t) {}
void CxWindowApp::OnLButtonDown(uint32_t, const CxPoint*) {}
void CxWindowApp::OnLButtonUp(uint32_t, const CxPoint*) {}
void CxWindowApp::OnLButtonDblClk(uint32_t, const CxPoint*) {}
void CxWindowApp::OnMButtonDown(uint32_t, const CxPoint*) {}
void CxWindowApp::OnMButtonUp(uint32_t, const CxPoint*) {}
void CxWindowApp::OnMButtonDblClk(uint32_t, const CxPoint*) {}
void CxWindowApp::OnRButtonDown(uint32_t, const CxPoint*) {}
void CxWindowApp::OnRButtonUp(uint32_t, const CxPoint*) {}
void CxWindowApp::OnRButtonDblClk(uint32_t, const CxPoint*) {}
void CxWindowApp::OnPaint(const CxRect*) {}
void CxWindowApp::OnCommand(uintptr_t, intptr_t) {}
void CxWindowApp::OnUserMessage(uintptr_t, intptr_t) {}
void CxWindowApp::OnActivate() {}
void CxWindowApp::OnDeactivate() {}
void CxWindowApp::OnMciNotify(uintptr_t, intptr_t) {}

// The passed point is not used: the outer rectangle is asked from the window itself, which is why
// OnSize can call this with null.
void CxWindowApp::OnMove(const CxPoint*)
{
    PlatRect r;
    if (PlatGetWindowRect(m_hWnd, &r))
        m_rcWindow = Inclusive(r);
}

void CxWindowApp::OnSize(const CxSize* pSize)
{
    OnMove(nullptr);
    if (!pSize)
        return;
    // Inclusive edges again: a width of 800 with left = 0 gives right = 799.
    m_rcClient.right = m_rcClient.left + pSize->cx - 1;
    m_rcClient.bottom = m_rcClient.top + pSize->cy - 1;
}

void CxWindowApp::OnActivateApp(uintptr_t bActive, intptr_t)
{
    SetFlag(m_dwState, KIV_STATE_ACTIVE, bActive != 0);
    // Activation without a screen creates one at the current client size; later activations keep
    // it. Losing activation minimizes the window only while a DirectDraw screen is live, so an
    // ordinary window stays where it is.
    if (bActive && !m_pScreen)
        CreateScreen(GetClientWidth(), GetClientHeight(), m_nDepth);
    else if (!bActive && (m_dwState & KIV_STATE_DDRAWLIVE))
        MinimizeWindow();
}
