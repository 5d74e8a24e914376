// Device contexts, DIB sections, palettes and the copy of pixels to a window, as
// the windowed screen asks of the graphics device interface.  A DIB section is
// plain memory with the Windows layout (rows bottom-up for a positive height,
// top-down for a negative one, each row padded to 4 bytes); a copy to a window's
// device context lands in the window's picture, which PlatPresent shows.  Device
// contexts and GDI objects belong to the thread that runs the windows.
#pragma once
#include "platform/PlatWindow.h"

#include <cstddef>
#include <cstdint>

struct PlatDC;      // declared in PlatWindow.h too
struct PlatBitmap;  // a DIB section (or the stock 1x1 bitmap of a new memory DC)
struct PlatPalette; // a logical palette

struct PlatRgbQuad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

struct PlatPaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags; // PLAT_PC_*
};

enum {
    PLAT_PC_RESERVED = 0x01,
    PLAT_PC_EXPLICIT = 0x02,
    PLAT_PC_NOCOLLAPSE = 0x04
};

// The header fields of a device-independent bitmap.
struct PlatBitmapInfoHeader {
    uint32_t size; // 40
    int32_t width;
    int32_t height; // > 0: rows stored bottom-up; < 0: top-down
    uint16_t planes;
    uint16_t bitCount;    // 1, 4, 8, 16, 24 or 32
    uint32_t compression; // PLAT_BI_RGB, or PLAT_BI_BITFIELDS for 16 and 32 bits
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed; // colour-table entries (0: all 2^bitCount)
    uint32_t clrImportant;
};

// The header with what follows it: the channel masks (red, green, blue) of
// PLAT_BI_BITFIELDS, and for 8 bits or fewer the colour table, as RGB values
// (PLAT_DIB_RGB_COLORS) or as indices into the DC's selected palette
// (PLAT_DIB_PAL_COLORS, resolved when the section is created).
struct PlatBitmapInfo {
    PlatBitmapInfoHeader header;
    uint32_t masks[3];
    PlatRgbQuad colors[256];
    uint16_t paletteIndices[256];
};

enum {
    PLAT_BI_RGB = 0,      // 16 bits: x-5-5-5; 32 bits: x-8-8-8; 24 bits: blue, green, red bytes
    PLAT_BI_BITFIELDS = 3 // 16 or 32 bits with the masks given
};

enum {
    PLAT_DIB_RGB_COLORS = 0,
    PLAT_DIB_PAL_COLORS = 1
};

// PlatGetDeviceCaps indexes.
enum {
    PLAT_HORZRES = 8,
    PLAT_VERTRES = 10,
    PLAT_BITSPIXEL = 12,
    PLAT_PLANES = 14,
    PLAT_RASTERCAPS = 38,
    PLAT_SIZEPALETTE = 104
};

// The only raster operation: copy the source.
enum {
    PLAT_SRCCOPY = 0x00CC0020u
};

// ---- device contexts ----

// A window's own device context (the same one on every call; it keeps its
// selected palette), or the screen's for null (starts video).  Null when the
// window does not exist or video cannot start.
PlatDC* PlatGetDC(void* hwnd);
// Nothing to give back for window and screen contexts: returns 1 for them, 0 for
// anything else.
int PlatReleaseDC(void* hwnd, PlatDC* dc);
// Desktop width, height and bits per pixel (32 for 24-bit colour, as on Windows),
// 1 plane, no palette device.  0 for an unknown index or a null context.
int32_t PlatGetDeviceCaps(PlatDC* dc, int index);
// A memory context holding the stock 1x1 bitmap and the default palette; the
// reference context (may be null) is not needed.
PlatDC* PlatCreateCompatibleDC(PlatDC* reference);
// Frees a memory context (its bitmap and palette are deselected, not deleted).
// 0 for window and screen contexts.
int PlatDeleteDC(PlatDC* dc);

// ---- DIB sections ----

// Creates a zero-filled DIB section and stores its pixel address in *bits.  dc
// is needed for PLAT_DIB_PAL_COLORS only: indices past its palette give black.
// Null (and *bits null) for a bad header (width <= 0, height 0, unknown depth or
// compression, masks that are zero, overlapping or not contiguous) or no memory.
PlatBitmap* PlatCreateDIBSection(PlatDC* dc, const PlatBitmapInfo* info, uint32_t usage, void** bits);
// Bytes per row of the section (its real pitch, whole 32-bit words).
size_t PlatGetDibPitch(PlatBitmap* bitmap);
// Selects the bitmap into a memory context; returns the one selected before, or
// null when the context is not a memory context or the bitmap is selected in
// another context.
PlatBitmap* PlatSelectBitmap(PlatDC* dc, PlatBitmap* bitmap);
// Deletes the bitmap.  Fails (0) while it is selected in a context, as on
// Windows, so no context ever holds a freed bitmap.  The stock bitmap stays.
int PlatDeleteBitmap(PlatBitmap* bitmap);

// Copies width x height pixels from (sx, sy) of the source context to (x, y) of
// the destination, clipped to both.  Memory to memory converts between formats
// (a copy within one format copies raw values, also when one section overlaps
// itself); memory to a window writes into the window's picture, converting 8 bits
// or fewer through the section's colour table.  Returns 0 for a raster operation
// other than PLAT_SRCCOPY, a window source, or the screen as destination.
int PlatBitBlt(PlatDC* dst, int32_t x, int32_t y, int32_t width, int32_t height, PlatDC* src, int32_t sx, int32_t sy,
               uint32_t rop);

// ---- palettes ----

// A logical palette of count entries (1 to 256; version 0x300).  Null on failure.
PlatPalette* PlatCreatePalette(uint16_t version, uint16_t count, const PlatPaletteEntry* entries);
// Copies entries [start, start + count) out; returns how many were copied.
uint32_t PlatGetPaletteEntries(PlatPalette* palette, uint32_t start, uint32_t count, PlatPaletteEntry* out);
// Selects the palette into a context; returns the previous one (the stock default
// palette at first), or null for a bad argument.
PlatPalette* PlatSelectPalette(PlatDC* dc, PlatPalette* palette, int forceBackground);
// Maps the selected palette (the display is true colour: nothing changes on
// screen); returns the number of entries of the selected palette.
uint32_t PlatRealizePalette(PlatDC* dc);
// Deletes the palette.  Fails (0) while a context has it selected; the stock
// palette stays.
int PlatDeletePalette(PlatPalette* palette);
// The stock default palette: the 20 static colours (black, dark red, ... white).
PlatPalette* PlatGetDefaultPalette();
