// The engine-drawn mouse cursor: its images and built-in shapes, the hide count,
// the save-under surface that lets a screen draw the cursor into its back
// surface and take it out again, and the system cursor used instead when the
// engine cursor is off.  Shared with a cursor thread under "Kiv_DDCursor".
#pragma once
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;
class CxCursorImage;

// The named mutex that guards the cursor state, the save-under surface and the
// surfaces a cursor thread draws on.  Recursive for its owner.
#define KIV_CURSOR_MUTEX_NAME "Kiv_DDCursor"

// Cursor types (ids of the built-in images).
enum {
    KIV_CURSOR_ARROW = 0,
    KIV_CURSOR_WAIT = 1,
    KIV_CURSOR_IBEAM = 2,
    KIV_CURSOR_NO = 3
};

// Colour key (palette index) of the built-in images.
const int32_t KIV_CURSOR_KEY = 10;

// Stores the settings; when enabled hides the system cursor and registers the four
// built-in images (selecting the arrow).  Hide count 0.  Returns 0.
int32_t InitCursors(int bEnabled, int32_t nDepth, int32_t nPixelFormat);
// Frees images and save-under surface under the cursor mutex, hide count 1,
// shows the system cursor again when InitCursors hid it.  Returns 0.
int32_t ShutdownCursors();
// Converts the surface to the cursor depth and format (keeping its key
// transparent) and registers it as an image of the type; takes ownership of the
// surface.  0 or the error code.
int32_t AddCursorImage(CxDrawSurface* pSurface, int32_t nId, int32_t nHotX, int32_t nHotY);
// Appends the image (owned from now on) and grows the save-under surface to hold
// its frame.  0, 16 for no image, 1 when the save-under surface cannot be made.
int32_t RegisterCursorImage(CxCursorImage* pImage);
// Deletes every image; no current image.
void FreeCursorImages();
// Selects the type: the first image with that id (engine cursor), or the system
// cursor of the type.  Unknown types leave an engine cursor unchanged.  Returns 0.
int32_t SetCursorType(int32_t nType);
// The type of the current image (the default type when there is none).
int32_t GetCursorType();
// The type the display objects' mouse-move handler returns to (0).
int32_t GetDefaultCursorType();
void SetDefaultCursorType(int32_t nType);

// Hide count + 1 / - 1 (the engine cursor shows while it is 0 or less); with the
// engine cursor off the system cursor's count moves too.
void HideMouseCursor();
void ShowMouseCursor();
int32_t GetCursorHideCount();

// Whether InitCursors enabled the engine cursor / has run (and no shutdown since).
int IsEngineCursorEnabled();
int AreCursorsInitialized();
// Both, read by a cursor thread before and again after it takes the mutex.
int IsEngineCursorActive();
// The depth and pixel-format code images are kept in.
int32_t GetCursorDepth();
int32_t GetCursorPixelFormat();

// Saves the pixels under the cursor and draws it at the mouse's client position.
void DrawEngineCursor(CxDrawSurface* pSurface);
// Puts back the pixels saved by the last draw.
void RestoreUnderCursor(CxDrawSurface* pSurface);
// True when the animated or moved cursor must be drawn again.
bool CursorNeedsRedraw();
// (x, y, x + frame width, y + height) at the last draw position; right and bottom
// lie one pixel beyond the image.  Unchanged without a current image.
void GetCursorRect(CxRect& out);

// Where the cursor's top-left goes for the current mouse position (client
// coordinates of the application window, minus the hot spot); false without a
// current image.
bool GetCursorDrawPosition(CxPoint& out);
// A new 8-bit surface (owned by the caller) with built-in image id 0 to 3, key 10,
// and its hot spot; null for another id or without memory.
CxDrawSurface* CreateBuiltinCursorSurface(int32_t nId, CxPoint& hotSpot);

// The current image (null for none), the save-under surface and the last draw
// position, for the screens and tests.
CxCursorImage* GetCurrentCursorImage();
CxDrawSurface* GetCursorSaveUnder();
CxPoint GetCursorLastDrawPosition();
