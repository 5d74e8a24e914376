// CxCursorImage: one image of the engine-drawn cursor, its hot spot and the cursor
// type it serves; several frames may stand side by side in its surface.
#pragma once
#include "app/timers/CxTimer.h"
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;

class CxCursorImage {
public:
    // Takes ownership of the surface (deleted with the image).
    CxCursorImage(CxDrawSurface* pSurface, int32_t nId);
    virtual ~CxCursorImage();

    // Draws the current frame (advancing an animated one) with its top-left at
    // (x, y), with the image's own colour key.
    void Draw(CxDrawSurface* pSurface, int32_t x, int32_t y);

    // Surface width / frame count (0 without a surface).
    int32_t GetFrameWidth() const;
    int32_t GetHeight() const;

    CxDrawSurface* m_pSurface;
    CxPoint m_ptHotSpot;      // the pixel that sits at the mouse position
    int32_t m_nId;            // the cursor type served
    int32_t m_nFrameCount;    // 1
    int32_t m_nCurrentFrame;  // 0
    int32_t m_nReserved;      // 0
    float m_fFramesPerSecond; // 0: no animation
    CxTimer m_frameTimer;
};
