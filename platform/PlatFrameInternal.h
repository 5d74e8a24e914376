// Platform-internal: the picture of one SDL window.  Copies land in a CPU frame
// (32-bit 0xFFRRGGBB pixels of the logical size); PlatFramePresent uploads the
// changed part to a streaming texture and renders it scaled to the window, without
// vsync.  The windowed device contexts use it, and a full-screen layer can reuse it
// on the same window.
#pragma once
#include "platform/PlatWindow.h"

#include <SDL.h>

struct PlatFrame {
    SDL_Renderer* renderer; // null when the driver gives none: the frame still works
    SDL_Texture* texture;
    uint32_t* pixels;    // width * height, rows top-down
    uint32_t* presented; // the pixels as of the last present, kept for read-back only
    int32_t width;
    int32_t height;
    PlatRect dirty;        // changed since the last present (empty: none)
    bool needsRender;      // render even without changes (expose, resize)
    uint32_t presentCount; // presents so far
};

// Whether frames made from now on keep a copy of what they present (the test
// hooks read it back); off in the program, where it would only cost a copy a pass.
extern bool g_platFrameReadBack;

// Makes the renderer and the buffers for a window of the logical size.  Returns
// 0 when memory runs out (the frame is then freed again).
int PlatFrameInit(PlatFrame* frame, SDL_Window* window, int32_t width, int32_t height);
void PlatFrameFree(PlatFrame* frame);
// New logical size; the picture starts black.  0 (frame unchanged) on failure.
int PlatFrameResize(PlatFrame* frame, int32_t width, int32_t height);
inline uint32_t* PlatFrameRow(PlatFrame* frame, int32_t y)
{
    return frame->pixels + static_cast<size_t>(y) * static_cast<size_t>(frame->width);
}
// Records that pixels of the rectangle (within the frame) changed.
void PlatFrameTouch(PlatFrame* frame, const PlatRect& rect);
// Asks for a render at the next present although nothing changed.
inline void PlatFrameRedraw(PlatFrame* frame) { frame->needsRender = true; }
// Uploads and renders when something changed or a redraw was asked for.
void PlatFramePresent(PlatFrame* frame);
