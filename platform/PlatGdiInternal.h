// Platform-internal: the records behind device contexts, DIB sections and
// palettes, and the pixel conversions of DIB rows.
#pragma once
#include "platform/PlatGdi.h"

#include <cstddef>
#include <cstdint>

struct PlatWnd;

// A pixel layout of a DIB: depth, channel masks (16 and 32 bits) and, for
// 8 bits or fewer, the colour table as 0xFFRRGGBB.
struct PlatDibFormat {
    uint16_t bitCount;
    uint32_t masks[3];      // red, green, blue (16 and 32 bits)
    uint8_t shift[3];       // lowest bit of each mask
    uint8_t bits[3];        // width of each mask
    uint8_t expand[3][256]; // channel value -> 8 bits (for widths up to 8)
    // The same expansion as arithmetic, (value * mul + add) >> post, exact for every
    // width up to 8: it lets 16-bit rows convert eight pixels at a time.
    uint16_t mul[3];
    uint16_t add[3];
    uint8_t post[3];
    uint32_t table[256]; // colour table (8 bits or fewer)
    uint32_t tableSize;
};

struct PlatBitmap {
    uint32_t magic;
    int32_t width;
    int32_t height; // rows, positive
    bool bottomUp;  // first row in memory is the bottom one
    PlatDibFormat format;
    uint8_t* bits;
    size_t pitch;
    PlatDC* selectedIn; // the memory DC holding it, or null
    bool deletePending;
    bool stock;
};

struct PlatPalette {
    uint32_t magic;
    uint16_t count;
    PlatPaletteEntry entries[256];
    uint32_t selections; // how many DCs hold it
    bool deletePending;
    bool stock;
};

enum PlatDCKind {
    PLAT_DC_SCREEN,
    PLAT_DC_WINDOW,
    PLAT_DC_MEMORY
};

struct PlatDC {
    uint32_t magic;
    PlatDC* next;
    PlatDCKind kind;
    PlatWnd* window;    // PLAT_DC_WINDOW
    PlatBitmap* bitmap; // PLAT_DC_MEMORY
    PlatPalette* palette;
};

// Fills the format's shifts, widths and expansion tables from bitCount and masks.
// Returns false for masks that are zero, overlap or have gaps.
bool PlatDibFormatSetup(PlatDibFormat* f);
// Whether raw pixel values mean the same colours in both formats.
bool PlatDibFormatSame(const PlatDibFormat& a, const PlatDibFormat& b);
// Row y (0 = top) of the bitmap, pixels [x, x + n) to 0xFFRRGGBB, and back.
void PlatDibReadRow(const PlatBitmap* b, int32_t y, int32_t x, int32_t n, uint32_t* out);
void PlatDibWriteRow(PlatBitmap* b, int32_t y, int32_t x, int32_t n, const uint32_t* in);
// n 16-bit pixels of the format to 0xFFRRGGBB: the plain loop, and the one that
// PlatDibReadRow uses (eight at a time with SSE2 where the compiler has it).
void PlatDibRead16Plain(const PlatDibFormat& f, const uint16_t* p, int32_t n, uint32_t* out);
void PlatDibRead16(const PlatDibFormat& f, const uint16_t* p, int32_t n, uint32_t* out);
// Raw copy of n pixels between rows of two bitmaps of one format (or within one
// bitmap; overlapping spans are handled).
void PlatDibCopyRaw(PlatBitmap* dst, int32_t dy, int32_t dx, const PlatBitmap* src, int32_t sy, int32_t sx, int32_t n);
