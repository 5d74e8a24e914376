// CxDibScreen: the window screen, a DIB-section back surface whose rectangles are
// copied to the window's device context, with the engine cursor drawn on top.
#pragma once
#include "app/screen/CxDibSection.h"
#include "app/screen/CxScreenSurface.h"

class CxDibScreen : public CxDibSection, public CxScreenSurface {
public:
    CxDibScreen();
    ~CxDibScreen() override;

    // Takes the window handle (void*); stores it and takes its device context.
    // A 16-bit application depth makes the screen format 5-5-5.  The back surface
    // is made afterwards with CreateSurface.
    int32_t Init(void* pInitData) override;
    int32_t Shutdown() override;
    CxDrawSurface* GetDrawSurface() override;
    // The first palette is only stored; a later one is selected into the window
    // context and rebuilds the back surface (its picture is lost).
    int32_t SetPalette(CxOSPalette* pPalette) override;
    using CxDibSection::SetPalette; // the surface's own 768-byte palette
    // Copies the rectangle (null: whole screen) and the engine cursor's old and
    // new rectangles to the window; the back surface never keeps the cursor.
    int32_t Present(const CxRect* pRect) override;

    // The section is created with the screen palette's colours.
    int AllocData() override;

    // Forgets the cursor state shared by every window screen of the run (tests).
    static void ResetCursorState();

protected:
    // Copies the rectangle of the back surface to the same place of the window.
    void CopyToWindow(const CxRect& r);
};
