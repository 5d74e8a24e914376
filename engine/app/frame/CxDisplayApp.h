// CxDisplayApp: the application that joins the window to the display tree: the
// built-in font and the display root, keys and mouse events to the tree, the
// queued dirty rectangles presented once per frame, the error handler with
// "Continue" and "Quit", the disc prompt and the version and quit hotkeys.
#pragma once
#include "app/frame/CxWindowApp.h"

#include <cstdint>

class CxDrawSurface;

class CxDisplayApp : public CxWindowApp {
public:
    explicit CxDisplayApp(const ST_APP_PARAMS& params);
    // Puts the default error handler back when this object's handler is installed.
    ~CxDisplayApp() override;

    static CxDisplayApp* GetDisplayApp();

    // --- CxApp phases. ---
    void Frame() override;
    int32_t Start() override;
    int32_t Stop() override;

    // --- CxWindowApp operations. ---
    void SetWindowRect(const CxRect* pRect, int32_t nDepth) override;
    void UpdateScreen() override;
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    void OnKeyUp(int32_t nKey, int32_t nRepeat) override;
    void OnMouseMove(uint32_t nFlags, const CxPoint* pPt) override;
    void OnMouseWheel(uint32_t nFlags, const CxPoint* pPt, int32_t nSteps) override;
    void OnLButtonDown(uint32_t nFlags, const CxPoint* pPt) override;
    void OnLButtonUp(uint32_t nFlags, const CxPoint* pPt) override;
    void OnLButtonDblClk(uint32_t nFlags, const CxPoint* pPt) override;
    void OnMButtonDown(uint32_t nFlags, const CxPoint* pPt) override;
    void OnMButtonUp(uint32_t nFlags, const CxPoint* pPt) override;
    void OnMButtonDblClk(uint32_t nFlags, const CxPoint* pPt) override;
    void OnRButtonDown(uint32_t nFlags, const CxPoint* pPt) override;
    void OnRButtonUp(uint32_t nFlags, const CxPoint* pPt) override;
    void OnRButtonDblClk(uint32_t nFlags, const CxPoint* pPt) override;
    void OnPaint(const CxRect* pRect) override;
    void OnActivateApp(uintptr_t bActive, intptr_t nThreadId) override;

    // --- Appended. ---
    // Redraws the queued dirty rectangles into the back surface and presents each
    // (the empty rectangle once when none is queued, so the cursor is refreshed).
    // Nothing without a screen or while inactive: the rectangles wait.
    virtual void PresentDirtyRects();
    // The version hotkey's modal box: "Product Version", the version text, "Ok".
    virtual void ShowVersionBox();

    // Draws "Please insert the <name> CD, or hit the Escape key to quit." over the
    // screen and returns 1 when Escape is down or was pressed since the last query.
    // The prompt picture is made once per episode and kept until the next frame.
    int ShowMediaPrompt();
    // The disc prompt picture of the running episode (null between episodes).
    const CxDrawSurface* GetMediaPromptSurface() const { return m_pPromptSurface; }

private:
    // Copies the queue, redraws it, presents every copied rectangle; with none
    // queued the empty rectangle when bPresentEmpty is set.
    void RedrawAndPresent(bool bPresentEmpty);
    void FreeMediaPrompt();

    CxDrawSurface* m_pPromptSurface; // the disc prompt picture of the episode
};

// The handler Start installs: code 18 shows the disc prompt (Escape ends the run),
// any other code asks "Continue" or "Quit"; "Quit" and Escape uninstall the
// handler and throw KIV_DISPLAY_APP_ERROR.  Returns 0.
int DisplayAppErrorHandler(int32_t nCode, const char* pszText);
