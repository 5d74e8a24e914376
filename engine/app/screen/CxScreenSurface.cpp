// CxScreenSurface: the base behaviour of the screen interface.
#include "app/screen/CxScreenSurface.h"

#include "app/screen/CxCursor.h"

// Holds the window handle and palette pointer for a screen without releasing either, and turns a
// cursor refresh into a call of Present, which the derived screen supplies.
CxScreenSurface::CxScreenSurface() : m_hWnd(nullptr), m_pPalette(nullptr) {}

CxScreenSurface::~CxScreenSurface() {}

int32_t CxScreenSurface::EnumDisplayModes(PFN_ENUM_DISPLAYMODE, void*) { return 0; }

int32_t CxScreenSurface::SetPalette(CxOSPalette* pPalette)
{
    m_pPalette = pPalette;
    return 0;
}

CxOSPalette* CxScreenSurface::GetPalette() { return m_pPalette; }

void CxScreenSurface::SetWindow(void* hwnd) { m_hWnd = hwnd; }

void* CxScreenSurface::GetWindow() { return m_hWnd; }

int32_t CxScreenSurface::UpdateCursor()
{
    CxRect r;
    GetCursorRect(r);
    // Passing a rectangle matters, since null would present the whole surface.
    Present(&r);
    return 0;
}
