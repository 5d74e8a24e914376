// Test interface of the full-screen display layer: failures injected per call,
// call counts, lost surfaces, the 16-bit layout of later modes and the state of a
// full-screen window.
#pragma once
#include "platform/PlatDDraw.h"

#include <cstdint>

enum PlatDDTestCall {
    PLAT_DDTEST_LOADLIBRARY, // PlatDDLoadLibrary gives null
    PLAT_DDTEST_GETCREATE,   // PlatDDGetCreateFunc gives null
    PLAT_DDTEST_CREATE,
    PLAT_DDTEST_GETCAPS,
    PLAT_DDTEST_COOPERATIVELEVEL,
    PLAT_DDTEST_DISPLAYMODE, // PlatDDSetDisplayMode
    PLAT_DDTEST_ENUMMODES,
    PLAT_DDTEST_CREATEPRIMARY,
    PLAT_DDTEST_CREATESURFACE, // off-screen surfaces
    PLAT_DDTEST_CREATEPALETTE,
    PLAT_DDTEST_GETDESC,
    PLAT_DDTEST_LOCK,
    PLAT_DDTEST_BLTFAST,
    PLAT_DDTEST_RESTORE,
    PLAT_DDTEST_SETPALETTE, // PlatDDSurfaceSetPalette
    PLAT_DDTEST_SETENTRIES,
    PLAT_DDTEST_SETCOLORKEY,
    PLAT_DDTEST_CALLS
};

// The next count calls of the kind return result without doing anything (count < 0:
// every call until PlatDDTestReset).  The library calls give null instead.
void PlatDDTestFail(PlatDDTestCall call, PlatDDResult result, int32_t count);
// How often the kind was called since the last reset (failed calls included).
uint32_t PlatDDTestCallCount(PlatDDTestCall call);
// Every injection and count cleared, the 16-bit layout back to 5-6-5.
void PlatDDTestReset();

// Marks every surface of every display object lost, as a reset of the renderer
// does.
void PlatDDTestLoseSurfaces();

// The masks of 16-bit modes set from now on (red, green, blue; contiguous).
void PlatDDTestSet16BitMasks(uint32_t red, uint32_t green, uint32_t blue);

// Whether the window is in desktop full screen and the size of the picture its
// renderer scales to the screen (0 when it has no renderer).  0 for a non-window.
int PlatDDTestWindowState(void* hwnd, int* fullscreen, int32_t* logicalWidth, int32_t* logicalHeight);
