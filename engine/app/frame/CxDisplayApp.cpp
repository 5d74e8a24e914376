// CxDisplayApp: the display tree on the window, presentation, hotkeys, the error
// handler and the disc prompt.
#include "app/frame/CxDisplayApp.h"
#include "app/widgets/CxCommonMessageBox.h"
#include "app/screen/CxCursor.h"
#include "app/display/CxDisplayObject.h"
#include "app/display/CxInput.h"
#include "foundation/CxListSnapshot.h"
#include "app/screen/CxScreenSurface.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"
#include "platform/PlatChoiceBox.h"
#include "platform/PlatWindow.h"

namespace {

const int32_t kKeyEscape = 27;
const int32_t kHotkeyQuitUpper = KIV_KEY_ALT + 'Q';
const int32_t kHotkeyQuitLower = KIV_KEY_ALT + 'q';
const int32_t kHotkeyQuitF4 = KIV_KEY_ALT + KIV_KEY_F1 + 3;
const int32_t kHotkeyVersionUpper = KIV_KEY_ALT + 'V';
const int32_t kHotkeyVersionLower = KIV_KEY_ALT + 'v';

// The disc prompt's colours (palette indices) and text layout.
const uint32_t kPromptBackground = 252;
const int32_t kPromptText = 255;
const uint32_t kPromptFlags = KIV_TEXT_HCENTER | KIV_TEXT_VCENTER;

// Asks with the in-game message box (one or two buttons).  Before the display
// root exists or after it is gone (errors of the start-up and shut-down phases)
// that box could not be seen, so the system's asks instead, with the system
// cursor shown meanwhile.
int AskBox(const char* caption, const char* text, const char* first, const char* second)
{
    // Once the game is closing nobody answers a box: the report is a trace line,
    // and the answer the first button.
    if (g_pApp && g_pApp->IsCloseRequested()) {
        ConsolePrintf("%s: %s", caption ? caption : "", text ? text : "");
        return 0;
    }
    if (g_pRootObject)
        return ShowMessageBox(caption, text, first, second);
    const char* const buttons[] = {first, second};
    ShowSystemCursor();
    int answer = PlatChoiceBox(caption, text, buttons, second ? 2 : 1, 0);
    HideSystemCursor();
    return answer;
}

} // namespace

CxDisplayApp::CxDisplayApp(const ST_APP_PARAMS& params) : CxWindowApp(params), m_pPromptSurface(nullptr) {}

CxDisplayApp::~CxDisplayApp()
{
    FreeMediaPrompt();
    // The handler answers for this object: it must not outlive it.
    if (g_pfnErrorHandler == DisplayAppErrorHandler)
        g_pfnErrorHandler = DefaultErrorHandler;
}

CxDisplayApp* CxDisplayApp::GetDisplayApp() { return dynamic_cast<CxDisplayApp*>(g_pApp); }

// ---- phases ----

int32_t CxDisplayApp::Start()
{
    CxWindowApp::Start();
    CreateBuiltInFont();
    if (CxDrawSurface* pBack = GetBackSurface())
        InitRootDisplayObject(pBack);
    g_pfnErrorHandler = DisplayAppErrorHandler;
    IsKeyDown(kKeyEscape); // forgets an Escape pressed before
    return m_nError;
}

int32_t CxDisplayApp::Stop()
{
    FreeMediaPrompt();
    DestroyRootDisplayObject();
    DestroyBuiltInFont();
    return CxWindowApp::Stop();
}

void CxDisplayApp::Frame()
{
    // A frame runs again: the disc prompt's episode is over.
    FreeMediaPrompt();
    UpdateScreen();
}

// ---- presentation ----

void CxDisplayApp::UpdateScreen() { PresentDirtyRects(); }

void CxDisplayApp::PresentDirtyRects()
{
    if (!m_pScreen || !(m_dwState & KIV_STATE_ACTIVE))
        return;
    RedrawAndPresent(true);
}

void CxDisplayApp::RedrawAndPresent(bool bPresentEmpty)
{
    CxDrawSurface* pBack = GetBackSurface();
    const CxListSnapshot<CxRect, 32> rects(g_DirtyRects);
    RedrawDirtyRects(pBack);
    if (!rects.IsComplete()) {
        m_pScreen->Present(nullptr); // the queue was emptied: present all of it
        return;
    }
    for (int i = 0; i < rects.GetCount(); i++)
        m_pScreen->Present(&rects[i]);
    if (rects.GetCount() == 0 && bPresentEmpty) {
        const CxRect none; // (0, 0, -1, -1): only the engine cursor is refreshed
        m_pScreen->Present(&none);
    }
}

void CxDisplayApp::OnPaint(const CxRect* pRect)
{
    if (!m_pScreen || !pRect)
        return;
    AddDirtyRect(*pRect);
    if (g_DirtyRects.GetCount() == 0) {
        // Not queued (no display root yet): the back surface still holds the picture.
        m_pScreen->Present(pRect);
        return;
    }
    // Every rectangle redrawn now is presented, not only the painted one: the
    // others were taken off the queue and would never reach the window.
    RedrawAndPresent(false);
}

void CxDisplayApp::OnActivateApp(uintptr_t bActive, intptr_t nThreadId)
{
    CxWindowApp::OnActivateApp(bActive, nThreadId);
    if (bActive && m_pScreen)
        InitRootDisplayObject(GetBackSurface());
}

void CxDisplayApp::SetWindowRect(const CxRect* pRect, int32_t nDepth)
{
    if (!pRect)
        return;
    if (!(m_dwState & KIV_STATE_DDRAWLIVE)) {
        CxWindowApp::SetWindowRect(pRect, nDepth);
        CreateScreen(pRect->Width(), pRect->Height(), nDepth);
        InitRootDisplayObject(GetBackSurface());
        return;
    }
    ShutdownCursors();
    DestroyScreen();
    DestroyMainWindow();
    CreateMainWindow(pRect);
    CreateScreen(pRect->Width(), pRect->Height(), nDepth);
    CxDrawSurface* pBack = GetBackSurface();
    InitRootDisplayObject(pBack);
    InitCursors((m_dwConfig & KIV_CFG_CUSTOMCURSOR) ? 1 : 0, m_nDepth, pBack ? pBack->GetPixelFormat() : 0);
}

// ---- input ----

void CxDisplayApp::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    DispatchKeyDown(nKey, nRepeat);
    switch (nKey) {
    case kHotkeyQuitUpper:
    case kHotkeyQuitLower:
    case kHotkeyQuitF4:
        RequestQuit();
        break;
    case kHotkeyVersionUpper:
    case kHotkeyVersionLower:
        ShowVersionBox();
        break;
    default:
        break;
    }
}

void CxDisplayApp::ShowVersionBox() { AskBox("Product Version", m_szVersion, "Ok", nullptr); }

void CxDisplayApp::OnKeyUp(int32_t nKey, int32_t nRepeat) { DispatchKeyUp(nKey, nRepeat); }

void CxDisplayApp::OnMouseMove(uint32_t nFlags, const CxPoint* pPt) { DispatchMouseMove(nFlags, *pPt); }

void CxDisplayApp::OnMouseWheel(uint32_t nFlags, const CxPoint* pPt, int32_t nSteps)
{
    DispatchMouseWheel(nFlags, *pPt, nSteps);
}

void CxDisplayApp::OnLButtonDown(uint32_t nFlags, const CxPoint* pPt) { DispatchLButtonDown(nFlags, *pPt); }
void CxDisplayApp::OnLButtonUp(uint32_t nFlags, const CxPoint* pPt) { DispatchLButtonUp(nFlags, *pPt); }
void CxDisplayApp::OnLButtonDblClk(uint32_t nFlags, const CxPoint* pPt) { DispatchLButtonDblClk(nFlags, *pPt); }
void CxDisplayApp::OnMButtonDown(uint32_t nFlags, const CxPoint* pPt) { DispatchMButtonDown(nFlags, *pPt); }
void CxDisplayApp::OnMButtonUp(uint32_t nFlags, const CxPoint* pPt) { DispatchMButtonUp(nFlags, *pPt); }
void CxDisplayApp::OnMButtonDblClk(uint32_t nFlags, const CxPoint* pPt) { DispatchMButtonDblClk(nFlags, *pPt); }
void CxDisplayApp::OnRButtonDown(uint32_t nFlags, const CxPoint* pPt) { DispatchRButtonDown(nFlags, *pPt); }
void CxDisplayApp::OnRButtonUp(uint32_t nFlags, const CxPoint* pPt) { DispatchRButtonUp(nFlags, *pPt); }
void CxDisplayApp::OnRButtonDblClk(uint32_t nFlags, const CxPoint* pPt) { DispatchRButtonDblClk(nFlags, *pPt); }

// ---- disc prompt and error handler ----

void CxDisplayApp::FreeMediaPrompt()
{
    delete m_pPromptSurface;
    m_pPromptSurface = nullptr;
}

int CxDisplayApp::ShowMediaPrompt()
{
    CxDrawSurface* pBack = GetBackSurface();
    if (pBack) {
        CxRect rc;
        pBack->GetRect(rc);
        // One picture per episode: the retries of one missing file redraw it.
        if (m_pPromptSurface &&
            (m_pPromptSurface->GetWidth() != rc.Width() || m_pPromptSurface->GetHeight() != rc.Height()))
            FreeMediaPrompt();
        if (!m_pPromptSurface) {
            m_pPromptSurface = new CxDrawSurface;
            if (m_pPromptSurface && m_pPromptSurface->CreateSurface(rc.Width(), rc.Height(), 8, -1) == 0) {
                m_pPromptSurface->FillRect(nullptr, kPromptBackground);
                CxString text;
                text.Format("Please insert the %s CD, or hit the Escape key to quit.", m_szAppName);
                DrawTextInRect(m_pPromptSurface, &rc, kPromptText, &text, kPromptFlags, 0, nullptr, KIV_FONT_KEY, 0);
            } else {
                FreeMediaPrompt();
            }
        }
        if (m_pPromptSurface) {
            m_pPromptSurface->BltTo(pBack, 0, 0, nullptr, KIV_NO_KEY, nullptr);
            m_pScreen->Present(&rc);
            PlatPresent(); // the file layer's retry loop runs no main-loop pass
        }
        AddDirtyRect(m_rcClient); // the next frame replaces the prompt
    }
    return IsKeyDown(kKeyEscape);
}

int DisplayAppErrorHandler(int32_t nCode, const char* pszText)
{
    if (nCode == KIV_ERR_CDMISSING) {
        CxDisplayApp* pApp = CxDisplayApp::GetDisplayApp();
        int escape = pApp ? pApp->ShowMediaPrompt() : IsKeyDown(kKeyEscape);
        // The retry loop dispatches no message: a close request is read here, and
        // ends the run as Escape does.
        if (!escape && !(pApp && pApp->PollCloseRequest()))
            return 0; // the caller retries
    } else {
        if (AskBox(GetErrorText(nCode), pszText, "Continue", "Quit") != 1)
            return 0;
    }
    g_pfnErrorHandler = nullptr;
    throw KIV_DISPLAY_APP_ERROR;
}
