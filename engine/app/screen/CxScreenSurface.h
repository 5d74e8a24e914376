// CxScreenSurface: the screen interface mixed into a back surface (the window
// screen, the full-screen screen): presenting rectangles of it, its window and
// its palette, and the refresh of the engine-drawn cursor.
#pragma once
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;
class CxOSPalette;

// One display mode as EnumDisplayModes reports it: seven 32-bit fields.
struct ST_DISPLAYMODE {
    int32_t nReserved0; // 0
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBitsPerPixel;
    int32_t nPixelFormat; // surface pixel-format code, 0 when none fits
    int32_t nRefreshRate;
    int32_t nReserved6; // 0
};

// Called once per mode; a zero result stops the enumeration.
typedef int32_t (*PFN_ENUM_DISPLAYMODE)(ST_DISPLAYMODE* pMode, void* pUser);

class CxScreenSurface {
public:
    CxScreenSurface();
    virtual ~CxScreenSurface();

    // --- The virtual interface, in table order. ---
    // The base enumerates nothing and returns 0.
    virtual int32_t EnumDisplayModes(PFN_ENUM_DISPLAYMODE pfnCallback, void* pUser);
    // Copies a rectangle of the back surface to the monitor (null: all of it).
    virtual int32_t Present(const CxRect* pRect) = 0;
    // The window screen takes the window handle; the full-screen one a mode record.
    virtual int32_t Init(void* pInitData) = 0;
    virtual int32_t Shutdown() = 0;
    // The back surface.
    virtual CxDrawSurface* GetDrawSurface() = 0;
    // Not owned.  The base stores the pointer and returns 0.
    virtual int32_t SetPalette(CxOSPalette* pPalette);
    virtual CxOSPalette* GetPalette();
    virtual void SetWindow(void* hwnd);
    virtual void* GetWindow();
    // Presents the engine cursor's rectangle; returns 0.
    virtual int32_t UpdateCursor();

protected:
    void* m_hWnd;
    CxOSPalette* m_pPalette;
};
