// The desktop (PlatSdlVideo.cpp): starting and stopping video, system metrics, the
// work area, the screen saver and the system cursors.
#pragma once
#include "platform/PlatRect.h"

#include <cstdint>

// ---- system cursors ----

// System cursor ids (Windows values).
enum {
    PLAT_IDC_ARROW = 32512,
    PLAT_IDC_IBEAM = 32513,
    PLAT_IDC_WAIT = 32514,
    PLAT_IDC_NO = 32648
};
// The shared cursor of the id (null for an unknown id).  Its SDL shape is made
// when the video driver has one; the handle works either way.
void* PlatLoadCursor(uint32_t id);
// Makes the cursor the pointer's shape; returns the previous cursor.  Null keeps
// the shape on screen and is only recorded.
void* PlatSetCursor(void* cursor);
void* PlatGetCursor();

// ---- desktop and system ----

// Starts SDL video once (the other calls here start it when needed).  Returns 1
// when video is up.  Stopped at exit, or by PlatVideoShutdown, which destroys every
// window first.
int PlatVideoInit();
void PlatVideoShutdown();

// PlatGetSystemMetrics indexes.  The screen size is the desktop's; frame and
// caption sizes are 0 because the window manager's frame lies outside the window
// rectangle.
enum {
    PLAT_SM_CXSCREEN = 0,
    PLAT_SM_CYSCREEN = 1,
    PLAT_SM_CYCAPTION = 4,
    PLAT_SM_CXFIXEDFRAME = 7,
    PLAT_SM_CYFIXEDFRAME = 8,
    PLAT_SM_CXFRAME = 32,
    PLAT_SM_CYFRAME = 33
};
int32_t PlatGetSystemMetrics(int index);
// The desktop area not taken by panels (screen coordinates).  0 without video.
int PlatGetWorkArea(PlatRect* rect);
// The screen saver: 1 while it may run.  Video starts with it allowed.
int PlatGetScreenSaverActive();
void PlatSetScreenSaverActive(int active);
