// CxDirectDrawScreen: the exclusive full-screen screen.  Its back surface is a
// full-screen surface; presents copy rectangles of it to the primary (the visible
// picture), and an optional cursor thread moves the engine cursor on the primary
// between frames, under the mutex "Kiv_DDCursor".
#pragma once
#include "app/screen/CxDirectDrawSurface.h"
#include "app/screen/CxScreenSurface.h"
#include "foundation/CxMutex.h"
#include "foundation/CxThread.h"

#include <cstdint>

struct PlatDDModule;

// What Init takes: the window and the display mode (refresh 0: the default).
struct ST_SCREENMODE {
    void* hWnd;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBitsPerPixel;
    int32_t nRefreshRate;
};

// Cursor updates a second of the cursor thread ([Engine] CursorUpdateFrequency),
// written before the thread starts.
extern int32_t g_nCursorUpdateFrequency;

// The cursor thread's worker: one cursor update, then a sleep of
// 1000 / frequency ms.  Returns 0, so the thread runs until stopped.
int CursorThreadProc(void* pScreen);

class CxDirectDrawScreen : public CxDirectDrawSurface, public CxScreenSurface {
public:
    // Opens the mutex "Kiv_DDCursor"; no display object yet.
    CxDirectDrawScreen();
    // Shutdown, then the thread is stopped and the mutex closed.
    ~CxDirectDrawScreen() override;

    // --- CxScreenSurface. ---
    // Calls back once per display mode the layer offers (while the callback gives
    // non-zero).  Error 13 "EnumDisplayModes() failed".
    int32_t EnumDisplayModes(PFN_ENUM_DISPLAYMODE pfnCallback, void* pUser) override;
    // Draws the cursor into the back surface, copies the rectangle (null: all) and
    // the cursor's new and old rectangles to the primary, takes the cursor out
    // again; under the cursor mutex.  Then the primary goes to the window.
    int32_t Present(const CxRect* pRect) override;
    // Takes an ST_SCREENMODE*: the display object, exclusive full screen, the mode
    // (once more at the default refresh rate when refused), the primary and the
    // back surface's pixel layout.  Failures keep their code and are written as
    // trace text (the application then falls back to the window screen).
    int32_t Init(void* pInitData) override;
    // Stops the cursor thread, frees the back surface, the primary and its
    // palette, and the display object.
    int32_t Shutdown() override;
    CxDrawSurface* GetDrawSurface() override;
    // Stores the palette and gives its colours to the back surface and, in an
    // 8-bit mode, to the primary.
    int32_t SetPalette(CxOSPalette* pPalette) override;
    using CxDirectDrawSurface::SetPalette; // the surface's own 768-byte palette
    // Moves the engine cursor on the primary without touching the back surface's
    // picture; skipped (never waiting) while the cursor mutex is held elsewhere.
    int32_t UpdateCursor() override;

    // --- Cache: every pixel access to the back surface holds the cursor mutex. ---
    int Lock() override;
    void Unlock() override;
    // The surface, then the cursor thread when [Engine] UseCursorThread and
    // [Engine] CursorUpdateFrequency ask for one.
    int AllocData() override;
    // The cursor thread stops first.
    void FreeData() override;
    int SaveToFile() override;

    // --- Appended. ---
    // Copies the rectangle (clipped to the screen) from the back surface to the
    // same place of the primary, restoring lost surfaces and waiting out a busy
    // device; other failures end the copy silently.
    virtual int32_t PresentRect(const CxRect* pRect);

    // The cursor thread, for tests.
    CxThread& GetCursorThread() { return m_thread; }

protected:
    // A restored surface lost its picture: the whole screen is queued for redraw.
    void QueueRedrawAfterRestore();
    // Starts the cursor thread when the settings ask for one.
    void StartCursorThread();

    PlatDDSurface* m_pPrimary;
    PlatDDPalette* m_pPrimaryPalette;
    PlatDDModule* m_hModule;
    int32_t m_nPrimaryPitch;
    int32_t m_nModeBpp; // the display mode's depth (the primary's)
    CxMutex m_mutex;
    CxThread m_thread;
    CxRect m_rcCursorOnPrimary; // where the cursor was last put on the primary
};
