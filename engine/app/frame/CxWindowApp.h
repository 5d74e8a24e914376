// CxWindowApp: the application with the program's one window: its class and
// procedure, the message pump of the main loop, the window, client and initial
// rectangles, the desktop's size and depth, the configuration and state flags,
// the screen and the palette.  Window messages become calls of virtual
// operations, keys become engine key codes.
#pragma once
#include "app/display/KivKeyCodes.h"
#include "app/frame/CxApp.h"
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;
class CxScreenSurface;
class CxOSPalette;

// Configuration flags (m_dwConfig).
enum : uint32_t {
    KIV_CFG_DIRECTDRAW = 0x1,   // [Engine] UseDirectDraw: the full-screen screen
    KIV_CFG_CUSTOMCURSOR = 0x2, // [Engine] UseCustomCursor: engine-drawn cursor
    KIV_CFG_RIGHTASLEFT = 0x4,  // the right button acts as the left one
    KIV_CFG_DBLCLKS = 0x8,      // the window class gets double clicks
    KIV_CFG_FULLSCREEN = 0x10,  // [Engine] FullScreen: the window covers the work area
    KIV_CFG_FRAMED = 0x40,      // caption and border when the desktop is larger
    KIV_CFG_RESIZABLE = 0x80,   // sizing frame and maximise box (with 0x40)
    KIV_CFG_NOSHOW = 0x100,     // Init does not show the window
    KIV_CFG_CENTERED = 0x200,   // the window is centred on the desktop
    KIV_CFG_SYSMENU = 0x400     // system menu (with 0x40)
};

// State flags (m_dwState).
enum : uint32_t {
    KIV_STATE_CAPTURED = 0x1,  // mouse captured
    KIV_STATE_ACTIVE = 0x2,    // the application is active
    KIV_STATE_DDRAWLIVE = 0x4, // the full-screen screen is live
    KIV_STATE_INPUT = 0x8,     // mouse messages are handled
    KIV_STATE_MINIMIZED = 0x10
};

class CxWindowApp : public CxApp {
public:
    // The CxApp part with the name and settings path; initial rectangle
    // (x, y, x + width - 1, y + height - 1); input enabled.
    explicit CxWindowApp(const ST_APP_PARAMS& params);
    ~CxWindowApp() override;

    // The application object as a window application (null when it is none).
    static CxWindowApp* GetWindowApp();

    // --- CxApp phases. ---
    int Pump() override;
    int32_t Init() override;
    int32_t Start() override;
    int32_t MainLoop() override;
    int32_t Stop() override;
    int32_t Cleanup() override;

    // --- Virtual operations appended to CxApp's, in table order. ---
    virtual void GetDisplayCaps();
    virtual void ShowWindowNormal();
    virtual void HideWindow();
    virtual void MinimizeWindow();
    virtual void MaximizeWindow();
    virtual void CenterWindow();
    virtual void MoveMainWindow(int32_t x, int32_t y);
    virtual void SetWindowRect(const CxRect* pRect, int32_t nDepth);
    virtual CxRect& GetWindowRect();
    virtual CxRect& GetClientRect();
    virtual int32_t GetClientWidth();
    virtual int32_t GetClientHeight();
    virtual int32_t GetDepth();
    virtual int32_t GetDesktopWidth();
    virtual int32_t GetDesktopHeight();
    virtual int32_t GetDesktopDepth();
    virtual void SetScreen(CxScreenSurface* pScreen);
    virtual CxScreenSurface* GetScreen();
    virtual void SetPalette(CxOSPalette* pPalette);
    virtual CxOSPalette* GetPalette();
    virtual void UpdateScreen();
    virtual void UpdateCursor();
    virtual void EnableInput(bool bEnable);
    virtual int IsInputEnabled();
    virtual intptr_t DefaultWindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
    virtual intptr_t WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
    virtual void CreateMainWindow(const CxRect* pRect);
    virtual void DestroyMainWindow();
    virtual void CreateScreen(int32_t nWidth, int32_t nHeight, int32_t nDepth);
    virtual void DestroyScreen();
    virtual void OnKeyDown(int32_t nKey, int32_t nRepeat);
    virtual void OnKeyUp(int32_t nKey, int32_t nRepeat);
    virtual void OnTimer(uint32_t nId);
    virtual void OnMouseMove(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnMouseWheel(uint32_t nFlags, const CxPoint* pPt, int32_t nSteps);
    virtual void OnLButtonDown(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnLButtonUp(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnLButtonDblClk(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnMButtonDown(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnMButtonUp(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnMButtonDblClk(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnRButtonDown(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnRButtonUp(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnRButtonDblClk(uint32_t nFlags, const CxPoint* pPt);
    virtual void OnMove(const CxPoint* pPt);
    virtual void OnSize(const CxSize* pSize);
    virtual void OnPaint(const CxRect* pRect);
    virtual void OnCommand(uintptr_t wParam, intptr_t lParam);
    virtual void OnUserMessage(uintptr_t wParam, intptr_t lParam);
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnMciNotify(uintptr_t wParam, intptr_t lParam);
    virtual void OnActivateApp(uintptr_t bActive, intptr_t nThreadId);

    // --- Non-virtual. ---
    int HasWindow() const { return m_hWnd != nullptr; }
    void* GetHandle() const { return m_hWnd; }
    // Keyboard focus to the window.
    void SetFocus();
    // Drops the window's pending input and paint messages unseen.
    void FlushMessages();
    // Takes a close request still waiting in the queue, as the window procedure
    // would handle it: loops that dispatch no message (the disc prompt) and the
    // window's end would never see it otherwise.  1 once a close was requested.
    int PollCloseRequest();
    // The whole window, no erase.
    void ValidateRect();
    void InvalidateRect();
    void ReleaseMouseCapture();
    // The pixel value of the colour in the screen's back surface format (0 without
    // a screen).
    uint32_t MakeScreenColor(int32_t r, int32_t g, int32_t b);

    uint32_t GetConfig() const { return m_dwConfig; }
    void SetConfig(uint32_t dwConfig) { m_dwConfig = dwConfig; }
    uint32_t GetState() const { return m_dwState; }

    CxScreenSurface* m_pScreen;
    CxOSPalette* m_pPalette;
    CxRect m_rcInitial;
    CxRect m_rcWindow;
    CxRect m_rcClient;
    int32_t m_nDepth;
    int32_t m_nDesktopWidth;
    int32_t m_nDesktopHeight;
    int32_t m_nDesktopDepth;
    int32_t m_nRefreshRate; // always 0: the display's default
    uint32_t m_dwConfig;
    uint32_t m_dwState;
    void* m_hWnd;

protected:
    // The screen's back surface; null without a screen.
    CxDrawSurface* GetBackSurface();

private:
    // Show, hide, minimise or maximise; nothing with an error set or no window.
    void ShowWindowAs(int nCommand);
    // The key operation for a nonzero code.
    void SendKey(bool bDown, int32_t nCode, intptr_t lParam);
    void RegisterWindowClass();
    void OnNonClientMouseMove();
    void RestoreEngineCursor();
    intptr_t OnMouseMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
    void RealizePaletteInWindow();

    int m_bSystemArrowShown; // the system arrow replaces the engine cursor
};

// The procedure of the window class: messages of the application's window go to
// its WindowProc, every other one to the system's default procedure.
intptr_t StaticWindowProc(void* hwnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

// Key messages to engine codes.  keyFlags is the high word of the message's
// lParam (its Alt bit is PLAT_KF_ALTDOWN).  0: no key call.
int32_t TranslateVirtualKey(uint32_t nVirtualKey, int32_t nRepeat, uint32_t keyFlags);
int32_t TranslateCharKey(uint32_t nChar, int32_t nRepeat, uint32_t keyFlags);
